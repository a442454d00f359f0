/*
 * Checks surface evaluation and the point queries built on it: paramOf, closestPointTo and isOn on
 * NURBS surfaces and on analytic spheres, cylinders, cones, tori and planes. It also covers
 * definition queries, derivative order, transforms, and searches on very large or invalid
 * surfaces. cases() pairs each NURBS shape from test_shapes with the parameters to probe and the
 * normal offsets each may take. Several tests reuse those cases. Each call builds fresh surfaces
 * held by shared_ptr, so no test sees another's changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gecone.h"
#include "gecylndr.h"
#include "gemat3d.h"
#include "genurbsf.h"
#include "geplane.h"
#include "geponsrf.h"
#include "gesphere.h"
#include "getorus.h"
#include "test_shapes.h"

namespace {

using acge_test::kPi;

// evalPoint with derivative order 1 also fills the normal, and the derivatives are dropped.
// Callers expect the normal to be unit length.
AcGeVector3d normalAt(const AcGeSurface& s, const AcGePoint2d& uv) {
  AcGeVector3dArray d;
  AcGeVector3d n;
  s.evalPoint(uv, 1, d, n);
  return n;
}

struct SurfaceCase {
  const char* name;
  std::shared_ptr<AcGeSurface> surface;
  // Parameter points to test, and how far off the surface a point may go on either side
  // while its foot stays the nearest point.
  std::vector<AcGePoint2d> params;
  // They are applied as +offOut and -offIn along the normal that normalAt returns, and they differ
  // for each shape.
  double offOut, offIn;
};

std::vector<SurfaceCase> cases() {
  std::vector<SurfaceCase> out;
  std::vector<AcGePoint2d> patch;
  for (double u : {0.03, 0.21, 0.5, 0.77, 0.96})
    for (double v : {0.05, 0.33, 0.61, 0.9}) patch.push_back(AcGePoint2d(u, v));
  // The helpers return unique_ptrs; release hands ownership to a shared_ptr so the cases can be
  // copied.
  out.push_back({"bicubic", std::shared_ptr<AcGeSurface>(acge_test::bicubicPatch(10).release()), patch, 0.05, 0.05});
  std::vector<AcGePoint2d> cyl;
  // u reaches 0.1 and 6.1, close to both ends of the full turn, which probes the cylinder's seam.
  for (double u : {0.1, 1.0, 1.7, 2.9, 3.3, 4.6, 5.5, 6.1})
    for (double v : {0.2, 1.5, 2.8}) cyl.push_back(AcGePoint2d(u, v));
  out.push_back({"cylinder", std::shared_ptr<AcGeSurface>(acge_test::nurbsCylinder(2.0, 3.0).release()), cyl, 1.0,
                 1.5});
  std::vector<AcGePoint2d> sph;
  for (double u : {0.1, 1.0, 1.7, 2.9, 3.3, 4.6, 5.5, 6.1})
    for (double v : {-1.4, -0.7, 0.0, 0.4, 1.2, 1.5}) sph.push_back(AcGePoint2d(u, v));
  out.push_back({"sphere", std::shared_ptr<AcGeSurface>(acge_test::nurbsSphere(1.5, AcGePoint3d(1, -2, 3)).release()),
                 sph, 2.0, 1.2});
  return out;
}

// For each listed parameter, paramOf of the evaluated point must return the same parameter to
// 1e-9. The point must be its own closest point, and isOn must also report its parameter.
TEST(AcGeNurbSurfaceTest, ParamOfGivesBackTheParametersOfSurfacePoints) {
  for (const SurfaceCase& c : cases()) {
    SCOPED_TRACE(c.name);
    for (const AcGePoint2d& uv : c.params) {
      SCOPED_TRACE(testing::Message() << uv.x << ", " << uv.y);
      const AcGePoint3d p = c.surface->evalPoint(uv);
      const AcGePoint2d back = c.surface->paramOf(p);
      EXPECT_NEAR(back.x, uv.x, 1e-9);
      EXPECT_NEAR(back.y, uv.y, 1e-9);
      EXPECT_LE(c.surface->closestPointTo(p).distanceTo(p), 1e-10);
      AcGePoint2d onParam;
      EXPECT_TRUE(c.surface->isOn(p, onParam));
      EXPECT_NEAR(onParam.x, uv.x, 1e-9);
    }
  }
}

TEST(AcGeNurbSurfaceTest, PointsOffTheSurfaceGiveTheFootOfThePerpendicular) {
  for (const SurfaceCase& c : cases()) {
    SCOPED_TRACE(c.name);
    for (const AcGePoint2d& uv : c.params) {
      SCOPED_TRACE(testing::Message() << uv.x << ", " << uv.y);
      const AcGePoint3d p = c.surface->evalPoint(uv);
      const AcGeVector3d n = normalAt(*c.surface, uv);
      ASSERT_NEAR(n.length(), 1.0, 1e-12);
      // Moving p along the unit normal by the case's two limits and by ±1e-3 must keep the foot at
      // p and the parameter at uv. The moved point must no longer count as on the surface.
      for (double d : {c.offOut, 1e-3, -1e-3, -c.offIn}) {
        const AcGePoint3d q = p + n * d;
        EXPECT_NEAR(c.surface->closestPointTo(q).distanceTo(p), 0.0, 1e-9) << d;
        const AcGePoint2d back = c.surface->paramOf(q);
        EXPECT_NEAR(back.x, uv.x, 1e-9) << d;
        EXPECT_NEAR(back.y, uv.y, 1e-9) << d;
        EXPECT_FALSE(c.surface->isOn(q));
      }
    }
  }
}

TEST(AcGeNurbSurfaceTest, SeamsPolesAndOutsideTheBox) {
  auto sphere = acge_test::nurbsSphere(2.0, AcGePoint3d(0, 0, 0));
  // Points near the seam and the poles: the nearest point is right whatever parameter
  // the seam or pole gives.
  for (const AcGePoint3d& q : {AcGePoint3d(3, 1e-7, 0.2), AcGePoint3d(3, -1e-7, -0.2), AcGePoint3d(1e-6, 0, 5),
                               AcGePoint3d(0.01, -0.01, -1.0), AcGePoint3d(0, 0, 0.5)}) {
    // Near the seam and the poles the parameter is ambiguous, so only the foot is checked. It must
    // lie on the sphere of radius 2 and on the ray from the center through q; for example,
    // (0,0,0.5) lies inside and its foot is (0,0,2).
    const AcGePoint3d foot = sphere->closestPointTo(q);
    EXPECT_NEAR(foot.distanceTo(AcGePoint3d::kOrigin), 2.0, 1e-10);
    const AcGeVector3d radial = q.asVector().normal();
    EXPECT_NEAR(foot.distanceTo(AcGePoint3d::kOrigin + radial * 2.0), 0.0, 1e-8) << q.x << " " << q.z;
  }
  // Beyond the end of a cylinder: the nearest point lies on its rim.
  auto cyl = acge_test::nurbsCylinder(1.0, 2.0);
  // (3,0,5) lies above the top of the radius 1, height 2 cylinder, so its nearest point is on the
  // top rim at (1,0,2), not on an extension of the side.
  const AcGePoint3d foot = cyl->closestPointTo(AcGePoint3d(3, 0, 5));
  EXPECT_NEAR(foot.distanceTo(AcGePoint3d(1, 0, 2)), 0.0, 1e-9);
}

TEST(AcGeNurbSurfaceTest, QueriesGiveTheDefinitionBack) {
  auto cyl = acge_test::nurbsCylinder(2.0, 3.0);
  // The NURBS cylinder is degree 2 around and 1 along, with 9 by 2 control points.
  EXPECT_EQ(cyl->degreeInU(), 2);
  EXPECT_EQ(cyl->degreeInV(), 1);
  EXPECT_EQ(cyl->numControlPointsInU(), 9);
  EXPECT_EQ(cyl->numControlPointsInV(), 2);
  EXPECT_TRUE(cyl->isRationalInU());
  AcGePoint3dArray pts;
  cyl->getControlPoints(pts);
  ASSERT_EQ(pts.length(), 18);
  // u is the outer index: the second point is the first one moved up the axis.
  EXPECT_TRUE(pts[1].isEqualTo(AcGePoint3d(2, 0, 3)));
  // Index 2 is the bottom point of the next u column, the square's corner (2,2,0), which carries
  // the weight sqrt(0.5).
  EXPECT_TRUE(pts[2].isEqualTo(AcGePoint3d(2, 2, 0)));
  AcGeDoubleArray w;
  ASSERT_TRUE(cyl->getWeights(w));
  EXPECT_NEAR(w[2], std::sqrt(0.5), 1e-15);
  AcGeKnotVector uk(1e-9), vk(1e-9);
  cyl->getUKnots(uk);
  cyl->getVKnots(vk);
  // There are 12 u knots: 9 control points + degree 2 + 1.
  EXPECT_EQ(uk.length(), 12);
  EXPECT_NEAR(uk.endParam(), 2 * kPi, 1e-15);
  EXPECT_EQ(vk.endParam(), 3.0);
  AcGeInterval iu(1e-12), iv(1e-12);
  cyl->getEnvelope(iu, iv);
  EXPECT_EQ(iu.lowerBound(), 0.0);
  EXPECT_NEAR(iu.upperBound(), 2 * kPi, 1e-15);
  EXPECT_EQ(iv.upperBound(), 3.0);
  EXPECT_TRUE(cyl->isClosedInU());
  EXPECT_FALSE(cyl->isClosedInV());
  EXPECT_TRUE(cyl->isKindOf(AcGe::kSurface));
  EXPECT_EQ(cyl->type(), AcGe::kNurbSurface);
  auto patch = acge_test::bicubicPatch(6);
  // The patch is non-rational, so getWeights returns false.
  EXPECT_FALSE(patch->getWeights(w));
  EXPECT_FALSE(patch->isClosedInU());
}

TEST(AcGeSurfaceTest, DerivativesComeAsSuSvThenMixed) {
  auto patch = acge_test::bicubicPatch(7);
  const AcGePoint2d uv(0.4, 0.3);
  AcGeVector3dArray d;
  // Order 2 must give five vectors: Su, Sv, the mixed Suv, then Suu; d[4] is not checked. Order 1
  // gives three vectors, and the third is still the mixed partial.
  patch->evalPoint(uv, 2, d);
  ASSERT_EQ(d.length(), 5);
  // Compare with central differences.
  const double h = 1e-5;
  auto S = [&](double du, double dv) { return patch->evalPoint(AcGePoint2d(uv.x + du, uv.y + dv)); };
  const AcGeVector3d su = (S(h, 0) - S(-h, 0)) / (2 * h), sv = (S(0, h) - S(0, -h)) / (2 * h);
  const AcGeVector3d suv = ((S(h, h) - S(h, -h)) - (S(-h, h) - S(-h, -h))) / (4 * h * h);
  const AcGeVector3d suu = ((S(h, 0) - S(0, 0)) - (S(0, 0) - S(-h, 0))) / (h * h);
  EXPECT_NEAR((d[0] - su).length(), 0.0, 1e-5);
  EXPECT_NEAR((d[1] - sv).length(), 0.0, 1e-5);
  EXPECT_NEAR((d[2] - suv).length(), 0.0, 1e-3);
  EXPECT_NEAR((d[3] - suu).length(), 0.0, 1e-2);
  AcGeVector3dArray first;
  patch->evalPoint(uv, 1, first);
  ASSERT_EQ(first.length(), 3);
  EXPECT_TRUE(first[2].isEqualTo(d[2], AcGeTol()));
  // AcGePointOnSurface must report the same derivatives, a normal perpendicular to Su, and the
  // evaluated point.
  AcGePointOnSurface ps(*patch, uv);
  EXPECT_TRUE(ps.uDeriv(1).isEqualTo(d[0], AcGeTol()));
  EXPECT_TRUE(ps.mixedPartial().isEqualTo(d[2], AcGeTol()));
  EXPECT_NEAR(ps.normal().dotProduct(su), 0.0, 1e-9);
  EXPECT_TRUE(ps.point().isEqualTo(patch->evalPoint(uv)));
}

TEST(AcGeAnalyticSurfaceTest, PointsParametersAndNormals) {
  const AcGeSphere sphere(2.0, AcGePoint3d(1, 1, 1));
  AcGeInterval h(0.0, 4.0);
  const AcGeCylinder cyl(1.5, AcGePoint3d(0, 0, 1), AcGeVector3d(0, 1, 0), AcGeVector3d(1, 0, 0), h, 0.0, 2 * kPi);
  // The cos and sin of 0.3 set the half angle to 0.3. With base radius 2 at the origin, the apex
  // lies 2/tan(0.3), about 6.47, down the axis.
  const AcGeCone cone(std::cos(0.3), std::sin(0.3), AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d(0, 0, 1),
                      AcGeVector3d(1, 0, 0), AcGeInterval(-3.0, 2.0), 0.0, 2 * kPi);
  const AcGeTorus torus(5.0, 1.0, AcGePoint3d(0, 0, 2), AcGeVector3d(0, 0, 1));
  const AcGeSurface* surfaces[] = {&sphere, &cyl, &cone, &torus};
  // For each analytic surface, nine points at fixed fractions of the envelope must round-trip
  // through paramOf. Each must be its own foot after a 0.1 step along the normal, and must lie on
  // the surface.
  for (const AcGeSurface* s : surfaces) {
    SCOPED_TRACE(s->type());
    AcGeInterval iu, iv;
    s->getEnvelope(iu, iv);
    for (double fu : {0.2, 0.45, 0.8})
      for (double fv : {0.1, 0.5, 0.7}) {
        const AcGePoint2d uv(iu.lowerBound() + fu * iu.length(), iv.lowerBound() + fv * iv.length());
        const AcGePoint3d p = s->evalPoint(uv);
        const AcGePoint2d back = s->paramOf(p);
        EXPECT_NEAR(back.x, uv.x, 1e-9);
        EXPECT_NEAR(back.y, uv.y, 1e-9);
        const AcGeVector3d n = normalAt(*s, uv);
        EXPECT_NEAR(s->closestPointTo(p + n * 0.1).distanceTo(p), 0.0, 1e-9);
        EXPECT_TRUE(s->isOn(p));
      }
  }
  EXPECT_NEAR(sphere.evalPoint(AcGePoint2d(kPi / 2, 0)).distanceTo(sphere.northPole()), 0.0, 1e-12);
  EXPECT_TRUE(cone.apex().isEqualTo(AcGePoint3d(0, 0, -2.0 / std::tan(0.3)), AcGeTol()));
  EXPECT_NEAR(cone.halfAngle(), 0.3, 1e-15);
  AcGeInterval height;
  cyl.getHeight(height);
  EXPECT_EQ(height.length(), 4.0);
  // Here the cylinder's u is height: u = 4 is the top of 0..4 along (0,1,0) from (0,0,1). v = 0
  // lies along the reference (1,0,0) at radius 1.5, which gives (1.5,4,1).
  EXPECT_TRUE(cyl.evalPoint(AcGePoint2d(4.0, 0.0)).isEqualTo(AcGePoint3d(1.5, 4, 1)));
  EXPECT_TRUE(sphere.isKindOf(AcGe::kSurface));
  EXPECT_EQ(torus.type(), AcGe::kTorus);
  EXPECT_TRUE(torus.isClosedInU());
  EXPECT_TRUE(torus.isClosedInV());
}

TEST(AcGePlaneTest, FrameAndPoints) {
  // The normal (0,0,2) must come back as unit length. (-7,9,3) shares z = 3 with the plane, so it
  // is on it, while a point 0.001 higher is not. The signed distance of (0,0,1) is 1 - 3 = -2.
  const AcGePlane plane(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 2));
  EXPECT_TRUE(plane.normal().isEqualTo(AcGeVector3d(0, 0, 1)));
  EXPECT_TRUE(plane.pointOnPlane().isEqualTo(AcGePoint3d(1, 2, 3)));
  EXPECT_TRUE(plane.isOn(AcGePoint3d(-7, 9, 3)));
  EXPECT_FALSE(plane.isOn(AcGePoint3d(-7, 9, 3.001)));
  EXPECT_NEAR(plane.signedDistanceTo(AcGePoint3d(0, 0, 1)), -2.0, 1e-15);
  AcGePlane moved(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
  moved.set(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 1, 0));
  EXPECT_TRUE(moved.normal().isEqualTo(AcGeVector3d(0, 1, 0)));
  EXPECT_TRUE(moved.isKindOf(AcGe::kPlanarEnt));
  EXPECT_EQ(moved.type(), AcGe::kPlane);
}

}  // namespace

namespace {

TEST(AcGeNurbSurfaceTest, NoDenseSampleIsNearerThanTheClosestPoint) {
  // Points scattered around each surface: the answer is never beaten by a fine sampling.
  const std::vector<SurfaceCase> all = cases();
  // Query points come from the samples' bounding box grown by 1 on each side. Each found foot may
  // be no farther than the nearest of the 121 by 121 samples plus 1e-9.
  for (const SurfaceCase& c : all) {
    SCOPED_TRACE(c.name);
    AcGeInterval iu, iv;
    c.surface->getEnvelope(iu, iv);
    const int n = 120;
    std::vector<AcGePoint3d> dense;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j)
        dense.push_back(c.surface->evalPoint(
            AcGePoint2d(iu.lowerBound() + iu.length() * i / n, iv.lowerBound() + iv.length() * j / n)));
    // lo and hi track the minimum and maximum of the samples along each axis.
    AcGePoint3d lo = dense[0], hi = dense[0];
    for (const AcGePoint3d& p : dense)
      for (unsigned k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    // A fixed-seed generator yields values in [0, 1], so each run uses the same points.
    unsigned seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return ((seed >> 8) & 0xffff) / 65535.0;
    };
    for (int k = 0; k < 60; ++k) {
      AcGePoint3d q;
      for (unsigned a = 0; a < 3; ++a) q[a] = lo[a] - 1.0 + (hi[a] - lo[a] + 2.0) * next();
      const double found = c.surface->closestPointTo(q).distanceTo(q);
      double sampled = 1e300;
      for (const AcGePoint3d& p : dense) sampled = std::min(sampled, p.distanceTo(q));
      EXPECT_LE(found, sampled + 1e-9) << q.x << " " << q.y << " " << q.z;
    }
  }
}

}  // namespace

namespace {

TEST(AcGeSurfaceTest, TransformMovesEveryKind) {
  // Three parameter points are evaluated before and after transformBy. The new points must equal m
  // applied to the old ones, so every kind, the plane included, must keep its parameterization
  // under the move.
  AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(1, -2, 3)) *
                   AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 2), AcGePoint3d(0, 1, 0));
  std::vector<std::unique_ptr<AcGeSurface>> surfaces;
  surfaces.emplace_back(acge_test::nurbsSphere(1.0, AcGePoint3d(1, 1, 1)));
  surfaces.emplace_back(acge_test::bicubicPatch(5));
  surfaces.emplace_back(new AcGeCylinder(1.5, AcGePoint3d(0, 0, 1), AcGeVector3d(0, 1, 0), AcGeVector3d(1, 0, 0),
                                         AcGeInterval(0.0, 4.0), 0.0, 2 * kPi));
  surfaces.emplace_back(new AcGeTorus(5.0, 1.0, AcGePoint3d(0, 0, 2), AcGeVector3d(0, 0, 1)));
  surfaces.emplace_back(new AcGePlane(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 1, 0)));
  for (auto& s : surfaces) {
    SCOPED_TRACE(s->type());
    const std::vector<AcGePoint2d> params = {AcGePoint2d(0.3, 0.4), AcGePoint2d(0.9, 0.1), AcGePoint2d(0.5, 0.8)};
    std::vector<AcGePoint3d> before;
    for (const AcGePoint2d& uv : params) before.push_back(s->evalPoint(uv));
    s->transformBy(m);
    for (size_t i = 0; i < params.size(); ++i)
      EXPECT_NEAR(s->evalPoint(params[i]).distanceTo(m * before[i]), 0.0, 1e-12);
  }
}

// A surface of many spans is searched as one of a few: the foot of a point above a flat
// strip of 20,000 spans (every part of the search that could read the whole net does so
// once, not for every point); and a surface that a move or a new definition makes invalid
// is not searched, though an earlier search found it valid.
TEST(AcGeNurbSurfaceTest, ManySpansAndSurfacesMadeInvalid) {
  // The strip is 3 units wide across u, with knots 0,0,1,1. Along v, knots 0..n-1 with doubled
  // ends give 20,000 spans. A point 0.5 above (x, 1.2) projects straight down, so u = 1.2/3 = 0.4
  // and v = x.
  const int n = 20001;
  AcGeKnotVector ku = acge_test::knots({0, 0, 1, 1}), kv;
  kv.append(0.0);
  for (int k = 0; k < n; ++k) kv.append(k);
  kv.append(n - 1.0);
  std::vector<AcGePoint3d> pts;
  // Points are laid out with u outer and v inner, the order in which getControlPoints reports
  // them.
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < n; ++k) pts.emplace_back(k, 3.0 * i, 0.0);
  AcGeNurbSurface strip(1, 1, 1, 1, 2, n, pts.data(), nullptr, ku, kv);
  for (double x : {0.0, 0.25, 4321.5, 17777.125, n - 1.0}) {
    SCOPED_TRACE(x);
    const AcGePoint2d uv = strip.paramOf(AcGePoint3d(x, 1.2, 0.5));
    EXPECT_NEAR(uv.x, 0.4, 1e-12);
    EXPECT_NEAR(uv.y, x, 1e-9);
  }

  auto patch = acge_test::bicubicPatch(10);
  const AcGePoint3d p = patch->evalPoint(AcGePoint2d(0.3, 0.6));
  AcGePoint2d uv = patch->paramOf(p);
  EXPECT_NEAR(uv.x, 0.3, 1e-9);
  EXPECT_NEAR(uv.y, 0.6, 1e-9);
  // Scaled past the largest double, its control points are infinite: the search gives the
  // box's corner, as for any invalid surface.
  AcGeMatrix3d huge;
  huge.setToScaling(1e300);
  // transformBy returns the surface, so the two scalings chain. p itself is not moved.
  patch->transformBy(huge).transformBy(huge);
  uv = patch->paramOf(p);
  EXPECT_EQ(uv.x, 0.0);
  EXPECT_EQ(uv.y, 0.0);
  // Defined again, it is searched again.
  AcGeNurbSurface copy(*acge_test::bicubicPatch(10));
  *patch = copy;
  uv = patch->paramOf(p);
  EXPECT_NEAR(uv.x, 0.3, 1e-9);
  EXPECT_NEAR(uv.y, 0.6, 1e-9);
  // A NaN in one strip control point, given through set, must also make the search return (0,0)
  // rather than reuse the earlier valid result.
  pts[7].x = std::nan("");
  strip.set(1, 1, 1, 1, 2, n, pts.data(), nullptr, ku, kv);
  uv = strip.paramOf(AcGePoint3d(5, 1, 0));
  EXPECT_EQ(uv.x, 0.0);
  EXPECT_EQ(uv.y, 0.0);
}

}  // namespace
