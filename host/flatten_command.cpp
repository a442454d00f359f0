#include "flatten_command.h"

void flattenCommand() {}
