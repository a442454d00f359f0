// What the 2D and 3D curves share beyond their base (curve_base.h), written once over their
// point, vector and array types: the sample parameters, the lines' evaluation and reversal,
// and the evaluation of arcs and ellipses. Internal to the library.
#pragma once

#include <algorithm>
#include <cmath>

#include "entity_kinds.h"
#include "geintrvl.h"

namespace acge_detail {

// ---- Any curve

// Sample i of n over [a, b]: equal steps, the two ends exactly a and b.
inline double sampleParam(double a, double b, int i, int n) {
  return n == 1 ? a : (i == n - 1 ? b : a + (b - a) * i / (n - 1));
}

// ---- Lines: the point at t is origin + t dir, over [lo, hi] when bounded

inline void lineInterval(bool bounded, double lo, double hi, AcGeInterval& intrvl) {
  if (bounded)
    intrvl.set(lo, hi);
  else
    intrvl.set();
}

template <class Point, class Vector, class DerivArray>
Point linePoint(const Point& origin, const Vector& dir, double t, int numDeriv, DerivArray& derivArray) {
  derivArray.setLogicalLength(0);
  for (int i = 1; i <= numDeriv; ++i) derivArray.append(i == 1 ? dir : Vector());
  return origin + dir * t;
}

template <class Point, class Vector>
double lineClosestParam(const Point& origin, const Vector& dir, bool bounded, double lo, double hi,
                        const Point& pnt) {
  const double dd = dir.lengthSqrd();
  double t = dd > 0.0 ? (pnt - origin).dotProduct(dir) / dd : 0.0;
  if (bounded) t = std::clamp(t, lo, hi);
  return t;
}

// The segment from pnt (parameter 0) to pnt + vec (parameter 1).
template <class Point, class Vector>
void setSegment(const Point& pnt, const Vector& vec, Point& origin, Vector& dir, bool& bounded, double& lo,
                double& hi) {
  origin = pnt;
  dir = vec;
  bounded = true;
  lo = 0.0;
  hi = 1.0;
}

// The point at t becomes the point at lo + hi - t.
template <class Point, class Vector>
void reverseLine(Point& origin, Vector& dir, bool bounded, double lo, double hi) {
  if (bounded) origin = origin + dir * (lo + hi);
  dir = -dir;
}

// ---- Arcs and ellipses: the point at t is centre + x cos t + y sin t

// The k-th derivative turns the point by k quarter turns.
template <class Point, class Vector, class DerivArray>
Point conicPoint(const Point& centre, const Vector& x, const Vector& y, double t, int numDeriv,
                 DerivArray& derivArray) {
  derivArray.setLogicalLength(0);
  for (int k = 1; k <= numDeriv; ++k)
    derivArray.append(x * std::cos(t + k * 0.5 * kPi) + y * std::sin(t + k * 0.5 * kPi));
  return centre + x * std::cos(t) + y * std::sin(t);
}

// Flipping the minor axis maps the point at t to the old point at -t.
template <class Vector>
void reverseEllipse(Vector& minorAxis, double& startAng, double& endAng) {
  minorAxis = -minorAxis;
  const double s = startAng;
  startAng = -endAng;
  endAng = -s;
}

}  // namespace acge_detail
