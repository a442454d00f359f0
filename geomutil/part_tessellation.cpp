#include "part_tessellation.h"

#include <algorithm>
#include <cmath>

#include "curve_tessellation.h"
#include "gearc3d.h"
#include "geplane.h"
#include "geponc3d.h"
#include "geponsrf.h"
#include "turns.h"

namespace {

// Given points count as the curve's ends when within this (model units, <).
constexpr double kEndMatch = 1e-5;
// Two parameters this close (<) name the same point, as on a closed curve.
constexpr double kSameParam = 1e-6;
// End angle of the half circle round points that surround the centre: pi to five
// decimals, as that case has always taken it.
constexpr double kHalfCircleEnd = 3.14159;
// Samples along a surface edge: 100 steps of a hundredth.
constexpr int kEdgeSteps = 100;

void appendReversed(AcGePoint3dArray& out, const AcGePoint3dArray& T) {
  for (int i = T.length() - 1; i >= 0; --i) out.append(T[i]);
}

void reverseFrom(AcGePoint3dArray& out, int first) {
  for (int i = first, j = out.length() - 1; i < j; ++i, --j) out.swap(i, j);
}

// tessellateCurvePart for P or Q off the curve: the whole curve tessellated, and the run of
// it between the chords that P's and Q's projections fall on, from P to Q.
void appendPartByChords(const AcGeCurve3d& curve, const AcGePoint3d& P, const AcGePoint3d& Q,
                        double lo, double hi, double tol, AcGePoint3dArray& out) {
  AcGePoint3dArray T;
  const AcGePoint3d Pp = curve.closestPointTo(P, AcGeContext::gTol);
  const AcGePoint3d Qp = curve.closestPointTo(Q, AcGeContext::gTol);
  tessellateCurve(curve, lo, hi, T, tol);
  if (T.isEmpty()) return;
  const AcGePoint3d F = T.first(), L = T.last();
  const double len = curve.length(lo, hi, AcGeContext::gTol.equalPoint());
  if (F.distanceTo(Pp) < kEndMatch && L.distanceTo(Qp) < kEndMatch) {
    out.append(T);
    return;
  }
  if (F.distanceTo(Qp) < kEndMatch && L.distanceTo(Pp) < kEndMatch) {
    appendReversed(out, T);
    return;
  }
  int iP = -1, iQ = -1;
  for (int k = 0; k + 1 < T.length() && (iP < 0 || iQ < 0); ++k) {
    if (iP < 0 && chordProjectionTest(T[k], T[k + 1], len, Pp, tol)) iP = k;
    if (iQ < 0 && chordProjectionTest(T[k], T[k + 1], len, Qp, tol)) iQ = k;
  }
  if (iP < 0 || iQ < 0) {
    out.append(T);
    return;
  }
  if (iP == iQ) {
    out.append(P);
    out.append(Q);
  } else if (iP < iQ) {
    out.append(P);
    for (int k = iP + 1; k <= iQ; ++k) out.append(T[k]);
    if (out.last().distanceTo(Q) > tol) out.append(Q);
  } else {
    const int first = out.length();
    out.append(Q);
    for (int k = iQ + 1; k <= iP; ++k) out.append(T[k]);
    if (out.last().distanceTo(P) > tol) out.append(P);
    reverseFrom(out, first);
  }
}

}  // namespace

bool tessellateCurvePart(const AcGeCurve3d& curve, const AcGePoint3d& P, const AcGePoint3d& Q,
                         AcGePoint3dArray& out, double tol) {
  // No curve is tessellated to a tolerance that is not positive.
  if (!(tol > 0.0)) return false;
  AcGeInterval iv;
  curve.getInterval(iv);
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  AcGePointOnCurve3d pc(curve);
  const AcGePoint3d S = pc.point(lo), E = pc.point(hi);
  AcGeTol onTol;
  onTol.setEqualPoint(0.01 * tol);

  AcGePoint3dArray T;
  if (S.distanceTo(P) < kEndMatch && E.distanceTo(Q) < kEndMatch) {
    tessellateCurve(curve, lo, hi, T, tol);
    out.append(T);
    return true;
  }
  if (S.distanceTo(Q) < kEndMatch && E.distanceTo(P) < kEndMatch) {
    tessellateCurve(curve, lo, hi, T, tol);
    appendReversed(out, T);
    return true;
  }

  double tP = 0.0, tQ = 0.0;
  if (curve.isOn(P, tP, onTol) && curve.isOn(Q, tQ, onTol)) {
    double a = std::min(tP, tQ), b = std::max(tP, tQ);
    // One point given twice: on a closed curve that means the whole loop.
    if (std::fabs(a - b) < kSameParam) {
      a = lo;
      b = hi;
    }
    tessellateCurve(curve, a, b, T, tol);
    if (!T.isEmpty() && tQ < tP) T.reverse();
    out.append(T);
    return true;
  }

  // P or Q off the curve: place their projections on the chords of the whole curve.
  appendPartByChords(curve, P, Q, lo, hi, tol, out);
  return true;
}

bool chordProjectionTest(const AcGePoint3d& A, const AcGePoint3d& B, double len, const AcGePoint3d& X, double tol) {
  double eps = 0.01 * len;
  if (tol < eps) eps = tol;
  if (X.distanceTo(A) < eps || X.distanceTo(B) < eps) return true;
  // Not between the chord's ends.
  if ((X - A).dotProduct(B - X) <= 0.0) return false;
  const double D = (B - A).length();
  // A chord shorter than the end tolerance has no direction to project on.
  if (D < eps) return false;
  AcGeVector3d u = B - A;
  u.normalize(AcGeContext::gTol);
  const AcGePoint3d F = A + (X - A).dotProduct(u) * u;
  const double d = F.distanceTo(X);
  if (d > 0.5 * D) return false;
  return d < tol;
}

bool tessellateArcAroundPoint(const AcGePoint3d& C, const AcGePoint3d& Q1, const AcGePoint3d& Q2,
                              const AcGeVector3d& N, double R, double tol, const AcArray<AcGePoint3dArray>& lists,
                              AcGePoint3dArray& out) {
  if (!(tol > 0.0) || lists.isEmpty() || lists[0].isEmpty()) return false;
  const AcGePlane plane(C, N);
  const AcGePoint3dArray& pts = lists[0];
  AcGeVector3d sum;
  for (const AcGePoint3d& p : pts) sum += p.orthoProject(plane).asVector();
  const AcGePoint3d M = AcGePoint3d::kOrigin + sum / pts.length();
  const AcGeVector3d v = M.orthoProject(plane) - C;

  AcGeCircArc3d arc;
  if (v.length() < tol) {
    // The points surround the centre: no side to bulge to, take the half circle.
    const AcGeVector3d w = Q2.orthoProject(plane) - C;
    if (w.length() < tol) return false;
    arc.set(C, N, w / w.length(), R, 0.0, kHalfCircleEnd);
  } else {
    const AcGePoint3d Pm = C + R * (v / v.length());
    const AcGeVector3d wa = Q2.orthoProject(plane) - C;
    const AcGeVector3d wb = Q1.orthoProject(plane) - C;
    if (wa.length() < tol || wb.length() < tol) return false;
    const AcGePoint3d Pa = C + R * (wa / wa.length());
    const AcGePoint3d Pb = C + R * (wb / wb.length());
    AcGeError err = AcGe::kOk;
    arc.set(Pa, Pm, Pb, err);
    if (err == AcGe::kEqualArg1Arg3) {
      // Both ends in one direction and the bulge elsewhere: the whole circle from there,
      // turning through the bulge first.
      AcGeVector3d n = N;
      if ((wa.crossProduct(v)).dotProduct(N) < 0.0) n = -N;
      arc.set(C, n, wa, R, 0.0, kFullTurn);  // the two end directions agree
    } else if (err != AcGe::kOk) {
      // The bulge lies towards an end: no arc passes through three such points.
      return false;
    }
  }
  return tessellateCurve(arc, arc.startAng(), arc.endAng(), out, tol);
}

void sampleIsoBoundary(AcGePoint3dArray& out, int code, const AcGeSurface& surface) {
  if (code < 0 || code > 3) return;
  AcGeInterval iu(1e-12), iv(1e-12);
  surface.getEnvelope(iu, iv);
  // An unbounded parameter box has no boundary edge to sample.
  if (!iu.isBounded() || !iv.isBounded()) return;
  const double umin = iu.lowerBound(), vmin = iv.lowerBound();
  const double Lu = iu.length(), Lv = iv.length();
  const double du = 0.01 * Lu, dv = 0.01 * Lv;
  const double umax = umin + Lu, vmax = vmin + Lv;
  AcGePointOnSurface ps(surface);
  AcGePoint3dArray samples;
  for (int i = 0; i <= kEdgeSteps; ++i) {
    AcGePoint2d uv;
    switch (code) {
      case 0: uv.set(umin + i * du, vmin); break;
      case 1: uv.set(umin, vmin + i * dv); break;
      case 2: uv.set(umin + i * du, vmax); break;
      default: uv.set(umax, vmin + i * dv); break;
    }
    samples.append(ps.point(uv));
  }
  thinPointList(samples, out);
}
