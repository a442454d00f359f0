/*
 * Builds and queries planes and line segments. Every plane constructor ends in CreateFromFrame or
 * CreateFromNormal, and IsValid then checks that the frame is unit, orthogonal and right-handed to
 * within 1e-10. Transform maps the origin and the tips of the two axes, then rebuilds the frame,
 * so a scaling or shearing transform still yields an orthonormal plane. The line queries share
 * ClosestPointTo, whose unclamped parameter feeds PointAt, DistanceTo and MinimumDistanceTo.
 */
#include "on_plane.h"

#include <algorithm>
#include <cmath>

const ON_Plane ON_Plane::World_xy;
// Literal values: the constants of other files may not be initialised yet.
const ON_Plane ON_Plane::World_yz(ON_3dPoint(0, 0, 0), ON_3dVector(0, 1, 0), ON_3dVector(0, 0, 1));
// Both cyclic frames are right-handed: the yz plane gets z = (1,0,0) and the zx plane gets z =
// (0,1,0).
const ON_Plane ON_Plane::World_zx(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), ON_3dVector(1, 0, 0));

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& normal) { CreateFromNormal(o, normal); }

ON_Plane::ON_Plane(const ON_3dPoint& o, const ON_3dVector& x_dir, const ON_3dVector& y_dir) {
  CreateFromFrame(o, x_dir, y_dir);
}

bool ON_Plane::CreateFromFrame(const ON_3dPoint& o, const ON_3dVector& x_dir,
                               const ON_3dVector& y_dir) {
  origin = o;
  xaxis = x_dir;
  xaxis.Unitize();
  // Removes y_dir's component along the unit x; if y_dir is parallel to x_dir the remainder is
  // zero, Unitize fails and IsValid reports false.
  yaxis = y_dir - xaxis * (y_dir * xaxis);
  yaxis.Unitize();
  zaxis = ON_CrossProduct(xaxis, yaxis);
  zaxis.Unitize();
  return IsValid();
}

bool ON_Plane::CreateFromNormal(const ON_3dPoint& o, const ON_3dVector& normal) {
  origin = o;
  zaxis = normal;
  const bool ok = zaxis.Unitize();
  xaxis.PerpendicularTo(zaxis);
  yaxis = ON_CrossProduct(zaxis, xaxis);
  yaxis.Unitize();
  return ok && IsValid();
}

bool ON_Plane::CreateFromPoints(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r) {
  const ON_3dVector n = ON_CrossProduct(q - p, r - p);
  // The y direction n cross (q - p) lies in the plane on r's side. For example p = 0, q = (1,0,0),
  // r = (0,1,0) gives n = (0,0,1), y = (0,1,0), z = (0,0,1); collinear points give n = 0 and an
  // invalid plane.
  return CreateFromFrame(p, q - p, ON_CrossProduct(n, q - p));
}

bool ON_Plane::IsValid() const {
  if (!origin.IsValid() || !xaxis.IsValid() || !yaxis.IsValid() || !zaxis.IsValid()) return false;
  // Unit, orthogonal and right-handed, to well within the rounding of their making.
  const double tol = 1.0e-10;
  if (std::fabs(xaxis.Length() - 1.0) > tol || std::fabs(yaxis.Length() - 1.0) > tol ||
      std::fabs(zaxis.Length() - 1.0) > tol)
    return false;
  if (std::fabs(xaxis * yaxis) > tol || std::fabs(yaxis * zaxis) > tol ||
      std::fabs(zaxis * xaxis) > tol)
    return false;
  return (ON_CrossProduct(xaxis, yaxis) - zaxis).Length() <= tol;
}

bool ON_Plane::ClosestPointTo(const ON_3dPoint& p, double* s, double* t) const {
  const ON_3dVector d = p - origin;
  if (s) *s = d * xaxis;
  if (t) *t = d * yaxis;
  // s and t are the plane coordinates of p's projection; the bool reports only whether the plane
  // is valid.
  return IsValid();
}

ON_3dPoint ON_Plane::ClosestPointTo(const ON_3dPoint& p) const {
  double s = 0.0, t = 0.0;
  ClosestPointTo(p, &s, &t);
  return PointAt(s, t);
}

void ON_Plane::Flip() {
  std::swap(xaxis, yaxis);
  // Swapping x and y alone would make x cross y equal -z; negating z keeps the frame right-handed.
  zaxis = -zaxis;
}

bool ON_Plane::Transform(const ON_Xform& xf) {
  const ON_3dPoint o = xf * origin;
  const ON_3dVector x = (xf * (origin + xaxis)) - o;
  const ON_3dVector y = (xf * (origin + yaxis)) - o;
  return CreateFromFrame(o, x, y);
}

ON_3dPoint ON_Line::PointAt(double t) const {
  // Exact ends at t = 0 and t = 1.
  return (t == 1.0) ? to : from + (to - from) * t;
}

bool ON_Line::ClosestPointTo(const ON_3dPoint& p, double* t) const {
  const ON_3dVector d = to - from;
  const double dd = d * d;
  if (!(dd > 0.0)) {
    // degenerate line: every parameter gives the same point
    if (t) *t = 0.0;
    return false;
  }
  // Projection parameter: with from = (0,0,0), to = (2,0,0) and p = (1,5,0), t = 2/4 = 0.5. The
  // negated test above also catches a NaN length.
  if (t) *t = ((p - from) * d) / dd;
  return true;
}

ON_3dPoint ON_Line::ClosestPointTo(const ON_3dPoint& p) const {
  double t = 0.0;
  ClosestPointTo(p, &t);
  return PointAt(t);
}

double ON_Line::DistanceTo(const ON_3dPoint& p) const { return p.DistanceTo(ClosestPointTo(p)); }

double ON_Line::MinimumDistanceTo(const ON_3dPoint& p) const {
  double t = 0.0;
  ClosestPointTo(p, &t);
  // Clamping keeps the point on the segment: on the same line, p = (3,1,0) gives t = 1.5, which
  // clamps to 1 and gives distance sqrt(2) to (2,0,0).
  return p.DistanceTo(PointAt(std::clamp(t, 0.0, 1.0)));
}

void ON_Line::Reverse() { std::swap(from, to); }

bool ON_Line::Transform(const ON_Xform& xf) {
  from = xf * from;
  to = xf * to;
  return true;
}
