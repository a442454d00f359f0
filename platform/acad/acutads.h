// Output to the host's command line.
#pragma once

#include "AdAChar.h"

// Formats like the host's printf: %s and %c take wide text. Returns the number of
// characters written to the command line.
int acutPrintf(const ACHAR* format, ...);
