// Closest parameter and arc length of any parametric curve, 2D or 3D, from its point and
// derivative evaluation. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "bspline_core.h"
#include "gegbl.h"

namespace acge_detail {

// Coarse samples over [a, b], then Newton steps on C'(t) . (C(t) - p) kept inside it.
template <class Curve, class Point, class DerivArray>
double closestParamOn(const Curve& c, const Point& pnt, double a, double b, double tol) {
  const int n = 64;
  double best = a, bestD = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= n; ++i) {
    const double t = a + (b - a) * i / n;
    const double d = c.evalPoint(t).distanceTo(pnt);
    if (d < bestD) {
      bestD = d;
      best = t;
    }
  }
  double t = best;
  DerivArray d;
  for (int it = 0; it < 50; ++it) {
    const Point q = c.evalPoint(t, 2, d);
    const auto r = q - pnt;
    const double f = d[0].dotProduct(r);
    double fp = d[1].dotProduct(r) + d[0].lengthSqrd();
    if (!(fp > 0.0)) fp = d[0].lengthSqrd();
    if (!(fp > 0.0)) break;
    double nt = std::clamp(t - f / fp, a, b);
    for (int h = 0; h < 20 && c.evalPoint(nt).distanceTo(pnt) > r.length(); ++h) nt = 0.5 * (nt + t);
    const double step = std::fabs(nt - t) * d[0].length();
    t = nt;
    if (step <= 1e-3 * tol) break;
  }
  return t;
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

}  // namespace acge_detail
