#include "seam_direction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Results are built from a few products of exact inputs and one normalisation.
constexpr double kTol = 1e-9;

AcGePoint3d polar(double radius, double deg, double z = 0.0) {
  const double a = deg * kPi / 180.0;
  return AcGePoint3d(radius * std::cos(a), radius * std::sin(a), z);
}

// One polyline with points at the given angles (degrees) on a circle.
AcGePoint3dArray arc(double radius, double fromDeg, double toDeg, double stepDeg) {
  AcGePoint3dArray pts;
  for (double d = fromDeg; d <= toDeg + 1e-9; d += stepDeg) pts.append(polar(radius, d));
  return pts;
}

void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want) {
  EXPECT_NEAR(got.x, want.x, kTol);
  EXPECT_NEAR(got.y, want.y, kTol);
  EXPECT_NEAR(got.z, want.z, kTol);
}

TEST(IsNearAnyPoint, StrictlyWithinTolerance) {
  AcGePoint2dArray s;
  s.append(AcGePoint2d(0, 0));
  s.append(AcGePoint2d(4, 0));
  EXPECT_TRUE(isNearAnyPoint(AcGePoint2d(4.5, 0), 1.0, s));
  EXPECT_FALSE(isNearAnyPoint(AcGePoint2d(2, 0), 2.0, s));  // exactly 2 away is not within 2
  EXPECT_FALSE(isNearAnyPoint(AcGePoint2d(0, 0), 1.0, AcGePoint2dArray()));
}

TEST(ProbeDirectionInside, FanThroughTheOriginAndListRestored) {
  AcGePoint2dArray s;
  for (int d = 0; d <= 90; d += 30) {
    const AcGePoint3d p = polar(10, d);
    s.append(AcGePoint2d(p.x, p.y));
  }
  const AcGePoint2dArray before = s;
  EXPECT_TRUE(probeDirectionInside(AcGePoint2d(100, 100), 10, s));  // 45 degrees, in the fan
  EXPECT_EQ(s, before);
  EXPECT_FALSE(probeDirectionInside(AcGePoint2d(-1, 1), 10, s));  // 135 degrees
  EXPECT_FALSE(probeDirectionInside(AcGePoint2d(1, -0.2), 10, s));
  EXPECT_EQ(s, before);
}

TEST(FindSeamDirection, GapBetweenTheChainEnds) {
  struct Case {
    const char* name;
    AcArray<AcGePoint3dArray> lists;
    AcGePoint3d expected;
  };
  Case quarter{"quarter of the circle, one polyline", {}, AcGePoint3d(3, 3, 0)};
  quarter.lists.append(arc(10, 0, 90, 10));
  // The same directions met in another order: the chain grows at both ends.
  Case twoWays{"quarter met from the middle outwards", {}, AcGePoint3d(3, 3, 0)};
  twoWays.lists.append(arc(10, 40, 90, 10));
  twoWays.lists.append(arc(10, 0, 30, 10));
  {
    AcGePoint3dArray rev;
    for (int d = 30; d >= 0; d -= 10) rev.append(polar(10, d));
    twoWays.lists[1] = rev;
  }
  // Points at another radius and on the axis change nothing.
  Case mixed{"other radii, points on the axis", {}, AcGePoint3d(3, 3, 0)};
  {
    AcGePoint3dArray pts;
    pts.append(AcGePoint3d(0, 0, 5));
    pts.append(polar(3, 0, 1));
    pts.append(AcGePoint3d(0.005, 0.005, 2));
    pts.append(polar(25, 45, -1));
    pts.append(polar(7, 90, 4));
    mixed.lists.append(pts);
  }
  for (Case* c : {&quarter, &twoWays, &mixed}) {
    SCOPED_TRACE(c->name);
    AcGePoint3d out(-1, -1, -1);
    ASSERT_TRUE(findSeamDirection(c->lists, AcGeMatrix3d(), 10, out));
    expectPoint(out, c->expected);
  }
}

TEST(FindSeamDirection, HalfCircleGivesTheDirectionAcrossTheChord) {
  // Ends 180 degrees apart: 0.3 (F + L) would be the origin, no direction at all.
  AcArray<AcGePoint3dArray> lists;
  lists.append(arc(10, 0, 180, 15));
  AcGePoint3d out;
  ASSERT_TRUE(findSeamDirection(lists, AcGeMatrix3d(), 10, out));
  expectPoint(out, AcGePoint3d(0, -3, 0));
}

TEST(FindSeamDirection, WorksInTheFrameOfTheTransform) {
  // Local frame: origin (1, 2, 3), axis along world X; local x is world Y, local y world Z.
  AcGeMatrix3d toWorld;
  toWorld.setCoordSystem(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);
  AcGePoint3dArray pts = arc(10, 0, 90, 15);
  for (AcGePoint3d& p : pts) {
    p.z = 42.0;  // along the axis
    p.transformBy(toWorld);
  }
  AcArray<AcGePoint3dArray> lists;
  lists.append(pts);
  AcGePoint3d out;
  ASSERT_TRUE(findSeamDirection(lists, toWorld.inverse(), 10, out));
  expectPoint(out, AcGePoint3d(3, 3, 0));
}

TEST(FindSeamDirection, CoveredGapFallsBackToAChainEnd) {
  // Three quarters covered: 0.3 (F + L) points into the covered side of the chord's
  // polygon and so does its opposite, so an end of the chain is the answer.
  AcArray<AcGePoint3dArray> lists;
  lists.append(arc(10, 0, 270, 10));
  AcGePoint3d out;
  ASSERT_TRUE(findSeamDirection(lists, AcGeMatrix3d(), 10, out));
  expectPoint(out, polar(10, 270));
}

TEST(FindSeamDirection, CloseEndsPickTheFirstPolylineTouchingAnEnd) {
  const double r = 10;
  // Ends 5 degrees apart; the first polyline lies at another radius and touches neither.
  AcGePoint3dArray inner;
  inner.append(polar(5, 0));
  inner.append(polar(5, 5));
  AcGePoint3dArray startOnly;
  startOnly.append(polar(r, 0));
  AcGePoint3dArray both;
  both.append(polar(r, 0));
  both.append(polar(r, 5));

  struct Case {
    const char* name;
    AcArray<AcGePoint3dArray> lists;
    AcGePoint3d expected;
  };
  Case c1{"polyline touching both ends: the last end wins", {}, polar(r, 5)};
  c1.lists.append(inner);
  c1.lists.append(both);
  Case c2{"first touching polyline meets the first end", {}, polar(r, 0)};
  c2.lists.append(inner);
  c2.lists.append(startOnly);
  c2.lists.append(both);
  Case c3{"no polyline touches: the last end", {}, polar(r, 5)};
  c3.lists.append(inner);
  for (Case* c : {&c1, &c2, &c3}) {
    SCOPED_TRACE(c->name);
    AcGePoint3d out;
    ASSERT_TRUE(findSeamDirection(c->lists, AcGeMatrix3d(), r, out));
    expectPoint(out, c->expected);
  }
}

TEST(FindSeamDirection, SecondPointTooNearTheFirstIsNotAdded) {
  // 0.005 apart with r = 10 (eps 0.01): the chain keeps one point, so both ends are the
  // first point. Had the second been added, the polyline's end would pick it.
  AcArray<AcGePoint3dArray> lists;
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(10, 0, 0));
  pts.append(AcGePoint3d(10, 0.005, 0));
  lists.append(pts);
  AcGePoint3d out;
  ASSERT_TRUE(findSeamDirection(lists, AcGeMatrix3d(), 10, out));
  expectPoint(out, AcGePoint3d(10, 0, 0));
}

TEST(FindSeamDirection, NothingOffTheAxisGivesFalseAndLeavesOut) {
  AcArray<AcGePoint3dArray> lists;
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(0.009, -0.009, 50));
  lists.append(pts);
  lists.append(AcGePoint3dArray());
  AcGePoint3d out(7, 8, 9);
  EXPECT_FALSE(findSeamDirection(lists, AcGeMatrix3d(), 10, out));
  expectPoint(out, AcGePoint3d(7, 8, 9));
  EXPECT_FALSE(findSeamDirection(AcArray<AcGePoint3dArray>(), AcGeMatrix3d(), 10, out));
}

}  // namespace
