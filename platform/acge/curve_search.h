// Closest parameter and arc length of any parametric curve, 2D or 3D, from its point and
// derivative evaluation. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "bspline_core.h"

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

}  // namespace acge_detail
