/*
 * ON_Surface builds its general queries on the virtual Domain, Dimension, Evaluate and
 * GetNurbForm. Points, first derivatives and normals come from Evaluate, while iso-curves and
 * planarity go through a temporary NURBS form. ON_NurbsSurface keeps its data in a
 * bspline::Surface core and reaches each CV through on_detail helpers that are given the rational
 * flag. Its Evaluate writes partial derivatives in increasing total order. When the caller's
 * stride differs from the dimension, it packs them into a temporary buffer and then spreads them
 * out.
 */
#include "on_surface.h"

#include <algorithm>
#include <cmath>

#include "on_cv_access.h"
#include "on_nurbs_curve.h"

namespace {

// Number of doubles Evaluate keeps on the stack; for example 10 parts of dimension 4 take 40.
constexpr int kStackValues = 96;

// Maps quadrants 1 to 4 to a side sign for u and for v, going counter-clockwise from (+,+); any
// other value gives 0 for both.
void quadrantSides(int quadrant, int& su, int& sv) {
  su = sv = 0;
  switch (quadrant) {
    case 1: su = +1; sv = +1; break;
    case 2: su = -1; sv = +1; break;
    case 3: su = -1; sv = -1; break;
    case 4: su = +1; sv = -1; break;
    default: break;
  }
}

// A plane whose normal comes from a large triangle of the points; false when they are
// all on one line.
bool planeOfPoints(const std::vector<ON_3dPoint>& P, ON_3dVector& z) {
  if (P.empty()) return false;
  // i1 is the point farthest from P[0], and i2 the point farthest from the line through those two,
  // so that the triangle used for the normal is large.
  size_t i1 = 0, i2 = 0;
  for (size_t i = 1; i < P.size(); ++i)
    if (P[i].DistanceTo(P[0]) > P[i1].DistanceTo(P[0])) i1 = i;
  const ON_Line base(P[0], P[i1]);
  for (size_t i = 1; i < P.size(); ++i)
    if (base.DistanceTo(P[i]) > base.DistanceTo(P[i2])) i2 = i;
  z = ON_CrossProduct(P[i1] - P[0], P[i2] - P[0]);
  // Collinear or coincident points give a zero cross product, which Unitize rejects.
  return z.Unitize();
}

}  // namespace

// ---- abstract surface ----

bool ON_Surface::GetDomain(int dir, double* t0, double* t1) const {
  const ON_Interval d = Domain(dir);
  if (t0) *t0 = d[0];
  if (t1) *t1 = d[1];
  // Both ends are written even when the domain is not increasing; the bool reports only whether it
  // increases.
  return d.IsIncreasing();
}

// The default is a single span, matching the two ends that GetSpanVector writes.
int ON_Surface::SpanCount(int) const { return 1; }

// knots must have room for two values.
bool ON_Surface::GetSpanVector(int dir, double* knots) const {
  if (!knots) return false;
  const ON_Interval d = Domain(dir);
  knots[0] = d[0];
  knots[1] = d[1];
  return d.IsIncreasing();
}

ON_3dPoint ON_Surface::PointAt(double u, double v) const {
  const int dim = Dimension();
  if (dim < 1) return ON_3dPoint::UnsetPoint;
  std::vector<double> p(static_cast<size_t>(dim), 0.0);
  // A stride of dim asks for one packed point.
  if (!Evaluate(u, v, 0, dim, p.data())) return ON_3dPoint::UnsetPoint;
  ON_3dPoint r;
  for (int i = 0; i < dim && i < 3; ++i) r[i] = p[i];
  return r;
}

bool ON_Surface::Ev1Der(double u, double v, ON_3dPoint& p, ON_3dVector& du, ON_3dVector& dv) const {
  const int dim = Dimension();
  if (dim < 1) return false;
  // Three parts are needed: the point, d/du and d/dv, dim values each and in that order.
  std::vector<double> d(static_cast<size_t>(3) * dim, 0.0);
  if (!Evaluate(u, v, 1, dim, d.data())) return false;
  // Coordinates beyond dim stay zero.
  p = ON_3dPoint(0, 0, 0);
  du = dv = ON_3dVector(0, 0, 0);
  for (int i = 0; i < dim && i < 3; ++i) {
    p[i] = d[i];
    du[i] = d[dim + i];
    dv[i] = d[2 * dim + i];
  }
  return true;
}

ON_3dVector ON_Surface::NormalAt(double u, double v) const {
  ON_3dPoint p;
  ON_3dVector du, dv;
  if (!Ev1Der(u, v, p, du, dv)) return ON_3dVector::ZeroVector;
  return ON_CrossProduct(du, dv).UnitVector();
}

ON_Curve* ON_Surface::IsoCurve(int dir, double c) const {
  ON_NurbsSurface nurbs;
  if (!GetNurbForm(nurbs)) return nullptr;
  return nurbs.IsoCurve(dir, c);
}

bool ON_Surface::IsPlanar(ON_Plane* plane, double tolerance) const {
  ON_NurbsSurface nurbs;
  if (!GetNurbForm(nurbs)) return false;
  return nurbs.IsPlanar(plane, tolerance);
}

ON_NurbsSurface* ON_Surface::NurbsSurface(ON_NurbsSurface* nurbs, double tolerance) const {
  // out is the caller's object if one is given, otherwise a new one that the caller then owns. On
  // failure a new object is deleted here; the caller's object never is.
  ON_NurbsSurface* out = nurbs ? nurbs : new ON_NurbsSurface();
  if (GetNurbForm(*out, tolerance) == 0) {
    if (!nurbs) delete out;
    return nullptr;
  }
  return out;
}

// ---- NURBS surface ----

ON_NurbsSurface::ON_NurbsSurface(int dimension, bool is_rational, int order0, int order1,
                                 int cv_count0, int cv_count1) {
  Create(dimension, is_rational, order0, order1, cv_count0, cv_count1);
}

ON_NurbsSurface* ON_NurbsSurface::New() { return new ON_NurbsSurface(); }

ON_NurbsSurface* ON_NurbsSurface::New(int dimension, bool is_rational, int order0, int order1,
                                      int cv_count0, int cv_count1) {
  return new ON_NurbsSurface(dimension, is_rational, order0, order1, cv_count0, cv_count1);
}

bool ON_NurbsSurface::Create(int dimension, bool is_rational, int order0, int order1,
                             int cv_count0, int cv_count1) {
  return m_core.create(dimension, is_rational, order0, order1, cv_count0, cv_count1);
}

void ON_NurbsSurface::Destroy() { m_core = bspline::Surface(); }

bool ON_NurbsSurface::IsValid() const { return m_core.isValid(); }

bool ON_NurbsSurface::Transform(const ON_Xform& xf) {
  // Each CV is transformed in place, with the rational flag passed along.
  for (int i = 0; i < m_core.cvCount[0]; ++i)
    for (int j = 0; j < m_core.cvCount[1]; ++j)
      on_detail::transformCV({m_core.point(i, j), m_core.dim, m_core.rational}, xf);
  return IsValid();
}

bool ON_NurbsSurface::MakeRational() {
  if (m_core.order[0] < 2) return false;
  if (m_core.rational) return true;
  m_core.cv = on_detail::withUnitWeights(m_core.cv, m_core.dim, CVCount());
  m_core.rational = true;
  return true;
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_3dPoint& p) {
  if (!validIndex(i, j)) return false;
  on_detail::setEuclidean({m_core.point(i, j), m_core.dim, m_core.rational}, p);
  return true;
}

bool ON_NurbsSurface::SetCV(int i, int j, const ON_4dPoint& p) {
  return validIndex(i, j) &&
         on_detail::setHomogeneous({m_core.point(i, j), m_core.dim, m_core.rational}, p);
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_3dPoint& p) const {
  return validIndex(i, j) &&
         on_detail::getEuclidean(m_core.point(i, j), m_core.dim, m_core.rational, p);
}

bool ON_NurbsSurface::GetCV(int i, int j, ON_4dPoint& p) const {
  if (!validIndex(i, j)) return false;
  on_detail::getHomogeneous(m_core.point(i, j), m_core.dim, m_core.rational, p);
  return true;
}

double* ON_NurbsSurface::CV(int i, int j) { return validIndex(i, j) ? m_core.point(i, j) : nullptr; }
const double* ON_NurbsSurface::CV(int i, int j) const {
  return validIndex(i, j) ? m_core.point(i, j) : nullptr;
}

double ON_NurbsSurface::Weight(int i, int j) const {
  // Non-rational surfaces and bad indices report weight 1; otherwise the weight is stored right
  // after the dim coordinates.
  if (!m_core.rational || !validIndex(i, j)) return 1.0;
  return m_core.point(i, j)[m_core.dim];
}

bool ON_NurbsSurface::SetKnot(int dir, int k, double value) {
  if (dir != 0 && dir != 1) return false;
  if (k < 0 || k >= KnotCount(dir) || m_core.knot[dir].empty()) return false;
  m_core.knot[dir][k] = value;
  return true;
}

double ON_NurbsSurface::Knot(int dir, int k) const {
  if ((dir != 0 && dir != 1) || k < 0 || k >= KnotCount(dir) || m_core.knot[dir].empty())
    return ON_UNSET_VALUE;
  return m_core.knot[dir][k];
}

int ON_NurbsSurface::KnotMultiplicity(int dir, int k) const {
  return (dir == 0 || dir == 1) ? on_detail::knotMultiplicity(m_core.knot[dir], k) : 0;
}

ON_Interval ON_NurbsSurface::Domain(int dir) const {
  if ((dir != 0 && dir != 1) || Order(dir) < 2 || m_core.knot[dir].empty()) return ON_Interval();
  return ON_Interval(m_core.domainMin(dir), m_core.domainMax(dir));
}

bool ON_NurbsSurface::SetDomain(int dir, double t0, double t1) {
  if ((dir != 0 && dir != 1) || !(t0 < t1)) return false;
  const ON_Interval d = Domain(dir);
  if (!d.IsIncreasing()) return false;
  // Maps every knot linearly; for example domain [0,2] to [10,20] sends knot 1 to 15. Knots equal
  // to the old ends are set directly so the new ends come out exact.
  for (double& k : m_core.knot[dir]) {
    // the domain ends map exactly
    if (k == d[0])
      k = t0;
    else if (k == d[1])
      k = t1;
    else
      k = t0 + (k - d[0]) / d.Length() * (t1 - t0);
  }
  return true;
}

int ON_NurbsSurface::SpanCount(int dir) const {
  if (dir != 0 && dir != 1) return 0;
  return on_detail::spanCount(m_core.knot[dir], m_core.order[dir], m_core.cvCount[dir]);
}

bool ON_NurbsSurface::GetSpanVector(int dir, double* knots) const {
  if (dir != 0 && dir != 1) return false;
  return on_detail::spanVector(m_core.knot[dir], m_core.order[dir], m_core.cvCount[dir], knots);
}

bool ON_NurbsSurface::Evaluate(double u, double v, int num_der, int array_stride,
                               double* der_array, int quadrant, int*) const {
  const int dim = m_core.dim;
  if (!der_array || num_der < 0 || array_stride < dim) return false;
  int su, sv;
  quadrantSides(quadrant, su, sv);
  // Number of partial derivatives up to num_der: 1 for 0, 3 for 1, 6 for 2.
  const int parts = (num_der + 1) * (num_der + 2) / 2;
  // When the stride equals dim, the evaluator writes straight into the caller's array.
  if (array_stride == dim) return bspline::evaluateSurface(m_core, u, v, num_der, der_array, su, sv);
  double local[kStackValues];
  std::vector<double> heap;
  double* out = local;
  // Larger requests go to the heap; for example num_der 6 in dimension 4 needs 28 * 4 = 112
  // values.
  if (parts * dim > kStackValues) {
    heap.resize(static_cast<size_t>(parts) * dim);
    out = heap.data();
  }
  if (!bspline::evaluateSurface(m_core, u, v, num_der, out, su, sv)) return false;
  // Spreads the packed parts out at the caller's stride and leaves the values between them
  // untouched.
  for (int k = 0; k < parts; ++k)
    std::copy(out + k * dim, out + (k + 1) * dim, der_array + static_cast<size_t>(k) * array_stride);
  return true;
}

ON_Curve* ON_NurbsSurface::IsoCurve(int dir, double c) const {
  if ((dir != 0 && dir != 1) || !ON_IsValid(c)) return nullptr;
  const bspline::Surface& s = m_core;
  // Both knot vectors must have exactly the size their orders and counts require before they are
  // indexed.
  if (s.order[0] < 2 || s.order[1] < 2 || static_cast<int>(s.knot[0].size()) != s.knotCount(0) ||
      static_cast<int>(s.knot[1].size()) != s.knotCount(1))
    return nullptr;
  // The fixed parameter runs along the other direction.
  const int other = 1 - dir;
  const int ord = s.order[other];
  // c is located in the other direction's knots; its ord non-zero basis values N weight ord
  // consecutive CV rows starting at span.
  const int span = bspline::findSpan(ord, s.cvCount[other], s.knot[other].data(), c, +1);
  std::vector<double> N(static_cast<size_t>(ord));
  bspline::basisDerivatives(ord, s.knot[other].data(), span, c, 0, N.data());

  ON_NurbsCurve* curve = new ON_NurbsCurve(s.dim, s.rational, s.order[dir], s.cvCount[dir]);
  bspline::Curve& cc = curve->Core();
  cc.knot = s.knot[dir];
  const int st = s.stride();
  // Each curve CV blends ord surface CVs across the fixed direction. Blending all stride values,
  // weights included, keeps iso-curves of rational surfaces exact.
  for (int a = 0; a < s.cvCount[dir]; ++a) {
    double* out = cc.point(a);
    std::fill(out, out + st, 0.0);
    for (int k = 0; k < ord; ++k) {
      const double* P = (dir == 0) ? s.point(a, span + k) : s.point(span + k, a);
      for (int d = 0; d < st; ++d) out[d] += N[k] * P[d];
    }
  }
  // The caller owns the new curve.
  return curve;
}

bool ON_NurbsSurface::IsPlanar(ON_Plane* plane, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid()) return false;
  std::vector<ON_3dPoint> P;
  P.reserve(static_cast<size_t>(CVCount()));
  for (int i = 0; i < CVCount(0); ++i)
    for (int j = 0; j < CVCount(1); ++j) {
      ON_3dPoint p;
      if (!GetCV(i, j, p)) return false;
      P.push_back(p);
    }
  ON_3dPoint o;
  ON_3dVector su, sv;
  // The plane passes through the surface point at the middle of the domain, and its normal is du
  // cross dv there.
  if (!Ev1Der(Domain(0).Mid(), Domain(1).Mid(), o, su, sv)) return false;
  ON_3dVector z = ON_CrossProduct(su, sv);
  // a degenerate point in the middle (a pole) has no normal: use the control net
  if (!z.Unitize() && !planeOfPoints(P, z)) return false;
  // x is su with its normal component removed; if su is zero or along z, PerpendicularTo picks an
  // x instead.
  ON_3dVector x = su - z * (su * z);
  if (!x.Unitize()) {
    x.PerpendicularTo(z);
  }
  const ON_Plane pl(o, x, ON_CrossProduct(z, x));
  // Every CV must lie within tol of the plane for the surface to count as planar.
  for (const ON_3dPoint& p : P)
    if (std::fabs(pl.DistanceTo(p)) > tol) return false;
  if (plane) *plane = pl;
  return true;
}

int ON_NurbsSurface::GetNurbForm(ON_NurbsSurface& nurbs, double) const {
  if (m_core.order[0] < 2 || m_core.order[1] < 2) return 0;
  // Copies the core unless the target is this surface itself; this form returns 1, while the
  // primitives and ON_RevSurface return 2.
  if (&nurbs != this) nurbs.m_core = m_core;
  return 1;
}
