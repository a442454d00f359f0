// Picked drawing curves sampled for mapping, and picked curves mapped onto a pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>
#include <vector>

#include "acadhost.h"
#include "dbents.h"
#include "dbspline.h"
#include "genurb3d.h"
#include "flatten_fixtures.h"
#include "hostile_fixtures.h"
#include "sat_run.h"

using flatfix::kPi;

namespace {

TEST(Mapping, DrawingCurveSamples) {
  AcGePoint3dArray cps;
  AcGeDoubleArray knots, weights;
  for (int k = 0; k < 4; ++k) cps.append(AcGePoint3d(k, k * k, 0));
  for (double t : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(t);
  AcDbSpline spline(3, false, false, false, cps, knots, weights);
  AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0);
  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
  struct Case {
    const char* name;
    const AcDbCurve* curve;
    size_t count;
  };
  const Case cases[] = {{"a line: its two ends", &line, 2},
                        {"a spline: four per control point and one", &spline, 17},
                        {"any other curve: 51", &circle, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointList pts;
    sampleDrawingCurve(c.curve, pts);
    EXPECT_EQ(pts.size(), c.count);
  }
  PointList none;
  sampleDrawingCurve(nullptr, none);
  EXPECT_TRUE(none.empty());
}

// A quarter cylinder of radius 10 and height 30 about the z axis, as a ruled surface.
ON_NurbsSurface* quarterCylinder() {
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, kPi / 2));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 30}, 10.0, kPi / 2));
  return flatfix::ruledSurface(*bottom, *top);
}

TEST(Mapping, CircleOnCylinderPatchMapsToStraightLine) {
  // A horizontal arc at height 12 on the quarter cylinder.
  flatfix::Face face(quarterCylinder());
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->getSurfaceKind(), kKindCylinderFromArcs);
  AcDbArc arc(AcGePoint3d(0, 0, 12), 10.0, 0.1, 1.4);
  std::unique_ptr<AcGeCurve3d> mapped(f->mapCurve(&arc));
  ASSERT_TRUE(mapped);
  for (const AcGePoint3d& p : flatfix::samples(mapped.get(), 20)) EXPECT_NEAR(p.y, 12.0, 1e-6);
  const auto ends = flatfix::samples(mapped.get(), 1);
  EXPECT_NEAR(std::fabs(ends[1].x - ends[0].x), 10 * 1.3, 1e-6);
}

TEST(Mapping, APickThatRunsBackAndForthIsDrawnWhole) {
  // A picked polyline that runs up and down one ruling of a quarter cylinder 100 times:
  // its points lie so close together against its length that the fit thins them to its
  // two ends and gives up. It is drawn through its points: up and down the ruling's
  // development, 200 pieces of 20.
  flatfix::Face face(quarterCylinder());
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  const double a = 0.6, low = 5.0, high = 25.0;
  const int pieces = 200;
  AcGePoint3dArray cps;
  AcGeDoubleArray knots, weights;
  for (int k = 0; k <= pieces; ++k)
    cps.append(AcGePoint3d(10 * std::cos(a), 10 * std::sin(a), k % 2 ? high : low));
  knots.append(0.0);
  for (int k = 0; k <= pieces; ++k) knots.append(k);
  knots.append(pieces);
  AcDbSpline zigzag(1, false, false, false, cps, knots, weights);
  std::unique_ptr<AcGeCurve3d> mapped(f->mapCurve(&zigzag));
  ASSERT_TRUE(mapped);
  // The pick is drawn through its samples; on the ruling each develops to its height.
  PointList picked;
  sampleDrawingCurve(&zigzag, picked);
  double expected = 0.0, lowest = high, highest = low;
  for (size_t k = 0; k < picked.size(); ++k) {
    if (k > 0) expected += std::fabs(picked[k].z - picked[k - 1].z);
    lowest = std::min(lowest, picked[k].z);
    highest = std::max(highest, picked[k].z);
  }
  ASSERT_GT(expected, 0.8 * pieces * (high - low));  // it runs up and down, not along
  // Every point on one line across the pattern, between the lowest and highest sample.
  const auto points = flatfix::samples(mapped.get(), 40 * pieces);
  double below = high, above = low;
  for (const AcGePoint3d& p : points) {
    EXPECT_NEAR(p.x, points.front().x, 1e-9);
    below = std::min(below, p.y);
    above = std::max(above, p.y);
  }
  EXPECT_NEAR(below, lowest, 1e-9);
  EXPECT_NEAR(above, highest, 1e-9);
  AcGeInterval range;
  mapped->getInterval(range);
  EXPECT_NEAR(mapped->length(range.lowerBound(), range.upperBound()), expected, 1e-9 * expected);
}

TEST(Mapping, CurveOnFreeFormPatchKeepsItsLength) {
  flatfix::Face face(flatfix::bezierPatch(
      10.0, [](double x, double y) { return 0.04 * (x * x - 0.5 * y * y) + 0.02 * x * y; }));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  // A surface curve along a parameter line, given as a 3D polyline of surface points.
  AcGePoint3dArray pts;
  double length3d = 0.0;
  ON_3dPoint prev;
  for (int k = 0; k <= 60; ++k) {
    const ON_3dPoint p = face.surface->PointAt(0.2 + 0.6 * k / 60, 0.5);
    if (k) length3d += p.DistanceTo(prev);
    prev = p;
    pts.append(AcGePoint3d(p.x, p.y, p.z));
  }
  AcDb3dPolyline poly(AcDb::k3dSimplePoly, pts);
  std::unique_ptr<AcGeCurve3d> mapped(f->mapCurve(&poly));
  ASSERT_TRUE(mapped);
  const auto s = flatfix::samples(mapped.get(), 200);
  double length2d = 0.0;
  for (size_t k = 1; k < s.size(); ++k) length2d += s[k].distanceTo(s[k - 1]);
  EXPECT_NEAR(length2d, length3d, 1e-3 * length3d);

  // The same curve as a host geometry curve, sampled over its own interval.
  AcGeNurbCurve3d through(pts);
  std::unique_ptr<AcGeCurve3d> again(f->mapAcGeCurveOnGrid(&through));
  ASSERT_TRUE(again);
  const auto t = flatfix::samples(again.get(), 200);
  double length2 = 0.0;
  for (size_t k = 1; k < t.size(); ++k) length2 += t[k].distanceTo(t[k - 1]);
  EXPECT_NEAR(length2, length3d, 1e-3 * length3d);
  EXPECT_EQ(f->mapAcGeCurveOnGrid(nullptr), nullptr);
}

}  // namespace

namespace {

TEST(Mapping, APickedSplineMapsAsItsSamplesDoOneByOne) {
  // A trough along y, its bottom line near x = 20, its walls rising steeply: control
  // heights 40 at the sides and -10 inside, the far end raised by 2 so that the trough is
  // no extrusion and the grid maps it. Picked splines of many control points: their samples
  // are followed from one to the next on the surface, and each must land where the
  // closest-point search puts it on its own, also off the surface and where, 30 above the
  // plane z = 0, the nearest point jumps from one wall to the other while the wall it
  // leaves still holds a nearest point of its own.
  flatfix::Face face(flatfix::bezierPatch(40.0, [](double x, double y) {
    return (x == 0.0 || x == 40.0 ? 40.0 : -10.0) + (y == 40.0 ? 2.0 : 0.0);
  }));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->getSurfaceKind(), kKindGeneral);
  auto spline = [](const std::vector<AcGePoint3d>& at) {
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : at) points.append(p);
    AcGeDoubleArray knots, weights;
    const int n = static_cast<int>(at.size());
    for (int k = 0; k < n + 4; ++k) knots.append(std::clamp(k - 3, 0, n - 3));
    return std::make_unique<AcDbSpline>(3, false, false, false, points, knots, weights);
  };
  std::vector<AcGePoint3d> on, above, across;
  for (int k = 0; k < 60; ++k) {
    const double t = k / 59.0;
    const ON_3dPoint p = face.surface->PointAt(0.1 + 0.8 * t, 0.2 + 0.5 * t * t);
    on.emplace_back(p.x, p.y, p.z);
    above.emplace_back(p.x, p.y, p.z + 5);
    across.emplace_back(10.3 + 20 * t, 20 + 5 * t, 30);
  }
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> controlPoints;
  };
  const Case cases[] = {{"on the surface", on},
                        {"5 above it", above},
                        {"30 above the plane, across the bottom line", across}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picked = spline(c.controlPoints);
    std::vector<AcGeCurve3d*> pieces;
    ASSERT_TRUE(f->mapCurvePieces(picked.get(), pieces));
    ASSERT_EQ(pieces.size(), 1u);
    std::unique_ptr<AcGeCurve3d> mapped(pieces.front());
    PointList samples, one;
    sampleDrawingCurve(picked.get(), samples);
    ASSERT_EQ(samples.size(), 4 * c.controlPoints.size() + 1);
    for (const AcGePoint3d& p : samples) {
      AcGePoint3d flat;
      ASSERT_TRUE(f->mapPointOnGrid(p, flat));
      one.push_back(flat);
    }
    std::unique_ptr<AcGeCurve3d> alone(fitCurve(one));
    ASSERT_TRUE(alone);
    const auto a = flatfix::samples(mapped.get(), 400), b = flatfix::samples(alone.get(), 400);
    double worst = 0.0;
    for (size_t k = 0; k < a.size(); ++k) worst = std::max(worst, a[k].distanceTo(b[k]));
    EXPECT_LT(worst, 1e-7);
  }
}

TEST(Mapping, PicksCarriedBeyondTheNumbersMapToNothing) {
  // A point far enough below the cone that its distance from the apex overflows, points
  // that are no numbers, and a point the closest-point search cannot measure against the
  // extrusion's section: no image. The same surfaces map their own points.
  flatfix::SatRun cone(hostile::coneWithBaseFrom(0.0)), extrusion(hostile::closedExtrusion(1.0));
  ASSERT_TRUE(cone.ok);
  ASSERT_TRUE(extrusion.ok);
  ASSERT_EQ(cone.f->getSurfaceKind(), kKindConeDescription);
  ASSERT_EQ(extrusion.f->getSurfaceKind(), kKindExtrusion);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    SurfaceFlattener* f;
    AcGePoint3d point;
    bool mapped;
  };
  const Case cases[] = {
      {"cone: a point on it", cone.f.get(), AcGePoint3d(0, 7.5, 5), true},
      {"cone: 1e200 below the apex", cone.f.get(), AcGePoint3d(0, 0, -1e200), false},
      {"cone: no number", cone.f.get(), AcGePoint3d(nan, 0, 0), false},
      {"cone: infinitely far", cone.f.get(), AcGePoint3d(inf, 0, 5), false},
      {"extrusion: a point on it", extrusion.f.get(), AcGePoint3d(7, 0, 3), true},
      {"extrusion: 1e200 beside it", extrusion.f.get(), AcGePoint3d(1e200, 0, 3), false},
      {"extrusion: no number", extrusion.f.get(), AcGePoint3d(0, nan, 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d flat(0, 0, 0);
    EXPECT_EQ(c.f->mapPoint(c.point, flat), c.mapped);
    if (c.mapped) {
      EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y) && flat.z == 0.0);
    }
  }
  // A picked line as far below the cone: no curve, and nothing left behind.
  AcDbLine far(AcGePoint3d(0, 0, -1e200), AcGePoint3d(1, 0, -1e200));
  std::vector<AcGeCurve3d*> pieces;
  EXPECT_FALSE(cone.f->mapCurvePieces(&far, pieces));
  EXPECT_TRUE(pieces.empty());
  AcDbLine near(AcGePoint3d(0, 7.5, 5), AcGePoint3d(0, -7.5, 5));
  EXPECT_TRUE(cone.f->mapCurvePieces(&near, pieces));
  for (AcGeCurve3d* c : pieces) delete c;
}

}  // namespace
