// Geometric checks shared by the tessellation tests.
#pragma once

#include <algorithm>
#include <limits>

#include "gecurv3d.h"
#include "gept3dar.h"

namespace tess_test {

inline double segmentDistance(const AcGePoint3d& A, const AcGePoint3d& B, const AcGePoint3d& P) {
  const AcGeVector3d v = B - A;
  const double L2 = v.lengthSqrd();
  double t = L2 > 0.0 ? (P - A).dotProduct(v) / L2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return (A + t * v).distanceTo(P);
}

// Distance of P from the polyline pts[first ..].
inline double polylineDistance(const AcGePoint3dArray& pts, const AcGePoint3d& P, int first = 0) {
  double best = std::numeric_limits<double>::infinity();
  if (pts.length() - first == 1) return pts[first].distanceTo(P);
  for (int i = first; i + 1 < pts.length(); ++i) best = std::min(best, segmentDistance(pts[i], pts[i + 1], P));
  return best;
}

// Largest distance of the curve over [a, b], densely sampled, from the polyline.
inline double curveDeviation(const AcGeCurve3d& curve, double a, double b, const AcGePoint3dArray& pts,
                             int first = 0, int samples = 4000) {
  double worst = 0.0;
  for (int i = 0; i <= samples; ++i)
    worst = std::max(worst, polylineDistance(pts, curve.evalPoint(a + (b - a) * i / samples), first));
  return worst;
}

// Largest distance of the polyline's points from the curve.
inline double offCurve(const AcGeCurve3d& curve, const AcGePoint3dArray& pts, int first = 0) {
  double worst = 0.0;
  for (int i = first; i < pts.length(); ++i) worst = std::max(worst, curve.distanceTo(pts[i]));
  return worst;
}

// Largest distance of the polyline's points from the curve over [a, b] sampled densely: for
// curves with corners, where a closest-point search may settle on the wrong side.
inline double offSampledCurve(const AcGeCurve3d& curve, double a, double b, const AcGePoint3dArray& pts,
                              int samples = 20000) {
  AcGePoint3dArray dense;
  for (int i = 0; i <= samples; ++i) dense.append(curve.evalPoint(a + (b - a) * i / samples));
  double worst = 0.0;
  for (const AcGePoint3d& p : pts) worst = std::max(worst, polylineDistance(dense, p));
  return worst;
}

}  // namespace tess_test
