/*
 * Tests the Hermite span helpers: a cubic built from two end points and two end tangents, its
 * chord-deviation measure, the clamped point-to-segment distance, and the verdict testHermiteSpan
 * gives a span (grow, accept or split). Local helpers evaluate the cubic's power form and its
 * equivalent Bezier form independently, so the library's stored coefficients are checked against a
 * separate construction. Table-driven cases run under SCOPED_TRACE so that a failure names its
 * row.
 */
#include "hermite_span.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

AcGePoint3d pt(double x, double y, double z = 0.0) { return AcGePoint3d(x, y, z); }
AcGeVector3d vec(double x, double y, double z = 0.0) { return AcGeVector3d(x, y, z); }

// Evaluates the power form here rather than through the library, so the first test shows that the
// stored coefficients reproduce both ends and both tangents.
AcGePoint3d hermiteAt(const Hermite& h, double t) { return h.P0 + t * h.T0 + t * t * h.A + t * t * t * h.B; }
AcGeVector3d hermiteDerivAt(const Hermite& h, double t) { return h.T0 + 2.0 * t * h.A + 3.0 * t * t * h.B; }

AcGePoint3d bezierAt(const Hermite& h, double t) {
  // Bezier control points of the same cubic: a Bezier's end derivative is three times its first
  // leg, hence T/3; with P0 = (1,2,3) and T0 = (4,-1,2) the second point is (7/3, 5/3, 11/3).
  const AcGePoint3d c[4] = {h.P0, h.P0 + h.T0 / 3.0, h.P1 - h.T1 / 3.0, h.P1};
  const double s = 1.0 - t;
  // Bernstein weights; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8, and they sum to 1 for every t.
  const double b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  AcGeVector3d sum;
  for (int i = 0; i < 4; ++i) sum += b[i] * c[i].asVector();
  return AcGePoint3d::kOrigin + sum;
}

TEST(Hermite, InterpolatesEndsAndTangentsAndMatchesItsBezierForm) {
  const Hermite h(pt(1, 2, 3), vec(4, -1, 2), pt(5, 0, -1), vec(-2, 3, 1));
  EXPECT_TRUE(hermiteAt(h, 0.0).isEqualTo(h.P0));
  EXPECT_TRUE(hermiteAt(h, 1.0).isEqualTo(h.P1));
  EXPECT_TRUE(hermiteDerivAt(h, 0.0).isEqualTo(h.T0));
  EXPECT_TRUE(hermiteDerivAt(h, 1.0).isEqualTo(h.T1));
  // The step 0.125 is exact in binary, so t lands on 1.0 and all nine samples, both ends included,
  // are compared.
  for (double t = 0.0; t <= 1.0; t += 0.125) EXPECT_LT(hermiteAt(h, t).distanceTo(bezierAt(h, t)), 1e-12) << t;
}

TEST(Hermite, ChordDeviation) {
  struct Case {
    const char* name;
    AcGePoint3d P0;
    AcGeVector3d T0;
    AcGePoint3d P1;
    AcGeVector3d T1;
    double expected;
  };
  // Inner Bezier points are P0 + T0/3 and P1 - T1/3. The bulge puts them at (1,1) and (2,1), one
  // unit off the chord. The S puts them at (1,1) and (2,-2), so the larger 2 wins. With both ends
  // at the origin, 4 is the polygon length 1 + 2 + 1. In the last row both inner points sit at
  // (2,0), one unit past the end (1,0).
  const Case cases[] = {
      {"straight span", pt(0, 0), vec(3, 0), pt(3, 0), vec(3, 0), 0.0},
      {"symmetric bulge", pt(0, 0), vec(3, 3), pt(3, 0), vec(3, -3), 1.0},
      {"S-shape: the larger of the two", pt(0, 0), vec(3, 3), pt(3, 0), vec(3, 6), 2.0},
      {"ends together: control polygon", pt(0, 0), vec(3, 0), pt(0, 0), vec(3, 0), 4.0},
      {"inner point beyond the end: measured from the end", pt(0, 0), vec(6, 0), pt(1, 0), vec(-3, 0), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Hermite h(c.P0, c.T0, c.P1, c.T1);
    EXPECT_NEAR(h.chordDeviation(), c.expected, 1e-12);
    // The measure bounds the model's distance from its chord (convex hull).
    for (double t = 0.0; t <= 1.0; t += 1.0 / 64) {
      double s;
      EXPECT_LE(pointSegmentDistance(c.P0, c.P1, hermiteAt(h, t), s), c.expected + 1e-12);
    }
  }
}

TEST(PointSegmentDistance, ClampsToTheSegment) {
  struct Case {
    const char* name;
    AcGePoint3d A, B, P;
    double dist, t;
  };
  // Inside, (1,2) projects to x = 1 on a chord of length 4, giving t = 0.25 and distance 2; past
  // an end t clamps to 0 or 1 and the distance is measured to that end, 5 being hypot(3, 4).
  const Case cases[] = {
      {"inside", pt(0, 0), pt(4, 0), pt(1, 2), 2.0, 0.25},
      {"beyond B", pt(0, 0), pt(4, 0), pt(7, 4), 5.0, 1.0},
      {"before A", pt(0, 0), pt(4, 0), pt(-3, -4), 5.0, 0.0},
      {"segment shorter than 0.001: from A", pt(0, 0), pt(0.0009, 0), pt(0.0009, 1), std::hypot(0.0009, 1.0), 0.0},
      {"segment of 0.0011 projects", pt(0, 0), pt(0.0011, 0), pt(0.0011, 1), 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeded with -1 so every row, the too-short segment included, shows that t is written.
    double t = -1.0;
    EXPECT_NEAR(pointSegmentDistance(c.A, c.B, c.P, t), c.dist, 1e-12);
    EXPECT_NEAR(t, c.t, 1e-12);
  }
}

TEST(TestHermiteSpan, Verdicts) {
  // Deviation 0.25 exactly: T/3 = (1/3, 0.25) and (1/3, 0.25) from a unit chord.
  const AcGeVector3d wavy = vec(1, 0.75);
  // A quarter of the unit circle: tangents turn by 90 degrees.
  const double q = 0.5 * 3.141592653589793;
  struct Case {
    const char* name;
    double h;
    AcGePoint3d P0;
    AcGeVector3d T0;
    AcGePoint3d P1;
    AcGeVector3d T1;
    double chordTol, angleTol, maxChordSq;
    SpanVerdict expected;
  };
  // Read together, the rows give the order of the checks. A tangent of length 5e-5 accepts before
  // the ratio of h times tangent length to chord is tested; that ratio splits at 2.5 or 0.4 but
  // not at 2. Each enabled limit (0 disables it) splits above the limit, accepts from half of it
  // up, and otherwise lets the span grow. The chord limit is squared: 4 for a chord of length 2.
  // Any accepting measure outweighs a short chord.
  const Case cases[] = {
      {"straight span grows", 1, pt(0, 0), vec(1, 0), pt(1, 0), vec(1, 0), 0.1, 5, 0, SpanVerdict::grow},
      {"nothing enabled grows", 1, pt(0, 0), vec(1, 0), pt(1, 0), vec(1, 0), 0, 0, 0, SpanVerdict::grow},
      {"nothing enabled, ratio 3 splits", 1, pt(0, 0), vec(3, 0), pt(1, 0), vec(3, 0), 0, 0, 0, SpanVerdict::split},
      {"ratio 2.5 splits although flat", 1, pt(0, 0), vec(2.5, 0), pt(1, 0), vec(2.5, 0), 1, 5, 0,
       SpanVerdict::split},
      {"ratio 0.4 splits", 0.4, pt(0, 0), vec(1, 0), pt(1, 0), vec(1, 0), 1, 5, 0, SpanVerdict::split},
      {"ratio exactly 2 is kept", 1, pt(0, 0), vec(2, 0), pt(1, 0), vec(2, 0), 0, 0, 0, SpanVerdict::grow},
      {"start tangent 5e-5 accepts before the ratio", 1, pt(0, 0), vec(5e-5, 0), pt(1, 0), vec(1, 0), 0, 5, 0,
       SpanVerdict::accept},
      {"end tangent 5e-5 accepts before the ratio", 1, pt(0, 0), vec(2.5, 0), pt(1, 0), vec(5e-5, 0), 0, 5, 0,
       SpanVerdict::accept},
      {"deviation exactly chordTol accepts", 1, pt(0, 0), wavy, pt(1, 0), wavy, 0.25, 0, 0, SpanVerdict::accept},
      {"deviation exactly half chordTol accepts", 1, pt(0, 0), wavy, pt(1, 0), wavy, 0.5, 0, 0,
       SpanVerdict::accept},
      {"deviation below half grows", 1, pt(0, 0), wavy, pt(1, 0), wavy, 0.5000001, 0, 0, SpanVerdict::grow},
      {"deviation above chordTol splits", 1, pt(0, 0), wavy, pt(1, 0), wavy, 0.2499999, 0, 0, SpanVerdict::split},
      {"tangents scaled by h", 0.5, pt(0, 0), 2.0 * wavy, pt(1, 0), 2.0 * wavy, 0.2499999, 0, 0,
       SpanVerdict::split},
      {"turn of 90 degrees over 80 splits", q, pt(1, 0), vec(0, 1), pt(0, 1), vec(-1, 0), 0, 80, 0,
       SpanVerdict::split},
      {"turn of 90 degrees under 100 accepts", q, pt(1, 0), vec(0, 1), pt(0, 1), vec(-1, 0), 0, 100, 0,
       SpanVerdict::accept},
      {"turn of 90 degrees under 181 grows", q, pt(1, 0), vec(0, 1), pt(0, 1), vec(-1, 0), 0, 181, 0,
       SpanVerdict::grow},
      {"chord longer than the limit splits", 1, pt(0, 0), vec(2, 0), pt(2, 0), vec(2, 0), 0, 0, 3.99,
       SpanVerdict::split},
      {"chord between a half and the limit accepts", 1, pt(0, 0), vec(2, 0), pt(2, 0), vec(2, 0), 1, 5, 4,
       SpanVerdict::accept},
      {"short chord with others accepting still accepts", 1, pt(0, 0), wavy, pt(1, 0), wavy, 0.25, 0, 100,
       SpanVerdict::accept},
      {"short chord, tiny deviation grows", 1, pt(0, 0), vec(2, 0), pt(2, 0), vec(2, 0), 1, 5, 100,
       SpanVerdict::grow},
      {"chord of length 0 skips the ratio", 1, pt(0, 0), vec(3, 0), pt(0, 0), vec(3, 0), 0, 0, 0,
       SpanVerdict::grow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testHermiteSpan(c.h, c.P0, c.T0, c.P1, c.T1, c.chordTol, c.angleTol, c.maxChordSq), c.expected);
  }
}

TEST(TestHermiteSpan, AngleInDegreesWithPiAs3_14159) {
  // A turn of exactly 1 radian reads as 180 / 3.14159 degrees, a hair above 57.29578.
  const AcGeVector3d T1(std::cos(1.0), std::sin(1.0), 0.0);
  // With pi taken as 3.14159 the reading differs from 180/pi by under 1e-6 relative, far wider
  // than the 1e-9 margins, so the two calls tell the constants apart.
  const double deg = 180.0 / 3.14159;
  EXPECT_EQ(testHermiteSpan(1, pt(0, 0), vec(1, 0), pt(1, 0), T1, 0, deg * (1 - 1e-9), 0), SpanVerdict::split);
  EXPECT_NE(testHermiteSpan(1, pt(0, 0), vec(1, 0), pt(1, 0), T1, 0, deg * (1 + 1e-9), 0), SpanVerdict::split);
}

}  // namespace
