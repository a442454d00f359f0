// Picked drawing curves sampled for mapping, and picked curves mapped onto a pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "acadhost.h"
#include "dbents.h"
#include "dbspline.h"
#include "genurb3d.h"
#include "flatten_fixtures.h"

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

TEST(Mapping, CircleOnCylinderPatchMapsToStraightLine) {
  // Quarter cylinder of radius 10 and height 30; a horizontal arc at height 12 on it.
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, kPi / 2));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 30}, 10.0, kPi / 2));
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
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
