#include "polygon_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exact arithmetic on small integers and halves: only rounding of the shoelace sums.
constexpr double kTol = 1e-12;

Polygon2d poly(std::initializer_list<AcGePoint2d> pts) {
  Polygon2d p;
  for (const AcGePoint2d& q : pts) p.append(q);
  return p;
}

const Polygon2d kSquareCcw = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
const Polygon2d kSquareCw = poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
// Concave: an L of area 3.
const Polygon2d kEll = poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});

TEST(PointInPolygon2d, EvenOddWithHalfOpenRule) {
  struct Case {
    const char* name;
    Polygon2d polygon;
    AcGePoint2d p;
    int expected;
  };
  const Case cases[] = {
      {"square centre", kSquareCcw, {0.5, 0.5}, 1},
      {"right of square", kSquareCcw, {1.5, 0.5}, 0},
      {"clockwise square centre", kSquareCw, {0.5, 0.5}, 1},
      {"at a vertex height left of a triangle apex counted once", poly({{0, 0}, {2, 1}, {0, 2}}), {-1, 1}, 0},
      {"at a vertex height inside a triangle", poly({{0, 0}, {2, 1}, {0, 2}}), {1, 1}, 1},
      {"concave notch is outside", kEll, {1.5, 1.5}, 0},
      {"concave arm is inside", kEll, {0.5, 1.5}, 1},
      {"empty polygon", Polygon2d(), {0, 0}, 0},
      {"single vertex", poly({{0, 0}}), {0, 0}, 0},
      {"flat polygon has no inside", poly({{0, 0}, {1, 0}, {2, 0}}), {1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pointInPolygon2d(c.polygon, c.p), c.expected);
  }
}

TEST(PolygonArea2d, SignFollowsOrientation) {
  struct Case {
    const char* name;
    Polygon2d polygon;
    double area;
  };
  const Case cases[] = {
      {"ccw unit square", kSquareCcw, 1.0},
      {"cw unit square", kSquareCw, -1.0},
      {"concave L", kEll, 3.0},
      {"empty", Polygon2d(), 0.0},
      {"single vertex", poly({{3, 4}}), 0.0},
      {"two vertices", poly({{0, 0}, {5, 5}}), 0.0},
      {"collinear", poly({{0, 0}, {1, 1}, {2, 2}}), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(polygonArea2d(c.polygon), c.area, kTol);
  }
}

TEST(PolygonAreaXY, MatchesTheTwoDimensionalFormulaAndIgnoresZ) {
  PolygonXY xy;
  for (const AcGePoint2d& p : kEll) xy.append(ON_3dPoint(p.x, p.y, 7.0 * p.x));
  EXPECT_NEAR(polygonAreaXY(xy), 3.0, kTol);
  EXPECT_EQ(pointInPolygonXY(xy, ON_3dPoint(0.5, 1.5, -9.0)), 1);
  EXPECT_EQ(pointInPolygonXY(xy, ON_3dPoint(1.5, 1.5, 0.0)), 0);
  EXPECT_EQ(pointInPolygonXY(PolygonXY(), ON_3dPoint(0, 0, 0)), 0);
  EXPECT_EQ(polygonAreaXY(PolygonXY()), 0.0);
}

// A counterclockwise triangle with an apex angle of `deg` degrees at (0, 0).
Polygon2d wedge(double deg) {
  const double a = deg * 3.14159265358979 / 180.0;
  return poly({{0, 0}, {10, 0}, {10 * std::cos(a), 10 * std::sin(a)}});
}

TEST(CornersTurn, RefusesSpikesOnly) {
  struct Case {
    const char* name;
    Polygon2d polygon;
    bool expected;
  };
  const Case cases[] = {
      {"ccw square", kSquareCcw, true},
      {"ccw concave L", kEll, true},
      {"corner of half a degree", wedge(0.5), false},
      {"corner of two degrees", wedge(2.0), true},
      {"vertex on a straight edge", poly({{0, 0}, {1, 0}, {2, 0}, {2, 2}}), true},
      // Clockwise, every measured angle is 360 minus the interior one.
      {"cw square", kSquareCw, true},
      {"empty", Polygon2d(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cornersTurn(c.polygon), c.expected);
  }
}

TEST(CleanPolygon, ChecksEdgesAndCornersAndCloses) {
  struct Case {
    const char* name;
    bool ccw;
    std::vector<AcGePoint2d> pts;
    bool expected;
  };
  const Case cases[] = {
      {"ccw square", true, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
      {"cw square given as cw", false, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
      {"cw square given as ccw: every corner 270 degrees", true, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
      {"two vertices closer than 0.0001", true, {{0, 0}, {1, 0}, {1, 1}, {1, 1.00005}, {0, 1}}, false},
      {"edge of 0.00011 is kept", true, {{0, 0}, {1, 0}, {1, 1}, {0.99989, 1}, {0, 1}}, true},
      {"spike", true, {{0, 0}, {10, 0}, {10 * std::cos(0.008), 10 * std::sin(0.008)}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.pts.size());
    Polygon2d out;
    out.setLogicalLength(n + 1);
    EXPECT_EQ(cleanPolygon(c.ccw, n, c.pts.data(), out), c.expected);
    if (c.expected) {
      for (int k = 0; k < n; ++k) EXPECT_TRUE(out[k] == c.pts[static_cast<size_t>(k)]);
      EXPECT_TRUE(out[n] == c.pts[0]);
    }
  }
}

TEST(CleanPolygon, SingleVertexWritesItAndItsCopyThenFails) {
  const AcGePoint2d p(3, 4);
  Polygon2d out;
  out.setLogicalLength(2);
  EXPECT_FALSE(cleanPolygon(true, 1, &p, out));
  EXPECT_TRUE(out[0] == p);
  EXPECT_TRUE(out[1] == p);
}

TEST(CleanPolygon, NothingWrittenBelowOneVertexAndShortListsGrow) {
  Polygon2d out;
  const AcGePoint2d pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_FALSE(cleanPolygon(true, 0, pts, out));
  EXPECT_EQ(out.length(), 0);
  // Given an empty list the routine grows it instead of writing past its end.
  EXPECT_TRUE(cleanPolygon(true, 3, pts, out));
  ASSERT_EQ(out.length(), 4);
  EXPECT_TRUE(out[3] == pts[0]);
  // A longer list keeps its tail.
  Polygon2d longer;
  longer.setLogicalLength(6);
  longer[5] = AcGePoint2d(9, 9);
  EXPECT_TRUE(cleanPolygon(true, 3, pts, longer));
  EXPECT_EQ(longer.length(), 6);
  EXPECT_TRUE(longer[5] == AcGePoint2d(9, 9));
}

TEST(WidenRange, TakesInTheChosenCoordinate) {
  double lo = 0.0, hi = 1.0;
  widenRange(0, AcGePoint3d(2, -5, -5), lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 2.0);
  widenRange(1, AcGePoint3d(9, -3, 9), lo, hi);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 2.0);
  widenRange(2, AcGePoint3d(9, 9, 0.5), lo, hi);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 2.0);
}

TEST(IntersectSegments2d, ResultCodes) {
  struct Case {
    const char* name;
    AcGePoint2d a, b, c, d;
    int code;
    AcGePoint2d x;  // checked for codes 2 and 5
  };
  const double tol = 1e-6;
  const Case cases[] = {
      {"crossing diagonals of a square", {0, 0}, {1, 1}, {1, 0}, {0, 1}, 2, {0.5, 0.5}},
      {"shared end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 7, {}},
      {"line CD through an end of AB", {0, 0}, {2, 0}, {2, -1}, {2, 1}, 7, {}},
      {"line CD near the start of AB", {0, 0}, {2, 0}, {1e-7, -1}, {1e-7, 1}, 7, {}},
      {"crossing beyond B", {0, 0}, {1, 0}, {3, -1}, {3, 1}, 5, {3, 0}},
      {"crossing before A", {0, 0}, {1, 0}, {-2, -1}, {-2, 1}, 5, {-2, 0}},
      {"line CD crosses AB although segment CD does not", {0, 0}, {2, 0}, {1, 1}, {1, 2}, 2, {1, 0}},
      {"collinear", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}},
      {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 1, {}},
      {"AB shorter than tol", {0, 0}, {1e-7, 0}, {0, 1}, {1, 1}, 6, {}},
      {"CD shorter than tol", {0, 0}, {1, 0}, {0, 1}, {0, 1 + 1e-7}, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint2d x(-99, -99);
    EXPECT_EQ(intersectSegments2d(c.a, c.b, c.c, c.d, tol, x), c.code);
    if (c.code == 2 || c.code == 5) {
      EXPECT_NEAR(x.x, c.x.x, 1e-12);
      EXPECT_NEAR(x.y, c.x.y, 1e-12);
    } else {
      EXPECT_TRUE(x == AcGePoint2d(-99, -99));
    }
  }
}

TEST(IntersectLineSegment2d, ResultCodes) {
  struct Case {
    const char* name;
    AcGePoint2d a, b, c, d;
    int code;
    AcGePoint2d x;
  };
  const double tol = 1e-6;
  const Case cases[] = {
      {"line through the end of the segment", {0, 0}, {2, 0}, {2, 5}, {2, 6}, 2, {2, 0}},
      {"line through the start", {0, 0}, {2, 0}, {0, -1}, {0, 1}, 2, {0, 0}},
      {"line just beyond the end within tol", {0, 0}, {1, 0}, {1 + 5e-7, -1}, {1 + 5e-7, 1}, 2, {1 + 5e-7, 0}},
      {"line beyond the end", {0, 0}, {1, 0}, {1.5, -1}, {1.5, 1}, 5, {1.5, 0}},
      {"shared end point is still a crossing", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 2, {1, 0}},
      {"collinear", {0, 0}, {1, 0}, {5, 0}, {6, 0}, 0, {}},
      {"parallel", {0, 0}, {1, 0}, {5, 1}, {6, 1}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint2d x(-99, -99);
    EXPECT_EQ(intersectLineSegment2d(c.a, c.b, c.c, c.d, tol, x), c.code);
    if (c.code == 2 || c.code == 5) {
      EXPECT_NEAR(x.x, c.x.x, 1e-12);
      EXPECT_NEAR(x.y, c.x.y, 1e-12);
    }
  }
}

TEST(FindPointInsidePolygon, ConvexGivesTheVertexAverage) {
  const Polygon2d hexagon = poly({{0, 0}, {4, 0}, {6, 2}, {4, 4}, {0, 4}, {-2, 2}});
  AcGePoint2d x;
  ASSERT_EQ(FindPointInsidePolygon(hexagon, x), 1);
  EXPECT_NEAR(x.x, 2.0, kTol);
  EXPECT_NEAR(x.y, 2.0, kTol);
}

TEST(FindPointInsidePolygon, ThinUShapeGivesAMidpointOfTheProbeCrossings) {
  // Arms 0.2 wide; the vertex average falls in the gap between them.
  const Polygon2d u = poly({{0, 0}, {10, 0}, {10, 10}, {9.8, 10}, {9.8, 0.2}, {0.2, 0.2}, {0.2, 10}, {0, 10}});
  AcGePoint2d x(-1, -1);
  {
    AcGePoint2d average;
    for (const AcGePoint2d& p : u) average += p.asVector() / u.length();
    ASSERT_EQ(pointInPolygon2d(u, average), 0);
  }
  ASSERT_EQ(FindPointInsidePolygon(u, x), 1);
  EXPECT_EQ(pointInPolygon2d(u, x), 1);
  // The longest edge is the first (bottom or right, 10 long, first wins): the probe runs
  // from the average down through (5, 0), so the point is halfway across the base.
  EXPECT_NEAR(x.x, 5.0, 1e-9);
  EXPECT_NEAR(x.y, 0.1, 1e-9);
}

TEST(FindPointInsidePolygon, FailuresPrintAndLeaveTheOutputAlone) {
  struct Case {
    const char* name;
    Polygon2d polygon;
    std::string message;
  };
  const Case cases[] = {
      {"empty", Polygon2d(), " FindPointInsidePolygon: the internal list is empty\n"},
      {"single vertex", poly({{1, 1}}),
       " FindPointInsidePolygon: can't find a point inside a polygon, it may be a degenerated polygon\n"},
      {"all on one line", poly({{0, 0}, {1, 0}, {3, 0}}),
       " FindPointInsidePolygon: can't find a point inside a polygon, it may be a degenerated polygon\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint2d x(7, 7);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FindPointInsidePolygon(c.polygon, x), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_TRUE(x == AcGePoint2d(7, 7));
  }
}

// A loop of line curves; the test owns them.
struct LineLoop {
  std::vector<std::unique_ptr<ON_LineCurve>> curves;
  CurveLoopON loop;
  void add(const ON_3dPoint& a, const ON_3dPoint& b) {
    curves.push_back(std::make_unique<ON_LineCurve>(a, b));
    loop.append(curves.back().get());
  }
  bool headToTail() const {
    const int n = loop.length();
    for (int i = 0; i < n; ++i)
      if (loop[i]->PointAtEnd().DistanceTo(loop[(i + 1) % n]->PointAtStart()) > 1e-12) return false;
    return true;
  }
};

TEST(OrderLoopCurves, ReversesOnlyTheBackwardCurve) {
  LineLoop s;
  s.add({0, 0, 0}, {1, 0, 0});
  s.add({1, 1, 0}, {1, 0, 0});  // backwards
  s.add({1, 1, 0}, {0, 1, 0});
  s.add({0, 1, 0}, {0, 0, 0});
  ASSERT_TRUE(orderLoopCurves(s.loop));
  EXPECT_TRUE(s.headToTail());
  EXPECT_TRUE(s.loop[0]->PointAtStart() == ON_3dPoint(0, 0, 0));
  EXPECT_TRUE(s.loop[1]->PointAtStart() == ON_3dPoint(1, 0, 0));
  EXPECT_TRUE(s.loop[2]->PointAtStart() == ON_3dPoint(1, 1, 0));
}

TEST(OrderLoopCurves, FirstCurveBackwardAndEveryCurveBackward) {
  LineLoop first;
  first.add({1, 0, 0}, {0, 0, 0});  // backwards against the rest
  first.add({1, 0, 0}, {1, 1, 0});
  first.add({1, 1, 0}, {0, 0, 0});
  ASSERT_TRUE(orderLoopCurves(first.loop));
  EXPECT_TRUE(first.headToTail());

  LineLoop all;
  all.add({1, 0, 0}, {0, 0, 0});
  all.add({1, 1, 0}, {1, 0, 0});
  all.add({0, 0, 0}, {1, 1, 0});
  ASSERT_TRUE(orderLoopCurves(all.loop));
  EXPECT_TRUE(all.headToTail());
  // The first step turns the first two curves (their starts meet), the second the last.
  EXPECT_TRUE(all.loop[0]->PointAtStart() == ON_3dPoint(0, 0, 0));
}

TEST(OrderLoopCurves, NullCurveStopsWithFalseAndEmptyLoopIsTrue) {
  LineLoop s;
  s.add({0, 0, 0}, {1, 0, 0});
  s.add({2, 0, 0}, {1, 0, 0});  // reversed by the first step
  s.loop.append(nullptr);
  EXPECT_FALSE(orderLoopCurves(s.loop));
  EXPECT_TRUE(s.loop[1]->PointAtStart() == ON_3dPoint(1, 0, 0));
  CurveLoopON empty;
  EXPECT_TRUE(orderLoopCurves(empty));
}

}  // namespace
