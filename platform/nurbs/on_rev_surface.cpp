/*
 * A surface of revolution: it owns a profile curve and turns it about m_axis through the angles
 * m_angle, with m_t as the parameters of the angle direction. Evaluate splits each profile
 * derivative into an axial height and a radial vector, rotates the radial part by the mapped angle
 * and applies the chain rule for the scaling from m_t to m_angle. GetNurbForm turns the profile's
 * CVs with a rational arc in the same way. IsSphere, IsCylinder and IsCone compare the profile
 * with the axis to recognise those shapes. m_bTransposed decides which of u and v is the angle
 * direction in every method.
 */
#include "on_rev_surface.h"

#include <algorithm>
#include <cmath>

#include "on_nurbs_curve.h"

namespace {

// The i-th derivatives of cos and sin at a.
void cosSinDer(int i, double a, double& c, double& s) {
  const double c0 = std::cos(a), s0 = std::sin(a);
  // Derivatives of cos and sin repeat every four steps; for example i = 1 gives c = -sin a and s =
  // cos a. i must be non-negative.
  switch (i % 4) {
    case 0: c = c0; s = s0; break;
    case 1: c = -s0; s = c0; break;
    case 2: c = -c0; s = -s0; break;
    default: c = s0; s = -c0; break;
  }
}

// Splits q (relative to a point of the axis) into its height along the unit axis z and
// its radial part.
void splitAxial(const ON_3dVector& q, const ON_3dVector& z, double& h, ON_3dVector& r) {
  // z must be a unit vector; for example q = (3,0,4) and z = (0,0,1) give h = 4 and r = (3,0,0).
  h = q * z;
  r = q - z * h;
}

}  // namespace

ON_RevSurface::ON_RevSurface(const ON_RevSurface& other)
    : ON_Surface(other),
      m_curve(other.m_curve ? other.m_curve->Duplicate() : nullptr),
      m_axis(other.m_axis),
      m_angle(other.m_angle),
      m_t(other.m_t),
      m_bTransposed(other.m_bTransposed) {}

ON_RevSurface& ON_RevSurface::operator=(const ON_RevSurface& other) {
  if (this != &other) {
    // SetCurve deletes the current profile before it takes the duplicate.
    SetCurve(other.m_curve ? other.m_curve->Duplicate() : nullptr);
    m_axis = other.m_axis;
    m_angle = other.m_angle;
    m_t = other.m_t;
    m_bTransposed = other.m_bTransposed;
  }
  return *this;
}

ON_RevSurface::~ON_RevSurface() { delete m_curve; }

void ON_RevSurface::SetCurve(ON_Curve* curve) {
  // Passing the pointer already held must not delete it.
  if (curve != m_curve) delete m_curve;
  m_curve = curve;
}

bool ON_RevSurface::IsValid() const {
  // The turn may be at most a full circle plus tolerance, and m_t must increase so that Evaluate
  // can map it onto angles.
  return m_curve && m_curve->IsValid() && m_axis.IsValid() && m_angle.IsIncreasing() &&
         m_angle.Length() <= 2.0 * ON_PI + ON_ZERO_TOLERANCE && m_t.IsIncreasing();
}

bool ON_RevSurface::Transform(const ON_Xform& xf) {
  // m_angle and m_t stay unchanged; only the profile and the axis move.
  if (m_curve) m_curve->Transform(xf);
  m_axis.Transform(xf);
  return IsValid();
}

ON_Interval ON_RevSurface::Domain(int dir) const {
  if (dir == angleDir()) return m_t;
  return m_curve ? m_curve->Domain() : ON_Interval();
}

int ON_RevSurface::Degree(int dir) const {
  // The angle direction has degree 2, matching the rational quadratic arcs that GetNurbForm uses.
  if (dir == angleDir()) return 2;
  return m_curve ? m_curve->Degree() : 0;
}

bool ON_RevSurface::Evaluate(double u, double v, int num_der, int array_stride,
                             double* der_array, int quadrant, int*) const {
  if (!m_curve || !der_array || num_der < 0 || array_stride < 3 || !m_t.IsIncreasing())
    return false;
  // The unit axis direction is the rotation axis; a zero-length axis cannot define one.
  const ON_3dVector z = m_axis.Tangent();
  if (z.IsZero()) return false;
  const double s = m_bTransposed ? v : u;
  const double t = m_bTransposed ? u : v;
  // the profile's side at its knots follows the quadrant's side in its direction
  int curveSide = 0;
  // The side flags follow quadrantSides: quadrants 1 and 2 approach v from above, and quadrants 1
  // and 4 approach u from above. The profile's side comes from whichever of u or v is its
  // parameter.
  const bool profileAbove = m_bTransposed ? (quadrant == 1 || quadrant == 4)
                                          : (quadrant == 1 || quadrant == 2);
  const bool profileBelow = m_bTransposed ? (quadrant == 2 || quadrant == 3)
                                          : (quadrant == 3 || quadrant == 4);
  if (profileAbove) curveSide = +1;
  if (profileBelow) curveSide = -1;

  const int dim = m_curve->Dimension();
  if (dim < 1) return false;
  std::vector<double> buf(static_cast<size_t>(num_der + 1) * dim, 0.0);
  // buf receives the profile point followed by its num_der derivatives, dim values each.
  if (!m_curve->Evaluate(t, num_der, dim, buf.data(), curveSide)) return false;
  std::vector<double> height(static_cast<size_t>(num_der) + 1);
  std::vector<ON_3dVector> radial(static_cast<size_t>(num_der) + 1), binormal(radial);
  for (int j = 0; j <= num_der; ++j) {
    ON_3dVector q(0.0, 0.0, 0.0);
    for (int i = 0; i < dim && i < 3; ++i) q[i] = buf[static_cast<size_t>(j) * dim + i];
    // Only the position is taken relative to the axis point; derivatives are vectors and need no
    // shift.
    if (j == 0) q = q - ON_3dVector(m_axis.from);
    splitAxial(q, z, height[j], radial[j]);
    // binormal is the radial part turned 90 degrees about z, so the point at angle a is from + z h
    // + radial cos a + binormal sin a.
    binormal[j] = ON_CrossProduct(z, radial[j]);
  }
  // Maps s linearly from m_t onto the angle interval. rate is the change in angle per unit of s;
  // for example m_t [0,1] and m_angle [0,pi] give rate pi.
  const double a = m_angle.ParameterAt(m_t.NormalizedParameterAt(s));
  const double rate = m_angle.Length() / m_t.Length();
  int index = 0;
  for (int d = 0; d <= num_der; ++d)
    for (int k = 0; k <= d; ++k, ++index) {
      // d - k derivatives in u and k in v
      const int ia = m_bTransposed ? k : d - k;
      const int jc = d - ia;
      double c, sn;
      cosSinDer(ia, a, c, sn);
      ON_3dVector val = (radial[jc] * c + binormal[jc] * sn) * std::pow(rate, ia);
      // The height and the axis point do not depend on the angle, so they appear only in terms
      // with no angle derivative, and the axis point only in the position itself.
      if (ia == 0) {
        val += z * height[jc];
        if (jc == 0) val += ON_3dVector(m_axis.from);
      }
      // Within each total order d, k counts v derivatives, so num_der = 1 writes the point, then
      // d/du, then d/dv. Untransposed, index 1 is (binormal cos a - radial sin a) times rate.
      double* out = der_array + static_cast<size_t>(index) * array_stride;
      out[0] = val.x;
      out[1] = val.y;
      out[2] = val.z;
    }
  return true;
}

int ON_RevSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const {
  if (!IsValid()) return 0;
  ON_NurbsCurve profile, arc;
  if (!m_curve->GetNurbForm(profile) || !profile.IsValid()) return 0;
  if (!ON_Arc(ON_Circle(ON_Plane::World_xy, 1.0), m_angle).GetNurbForm(arc)) return 0;
  // The arc's domain is reset to m_t so that the NURBS angle parameters match those of Evaluate.
  if (!arc.SetDomain(m_t[0], m_t[1])) return 0;
  const ON_3dVector z = m_axis.Tangent();
  const ON_3dPoint A = m_axis.from;
  const int na = arc.CVCount(), np = profile.CVCount();
  const int a = angleDir();
  int order[2], count[2];
  order[a] = arc.Order();
  count[a] = na;
  order[1 - a] = profile.Order();
  count[1 - a] = np;
  if (!nurbs.Create(3, true, order[0], order[1], count[0], count[1])) return 0;
  for (int j = 0; j < np; ++j) {
    ON_3dPoint p;
    if (!profile.GetCV(j, p)) return 0;
    const double wj = profile.Weight(j);
    double h;
    ON_3dVector r;
    // Each profile CV is rotated like a point: its radial part r and b = z cross r span the circle
    // it sweeps, scaled by the Euclidean coordinates of the unit arc's CV.
    splitAxial(p - A, z, h, r);
    const ON_3dVector b = ON_CrossProduct(z, r);
    for (int i = 0; i < na; ++i) {
      ON_4dPoint c;
      arc.GetCV(i, c);
      const ON_3dPoint q = A + z * h + r * (c.x / c.w) + b * (c.y / c.w);
      // The arc and profile weights multiply, as in any rational tensor product, and the CV is
      // stored in homogeneous form.
      const double w = c.w * wj;
      const ON_4dPoint hq(q.x * w, q.y * w, q.z * w, w);
      // order and count were indexed by direction, so a transposed surface indexes its CVs as
      // (profile, arc).
      if (m_bTransposed)
        nurbs.SetCV(j, i, hq);
      else
        nurbs.SetCV(i, j, hq);
    }
  }
  for (int k = 0; k < arc.KnotCount(); ++k) nurbs.SetKnot(a, k, arc.Knot(k));
  for (int k = 0; k < profile.KnotCount(); ++k) nurbs.SetKnot(1 - a, k, profile.Knot(k));
  return 2;
}

bool ON_RevSurface::IsSphere(ON_Sphere* sphere, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid()) return false;
  ON_Arc arc;
  if (!m_curve->IsArc(nullptr, &arc, tol)) return false;
  const ON_3dVector z = m_axis.Tangent();
  // The arc's centre must lie on the infinite axis line within tol.
  if (m_axis.DistanceTo(arc.Center()) > tol) return false;
  // the arc's plane holds the axis: its normal is square to it
  if (std::fabs(arc.Normal() * z) * arc.Radius() > tol) return false;
  if (sphere) {
    ON_Sphere s;
    // The sphere's centre is the arc centre projected onto the axis, and its north pole lies along
    // the axis direction.
    s.plane.CreateFromNormal(m_axis.ClosestPointTo(arc.Center()), z);
    s.radius = arc.Radius();
    *sphere = s;
  }
  return true;
}

bool ON_RevSurface::IsCylinder(ON_Cylinder* cylinder, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid() || !m_curve->IsLinear(tol)) return false;
  const ON_3dVector z = m_axis.Tangent();
  const ON_3dPoint p0 = m_curve->PointAtStart(), p1 = m_curve->PointAtEnd();
  double h0, h1;
  ON_3dVector r0, r1;
  splitAxial(p0 - m_axis.from, z, h0, r0);
  splitAxial(p1 - m_axis.from, z, h1, r1);
  // parallel to the axis: the radial part does not change along the profile
  if ((r1 - r0).Length() > tol || r0.Length() <= tol || std::fabs(h1 - h0) <= tol) return false;
  if (cylinder) {
    // The circle sits at the start point's height, with x along that point's radial direction.
    // Create with h1 - h0 spans the profile's heights; for example h0 = 4 and h1 = 1 give height
    // -3, so the heights run [-3, 0] from that circle.
    const ON_Plane pl(m_axis.from + z * h0, r0, ON_CrossProduct(z, r0));
    cylinder->Create(ON_Circle(pl, r0.Length()), h1 - h0);
  }
  return true;
}

bool ON_RevSurface::IsCone(ON_Cone* cone, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid() || !m_curve->IsLinear(tol)) return false;
  const ON_3dVector z = m_axis.Tangent();
  const ON_3dPoint p0 = m_curve->PointAtStart(), p1 = m_curve->PointAtEnd();
  double h0, h1;
  ON_3dVector r0, r1;
  splitAxial(p0 - m_axis.from, z, h0, r0);
  splitAxial(p1 - m_axis.from, z, h1, r1);
  const double l0 = r0.Length(), l1 = r1.Length();
  // parallel (a cylinder) or square (a flat ring) to the axis is no cone
  if (std::fabs(l1 - l0) <= tol || std::fabs(h1 - h0) <= tol) return false;
  // The profile lies in a half-plane bounded by the axis: both radial parts point one way.
  const ON_3dVector far = (l1 > l0) ? r1 : r0;
  const ON_3dVector near = (l1 > l0) ? r0 : r1;
  const ON_3dVector dir = far.UnitVector();
  // The near end may have no component across dir and must not point against it; it may be zero
  // when that end lies on the axis.
  if ((near - dir * (near * dir)).Length() > tol || near * dir < -tol) return false;
  // The radius varies linearly with height, and the apex is where it reaches zero. For example h0
  // = 0, l0 = 1, h1 = 2, l1 = 3 give hApex = -1.
  const double hApex = h0 - l0 * (h1 - h0) / (l1 - l0);
  if (cone) {
    const double hFar = (l1 > l0) ? h1 : h0;
    const ON_Plane pl(m_axis.from + z * hApex, dir, ON_CrossProduct(z, dir));
    // In the same example the cone's height is 2 - (-1) = 3 and its radius is 3, with the base at
    // the far end.
    cone->Create(pl, hFar - hApex, far.Length());
  }
  return true;
}
