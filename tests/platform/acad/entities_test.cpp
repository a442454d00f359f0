/*
 * Tests the host's drawing entities (ellipse, spline, arc, circle, 3D polyline and surface) by
 * building each from plain data and comparing its points, parameters, status codes or plane with
 * values worked out by hand. Most tests loop over a table of Case structs under SCOPED_TRACE, so a
 * failure names the case that broke. The surface test builds modeller text with faceOn and
 * splineRecord, which put a fixed header and a face record in front of the surface records the
 * face refers to. Closed-form results are held to kTol.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dbelipse.h"
#include "dbents.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "gemat3d.h"
#include "geplane.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Evaluations of closed forms agree to rounding.
constexpr double kTol = 1e-12;
// acos(-1) gives pi to double rounding, so 2 * kPi spans a full turn for the closed-ellipse and
// full-ellipse cases.
const double kPi = std::acos(-1.0);

// Each coordinate is held to tol on its own, so a point off by tol on all three axes still passes
// although it lies tol * sqrt(3) away.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// A default ellipse must start null, and set must return eOk exactly when it leaves the ellipse
// non-null. Ratio 1 (a circle) is accepted, while ratios above 1 or of 0 are refused.
TEST(Ellipse, RefusedDataLeavesItNull) {
  const AcGePoint3d c(1, 2, 3);
  const AcGeVector3d z(0, 0, 1);
  struct Case {
    const char* name;
    AcGeVector3d normal, major;
    double ratio;
    bool null;
  };
  // The last case's major axis (1, 0, 1) is only partly along the normal, yet it is still refused.
  const Case cases[] = {
      {"circle", z, AcGeVector3d(2, 0, 0), 1.0, false},
      {"ordinary", z, AcGeVector3d(0, 3, 0), 0.5, false},
      {"minor longer than major", z, AcGeVector3d(2, 0, 0), 1.5, true},
      {"zero ratio", z, AcGeVector3d(2, 0, 0), 0.0, true},
      {"zero major axis", z, AcGeVector3d(0, 0, 0), 0.5, true},
      {"zero normal", AcGeVector3d(0, 0, 0), AcGeVector3d(2, 0, 0), 0.5, true},
      {"axis along the normal", z, AcGeVector3d(1, 0, 1), 0.5, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AcDbEllipse e;
    EXPECT_TRUE(e.isNull());
    // The span is 0 to 2 * kPi, a full ellipse, so only the normal, axis and ratio decide the
    // outcome.
    Acad::ErrorStatus es = e.set(c, k.normal, k.major, k.ratio, 0, 2 * kPi);
    EXPECT_EQ(e.isNull(), k.null);
    EXPECT_EQ(es == Acad::eOk, !k.null);
  }
}

// The constructor's angles are true angles from the major axis, but the parameters are eccentric.
// At 45 degrees the point (x, x) satisfies x^2/16 + x^2/4 = 1, so x = 4/sqrt(5), about 1.789. The
// parameter t with 4 cos t = 2 sin t gives tan t = 2, so t = atan2(1, 0.5), about 1.107.
TEST(Ellipse, AnglesAreTrueAnglesAndParametersEccentric) {
  // Major radius 4 along x, minor 2 along y.
  AcDbEllipse e(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(4, 0, 0), 0.5,
                kPi / 4, kPi);
  ASSERT_FALSE(e.isNull());
  EXPECT_FALSE(e.isClosed());
  AcGePoint3d start, end;
  ASSERT_EQ(e.getStartPoint(start), Acad::eOk);
  ASSERT_EQ(e.getEndPoint(end), Acad::eOk);
  // The start lies on the ray at 45 degrees.
  EXPECT_NEAR(start.x, start.y, kTol);
  EXPECT_NEAR(start.x * start.x / 16 + start.y * start.y / 4, 1.0, kTol);
  // Angle pi lies at the far end of the major axis, at (-4, 0, 0).
  expectNear(end, AcGePoint3d(-4, 0, 0));
  EXPECT_NEAR(e.startAngle(), kPi / 4, kTol);
  double t0 = 0;
  e.getStartParam(t0);
  EXPECT_NEAR(t0, std::atan2(1.0, 0.5), kTol);

  // The span runs from 1 to 1 + 2 * kPi, so a full turn counts as closed even when it does not
  // start at 0.
  AcDbEllipse full(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(4, 0, 0), 0.5, 1.0,
                   1.0 + 2 * kPi);
  EXPECT_TRUE(full.isClosed());
}

// Each case changes one part of a valid cubic. The rule shown is knots = points + degree + 1, with
// knots never decreasing and no inner knot repeated more than the degree. Each weight must be
// nonzero, and there must be one weight per point when the spline is rational.
TEST(Spline, RefusedDataLeavesItNull) {
  AcGePoint3dArray pts;
  for (int i = 0; i < 5; ++i) pts.append(AcGePoint3d(i, i * i, 0));
  AcGeDoubleArray good;
  // 9 knots = 5 points + 3 + 1, with four equal knots at each end.
  for (double k : {0., 0., 0., 0., 1., 2., 2., 2., 2.}) good.append(k);
  AcGeDoubleArray shortKnots = good;
  shortKnots.removeLast();
  AcGeDoubleArray decreasing = good;
  // Knot 4 becomes 3, which is above the 2 after it, so the sequence falls.
  decreasing[4] = 3;
  AcGeDoubleArray repeated;
  // 12 knots for the 8 points in eight, with the inner knot 1 repeated four times, once more than
  // the degree.
  for (double k : {0., 0., 0., 0., 1., 1., 1., 1., 2., 2., 2., 2.}) repeated.append(k);
  AcGeDoubleArray ones, badWeights;
  // Both weight arrays are filled in one loop. badWeights holds 0 at index 2.
  for (int i = 0; i < 5; ++i) ones.append(1.0), badWeights.append(i == 2 ? 0.0 : 1.0);
  AcGePoint3dArray eight = pts;
  for (int i = 5; i < 8; ++i) eight.append(AcGePoint3d(i, 0, 0));
  AcGePoint3dArray seven = pts;
  seven.append(AcGePoint3d(5, 0, 0));
  seven.append(AcGePoint3d(6, 0, 0));
  AcGeDoubleArray corner;
  // 11 knots for the 7 points in seven, with the inner knot 1 repeated three times, equal to the
  // degree, so it is accepted.
  for (double k : {0., 0., 0., 0., 1., 1., 1., 2., 2., 2., 2.}) corner.append(k);
  AcGeDoubleArray fewWeights;
  fewWeights.append(1.0);
  struct Case {
    const char* name;
    int degree;
    bool rational;
    const AcGePoint3dArray* points;
    const AcGeDoubleArray* knots;
    const AcGeDoubleArray* weights;
    bool null;
  };
  const Case cases[] = {
      {"cubic, 5 points, 9 knots", 3, false, &pts, &good, &ones, false},
      {"rational", 3, true, &pts, &good, &ones, false},
      {"one knot missing", 3, false, &pts, &shortKnots, &ones, true},
      {"knots decreasing", 3, false, &pts, &decreasing, &ones, true},
      {"inner knot beyond the degree", 3, false, &eight, &repeated, &ones, true},
      {"inner knot of full degree", 3, false, &seven, &corner, &ones, false},
      {"zero weight", 3, true, &pts, &good, &badWeights, true},
      {"weights missing", 3, true, &pts, &good, &fewWeights, true},
      {"degree zero", 0, false, &pts, &good, &ones, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbSpline s(c.degree, c.rational, false, false, *c.points, *c.knots, *c.weights, 0, 0);
    EXPECT_EQ(s.isNull(), c.null);
  }
}

// Corners (2,0), (2,2) and (0,2) with middle weight sqrt(0.5), the cosine of 45 degrees, trace a
// quarter of the radius-2 circle about the origin. The test checks 11 parameters across the knot
// range [0, 1].
TEST(Spline, RationalQuarterCircleStaysOnTheCircle) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(2, 0, 0));
  pts.append(AcGePoint3d(2, 2, 0));
  pts.append(AcGePoint3d(0, 2, 0));
  AcGeDoubleArray knots, weights;
  for (double k : {0., 0., 0., 1., 1., 1.}) knots.append(k);
  for (double w : {1., std::sqrt(0.5), 1.}) weights.append(w);
  AcDbSpline s(2, true, false, false, pts, knots, weights);
  ASSERT_FALSE(s.isNull());
  EXPECT_EQ(s.numControlPoints(), 3);
  for (int i = 0; i <= 10; ++i) {
    AcGePoint3d p;
    ASSERT_EQ(s.getPointAtParam(i / 10.0, p), Acad::eOk);
    EXPECT_NEAR(p.distanceTo(AcGePoint3d(0, 0, 0)), 2.0, kTol);
  }
  AcGePoint3d p;
  // 1.5 lies beyond the last knot, so evaluation is refused, not extrapolated.
  EXPECT_EQ(s.getPointAtParam(1.5, p), Acad::eInvalidInput);
}

// Whatever was asked of the spline before, it answers for the data it holds now: the
// data given comes back as it was given, and points lie on the present curve after a
// move, new data and refused data.
TEST(Spline, AnswersForTheDataItHoldsNow) {
  // A quadratic over [2, 5]: control points on y = x^2 make the parabola itself.
  AcGePoint3dArray pts;
  // The middle point is (0.5, 0), not (0.5, 0.25). That is where the parabola's tangents at x = 0
  // (y = 0) and x = 1 (y = 2x - 1) meet, so the quadratic follows y = x^2 exactly. Its evenly
  // spaced x values make x run linearly with t.
  for (double x : {0.0, 0.5, 1.0}) pts.append(AcGePoint3d(x, x == 0.5 ? 0.0 : x * x, 0));
  AcGeDoubleArray knots, none;
  for (double k : {2., 2., 2., 5., 5., 5.}) knots.append(k);
  // At t the parabola's x is (t - 2) / 3 and its y is x^2.
  auto onParabola = [](double t, const AcGeVector3d& shift) {
    const double x = (t - 2) / 3;
    return AcGePoint3d(x, x * x, 0) + shift;
  };
  // A rational quadratic whose middle point would not come back from (x w) / w: 0.1,
  // 0.2 and -0.4 times 0.7 and divided by it again are off by a unit in the last place.
  AcGePoint3dArray arcPts;
  arcPts.append(AcGePoint3d(0.6, 1.5, 0));
  arcPts.append(AcGePoint3d(0.1, 0.2, -0.4));
  arcPts.append(AcGePoint3d(0.9, 0.3, 0.5));
  AcGeDoubleArray weights;
  for (double w : {1.0, 0.7, 1.0}) weights.append(w);

  // The curve is not rational, so the empty weight array none is passed.
  AcDbSpline s(2, false, false, false, pts, knots, none);
  ASSERT_FALSE(s.isNull());
  double t0 = 0, t1 = 0;
  ASSERT_EQ(s.getStartParam(t0), Acad::eOk);
  ASSERT_EQ(s.getEndParam(t1), Acad::eOk);
  // Exact equality holds because the start and end parameters are the end knots themselves.
  EXPECT_EQ(t0, 2.0);
  EXPECT_EQ(t1, 5.0);
  AcGePoint3d p;
  ASSERT_EQ(s.getPointAtParam(3.5, p), Acad::eOk);
  expectNear(p, onParabola(3.5, AcGeVector3d(0, 0, 0)));

  const AcGeVector3d shift(10, -4, 2);
  AcGeMatrix3d move;
  move.setToTranslation(shift);
  // After the translation, points at both ends and the middle must lie on the shifted parabola, so
  // evaluation uses the moved data.
  ASSERT_EQ(s.transformBy(move), Acad::eOk);
  for (double t : {2.0, 3.5, 5.0}) {
    ASSERT_EQ(s.getPointAtParam(t, p), Acad::eOk);
    expectNear(p, onParabola(t, shift));
  }

  // The new data replaces the parabola with a rational quadratic. The round trip is checked with
  // EXPECT_EQ, not a tolerance, so getNurbsData must return the points and weights exactly as
  // given.
  ASSERT_EQ(s.setNurbsData(2, true, false, false, arcPts, knots, weights), Acad::eOk);
  int degree = 0;
  Adesk::Boolean rational = false, closed = false, periodic = false;
  AcGePoint3dArray gotPts;
  AcGeDoubleArray gotKnots, gotWeights;
  double ctrlTol = 0, knotTol = 0;
  s.getNurbsData(degree, rational, closed, periodic, gotPts, gotKnots, gotWeights, ctrlTol,
                 knotTol);
  ASSERT_EQ(gotPts.length(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gotPts[i].x, arcPts[i].x);
    EXPECT_EQ(gotPts[i].y, arcPts[i].y);
    EXPECT_EQ(gotPts[i].z, arcPts[i].z);
    EXPECT_EQ(gotWeights[i], weights[i]);
  }
  // At the middle of the domain the Bernstein weights are 1/4, 1/2 and 1/4, each taken
  // times its point's weight.
  const double b0 = 0.25, b1 = 0.5 * 0.7, b2 = 0.25, sum = b0 + b1 + b2;
  // sum = 0.25 + 0.35 + 0.25 = 0.85. For example, x = (0.15 + 0.035 + 0.225) / 0.85, about 0.482.
  // The first point's z is 0, so it is left out of the z term.
  const AcGePoint3d mid((b0 * 0.6 + b1 * 0.1 + b2 * 0.9) / sum, (b0 * 1.5 + b1 * 0.2 + b2 * 0.3) / sum,
                        (b1 * -0.4 + b2 * 0.5) / sum);
  ASSERT_EQ(s.getPointAtParam(3.5, p), Acad::eOk);
  expectNear(p, mid);

  AcGeDoubleArray badWeights = weights;
  badWeights[1] = -1.0;
  // A negative weight is refused with eInvalidInput, and the spline is left null rather than
  // keeping the previous rational curve.
  EXPECT_EQ(s.setNurbsData(2, true, false, false, arcPts, knots, badWeights), Acad::eInvalidInput);
  EXPECT_TRUE(s.isNull());
  // Once null, evaluation and both parameter queries return eDegenerateGeometry.
  EXPECT_EQ(s.getPointAtParam(3.5, p), Acad::eDegenerateGeometry);
  EXPECT_EQ(s.getStartParam(t0), Acad::eDegenerateGeometry);
  EXPECT_EQ(s.getEndParam(t1), Acad::eDegenerateGeometry);
}

// The frame's y axis is the normal crossed with its x axis: (0,0,-1) x (-1,0,0) = (0,1,0). So
// angle 0 gives (1,1) + 2 * (-1,0) = (-1,1), and pi/2 gives (1,1) + 2 * (0,1) = (1,3).
TEST(ArcAndCircle, AnglesRunInTheNormalsArbitraryAxisFrame) {
  // Normal -z: the frame's x axis is -x, so angle 0 lies on the negative x side.
  AcDbArc arc(AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, -1), 2.0, 0, kPi / 2);
  AcGePoint3d start, end;
  arc.getStartPoint(start);
  arc.getEndPoint(end);
  expectNear(start, AcGePoint3d(-1, 1, 0));
  expectNear(end, AcGePoint3d(1, 3, 0));

  // This arc uses the constructor without a normal. Its start angle -pi/2 is reported as 3pi/2,
  // yet the parameter span stays pi rather than turning negative.
  AcDbArc wrapped(AcGePoint3d(0, 0, 0), 1.0, -kPi / 2, kPi / 2);
  EXPECT_NEAR(wrapped.startAngle(), 3 * kPi / 2, kTol);
  double t0 = 0, t1 = 0;
  wrapped.getStartParam(t0);
  wrapped.getEndParam(t1);
  EXPECT_NEAR(t1 - t0, kPi, kTol);

  // The same frame applies to a circle: parameter 0 lies one radius along -x from the centre.
  AcDbCircle circle(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 0, -1), 3.0);
  AcGePoint3d p;
  circle.getPointAtParam(0, p);
  expectNear(p, AcGePoint3d(-3, 0, 5));
}

// Each case moves a copy and checks that its end points equal the original's end points moved by
// the same matrix.
TEST(ArcAndCircle, TransformsKeepThePointsOnTheMovedArc) {
  AcDbArc arc(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 1, 1), 2.0, 0.3, 2.0);
  struct Case {
    const char* name;
    AcGeMatrix3d xform;
  };
  AcGeMatrix3d mirror;
  mirror.setToIdentity();
  // The single negated diagonal entry gives a determinant of -1, which is what the reversed check
  // below detects.
  mirror(0, 0) = -1;  // x -> -x
  const Case cases[] = {
      {"translation", AcGeMatrix3d::translation(AcGeVector3d(-5, 1, 2))},
      {"rotation", AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3).normal())},
      {"mirror", mirror},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy is built from arc's getters, so arc stays unmoved and serves as the reference for
    // every case.
    AcDbArc moved(arc.center(), arc.normal(), arc.radius(), arc.startAngle(), arc.endAngle());
    ASSERT_EQ(moved.transformBy(c.xform), Acad::eOk);
    AcGePoint3d a, b;
    arc.getStartPoint(a);
    arc.getEndPoint(b);
    a.transformBy(c.xform);
    b.transformBy(c.xform);
    AcGePoint3d ma, mb;
    moved.getStartPoint(ma);
    moved.getEndPoint(mb);
    // A mirrored arc runs the other way round.
    bool reversed = c.xform.det() < 0;
    expectNear(reversed ? mb : ma, a, 1e-12);
    expectNear(reversed ? ma : mb, b, 1e-12);
  }
  // Doubling only x would turn the circle into an ellipse, so transformBy must refuse it.
  AcGeMatrix3d stretch;
  stretch.setToIdentity();
  stretch(0, 0) = 2;
  AcDbArc keep(arc.center(), arc.normal(), arc.radius(), arc.startAngle(), arc.endAngle());
  EXPECT_EQ(keep.transformBy(stretch), Acad::eCannotScaleNonUniformly);
  // A refused transform leaves the radius as it was.
  EXPECT_EQ(keep.radius(), 2.0);
}

// Each whole parameter is a vertex. The open polyline ends at 2, and 1.5 lies halfway between
// (1,0,0) and (1,1,1), at (1, 0.5, 0.5). Closing it adds a segment back to the first vertex, so
// the end becomes 3 and parameter 3 is the first vertex again.
TEST(Polyline3d, ParameterCountsVertices) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 0, 0));
  pts.append(AcGePoint3d(1, 1, 1));
  AcDb3dPolyline open(AcDb::k3dSimplePoly, pts, false);
  double t1 = 0;
  open.getEndParam(t1);
  EXPECT_EQ(t1, 2.0);
  AcGePoint3d p;
  open.getPointAtParam(1.5, p);
  expectNear(p, AcGePoint3d(1, 0.5, 0.5));
  AcDb3dPolyline closed(AcDb::k3dSimplePoly, pts, true);
  closed.getEndParam(t1);
  EXPECT_EQ(t1, 3.0);
  closed.getPointAtParam(3.0, p);
  expectNear(p, AcGePoint3d(0, 0, 0));
}

namespace {
// A version 7 spline surface record over the control net, u running fastest; bilinear
// ("nubs" with weight 1, or "nurbs" with the weights given).
const char kSatHeader[] = "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 1e-06 1e-10\n";

// A face on the record "$n" (counting this face as record 0), then the records.
std::string faceOn(int surface, const std::string& records) {
  // The face follows the header directly, so it is record 0 and the records text starts at record
  // 1.
  return std::string(kSatHeader) + "face $-1 -1 $-1 $-1 $-1 $-1 $-1 $" + std::to_string(surface) +
         " forward single #\n" + records + "End-of-ACIS-data\n";
}

// %.17g writes each double so it reads back to the same value. Three such values fit easily in
// buf.
std::string splineRecord(const std::vector<AcGePoint3d>& net, bool rational) {
  std::string t = "spline-surface $-1 -1 $-1 forward { exactsur full ";
  t += rational ? "nurbs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1"
                : "nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1";
  for (const AcGePoint3d& p : net) {
    char buf[120];
    std::snprintf(buf, sizeof buf, " %.17g %.17g %.17g", p.x, p.y, p.z);
    t += buf;
    // Every weight is the same 0.5, and equal weights cancel in the rational form, so a rational
    // net keeps the shape of the plain one.
    if (rational) t += " 0.5";
  }
  return t + " } I I I I #\n";
}

// The spline record sits directly after the face, so the face names record 1.
std::string splineSurfaceText(const std::vector<AcGePoint3d>& net, bool rational) {
  return faceOn(1, splineRecord(net, rational));
}
}  // namespace

TEST(Surface, PlanarityComesFromTheModellerData) {
  // A tilted plane through the origin with normal n; points on it and one lifted by h.
  const AcGeVector3d n = AcGeVector3d(1, -2, 2).normal();
  // a and b are perpendicular to n, so on(s, t, 0) stays in the plane and h lifts a point along n.
  const AcGeVector3d a = n.perpVector(), b = n.crossProduct(a);
  auto on = [&](double s, double t, double h) {
    return AcGePoint3d(0, 0, 0) + a * s + b * t + n * h;
  };
  // The final checks expect this record's plane to have a normal along z and to pass through z =
  // 3.
  const std::string planeRecord = "plane-surface $-1 -1 $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I #\n";
  const std::string coneRecord =
      "cone-surface $-1 -1 $-1 0 0 0 0 0 1 20 0 0 1 I I 0 1 20 forward I I I I #\n";
  const std::string plane = faceOn(1, planeRecord);
  // A lift of 1e-3 on one corner is judged non-planar, while the 1e-5 case below is still planar.
  const std::vector<AcGePoint3d> bent = {on(0, 0, 0), on(4, 0, 0), on(0, 3, 0), on(5, 4, 1e-3)};
  struct Case {
    const char* name;
    std::string sat;
    Acad::ErrorStatus status;
    AcDb::Planarity type;
  };
  const Case cases[] = {
      {"net on a tilted plane", splineSurfaceText({on(0, 0, 0), on(4, 0, 0), on(0, 3, 0), on(5, 4, 0)}, false),
       Acad::eOk, AcDb::kPlanar},
      {"rational net on the plane", splineSurfaceText({on(0, 0, 0), on(4, 0, 0), on(0, 3, 0), on(5, 4, 0)}, true),
       Acad::eOk, AcDb::kPlanar},
      {"one point within the tolerance", splineSurfaceText({on(0, 0, 0), on(4, 0, 0), on(0, 3, 0), on(5, 4, 1e-5)}, false),
       Acad::eOk, AcDb::kPlanar},
      {"one point off the plane", splineSurfaceText(bent, false), Acad::eOk, AcDb::kNonPlanar},
      {"a plane face", plane, Acad::eOk, AcDb::kPlanar},
      // Records the face does not use have no say.
      {"a plane face beside an unused cone", faceOn(2, coneRecord + planeRecord), Acad::eOk,
       AcDb::kPlanar},
      {"a plane face beside a curved net", faceOn(2, splineRecord(bent, false) + planeRecord),
       Acad::eOk, AcDb::kPlanar},
      {"a cone face beside a plane", faceOn(1, coneRecord + planeRecord), Acad::eOk,
       AcDb::kNonPlanar},
      {"a sphere face", faceOn(1, "sphere-surface $-1 -1 $-1 0 0 0 5 1 0 0 0 0 1 forward_v I I I I #\n"),
       Acad::eOk, AcDb::kNonPlanar},
      {"numbered records",
       std::string(kSatHeader) + "-0 face $-1 -1 $-1 $-1 $-1 $-1 $-1 $1 forward single #\n-1 " +
           planeRecord + "End-of-ACIS-data\n",
       Acad::eOk, AcDb::kPlanar},
      {"a spline layout this host does not read",
       faceOn(1, "spline-surface $-1 -1 $-1 forward { ref 3 } I I I I #\n"), Acad::eNotApplicable,
       AcDb::kNonPlanar},
      {"a net cut short", splineSurfaceText({on(0, 0, 0), on(4, 0, 0), on(0, 3, 0)}, false),
       Acad::eNotApplicable, AcDb::kNonPlanar},
      {"surfaces but no face", std::string(kSatHeader) + planeRecord + "End-of-ACIS-data\n",
       Acad::eNotApplicable, AcDb::kNonPlanar},
      {"a face naming no record", faceOn(7, planeRecord), Acad::eNotApplicable, AcDb::kNonPlanar},
      {"no surface at all", "700 0 1 0\n1 1e-06 1e-10\nEnd-of-ACIS-data\n", Acad::eNotApplicable,
       AcDb::kNonPlanar},
  };
  // Cases whose status is not eOk skip the type check, so their kNonPlanar entries are never
  // compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcDbSurface surface(c.sat);
    AcGePlane found;
    AcDb::Planarity type = AcDb::kNonPlanar;
    ASSERT_EQ(surface.getPlane(found, type), c.status);
    if (c.status != Acad::eOk) continue;
    EXPECT_EQ(type, c.type);
  }
  // The plane found is the net's, or the plane record's.
  AcGePlane found;
  AcDb::Planarity type;
  AcDbSurface tilted(splineSurfaceText({on(0, 0, 0), on(4, 0, 0), on(0, 3, 0), on(5, 4, 0)}, false));
  ASSERT_EQ(tilted.getPlane(found, type), Acad::eOk);
  // fabs accepts either orientation of the normal. The next check puts the origin on the plane,
  // where the net was built.
  EXPECT_NEAR(std::fabs(found.normal().dotProduct(n)), 1.0, kTol);
  EXPECT_NEAR(found.normal().dotProduct(found.pointOnPlane().asVector()), 0.0, kTol);
  AcDbSurface planar(plane);
  ASSERT_EQ(planar.getPlane(found, type), Acad::eOk);
  EXPECT_NEAR(found.normal().z, 1.0, kTol);
  EXPECT_NEAR(found.pointOnPlane().z, 3.0, kTol);
}
