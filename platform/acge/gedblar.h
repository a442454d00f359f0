// AcGeDoubleArray: a growable array of doubles.
#pragma once

#include "acarray.h"

typedef AcArray<double> AcGeDoubleArray;
