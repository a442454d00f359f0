#include "hermite_span.h"

#include <cmath>

#include "turns.h"

namespace {

// A limit at most this small switches its measure off.
constexpr double kOffLimit = 1e-8;
// Ends closer than this make a closed span, measured by its control polygon (distance, <).
constexpr double kClosedSpan = 1e-8;
// Squared segment length below which a segment counts as its start point (<).
constexpr double kShortSegmentSq = 1e-6;
// Squared tangent length below which the turn cannot be measured (<).
constexpr double kShortTangentSq = 1e-8;

}  // namespace

Hermite::Hermite(const AcGePoint3d& p0, const AcGeVector3d& t0, const AcGePoint3d& p1, const AcGeVector3d& t1)
    : P0(p0), T0(t0), P1(p1), T1(t1), A(3.0 * (p1 - p0) - 2.0 * t0 - t1), B(2.0 * (p0 - p1) + t0 + t1) {}

Hermite::~Hermite() = default;

double Hermite::chordDeviation() const {
  const AcGePoint3d C1 = P0 + T0 / 3.0;
  const AcGePoint3d C2 = P1 - T1 / 3.0;
  // A chord of no length cannot measure anything: use the control polygon instead.
  if (P0.distanceTo(P1) < kClosedSpan) return C1.distanceTo(P0) + C2.distanceTo(C1) + P1.distanceTo(C2);
  double t;
  const double d1 = pointSegmentDistance(P0, P1, C1, t);
  const double d2 = pointSegmentDistance(P0, P1, C2, t);
  return d1 >= d2 ? d1 : d2;
}

double pointSegmentDistance(const AcGePoint3d& A, const AcGePoint3d& B, const AcGePoint3d& P, double& t) {
  const AcGeVector3d v = B - A;
  const AcGeVector3d w = P - A;
  const double L = v.length();
  if (L * L < kShortSegmentSq) {
    t = 0.0;
  } else {
    t = w.dotProduct(v) / (L * L);
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
  }
  return (A + t * v).distanceTo(P);
}

SpanVerdict testHermiteSpan(double h, const AcGePoint3d& P0, const AcGeVector3d& T0, const AcGePoint3d& P1,
                            const AcGeVector3d& T1, double chordTol, double angleTol, double maxChordSq) {
  SpanVerdict verdict = SpanVerdict::grow;

  if (maxChordSq > kOffLimit) {
    const double d2 = (P1 - P0).lengthSqrd();
    if (d2 > maxChordSq) return SpanVerdict::split;
    verdict = d2 < 0.25 * maxChordSq ? SpanVerdict::grow : SpanVerdict::accept;
  }

  if (chordTol > kOffLimit) {
    // The curve's derivatives are per unit of its own parameter; the model's per unit of
    // the span's.
    const Hermite model(P0, h * T0, P1, h * T1);
    const double dev = model.chordDeviation();
    if (dev > chordTol) return SpanVerdict::split;
    verdict = (dev < 0.5 * chordTol && verdict != SpanVerdict::accept) ? SpanVerdict::grow : SpanVerdict::accept;
  }

  if (angleTol > kOffLimit) {
    // A vanishing tangent has no direction to compare; the span is taken as it is.
    if (T0.lengthSqrd() < kShortTangentSq || T1.lengthSqrd() < kShortTangentSq) return SpanVerdict::accept;
    const double ang = toDegrees(T0.angleTo(T1));
    if (ang > angleTol) return SpanVerdict::split;
    verdict = (ang < 0.5 * angleTol && verdict != SpanVerdict::accept) ? SpanVerdict::grow : SpanVerdict::accept;
  }

  const double d = P0.distanceTo(P1);
  if (d <= 1e-8) return verdict;
  // Tangent length far from the chord means the parameter speed varies too much inside.
  const double ratio = std::fabs(h * T0.length() / d);
  if (ratio < 0.5 || ratio > 2.0) return SpanVerdict::split;
  return verdict;
}
