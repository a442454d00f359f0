/*
 * Implements the shared behaviour of the abstract curve on top of the few virtuals a subclass
 * supplies. Every point and derivative query goes through Eval3d, which calls the subclass's
 * Evaluate into a flat buffer and repacks it as 3d vectors. IsClosed and IsArc judge shape from
 * sampled points only, while NurbsCurve wraps GetNurbForm with optional allocation.
 * GetNextDiscontinuity walks the knots that DiscontinuityCandidates offers and compares
 * derivatives taken from below and above each one. The base versions of Trim, Split, IsLinear and
 * IsPlanar refuse.
 */
#include "on_curve.h"

#include <algorithm>
#include <cmath>

#include "on_nurbs_curve.h"

// The ends are written out even for an empty or reversed domain; only the return value reports
// whether it is increasing.
bool ON_Curve::GetDomain(double* t0, double* t1) const {
  const ON_Interval d = Domain();
  if (t0) *t0 = d[0];
  if (t1) *t1 = d[1];
  return d.IsIncreasing();
}

bool ON_Curve::SetDomain(ON_Interval domain) {
  return domain.IsIncreasing() && SetDomain(domain[0], domain[1]);
}

// out must hold der_count + 1 vectors. The buffer has stride dim, so for dim 2 and der_count 1 it
// reads [x, y, x', y'] and out[1] becomes (x', y', 0). Coordinates past the third are dropped, and
// missing ones stay 0.
bool ON_Curve::Eval3d(double t, int der_count, ON_3dVector* out, int side) const {
  const int dim = Dimension();
  if (dim < 1 || der_count < 0) return false;
  std::vector<double> v(static_cast<size_t>(der_count + 1) * dim, 0.0);
  if (!Evaluate(t, der_count, dim, v.data(), side)) return false;
  for (int d = 0; d <= der_count; ++d) {
    out[d] = ON_3dVector(0.0, 0.0, 0.0);
    for (int i = 0; i < dim && i < 3; ++i) out[d][i] = v[static_cast<size_t>(d) * dim + i];
  }
  return true;
}

ON_3dPoint ON_Curve::PointAt(double t) const {
  ON_3dVector v;
  return Eval3d(t, 0, &v, 0) ? ON_3dPoint(v) : ON_3dPoint::UnsetPoint;
}

ON_3dVector ON_Curve::DerivativeAt(double t) const {
  ON_3dVector v[2];
  return Eval3d(t, 1, v, 0) ? v[1] : ON_3dVector::UnsetVector;
}

// Unlike PointAt and DerivativeAt, a failed evaluation gives the zero vector here, not an unset
// value.
ON_3dVector ON_Curve::TangentAt(double t) const {
  ON_3dVector v[2];
  if (!Eval3d(t, 1, v, 0)) return ON_3dVector::ZeroVector;
  return v[1].UnitVector();
}

// On failure p is left as it was.
bool ON_Curve::EvPoint(double t, ON_3dPoint& p, int side) const {
  ON_3dVector v;
  if (!Eval3d(t, 0, &v, side)) return false;
  p = ON_3dPoint(v);
  return true;
}

bool ON_Curve::Ev1Der(double t, ON_3dPoint& p, ON_3dVector& d1, int side) const {
  ON_3dVector v[2];
  if (!Eval3d(t, 1, v, side)) return false;
  p = ON_3dPoint(v[0]);
  d1 = v[1];
  return true;
}

bool ON_Curve::Ev2Der(double t, ON_3dPoint& p, ON_3dVector& d1, ON_3dVector& d2, int side) const {
  ON_3dVector v[3];
  if (!Eval3d(t, 2, v, side)) return false;
  p = ON_3dPoint(v[0]);
  d1 = v[1];
  d2 = v[2];
  return true;
}

// The midpoint test rejects a curve whose start, end and parametric middle all coincide.
bool ON_Curve::IsClosed() const {
  const ON_Interval d = Domain();
  if (!d.IsIncreasing()) return false;
  const ON_3dPoint a = PointAt(d[0]), b = PointAt(d[1]), m = PointAt(d.Mid());
  if (!a.IsValid() || !b.IsValid()) return false;
  // a curve that is a single point is not a closed curve
  return a.DistanceTo(b) <= ON_ZERO_TOLERANCE && a.DistanceTo(m) > ON_ZERO_TOLERANCE;
}

// Because IsPlanar below refuses, IsArc with no plane fails for any class that does not override
// IsPlanar.
bool ON_Curve::Trim(const ON_Interval&) { return false; }

bool ON_Curve::Split(double, ON_Curve*&, ON_Curve*&) const { return false; }

bool ON_Curve::IsLinear(double) const { return false; }

bool ON_Curve::IsPlanar(ON_Plane*, double) const { return false; }

// A non-positive tolerance falls back to ON_ZERO_TOLERANCE.
bool ON_Curve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  const double tol = (tolerance > 0.0) ? tolerance : ON_ZERO_TOLERANCE;
  if (!IsValid()) return false;
  if (!plane && !IsPlanar(nullptr, tol)) return false;
  const ON_Interval d = Domain();
  const bool closed = IsClosed();
  const ON_3dPoint start = PointAt(d[0]), end = PointAt(d[1]);
  const ON_3dPoint second = PointAt(d.ParameterAt(closed ? 0.25 : 0.5));
  const ON_3dPoint third = closed ? PointAt(d.ParameterAt(0.5)) : end;
  ON_Arc a;
  if (!a.Create(start, second, third)) return false;
  // The three-point arc ends at the middle sample, so a closed curve is widened to the full turn;
  // its end then lands back on the start.
  if (closed) a.m_angle.Set(0.0, 2.0 * ON_PI);
  if (a.StartPoint().DistanceTo(start) > tol || a.EndPoint().DistanceTo(end) > tol) return false;

  const int spans = SpanCount();
  if (spans < 1) return false;
  std::vector<double> sv(static_cast<size_t>(spans) + 1);
  if (!GetSpanVector(sv.data())) return false;
  // Samples per span, both ends included: 5 for degree 2, and at least 4 for degree 1.
  const int samples = std::max(2 * Degree() + 1, 4);
  // Example: tol 0.001 and radius 10 give a slack of 1e-4 radians.
  const double slack = tol / a.radius;  // angle that a point within tol may lag by
  double prev = 0.0;
  for (int s = 0; s < spans; ++s) {
    for (int i = 0; i < samples; ++i) {
      const double t = (i == samples - 1) ? sv[s + 1]
                                          : sv[s] + (sv[s + 1] - sv[s]) * i / (samples - 1.0);
      const ON_3dPoint p = PointAt(t);
      if (!p.IsValid()) return false;
      const ON_3dVector q = p - a.plane.origin;
      const double x = q * a.plane.xaxis, y = q * a.plane.yaxis, h = q * a.plane.zaxis;
      const double r = std::hypot(x, y);
      // Distance to the circle combines the height off the plane with the radial error.
      if (std::hypot(h, r - a.radius) > tol) return false;
      double ang = std::atan2(y, x);
      if (ang < 0.0) ang += 2.0 * ON_PI;
      // near the start ray the angle may come out just below 2 pi
      if (ang > 2.0 * ON_PI - slack && prev < ON_PI) ang -= 2.0 * ON_PI;
      // the end of a closed curve comes back to the start ray
      if (closed && ang < prev - ON_PI) ang += 2.0 * ON_PI;
      // The swept angle may not go back by more than slack, nor pass the arc's end. prev keeps the
      // largest angle so far, so small jitter does not lower the bar.
      if (ang < prev - slack || ang > a.AngleRadians() + slack) return false;
      prev = std::max(prev, ang);
    }
  }
  if (arc) *arc = a;
  return true;
}

// A passed-in curve is filled and returned. Otherwise a new one is allocated for the caller, and
// it is deleted again if GetNurbForm fails.
ON_NurbsCurve* ON_Curve::NurbsCurve(ON_NurbsCurve* nurbs, double tolerance,
                                    const ON_Interval* subdomain) const {
  ON_NurbsCurve* out = nurbs ? nurbs : new ON_NurbsCurve();
  if (GetNurbForm(*out, tolerance, subdomain) == 0) {
    if (!nurbs) delete out;
    return nullptr;
  }
  return out;
}

std::vector<double> ON_Curve::DiscontinuityCandidates(ON::continuity) const { return {}; }

namespace {

// Every enumerator between the two bounds counts as a locus kind, so this relies on their order in
// ON::continuity.
bool isLocus(ON::continuity c) {
  return c >= ON::C0_locus_continuous && c <= ON::G2_locus_continuous;
}

// The locus kinds test like their plain counterparts inside the curve.
ON::continuity plainKind(ON::continuity c) {
  switch (c) {
    case ON::C0_locus_continuous: return ON::C0_continuous;
    case ON::C1_locus_continuous: return ON::C1_continuous;
    case ON::C2_locus_continuous: return ON::C2_continuous;
    case ON::G1_locus_continuous: return ON::G1_continuous;
    case ON::G2_locus_continuous: return ON::G2_continuous;
    default: return c;
  }
}

// The test is relative to the longer vector. Two zero vectors count as equal.
bool vectorsDiffer(const ON_3dVector& a, const ON_3dVector& b) {
  const double scale = std::max(a.Length(), b.Length());
  return (a - b).Length() > ON_SQRT_EPSILON * scale;
}

bool tangentsDiffer(const ON_3dVector& d1m, const ON_3dVector& d1p, double cos_tol) {
  const ON_3dVector tm = d1m.UnitVector(), tp = d1p.UnitVector();
  // a vanishing derivative has no direction to compare
  if (tm.IsZero() || tp.IsZero()) return false;
  return tm * tp < cos_tol;
}

// Curvature vector: d2 minus its part along the unit tangent, divided by |d1|^2. For a circle of
// radius 2 at t = 0, d1 = (0,2,0) and d2 = (-2,0,0) give (-0.5,0,0), whose length is 1/radius.
ON_3dVector curvature(const ON_3dVector& d1, const ON_3dVector& d2) {
  const double dd = d1 * d1;
  if (!(dd > 0.0)) return ON_3dVector::ZeroVector;
  const ON_3dVector t = d1 / std::sqrt(dd);
  return (d2 - t * (d2 * t)) / dd;
}

}  // namespace

bool ON_Curve::GetNextDiscontinuity(ON::continuity c, double t0, double t1, double* t, int* hint,
                                    int* dtype, double cos_angle_tolerance,
                                    double curvature_tolerance) const {
  (void)hint;
  // An empty range or a non-finite end finds nothing.
  if (!(t0 != t1) || !ON_IsValid(t0) || !ON_IsValid(t1)) return false;
  const ON_Interval dom = Domain();
  if (!dom.IsIncreasing()) return false;
  const bool locus = isLocus(c);
  ON::continuity kind = plainKind(c);
  // Below degree 2 the second-derivative kinds are demoted, so only first-derivative tests run.
  if (Degree() <= 1) {
    if (kind == ON::C2_continuous) kind = ON::C1_continuous;
    if (kind == ON::G2_continuous || kind == ON::Gsmooth_continuous) kind = ON::G1_continuous;
  }
  const bool forward = t0 < t1;
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  // A start that sits on a knot up to rounding counts as that knot, which is skipped.
  const double skip = ON_SQRT_EPSILON * dom.Length();

  // C0_locus looks only at the end; everything else tests the knots inside.
  if (c != ON::C0_locus_continuous && kind != ON::unknown_continuity) {
    std::vector<double> cand = DiscontinuityCandidates(kind);
    if (!forward) std::reverse(cand.begin(), cand.end());
    for (double k : cand) {
      // Candidates at or within skip of t0 are passed over, so a repeated call from the previous
      // result moves on. In a forward search a candidate at or beyond t1 ends it.
      if (forward ? (k <= t0 + skip) : (k >= t0 - skip)) continue;
      if (!(k > lo && k < hi)) {
        if (forward ? k >= t1 : k <= t1) break;
        continue;
      }
      int type = -1;
      // For Cinfinity every candidate in range is reported without evaluation.
      if (kind == ON::Cinfinity_continuous) {
        type = 3;
      } else {
        ON_3dVector m[3], p[3];
        // A candidate where either one-sided evaluation fails is skipped, not reported.
        if (!Eval3d(k, 2, m, -1) || !Eval3d(k, 2, p, +1)) continue;
        switch (kind) {
          case ON::C0_continuous:  // corners: the tangent direction turns
          case ON::G1_continuous:
            if (tangentsDiffer(m[1], p[1], cos_angle_tolerance)) type = 1;
            break;
          case ON::C1_continuous:
            if (vectorsDiffer(m[1], p[1])) type = 1;
            break;
          // A jump in the first derivative is reported as type 1 before the second derivative is
          // compared.
          case ON::C2_continuous:
            if (vectorsDiffer(m[1], p[1]))
              type = 1;
            else if (vectorsDiffer(m[2], p[2]))
              type = 2;
            break;
          case ON::G2_continuous:
          case ON::Gsmooth_continuous: {
            if (tangentsDiffer(m[1], p[1], cos_angle_tolerance)) {
              type = 1;
            } else {
              const ON_3dVector km = curvature(m[1], m[2]), kp = curvature(p[1], p[2]);
              // Dividing by at least 1 makes small curvatures compare absolutely and large ones
              // relatively.
              const double scale = std::max(1.0, std::max(km.Length(), kp.Length()));
              if ((km - kp).Length() > curvature_tolerance * scale) type = 2;
            }
            break;
          }
          default:
            break;
        }
      }
      if (type >= 0) {
        if (t) *t = k;
        if (dtype) *dtype = type;
        return true;
      }
    }
  }
  // The locus kinds also report the end of an open curve when it lies in the search range.
  if (locus && !IsClosed()) {
    // Example: domain [0, 10], searching from 2 to 10 with no interior break, returns 10 with
    // dtype 0.
    const double end = forward ? dom[1] : dom[0];
    if (forward ? (t0 < end && end <= t1) : (t1 <= end && end < t0)) {
      if (t) *t = end;
      if (dtype) *dtype = 0;
      return true;
    }
  }
  // When nothing is found, *t and *dtype are left unchanged.
  return false;
}
