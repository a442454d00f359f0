// Closest parameter and arc length of any parametric curve, 2D or 3D, from its point and
// derivative evaluation. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bspline_core.h"
#include "gegbl.h"
#include "gepnt2d.h"
#include "gepnt3d.h"
#include "gevec2d.h"
#include "gevec3d.h"

namespace acge_detail {

inline int putCoords(const AcGePoint3d& v, double* out) { out[0] = v.x; out[1] = v.y; out[2] = v.z; return 3; }
inline int putCoords(const AcGeVector3d& v, double* out) { out[0] = v.x; out[1] = v.y; out[2] = v.z; return 3; }
inline int putCoords(const AcGePoint2d& v, double* out) { out[0] = v.x; out[1] = v.y; return 2; }
inline int putCoords(const AcGeVector2d& v, double* out) { out[0] = v.x; out[1] = v.y; return 2; }

// The shared closest-parameter search of the core, over 65 equal parameter steps of [a, b].
template <class Curve, class Point, class DerivArray>
double closestParamOn(const Curve& c, const Point& pnt, double a, double b, double tol) {
  const int n = 64;
  std::vector<double> ts(n + 1);
  for (int i = 0; i <= n; ++i) ts[i] = a + (b - a) * i / n;
  ts[n] = b;
  DerivArray d;
  const bspline::CurveEvaluator eval = [&](double t, int derCount, int, double* out) {
    const int dim = putCoords(c.evalPoint(t, derCount, d), out);
    for (int k = 0; k < derCount; ++k) putCoords(d[k], out + (k + 1) * dim);
    return true;
  };
  double p[3];
  const int dim = putCoords(pnt, p);
  return bspline::closestParamBySamples(eval, dim, p, ts, tol);
}

// Arc length by the shared adaptive quadrature of the speed.
template <class Curve, class DerivArray>
double lengthOf(const Curve& c, double t0, double t1, double tol) {
  DerivArray d;
  auto speed = [&](double t) {
    c.evalPoint(t, 1, d);
    return d[0].length();
  };
  return bspline::integrate(speed, std::min(t0, t1), std::max(t0, t1), tol);
}

// Which of three points coincide (kOk when none do), as the three-point arcs report it.
template <class Point>
AcGe::ErrorCondition coincidentPoints(const Point& p1, const Point& p2, const Point& p3, const AcGeTol& tol) {
  if (p1.isEqualTo(p2, tol)) return AcGe::kEqualArg1Arg2;
  if (p1.isEqualTo(p3, tol)) return AcGe::kEqualArg1Arg3;
  if (p2.isEqualTo(p3, tol)) return AcGe::kEqualArg2Arg3;
  return AcGe::kOk;
}

// Arcs run from the start angle upwards: an end angle below the start wraps by whole turns.
inline double endAngleAfter(double start, double end) {
  const double turn = 6.28318530717958647692;
  return end < start ? end + turn * std::ceil((start - end) / turn) : end;
}

// An arc's angles from the ones given, the end wrapped by endAngleAfter.
inline void setArcAngles(double start, double end, double& startAng, double& endAng) {
  startAng = start;
  endAng = endAngleAfter(start, end);
}

}  // namespace acge_detail
