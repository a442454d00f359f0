/*
 * Builds cylinders, cones and spheres and produces their exact rational NURBS surfaces. Each
 * GetNurbForm describes a profile as rows of radial scale, axial offset and weight.
 * sweepAroundCircle then crosses that profile with the unit circle's rational form and places the
 * result in the shape's frame. The u direction takes the circle's knots and v takes the knots each
 * shape passes, so v knots are heights for the cylinder and cone and plus or minus pi/2 and 0 for
 * the sphere.
 */
#include "on_primitives.h"

#include <algorithm>
#include <cmath>

#include "on_nurbs_curve.h"

namespace {

// One row of a profile swept around a full circle: radial scale, axial offset, weight.
struct ProfilePoint {
  double rho, zeta, w;
};

// The surface origin + rho (cos u x + sin u y) + zeta z as the tensor product of the
// 9-point circle (u) and the profile (v, order profileOrder, the given knots).
bool sweepAroundCircle(const ON_Plane& frame, const std::vector<ProfilePoint>& profile,
                       int profileOrder, const std::vector<double>& profileKnots,
                       ON_NurbsSurface& nurbs) {
  ON_NurbsCurve circle;
  // The unit circle's CVs give each column's direction and weight, and its knot vector becomes the
  // surface's u knots.
  if (!ON_Circle(ON_Plane::World_xy, 1.0).GetNurbForm(circle)) return false;
  const int nu = circle.CVCount(), nv = static_cast<int>(profile.size());
  if (!nurbs.Create(3, true, 3, profileOrder, nu, nv)) return false;
  for (int i = 0; i < nu; ++i) {
    ON_4dPoint c;
    circle.GetCV(i, c);
    // Dividing by c.w turns the homogeneous circle CV into Euclidean coordinates, which each row
    // then scales by rho.
    const double a = c.x / c.w, b = c.y / c.w;
    for (int j = 0; j < nv; ++j) {
      const ProfilePoint& q = profile[j];
      const ON_3dPoint p =
          frame.origin + frame.xaxis * (q.rho * a) + frame.yaxis * (q.rho * b) + frame.zaxis * q.zeta;
      // In a tensor product the weights multiply, so each CV is stored homogeneous with the
      // product of the circle weight and the row weight.
      const double w = c.w * q.w;
      nurbs.SetCV(i, j, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
    }
  }
  for (int k = 0; k < circle.KnotCount(); ++k) nurbs.SetKnot(0, k, circle.Knot(k));
  // The caller must pass exactly KnotCount(1) profile knots, which is order + rows - 2: 2 for two
  // linear rows and 6 for the sphere's five order-3 rows.
  for (int k = 0; k < static_cast<int>(profileKnots.size()); ++k) nurbs.SetKnot(1, k, profileKnots[k]);
  return true;
}

}  // namespace

// ---- cylinder ----

bool ON_Cylinder::Create(const ON_Circle& c, double h) {
  circle = c;
  // Example: h = -3 stores heights [-3, 0], and h = 0 stores [0, 0], which IsFinite reports as
  // infinite.
  if (h > 0.0) {
    height[0] = 0.0;
    height[1] = h;
  } else {
    height[0] = h;
    height[1] = 0.0;
  }
  return IsValid();
}

ON_Circle ON_Cylinder::CircleAt(double h) const {
  ON_Circle c = circle;
  c.plane.origin = circle.plane.origin + circle.plane.zaxis * h;
  return c;
}

ON_3dPoint ON_Cylinder::PointAt(double angle, double h) const {
  return circle.PointAt(angle) + circle.plane.zaxis * h;
}

int ON_Cylinder::GetNurbForm(ON_NurbsSurface& nurbs) const {
  if (!IsValid() || !IsFinite()) return 0;
  // The heights are public, so they are sorted again here before they become the increasing v
  // knots.
  const double h0 = std::min(height[0], height[1]), h1 = std::max(height[0], height[1]);
  const double r = circle.radius;
  if (!sweepAroundCircle(circle.plane, {{r, h0, 1.0}, {r, h1, 1.0}}, 2, {h0, h1}, nurbs)) return 0;
  return 2;
}

// ---- cone ----

bool ON_Cone::Create(const ON_Plane& pl, double h, double r) {
  plane = pl;
  height = h;
  radius = r;
  return IsValid();
}

bool ON_Cone::IsValid() const {
  // Only zero and non-finite values are rejected; a negative height or radius passes.
  return plane.IsValid() && std::isfinite(height) && std::isfinite(radius) && height != 0.0 &&
         radius != 0.0;
}

double ON_Cone::AngleInRadians() const {
  // a flat cone opens to a right angle
  if (height == 0.0) return (radius == 0.0) ? 0.0 : 0.5 * ON_PI;
  // Example: radius 1 and height 1 give pi/4; a negative height gives a negative angle.
  return std::atan(radius / height);
}

ON_Circle ON_Cone::CircleAt(double h) const {
  ON_Plane pl = plane;
  pl.origin = plane.origin + plane.zaxis * h;
  return ON_Circle(pl, (height != 0.0) ? radius * h / height : 0.0);
}

ON_3dPoint ON_Cone::PointAt(double angle, double h) const {
  // The radius grows linearly from 0 at the apex to `radius` at h = height; height 2, radius 1 and
  // h = 1 give 0.5.
  const double r = (height != 0.0) ? radius * h / height : 0.0;
  double c = std::cos(angle), s = std::sin(angle);
  return plane.origin + plane.xaxis * (r * c) + plane.yaxis * (r * s) + plane.zaxis * h;
}

int ON_Cone::GetNurbForm(ON_NurbsSurface& nurbs) const {
  if (!IsValid()) return 0;
  // The apex row has rho 0, so all its CVs collapse onto the apex.
  const ProfilePoint apex{0.0, 0.0, 1.0}, base{radius, height, 1.0};
  const bool up = height > 0.0;
  std::vector<ProfilePoint> rows = up ? std::vector<ProfilePoint>{apex, base}
                                      : std::vector<ProfilePoint>{base, apex};
  // With a negative height the rows run base then apex, so the knots {height, 0} stay increasing
  // and the apex still sits at v = 0.
  const std::vector<double> knots = up ? std::vector<double>{0.0, height}
                                       : std::vector<double>{height, 0.0};
  if (!sweepAroundCircle(plane, rows, 2, knots, nurbs)) return 0;
  return 2;
}

// ---- sphere ----

bool ON_Sphere::Create(const ON_3dPoint& center, double r) {
  // The frame keeps World_xy's axes, so the north pole lies along +z; only the origin moves.
  plane = ON_Plane::World_xy;
  plane.origin = center;
  radius = r;
  return IsValid();
}

ON_3dPoint ON_Sphere::PointAt(double longitude, double latitude) const {
  const double cl = std::cos(latitude);
  return plane.origin + plane.xaxis * (radius * cl * std::cos(longitude)) +
         plane.yaxis * (radius * cl * std::sin(longitude)) + plane.zaxis * (radius * std::sin(latitude));
}

int ON_Sphere::GetNurbForm(ON_NurbsSurface& nurbs) const {
  if (!IsValid()) return 0;
  // The meridian from the south to the north pole: a half circle in two quarter spans.
  const double r = radius, w = std::sqrt(0.5);
  const std::vector<ProfilePoint> rows = {
      {0.0, -r, 1.0}, {r, -r, w}, {r, 0.0, 1.0}, {r, r, w}, {0.0, r, 1.0}};
  const double h = 0.5 * ON_PI;
  // The doubled 0 knot joins the two quarter spans at the equator row.
  if (!sweepAroundCircle(plane, rows, 3, {-h, -h, 0.0, 0.0, h, h}, nurbs)) return 0;
  return 2;
}
