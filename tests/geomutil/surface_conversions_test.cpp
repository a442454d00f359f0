/*
 * Checks that host analytic surfaces convert to NURBS forms, and checks the helpers around that.
 * planePatchCorners sizes a square on a plane from two extent points. bilinearPatch turns four
 * corners into a degree-1 openNURBS patch over 0..100 in both directions. analyticSurfaceToNurbs
 * builds such a patch for a plane with extents, builds rational forms for finite cylinders and
 * spheres, and returns any other input as the same pointer. offsetIsoBoundaryCurve samples one
 * side of a parameter box, moves the samples along the surface normal and fits a curve; it returns
 * null when there is nothing to sample. The tests delete an input surface themselves only when it
 * comes back unchanged.
 */
#include "surface_conversions.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "gecone.h"
#include "gecylndr.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geplane.h"
#include "gesphere.h"
#include "getorus.h"
#include "opennurbs.h"

namespace {

const double kPi = 3.14159265358979323846;
// Exact rational forms agree with the analytic surface to rounding.
const double kExact = 1e-9;
// Closest points on a NURBS surface are found to about this.
const double kClosest = 1e-7;

// Points of `nurbs` over a grid of its box, passed to `check`.
template <class Check>
void sampleGrid(const AcGeSurface& nurbs, int n, Check check) {
  AcGeInterval iu, iv;
  nurbs.getEnvelope(iu, iv);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      // The span is multiplied by i before the division by n, so no integer division happens. With
      // n = 12 the grid has 13 by 13 points and includes both bounds.
      const double u = iu.lowerBound() + (iu.upperBound() - iu.lowerBound()) * i / n;
      const double v = iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * j / n;
      check(nurbs.evalPoint(AcGePoint2d(u, v)));
    }
}

// Largest distance from grid points of `from` to the surface `to`.
double farthest(const AcGeSurface& from, const AcGeSurface& to, int n = 12) {
  double worst = 0;
  // The distance is one-sided, from samples of `from` to the whole of `to`, so callers measure in
  // both directions.
  sampleGrid(from, n, [&](const AcGePoint3d& p) { worst = std::max(worst, to.distanceTo(p)); });
  return worst;
}

TEST(PlanePatchCorners, SquareAroundTheProjectedExtents) {
  struct Case {
    const char* name;
    AcGeVector3d normal;
    PointPair extents;
    AcGePoint3d c1, c2, c3, c4;
  };
  // Corners run m - U d - V d, m + U d - V d, m + U d + V d, m - U d + V d. Here m is the midpoint
  // of the extents projected onto the plane, and d is twice their projected distance. For +Z the
  // extents project to (0,0,0) and (1,0,0), so m = (0.5, 0, 0), d = 2 and c1 = (-1.5, -2, 0). The
  // +X case uses U = Y, V = Z, and the +Y case uses U = Z, V = X.
  const Case cases[] = {
      {"+Z normal", AcGeVector3d(0, 0, 1), {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)},
       AcGePoint3d(-1.5, -2, 0), AcGePoint3d(2.5, -2, 0), AcGePoint3d(2.5, 2, 0), AcGePoint3d(-1.5, 2, 0)},
      {"+X normal, extents off the plane", AcGeVector3d(1, 0, 0), {AcGePoint3d(5, 0, 0), AcGePoint3d(-3, 0, 1)},
       AcGePoint3d(0, -2, -1.5), AcGePoint3d(0, 2, -1.5), AcGePoint3d(0, 2, 2.5), AcGePoint3d(0, -2, 2.5)},
      {"+Y normal", AcGeVector3d(0, 1, 0), {AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1)},
       AcGePoint3d(-2, 0, -1.5), AcGePoint3d(-2, 0, 2.5), AcGePoint3d(2, 0, 2.5), AcGePoint3d(2, 0, -1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d c1, c2, c3, c4;
    planePatchCorners(AcGePoint3d(0, 0, 0), c.normal, &c.extents, c1, c2, c3, c4);
    EXPECT_LT(c1.distanceTo(c.c1), kExact);
    EXPECT_LT(c2.distanceTo(c.c2), kExact);
    EXPECT_LT(c3.distanceTo(c.c3), kExact);
    EXPECT_LT(c4.distanceTo(c.c4), kExact);
  }
}

TEST(PlanePatchCorners, OtherNormalsTakeThePerpendicularVector) {
  // -Z is not a fixed pair: U = perpVector(N), V = N x U.
  for (const AcGeVector3d& n : {AcGeVector3d(0, 0, -1), AcGeVector3d(1, 2, 2).normal()}) {
    // For the -Z normal both extents already lie on the plane through (0, 0, 3), so d = 2 sqrt 2.
    // The tilted normal projects them first.
    const PointPair extents{AcGePoint3d(0, 0, 3), AcGePoint3d(1, 1, 3)};
    const AcGePoint3d origin(0, 0, 3);
    AcGePoint3d c1, c2, c3, c4;
    planePatchCorners(origin, n, &extents, c1, c2, c3, c4);
    const AcGePlane plane(origin, n);
    const AcGePoint3d a = extents.first.orthoProject(plane), b = extents.second.orthoProject(plane);
    const AcGePoint3d m = a + (b - a) * 0.5;
    const double d = 2 * a.distanceTo(b);
    const AcGeVector3d u = n.perpVector(), v = n.crossProduct(u);
    EXPECT_LT(c1.distanceTo(m - u * d - v * d), kExact);
    EXPECT_LT(c3.distanceTo(m + u * d + v * d), kExact);
    // Together with the side lengths and the right angle at c1, this makes the corners a square in
    // the plane.
    for (const AcGePoint3d& c : {c1, c2, c3, c4}) EXPECT_TRUE(plane.isOn(c));
    EXPECT_NEAR(c1.distanceTo(c2), 2 * d, kExact);
    EXPECT_NEAR(c2.distanceTo(c3), 2 * d, kExact);
    EXPECT_NEAR((c2 - c1).dotProduct(c4 - c1), 0.0, kExact);
  }
}

TEST(BilinearPatch, CornersAndParameterRange) {
  const AcGePoint3d c1(0, 0, 0), c2(4, 0, 0), c3(4, 3, 1), c4(0, 3, 0);
  std::unique_ptr<ON_NurbsSurface> patch(bilinearPatch(c1, c2, c3, c4));
  ASSERT_NE(patch, nullptr);
  EXPECT_TRUE(patch->IsValid());
  EXPECT_FALSE(patch->IsRational());
  EXPECT_EQ(patch->Domain(0), ON_Interval(0, 100));
  EXPECT_EQ(patch->Domain(1), ON_Interval(0, 100));
  // The corners take parameters (0,0), (100,0), (100,100) and (0,100) in argument order, so c1 to
  // c2 runs along the first parameter.
  EXPECT_LT(patch->PointAt(0, 0).DistanceTo(ON_3dPoint(0, 0, 0)), kExact);
  EXPECT_LT(patch->PointAt(100, 0).DistanceTo(ON_3dPoint(4, 0, 0)), kExact);
  EXPECT_LT(patch->PointAt(100, 100).DistanceTo(ON_3dPoint(4, 3, 1)), kExact);
  EXPECT_LT(patch->PointAt(0, 100).DistanceTo(ON_3dPoint(0, 3, 0)), kExact);
  // A bilinear patch at its centre is the mean of its corners: ((0+4+4+0)/4, (0+0+3+3)/4,
  // (0+0+1+0)/4) = (2, 1.5, 0.25).
  EXPECT_LT(patch->PointAt(50, 50).DistanceTo(ON_3dPoint(2, 1.5, 0.25)), kExact);
}

TEST(AnalyticSurfaceToNurbs, PlaneBecomesItsPatch) {
  // These extents project onto z = 0 as (0,0,0) and (1,0,0), the same as the +Z corner case, so
  // (0,0) lands on that case's c1 and (100,100) on its c3.
  const PointPair extents{AcGePoint3d(0, 0, 7), AcGePoint3d(1, 0, -2)};
  AcGeSurface* plane = new AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
  std::unique_ptr<AcGeSurface> out(analyticSurfaceToNurbs(plane, &extents));
  ASSERT_TRUE(out->isKindOf(AcGe::kNurbSurface));
  AcGeInterval iu, iv;
  out->getEnvelope(iu, iv);
  EXPECT_DOUBLE_EQ(iu.lowerBound(), 0);
  EXPECT_DOUBLE_EQ(iu.upperBound(), 100);
  EXPECT_DOUBLE_EQ(iv.lowerBound(), 0);
  EXPECT_DOUBLE_EQ(iv.upperBound(), 100);
  EXPECT_LT(out->evalPoint(AcGePoint2d(0, 0)).distanceTo(AcGePoint3d(-1.5, -2, 0)), kExact);
  EXPECT_LT(out->evalPoint(AcGePoint2d(100, 100)).distanceTo(AcGePoint3d(2.5, 2, 0)), kExact);
  sampleGrid(*out, 6, [](const AcGePoint3d& p) { EXPECT_NEAR(p.z, 0.0, kExact); });

  // Without extents there is nothing to size the patch by: the plane comes back.
  AcGeSurface* bare = new AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1));
  // The same pointer comes back, so the test deletes it.
  EXPECT_EQ(analyticSurfaceToNurbs(bare, nullptr), bare);
  delete bare;
}

TEST(AnalyticSurfaceToNurbs, CylinderAndSphereAgreeWhenSampled) {
  struct Case {
    const char* name;
    AcGeSurface* source;
  };
  const AcGeVector3d axis = AcGeVector3d(1, 1, 0).normal();
  const AcGeVector3d ref = AcGeVector3d(0, 0, 1);
  const Case cases[] = {
      {"cylinder from height 0", new AcGeCylinder(2.0, AcGePoint3d(1, 2, 3), axis, ref, AcGeInterval(0.0, 5.0), 0, 2 * kPi)},
      {"cylinder from height 1.5",
       new AcGeCylinder(2.0, AcGePoint3d(1, 2, 3), axis, ref, AcGeInterval(1.5, 4.0), 0, 2 * kPi)},
      {"sphere", new AcGeSphere(3.0, AcGePoint3d(-1, 0, 2), axis, ref, -kPi / 2, kPi / 2, 0, 2 * kPi)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference is a copy made before the call; the source is not used again after it.
    std::unique_ptr<AcGeSurface> reference(static_cast<AcGeSurface*>(c.source->copy()));
    std::unique_ptr<AcGeSurface> out(analyticSurfaceToNurbs(c.source, nullptr));
    ASSERT_TRUE(out->isKindOf(AcGe::kNurbSurface));
    // NURBS samples must lie on the analytic surface to rounding. The reverse check uses closest
    // points on the NURBS surface, which are found only to about 1e-7.
    EXPECT_LT(farthest(*out, *reference), kExact);
    EXPECT_LT(farthest(*reference, *out), kClosest);
  }
}

TEST(AnalyticSurfaceToNurbs, FramesFollowTheHostAxes) {
  // The cylinder's form starts at origin + h0 axis, its seam on the reference axis.
  const AcGeVector3d axis(0, 0, 1), ref(1, 0, 0);
  AcGeSurface* cyl = new AcGeCylinder(2.0, AcGePoint3d(0, 0, 0), axis, ref, AcGeInterval(1.5, 4.0), 0, 2 * kPi);
  std::unique_ptr<AcGeSurface> c(analyticSurfaceToNurbs(cyl, nullptr));
  AcGeInterval iu, iv;
  c->getEnvelope(iu, iv);
  // In the NURBS form u is the angle and v the height. This is the reverse of the analytic
  // cylinder in the offset test. The lower corner is radius 2 along the reference axis at height
  // 1.5, and the upper v bound reaches height 4.
  EXPECT_LT(c->evalPoint(AcGePoint2d(iu.lowerBound(), iv.lowerBound())).distanceTo(AcGePoint3d(2, 0, 1.5)), kExact);
  EXPECT_LT(c->evalPoint(AcGePoint2d(iu.lowerBound(), iv.upperBound())).distanceTo(AcGePoint3d(2, 0, 4)), kExact);
  // A quarter turn goes counter-clockwise about the axis.
  EXPECT_LT(c->evalPoint(AcGePoint2d(kPi / 2, iv.lowerBound())).distanceTo(AcGePoint3d(0, 2, 1.5)), kExact);

  // The sphere's pole is on its north axis, its longitude 0 on the reference axis.
  const AcGeVector3d north(0, 1, 0), sref(0, 0, 1);
  AcGeSurface* sph = new AcGeSphere(2.0, AcGePoint3d(1, 1, 1), north, sref, -kPi / 2, kPi / 2, 0, 2 * kPi);
  std::unique_ptr<AcGeSurface> s(analyticSurfaceToNurbs(sph, nullptr));
  s->getEnvelope(iu, iv);
  // The upper v bound is the pole at centre + 2 north = (1, 3, 1). v = 0 is the equator, met here
  // at centre + 2 reference = (1, 1, 3), so v acts as latitude and u as longitude.
  EXPECT_LT(s->evalPoint(AcGePoint2d(iu.lowerBound(), iv.upperBound())).distanceTo(AcGePoint3d(1, 3, 1)), kExact);
  EXPECT_LT(s->evalPoint(AcGePoint2d(iu.lowerBound(), 0.0)).distanceTo(AcGePoint3d(1, 1, 3)), kExact);
}

TEST(AnalyticSurfaceToNurbs, OtherKindsComeBackUnchanged) {
  AcGeSurface* cone = new AcGeCone();
  AcGeSurface* torus = new AcGeTorus(3.0, 1.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
  // Zero height: the library's cylinder is infinite and has no NURBS form.
  AcGeSurface* flat = new AcGeCylinder(1.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                       AcGeInterval(2.0, 2.0), 0, 2 * kPi);
  // Each surface comes back as the same pointer, so the test frees it.
  for (AcGeSurface* s : {cone, torus, flat}) {
    EXPECT_EQ(analyticSurfaceToNurbs(s, nullptr), s);
    delete s;
  }
  EXPECT_EQ(analyticSurfaceToNurbs(nullptr, nullptr), nullptr);
}

TEST(OffsetIsoBoundaryCurve, BoundariesMovedAlongTheNormal) {
  // Cylinder of radius 2 about Z: u is the height, v the angle.
  const AcGeCylinder cyl(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                         AcGeInterval(0.0, 4.0), 0, 2 * kPi);
  AcGeKnotVector kv;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) kv.append(k);
  AcGePoint3dArray cp;
  for (int i = 0; i < 4; ++i) cp.append(AcGePoint3d(i, 0, 0));
  const AcGeNurbCurve3d four(3, kv, cp);
  // The surface point at (u, v) moved by `offset` along the surface's own unit normal.
  auto moved = [&](double u, double v, double offset) {
    AcGeVector3dArray derivs;
    AcGeVector3d n;
    // The normal comes from the cylinder's own evaluation, so the expected ends follow whichever
    // way that normal points.
    const AcGePoint3d p = cyl.evalPoint(AcGePoint2d(u, v), 1, derivs, n);
    return p + n * offset;
  };
  struct Case {
    const char* name;
    int side;
    double offset;
    AcGePoint2d start, end;  // parameters of the boundary's ends
    double height;           // of every point, or -1 along the axis
  };
  // The box is u 1..3 (heights), v 0..pi (half turn).
  const Case cases[] = {
      {"v = vStart", 0, 0.5, AcGePoint2d(1, 0), AcGePoint2d(3, 0), -1},
      {"v = vEnd", 1, 0.5, AcGePoint2d(1, kPi), AcGePoint2d(3, kPi), -1},
      {"u = uStart", 2, -0.5, AcGePoint2d(1, 0), AcGePoint2d(1, kPi), 1},
      {"u = uEnd", 3, 1.0, AcGePoint2d(3, 0), AcGePoint2d(3, kPi), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Side codes 0 and 1 fix v at its start and end; codes 2 and 3 fix u at its start and end.
    std::unique_ptr<AcGeNurbCurve3d> out(offsetIsoBoundaryCurve(&four, &cyl, c.side, c.offset, 1, 3, 0, kPi));
    ASSERT_NE(out, nullptr);
    // 4 control points: 13 samples, every one a fit point, so 13 control points.
    EXPECT_EQ(out->numControlPoints(), 13);
    // The ends are held to rounding. Points between fit points are checked only to 1e-3 for their
    // distance from the axis.
    EXPECT_LT(out->startPoint().distanceTo(moved(c.start.x, c.start.y, c.offset)), kExact);
    EXPECT_LT(out->endPoint().distanceTo(moved(c.end.x, c.end.y, c.offset)), kExact);
    for (int i = 0; i <= 40; ++i) {
      const AcGePoint3d p = out->evalPoint(i / 40.0);
      // The distance from the Z axis differs from radius 2 by the size of the offset, whatever its
      // sign. For side 2 with -0.5 the samples lie 1.5 or 2.5 from the axis.
      EXPECT_NEAR(std::fabs(std::hypot(p.x, p.y) - 2.0), std::fabs(c.offset), 1e-3);
      // Sides 2 and 3 fix the height at 1 or 3. Sides 0 and 1 run along the axis, so their heights
      // vary.
      if (c.height >= 0) {
        EXPECT_NEAR(p.z, c.height, kExact);
      }
    }
  }
}

TEST(OffsetIsoBoundaryCurve, NothingToSample) {
  const AcGePlane plane;
  const AcGeNurbCurve3d empty;
  AcGeKnotVector kv;
  for (double k : {0.0, 0.0, 1.0, 1.0}) kv.append(k);
  AcGePoint3dArray cp;
  cp.append(AcGePoint3d(0, 0, 0));
  cp.append(AcGePoint3d(1, 0, 0));
  const AcGeNurbCurve3d line(1, kv, cp);
  // Null comes back for an empty curve, a side code outside 0..3, a null curve or a null surface.
  EXPECT_EQ(offsetIsoBoundaryCurve(&empty, &plane, 0, 1, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(offsetIsoBoundaryCurve(&line, &plane, 4, 1, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(offsetIsoBoundaryCurve(&line, &plane, -1, 1, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(offsetIsoBoundaryCurve(nullptr, &plane, 0, 1, 0, 1, 0, 1), nullptr);
  EXPECT_EQ(offsetIsoBoundaryCurve(&line, nullptr, 0, 1, 0, 1, 0, 1), nullptr);
  // A collapsed box gives one repeated point, which no fit can carry.
  EXPECT_EQ(offsetIsoBoundaryCurve(&line, &plane, 0, 1, 0.5, 0.5, 0, 1), nullptr);
}

}  // namespace
