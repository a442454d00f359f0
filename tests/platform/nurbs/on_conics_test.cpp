// Arcs, circles and ellipses, their exact NURBS forms, and the line and arc curves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "opennurbs.h"

namespace {

constexpr double kOnShape = 1e-12;  // relative: a NURBS form is exact up to rounding

// A tilted plane away from the origin, so that no coordinate happens to be trivial.
ON_Plane tiltedPlane() {
  return ON_Plane(ON_3dPoint(3, -2, 5), ON_3dVector(1, 2, 0.5), ON_3dVector(-1, 0.3, 2));
}

// Distance of p from the circle (centre, radius, plane).
double offCircle(const ON_Circle& c, const ON_3dPoint& p) {
  // Splits the offset into height h along the plane normal and in-plane radius r. The distance to
  // the circle is hypot(h, r - radius); e.g. an in-plane point at radius 5 from a circle of radius
  // 4 gives 1.
  const ON_3dVector q = p - c.plane.origin;
  const double h = q * c.plane.zaxis;
  const double r = std::hypot(q * c.plane.xaxis, q * c.plane.yaxis);
  return std::hypot(h, r - c.radius);
}

double angleOn(const ON_Circle& c, const ON_3dPoint& p) {
  const ON_3dVector q = p - c.plane.origin;
  // atan2 returns values in (-pi, pi]; negatives are shifted so the angle lies in [0, 2pi).
  double a = std::atan2(q * c.plane.yaxis, q * c.plane.xaxis);
  return a < 0 ? a + 2 * ON_PI : a;
}

TEST(OnArcNurbs, EverySampleLiesOnTheArc) {
  const ON_Plane pl = tiltedPlane();
  // Angles just below, at and above 90 and 180 degrees test where the span count changes.
  for (double deg : {10.0, 45.0, 89.9, 90.0, 90.1, 135.0, 180.0, 181.0, 270.0, 300.0, 359.0, 360.0}) {
    SCOPED_TRACE(deg);
    const double r = 7.5;
    const ON_Arc arc(pl, r, deg * ON_PI / 180.0);
    ASSERT_TRUE(arc.IsValid());
    ON_NurbsCurve nc;
    ASSERT_EQ(arc.GetNurbForm(nc), 2);
    ASSERT_TRUE(nc.IsValid());
    // Up to 90 degrees gives one span, up to 180 two, and anything more four; e.g. 135 gives 2
    // spans and 5 control points.
    const int spans = deg <= 90.0 ? 1 : (deg <= 180.0 ? 2 : 4);
    EXPECT_EQ(nc.CVCount(), 2 * spans + 1);
    EXPECT_EQ(nc.Order(), 3);
    EXPECT_TRUE(nc.IsRational());
    EXPECT_EQ(nc.Domain(), arc.Domain());  // knots in radians
    EXPECT_EQ(nc.SpanCount(), spans);
    double prev = -1;
    for (int i = 0; i <= 200; ++i) {
      const double t = nc.Domain().ParameterAt(i / 200.0);
      const ON_3dPoint p = nc.PointAt(t);
      // Tolerance is relative: 1e-12 times the radius 7.5.
      ASSERT_LE(offCircle(arc, p), kOnShape * r) << "t=" << t;
      // the curve runs round the arc once, forwards
      double a = angleOn(arc, p);
      // At a full circle the end point's angle wraps to near 0, so it is set to 2pi to keep the
      // sequence increasing.
      if (i == 200 && deg == 360.0) a = 2 * ON_PI;
      // At the start, rounding can put the angle just under 2pi; moving it below 0 lets the check
      // begin from the true start.
      if (i == 0 && a > ON_PI) a -= 2 * ON_PI;
      EXPECT_GE(a, prev - 1e-12);
      prev = a;
    }
    EXPECT_LE(nc.PointAtStart().DistanceTo(arc.StartPoint()), kOnShape * r);
    EXPECT_LE(nc.PointAtEnd().DistanceTo(arc.EndPoint()), kOnShape * r);
    // the angle equals the parameter at the knots
    for (int k = 0; k < nc.KnotCount(); ++k)
      EXPECT_LE(nc.PointAt(nc.Knot(k)).DistanceTo(arc.PointAt(nc.Knot(k))), kOnShape * r);
  }
}

TEST(OnCircleNurbs, CircleAndEllipseHaveNineControlPoints) {
  const ON_Plane pl = tiltedPlane();
  const ON_Circle circle(pl, 4.0);
  const ON_Ellipse ellipse(pl, 6.0, 2.5);
  ON_NurbsCurve c, e;
  ASSERT_EQ(circle.GetNurbForm(c), 2);
  ASSERT_EQ(ellipse.GetNurbForm(e), 2);
  for (const ON_NurbsCurve* nc : {&c, &e}) {
    EXPECT_EQ(nc->CVCount(), 9);
    EXPECT_EQ(nc->Order(), 3);
    // Quarter-turn knots, each doubled; 10 = 3 + 9 - 2 knots for order 3 and 9 control points.
    const double knots[10] = {0, 0, ON_PI / 2, ON_PI / 2, ON_PI, ON_PI, 1.5 * ON_PI, 1.5 * ON_PI, 2 * ON_PI, 2 * ON_PI};
    for (int k = 0; k < 10; ++k) EXPECT_DOUBLE_EQ(nc->Knot(k), knots[k]);
    // Odd control points are the corner points and carry weight sqrt(1/2).
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(nc->Weight(i), (i % 2) ? std::sqrt(0.5) : 1.0, 1e-15);
  }
  for (int i = 0; i <= 360; ++i) {
    const double t = 2 * ON_PI * i / 360.0;
    EXPECT_LE(offCircle(circle, c.PointAt(t)), kOnShape * 4.0);
    // On the ellipse: (x/r0)^2 + (y/r1)^2 = 1 in its plane.
    const ON_3dVector q = e.PointAt(t) - pl.origin;
    // Coordinates in the ellipse's plane are divided by the radii 6 and 2.5, so points on the
    // ellipse satisfy x^2 + y^2 = 1.
    const double x = q * ellipse.plane.xaxis / 6.0, y = q * ellipse.plane.yaxis / 2.5;
    EXPECT_NEAR(x * x + y * y, 1.0, kOnShape);
    EXPECT_NEAR(q * ellipse.plane.zaxis, 0.0, kOnShape * 6.0);
  }
  // The parameter equals the angle at the knots only.
  for (double t : {0.0, ON_PI / 2, ON_PI, 1.5 * ON_PI})
    EXPECT_LE(e.PointAt(t).DistanceTo(ellipse.PointAt(t)), kOnShape * 6.0);
}

TEST(OnEllipse, CreateRadiusAndPointAt) {
  ON_Ellipse e;
  EXPECT_TRUE(e.Create(ON_Plane::World_xy, 2.0, 5.0));  // r0 < r1 is allowed
  EXPECT_EQ(e.Radius(0), 2.0);
  EXPECT_EQ(e.Radius(1), 5.0);
  // Index 7 returns the second radius, as index 1 would.
  EXPECT_EQ(e.Radius(7), 5.0);
  EXPECT_LE(e.PointAt(ON_PI / 2).DistanceTo(ON_3dPoint(0, 5, 0)), 1e-15);
  // A radius of 1e-11 is refused as well as a zero radius.
  EXPECT_FALSE(e.Create(ON_Plane::World_xy, 2.0, 1e-11));
  EXPECT_FALSE(e.Create(ON_Plane::World_xy, 0.0, 1.0));
}

TEST(OnEllipse, AnglesThatAreNotFiniteGiveNoPoint) {
  ON_Circle circle(tiltedPlane(), 3.0);
  ON_Ellipse ellipse;
  ASSERT_TRUE(ellipse.Create(tiltedPlane(), 2.0, 5.0));
  const double inf = std::numeric_limits<double>::infinity();
  // Both infinities and NaN must give points and derivatives with no finite coordinate at all.
  for (double t : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(t);
    for (const ON_3dPoint& p : {circle.PointAt(t), ellipse.PointAt(t)})
      EXPECT_FALSE(std::isfinite(p.x) || std::isfinite(p.y) || std::isfinite(p.z));
    for (const ON_3dVector& d : {circle.DerivativeAt(1, t), ellipse.DerivativeAt(3, t)})
      EXPECT_FALSE(std::isfinite(d.x) || std::isfinite(d.y) || std::isfinite(d.z));
  }
}

TEST(OnArc, FromThreePoints) {
  struct Case {
    const char* name;
    ON_3dPoint p, q, r;
    bool valid;
    ON_3dPoint centre;
    double radius, angle;
    ON_3dVector normal;
  };
  // (s, s, 0) lies on the unit circle at 45 degrees, between the first and last points.
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"quarter turn counter-clockwise", {1, 0, 0}, {s, s, 0}, {0, 1, 0}, true, {0, 0, 0}, 1, ON_PI / 2, {0, 0, 1}},
      {"the same points clockwise", {0, 1, 0}, {s, s, 0}, {1, 0, 0}, true, {0, 0, 0}, 1, ON_PI / 2, {0, 0, -1}},
      {"three quarters", {2, 0, 1}, {-2, 0, 1}, {0, -2, 1}, true, {0, 0, 1}, 2, 1.5 * ON_PI, {0, 0, 1}},
      {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, false, {0, 0, 0}, 0, 0, {0, 0, 1}},
      {"coincident ends", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, false, {0, 0, 0}, 0, 0, {0, 0, 1}},
      {"coincident start and middle", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, false, {0, 0, 0}, 0, 0, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ON_Arc arc(c.p, c.q, c.r);
    EXPECT_EQ(arc.IsValid(), c.valid);
    EXPECT_LE(arc.Center().DistanceTo(c.centre), 1e-14);
    EXPECT_NEAR(arc.Radius(), c.radius, 1e-14);
    EXPECT_NEAR(arc.AngleRadians(), c.angle, 1e-14);
    EXPECT_LE((arc.Normal() - c.normal).Length(), 1e-14);
    if (!c.valid) continue;
    // x axis toward the first point; the arc runs P, Q, R
    EXPECT_LE((arc.plane.xaxis - (c.p - c.centre).UnitVector()).Length(), 1e-14);
    EXPECT_LE(arc.StartPoint().DistanceTo(c.p), 1e-14);
    EXPECT_LE(arc.EndPoint().DistanceTo(c.r), 1e-14);
    EXPECT_LE(std::fabs(offCircle(arc, c.q)), 1e-14);
  }
}

TEST(OnArcCurve, DomainIsArcLengthAndNurbsKnotsFollowIt) {
  // Radius 3 and angle 2 radians give an arc length of 6, which becomes the curve's domain.
  const ON_Arc arc(tiltedPlane(), 3.0, 2.0);  // length 6
  const ON_ArcCurve ac(arc);
  EXPECT_DOUBLE_EQ(ac.Domain()[0], 0.0);
  EXPECT_DOUBLE_EQ(ac.Domain()[1], 6.0);
  ON_NurbsCurve nc;
  EXPECT_EQ(ac.GetNurbForm(nc), 2);
  EXPECT_DOUBLE_EQ(nc.Domain()[0], 0.0);
  EXPECT_DOUBLE_EQ(nc.Domain()[1], 6.0);
  for (int i = 0; i <= 50; ++i) {
    const double t = 6.0 * i / 50;
    EXPECT_LE(offCircle(arc, nc.PointAt(t)), kOnShape * 3);
    // On the arc-length domain, parameter t corresponds to angle t / radius.
    EXPECT_LE(ac.PointAt(t).DistanceTo(arc.PointAt(t / 3.0)), 1e-14 * 3);
  }
  const ON_ArcCurve full(ON_Circle(ON_Plane::World_xy, 2.0));
  // A full circle of radius 2 has length 4pi.
  EXPECT_DOUBLE_EQ(full.Domain()[1], 4 * ON_PI);
  EXPECT_TRUE(full.IsClosed());
  // the derivative has length radius * d(angle)/dt = 1 on an arc-length domain
  EXPECT_NEAR(ac.DerivativeAt(1.3).Length(), 1.0, 1e-14);
}

TEST(OnLineCurve, NurbsFormHasTheDomainAsKnots) {
  // The segment has length 5 and the domain [2, 7] has width 5, so the speed is 1.
  const ON_LineCurve lc(ON_Line(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 6, 3)), 2.0, 7.0);
  ON_NurbsCurve nc;
  EXPECT_EQ(lc.GetNurbForm(nc), 1);
  EXPECT_EQ(nc.Order(), 2);
  EXPECT_EQ(nc.CVCount(), 2);
  EXPECT_FALSE(nc.IsRational());
  EXPECT_EQ(nc.Knot(0), 2.0);
  EXPECT_EQ(nc.Knot(1), 7.0);
  ON_3dPoint a, b;
  nc.GetCV(0, a);
  nc.GetCV(1, b);
  EXPECT_EQ(a, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(b, ON_3dPoint(4, 6, 3));
  const ON_Interval sub(3.0, 12.0);  // clipped to the domain
  // The requested [3, 12] is cut to the line's domain, giving [3, 7].
  EXPECT_EQ(lc.GetNurbForm(nc, 0.0, &sub), 1);
  EXPECT_EQ(nc.Domain(), ON_Interval(3.0, 7.0));
  EXPECT_LE(nc.PointAtStart().DistanceTo(lc.PointAt(3.0)), 1e-15);
  EXPECT_TRUE(lc.IsLinear());
  EXPECT_DOUBLE_EQ(lc.DerivativeAt(4.0).Length(), 1.0);  // length 5 over 5 units
}

TEST(OnArcCurve, TrimSplitReverseKeepPoints) {
  // Radius 2 and angle 4 give domain [0, 8]; splitting at 3 leaves [0, 3] and [3, 8].
  const ON_ArcCurve ac(ON_Arc(tiltedPlane(), 2.0, 4.0));
  ON_Curve* l = nullptr;
  ON_Curve* r = nullptr;
  ASSERT_TRUE(ac.Split(3.0, l, r));
  std::unique_ptr<ON_Curve> left(l), right(r);
  for (int i = 0; i <= 10; ++i) {
    // t covers the left piece's domain and u covers the right piece's [3, 8].
    const double t = 3.0 * i / 10, u = 3.0 + 5.0 * i / 10;
    EXPECT_LE(left->PointAt(t).DistanceTo(ac.PointAt(t)), 1e-13);
    EXPECT_LE(right->PointAt(u).DistanceTo(ac.PointAt(u)), 1e-13);
  }
  ON_ArcCurve rev = ac;
  ASSERT_TRUE(rev.Reverse());
  // Reversal negates and swaps the domain ends.
  EXPECT_EQ(rev.Domain(), ON_Interval(-8.0, 0.0));
  for (double t : {0.0, 1.0, 5.5, 8.0}) EXPECT_LE(rev.PointAt(-t).DistanceTo(ac.PointAt(t)), 1e-13);
}

}  // namespace
