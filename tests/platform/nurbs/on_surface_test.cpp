// NURBS surfaces, the NURBS forms of cylinders, cones and spheres, and surfaces of
// revolution.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "opennurbs.h"

namespace {

constexpr double kOnShape = 1e-12;  // relative: exact forms differ from the shape by rounding

// Plane whose axes match no world axis, so shape tests cannot pass by relying on axis-aligned
// coordinates; the second direction is not square to the first and gets orthogonalised by
// ON_Plane.
ON_Plane tiltedPlane() {
  return ON_Plane(ON_3dPoint(-2, 4, 1), ON_3dVector(0.3, 1, -0.2), ON_3dVector(1, 0, 2));
}

// A rational bicubic 5 x 4 patch with uneven weights.
ON_NurbsSurface wavyPatch() {
  // Dimension 3, rational, order 4 (degree 3) both ways, 5 by 4 CVs; the knot count per direction
  // is order + CV count - 2, so 7 knots in u and 6 in v, matching the arrays below.
  ON_NurbsSurface s(3, true, 4, 4, 5, 4);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      // Weights cycle through 1.0, 1.3 and 1.6; for example i = 2, j = 0 gives (2 + 0) % 3 = 2 and
      // w = 1.6, while i = 1, j = 1 gives 3 % 3 = 0 and w = 1.
      const double w = 1.0 + 0.3 * ((i + 2 * j) % 3);
      const ON_3dPoint p(i, j + 0.2 * i, std::sin(i + 0.5 * j));
      // A rational CV is stored homogeneously as (x w, y w, z w, w), so the Euclidean control
      // point stays p whatever the weight.
      s.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
    }
  // Clamped u knots with one interior knot at 1 give two spans over [0, 2]; the v knots give a
  // single span over [0, 3].
  const double ku[7] = {0, 0, 0, 1, 2, 2, 2};
  for (int k = 0; k < 7; ++k) s.SetKnot(0, k, ku[k]);
  const double kv[6] = {0, 0, 0, 3, 3, 3};
  for (int k = 0; k < 6; ++k) s.SetKnot(1, k, kv[k]);
  return s;
}

TEST(OnNurbsSurface, CreationConventions) {
  // u has order 2 with 2 CVs, so 2 knots; v has order 3 with 4 CVs, so 5 knots and degree 2.
  std::unique_ptr<ON_NurbsSurface> s(ON_NurbsSurface::New(3, false, 2, 3, 2, 4));
  EXPECT_EQ(s->KnotCount(0), 2);
  EXPECT_EQ(s->KnotCount(1), 5);
  EXPECT_EQ(s->CVCount(0), 2);
  EXPECT_EQ(s->CVCount(1), 4);
  EXPECT_EQ(s->Degree(1), 2);
  // Knot indices in u run 0..1, so index 2 is rejected, as is direction 2; index 4 is the last
  // valid v knot.
  EXPECT_FALSE(s->SetKnot(0, 2, 1.0));
  EXPECT_FALSE(s->SetKnot(2, 0, 1.0));
  EXPECT_TRUE(s->SetKnot(1, 4, 1.0));
  EXPECT_FALSE(s->SetCV(2, 0, ON_3dPoint(1, 1, 1)));
  // A non-rational surface reports weight 1 for every CV.
  EXPECT_EQ(s->Weight(1, 1), 1.0);
  ON_NurbsSurface bad;
  // Order 1 is rejected, and so is order 3 with only 2 CVs, fewer CVs than the order.
  EXPECT_FALSE(bad.Create(3, false, 1, 2, 2, 2));
  EXPECT_FALSE(bad.Create(3, false, 3, 2, 2, 2));

  ON_NurbsSurface r(3, true, 2, 2, 2, 2);
  r.SetCV(1, 0, ON_4dPoint(2, 4, 6, 2));
  ON_3dPoint p;
  ON_4dPoint h;
  // Reading into a 3d point divides by the weight, so (2, 4, 6, 2) comes back as (1, 2, 3); the 4d
  // read returns the stored homogeneous values.
  r.GetCV(1, 0, p);
  r.GetCV(1, 0, h);
  EXPECT_EQ(p, ON_3dPoint(1, 2, 3));
  EXPECT_EQ(h, ON_4dPoint(2, 4, 6, 2));
  EXPECT_EQ(r.Weight(1, 0), 2.0);
  // Setting a 3d point on a rational surface resets that CV's weight to 1.
  r.SetCV(1, 0, ON_3dPoint(5, 5, 5));
  EXPECT_EQ(r.Weight(1, 0), 1.0);
}

TEST(OnNurbsSurface, BilinearPatchInterpolatesCorners) {
  ON_NurbsSurface s(3, false, 2, 2, 2, 2);
  const ON_3dPoint f00(0, 0, 0), f10(4, 1, 0), f01(-1, 3, 1), f11(5, 5, 2);
  s.SetCV(0, 0, f00);
  s.SetCV(1, 0, f10);
  s.SetCV(0, 1, f01);
  s.SetCV(1, 1, f11);
  s.SetKnot(0, 0, 2);
  s.SetKnot(0, 1, 6);
  s.SetKnot(1, 0, -1);
  s.SetKnot(1, 1, 1);
  ASSERT_TRUE(s.IsValid());
  for (double u : {2.0, 3.0, 5.5, 6.0})
    for (double v : {-1.0, 0.0, 0.7, 1.0}) {
      // Maps the knot domains [2, 6] and [-1, 1] onto [0, 1]; for example u = 5.5 gives a = 0.875
      // and v = 0.7 gives b = 0.85.
      const double a = (u - 2) / 4, b = (v + 1) / 2;
      const ON_3dPoint expect = f00 * ((1 - a) * (1 - b)) + f10 * (a * (1 - b)) + f01 * ((1 - a) * b) + f11 * (a * b);
      double pt[3];
      // With no derivatives requested, only the three coordinates of the point are written to pt.
      ASSERT_TRUE(s.Evaluate(u, v, 0, 3, pt, 0, nullptr));
      EXPECT_LE(ON_3dPoint(pt).DistanceTo(expect), 1e-14);
    }
}

TEST(OnNurbsSurface, DerivativesAgreeWithFiniteDifferences) {
  const ON_NurbsSurface s = wavyPatch();
  ASSERT_TRUE(s.IsValid());
  // partials in the order S, Su, Sv, Suu, Suv, Svv
  auto eval = [&](double u, double v, ON_3dVector out[6]) {
    // Two derivative orders give 6 partials of stride 3, so 18 doubles in the order listed above.
    double d[6 * 3];
    EXPECT_TRUE(s.Evaluate(u, v, 2, 3, d));
    for (int k = 0; k < 6; ++k) out[k] = ON_3dVector(d + 3 * k);
  };
  const double h = 1e-5;
  // u = 0.8 and 1.5 lie on either side of the interior u knot at 1, and every point is at least h
  // inside the domain, so both central differences stay inside [0, 2] x [0, 3].
  for (double u : {0.3, 0.8, 1.5})
    for (double v : {0.2, 1.5, 2.9}) {
      SCOPED_TRACE(testing::Message() << u << ", " << v);
      ON_3dVector c[6], up[6], um[6], vp[6], vm[6];
      eval(u, v, c);
      eval(u + h, v, up);
      eval(u - h, v, um);
      eval(u, v + h, vp);
      eval(u, v - h, vm);
      auto near = [](const ON_3dVector& fd, const ON_3dVector& exact) {
        // Mixed absolute and relative bound: the central-difference error with h = 1e-5 is of
        // order h squared, about 1e-10, far below it.
        EXPECT_LE((fd - exact).Length(), 1e-6 * (1.0 + exact.Length()));
      };
      near((up[0] - um[0]) / (2 * h), c[1]);  // Su
      near((vp[0] - vm[0]) / (2 * h), c[2]);  // Sv
      near((up[1] - um[1]) / (2 * h), c[3]);  // Suu
      // The mixed partial is checked twice, from Su stepped in v and from Sv stepped in u, so both
      // must agree with the single Suv the surface returns.
      near((vp[1] - vm[1]) / (2 * h), c[4]);  // Suv
      near((up[2] - um[2]) / (2 * h), c[4]);  // Svu
      near((vp[2] - vm[2]) / (2 * h), c[5]);  // Svv
    }
}

TEST(OnNurbsSurface, IsoCurveDirectionZeroVariesU) {
  const ON_NurbsSurface s = wavyPatch();
  for (int dir : {0, 1}) {
    for (double c : {0.0, 0.6, 1.0, 1.9}) {
      SCOPED_TRACE(testing::Message() << "dir " << dir << " c " << c);
      // Direction 0 fixes v and direction 1 fixes u; c = 1.9 becomes v = 2.85 in direction 0,
      // still inside [0, 3].
      const double fixed = dir == 0 ? c * 1.5 : c;  // v runs over [0, 3], u over [0, 2]
      std::unique_ptr<ON_Curve> iso(s.IsoCurve(dir, fixed));
      ASSERT_TRUE(iso);
      const ON_NurbsCurve* nc = ON_NurbsCurve::Cast(iso.get());
      ASSERT_TRUE(nc);
      EXPECT_EQ(nc->Domain(), s.Domain(dir));
      // The iso-curve keeps the CV count of the direction that varies, so no knots are inserted
      // when extracting it.
      EXPECT_EQ(nc->CVCount(), s.CVCount(dir));
      for (int i = 0; i <= 20; ++i) {
        const double t = s.Domain(dir).ParameterAt(i / 20.0);
        const ON_3dPoint expect = dir == 0 ? s.PointAt(t, fixed) : s.PointAt(fixed, t);
        EXPECT_LE(iso->PointAt(t).DistanceTo(expect), 1e-13);
      }
    }
  }
  // Only directions 0 and 1 exist; direction 2 yields a null curve.
  EXPECT_EQ(s.IsoCurve(2, 0.5), nullptr);
}

TEST(OnNurbsSurface, IsoCurveAcrossAHighDegreeIsThePointOfItsClosedForm) {
  // Degree d by 1 over [0, 1]^2: x = u and z = 2 u (1 - u) raised to degree d, y = v. The
  // iso-curve at u = c is the straight line from (c, 0, z) to (c, 1, z), whatever d is.
  for (int d : {31, 32, 50, 200}) {
    SCOPED_TRACE(testing::Message() << "degree " << d);
    ON_NurbsSurface s(3, false, d + 1, 2, d + 1, 2);
    // 2d knots with d zeros then d ones make a single clamped Bezier span of order d + 1 over [0,
    // 1].
    for (int k = 0; k < 2 * d; ++k) s.SetKnot(0, k, k < d ? 0.0 : 1.0);
    s.SetKnot(1, 0, 0.0);
    s.SetKnot(1, 1, 1.0);
    for (int i = 0; i <= d; ++i)
      for (int j = 0; j < 2; ++j)
        s.SetCV(i, j, ON_3dPoint(double(i) / d, j, 2.0 * i * (d - i) / (double(d) * (d - 1))));
    for (double c : {0.0, 0.3, 0.5, 0.85, 1.0}) {
      // Fixing u = c across the high degree leaves the order-2 v direction, so the curve has two
      // CVs; at c = 0.5 both must sit at height 2 * 0.5 * 0.5 = 0.5.
      std::unique_ptr<ON_Curve> iso(s.IsoCurve(1, c));
      const ON_NurbsCurve* line = ON_NurbsCurve::Cast(iso.get());
      ASSERT_TRUE(line);
      ASSERT_EQ(line->CVCount(), 2);
      for (int j = 0; j < 2; ++j) {
        ON_3dPoint p;
        ASSERT_TRUE(line->GetCV(j, p));
        EXPECT_LE(p.DistanceTo(ON_3dPoint(c, j, 2 * c * (1 - c))), 1e-13) << "c=" << c;
      }
    }
  }
}

TEST(OnNurbsSurface, IsPlanarTestsControlPoints) {
  // A bicubic net lying in a tilted plane, apart from one control point moved by 1e-6.
  const ON_Plane pl = tiltedPlane();
  ON_NurbsSurface s(3, false, 4, 4, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s.SetCV(i, j, pl.PointAt(i + 0.1 * j * j, j - 0.2 * i * i));
  // Six knots of 0,0,0,1,1,1 per direction make one bicubic Bezier span.
  for (int k = 0; k < 6; ++k) {
    s.SetKnot(0, k, k < 3 ? 0.0 : 1.0);
    s.SetKnot(1, k, k < 3 ? 0.0 : 1.0);
  }
  ON_Plane found;
  ASSERT_TRUE(s.IsPlanar(&found, 1e-12));
  // The found normal may point either way, so only the absolute value of its dot product with the
  // true normal is checked.
  EXPECT_NEAR(std::fabs(found.zaxis * pl.zaxis), 1.0, 1e-12);
  EXPECT_LE(std::fabs(pl.DistanceTo(found.origin)), 1e-12);
  // CV (2, 1) sits at plane coordinates (2 + 0.1, 1 - 0.8) = (2.1, 0.2); the third argument lifts
  // it 1e-6 off the plane, between the tolerances 1e-5 and 1e-7 tried next.
  s.SetCV(2, 1, pl.PointAt(2.1, 0.2, 1e-6));
  EXPECT_TRUE(s.IsPlanar(nullptr, 1e-5));
  EXPECT_FALSE(s.IsPlanar(nullptr, 1e-7));
  EXPECT_FALSE(wavyPatch().IsPlanar(nullptr, 1e-3));
}

TEST(OnPrimitives, CylinderConeSphereFormsLieOnTheShape) {
  const ON_Plane pl = tiltedPlane();
  // make returns the GetNurbForm result, off gives a point's distance from the exact shape, u and
  // v are the expected NURBS domains, and size scales kOnShape.
  struct Case {
    const char* name;
    std::function<int(ON_NurbsSurface&)> make;
    // distance of a point from the exact shape
    std::function<double(const ON_3dPoint&)> off;
    ON_Interval u, v;
    double size;
  };
  // Negative height puts the cylinder below its circle, so v runs over [-5, 0].
  const ON_Cylinder cyl(ON_Circle(pl, 3.0), -5.0);
  const ON_Cone cone(pl, 4.0, 2.0);
  const ON_Cone downCone(pl, -4.0, 2.0);
  ON_Sphere sphere(ON_3dPoint(1, 2, 3), 2.5);
  sphere.plane = ON_Plane(sphere.Center(), ON_3dVector(1, 1, 0), ON_3dVector(0, 1, 1));
  // Splits a point into height h along the plane normal and distance r from the normal line
  // through the origin.
  auto local = [&](const ON_Plane& p, const ON_3dPoint& q, double& r, double& h) {
    const ON_3dVector d = q - p.origin;
    h = d * p.zaxis;
    r = std::hypot(d * p.xaxis, d * p.yaxis);
  };
  const Case cases[] = {
      {"cylinder below its circle", [&](ON_NurbsSurface& s) { return cyl.GetNurbForm(s); },
       [&](const ON_3dPoint& q) {
         double r, h;
         local(pl, q, r, h);
         // Radial error plus how far the height leaves [-5, 0]; zero exactly on the finite
         // cylinder.
         return std::fabs(r - 3.0) + std::max(0.0, std::max(h, -5.0 - h));
       },
       {0, 2 * ON_PI}, {-5, 0}, 5},
      {"cone", [&](ON_NurbsSurface& s) { return cone.GetNurbForm(s); },
       [&](const ON_3dPoint& q) {
         double r, h;
         local(pl, q, r, h);
         // Radius 2 at height 4 gives r = 0.5 h from the apex at the plane origin, with h kept in
         // [0, 4].
         return std::fabs(r - 0.5 * h) + std::max(0.0, std::max(-h, h - 4.0));
       },
       {0, 2 * ON_PI}, {0, 4}, 4},
      {"cone with negative height", [&](ON_NurbsSurface& s) { return downCone.GetNurbForm(s); },
       [&](const ON_3dPoint& q) {
         double r, h;
         local(pl, q, r, h);
         // With height -4 the cone opens downward, so r = -0.5 h and h lies in [-4, 0].
         return std::fabs(r + 0.5 * h) + std::max(0.0, std::max(h, -h - 4.0));
       },
       {0, 2 * ON_PI}, {-4, 0}, 4},
      {"sphere", [&](ON_NurbsSurface& s) { return sphere.GetNurbForm(s); },
       [&](const ON_3dPoint& q) { return std::fabs(q.DistanceTo(sphere.Center()) - 2.5); },
       {0, 2 * ON_PI}, {-ON_PI / 2, ON_PI / 2}, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_NurbsSurface s;
    ASSERT_EQ(c.make(s), 2);
    ASSERT_TRUE(s.IsValid());
    // Each form is rational, with 9 CVs around the circular u direction.
    EXPECT_TRUE(s.IsRational());
    EXPECT_EQ(s.CVCount(0), 9);
    EXPECT_NEAR(s.Domain(0)[0], c.u[0], 1e-15);
    EXPECT_NEAR(s.Domain(0)[1], c.u[1], 1e-15);
    EXPECT_NEAR(s.Domain(1)[0], c.v[0], 1e-15);
    EXPECT_NEAR(s.Domain(1)[1], c.v[1], 1e-15);
    // Samples a 25 by 13 grid including every domain edge, where seams and poles sit.
    for (int i = 0; i <= 24; ++i)
      for (int j = 0; j <= 12; ++j) {
        const ON_3dPoint q = s.PointAt(c.u.ParameterAt(i / 24.0), c.v.ParameterAt(j / 12.0));
        ASSERT_LE(c.off(q), kOnShape * c.size) << i << ", " << j;
      }
  }
  // the apex row of the cone sits at v = 0, the base at v = height
  ON_NurbsSurface s;
  cone.GetNurbForm(s);
  // At v = 0 the whole row collapses to the apex, so any u such as 1.0 lands on it; at v = 4, u =
  // 0 is on the base circle along the plane's x axis.
  EXPECT_LE(s.PointAt(1.0, 0.0).DistanceTo(cone.ApexPoint()), 1e-14);
  EXPECT_LE(s.PointAt(0.0, 4.0).DistanceTo(cone.BasePoint() + pl.xaxis * 2.0), 1e-13);
  // the sphere's poles lie on its plane's axis; u = 0 starts on the x axis
  sphere.GetNurbForm(s);
  // At v = pi/2 every u, here 0.7, gives the north pole.
  EXPECT_LE(s.PointAt(0.7, ON_PI / 2).DistanceTo(sphere.NorthPole()), 1e-14);
  EXPECT_LE(s.PointAt(0.0, 0.0).DistanceTo(sphere.Center() + sphere.plane.xaxis * 2.5), 1e-14);
  // an infinite cylinder has no NURBS form
  EXPECT_EQ(ON_Cylinder(ON_Circle(pl, 1.0), 0.0).GetNurbForm(s), 0);
}

TEST(OnCone, ApexAxisAndAngle) {
  const ON_Plane pl(ON_3dPoint(1, 1, 1), ON_3dVector(0, 0, 1));
  // Height 2 and radius 2 give a half-angle of atan(2 / 2) = pi/4, negated for negative height,
  // and a base point 2 along the axis from (1, 1, 1).
  const ON_Cone up(pl, 2.0, 2.0), down(pl, -2.0, 2.0);
  EXPECT_EQ(up.ApexPoint(), ON_3dPoint(1, 1, 1));
  EXPECT_EQ(up.Axis(), ON_3dVector(0, 0, 1));
  EXPECT_DOUBLE_EQ(up.AngleInRadians(), ON_PI / 4);
  EXPECT_DOUBLE_EQ(down.AngleInRadians(), -ON_PI / 4);
  EXPECT_EQ(up.BasePoint(), ON_3dPoint(1, 1, 3));
  // Zero height or zero radius makes the cone invalid.
  EXPECT_FALSE(ON_Cone(pl, 0.0, 1.0).IsValid());
  EXPECT_FALSE(ON_Cone(pl, 1.0, 0.0).IsValid());
}

// A surface of revolution of the profile about the z axis through (0, 0, 1).
ON_RevSurface revolve(ON_Curve* profile) {
  ON_RevSurface rev;
  rev.m_curve = profile;
  // The axis runs along +z through (0, 0, 1), so the distance from the axis is hypot(x, y) and
  // height along it is z.
  rev.m_axis = ON_Line(ON_3dPoint(0, 0, 1), ON_3dPoint(0, 0, 3));
  return rev;
}

TEST(OnRevSurface, RecognisesSphereCylinderCone) {
  struct Case {
    const char* name;
    ON_Curve* profile;
    bool sphere, cylinder, cone;
  };
  // The plane has x along world x and y along world z, so the arc from -pi/2 to pi/2 runs from (0,
  // 0, 0) to (0, 0, 4) with its centre on the axis.
  const ON_Plane meridian(ON_3dPoint(0, 0, 2), ON_3dVector(1, 0, 0), ON_3dVector(0, 0, 1));
  ON_Arc half(meridian, 2.0, ON_PI);
  half.m_angle.Set(-ON_PI / 2, ON_PI / 2);
  ON_NurbsCurve halfNurbs;
  half.GetNurbForm(halfNurbs);
  ON_Arc offAxis = half;
  // Moving the centre 0.5 off the axis leaves the endpoints off the axis too, so revolving gives
  // no sphere.
  offAxis.plane.origin = ON_3dPoint(0.5, 0, 2);
  const Case cases[] = {
      {"arc centred on the axis", new ON_ArcCurve(half), true, false, false},
      {"its NURBS form", new ON_NurbsCurve(halfNurbs), true, false, false},
      {"arc off the axis (a torus)", new ON_ArcCurve(offAxis), false, false, false},
      {"line parallel to the axis", new ON_LineCurve(ON_3dPoint(2, 0, 0), ON_3dPoint(2, 0, 5)), false, true, false},
      {"inclined line", new ON_LineCurve(ON_3dPoint(1, 0, 2), ON_3dPoint(3, 0, 6)), false, false, true},
      {"line from the axis", new ON_LineCurve(ON_3dPoint(0, 0, 5), ON_3dPoint(2, 0, 1)), false, false, true},
      {"line square to the axis (a disc)", new ON_LineCurve(ON_3dPoint(1, 0, 2), ON_3dPoint(3, 0, 2)), false, false, false},
      {"skew line (a hyperboloid)", new ON_LineCurve(ON_3dPoint(1, -1, 0), ON_3dPoint(1, 1, 2)), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_RevSurface rev = revolve(c.profile);
    ON_Sphere sphere;
    ON_Cylinder cylinder;
    ON_Cone cone;
    EXPECT_EQ(rev.IsSphere(&sphere, 1e-12), c.sphere);
    EXPECT_EQ(rev.IsCylinder(&cylinder, 1e-12), c.cylinder);
    // Recognition uses tolerance 1e-12; the line from (1, 0, 2) to (3, 0, 6) has radius 0.5 h, so
    // it is a cone, while the skew line is not coplanar with the axis.
    EXPECT_EQ(rev.IsCone(&cone, 1e-12), c.cone);
    // whatever it is, the recognised shape holds the surface's points
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        const ON_3dPoint q = rev.PointAt(rev.Domain(0).ParameterAt(i / 8.0), rev.Domain(1).ParameterAt(j / 8.0));
        if (c.sphere) {
          EXPECT_NEAR(q.DistanceTo(sphere.Center()), sphere.Radius(), 1e-12);
        }
        if (c.cylinder) {
          const ON_Line axis(cylinder.Center(), cylinder.Center() + cylinder.Axis());
          // The parallel line sits at x = 2, so every point must be 2 from the recovered axis.
          EXPECT_NEAR(axis.DistanceTo(q), 2.0, 1e-12);
        }
        if (c.cone) {
          const ON_3dVector d = q - cone.ApexPoint();
          const double h = d * cone.Axis();
          const double r = (d - cone.Axis() * h).Length();
          // Checks the cone's linear radius law r = h * radius / height measured from its apex.
          EXPECT_NEAR(r, h * cone.radius / cone.height, 1e-12);
        }
      }
  }
  ON_RevSurface rev = revolve(new ON_LineCurve(ON_3dPoint(1, 0, 2), ON_3dPoint(3, 0, 6)));
  ON_Cone cone;
  ASSERT_TRUE(rev.IsCone(&cone));
  // the line meets the axis at z = 0
  EXPECT_LE(cone.ApexPoint().DistanceTo(ON_3dPoint(0, 0, 0)), 1e-14);
  // Radius grows 0.5 per unit of z from the apex at z = 0, so the far end at z = 6 gives height 6
  // and radius 3, and the half-angle is atan(3 / 6).
  EXPECT_NEAR(cone.height, 6.0, 1e-14);
  EXPECT_NEAR(cone.radius, 3.0, 1e-14);
  EXPECT_NEAR(cone.AngleInRadians(), std::atan(0.5), 1e-14);
}

TEST(OnRevSurface, NurbsFormAgreesWithTheRevolution) {
  // Rational order 3 with 4 CVs needs 3 + 4 - 2 = 5 knots; 0,0,1,2,2 gives the domain [0, 2].
  ON_NurbsCurve* profile = new ON_NurbsCurve(3, true, 3, 4);
  const double pts[4][4] = {{1, 0, 0, 1}, {2, 0.5, 1, 0.7}, {1.5, 0, 2, 1.3}, {3, -1, 3, 1}};
  for (int i = 0; i < 4; ++i)
    profile->SetCV(i, ON_4dPoint(pts[i][0] * pts[i][3], pts[i][1] * pts[i][3], pts[i][2] * pts[i][3], pts[i][3]));
  const double knots[5] = {0, 0, 1, 2, 2};
  for (int k = 0; k < 5; ++k) profile->SetKnot(k, knots[k]);
  for (bool transposed : {false, true}) {
    SCOPED_TRACE(transposed);
    ON_RevSurface rev = revolve(profile->Duplicate());
    // Transposing swaps the parameters; a is the index of the angle direction, and 1 - a is the
    // profile direction.
    rev.m_bTransposed = transposed;
    // Sweeps from 0.3 to 4.5 radians, with the angle parameter running over m_t = [0, 1].
    rev.m_angle.Set(0.3, 4.5);
    rev.m_t.Set(0.0, 1.0);
    ON_NurbsSurface s;
    ASSERT_EQ(rev.GetNurbForm(s), 2);
    ASSERT_TRUE(s.IsValid());
    const int a = transposed ? 1 : 0;
    EXPECT_EQ(s.Domain(a), rev.Domain(a));
    EXPECT_EQ(s.Domain(1 - a), profile->Domain());
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double angleParam = i / 10.0, t = 2.0 * j / 10.0;
        const ON_3dPoint q = transposed ? s.PointAt(t, angleParam) : s.PointAt(angleParam, t);
        // same height and distance from the axis as the profile point ...
        const ON_3dPoint p = profile->PointAt(t);
        // Rotating about the z axis keeps height and distance from the axis, so neither depends on
        // the angle parameter.
        EXPECT_NEAR(q.z, p.z, 1e-12);
        EXPECT_NEAR(std::hypot(q.x, q.y), std::hypot(p.x, p.y), 1e-12);
        // ... and the analytic evaluation agrees at the knots of the angle, where the
        // parametrisations meet
      }
    // The analytic surface: its angle is linear in the parameter.
    const ON_3dPoint p = profile->PointAt(1.2);
    const ON_3dPoint q = transposed ? rev.PointAt(1.2, 0.5) : rev.PointAt(0.5, 1.2);
    // Angle parameter 0.5 maps linearly to 0.3 + 0.5 * (4.5 - 0.3) = 2.4 radians, added to the
    // profile point's own polar angle a0.
    const double ang = 0.3 + 0.5 * 4.2;
    const double r = std::hypot(p.x, p.y), a0 = std::atan2(p.y, p.x);
    EXPECT_LE(q.DistanceTo(ON_3dPoint(r * std::cos(a0 + ang), r * std::sin(a0 + ang), p.z)), 1e-13);
  }
  // Each revolution received a Duplicate, so the original profile is deleted here.
  delete profile;
}

TEST(OnRevSurface, DerivativesAgreeWithFiniteDifferences) {
  ON_RevSurface rev = revolve(new ON_LineCurve(ON_3dPoint(1, 0, 2), ON_3dPoint(3, 1, 6)));
  // Transposed, so u = 0.4 is the line parameter and v = 2.0 the angle parameter.
  rev.m_bTransposed = true;
  double d[6 * 3], up[3], um[3], vp[3], vm[3];
  const double u = 0.4, v = 2.0, h = 1e-5;
  ASSERT_TRUE(rev.Evaluate(u, v, 2, 3, d));
  rev.Evaluate(u + h, v, 0, 3, up);
  rev.Evaluate(u - h, v, 0, 3, um);
  rev.Evaluate(u, v + h, 0, 3, vp);
  rev.Evaluate(u, v - h, 0, 3, vm);
  for (int i = 0; i < 3; ++i) {
    // d holds S, Su, Sv, Suu, Suv, Svv at stride 3, so Su starts at d[3], Sv at d[6] and Svv at
    // d[15].
    EXPECT_NEAR((up[i] - um[i]) / (2 * h), d[3 + i], 1e-7);
    EXPECT_NEAR((vp[i] - vm[i]) / (2 * h), d[6 + i], 1e-7);
    // The second difference divides rounding error by h squared = 1e-10, hence the much looser
    // 1e-3 bound.
    EXPECT_NEAR((vp[i] - 2 * d[i] + vm[i]) / (h * h), d[15 + i], 1e-3);
  }
}

}  // namespace
