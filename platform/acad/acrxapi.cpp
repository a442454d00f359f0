// Linked into every application: the interface generation it was built for.
#include "acrxEntryPoint.h"

int acrxGetApiVersion() { return ACRX_API_GENERATION; }
