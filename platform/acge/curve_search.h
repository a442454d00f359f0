// Closest parameter and arc length of any parametric curve, 2D or 3D, from its point and
// derivative evaluation. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "bspline_core.h"
#include "gegbl.h"

namespace acge_detail {

// Coarse samples over [a, b], then Newton steps on C'(t) . (C(t) - p) kept inside it, from
// the three nearest local minima of the samples; a closed curve is searched across its seam.
template <class Curve, class Point, class DerivArray>
double closestParamOn(const Curve& c, const Point& pnt, double a, double b, double tol) {
  const int n = 64;
  double ts[n + 1], ds[n + 1];
  for (int i = 0; i <= n; ++i) {
    ts[i] = a + (b - a) * i / n;
    ds[i] = c.evalPoint(ts[i]).distanceTo(pnt);
  }
  DerivArray d;
  auto newton = [&](double t) {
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
  };
  int minima[n + 1], count = 0;
  for (int i = 0; i <= n; ++i)
    if ((i == 0 || ds[i] <= ds[i - 1]) && (i == n || ds[i] <= ds[i + 1])) minima[count++] = i;
  std::sort(minima, minima + count, [&](int x, int y) { return ds[x] < ds[y]; });
  double best = ts[minima[0]], bestD = ds[minima[0]];
  auto follow = [&](double start) {
    const double t = newton(start);
    const double dist = c.evalPoint(t).distanceTo(pnt);
    if (dist < bestD) {
      bestD = dist;
      best = t;
    }
  };
  for (int k = 0; k < std::min(count, 3); ++k) follow(ts[minima[k]]);
  if ((best == a || best == b) && c.evalPoint(a).distanceTo(c.evalPoint(b)) <= tol) follow(best == a ? b : a);
  return best;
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
