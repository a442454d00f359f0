/*
 * Checks offsetPlanarCurve, which takes a curve, the normal of its plane and a signed distance,
 * and returns a new curve the caller owns, or null when it cannot offset. Each test wraps the
 * result in a unique_ptr, checks its kind and measures it against the input: sampled distances,
 * the side its start moved to, and for arcs and closed ellipses their exact centre and radii. A
 * positive distance moves a curve towards the normal crossed with its tangent, so an arc running
 * counterclockwise about z shrinks towards its centre.
 */
#include "curve_offset.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gearc3d.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"

namespace {

const double kPi = 3.14159265358979323846;
// Exact offsets (lines, arcs) keep the distance to rounding.
const double kExact = 1e-9;
// Sampled cubic fits of curves of size ~10 keep it this closely.
const double kFitted = 1e-3;

// Builds a clamped cubic in the plane z = 1 from nine knots and five control points (nine = five
// plus degree 3 plus one), with one inner knot at 1; the caller owns the returned curve.
AcGeNurbCurve3d* planarCubic() {
  AcGeKnotVector kv;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 2.0}) kv.append(k);
  AcGePoint3dArray cp;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(3, 2, 1), AcGePoint3d(6, 3, 1), AcGePoint3d(9, 2, 1),
                               AcGePoint3d(12, 0, 1)})
    cp.append(p);
  return new AcGeNurbCurve3d(3, kv, cp);
}

// Smallest and largest distance from points of `moved` to `original`.
void distanceRange(const AcGeCurve3d& moved, const AcGeCurve3d& original, double& lo, double& hi) {
  AcGeInterval range;
  moved.getInterval(range);
  lo = 1e300;
  hi = 0;
  // Samples 101 evenly spaced parameters of moved's own interval, both ends included; lo starts
  // far above any real distance so that the first sample sets it.
  const int n = 100;
  for (int i = 0; i <= n; ++i) {
    const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / n;
    const double dist = original.distanceTo(moved.evalPoint(t));
    lo = std::min(lo, dist);
    hi = std::max(hi, dist);
  }
}

// One table over four curve kinds, with the arc, ellipse and cubic each used once per side. An arc
// stays a circular arc and a line stays a segment, so they keep the distance to rounding; an open
// ellipse and a spline come back as fitted NURBS, held only to kFitted.
TEST(OffsetPlanarCurve, OffsetsKeepTheDistance) {
  struct Case {
    const char* name;
    std::shared_ptr<AcGeCurve3d> curve;
    double d;
    AcGe::EntityId kind;
    double tolerance;
  };
  const AcGeVector3d z = AcGeVector3d::kZAxis;
  // Radius 5 about (1,1,0) from angle 1 to 2.5: an offset of 1.5 leaves radius 3.5, and -2 gives
  // radius 7.
  auto arc = std::make_shared<AcGeCircArc3d>(AcGePoint3d(1, 1, 0), z, AcGeVector3d::kXAxis, 5.0, 1.0, 2.5);
  // Open because it runs only from parameter 0.5 to 2; a closed ellipse keeps its kind, as a later
  // test shows.
  auto ellipse = std::make_shared<AcGeEllipArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                  8.0, 5.0, 0.5, 2.0);
  auto cubic = std::shared_ptr<AcGeCurve3d>(planarCubic());
  auto line = std::make_shared<AcGeLineSeg3d>(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
  const Case cases[] = {
      {"arc, towards the centre", arc, 1.5, AcGe::kCircArc3d, kExact},
      {"arc, away from the centre", arc, -2.0, AcGe::kCircArc3d, kExact},
      {"open ellipse, inside", ellipse, 1.0, AcGe::kNurbCurve3d, kFitted},
      {"open ellipse, outside", ellipse, -1.0, AcGe::kNurbCurve3d, kFitted},
      {"NURBS curve", cubic, 0.5, AcGe::kNurbCurve3d, kFitted},
      {"NURBS curve, other side", cubic, -0.5, AcGe::kNurbCurve3d, kFitted},
      {"slanted line", line, 2.0, AcGe::kLineSeg3d, kExact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeCurve3d> moved(offsetPlanarCurve(c.curve.get(), z, c.d));
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->isKindOf(c.kind));
    double lo, hi;
    distanceRange(*moved, *c.curve, lo, hi);
    // Both the nearest and the farthest of the 101 samples must sit at |d|, so no stretch of the
    // result drifts in or out.
    EXPECT_NEAR(lo, std::fabs(c.d), c.tolerance);
    EXPECT_NEAR(hi, std::fabs(c.d), c.tolerance);
    // The start moves to the side z x T, scaled by the signed distance.
    AcGeInterval a, b;
    c.curve->getInterval(a);
    moved->getInterval(b);
    AcGeVector3dArray derivs;
    const AcGePoint3d s = c.curve->evalPoint(a.lowerBound(), 1, derivs);
    // Worked for the slanted line: unit tangent (0.6,0.8,0), z x T = (-0.8,0.6,0), and d = 2 puts
    // the expected start at (-1.6,1.2,0).
    const AcGePoint3d expected = s + z.crossProduct(derivs[0].normal()) * c.d;
    EXPECT_LT(moved->evalPoint(b.lowerBound()).distanceTo(expected), c.tolerance);
  }
}

// Along the x axis, z x T is the y axis, so d = 2 lifts both ends to y = 2 and d = -2 drops them
// to y = -2.
TEST(OffsetPlanarCurve, LineMovesToEitherSide) {
  const AcGeLineSeg3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  for (double d : {2.0, -2.0}) {
    SCOPED_TRACE(d);
    std::unique_ptr<AcGeCurve3d> moved(offsetPlanarCurve(&line, AcGeVector3d::kZAxis, d));
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->isKindOf(AcGe::kLineSeg3d));
    const auto& seg = static_cast<const AcGeLineSeg3d&>(*moved);
    EXPECT_TRUE(seg.startPoint().isEqualTo(AcGePoint3d(0, d, 0)));
    EXPECT_TRUE(seg.endPoint().isEqualTo(AcGePoint3d(10, d, 0)));
  }
}

// Radius 3 around (2,0,0), angles measured from the y axis between 0.7 and 2 rad; an offset of 1
// towards the centre leaves radius 2 about the same centre.
TEST(OffsetPlanarCurve, ArcStaysConcentricOverItsOwnAngles) {
  const AcGeCircArc3d arc(AcGePoint3d(2, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 3.0, 0.7, 2.0);
  std::unique_ptr<AcGeCurve3d> moved(offsetPlanarCurve(&arc, AcGeVector3d::kZAxis, 1.0));
  ASSERT_NE(moved, nullptr);
  ASSERT_TRUE(moved->isKindOf(AcGe::kCircArc3d));
  const auto& out = static_cast<const AcGeCircArc3d&>(*moved);
  EXPECT_TRUE(out.center().isEqualTo(arc.center()));
  EXPECT_NEAR(out.radius(), 2.0, kExact);
  // Corresponding ends lie on the same rays from the centre.
  EXPECT_LT(((out.startPoint() - out.center()).normal() - (arc.startPoint() - arc.center()).normal()).length(), kExact);
  EXPECT_LT(((out.endPoint() - out.center()).normal() - (arc.endPoint() - arc.center()).normal()).length(), kExact);
}

// A closed ellipse keeps its kind: the major radius drops by d and the minor radius keeps its
// ratio to it. With d = 1.5 the radii become 4.5 and 3 * 4.5 / 6 = 2.25; with d = -1.5 they become
// 7.5 and 3.75.
TEST(OffsetPlanarCurve, ClosedEllipseScalesAboutItsCentre) {
  const AcGeEllipArc3d ellipse(AcGePoint3d(1, 2, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 6.0, 3.0);
  for (double d : {1.5, -1.5}) {
    SCOPED_TRACE(d);
    std::unique_ptr<AcGeCurve3d> moved(offsetPlanarCurve(&ellipse, AcGeVector3d::kZAxis, d));
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->isKindOf(AcGe::kEllipArc3d));
    const auto& out = static_cast<const AcGeEllipArc3d&>(*moved);
    EXPECT_TRUE(out.center().isEqualTo(ellipse.center()));
    EXPECT_NEAR(out.majorRadius(), 6.0 - d, kExact);
    EXPECT_NEAR(out.minorRadius(), 3.0 * (6.0 - d) / 6.0, kExact);
    EXPECT_TRUE(out.isClosed());
    // The major vertices sit at the offset distance.
    EXPECT_NEAR(ellipse.distanceTo(out.evalPoint(0.0)), std::fabs(d), kExact);
    EXPECT_NEAR(ellipse.distanceTo(out.evalPoint(kPi)), std::fabs(d), kExact);
  }
}

// Every case must give null: a null curve, two kinds with no offset here (a polyline and an
// unbounded line), and curves that the distance would shrink to a point or turn inside out.
TEST(OffsetPlanarCurve, NothingToOffset) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  const AcGePolyline3d polyline(pts);
  const AcGeLine3d unbounded(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
  const AcGeEllipArc3d tiny(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.000009, 0.000005);
  // Offsets through the centre would turn the curve inside out.
  const AcGeCircArc3d small(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
  const AcGeEllipArc3d narrow(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 2.0, 1.0);
  struct Case {
    const char* name;
    const AcGeCurve3d* curve;
    double d;
  };
  // The unit circle would reach radius -0.5 under 1.5 and radius 0 under 1; the narrow ellipse's
  // major radius of 2 would reach -0.5 under 2.5.
  const Case cases[] = {
      {"null curve", nullptr, 1.0},
      {"polyline", &polyline, 1.0},
      {"infinite line", &unbounded, 1.0},
      {"closed ellipse with a tiny major radius", &tiny, 0.000001},
      {"circle offset past its centre", &small, 1.5},
      {"circle offset onto its centre", &small, 1.0},
      {"ellipse offset past its centre", &narrow, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(offsetPlanarCurve(c.curve, AcGeVector3d::kZAxis, c.d), nullptr);
  }
}

}  // namespace
