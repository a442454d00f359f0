/*
 * Tests for tessellating the stretch of a curve between two points, the arc of a circle around a
 * centre, and the iso-parameter boundary edges of a surface. Each test builds a small curve or
 * surface, calls the function under test, and compares the polyline it returns either exactly with
 * a plain `tessellateCurve` result or with the curve through the `tess_test` checks (`offCurve`,
 * `curveDeviation`, `polylineDistance`). The functions append to their output array, so most tests
 * seed it with a marker point and check that it is still at index 0 with the new points after it.
 * Refusals are expected to return false and leave the array as it was.
 */
#include "part_tessellation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "curve_tessellation.h"
#include "gearc3d.h"
#include "gecylndr.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geplane.h"
#include "geponsrf.h"
#include "tessellation_checks.h"

namespace {

using tess_test::curveDeviation;
using tess_test::offCurve;
using tess_test::polylineDistance;

constexpr double kPi = 3.141592653589793;
// Distance below which a sample counts as lying on the curve, used with `offCurve` and
// `distanceTo`.
constexpr double kOnCurve = 1e-8;

// Appends the listed points in order, so brace lists can stand in for expected arrays.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : list) a.append(p);
  return a;
}

// Five points that swing in y and z, so the curve is not straight and its tessellation has
// interior samples.
AcGeNurbCurve3d wavyCubic() {
  return AcGeNurbCurve3d(points({{0, 0, 0}, {10, 6, 1}, {20, -4, 3}, {30, 5, 0}, {40, 0, -2}}));
}

// Takes the array by value, so the caller's array stays as it is and the reversed copy is
// returned.
AcGePoint3dArray reversed(AcGePoint3dArray a) { return a.reverse(); }

TEST(TessellateCurvePart, WholeCurveInEitherDirection) {
  const AcGeNurbCurve3d cubic = wavyCubic();
  AcGeInterval iv;
  cubic.getInterval(iv);
  const AcGePoint3d S = cubic.evalPoint(iv.lowerBound()), E = cubic.evalPoint(iv.upperBound());
  AcGePoint3dArray whole;
  // Reference polyline for the full parameter range; the part results below must equal it or its
  // reverse exactly.
  tessellateCurve(cubic, iv.lowerBound(), iv.upperBound(), whole, 0.01);

  // Existing content that the call must append after rather than overwrite.
  const AcGePoint3dArray before = points({{-5, -5, -5}, {-6, -6, -6}});
  AcGePoint3dArray fwd = before, bwd = before;
  // Within 1e-5 of the ends counts as the ends.
  EXPECT_TRUE(tessellateCurvePart(cubic, S + AcGeVector3d(5e-6, 0, 0), E, fwd, 0.01));
  // Passing E before S asks for the curve backwards, so the expected points are the whole
  // tessellation reversed.
  EXPECT_TRUE(tessellateCurvePart(cubic, E, S, bwd, 0.01));
  AcGePoint3dArray want = before;
  want.append(whole);
  EXPECT_EQ(fwd, want);
  want = before;
  want.append(reversed(whole));
  EXPECT_EQ(bwd, want);
}

TEST(TessellateCurvePart, PointsOnTheCurve) {
  const AcGeNurbCurve3d cubic = wavyCubic();
  AcGeInterval iv;
  cubic.getInterval(iv);
  // Parameters at 25% and 70% of the interval, so both points lie strictly inside the curve.
  const double t1 = iv.lowerBound() + 0.25 * iv.length(), t2 = iv.lowerBound() + 0.7 * iv.length();
  const AcGePoint3d A = cubic.evalPoint(t1), B = cubic.evalPoint(t2);
  struct Case {
    const char* name;
    AcGePoint3d P, Q;
  };
  const Case cases[] = {{"forward", A, B}, {"backward: tQ < tP", B, A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray out = points({{1, 2, 3}});
    tessellateCurvePart(cubic, c.P, c.Q, out, 0.01);
    EXPECT_EQ(out[0], AcGePoint3d(1, 2, 3));
    // Index 0 is the marker, so the first appended point is out[1] and must sit on P.
    EXPECT_LT(out[1].distanceTo(c.P), 1e-7);
    EXPECT_LT(out.last().distanceTo(c.Q), 1e-7);
    EXPECT_LT(offCurve(cubic, out, 1), kOnCurve);
    // The deviation is measured only over [t1, t2] and from index 1, so the marker is not counted.
    EXPECT_LT(curveDeviation(cubic, t1, t2, out, 1), 0.01);
  }
}

TEST(TessellateCurvePart, SamePointOnAClosedCurveGivesTheWholeLoop) {
  const AcGeCircArc3d circle(AcGePoint3d(3, 0, 0), AcGeVector3d::kZAxis, 2.0);
  const AcGePoint3d P = circle.evalPoint(1.0);
  AcGePoint3dArray out, whole;
  // P given as both ends of a closed circle means a full loop, identical to tessellating 0 to 2π.
  tessellateCurvePart(circle, P, P, out, 0.01);
  tessellateCurve(circle, 0.0, 2 * kPi, whole, 0.01);
  EXPECT_EQ(out, whole);
}

TEST(TessellateCurvePart, PointsOffTheCurve) {
  // Quarter circle of radius 10 about the origin; points pushed 0.05 outwards lie off it
  // for a tolerance of 0.01 (its on-curve test uses a hundredth of that).
  const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 10.0, 0.0, 0.5 * kPi);
  const double tol = 0.01;
  AcGePoint3dArray T;
  tessellateCurve(arc, 0.0, 0.5 * kPi, T, tol);
  // A point at radius 10.05, 0.05 outside the arc at angle `ang`.
  auto off = [](double ang) { return AcGePoint3d(10.05 * std::cos(ang), 10.05 * std::sin(ang), 0.0); };

  {
    SCOPED_TRACE("forward across chords");
    const AcGePoint3d P = off(0.3), Q = off(1.2);
    AcGePoint3dArray out = points({{0, 0, 9}});
    EXPECT_TRUE(tessellateCurvePart(arc, P, Q, out, tol));
    // More than four points means marker, P, at least two interior samples and Q.
    ASSERT_GT(out.length(), 4);
    EXPECT_EQ(out[0], AcGePoint3d(0, 0, 9));
    // Off-curve end points are kept exactly as given, while the samples between them must lie on
    // the arc.
    EXPECT_EQ(out[1], P);
    EXPECT_EQ(out.last(), Q);
    for (int i = 2; i + 1 < out.length(); ++i) EXPECT_LT(arc.distanceTo(out[i]), kOnCurve);
    // The ends lie 0.05 off the arc, so the allowed deviation is the tolerance plus that offset.
    EXPECT_LT(curveDeviation(arc, 0.31, 1.19, out, 1), tol + 0.05);
  }
  {
    SCOPED_TRACE("backward across chords runs from P to Q");
    const AcGePoint3d P = off(1.2), Q = off(0.3);
    AcGePoint3dArray out = points({{0, 0, 9}});
    tessellateCurvePart(arc, P, Q, out, tol);
    EXPECT_EQ(out[0], AcGePoint3d(0, 0, 9));
    EXPECT_EQ(out[1], P);
    EXPECT_EQ(out.last(), Q);
    // Going from angle 1.2 down to 0.3 in the first quadrant, y must fall at every step after P.
    for (int i = 2; i < out.length(); ++i) EXPECT_LT(out[i].y, out[i - 1].y);
  }
  {
    SCOPED_TRACE("both on one chord: just P and Q");
    // Between the first two samples.
    const double a0 = std::atan2(T[0].y, T[0].x), a1 = std::atan2(T[1].y, T[1].x);
    const AcGePoint3d P = off(a0 + 0.3 * (a1 - a0)), Q = off(a0 + 0.6 * (a1 - a0));
    AcGePoint3dArray out;
    tessellateCurvePart(arc, P, Q, out, tol);
    // With both points inside one chord, no arc sample lies between them, so only P and Q are
    // written.
    EXPECT_EQ(out, points({P, Q}));
  }
  {
    SCOPED_TRACE("projections at the ends give the whole tessellation");
    AcGePoint3dArray out;
    // Both points project onto the arc's end points, and the result is the reversed full
    // tessellation without the given off-curve points.
    tessellateCurvePart(arc, off(0.5 * kPi), off(0.0), out, tol);
    EXPECT_EQ(out, reversed(T));
  }
}

TEST(TessellateCurvePart, ToleranceThatIsNotPositiveIsRefused) {
  // A circular part to tolerance 0 asked the arc tessellation for a billion pieces.
  const AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
  // Zero, negative and NaN tolerances must all be rejected before any point is written.
  for (double tol : {0.0, -0.5, std::nan("")}) {
    SCOPED_TRACE(tol);
    AcGePoint3dArray out = points({{7, 7, 7}});
    EXPECT_FALSE(tessellateCurvePart(circle, AcGePoint3d(2, 0, 0), AcGePoint3d(0, 2, 0), out, tol));
    EXPECT_EQ(out, points({{7, 7, 7}}));

    // A one-point list, so the arc call fails on the tolerance and not on missing input.
    AcArray<AcGePoint3dArray> lists;
    lists.append(points({{-1, -1, 0}}));
    EXPECT_FALSE(tessellateArcAroundPoint(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0),
                                          AcGeVector3d::kZAxis, 2.0, tol, lists, out));
    EXPECT_EQ(out, points({{7, 7, 7}}));
  }
}

// Table for `chordProjectionTest(A, B, len, X, tol)` on a unit chord along x. Near the ends the
// rows match an allowance equal to the smaller of 0.01·len and tol: 0.005 is under min(0.01, 0.1)
// and over min(1, 0.004). Between the ends, 0.05 < 0.1 is on, and exactly 0.1 is off, so the limit
// is strict. A point 0.5 from the midpoint, on the circle over the chord, is also off.
TEST(ChordProjectionTest, Table) {
  const AcGePoint3d A(0, 0, 0), B(1, 0, 0);
  struct Case {
    const char* name;
    AcGePoint3d X;
    double len, tol;
    bool on;
  };
  const Case cases[] = {
      {"near A behind it: 0.01 len wins", {-0.005, 0, 0}, 1.0, 0.1, true},
      {"near A behind it: tol wins", {-0.005, 0, 0}, 100.0, 0.004, false},
      {"near B off to the side", {1, 0.003, 0}, 1.0, 0.1, true},
      {"beyond B", {1.5, 0, 0}, 1.0, 0.1, false},
      {"between, close to the chord", {0.5, 0.05, 0}, 1.0, 0.1, true},
      {"between, as far as tol", {0.5, 0.1, 0}, 1.0, 0.1, false},
      {"farther than half the chord", {0.5, 0.6, 0}, 1.0, 10.0, false},
      {"on the circle over the chord: not between", {0.5, 0.5, 0}, 1.0, 10.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chordProjectionTest(A, B, c.len, c.X, c.tol), c.on);
  }
}

TEST(TessellateArcAroundPoint, BulgesTowardsTheAverage) {
  const AcGePoint3d C(1, 1, 0);
  const double R = 5.0, tol = 0.01;
  // Q1 towards +x, Q2 towards +y, the point list towards -x -y: the long way round.
  AcArray<AcGePoint3dArray> lists;
  lists.append(points({{-3, -2, 4}, {-1, -3, -2}}));
  AcGePoint3dArray out = points({{0, 0, 0}});
  // Q1's z of 3 is dropped: out[1] lies on Q2's ray at (1, 6, 0) and the last point lies on Q1's
  // ray at (6, 1, 0), so the arc runs counterclockwise from Q2's direction to Q1's.
  ASSERT_TRUE(tessellateArcAroundPoint(C, AcGePoint3d(9, 1, 3), AcGePoint3d(1, 7, 0), AcGeVector3d::kZAxis, R, tol,
                                       lists, out));
  ASSERT_GT(out.length(), 10);
  EXPECT_EQ(out[0], AcGePoint3d(0, 0, 0));
  EXPECT_LT(out[1].distanceTo(AcGePoint3d(1, 6, 0)), 1e-9);
  EXPECT_LT(out.last().distanceTo(AcGePoint3d(6, 1, 0)), 1e-9);
  const AcGeCircArc3d circle(C, AcGeVector3d::kZAxis, R);
  EXPECT_LT(offCurve(circle, out, 1), kOnCurve);
  // Three quarters, through the lower left.
  EXPECT_LT(polylineDistance(out, C + R * AcGeVector3d(-1, -1, 0).normal(), 1), tol);
  EXPECT_GT(polylineDistance(out, C + R * AcGeVector3d(1, 1, 0).normal(), 1), 1.0);
}

TEST(TessellateArcAroundPoint, HalfCircleWhenThePointsSurroundTheCentre) {
  const AcGePoint3d C(0, 0, 2);
  AcArray<AcGePoint3dArray> lists;
  lists.append(points({{1, 0, 0}, {-1, 0, 5}, {0, 1, 1}, {0, -1, 2}}));
  // Both Q1 values give the same half turn: the list points lie in all four directions around C,
  // and the arc starts on Q2's ray at (0, 2, 2).
  for (const AcGePoint3d& Q1 : {AcGePoint3d(3, 3, 0), AcGePoint3d(-7, 1, 0)}) {
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateArcAroundPoint(C, Q1, AcGePoint3d(0, 4, 2), AcGeVector3d::kZAxis, 2.0, 0.01, lists, out));
    EXPECT_LT(out.first().distanceTo(AcGePoint3d(0, 2, 2)), 1e-9);
    // Half a turn with pi taken as 3.14159.
    const AcGePoint3d end = C + 2.0 * AcGeVector3d(-std::sin(3.14159), std::cos(3.14159), 0);
    EXPECT_LT(out.last().distanceTo(end), 1e-9);
  }
}

TEST(TessellateArcAroundPoint, Refusals) {
  const AcGePoint3d C(0, 0, 0);
  AcArray<AcGePoint3dArray> none, emptyFirst, aside, around, towardQ2;
  emptyFirst.append(AcGePoint3dArray());
  aside.append(points({{-1, -1, 0}}));
  around.append(points({{1, 0, 0}, {-1, 0, 0}}));
  towardQ2.append(points({{0, 3, 0}}));
  struct Case {
    const char* name;
    AcGePoint3d Q1, Q2;
    // Held by reference; the referenced arrays outlive the loop.
    const AcArray<AcGePoint3dArray>& lists;
  };
  // Failure cases: no lists, an empty first list, Q1 or Q2 straight above the centre so it
  // projects onto the centre, and a bulge in Q2's own direction.
  const Case cases[] = {
      {"no lists", {1, 0, 0}, {0, 1, 0}, none},
      {"empty first list", {1, 0, 0}, {0, 1, 0}, emptyFirst},
      {"Q1 above the centre", {0, 0, 5}, {0, 1, 0}, aside},
      {"Q2 above the centre", {1, 0, 0}, {0, 0, 5}, aside},
      {"half circle: Q2 above the centre", {1, 0, 0}, {0, 0.001, 5}, around},
      {"bulge in Q2's direction: no arc through the three points", {1, 0, 0}, {0, 1, 0}, towardQ2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray out;
    EXPECT_FALSE(tessellateArcAroundPoint(C, c.Q1, c.Q2, AcGeVector3d::kZAxis, 1.0, 0.01, c.lists, out));
    // A refusal writes nothing.
    EXPECT_TRUE(out.isEmpty());
  }
}

TEST(TessellateArcAroundPoint, EndsInOneDirectionGiveTheFullCircle) {
  AcArray<AcGePoint3dArray> lists;
  lists.append(points({{0, -2, 0}}));
  AcGePoint3dArray out;
  // Q1 and Q2 lie on the same ray from the centre, so the arc is a full circle starting and ending
  // at (1, 0, 0).
  ASSERT_TRUE(tessellateArcAroundPoint(AcGePoint3d::kOrigin, AcGePoint3d(3, 0, 0), AcGePoint3d(5, 0, 0),
                                       AcGeVector3d::kZAxis, 1.0, 0.01, lists, out));
  EXPECT_LT(out.first().distanceTo(AcGePoint3d(1, 0, 0)), 1e-9);
  EXPECT_LT(out.last().distanceTo(AcGePoint3d(1, 0, 0)), 1e-9);
  // Turning towards the bulge first.
  EXPECT_LT(out[1].y, 0.0);
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0);
  // The small relative allowance above 0.01 absorbs rounding in the deviation measure.
  EXPECT_LT(curveDeviation(circle, 0.0, 2 * kPi, out), 0.01 * (1 + 1e-9));
}

// A bilinear patch over [0, 2] x [1, 4] in the plane z = 1.
AcGeNurbSurface planePatch() {
  // Degree 1 in both directions with a 2x2 net, so the patch is the flat rectangle [0, 4] x [0, 3]
  // at z = 1 and all four edges are straight.
  const AcGePoint3d cps[4] = {{0, 0, 1}, {0, 3, 1}, {4, 0, 1}, {4, 3, 1}};
  AcGeKnotVector ku, kv;
  for (double k : {0.0, 0.0, 2.0, 2.0}) ku.append(k);
  for (double k : {1.0, 1.0, 4.0, 4.0}) kv.append(k);
  return AcGeNurbSurface(1, 1, 9, 9, 2, 2, cps, nullptr, ku, kv);
}

TEST(SampleIsoBoundary, StraightEdgesThinToTheirEnds) {
  const AcGeNurbSurface patch = planePatch();
  struct Case {
    int code;
    AcGePoint3d from, to;
  };
  // Edge codes: 0 and 2 run along u at the low and high v, and 1 and 3 run along v at the low and
  // high u.
  const Case cases[] = {
      {0, {0, 0, 1}, {4, 0, 1}},
      {1, {0, 0, 1}, {0, 3, 1}},
      {2, {0, 3, 1}, {4, 3, 1}},
      {3, {4, 0, 1}, {4, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    AcGePoint3dArray out = points({{9, 9, 9}});
    sampleIsoBoundary(out, c.code, patch);
    // The marker plus the two end points: a straight edge is thinned to its ends.
    ASSERT_EQ(out.length(), 3);
    EXPECT_LT(out[1].distanceTo(c.from), 1e-12);
    EXPECT_LT(out[2].distanceTo(c.to), 1e-12);
  }
  // Codes outside 0 to 3 write nothing.
  for (int code : {-1, 4, 17}) {
    AcGePoint3dArray out;
    sampleIsoBoundary(out, code, patch);
    EXPECT_TRUE(out.isEmpty()) << code;
  }
  // An unbounded plane has no edges.
  AcGePoint3dArray out;
  sampleIsoBoundary(out, 0, AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
  EXPECT_TRUE(out.isEmpty());
}

TEST(SampleIsoBoundary, CurvedEdgesKeepSamplesOnTheEdge) {
  // Radius 2, height 0 to 5 and a sweep of 1.5π, so the edges along u are arcs that keep interior
  // samples.
  const AcGeCylinder cyl(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                         AcGeInterval(0.0, 5.0), 0.0, 1.5 * kPi);
  AcGeInterval iu, iv;
  cyl.getEnvelope(iu, iv);
  AcGePointOnSurface ps(cyl);
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE(code);
    AcGePoint3dArray out;
    sampleIsoBoundary(out, code, cyl);
    ASSERT_GE(out.length(), 2);
    ASSERT_LE(out.length(), 101);
    // Every kept point is one of the 101 edge samples, in order.
    int next = 0;
    for (const AcGePoint3d& p : out) {
      bool found = false;
      for (; next <= 100 && !found; ++next) {
        const double s = 0.01 * next;
        AcGePoint2d uv;
        switch (code) {
          case 0: uv.set(iu.lowerBound() + s * iu.length(), iv.lowerBound()); break;
          case 1: uv.set(iu.lowerBound(), iv.lowerBound() + s * iv.length()); break;
          case 2: uv.set(iu.lowerBound() + s * iu.length(), iv.upperBound()); break;
          default: uv.set(iu.upperBound(), iv.lowerBound() + s * iv.length()); break;
        }
        // The 1e-12 bound means each kept point is one of the exact edge samples, not a blend of
        // them.
        found = ps.point(uv).distanceTo(p) < 1e-12;
      }
      EXPECT_TRUE(found);
    }
  }
}

}  // namespace
