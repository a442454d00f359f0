/*
 * Checks tessellateCurve, which appends to a point array a polyline that follows a curve between
 * two parameters within a chord tolerance, along with adaptiveSplineSamples,
 * knotSpanQuarterPoints, markDouglasPeucker, thinPointList, bisectUntilStraight and
 * isSpanStraight. Circular arcs are expected in equal step angles from the sagitta formula in
 * stepAngle, NURBS arcs in uniform parameter steps, and free-form NURBS in adaptive samples.
 * Results are measured with the tess_test helpers for how far points lie off the curve and how far
 * the polyline strays from it. A refused call returns false and leaves the output array as it was.
 */
#include "curve_tessellation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gearc3d.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"
#include "tessellation_checks.h"

namespace {

using tess_test::curveDeviation;
using tess_test::offCurve;

constexpr double kPi = 3.141592653589793;
// Points computed by the curve's own evaluator: on it up to rounding and the closest-point
// search.
constexpr double kOnCurve = 1e-8;

// Gathers a brace list into an AcGePoint3dArray so that inputs and expected outputs can be written
// inline.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : list) a.append(p);
  return a;
}

// A cubic through five points in space: a curve that is no arc.
AcGeNurbCurve3d wavyCubic() {
  return AcGeNurbCurve3d(points({{0, 0, 0}, {10, 6, 1}, {20, -4, 3}, {30, 5, 0}, {40, 0, -2}}));
}

// The step angle whose chord has sagitta tol on radius r.
double stepAngle(double r, double tol) { return 2.0 * std::acos((r - tol) / r); }

// The normal (0,1,1) tilts the arc's plane off the axes. The arc is built over a full turn but
// tessellated over a sub-range, so the output must start and end exactly at evalPoint(a) and
// evalPoint(b). At least 11 points means at least ten pieces even where the step angle allows
// fewer: in the short case r = 10 and tol = 0.01 give a step of about 0.089 rad, and 0.2 rad holds
// barely two of them.
TEST(TessellateCurve, CircularArcsStayWithinTheTolerance) {
  struct Case {
    const char* name;
    double r, a, b, tol;
  };
  const Case cases[] = {
      {"quarter, fine", 10, 0, 0.5 * kPi, 0.001},
      {"three quarters, coarse", 50, 0.3, 5.0, 0.5},
      {"full circle", 2, 0, 2 * kPi, 0.0005},
      {"short arc: ten pieces", 10, 1.0, 1.2, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcGeCircArc3d arc(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 1), AcGeVector3d(1, 0, 0), c.r, 0, 2 * kPi);
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateCurve(arc, c.a, c.b, out, c.tol));
    ASSERT_GE(out.length(), 11);
    EXPECT_LT(offCurve(arc, out), kOnCurve);
    // The 1e-9 factor leaves room for rounding in the deviation measure itself.
    EXPECT_LE(curveDeviation(arc, c.a, c.b, out), c.tol * (1 + 1e-9));
    EXPECT_TRUE(out.first().isEqualTo(arc.evalPoint(c.a)));
    EXPECT_TRUE(out.last().isEqualTo(arc.evalPoint(c.b)));
  }
}

TEST(TessellateCurve, ArcSampleParameters) {
  const double r = 10.0, tol = 0.01;
  // Here alpha is about 0.0894 rad: (10 - 0.01) / 10 = 0.999 and 2 * acos(0.999) is about 2 *
  // 0.04473.
  const double alpha = stepAngle(r, tol);
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, r);
  // Maps angles into [0, 2π) so that they compare directly with the circle's parameters, which
  // start on the x axis.
  auto angleOf = [](const AcGePoint3d& p) {
    const double a = std::atan2(p.y, p.x);
    return a < 0 ? a + 2 * kPi : a;
  };

  {
    SCOPED_TRACE("10.5 step angles: whole steps, one more, then the end");
    AcGePoint3dArray out;
    // Ten whole steps reach a + 10 alpha; the half step left over becomes one last, shorter piece,
    // so 11 evenly spaced points plus b make 12.
    const double a = 0.2, b = a + 10.5 * alpha;
    tessellateCurve(circle, a, b, out, tol);
    ASSERT_EQ(out.length(), 12);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(angleOf(out[i]), a + i * alpha, 1e-12) << i;
    EXPECT_NEAR(angleOf(out[11]), b, 1e-12);
  }
  {
    SCOPED_TRACE("short arc: tenths of the range and the end");
    AcGePoint3dArray out;
    // Five steps are fewer than ten, so the range is cut into ten equal parts instead, giving 11
    // points with b last.
    const double a = 0.2, b = a + 5 * alpha;
    tessellateCurve(circle, a, b, out, tol);
    ASSERT_EQ(out.length(), 11);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(angleOf(out[i]), a + i * 0.1 * (b - a), 1e-12) << i;
  }
  {
    SCOPED_TRACE("tolerance above twice the radius: ten equal steps");
    AcGePoint3dArray out;
    // A tolerance of 25 exceeds the diameter 20, so (r - tol) / r = -1.5 lies outside the domain
    // of acos and gives no step angle; the half circle then gets ten equal steps.
    tessellateCurve(circle, 0.0, kPi, out, 25.0);
    ASSERT_EQ(out.length(), 11);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(angleOf(out[i]), i * 0.1 * kPi, 1e-12) << i;
  }
  {
    SCOPED_TRACE("arc tolerances are not floored");
    AcGePoint3dArray fine, floor;
    // On a circular arc the finer tolerance gives more points; the NURBS arc test below shows the
    // opposite, a floor at 1e-4.
    tessellateCurve(circle, 0.0, 1.0, fine, 1e-6);
    tessellateCurve(circle, 0.0, 1.0, floor, 1e-4);
    EXPECT_GT(fine.length(), floor.length());
  }
}

// Each case must return false and leave the single sentinel point untouched, so nothing is
// appended. NaN is refused like 0 and negative values.
TEST(TessellateCurve, ToleranceThatIsNotPositiveIsRefused) {
  // Tolerance 0 gave an arc a step angle of 0 and about a billion pieces.
  const AcGeCircArc3d circle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 10.0);
  const AcGeEllipArc3d ellipse(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 4.0, 1.0);
  // An arc turned into an ellipse and then into a NURBS curve, so the NURBS arc path is refused as
  // well as the free-form one.
  const AcGeNurbCurve3d nurbArc{AcGeEllipArc3d(AcGeCircArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis,
                                                              AcGeVector3d::kXAxis, 3.0, 0.0, 1.0))};
  const AcGeNurbCurve3d cubic = wavyCubic();
  const AcGeLineSeg3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1));
  struct Case {
    const char* name;
    const AcGeCurve3d* curve;
    double tol;
  };
  const Case cases[] = {
      {"circular arc, tolerance 0", &circle, 0.0},
      {"circular arc, negative tolerance", &circle, -0.01},
      {"circular arc, tolerance NaN", &circle, std::nan("")},
      {"elliptical arc, tolerance 0", &ellipse, 0.0},
      {"NURBS arc, tolerance 0", &nurbArc, 0.0},
      {"free-form NURBS, negative tolerance", &cubic, -1.0},
      {"line segment, tolerance 0", &line, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeInterval iv;
    c.curve->getInterval(iv);
    AcGePoint3dArray out = points({{7, 7, 7}});
    EXPECT_FALSE(tessellateCurve(*c.curve, iv.lowerBound(), iv.upperBound(), out, c.tol));
    ASSERT_EQ(out.length(), 1);
    EXPECT_TRUE(out[0] == AcGePoint3d(7, 7, 7));
  }
}

TEST(TessellateCurve, TinyToleranceGivesABoundedNumberOfPiecesOverTheWholeArc) {
  // A tolerance far below the radius: the step angle rounds to 0 or asks for billions of
  // pieces. The pieces are bounded and still run from a to b along the arc.
  struct Case {
    const char* name;
    double r, tol;
  };
  // With r = 1e9 and tol = 1e-6 the step is about 2 * sqrt(2 * tol / r), near 8.9e-8 rad, which
  // means about 70 million steps per turn. With r = 1000 and tol = 1e-300, (r - tol) / r rounds to
  // 1 and the step to 0.
  const Case cases[] = {
      {"step angle rounds to 0", 1000.0, 1e-300},
      {"large radius, fine tolerance", 1e9, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, c.r);
    // A full turn starting at 0.5: the ends meet in space, yet they must still be the first and
    // last points.
    const double a = 0.5, b = 0.5 + 2 * kPi;
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateCurve(circle, a, b, out, c.tol));
    // At most a million pieces, hence at most 1000001 points.
    EXPECT_LE(out.length(), 1000001);
    EXPECT_TRUE(out.first().isEqualTo(circle.evalPoint(a)));
    EXPECT_TRUE(out.last().isEqualTo(circle.evalPoint(b)));
    // Equal steps of the whole range: every chord a millionth of the turn.
    const double chord = 2 * c.r * std::sin(0.5 * (b - a) / 1000000);
    double shortest = out[0].distanceTo(out[1]), longest = shortest;
    for (int i = 1; i + 1 < out.length(); ++i) {
      const double d = out[i].distanceTo(out[i + 1]);
      shortest = std::min(shortest, d);
      longest = std::max(longest, d);
    }
    // Relative bounds of one part in a million on both the shortest and the longest chord, so no
    // short leftover piece is allowed.
    EXPECT_NEAR(shortest, chord, 1e-6 * chord);
    EXPECT_NEAR(longest, chord, 1e-6 * chord);
  }

  // A NURBS arc of a huge radius on the arc method: bounded as well, from end to end.
  const AcGeNurbCurve3d nurbArc{AcGeEllipArc3d(
      AcGeCircArc3d(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1e12, 0.0, 1.0))};
  AcGeInterval iv;
  nurbArc.getInterval(iv);
  AcGePoint3dArray out;
  // Tolerance 1e-4 on radius 1e12 gives a step near 2.8e-8 rad, about 35 million steps for its 1
  // rad, so the cap has to apply here too.
  ASSERT_TRUE(tessellateCurve(nurbArc, iv.lowerBound(), iv.upperBound(), out, 1e-4));
  EXPECT_LE(out.length(), 1000001);
  EXPECT_TRUE(out.first().isEqualTo(nurbArc.evalPoint(iv.lowerBound())));
  EXPECT_TRUE(out.last().isEqualTo(nurbArc.evalPoint(iv.upperBound())));
}

TEST(TessellateCurve, EllipticalArcStaysWithinTheTolerance) {
  // Flat ellipse: the step must follow the major radius, or the ends stray far.
  const AcGeEllipArc3d ell(AcGePoint3d(0, 0, 1), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 10.0, 1.0, 0, 2 * kPi);
  for (double tol : {0.1, 0.01, 0.001}) {
    SCOPED_TRACE(tol);
    AcGePoint3dArray out;
    // The range -0.5 to 3.5 starts below the ellipse's start parameter 0, and the points must
    // still lie on the curve.
    ASSERT_TRUE(tessellateCurve(ell, -0.5, 3.5, out, tol));
    EXPECT_LT(offCurve(ell, out), kOnCurve);
    EXPECT_LE(curveDeviation(ell, -0.5, 3.5, out), tol * (1 + 1e-9));
  }
}

// Built from a circular arc of radius 20 over 0.75π. NURBS parameters are not angles, yet each
// point must sit at a uniform parameter step a + i (b - a) / count, with count at least ten.
TEST(TessellateCurve, NurbsArcUsesUniformParameterSteps) {
  const AcGeCircArc3d arc(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 20.0, 0.0, 0.75 * kPi);
  const AcGeNurbCurve3d nurb{AcGeEllipArc3d(arc)};
  AcGeInterval iv;
  nurb.getInterval(iv);
  const double a = iv.lowerBound(), b = iv.upperBound();
  for (double tol : {0.05, 0.001}) {
    SCOPED_TRACE(tol);
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateCurve(nurb, a, b, out, tol));
    const int count = out.length() - 1;
    ASSERT_GE(count, 10);
    for (int i = 0; i <= count; ++i) EXPECT_LT(out[i].distanceTo(nurb.evalPoint(a + i * (b - a) / count)), 1e-12);
    EXPECT_LE(curveDeviation(nurb, a, b, out), tol * (1 + 1e-9));
  }

  // Below 0.0001 the tolerance is taken as 0.0001.
  AcGePoint3dArray floor, finer;
  tessellateCurve(nurb, a, b, floor, 1e-4);
  tessellateCurve(nurb, a, b, finer, 1e-7);
  // Compares whole arrays: a tolerance of 1e-7 is raised to the 1e-4 floor, so both calls give the
  // very same points.
  EXPECT_EQ(floor, finer);
}

// The points must lie on the cubic, keep within each tolerance, and start and end exactly at the
// range ends, both for the whole interval and for the part from 30% to 60% of it.
TEST(TessellateCurve, FreeFormNurbsIsSampledAdaptively) {
  const AcGeNurbCurve3d cubic = wavyCubic();
  AcGeInterval iv;
  cubic.getInterval(iv);
  for (double tol : {0.1, 0.01, 0.001}) {
    SCOPED_TRACE(tol);
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateCurve(cubic, iv.lowerBound(), iv.upperBound(), out, tol));
    EXPECT_GT(out.length(), 4);
    EXPECT_LT(offCurve(cubic, out), kOnCurve);
    EXPECT_LT(curveDeviation(cubic, iv.lowerBound(), iv.upperBound(), out), tol);
    EXPECT_TRUE(out.first().isEqualTo(cubic.evalPoint(iv.lowerBound())));
    EXPECT_TRUE(out.last().isEqualTo(cubic.evalPoint(iv.upperBound())));
  }

  // A part of the curve only.
  const double a = iv.lowerBound() + 0.3 * iv.length(), b = iv.lowerBound() + 0.6 * iv.length();
  AcGePoint3dArray part;
  tessellateCurve(cubic, a, b, part, 0.01);
  EXPECT_TRUE(part.first().isEqualTo(cubic.evalPoint(a)));
  EXPECT_TRUE(part.last().isEqualTo(cubic.evalPoint(b)));
  EXPECT_LT(curveDeviation(cubic, a, b, part), 0.01);
}

// Both curves have a corner. The triple inner knot at 1 makes the cubic pass through control point
// (3,0,0) with only position continuity, turning from direction (1,-2,0) to (1,2,1). The
// degree-one curve is the polygon of its control points and turns at (2,5,0), at knot 2.5. The
// corner must appear among the output points to within 1e-3.
TEST(TessellateCurve, KinkedNurbsKeepsItsCorners) {
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;
    AcGePoint3dArray cps;
    AcGePoint3d corner;
  };
  const Case cases[] = {
      {"cubic with a triple inner knot", 3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
       points({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 2, 1}, {5, 2, 1}, {6, 0, 0}}), {3, 0, 0}},
      {"degree one", 1, {0, 0, 1, 2.5, 3, 3}, points({{0, 0, 0}, {2, 1, 0}, {2, 5, 0}, {7, 5, 2}}), {2, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeKnotVector kv;
    for (double k : c.knots) kv.append(k);
    const AcGeNurbCurve3d crv(c.degree, kv, c.cps);
    // The range covers the whole knot vector, from the first knot to the last.
    const double a = c.knots.front(), b = c.knots.back();
    AcGePoint3dArray out;
    ASSERT_TRUE(tessellateCurve(crv, a, b, out, 0.01));
    // Dense samples, the corners among them, bow by far less than 1e-6.
    EXPECT_LT(tess_test::offSampledCurve(crv, a, b, out, 30000), 1e-6);
    EXPECT_LT(curveDeviation(crv, a, b, out), 0.01);
    bool corner = false;
    for (const AcGePoint3d& p : out) corner = corner || p.distanceTo(c.corner) < 1e-3;
    EXPECT_TRUE(corner);
    EXPECT_TRUE(out.first().isEqualTo(crv.evalPoint(a)));
    EXPECT_TRUE(out.last().isEqualTo(crv.evalPoint(b)));
  }
}

TEST(TessellateCurve, ClosedNurbsCircleIsSampledAdaptively) {
  // The three-point arc of a closed curve fails (its ends coincide): adaptive road.
  const AcGeNurbCurve3d circle{AcGeEllipArc3d(AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5.0))};
  AcGeInterval iv;
  circle.getInterval(iv);
  AcGePoint3dArray out;
  ASSERT_TRUE(tessellateCurve(circle, iv.lowerBound(), iv.upperBound(), out, 0.01));
  EXPECT_GT(out.length(), 10);
  EXPECT_LT(offCurve(circle, out), kOnCurve);
  EXPECT_LT(curveDeviation(circle, iv.lowerBound(), iv.upperBound(), out), 0.01);
}

TEST(TessellateCurve, OtherKinds) {
  AcGePoint3dArray out = points({{-1, -1, -1}});
  const AcGeLineSeg3d seg(AcGePoint3d(1, 1, 1), AcGePoint3d(3, 1, 1));
  ASSERT_TRUE(tessellateCurve(seg, 0.25, 0.75, out, 0.01));
  EXPECT_EQ(out, points({{-1, -1, -1}, {1.5, 1, 1}, {2.5, 1, 1}}));

  // A polyline gives its fit points whatever the range.
  const AcGePolyline3d poly(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 5}}));
  out.removeAll();
  ASSERT_TRUE(tessellateCurve(poly, 1.2, 1.7, out, 0.01));
  EXPECT_EQ(out, points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 5}}));

  // A one-point polyline yields no points, yet the call still counts as success.
  const AcGePolyline3d single(points({{4, 4, 4}}));
  out.removeAll();
  EXPECT_TRUE(tessellateCurve(single, 0, 1, out, 0.01));
  EXPECT_TRUE(out.isEmpty());

  // A straight spline ends as its two end points.
  const AcGeNurbCurve3d straight(points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {4, 4, 4}}));
  AcGeInterval iv;
  straight.getInterval(iv);
  out.removeAll();
  ASSERT_TRUE(tessellateCurve(straight, iv.lowerBound(), iv.upperBound(), out, 0.01));
  ASSERT_EQ(out.length(), 2);
  // The first point is compared with the default AcGeTol and the last only to 1e-12, so the end
  // need not match the control point bit for bit.
  EXPECT_TRUE(out[0].isEqualTo(AcGePoint3d(0, 0, 0), AcGeTol()));
  EXPECT_LT(out[1].distanceTo(AcGePoint3d(4, 4, 4)), 1e-12);

  // An unbounded line is refused.
  const AcGeLine3d line(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
  // The sentinel (7,7,7) shows that the refused call appends nothing.
  out = points({{7, 7, 7}});
  EXPECT_FALSE(tessellateCurve(line, 0, 1, out, 0.01));
  EXPECT_EQ(out.length(), 1);
}

// For a spline and for a circle, an array that already holds two points must keep them, followed
// by exactly what a fresh array receives.
TEST(TessellateCurve, AppendsBehindWhatIsThere) {
  const AcGePoint3dArray before = points({{100, 0, 0}, {200, 0, 0}});
  const AcGeNurbCurve3d cubic = wavyCubic();
  const AcGeCircArc3d arc(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 3.0);
  const AcGeCurve3d* curves[] = {&cubic, &arc};
  for (const AcGeCurve3d* c : curves) {
    AcGeInterval iv;
    c->getInterval(iv);
    AcGePoint3dArray fresh, out = before;
    tessellateCurve(*c, iv.lowerBound(), iv.upperBound(), fresh, 0.01);
    tessellateCurve(*c, iv.lowerBound(), iv.upperBound(), out, 0.01);
    ASSERT_EQ(out.length(), fresh.length() + 2);
    EXPECT_EQ(out[0], before[0]);
    EXPECT_EQ(out[1], before[1]);
    for (int i = 0; i < fresh.length(); ++i) EXPECT_EQ(out[i + 2], fresh[i]);
  }
}

// After the interval come the chord tolerance 0.01, a turn limit of 0.5 degrees and a chord length
// limit of 0. The sentinel (9,9,9) does not survive, since the first point matches params.first(),
// so the outputs are replaced rather than appended to. Parameters rise strictly, and the last one
// reaches the interval end only to within 1e-5.
TEST(AdaptiveSplineSamples, SamplesLieOnTheCurveInParameterOrder) {
  const AcGeNurbCurve3d cubic = wavyCubic();
  AcGeInterval iv;
  cubic.getInterval(iv);
  AcGeDoubleArray params;
  AcGePoint3dArray pts = points({{9, 9, 9}});
  ASSERT_TRUE(adaptiveSplineSamples(cubic, iv, 0.01, 0.5, 0.0, params, pts));
  ASSERT_EQ(params.length(), pts.length());
  ASSERT_GT(pts.length(), 2);
  EXPECT_EQ(params.first(), iv.lowerBound());
  EXPECT_NEAR(params.last(), iv.upperBound(), 1e-5);
  for (int i = 0; i < pts.length(); ++i) {
    EXPECT_LT(pts[i].distanceTo(cubic.evalPoint(params[i])), 1e-12);
    if (i > 0) {
      EXPECT_GT(params[i], params[i - 1]);
    }
  }
  // The 0.5 degree turn limit makes the samples far denser than the chord tolerance asks.
  EXPECT_LT(curveDeviation(cubic, iv.lowerBound(), params.last(), pts), 0.01);
}

TEST(AdaptiveSplineSamples, ParameterScaleDoesNotMatter) {
  // One shape under knot ranges from 1e-5 to 1e5: the samples run to the end every time.
  AcGePoint3dArray reference;
  for (double scale : {1.0, 1e-5, 1e-3, 1e3, 1e5}) {
    SCOPED_TRACE(scale);
    AcGeKnotVector kv;
    // The knots scale with the range while the control points stay, so every scale gives the same
    // shape. The tessellated points must match those of the first scale to within 1e-6.
    for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) kv.append(k * scale);
    const AcGeNurbCurve3d crv(3, kv, points({{0, 0, 0}, {10, 6, 1}, {20, -4, 3}, {30, 5, 0}, {40, 0, -2}}));
    AcGeDoubleArray params;
    AcGePoint3dArray pts;
    ASSERT_TRUE(adaptiveSplineSamples(crv, AcGeInterval(0.0, scale), 0.01, 0.5, 0.0, params, pts));
    EXPECT_NEAR(params.last(), scale, 1e-9 * scale);
    AcGePoint3dArray out;
    tessellateCurve(crv, 0.0, scale, out, 0.01);
    EXPECT_LT(curveDeviation(crv, 0.0, scale, out), 0.01);
    if (reference.isEmpty()) reference = out;
    ASSERT_EQ(out.length(), reference.length());
    for (int i = 0; i < out.length(); ++i) EXPECT_LT(out[i].distanceTo(reference[i]), 1e-6);
  }
}

// Chord tolerance and turn limit are both 0, so the only check is that no two neighbouring samples
// lie more than 2 apart.
TEST(AdaptiveSplineSamples, ChordLimit) {
  const AcGeNurbCurve3d cubic = wavyCubic();
  AcGeInterval iv;
  cubic.getInterval(iv);
  AcGeDoubleArray params;
  AcGePoint3dArray pts;
  ASSERT_TRUE(adaptiveSplineSamples(cubic, iv, 0.0, 0.0, 2.0, params, pts));
  for (int i = 0; i + 1 < pts.length(); ++i) EXPECT_LE(pts[i].distanceTo(pts[i + 1]), 2.0);
}

// Five collinear control points: the samples are just the two ends, at exactly the interval's
// bounds.
TEST(AdaptiveSplineSamples, StraightSplineGivesItsEnds) {
  const AcGeNurbCurve3d straight(points({{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}, {5, 10, 0}}));
  AcGeInterval iv;
  straight.getInterval(iv);
  AcGeDoubleArray params;
  AcGePoint3dArray pts;
  ASSERT_TRUE(adaptiveSplineSamples(straight, iv, 0.01, 0.5, 0.0, params, pts));
  ASSERT_EQ(pts.length(), 2);
  EXPECT_EQ(params[0], iv.lowerBound());
  EXPECT_EQ(params[1], iv.upperBound());
}

TEST(AdaptiveSplineSamples, RefusesAVanishingStartDerivative) {
  // Two equal first control points: the cubic starts with a zero derivative.
  AcGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  const AcGeNurbCurve3d cusp(3, knots, points({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  AcGeDoubleArray params;
  // Both outputs start non-empty, which shows that a refusal clears them instead of leaving them
  // as they were.
  params.append(3.0);
  AcGePoint3dArray pts = points({{1, 1, 1}});
  EXPECT_FALSE(adaptiveSplineSamples(cusp, AcGeInterval(0.0, 1.0), 0.01, 0.5, 0.0, params, pts));
  EXPECT_TRUE(params.isEmpty());
  EXPECT_TRUE(pts.isEmpty());

  // tessellateCurve then gives the end point only.
  AcGePoint3dArray out;
  EXPECT_TRUE(tessellateCurve(cusp, 0.0, 1.0, out, 0.01));
  ASSERT_EQ(out.length(), 1);
  EXPECT_TRUE(out[0].isEqualTo(AcGePoint3d(2, 0, 0)));
}

TEST(AdaptiveSplineSamples, ClosedSplineIsNotOneSpan) {
  // A closed loop with unit-speed-ish tangents: its whole range would otherwise look flat.
  AcGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  const AcGeNurbCurve3d loop(3, knots, points({{0, 0, 0}, {3, 3, 0}, {-3, 3, 0}, {0, 0, 0}}));
  AcGeDoubleArray params;
  AcGePoint3dArray pts;
  // Turn and chord limits are 0, so only the 0.01 chord tolerance decides the sampling; the check
  // allows 1e-6 over it.
  ASSERT_TRUE(adaptiveSplineSamples(loop, AcGeInterval(0.0, 1.0), 0.01, 0.0, 0.0, params, pts));
  EXPECT_GT(pts.length(), 2);
  EXPECT_LT(curveDeviation(loop, 0.0, 1.0, pts), 0.01 + 1e-6);
}

// The 99 put in beforehand is gone, so the output is replaced. In the two-knot row the spans are
// 0.2–0.3, 0.3–0.6 and 0.6–0.7, and each gives its quarter, half and three-quarter points. In the
// last row the zero-length spans at 0 and 1 each give their single point three times. With no
// knots only the two ends come back.
TEST(KnotSpanQuarterPoints, Table) {
  struct Case {
    const char* name;
    double t0, t1;
    std::vector<double> knots, expected;
  };
  const Case cases[] = {
      {"no knots", 0.2, 0.4, {}, {0.2, 0.4}},
      {"no knot inside", 0.2, 0.4, {0, 0.5, 1}, {0.25, 0.3, 0.35}},
      {"one knot inside", 0.25, 0.75, {0, 0.5, 1}, {0.375, 0.5, 0.625}},
      {"span beyond every knot", 2, 3, {0, 1}, {2.25, 2.5, 2.75}},
      {"two knots inside", 0.2, 0.7, {0, 0.3, 0.6, 1},
       {0.225, 0.25, 0.275, 0.375, 0.45, 0.525, 0.625, 0.65, 0.675}},
      {"domain ends add zero-length spans", 0, 1, {0, 1}, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeDoubleArray K, out;
    for (double k : c.knots) K.append(k);
    out.append(99.0);
    knotSpanQuarterPoints(c.t0, c.t1, K, out);
    ASSERT_EQ(out.length(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < out.length(); ++i) EXPECT_NEAR(out[i], c.expected[static_cast<size_t>(i)], 1e-15) << i;
  }
}

// Gives one flag per point, all 0 except the run's ends i and j; markDouglasPeucker sets to 1 the
// inner points it keeps, and the flags are returned for inspection.
AcGeIntArray runMark(float tol, const AcGePoint3dArray& pts, int i, int j) {
  AcGeIntArray flags;
  flags.setLogicalLength(pts.length());
  flags.setAll(0);
  flags[i] = flags[j] = 1;
  markDouglasPeucker(tol, pts, i, j, flags);
  return flags;
}

TEST(MarkDouglasPeucker, KeepsFarPointsOnly) {
  const AcGePoint3dArray zig = points({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
  {
    SCOPED_TRACE("neighbours: nothing to mark");
    // With no points between 1 and 2 there is nothing to test, and the outer flags stay 0.
    const AcGeIntArray f = runMark(0.1f, zig, 1, 2);
    EXPECT_EQ(f[0] + f[3], 0);
  }
  {
    SCOPED_TRACE("of two equally far points the first is kept");
    // Points 1 and 2 both lie 1 off the x-axis chord. Once point 1 is kept, point 2 lies about
    // 0.447 from the chord (1,1,0)–(3,0,0), under 0.5, and is dropped.
    const AcGeIntArray f = runMark(0.5f, zig, 0, 3);
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(f[2], 0);
  }
  {
    SCOPED_TRACE("a distance of exactly the tolerance is dropped");
    const AcGeIntArray f = runMark(0.5f, points({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}}), 0, 2);
    EXPECT_EQ(f[1], 0);
    // Just below 0.5 the same point is kept.
    const AcGeIntArray g = runMark(0.49f, points({{0, 0, 0}, {1, 0.5, 0}, {2, 0, 0}}), 0, 2);
    EXPECT_EQ(g[1], 1);
  }
  {
    SCOPED_TRACE("a closed run (ends together) measures from the end point");
    // Measured from the shared end (0,0,0), (1,0,0) is 1 away and (1,1,0) about 1.41, both above
    // 0.1, so both are kept.
    const AcGeIntArray f = runMark(0.1f, points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}), 0, 3);
    EXPECT_EQ(f[1] + f[2], 2);
  }
}

TEST(MarkDouglasPeucker, DroppedPointsStayWithinTheToleranceOfTheKeptPolyline) {
  AcGePoint3dArray wave;
  // 401 samples of two summed sines, giving bumps at two scales.
  for (int i = 0; i <= 400; ++i) wave.append(AcGePoint3d(0.05 * i, std::sin(0.05 * i) + 0.3 * std::sin(0.7 * i), 0));
  const float tol = 0.02f;
  const AcGeIntArray f = runMark(tol, wave, 0, wave.length() - 1);
  AcGePoint3dArray kept;
  for (int i = 0; i < wave.length(); ++i)
    if (f[i]) kept.append(wave[i]);
  EXPECT_LT(kept.length(), wave.length());
  EXPECT_GT(kept.length(), 10);
  // Every input point, kept or not, must lie within the tolerance of the kept polyline, with 1e-6
  // relative slack for the float tolerance.
  for (const AcGePoint3d& p : wave) EXPECT_LE(tess_test::polylineDistance(kept, p), tol * (1 + 1e-6));
}

// thinPointList appends: 101 collinear points become their two ends, placed after the (5,5,5)
// already there.
TEST(ThinPointList, StraightRunsCollapse) {
  AcGePoint3dArray line;
  for (int i = 0; i <= 100; ++i) line.append(AcGePoint3d(i, 2 * i, -i));
  AcGePoint3dArray out = points({{5, 5, 5}});
  thinPointList(line, out);
  EXPECT_EQ(out, points({{5, 5, 5}, {0, 0, 0}, {100, 200, -100}}));

  AcGePoint3dArray none;
  // An empty input adds nothing, and a single point passes through unchanged.
  thinPointList(AcGePoint3dArray(), none);
  EXPECT_TRUE(none.isEmpty());
  thinPointList(points({{1, 2, 3}}), none);
  EXPECT_EQ(none, points({{1, 2, 3}}));

  // Corners are kept.
  out.removeAll();
  // The middle points of each straight leg go, and the corner (2,0,0) stays.
  thinPointList(points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}), out);
  EXPECT_EQ(out, points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
}

TEST(BisectUntilStraight, PiecesAreStraightWithinTheTolerance) {
  const AcGeCircArc3d arc(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 4.0, 0, kPi);
  AcGePointOnCurve3d ev(arc);
  const double tol = 0.01;
  AcGePoint3dArray out;
  // A half circle of radius 4 with tol 0.01: pieces are halved until each passes the straightness
  // check, which gives more than four points.
  EXPECT_TRUE(bisectUntilStraight(ev, 0.0, kPi, tol, out, true));
  ASSERT_GT(out.length(), 4);
  EXPECT_TRUE(out.first().isEqualTo(arc.evalPoint(0.0)));
  EXPECT_GT(out.last().distanceTo(arc.evalPoint(kPi)), tol);  // the end is the caller's
  out.append(arc.evalPoint(kPi));
  EXPECT_LT(offCurve(arc, out), kOnCurve);
  // Four inner samples per piece: the piece's middle may stray a little beyond tol.
  EXPECT_LT(curveDeviation(arc, 0.0, kPi, out), 1.1 * tol);

  // Without the start point, and without doubling a point already there.
  AcGePoint3dArray noStart;
  bisectUntilStraight(ev, 0.0, kPi, tol, noStart, false);
  // noStart lacks the start point and out holds the appended end, so they differ by two.
  EXPECT_EQ(noStart.length(), out.length() - 2);
  AcGePoint3dArray again = points({arc.evalPoint(0.0)});
  bisectUntilStraight(ev, 0.0, kPi, tol, again, true);
  // again already begins with the start point, which is not appended a second time, so it is one
  // point short of out.
  EXPECT_EQ(again.length(), out.length() - 1);

  // A straight span adds only its start.
  const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  AcGePointOnCurve3d sev(seg);
  AcGePoint3dArray segOut;
  bisectUntilStraight(sev, 0.0, 1.0, tol, segOut, true);
  // A straight segment passes at once, so only its start is added.
  EXPECT_EQ(segOut, points({{0, 0, 0}}));
}

// The full circle's start and end coincide, so its chord has no length; the result must still hold
// more than eight points within about the tolerance.
TEST(BisectUntilStraight, ClosedCurveIsNotOnePoint) {
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0);
  AcGePointOnCurve3d ev(circle);
  AcGePoint3dArray out;
  bisectUntilStraight(ev, 0.0, 2 * kPi, 0.01, out, true);
  out.append(circle.evalPoint(2 * kPi));
  EXPECT_GT(out.length(), 8);
  EXPECT_LT(curveDeviation(circle, 0.0, 2 * kPi, out), 0.011);
}

// A tolerance of 0 or below is not refused here: the call returns true and adds only the start
// point, as if the span were straight.
TEST(BisectUntilStraight, NonPositiveToleranceTakesTheSpanWhole) {
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 2.0);
  AcGePointOnCurve3d ev(circle);
  for (double tol : {0.0, -1.0}) {
    AcGePoint3dArray out;
    EXPECT_TRUE(bisectUntilStraight(ev, 0.0, kPi, tol, out, true));
    EXPECT_EQ(out.length(), 1);
  }
}

TEST(IsSpanStraight, Table) {
  const AcGeCircArc3d circle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0);
  AcGePointOnCurve3d ev(circle);
  struct Case {
    const char* name;
    double a, b, tol;
    bool straight;
  };
  // The sample at a fifth of a span of angle s is sin(s/5)... off the chord; a span of 0.1
  // rad bows by at most 1.25e-3.
  const Case cases[] = {
      {"short span, loose tol", 0.0, 0.1, 0.002, true},
      {"short span, tight tol", 0.0, 0.1, 0.0005, false},
      {"whole circle: ends together but not straight", 0.0, 2 * kPi, 0.01, false},
      {"ends within tol and the span too", 0.0, 0.001, 0.01, true},
  };
  // The bow of 1.25e-3 lies between 0.002 and 0.0005, so the same span flips with the tolerance.
  // The bow grows with the square of the span, so at 0.001 rad it is near 1.25e-7, far below 0.01.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSpanStraight(ev, c.a, c.b, c.tol), c.straight);
  }
}

}  // namespace
