/*
 * Implements ON_Curve for a NURBS curve whose numbers live in a bspline::Curve core: control
 * points in one array of stride dim or dim + 1, and a knot vector of order + cvCount - 2 values.
 * Control point access goes through the on_detail CV helpers and span queries through the
 * on_detail knot helpers. Evaluation, domain changes, reversal and cutting are delegated to the
 * bspline functions. Trim and Split check validity first and snap cut parameters onto nearby
 * knots, so rounding cannot leave slivers. The shape tests IsLinear, IsArc and IsPlanar inspect
 * control points, not sampled curve points.
 */
#include "on_nurbs_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "on_cv_access.h"

namespace {

// Values of one evaluation kept on the stack up to this many doubles.
constexpr int kStackValues = 64;

}  // namespace

ON_NurbsCurve::ON_NurbsCurve(int dimension, bool is_rational, int order, int cv_count) {
  // Create's result is dropped, so bad arguments go unreported here.
  Create(dimension, is_rational, order, cv_count);
}

ON_NurbsCurve* ON_NurbsCurve::New() { return new ON_NurbsCurve(); }

ON_NurbsCurve* ON_NurbsCurve::New(int dimension, bool is_rational, int order, int cv_count) {
  return new ON_NurbsCurve(dimension, is_rational, order, cv_count);
}

bool ON_NurbsCurve::Create(int dimension, bool is_rational, int order, int cv_count) {
  if (dimension < 1 || order < 2 || cv_count < order) return false;
  return m_core.create(dimension, is_rational, order, cv_count);
}

// A default-constructed core replaces every value.
void ON_NurbsCurve::Destroy() { m_core = bspline::Curve(); }

bool ON_NurbsCurve::IsValid() const {
  if (!m_core.isValid()) return false;
  if (!m_core.rational) return true;
  const int n = m_core.cvCount, p = Degree(), dim = m_core.dim;
  // A rational 2-point line whose ends coincide is no curve.
  if (n == 2) {
    ON_3dPoint a, b;
    GetCV(0, a);
    GetCV(1, b);
    if (a == b) return false;
  }
  // The curve passes through the control points at full-multiplicity knots; their weights
  // must share one sign, or the curve runs through infinity between them.
  double sign = 0.0;
  const std::vector<double>& k = m_core.knot;
  // A run of at least p equal knots starting at index j makes the curve pass through CV j.
  // Example: order 3 and knots {0, 0, 1, 1, 2, 2} select CVs 0, 2 and 4.
  for (int j = 0; j + p - 1 < static_cast<int>(k.size()); ++j) {
    if (k[j] != k[j + p - 1]) continue;
    if (j > 0 && k[j - 1] == k[j]) continue;  // not the start of the run
    // Runs starting past the last CV have no control point to check.
    if (j >= n) break;
    const double w = m_core.point(j)[dim];
    if (sign == 0.0) sign = w;
    // The first weight fixes the sign; any zero weight also fails, because the product is then 0.
    if (w * sign <= 0.0) return false;
  }
  return true;
}

bool ON_NurbsCurve::Transform(const ON_Xform& xf) {
  for (int i = 0; i < m_core.cvCount; ++i)
    on_detail::transformCV({m_core.point(i), m_core.dim, m_core.rational}, xf);
  // A map that flips weight signs can leave the curve invalid, and the call then returns false.
  return IsValid();
}

bool ON_NurbsCurve::MakeRational() {
  if (m_core.order < 2) return false;
  if (m_core.rational) return true;
  // Each point gains weight 1, so the shape is unchanged.
  m_core.cv = on_detail::withUnitWeights(m_core.cv, m_core.dim, m_core.cvCount);
  m_core.rational = true;
  return true;
}

bool ON_NurbsCurve::MakeNonRational() {
  if (!m_core.rational) return true;
  const int dim = m_core.dim, n = m_core.cvCount;
  // Only curves whose weights are all equal have the same shape without them.
  for (int i = 1; i < n; ++i)
    if (m_core.point(i)[dim] != m_core.point(0)[dim]) return false;
  // A common weight of 0 would divide by zero.
  if (n > 0 && m_core.point(0)[dim] == 0.0) return false;
  std::vector<double> cv(static_cast<size_t>(n) * dim);
  for (int i = 0; i < n; ++i) {
    const double* p = m_core.point(i);
    // Stored coordinates are premultiplied, so dividing by the shared weight recovers the
    // Euclidean point.
    for (int d = 0; d < dim; ++d) cv[static_cast<size_t>(i) * dim + d] = p[d] / p[dim];
  }
  m_core.cv.swap(cv);
  m_core.rational = false;
  return true;
}

bool ON_NurbsCurve::SetCV(int i, const ON_3dPoint& p) {
  if (!validIndex(i)) return false;
  on_detail::setEuclidean({m_core.point(i), m_core.dim, m_core.rational}, p);
  return true;
}

bool ON_NurbsCurve::SetCV(int i, const ON_4dPoint& p) {
  return validIndex(i) && on_detail::setHomogeneous({m_core.point(i), m_core.dim, m_core.rational}, p);
}

bool ON_NurbsCurve::GetCV(int i, ON_3dPoint& p) const {
  return validIndex(i) && on_detail::getEuclidean(m_core.point(i), m_core.dim, m_core.rational, p);
}

bool ON_NurbsCurve::GetCV(int i, ON_4dPoint& p) const {
  if (!validIndex(i)) return false;
  on_detail::getHomogeneous(m_core.point(i), m_core.dim, m_core.rational, p);
  return true;
}

double* ON_NurbsCurve::CV(int i) { return validIndex(i) ? m_core.point(i) : nullptr; }
const double* ON_NurbsCurve::CV(int i) const { return validIndex(i) ? m_core.point(i) : nullptr; }

double ON_NurbsCurve::Weight(int i) const {
  // Outside the array there is no weight to read; 1 is the neutral answer.
  if (!m_core.rational || !validIndex(i)) return 1.0;
  return m_core.point(i)[m_core.dim];
}

bool ON_NurbsCurve::SetWeight(int i, double w) {
  if (!validIndex(i)) return false;
  if (!m_core.rational) {
    // Weight 1 on a non-rational curve needs no conversion.
    if (w == 1.0) return true;
    MakeRational();
  }
  double* cv = m_core.point(i);
  const double old = cv[m_core.dim];
  // Scaling by w / old keeps the Euclidean point. Example: (2, 4, 6, 2) with w = 4 gives s = 2 and
  // (4, 8, 12, 4), still (1, 2, 3).
  const double s = (old != 0.0) ? w / old : w;
  for (int d = 0; d < m_core.dim; ++d) cv[d] *= s;
  cv[m_core.dim] = w;
  return true;
}

bool ON_NurbsCurve::SetKnot(int k, double value) {
  if (k < 0 || k >= KnotCount() || m_core.knot.empty()) return false;
  m_core.knot[k] = value;
  return true;
}

double ON_NurbsCurve::Knot(int k) const {
  // Out of range gives the ON_UNSET_VALUE sentinel, not a knot.
  if (k < 0 || k >= KnotCount() || m_core.knot.empty()) return ON_UNSET_VALUE;
  return m_core.knot[k];
}

int ON_NurbsCurve::KnotMultiplicity(int k) const { return on_detail::knotMultiplicity(m_core.knot, k); }

bool ON_NurbsCurve::IsClamped(int end) const {
  if (m_core.order < 2 || m_core.knot.empty()) return false;
  const std::vector<double>& k = m_core.knot;
  const bool start = k.front() == k[m_core.order - 2];
  // Example: order 4 and cvCount 5 give 7 knots; the start is clamped when k[0] == k[2], the end
  // when k[4] == k[6].
  const bool last = k[m_core.cvCount - 1] == k.back();
  // Any end other than 0 or 1 requires both.
  return end == 0 ? start : (end == 1 ? last : start && last);
}

ON_Interval ON_NurbsCurve::Domain() const {
  if (m_core.order < 2 || m_core.knot.empty()) return ON_Interval();
  return ON_Interval(m_core.domainMin(), m_core.domainMax());
}

bool ON_NurbsCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1) || m_core.knot.empty()) return false;
  return bspline::setDomain(m_core, t0, t1);
}

int ON_NurbsCurve::SpanCount() const {
  return on_detail::spanCount(m_core.knot, m_core.order, m_core.cvCount);
}

bool ON_NurbsCurve::GetSpanVector(double* knots) const {
  return on_detail::spanVector(m_core.knot, m_core.order, m_core.cvCount, knots);
}

bool ON_NurbsCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                             int* /*hint*/) const {
  const int dim = m_core.dim;
  if (!v || der_count < 0 || v_stride < dim || m_core.order < 2) return false;
  const int count = (der_count + 1) * dim;
  // Tightly packed, small outputs are written straight into v.
  if (count <= kStackValues && v_stride == dim)
    return bspline::evaluateCurve(m_core, t, der_count, v, side);
  double local[kStackValues];
  std::vector<double> heap;
  double* out = local;
  if (count > kStackValues) {
    heap.resize(static_cast<size_t>(count));
    out = heap.data();
  }
  if (!bspline::evaluateCurve(m_core, t, der_count, out, side)) return false;
  for (int d = 0; d <= der_count; ++d)
    std::copy(out + d * dim, out + (d + 1) * dim, v + static_cast<size_t>(d) * v_stride);
  return true;
}

bool ON_NurbsCurve::Reverse() {
  if (m_core.order < 2 || m_core.knot.empty()) return false;
  bspline::reverse(m_core);
  return true;
}

double ON_NurbsCurve::snapToKnot(double t) const {
  // The same rounding allowance as the core's piece extraction.
  const ON_Interval d = Domain();
  // The tolerance scales with the domain length, so it does not depend on parameter units.
  const double tol = ON_SQRT_EPSILON * d.Length();
  for (double k : m_core.knot)
    if (std::fabs(t - k) <= tol) return k;
  return t;
}

bool ON_NurbsCurve::Trim(const ON_Interval& domain) {
  if (!domain.IsIncreasing()) return false;
  if (domain == Domain()) return true;
  // Garbage knots would give garbage pieces; a curve must be sound to be cut.
  if (!IsValid()) return false;
  // Both ends can snap onto the same knot, which the next check rejects.
  const double t0 = snapToKnot(domain[0]), t1 = snapToKnot(domain[1]);
  if (!(t0 < t1)) return false;
  bspline::Curve out;
  if (!bspline::subCurve(m_core, t0, t1, out)) return false;
  // The core is replaced only after subCurve succeeds.
  m_core = std::move(out);
  return true;
}

bool ON_NurbsCurve::Split(double t, ON_Curve*& left, ON_Curve*& right) const {
  if (!IsValid()) return false;
  const ON_Interval d = Domain();
  if (!(t > d[0] && t < d[1])) return false;
  if ((left && !Cast(left)) || (right && !Cast(right))) return false;
  if (left && left == right) return false;
  const double s = snapToKnot(t);
  const double tol = ON_SQRT_EPSILON * d.Length();
  // a cut that rounds onto an end would leave an empty piece
  if (s - d[0] <= tol || d[1] - s <= tol) return false;
  bspline::Curve a, b;
  if (!bspline::subCurve(m_core, d[0], s, a) || !bspline::subCurve(m_core, s, d[1], b))
    return false;
  // A piece with fewer control points than its order is refused.
  if (a.cvCount < a.order || b.cvCount < b.order) return false;
  ON_NurbsCurve* l = left ? Cast(left) : new ON_NurbsCurve();
  ON_NurbsCurve* r = right ? Cast(right) : new ON_NurbsCurve();
  // `this` may be one of the outputs: both pieces are already computed.
  l->m_core = std::move(a);
  r->m_core = std::move(b);
  left = l;
  right = r;
  return true;
}

bool ON_NurbsCurve::IsLinear(double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  // Clamped ends make the curve start and end at the first and last control points, which define
  // the chord.
  if (!IsValid() || !IsClamped(2)) return false;
  const int n = m_core.cvCount;
  ON_3dPoint a, b;
  if (!GetCV(0, a) || !GetCV(n - 1, b)) return false;
  const ON_3dVector dir = b - a;
  const double len2 = dir * dir;
  if (!(std::sqrt(len2) > ON_ZERO_TOLERANCE)) return false;
  const double lag = tol / std::sqrt(len2);  // parameter slack that tol allows
  double prev = 0.0;
  for (int i = 1; i < n - 1; ++i) {
    ON_3dPoint p;
    if (!GetCV(i, p)) return false;
    // s projects the point onto the chord: 0 at a, 1 at b.
    const double s = ((p - a) * dir) / len2;
    // Projections may overshoot the chord ends by 1% and step back by at most lag. Example: chord
    // length 10 and tol 0.01 give lag 0.001, so s = 0.4 after 0.5 fails.
    if (s < -0.01 || s > 1.01 || s < prev - lag) return false;
    if (p.DistanceTo(a + dir * s) > tol) return false;
    prev = std::max(prev, s);
  }
  return true;
}

bool ON_NurbsCurve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  const int dim = m_core.dim;
  if ((dim != 2 && dim != 3) || Degree() < 2 || !IsValid()) return false;
  if (tolerance <= ON_ZERO_TOLERANCE) {
    // Strict: only a rational curve made of Bezier pieces can be an arc exactly.
    if (!m_core.rational || !IsClamped(2)) return false;
    // Jumps over each run of interior knots; every run must reach full multiplicity (degree).
    for (int k = Order() - 1; k < m_core.cvCount - 1; k += KnotMultiplicity(k))
      if (KnotMultiplicity(k) < Degree()) return false;
  }
  // A straight curve is not an arc.
  if (IsLinear(tolerance)) return false;
  return ON_Curve::IsArc(plane, arc, tolerance);
}

bool ON_NurbsCurve::IsPlanar(ON_Plane* plane, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid()) return false;
  if (m_core.dim == 2) {
    if (plane) *plane = ON_Plane::World_xy;
    return true;
  }
  const int n = m_core.cvCount;
  std::vector<ON_3dPoint> P(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (!GetCV(i, P[i])) return false;
  const ON_3dPoint start = PointAtStart();
  // A large triangle of control points fixes the normal well.
  int i1 = 0;
  for (int i = 1; i < n; ++i)
    if (P[i].DistanceTo(P[0]) > P[i1].DistanceTo(P[0])) i1 = i;
  const ON_Line base(P[0], P[i1]);
  int i2 = 0;
  for (int i = 1; i < n; ++i)
    if (base.DistanceTo(P[i]) > base.DistanceTo(P[i2])) i2 = i;
  ON_3dVector z = ON_CrossProduct(P[i1] - P[0], P[i2] - P[0]);
  ON_3dVector tangent = TangentAt(Domain()[0]);
  // Unitize fails when the control points are collinear, leaving no normal.
  if (IsLinear(tol) || !z.Unitize()) {
    // a straight curve lies in every plane through it
    ON_3dVector x = P[i1] - P[0];
    if (!x.Unitize()) x = ON_3dVector(1.0, 0.0, 0.0);
    ON_3dVector y;
    y.PerpendicularTo(x);
    if (plane) plane->CreateFromFrame(start, x, y);
    // The plane is filled in either way; the result is true only when the curve is straight or the
    // normal is zero.
    return IsLinear(tol) || z.IsZero();
  }
  // The x axis is the start tangent with its normal component removed; a tangent parallel to z
  // falls back to the base-line direction.
  ON_3dVector x = tangent - z * (tangent * z);
  if (!x.Unitize()) {
    x = P[i1] - P[0];
    x = x - z * (x * z);
    x.Unitize();
  }
  const ON_Plane pl(start, x, ON_CrossProduct(z, x));
  // Testing every control point covers the whole curve, since it lies in their convex hull.
  for (const ON_3dPoint& p : P)
    if (std::fabs(pl.DistanceTo(p)) > tol) return false;
  if (plane) *plane = pl;
  return true;
}

int ON_NurbsCurve::GetNurbForm(ON_NurbsCurve& nurbs, double /*tolerance*/,
                               const ON_Interval* subdomain) const {
  if (m_core.order < 2) return 0;
  // Called on itself, only the trim is applied.
  if (&nurbs != this) nurbs.m_core = m_core;
  if (subdomain && !nurbs.Trim(*subdomain)) return 0;
  return 1;
}

std::vector<double> ON_NurbsCurve::DiscontinuityCandidates(ON::continuity c) const {
  std::vector<double> out;
  if (m_core.order < 2 || m_core.knot.empty()) return out;
  const int p = Degree();
  int need = p;  // full multiplicity: the only places where a tangent can break
  // Degree 1 or C-infinity tests every knot, the second-order continuities test multiplicity p -
  // 1, and the rest p. Example: a cubic tests 2 for C2 and 3 for C1.
  if (c == ON::Cinfinity_continuous || p <= 1)
    need = 1;
  else if (c == ON::C2_continuous || c == ON::G2_continuous || c == ON::Gsmooth_continuous)
    need = std::max(1, p - 1);
  const ON_Interval d = Domain();
  const int kc = KnotCount();
  // Steps over whole runs and keeps only values strictly inside the domain.
  for (int k = 0; k < kc; k += KnotMultiplicity(k)) {
    const double v = m_core.knot[k];
    if (v > d[0] && v < d[1] && KnotMultiplicity(k) >= need) out.push_back(v);
  }
  return out;
}
