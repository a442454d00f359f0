/*
 * Destructors of the holders, each deleting the curve or surface it owns.
 */
#include "sat_holders.h"

CurveHolder::~CurveHolder() {
  delete nurbs;
  delete ellipse;
}

SurfaceHolder::~SurfaceHolder() { delete surface; }
