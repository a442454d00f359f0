/*
 * Exercises the 3D curve classes through their shared base interface: kind checks and copies,
 * evaluation, parameter lookup, closest points, splitting, reversing, transforming, and NURBS
 * definition, fit-point and periodic construction. Most tests build several curve kinds, put them
 * in an array of base pointers and run the same checks on each. SCOPED_TRACE labels each run with
 * the curve's type, so a failure names the kind that broke. Shapes such as the quarter circle and
 * the wavy cubic come from the test_shapes helpers, and the expected values below depend on how
 * those helpers build them. Each test builds its own curves and shares no state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "gearc3d.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geplane.h"
#include "geponc3d.h"
#include "gepoly3d.h"
#include "test_shapes.h"

namespace {

using acge_test::kPi;
using acge_test::knots;

// Builds an AcGePoint3dArray from a brace list in the order given, so shapes can be written
// inline; an empty list gives an empty array.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> l) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : l) a.append(p);
  return a;
}

// For each entity, type() must equal its own id and isKindOf must accept that id and the listed
// ancestors and reject the listed unrelated ids. The lists pin each class's place in the tree: a
// polyline is a spline entity but not a NURBS curve, and a segment is linear but not a line. A
// copy must keep the dynamic type.
TEST(AcGeEntityKinds, IsKindOfFollowsTheClassTree) {
  const AcGeCircArc3d arc;
  const AcGeEllipArc3d ell;
  const AcGeLineSeg3d seg;
  const AcGeLine3d line;
  const AcGeNurbCurve3d nurb = acge_test::quarterCircle(1.0);
  const AcGePolyline3d poly(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  struct Case {
    // Points at one of the stack objects above, which outlive the cases array.
    const AcGeEntity3d* e;
    AcGe::EntityId own;
    std::initializer_list<AcGe::EntityId> yes, no;
  } cases[] = {
      {&arc, AcGe::kCircArc3d, {AcGe::kCurve3d, AcGe::kEntity3d}, {AcGe::kEllipArc3d, AcGe::kSplineEnt3d}},
      {&ell, AcGe::kEllipArc3d, {AcGe::kCurve3d}, {AcGe::kCircArc3d, AcGe::kLineSeg3d}},
      {&seg, AcGe::kLineSeg3d, {AcGe::kLinearEnt3d, AcGe::kCurve3d}, {AcGe::kLine3d, AcGe::kSplineEnt3d}},
      {&line, AcGe::kLine3d, {AcGe::kLinearEnt3d, AcGe::kCurve3d}, {AcGe::kLineSeg3d}},
      {&nurb, AcGe::kNurbCurve3d, {AcGe::kSplineEnt3d, AcGe::kCurve3d}, {AcGe::kPolyline3d, AcGe::kCircArc3d}},
      {&poly, AcGe::kPolyline3d, {AcGe::kSplineEnt3d, AcGe::kCurve3d}, {AcGe::kNurbCurve3d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    EXPECT_EQ(c.e->type(), c.own);
    EXPECT_TRUE(c.e->isKindOf(c.own));
    for (AcGe::EntityId id : c.yes) EXPECT_TRUE(c.e->isKindOf(id)) << id;
    for (AcGe::EntityId id : c.no) EXPECT_FALSE(c.e->isKindOf(id)) << id;
    // copy() returns a new heap object; the unique_ptr frees it at the end of each iteration.
    std::unique_ptr<AcGeEntity3d> copy(c.e->copy());
    EXPECT_EQ(copy->type(), c.own);
  }
  // The ids the module tests against are the host's numbers.
  EXPECT_EQ(AcGe::kCircArc3d, 11);
  EXPECT_EQ(AcGe::kEllipArc3d, 17);
  EXPECT_EQ(AcGe::kLineSeg3d, 23);
  EXPECT_EQ(AcGe::kSplineEnt3d, 39);
  EXPECT_EQ(AcGe::kPolyline3d, 40);
  EXPECT_EQ(AcGe::kNurbCurve3d, 42);
  EXPECT_EQ(AcGe::kNurbSurface, 49);
}

// The rational quarter circle traces an exact arc, so its length must be pi*r/2 to 1e-10 for radii
// from 0.01 to 250 (r = 7.5 gives about 11.781). Swapping the bounds to (1, 0) must give the same
// positive length. Each of the 11 samples must lie r from the origin, with a tolerance of 1e-12*r
// so the check scales with the radius.
TEST(AcGeNurbCurve3dTest, QuarterCircleLengthIsExact) {
  for (double r : {1.0, 7.5, 0.01, 250.0}) {
    SCOPED_TRACE(r);
    const AcGeNurbCurve3d c = acge_test::quarterCircle(r);
    AcGeInterval iv;
    c.getInterval(iv);
    EXPECT_EQ(iv.lowerBound(), 0.0);
    EXPECT_EQ(iv.upperBound(), 1.0);
    EXPECT_NEAR(c.length(0.0, 1.0), kPi * r / 2, 1e-10);
    EXPECT_NEAR(c.length(1.0, 0.0), kPi * r / 2, 1e-10);
    for (int i = 0; i <= 10; ++i) EXPECT_NEAR(c.evalPoint(i / 10.0).distanceTo(AcGePoint3d::kOrigin), r, 1e-12 * r);
  }
}

TEST(AcGeNurbCurve3dTest, DefinitionDataRoundTrips) {
  const AcGeNurbCurve3d c = acge_test::quarterCircle(2.0);
  int degree;
  bool rational, periodic;
  AcGeKnotVector kv;
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  // The data read back must be what the quarter circle was built from: degree 2, rational, clamped
  // knots on 0..1, and the middle control point at the corner (2,2,0). Its weight is sqrt(0.5),
  // the cosine of half the 90-degree sweep.
  c.getDefinitionData(degree, rational, periodic, kv, pts, w);
  EXPECT_EQ(degree, 2);
  EXPECT_TRUE(rational);
  EXPECT_FALSE(periodic);
  ASSERT_EQ(kv.length(), 6);
  EXPECT_EQ(kv[0], 0.0);
  EXPECT_EQ(kv[5], 1.0);
  ASSERT_EQ(pts.length(), 3);
  EXPECT_TRUE(pts[1].isEqualTo(AcGePoint3d(2, 2, 0)));
  ASSERT_EQ(w.length(), 3);
  EXPECT_NEAR(w[1], std::sqrt(0.5), 1e-15);
  EXPECT_EQ(c.numWeights(), 3);
  EXPECT_NEAR(c.weightAt(1), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(c.numControlPoints(), 3);
  EXPECT_TRUE(c.controlPointAt(2).isEqualTo(AcGePoint3d(0, 2, 0)));
  EXPECT_TRUE(c.startPoint().isEqualTo(AcGePoint3d(2, 0, 0)));
  EXPECT_TRUE(c.endPoint().isEqualTo(AcGePoint3d(0, 2, 0)));

  // A non-rational curve reports no weights, and the knot count must be control points + degree +
  // 1, so a cubic with n points has n + 4 knots.
  const AcGeNurbCurve3d cubic = acge_test::wavyCubic(4);
  EXPECT_EQ(cubic.numWeights(), 0);
  EXPECT_EQ(cubic.knots().length(), cubic.numControlPoints() + cubic.degree() + 1);
  AcGeDoubleArray distinct;
  // Repeated end knots collapse, leaving 5 distinct values for wavyCubic(4).
  cubic.knots().getDistinctKnots(distinct);
  EXPECT_EQ(distinct.length(), 5);

  // A knot count that does not fit the points gives no curve rather than a wrong one.
  const AcGeNurbCurve3d bad(3, knots({0, 0, 1, 1}), points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(bad.numControlPoints(), 0);
}

// With 11 samples on wavyCubic(5), whose interval is 0..5, the step is 5/10 = 0.5, so params[i] =
// i*0.5 with both ends included. Each point must equal evalPoint at its own parameter.
TEST(AcGeCurve3dTest, SamplePointsAreEquallySpacedFromStartToEnd) {
  const AcGeNurbCurve3d c = acge_test::wavyCubic(5);
  AcGePoint3dArray pts;
  AcGeDoubleArray params;
  c.getSamplePoints(11, pts, params);
  ASSERT_EQ(pts.length(), 11);
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[10], 5.0);
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(params[i], i * 0.5, 1e-14);
    EXPECT_TRUE(pts[i].isEqualTo(c.evalPoint(params[i])));
  }
  AcGePoint3dArray two;
  // Two samples give just the two ends, and the second must be the segment's end point.
  AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)).getSamplePoints(2, two);
  ASSERT_EQ(two.length(), 2);
  EXPECT_TRUE(two[1].isEqualTo(AcGePoint3d(4, 0, 0)));
}

// The interval is probed at its nine interior tenths, and paramOf and isOn must both recover the
// parameter to 1e-9.
TEST(AcGeCurve3dTest, ClosestPointAndParamOnCurves) {
  const AcGeNurbCurve3d cubic = acge_test::wavyCubic(6);
  const AcGeCircArc3d arc(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 2.0, 0.3, 2.5);
  const AcGeEllipArc3d ell(AcGePoint3d(0, 0, 1), AcGeVector3d(1, 1, 0), AcGeVector3d(-1, 1, 0), 3.0, 1.0, -1.0, 2.0);
  const AcGeCurve3d* curves[] = {&cubic, &arc, &ell};
  for (const AcGeCurve3d* c : curves) {
    SCOPED_TRACE(c->type());
    AcGeInterval iv;
    c->getInterval(iv);
    for (int i = 1; i < 10; ++i) {
      const double t = iv.lowerBound() + iv.length() * i / 10.0;
      AcGeVector3dArray d;
      // With derivative order 1, d[0] receives the first derivative, used below as the tangent.
      const AcGePoint3d p = c->evalPoint(t, 1, d);
      EXPECT_NEAR(c->paramOf(p), t, 1e-9);
      double onParam = -1;
      EXPECT_TRUE(c->isOn(p, onParam));
      EXPECT_NEAR(onParam, t, 1e-9);
      // Off the curve along a normal: the foot of the perpendicular comes back.
      AcGeVector3d n = d[0].perpVector() * 1e-3;
      const AcGePoint3d off = p + n;
      EXPECT_NEAR(c->closestPointTo(off).distanceTo(p), 0.0, 1e-9);
      EXPECT_FALSE(c->isOn(off));
    }
    // Beyond the ends, the nearer end.
    AcGePoint3d s, e;
    ASSERT_TRUE(c->hasStartPoint(s));
    ASSERT_TRUE(c->hasEndPoint(e));
    AcGeVector3dArray d;
    c->evalPoint(iv.lowerBound(), 1, d);
    // A point 0.5 behind the start, against the start tangent, lies before the parameter range.
    // Its nearest point must be clamped to the start point, not found on an extension of the
    // curve.
    EXPECT_NEAR(c->closestPointTo(s - d[0].normal() * 0.5).distanceTo(s), 0.0, 1e-9);
  }
}

TEST(AcGeCurve3dTest, SplitAtAnEndOrOffTheCurveGivesNullPieces) {
  const AcGeNurbCurve3d cubic = acge_test::wavyCubic(3);
  const AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 1.0, 0.0, 2.0);
  const AcGeEllipArc3d ell(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, 3.0);
  const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 1, 0));
  const AcGePolyline3d poly(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 1}}));
  const AcGeCurve3d* curves[] = {&cubic, &arc, &ell, &seg, &poly};
  for (const AcGeCurve3d* c : curves) {
    SCOPED_TRACE(c->type());
    AcGeInterval iv;
    c->getInterval(iv);
    for (double t : {iv.lowerBound(), iv.upperBound(), iv.lowerBound() - 1.0, iv.upperBound() + 0.5}) {
      // The out pointers start as the non-null value 1, so a call that leaves them untouched fails
      // the null checks.
      AcGeCurve3d* a = reinterpret_cast<AcGeCurve3d*>(1);
      AcGeCurve3d* b = reinterpret_cast<AcGeCurve3d*>(1);
      c->getSplitCurves(t, a, b);
      EXPECT_EQ(a, nullptr);
      EXPECT_EQ(b, nullptr);
    }
    // An interior split at 40% of the interval must give two pieces of the original type. They
    // must meet at evalPoint(t), keep the original start and end, lie on the original, and have
    // lengths that add up to the whole.
    const double t = iv.lowerBound() + 0.4 * iv.length();
    AcGeCurve3d* a = nullptr;
    AcGeCurve3d* b = nullptr;
    c->getSplitCurves(t, a, b);
    // The pieces are heap objects owned by the caller; wrapping them before the ASSERT frees them
    // even if it ends the test early.
    std::unique_ptr<AcGeCurve3d> pa(a), pb(b);
    ASSERT_TRUE(a && b);
    AcGePoint3d as, ae, bs, be, s, e;
    ASSERT_TRUE(a->hasStartPoint(as) && a->hasEndPoint(ae) && b->hasStartPoint(bs) && b->hasEndPoint(be));
    c->hasStartPoint(s);
    c->hasEndPoint(e);
    EXPECT_TRUE(as.isEqualTo(s, AcGeTol()));
    EXPECT_TRUE(ae.isEqualTo(c->evalPoint(t), AcGeTol()));
    EXPECT_TRUE(bs.isEqualTo(c->evalPoint(t), AcGeTol()));
    EXPECT_TRUE(be.isEqualTo(e, AcGeTol()));
    EXPECT_EQ(a->type(), c->type());
    AcGePoint3dArray pts;
    a->getSamplePoints(7, pts);
    for (const AcGePoint3d& p : pts) EXPECT_TRUE(c->isOn(p)) << p.x << " " << p.y << " " << p.z;
    // Each piece is measured over its own part of the original range, so the split must keep the
    // original parameters rather than reparameterize.
    EXPECT_NEAR(a->length(iv.lowerBound(), t) + b->length(t, iv.upperBound()),
                c->length(iv.lowerBound(), iv.upperBound()), 1e-9);
  }
}

// reverseParam must flip the direction without changing the shape: with 9 samples, after[i] must
// match before[8 - i], and the full length must stay the same.
TEST(AcGeCurve3dTest, ReverseParamKeepsThePointsRunningBackwards) {
  AcGeNurbCurve3d cubic = acge_test::wavyCubic(4);
  AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 1.0, 0.5, 2.0);
  AcGeEllipArc3d ell(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, 3.0);
  AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 1, 0));
  AcGeCurve3d* curves[] = {&cubic, &arc, &ell, &seg};
  for (AcGeCurve3d* c : curves) {
    SCOPED_TRACE(c->type());
    AcGePoint3dArray before, after;
    c->getSamplePoints(9, before);
    // The length is taken before reversing; the interval may change after reverseParam, so it is
    // read again further down.
    const double len = [&] {
      AcGeInterval iv;
      c->getInterval(iv);
      return c->length(iv.lowerBound(), iv.upperBound());
    }();
    c->reverseParam();
    c->getSamplePoints(9, after);
    ASSERT_EQ(after.length(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(after[i].distanceTo(before[8 - i]), 0.0, 1e-9) << i;
    AcGeInterval iv;
    c->getInterval(iv);
    EXPECT_NEAR(c->length(iv.lowerBound(), iv.upperBound()), len, 1e-9);
  }
}

// The cubic's control points all lie along (1,1,1), so isLinear must succeed. The line it fills
// must also pass through (10,10,10), well beyond the control points.
TEST(AcGeCurve3dTest, LinearAndClosed) {
  AcGeLine3d line;
  const AcGeNurbCurve3d straight(3, knots({0, 0, 0, 0, 1, 1, 1, 1}),
                                 points({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  ASSERT_TRUE(straight.isLinear(line));
  EXPECT_TRUE(line.isOn(AcGePoint3d(10, 10, 10)));
  EXPECT_FALSE(acge_test::wavyCubic(3).isLinear(line));
  EXPECT_FALSE(acge_test::quarterCircle(1).isLinear(line));
  EXPECT_TRUE(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)).isLinear(line));
  // A circle built from center, normal and radius is a full loop, while the quarter circle's two
  // ends differ.
  EXPECT_TRUE(AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0).isClosed());
  EXPECT_FALSE(acge_test::quarterCircle(1).isClosed());
  double period = 0;
  EXPECT_FALSE(acge_test::wavyCubic(3).isPeriodic(period));
}

// Each arc through three points must have all three at radius distance from the center, start at
// a, end at c, and pass b at a parameter strictly between the start and end angles. That last
// check means the arc runs through b rather than the other way round. The last case is nearly
// straight: half-chord 1 and sag 0.001 give a radius of (1 + 1e-6)/0.002, about 500.
TEST(AcGeCircArc3dTest, ThroughThreePoints) {
  struct Case {
    AcGePoint3d a, b, c;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
      {{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}},
      {{3, 1, 2}, {2, 4, -1}, {-2, 0, 5}},
      {{0, 0, 0}, {1, 1e-3, 0}, {2, 0, 0}},
  };
  for (const Case& k : cases) {
    const AcGeCircArc3d arc(k.a, k.b, k.c);
    EXPECT_NEAR(arc.center().distanceTo(k.a), arc.radius(), 1e-9);
    EXPECT_NEAR(arc.center().distanceTo(k.b), arc.radius(), 1e-9);
    EXPECT_NEAR(arc.center().distanceTo(k.c), arc.radius(), 1e-9);
    EXPECT_TRUE(arc.startPoint().isEqualTo(k.a, AcGeTol()));
    EXPECT_NEAR(arc.endPoint().distanceTo(k.c), 0.0, 1e-9);
    double t = 0;
    ASSERT_TRUE(arc.isOn(k.b, t, AcGeTol()));
    EXPECT_GT(t, arc.startAng());
    EXPECT_LT(t, arc.endAng());
    // The normal must be unit length, and refVec must lie in the arc's plane.
    EXPECT_NEAR(arc.normal().length(), 1.0, 1e-15);
    EXPECT_NEAR(arc.refVec().dotProduct(arc.normal()), 0.0, 1e-15);
  }
  // Refused: the arc is left as it was.
  const AcGeCircArc3d before(AcGePoint3d(5, 5, 5), AcGeVector3d(0, 1, 0), 3.0);
  struct Bad {
    AcGePoint3d a, b, c;
    AcGeError err;
  } bad[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, AcGe::kEqualArg1Arg2},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, AcGe::kEqualArg1Arg3},
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, AcGe::kEqualArg2Arg3},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, AcGe::kLinearlyDependentArg1Arg2Arg3},
  };
  for (const Bad& k : bad) {
    // Each bad case starts from a fresh copy, so one refusal cannot hide another.
    AcGeCircArc3d arc = before;
    AcGeError err = AcGe::kOk;
    // set reports the failure in err and must leave the center, radius and normal unchanged.
    arc.set(k.a, k.b, k.c, err);
    EXPECT_EQ(err, k.err);
    EXPECT_TRUE(arc.center().isEqualTo(before.center()));
    EXPECT_EQ(arc.radius(), 3.0);
    EXPECT_TRUE(arc.normal().isEqualTo(before.normal()));
  }
}

TEST(AcGeEllipArc3dTest, LengthAndAngles) {
  // Equal radii of 3 make a circle, so a full turn has length 6*pi, and the major axis given as
  // (2,0,0) must come back normalized.
  const AcGeEllipArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 5, 0), 3.0, 3.0);
  EXPECT_NEAR(circle.length(0, 2 * kPi), 6 * kPi, 1e-10);
  EXPECT_TRUE(circle.majorAxis().isEqualTo(AcGeVector3d(1, 0, 0)));
  // Perimeter of a 3 x 1 ellipse (series value).
  const AcGeEllipArc3d ell(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 3.0, 1.0);
  EXPECT_NEAR(ell.length(0, 2 * kPi), 13.364893220555262, 1e-9);
  // Parameter pi/2 lands at the end of the minor axis, at radius 1.
  EXPECT_TRUE(ell.evalPoint(kPi / 2).isEqualTo(AcGePoint3d(0, 1, 0)));
  EXPECT_TRUE(ell.normal().isEqualTo(AcGeVector3d(0, 0, 1)));
  // Its exact NURBS form has the same points.
  const AcGeNurbCurve3d nurb(ell);
  EXPECT_NEAR(nurb.length(nurb.startParam(), nurb.endParam()), 13.364893220555262, 1e-9);
  for (int i = 0; i <= 16; ++i) {
    const AcGePoint3d p = nurb.evalPoint(nurb.startParam() + (nurb.endParam() - nurb.startParam()) * i / 16);
    // Each sample must satisfy x²/9 + y² = 1, the implicit equation of the 3 by 1 ellipse, to
    // within 1e-12.
    EXPECT_NEAR(p.x * p.x / 9 + p.y * p.y, 1.0, 1e-12);
  }
}

// A curve through fit points must be cubic, keep all five points, pass through each, and start and
// end at the first and last. When an end tangent is requested, the first derivative there must
// point along it; only directions are compared, since both sides are normalized. Tangents passed
// with a false flag are empty and are not checked.
TEST(AcGeNurbCurve3dTest, FitPointsAreInterpolated) {
  const AcGePoint3dArray fit = points({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {6, 1, 0}, {8, 0, 2}});
  struct Case {
    bool start, end;
    AcGeVector3d ts, te;
  } cases[] = {
      {false, false, {}, {}},
      {true, true, {1, 0, 0}, {0, -1, 0}},
      {true, false, {0, 1, 0}, {}},
  };
  for (const Case& k : cases) {
    const AcGeNurbCurve3d c(fit, k.ts, k.te, k.start, k.end);
    EXPECT_EQ(c.degree(), 3);
    EXPECT_EQ(c.numFitPoints(), 5);
    for (const AcGePoint3d& p : fit) EXPECT_TRUE(c.isOn(p, AcGeTol())) << p.x;
    EXPECT_TRUE(c.startPoint().isEqualTo(fit[0]));
    EXPECT_TRUE(c.endPoint().isEqualTo(fit[4]));
    AcGeVector3dArray d;
    c.evalPoint(c.startParam(), 1, d);
    if (k.start) {
      EXPECT_TRUE(d[0].normal().isEqualTo(k.ts.normal(), AcGeTol()));
    }
    c.evalPoint(c.endParam(), 1, d);
    if (k.end) {
      EXPECT_TRUE(d[0].normal().isEqualTo(k.te.normal(), AcGeTol()));
    }
  }
  // Two fit points are the smallest input, and the curve must still end at the second.
  const AcGeNurbCurve3d two(points({{0, 0, 0}, {2, 0, 0}}));
  EXPECT_TRUE(two.endPoint().isEqualTo(AcGePoint3d(2, 0, 0)));
}

TEST(AcGeLinearEnt3dTest, ParametersAndPlaneMeeting) {
  // On a segment the parameter runs 0..1 from start to end. (1,1,0) is 1 of the 4 units from
  // (1,1,-1), so t = 0.25; (1,1,4) lies past the end and is not on the segment.
  const AcGeLineSeg3d seg(AcGePoint3d(1, 1, -1), AcGePoint3d(1, 1, 3));
  double t = -1;
  ASSERT_TRUE(seg.isOn(AcGePoint3d(1, 1, 0), t));
  EXPECT_NEAR(t, 0.25, 1e-15);
  EXPECT_FALSE(seg.isOn(AcGePoint3d(1, 1, 4), t));
  EXPECT_NEAR(seg.length(), 4.0, 1e-15);
  // The normal (0,0,-3) is neither unit length nor upward, and the hit at z = 2 must not depend on
  // either.
  const AcGePlane plane(AcGePoint3d(0, 0, 2), AcGeVector3d(0, 0, -3));
  AcGePoint3d hit;
  ASSERT_TRUE(plane.intersectWith(seg, hit));
  EXPECT_TRUE(hit.isEqualTo(AcGePoint3d(1, 1, 2)));
  EXPECT_TRUE(plane.isOn(hit));
  // A segment that stops short, and one parallel to the plane, do not meet it.
  EXPECT_FALSE(plane.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1)), hit));
  EXPECT_FALSE(plane.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 5), AcGePoint3d(1, 0, 5)), hit));
  // The infinite line does.
  ASSERT_TRUE(plane.intersectWith(AcGeLine3d(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 1)), hit));
  EXPECT_TRUE(hit.isEqualTo(AcGePoint3d(2, 0, 2)));
  // A line's parameter scales with the length of its direction. From (1,0,0) with direction
  // (2,0,0), t = 1.5 gives (4,0,0). paramOf projects (4,3,0) onto the line, dropping the y offset,
  // and gets 1.5 back.
  const AcGeLine3d line(AcGePoint3d(1, 0, 0), AcGeVector3d(2, 0, 0));
  EXPECT_TRUE(line.evalPoint(1.5).isEqualTo(AcGePoint3d(4, 0, 0)));
  EXPECT_NEAR(line.paramOf(AcGePoint3d(4, 3, 0)), 1.5, 1e-15);
}

TEST(AcGePointOnCurve3dTest, PointAndDerivatives) {
  const AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0);
  // At angle pi/2 on a circle of radius 2, the point is (0,2,0). The first derivative is the
  // tangent scaled by the radius, (-2,0,0), and the second points at the center, (0,-2,0). The
  // curvature is 1/r = 0.5.
  AcGePointOnCurve3d pc(arc, kPi / 2);
  EXPECT_TRUE(pc.point().isEqualTo(AcGePoint3d(0, 2, 0)));
  EXPECT_TRUE(pc.deriv(1).isEqualTo(AcGeVector3d(-2, 0, 0)));
  EXPECT_TRUE(pc.deriv(2).isEqualTo(AcGeVector3d(0, -2, 0)));
  double k = 0;
  ASSERT_TRUE(pc.curvature(k));
  EXPECT_NEAR(k, 0.5, 1e-14);
}

// The matrix rotates by pi/3 about an axis through (1,0,0), then moves 4 up in z. Samples are
// compared index by index, so transformBy must move every point by m and keep the parameterization
// unchanged.
TEST(AcGeCurve3dTest, TransformMovesEveryKind) {
  AcGeMatrix3d m;
  m.setToRotation(kPi / 3, AcGeVector3d(1, 1, 0), AcGePoint3d(1, 0, 0));
  m = AcGeMatrix3d::translation(AcGeVector3d(0, 0, 4)) * m;
  AcGeNurbCurve3d cubic = acge_test::wavyCubic(3);
  AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 1.0, 0.0, 2.0);
  AcGeEllipArc3d ell(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2.0, 1.0, 0.0, 3.0);
  AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 1, 0));
  AcGeCurve3d* curves[] = {&cubic, &arc, &ell, &seg};
  for (AcGeCurve3d* c : curves) {
    AcGePoint3dArray before, after;
    c->getSamplePoints(6, before);
    c->transformBy(m);
    c->getSamplePoints(6, after);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(after[i].distanceTo(m * before[i]), 0.0, 1e-12);
  }
}

}  // namespace

namespace {

// Six hexagon points with z alternating between 0 and 0.1 and seven knots 0..6 give a periodic
// cubic. It must report period 6 and be closed. The point and the first and second derivatives
// must match at 0 and at 6, so the join is smooth to second order.
TEST(AcGeNurbCurve3dTest, PeriodicCurveClosesSmoothly) {
  // Six points on a hexagon, cubic, knots 0 .. 6 (points + 1).
  AcGePoint3dArray pts;
  for (int i = 0; i < 6; ++i) pts.append(AcGePoint3d(std::cos(i * kPi / 3), std::sin(i * kPi / 3), 0.1 * (i % 2)));
  AcGeKnotVector kv;
  for (int i = 0; i <= 6; ++i) kv.append(i);
  const AcGeNurbCurve3d c(3, kv, pts, true);
  double period = 0;
  ASSERT_TRUE(c.isPeriodic(period));
  EXPECT_EQ(period, 6.0);
  EXPECT_EQ(c.numControlPoints(), 6);
  EXPECT_TRUE(c.isClosed());
  AcGeVector3dArray d0, d1;
  const AcGePoint3d s = c.evalPoint(0.0, 2, d0), e = c.evalPoint(6.0, 2, d1);
  EXPECT_TRUE(s.isEqualTo(e, AcGeTol()));
  EXPECT_NEAR((d0[0] - d1[0]).length(), 0.0, 1e-12);
  EXPECT_NEAR((d0[1] - d1[1]).length(), 0.0, 1e-12);
  int degree;
  bool rational, periodic;
  AcGeKnotVector k2;
  AcGePoint3dArray p2;
  AcGeDoubleArray w2;
  // The definition read back keeps the short periodic form of 7 knots and 6 points, and passing it
  // to the constructor must give the same points.
  c.getDefinitionData(degree, rational, periodic, k2, p2, w2);
  EXPECT_TRUE(periodic);
  EXPECT_EQ(k2.length(), 7);
  EXPECT_EQ(p2.length(), 6);
  // The same definition builds the same curve again.
  const AcGeNurbCurve3d again(degree, k2, p2, periodic);
  for (double t : {0.3, 2.2, 5.9}) EXPECT_TRUE(again.evalPoint(t).isEqualTo(c.evalPoint(t)));
}

TEST(AcGePolyline3dTest, VerticesAndApproximation) {
  // A polyline is degree 1, its vertices are its fit points, and each segment spans one parameter
  // unit. 1.5 is halfway along (3,0,0)->(3,4,0), which gives (3,2,0), and the length over 0..2 is
  // 3 + 4 = 7.
  const AcGePolyline3d poly(points({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}));
  EXPECT_EQ(poly.numFitPoints(), 3);
  EXPECT_TRUE(poly.fitPointAt(2).isEqualTo(AcGePoint3d(3, 4, 0)));
  EXPECT_TRUE(poly.evalPoint(1.5).isEqualTo(AcGePoint3d(3, 2, 0)));
  EXPECT_NEAR(poly.length(0, 2), 7.0, 1e-12);
  EXPECT_EQ(poly.degree(), 1);
  const AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 5.0, 0.0, kPi);
  // Approximating a half circle of radius 5 to 1e-3 must need more than 10 vertices, all on the
  // arc, and each chord's midpoint may sag inside the circle by at most 1e-3.
  const AcGePolyline3d approx(arc, 1e-3);
  ASSERT_GT(approx.numFitPoints(), 10);
  for (int i = 0; i < approx.numFitPoints(); ++i) EXPECT_TRUE(arc.isOn(approx.fitPointAt(i), AcGeTol()));
  for (int i = 0; i + 1 < approx.numFitPoints(); ++i) {
    const AcGePoint3d mid = approx.fitPointAt(i) + (approx.fitPointAt(i + 1) - approx.fitPointAt(i)) * 0.5;
    EXPECT_LE(5.0 - mid.distanceTo(AcGePoint3d::kOrigin), 1e-3);
  }
}

TEST(AcGeCurve3dTest, PlanarCurves) {
  AcGePlane plane;
  // A circle is planar, with the plane normal parallel to its own; the wavy cubic is not planar,
  // and a segment counts as planar.
  ASSERT_TRUE(AcGeCircArc3d(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 1, 1), 2.0).isPlanar(plane));
  EXPECT_TRUE(plane.normal().isParallelTo(AcGeVector3d(1, 1, 1)));
  EXPECT_FALSE(acge_test::wavyCubic(4).isPlanar(plane));
  EXPECT_TRUE(AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3)).isPlanar(plane));
}

}  // namespace

namespace {

// For each curve, 120 query points are checked against 4001 dense samples. The distance to
// closestPointTo may exceed the best sample distance by at most 1e-9, and the point found must lie
// on the curve.
TEST(AcGeCurve3dTest, NoDenseSampleIsNearerThanTheClosestPoint) {
  const AcGeNurbCurve3d cubic = acge_test::wavyCubic(8);
  const AcGeEllipArc3d ell(AcGePoint3d(0, 0, 1), AcGeVector3d(1, 1, 0), AcGeVector3d(-1, 1, 0), 3.0, 1.0, -1.0, 4.0);
  const AcGeNurbCurve3d circle(AcGeEllipArc3d(AcGePoint3d(2, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2.0, 2.0));
  const AcGeEllipArc3d closed(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), 2.5, 1.0);
  // Sharp corners: the foot of a point just before one can hide behind it.
  const AcGePolyline3d zigzag(points({{0, 0, 0}, {3, 0, 0}, {3.5, 2, 0}, {4, -1, 0}, {6, 0, 1}}));
  AcGeKnotVector cornerKnots;
  // The knot 1 repeated three times makes the cubic only position-continuous there, giving a
  // corner at control point (3,0,0).
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 2.0, 2.0, 2.0, 2.0}) cornerKnots.append(k);
  const AcGeNurbCurve3d cornered(3, cornerKnots, points({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0},
                                                         {4, 2, 0}, {5, -1, 0}, {6, 0, 0}}));
  const AcGeCurve3d* curves[] = {&cubic, &ell, &circle, &closed, &zigzag, &cornered};
  // A fixed-seed linear congruential generator makes every run use the same points. Bits 8..23
  // divided by 65535 give a value in [0, 1].
  unsigned seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xffff) / 65535.0;
  };
  for (const AcGeCurve3d* c : curves) {
    SCOPED_TRACE(c->type());
    AcGePoint3dArray dense;
    c->getSamplePoints(4001, dense);
    for (int k = 0; k < 120; ++k) {
      // next()*4000 truncates to an index in 0..4000, which is always within the 4001 samples.
      const AcGePoint3d base = dense[static_cast<int>(next() * 4000)];
      // A third of the points lie on the curve itself.
      const double spread = (k % 3 == 0) ? 0.0 : 3.0;
      // The other points are moved off the base by up to 1.5 along each axis.
      const AcGePoint3d q = base + AcGeVector3d(next() - 0.5, next() - 0.5, next() - 0.5) * spread;
      const double found = c->closestPointTo(q).distanceTo(q);
      double sampled = 1e300;
      for (const AcGePoint3d& p : dense) sampled = std::min(sampled, p.distanceTo(q));
      EXPECT_LE(found, sampled + 1e-9) << q.x << " " << q.y << " " << q.z;
      double t;
      EXPECT_TRUE(c->isOn(c->closestPointTo(q), t)) << q.x << " " << q.y << " " << q.z;
    }
  }
}

}  // namespace

namespace {

// Giving every control point the same weight must leave the curve unchanged, because equal weights
// divide out. The rational copies with weights 1 and 2.5 must therefore match the plain lengths.
TEST(AcGeNurbCurve3dTest, LengthDoesNotDependOnEqualWeights) {
  const AcGeNurbCurve3d plain = acge_test::wavyCubic(6);
  int degree;
  bool rational, periodic;
  AcGeKnotVector knots;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  plain.getDefinitionData(degree, rational, periodic, knots, points, weights);
  ASSERT_TRUE(weights.isEmpty());
  for (double w : {1.0, 2.5}) {
    AcGeDoubleArray same;
    for (int i = 0; i < points.length(); ++i) same.append(w);
    const AcGeNurbCurve3d weighted(degree, knots, points, same);
    EXPECT_TRUE(weighted.isRational());
    for (double t1 : {6.0, 2.5, 0.7}) EXPECT_NEAR(weighted.length(0.0, t1), plain.length(0.0, t1), 1e-10);
  }
  // Unequal weights change the curve and its length.
  AcGeDoubleArray uneven;
  // A weight of 4 on control point 3 pulls the curve toward that point.
  for (int i = 0; i < points.length(); ++i) uneven.append(i == 3 ? 4.0 : 1.0);
  const AcGeNurbCurve3d bent(degree, knots, points, uneven);
  AcGePoint3dArray pts;
  bent.getSamplePoints(2001, pts);
  double chords = 0.0;
  // The 2000 chords between 2001 samples give a lower bound on the true length.
  for (int i = 1; i < pts.length(); ++i) chords += pts[i].distanceTo(pts[i - 1]);
  // Chords fall short of the arc, by little at this density.
  EXPECT_GT(bent.length(0.0, 6.0), chords);
  EXPECT_NEAR(bent.length(0.0, 6.0), chords, 1e-4);
  // The bent length must differ from the plain one by more than 1e-3, which confirms that the
  // weights reach the length computation.
  EXPECT_GT(std::fabs(bent.length(0.0, 6.0) - plain.length(0.0, 6.0)), 1e-3);
}

}  // namespace
