/*
 * Tests for the 2D polygon helpers: even-odd point containment, the signed shoelace area,
 * corner-angle checks, `cleanPolygon`, `widenRange`, segment and line-segment intersection codes,
 * `FindPointInsidePolygon`, and `orderLoopCurves`. Most tests are tables of named cases run under
 * `SCOPED_TRACE`, with polygons built from literal vertex lists by `poly`. Several tests check
 * that failing calls leave their output untouched. The intersection tests also check that
 * tolerances act as distances at every scale and far from the origin.
 */
#include "polygon_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exact arithmetic on small integers and halves: only rounding of the shoelace sums.
constexpr double kTol = 1e-12;

// Appends the points in order; no closing vertex is added.
Polygon2d poly(std::initializer_list<AcGePoint2d> pts) {
  Polygon2d p;
  for (const AcGePoint2d& q : pts) p.append(q);
  return p;
}

const Polygon2d kSquareCcw = poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
// The same square as kSquareCcw with the vertices in the opposite order.
const Polygon2d kSquareCw = poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
// Concave: an L of area 3.
const Polygon2d kEll = poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});

// Containment returns 1 inside and 0 outside, with the polygon taken as closed from the last
// vertex back to the first. In the triangle cases, a horizontal line at y = 1 passes through the
// apex (2, 1), where two edges meet; counting that apex once gives the expected parity on both
// sides. Empty, one-vertex and flat polygons have no inside.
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

// Counterclockwise order gives a positive area and clockwise a negative one; fewer than three
// vertices or collinear vertices give 0.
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

TEST(PolygonArea2d, FarFromTheOriginKeepsItsAreaAndSign) {
  // Products of coordinates near 1e8 are 1e16 and their sum lost the whole area.
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {{"at the origin", 0, 0}, {"at 1e8", 1e8, 1e8}, {"at -3e7, 5e9", -3e7, 5e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon2d ccw, cw;
    PolygonXY ccwXY;
    // The same unit squares shifted by (x, y); the absolute kTol still applies, so rounding in
    // products of coordinates near 1e16 would break it.
    for (const AcGePoint2d& p : kSquareCcw) {
      ccw.append(AcGePoint2d(p.x + c.x, p.y + c.y));
      ccwXY.append(ON_3dPoint(p.x + c.x, p.y + c.y, 0.0));
    }
    for (const AcGePoint2d& p : kSquareCw) cw.append(AcGePoint2d(p.x + c.x, p.y + c.y));
    EXPECT_NEAR(polygonArea2d(ccw), 1.0, kTol);
    EXPECT_NEAR(polygonArea2d(cw), -1.0, kTol);
    EXPECT_NEAR(polygonAreaXY(ccwXY), 1.0, kTol);
  }
}

TEST(PolygonAreaXY, MatchesTheTwoDimensionalFormulaAndIgnoresZ) {
  PolygonXY xy;
  // z is set to 7x, so any use of z would change both the area and the containment results.
  for (const AcGePoint2d& p : kEll) xy.append(ON_3dPoint(p.x, p.y, 7.0 * p.x));
  EXPECT_NEAR(polygonAreaXY(xy), 3.0, kTol);
  EXPECT_EQ(pointInPolygonXY(xy, ON_3dPoint(0.5, 1.5, -9.0)), 1);
  EXPECT_EQ(pointInPolygonXY(xy, ON_3dPoint(1.5, 1.5, 0.0)), 0);
  EXPECT_EQ(pointInPolygonXY(PolygonXY(), ON_3dPoint(0, 0, 0)), 0);
  EXPECT_EQ(polygonAreaXY(PolygonXY()), 0.0);
}

// A counterclockwise triangle with an apex angle of `deg` degrees at (0, 0).
Polygon2d wedge(double deg) {
  // Vertices at the origin, at (10, 0) and at the angle `a`, so the corner at the origin is the
  // narrow one.
  const double a = deg * 3.14159265358979 / 180.0;
  return poly({{0, 0}, {10, 0}, {10 * std::cos(a), 10 * std::sin(a)}});
}

// A corner of 0.5 degrees is refused and one of 2 degrees is kept, so the limit lies in between. A
// straight 180-degree vertex and the 270-degree corners of a clockwise square pass, and an empty
// polygon passes.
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
      // The points are checked only on success, since a failure may leave `out` partly written.
      for (int k = 0; k < n; ++k) EXPECT_TRUE(out[k] == c.pts[static_cast<size_t>(k)]);
      EXPECT_TRUE(out[n] == c.pts[0]);
    }
  }
}

TEST(CleanPolygon, SingleVertexWritesItAndItsCopyThenFails) {
  const AcGePoint2d p(3, 4);
  Polygon2d out;
  out.setLogicalLength(2);
  // With n = 1 the vertex and its closing copy are written before the call returns false.
  EXPECT_FALSE(cleanPolygon(true, 1, &p, out));
  EXPECT_TRUE(out[0] == p);
  EXPECT_TRUE(out[1] == p);
}

TEST(CleanPolygon, NothingWrittenBelowOneVertexAndShortListsGrow) {
  Polygon2d out;
  const AcGePoint2d pts[3] = {{0, 0}, {1, 0}, {0, 1}};
  // With n = 0 nothing is written and the empty list stays empty.
  EXPECT_FALSE(cleanPolygon(true, 0, pts, out));
  EXPECT_EQ(out.length(), 0);
  // Given an empty list the routine grows it instead of writing past its end.
  EXPECT_TRUE(cleanPolygon(true, 3, pts, out));
  // Three vertices plus the closing copy of pts[0].
  ASSERT_EQ(out.length(), 4);
  EXPECT_TRUE(out[3] == pts[0]);
  // A longer list keeps its tail.
  Polygon2d longer;
  longer.setLogicalLength(6);
  longer[5] = AcGePoint2d(9, 9);
  EXPECT_TRUE(cleanPolygon(true, 3, pts, longer));
  // The list is grown only when too short; a longer one keeps its length and its entries past
  // index n.
  EXPECT_EQ(longer.length(), 6);
  EXPECT_TRUE(longer[5] == AcGePoint2d(9, 9));
}

TEST(WidenRange, TakesInTheChosenCoordinate) {
  double lo = 0.0, hi = 1.0;
  // The first argument picks the coordinate, 0 for x, 1 for y and 2 for z, and lo and hi widen
  // only as far as needed to include it.
  widenRange(0, AcGePoint3d(2, -5, -5), lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 2.0);
  widenRange(1, AcGePoint3d(9, -3, 9), lo, hi);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 2.0);
  // z = 0.5 already lies in [-3, 2], so nothing changes.
  widenRange(2, AcGePoint3d(9, 9, 0.5), lo, hi);
  EXPECT_EQ(lo, -3.0);
  EXPECT_EQ(hi, 2.0);
}

// Codes: 2 means the lines cross within AB, 5 that they cross outside AB, 7 that the crossing is
// at an end of AB within tol, 0 collinear, 1 parallel and 6 that a segment is shorter than tol.
// The crossing is classified by its place on AB only: CD may miss AB and still give 2. The output
// point is written only for codes 2 and 5.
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
      // For every other code the sentinel must survive, so callers cannot read a point from those
      // results.
      EXPECT_TRUE(x == AcGePoint2d(-99, -99));
    }
  }
}

TEST(IntersectSegments2d, TolerancesAreDistancesAtEveryScale) {
  // Crossing products are lengths squared: against an absolute 1e-5, segments shorter than
  // about 3e-3 were all parallel and, crossing, on one line.
  const double tol = 1e-5;
  for (double size : {0.002, 1.0, 1000.0}) {
    SCOPED_TRACE(size);
    AcGePoint2d x(-99, -99);
    // The same square diagonals at three sizes must cross at the centre with an error relative to
    // the size.
    EXPECT_EQ(intersectSegments2d({0, 0}, {size, size}, {size, 0}, {0, size}, tol, x), kCrossInside);
    EXPECT_NEAR(x.x, 0.5 * size, 1e-12 * size);
    EXPECT_NEAR(x.y, 0.5 * size, 1e-12 * size);
    x = AcGePoint2d(-99, -99);
    EXPECT_EQ(intersectLineSegment2d({0, 0}, {size, size}, {size, 0}, {0, size}, tol, x), kCrossInside);
    EXPECT_NEAR(x.x, 0.5 * size, 1e-12 * size);
    // Parallel a tenth of the tolerance apart: one line; ten tolerances apart: parallel.
    EXPECT_EQ(intersectSegments2d({0, 0}, {size, 0}, {2 * size, 0.1 * tol}, {3 * size, 0.1 * tol}, tol, x),
              kCrossCollinear);
    EXPECT_EQ(intersectSegments2d({0, 0}, {size, 0}, {2 * size, 10 * tol}, {3 * size, 10 * tol}, tol, x),
              kCrossParallel);
    EXPECT_EQ(intersectLineSegment2d({0, 0}, {size, 0}, {0, 10 * tol}, {size, 10 * tol}, tol, x), kCrossParallel);
    // A crossing half a tolerance from an end is at that end; five tolerances in, it is inside.
    EXPECT_EQ(intersectSegments2d({0, 0}, {size, 0}, {0.5 * tol, -1}, {0.5 * tol, 1}, tol, x), kCrossAtEnd);
    EXPECT_EQ(intersectSegments2d({0, 0}, {size, 0}, {5 * tol, -1}, {5 * tol, 1}, tol, x), kCrossInside);
    EXPECT_NEAR(x.x, 5 * tol, 1e-12);
  }
  // Long segments that draw apart by less than the tolerance over their length lie on one
  // line; their lines' crossing far away is no crossing.
  AcGePoint2d x(-99, -99);
  // CD lies 3e-6 and 4e-6 off the x-axis, both under tol = 1e-5, so the pair is collinear even
  // though the lines meet far away.
  EXPECT_EQ(intersectSegments2d({0, 0}, {100, 0}, {200, 3e-6}, {300, 4e-6}, tol, x), kCrossCollinear);
  // A shallow crossing of long segments is still found.
  EXPECT_EQ(intersectSegments2d({0, 0}, {100, 0}, {0, -1e-4}, {100, 1e-4}, tol, x), kCrossInside);
  EXPECT_NEAR(x.x, 50.0, 1e-9);
}

// Here AB is the segment and CD an unbounded line. A line through an end of AB, or within tol
// beyond it, gives 2 with the actual crossing point, such as 1 + 5e-7, rather than code 7. Beyond
// that the code is 5.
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
  // The vertex average is ((0+4+6+4+0-2)/6, (0+0+2+4+4+2)/6) = (2, 2), which lies inside the
  // convex hexagon.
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
    // The average is (40/8, 40.4/8) = (5, 5.05), in the open gap between the arms, so the test
    // checks that this is outside before relying on the fallback.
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

// An axis-aligned rectangle [x0, x1] x [y0, y1].
struct Box {
  double x0, y0, x1, y1;
};

TEST(FindPointInsidePolygon, SmallAndLargeConcaveShapesGiveAPointStrictlyInside) {
  // Each shape is a union of rectangles and its outline. The probe's crossings were judged
  // with an absolute tolerance on lengths squared, and a crossing met at a vertex by two
  // edges gave that vertex as the midpoint; the L's vertex average is its inner corner.
  struct Shape {
    const char* name;
    std::vector<AcGePoint2d> outline;
    std::vector<Box> boxes;
  };
  const Shape shapes[] = {
      {"U", {{0, 0}, {10, 0}, {10, 10}, {9.8, 10}, {9.8, 0.2}, {0.2, 0.2}, {0.2, 10}, {0, 10}},
       {{0, 0, 10, 0.2}, {0, 0, 0.2, 10}, {9.8, 0, 10, 10}}},
      {"L, vertex average at the inner corner", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
       {{0, 0, 2, 1}, {0, 0, 1, 2}}},
      {"C", {{0, 0}, {10, 0}, {10, 0.2}, {0.2, 0.2}, {0.2, 9.8}, {10, 9.8}, {10, 10}, {0, 10}},
       {{0, 0, 10, 0.2}, {0, 0, 0.2, 10}, {0, 9.8, 10, 10}}},
  };
  struct Placement {
    const char* name;
    double scale, offset;
  };
  // The outlines span about 10 units, so a scale of 1e-5 gives a shape of size 1e-4. The last
  // placement moves a size-10 shape to 1e6.
  const Placement placements[] = {{"size 1e-4", 1e-5, 0}, {"size 1e-2", 1e-3, 0}, {"size 10", 1, 0},
                                  {"size 1e4", 1e3, 0}, {"size 10 at 1e6", 1, 1e6}};
  for (const Shape& shape : shapes) {
    for (const Placement& at : placements) {
      // Every start vertex, both directions.
      const int n = static_cast<int>(shape.outline.size());
      for (int start = 0; start < n; ++start) {
        for (bool reverse : {false, true}) {
          SCOPED_TRACE(std::string(shape.name) + ", " + at.name + ", start " + std::to_string(start) +
                       (reverse ? ", clockwise" : ""));
          Polygon2d polygon;
          for (int k = 0; k < n; ++k) {
            // Walks the outline from `start`, backwards when `reverse` is set; adding n keeps the
            // index non-negative.
            const int i = reverse ? (start - k + n) % n : (start + k) % n;
            const AcGePoint2d& p = shape.outline[static_cast<size_t>(i)];
            polygon.append(AcGePoint2d(at.offset + at.scale * p.x, at.offset + at.scale * p.y));
          }
          AcGePoint2d x(-1, -1);
          ASSERT_EQ(FindPointInsidePolygon(polygon, x), 1);
          // Strictly inside one of the rectangles, by a margin well beyond rounding.
          const double margin = 1e-9 * (at.scale * 10 + at.offset);
          bool inside = false;
          for (const Box& b : shape.boxes) {
            inside = inside || (x.x > at.offset + at.scale * b.x0 + margin && x.x < at.offset + at.scale * b.x1 - margin &&
                                x.y > at.offset + at.scale * b.y0 + margin && x.y < at.offset + at.scale * b.y1 - margin);
          }
          EXPECT_TRUE(inside) << "(" << x.x << ", " << x.y << ")";
        }
      }
    }
  }
}

// Each failure returns 0, prints one line to stdout and leaves the output point as it was. An
// empty list gets its own message, while one vertex or vertices all on one line give the
// degenerate-polygon message.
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
    // Captures stdout so the printed message can be compared exactly.
    testing::internal::CaptureStdout();
    EXPECT_EQ(FindPointInsidePolygon(c.polygon, x), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_TRUE(x == AcGePoint2d(7, 7));
  }
}

// A loop of line curves; the test owns them.
struct LineLoop {
  // Owns the curves; `loop` holds only raw pointers to them, so it must not be used after the
  // LineLoop is gone.
  std::vector<std::unique_ptr<ON_LineCurve>> curves;
  CurveLoopON loop;
  void add(const ON_3dPoint& a, const ON_3dPoint& b) {
    curves.push_back(std::make_unique<ON_LineCurve>(a, b));
    loop.append(curves.back().get());
  }
  // True when each curve ends within 1e-12 of where the next one starts, with the last one
  // wrapping to the first.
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
  // Only the second curve should be reversed; the starts checked below show that the other curves
  // keep their direction.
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
  // The first curve runs against the rest and must be turned without the loop being reordered.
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
  // A null entry makes the call return false. Curves before it have already been processed, as the
  // reversed second curve shows.
  EXPECT_FALSE(orderLoopCurves(s.loop));
  EXPECT_TRUE(s.loop[1]->PointAtStart() == ON_3dPoint(1, 0, 0));
  CurveLoopON empty;
  // An empty loop has nothing to order and succeeds.
  EXPECT_TRUE(orderLoopCurves(empty));
}

}  // namespace
