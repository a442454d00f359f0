// The cubic Hermite model of a curve span and the span test of the adaptive sampler.
#pragma once

#include "gepnt3d.h"
#include "gevec3d.h"

// Verdict of testHermiteSpan for the sampler (scoped: accept and split are common names).
enum class SpanVerdict : int {
  accept = 0,  // good enough: take the span
  split = 1,   // too coarse: try a shorter span
  grow = 2     // every enabled measure is below half its limit: a longer span may do
};

// H(t) = P0 + T0 t + A t^2 + B t^3 on [0, 1], through P0 and P1 with end derivatives T0
// and T1; its Bezier points are P0, P0 + T0 / 3, P1 - T1 / 3, P1.
class Hermite {
 public:
  Hermite(const AcGePoint3d& P0, const AcGeVector3d& T0, const AcGePoint3d& P1, const AcGeVector3d& T1);
  virtual ~Hermite();

  // The larger distance of the two inner Bezier points from the chord [P0, P1]; for a
  // span that returns to its start (ends within 1e-8) the control polygon's length.
  double chordDeviation() const;

  // Fixed by the constructor.
  const AcGePoint3d P0;
  const AcGeVector3d T0;
  const AcGePoint3d P1;
  const AcGeVector3d T1;
  const AcGeVector3d A;
  const AcGeVector3d B;
};

// Distance of P from the segment [A, B], with the segment parameter t in [0, 1] of the
// nearest point. A segment shorter than 0.001 is measured from A (t = 0).
double pointSegmentDistance(const AcGePoint3d& A, const AcGePoint3d& B, const AcGePoint3d& P, double& t);

// Judges the span of parameter length h from (P0, T0) to (P1, T1), T0 and T1 being the
// curve's first derivatives, by chord length (maxChordSq, squared), deviation from the
// chord (chordTol) and tangent turn (angleTol, degrees), then by the ratio of the start
// tangent's length to the chord. A limit of at most 1e-8 switches its measure off.
SpanVerdict testHermiteSpan(double h, const AcGePoint3d& P0, const AcGeVector3d& T0, const AcGePoint3d& P1,
                            const AcGeVector3d& T1, double chordTol, double angleTol, double maxChordSq);
