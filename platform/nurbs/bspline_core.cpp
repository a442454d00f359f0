#include "bspline_core.h"
