/*
 * Implements ON_Curve for a straight segment and a circular arc, each stored as an exact shape
 * plus a parameter interval m_t that maps linearly onto the shape. For a line, t is normalised
 * over m_t and passed to the line, so the speed is constant. For an arc, angleAt turns t into an
 * angle inside the arc's angle interval, and derivatives are scaled by the chain rule. Trim and
 * Split rebuild the shape from the ends of the requested interval. Split reuses caller-supplied
 * output objects of the matching type and allocates the others.
 */
#include "on_line_arc_curve.h"

#include <algorithm>
#include <cmath>

#include "on_nurbs_curve.h"

namespace {

void writeVector(const ON_3dVector& p, int dim, double* v) {
  // Writes exactly dim values, filling any past the third with 0.
  for (int i = 0; i < dim; ++i) v[i] = (i < 3) ? p[i] : 0.0;
}

}  // namespace

// ---- line curve ----

bool ON_LineCurve::IsValid() const { return m_line.IsValid() && m_t.IsIncreasing() && m_dim >= 2; }

// Only the geometry moves; m_t is kept, so the same parameter still maps to the same relative
// position.
bool ON_LineCurve::Transform(const ON_Xform& xf) { return m_line.Transform(xf); }

bool ON_LineCurve::SetDomain(double t0, double t1) {
  // The negated test also rejects NaN.
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

bool ON_LineCurve::GetSpanVector(double* knots) const {
  if (!knots) return false;
  knots[0] = m_t[0];
  knots[1] = m_t[1];
  // Both ends are written even when the call returns false.
  return m_t.IsIncreasing();
}

bool ON_LineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim || !m_t.IsIncreasing()) return false;
  const double s = m_t.NormalizedParameterAt(t);
  writeVector(ON_3dVector(m_line.PointAt(s)), m_dim, v);
  for (int d = 1; d <= der_count; ++d) {
    // Only the first derivative is non-zero. Example: the line (0,0,0)-(4,0,0) over [0, 2] has
    // derivative (2, 0, 0).
    const ON_3dVector dv = (d == 1) ? m_line.Direction() / m_t.Length() : ON_3dVector::ZeroVector;
    writeVector(dv, m_dim, v + static_cast<size_t>(d) * v_stride);
  }
  return true;
}

bool ON_LineCurve::Reverse() {
  m_line.Reverse();
  // Line and interval are reversed together.
  m_t.Reverse();
  return true;
}

bool ON_LineCurve::Trim(const ON_Interval& domain) {
  if (!domain.IsIncreasing() || !IsValid()) return false;
  if (domain == m_t) return true;
  // The new ends come from the current parameter mapping, so the trimmed curve keeps its
  // parametrisation.
  const ON_Line l(m_line.PointAt(m_t.NormalizedParameterAt(domain[0])),
                  m_line.PointAt(m_t.NormalizedParameterAt(domain[1])));
  m_line = l;
  m_t = domain;
  return true;
}

bool ON_LineCurve::Split(double t, ON_Curve*& left, ON_Curve*& right) const {
  if (!IsValid() || !(t > m_t[0] && t < m_t[1])) return false;
  // Each output must be null or an ON_LineCurve, and the two must differ; this is checked before
  // anything is allocated.
  if ((left && !Cast(left)) || (right && !Cast(right)) || (left && left == right)) return false;
  const ON_3dPoint mid = m_line.PointAt(m_t.NormalizedParameterAt(t));
  // The pieces keep the original parameter values, so t remains the shared end of both.
  ON_LineCurve a(ON_Line(m_line.from, mid), m_t[0], t), b(ON_Line(mid, m_line.to), t, m_t[1]);
  // The line constructor leaves m_dim at 3, so the dimension is copied explicitly.
  a.m_dim = b.m_dim = m_dim;
  ON_LineCurve* l = left ? Cast(left) : new ON_LineCurve();
  ON_LineCurve* r = right ? Cast(right) : new ON_LineCurve();
  *l = a;
  *r = b;
  // Outputs that were null now point at newly allocated curves.
  left = l;
  right = r;
  return true;
}

// Every valid line counts as linear, whatever the tolerance.
bool ON_LineCurve::IsLinear(double) const { return IsValid(); }

bool ON_LineCurve::IsArc(const ON_Plane*, ON_Arc*, double) const { return false; }

bool ON_LineCurve::IsPlanar(ON_Plane* plane, double) const {
  if (!IsValid()) return false;
  if (plane) {
    ON_3dVector y;
    // The plane contains the line, with the line's direction as its x axis.
    y.PerpendicularTo(m_line.Direction());
    plane->CreateFromFrame(m_line.from, m_line.Direction(), y);
  }
  return true;
}

int ON_LineCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  ON_Interval d = m_t;
  if (subdomain) {
    // The subdomain is clamped to the domain; an interval that is disjoint or only touching fails.
    d.Set(std::max(m_t[0], subdomain->Min()), std::min(m_t[1], subdomain->Max()));
    if (!d.IsIncreasing()) return 0;
  }
  nurbs.Create(m_dim, false, 2, 2);
  // Example: line (0,0,0)-(10,0,0) over [0, 1] with subdomain [0.2, 2] gives d = [0.2, 1], CVs
  // (2,0,0) and (10,0,0), and knots 0.2 and 1.
  nurbs.SetCV(0, m_line.PointAt(m_t.NormalizedParameterAt(d[0])));
  nurbs.SetCV(1, m_line.PointAt(m_t.NormalizedParameterAt(d[1])));
  nurbs.SetKnot(0, d[0]);
  nurbs.SetKnot(1, d[1]);
  return 1;
}

// ---- arc curve ----

ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc) : m_arc(arc), m_t(0.0, arc.Length()) {}

// t0 < t1 is not checked here; IsValid reports it.
ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc, double t0, double t1) : m_arc(arc), m_t(t0, t1) {}

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle) : m_t(0.0, circle.Circumference()) {
  // A full circle, so IsCircle and IsClosed hold.
  m_arc = circle;
}

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle, double t0, double t1) : m_t(t0, t1) {
  m_arc = circle;
}

bool ON_ArcCurve::IsValid() const { return m_arc.IsValid() && m_t.IsIncreasing() && m_dim >= 2; }

bool ON_ArcCurve::Transform(const ON_Xform& xf) { return m_arc.Transform(xf); }

bool ON_ArcCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

bool ON_ArcCurve::GetSpanVector(double* knots) const {
  if (!knots) return false;
  knots[0] = m_t[0];
  knots[1] = m_t[1];
  return m_t.IsIncreasing();
}

bool ON_ArcCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  if (!v || der_count < 0 || v_stride < m_dim || !m_t.IsIncreasing()) return false;
  const double a = angleAt(t);
  // Example: a quarter arc (pi/2) over [0, 1] gives rate pi/2, so the second derivative is scaled
  // by (pi/2)^2.
  const double rate = m_arc.AngleRadians() / m_t.Length();  // d angle / d t
  writeVector(ON_3dVector(m_arc.PointAt(a)), m_dim, v);
  double f = 1.0;
  for (int d = 1; d <= der_count; ++d) {
    f *= rate;
    // f holds rate^d, the chain-rule factor for the d-th angle derivative.
    writeVector(m_arc.DerivativeAt(d, a) * f, m_dim, v + static_cast<size_t>(d) * v_stride);
  }
  return true;
}

bool ON_ArcCurve::Reverse() {
  m_arc.Reverse();
  m_t.Reverse();
  return true;
}

bool ON_ArcCurve::Trim(const ON_Interval& domain) {
  if (!domain.IsIncreasing() || !IsValid()) return false;
  if (domain == m_t) return true;
  ON_Arc a = m_arc;
  // Radius and plane are kept; only the angle interval is narrowed or widened.
  a.m_angle.Set(angleAt(domain[0]), angleAt(domain[1]));
  // An invalid result leaves this curve unchanged.
  if (!a.IsValid()) return false;
  m_arc = a;
  m_t = domain;
  return true;
}

bool ON_ArcCurve::Split(double t, ON_Curve*& left, ON_Curve*& right) const {
  if (!IsValid() || !(t > m_t[0] && t < m_t[1])) return false;
  if ((left && !Cast(left)) || (right && !Cast(right)) || (left && left == right)) return false;
  ON_ArcCurve a = *this, b = *this;
  // Both pieces are trimmed copies, and either failure returns before any allocation.
  if (!a.Trim(ON_Interval(m_t[0], t)) || !b.Trim(ON_Interval(t, m_t[1]))) return false;
  ON_ArcCurve* l = left ? Cast(left) : new ON_ArcCurve();
  ON_ArcCurve* r = right ? Cast(right) : new ON_ArcCurve();
  *l = a;
  *r = b;
  left = l;
  right = r;
  return true;
}

bool ON_ArcCurve::IsLinear(double) const { return false; }

bool ON_ArcCurve::IsArc(const ON_Plane*, ON_Arc* arc, double) const {
  if (!IsValid()) return false;
  // The stored arc is copied, and the plane argument is not used.
  if (arc) *arc = m_arc;
  return true;
}

bool ON_ArcCurve::IsPlanar(ON_Plane* plane, double) const {
  if (!IsValid()) return false;
  if (plane) *plane = m_arc.plane;
  return true;
}

int ON_ArcCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  // The work is done on a copy, so this curve is unchanged.
  ON_ArcCurve piece = *this;
  if (subdomain) {
    const ON_Interval d(std::max(m_t[0], subdomain->Min()), std::min(m_t[1], subdomain->Max()));
    if (!piece.Trim(d)) return 0;
  }
  if (!piece.m_arc.GetNurbForm(nurbs)) return 0;
  // The knots are moved onto the piece's domain, so parameters match this curve's.
  if (!nurbs.SetDomain(piece.m_t[0], piece.m_t[1])) return 0;
  return 2;
}
