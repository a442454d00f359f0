#include "on_conics.h"

#include <algorithm>
#include <cmath>

#include "on_nurbs_curve.h"

namespace {

// cos and sin with the quarter turns exact, so that knots land on the axes exactly.
void cosSin(double t, double& c, double& s) {
  const double q = t / (0.5 * ON_PI);
  const double r = std::nearbyint(q);
  // An infinite angle would make the quarter index NaN; it falls through to the NaNs of
  // cos and sin below.
  if (q == r && std::isfinite(q)) {
    const int k = static_cast<int>(std::fmod(std::fmod(r, 4.0) + 4.0, 4.0));
    const double cs[4] = {1.0, 0.0, -1.0, 0.0};
    const double sn[4] = {0.0, 1.0, 0.0, -1.0};
    c = cs[k];
    s = sn[k];
    return;
  }
  c = std::cos(t);
  s = std::sin(t);
}

// d-th derivative of (cos t, sin t).
void cosSinDerivative(int d, double t, double& c, double& s) {
  double c0, s0;
  cosSin(t, c0, s0);
  switch (((d % 4) + 4) % 4) {
    case 0: c = c0; s = s0; break;
    case 1: c = -s0; s = c0; break;
    case 2: c = -c0; s = -s0; break;
    default: c = s0; s = -c0; break;
  }
}

// The 9-point rational form of centre + cos(t) a + sin(t) b, t in [0, 2 pi].
void fullTurnNurbs(const ON_3dPoint& centre, const ON_3dVector& a, const ON_3dVector& b,
                   ON_NurbsCurve& nurbs) {
  nurbs.Create(3, true, 3, 9);
  const double w = std::sqrt(0.5);
  const double ca[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double sb[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 9; ++i) {
    const ON_3dPoint p = centre + a * ca[i] + b * sb[i];
    const double wi = (i % 2) ? w : 1.0;
    nurbs.SetCV(i, ON_4dPoint(p.x * wi, p.y * wi, p.z * wi, wi));
  }
  const double knots[10] = {0.0,    0.0,    0.5 * ON_PI, 0.5 * ON_PI, ON_PI,
                            ON_PI,  1.5 * ON_PI, 1.5 * ON_PI, 2.0 * ON_PI, 2.0 * ON_PI};
  for (int k = 0; k < 10; ++k) nurbs.SetKnot(k, knots[k]);
}

}  // namespace

// ---- circle ----

bool ON_Circle::Create(const ON_Plane& pl, double r) {
  plane = pl;
  radius = r;
  return IsValid();
}

bool ON_Circle::Create(const ON_3dPoint& center, double r) {
  plane = ON_Plane::World_xy;
  plane.origin = center;
  radius = r;
  return IsValid();
}

bool ON_Circle::Create(const ON_Plane& pl, const ON_3dPoint& center, double r) {
  plane = pl;
  plane.origin = center;
  radius = r;
  return IsValid();
}

bool ON_Circle::Create(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r) {
  plane = ON_Plane::World_xy;
  radius = 0.0;
  // Circumcentre relative to p: c = p + (|a|^2 (b x n) ... ) written with a = q - p, b = r - p.
  const ON_3dVector a = q - p, b = r - p;
  const ON_3dVector n = ON_CrossProduct(a, b);
  const double aa = a * a, bb = b * b, nn = n * n;
  const double scale = std::max(aa, bb);
  // coincident points, or collinear ones (sine of the angle at p negligible)
  if (!(aa > 0.0) || !(bb > 0.0) || !((q - r).LengthSquared() > 0.0) ||
      !(nn > 1.0e-28 * aa * bb) || !std::isfinite(scale))
    return false;
  const ON_3dVector off = (ON_CrossProduct(n, a) * bb + ON_CrossProduct(b, n) * aa) / (2.0 * nn);
  const ON_3dPoint c = p + off;
  ON_Plane pl;
  if (!pl.CreateFromFrame(c, p - c, ON_CrossProduct(n, p - c))) return false;
  plane = pl;
  radius = off.Length();
  return IsValid();
}

bool ON_Circle::IsValid() const {
  return std::isfinite(radius) && radius > 0.0 && plane.IsValid();
}

ON_3dPoint ON_Circle::PointAt(double t) const {
  double c, s;
  cosSin(t, c, s);
  return plane.origin + plane.xaxis * (radius * c) + plane.yaxis * (radius * s);
}

ON_3dVector ON_Circle::DerivativeAt(int d, double t) const {
  if (d <= 0) return PointAt(t) - plane.origin;
  double c, s;
  cosSinDerivative(d, t, c, s);
  return plane.xaxis * (radius * c) + plane.yaxis * (radius * s);
}

ON_3dVector ON_Circle::TangentAt(double t) const { return DerivativeAt(1, t).UnitVector(); }

bool ON_Circle::ClosestPointTo(const ON_3dPoint& p, double* t) const {
  double s = 0.0, u = 0.0;
  plane.ClosestPointTo(p, &s, &u);
  // the centre is equally close to every point; answer the start
  double a = (s == 0.0 && u == 0.0) ? 0.0 : std::atan2(u, s);
  if (a < 0.0) a += 2.0 * ON_PI;
  if (t) *t = a;
  return IsValid();
}

ON_3dPoint ON_Circle::ClosestPointTo(const ON_3dPoint& p) const {
  double t = 0.0;
  ClosestPointTo(p, &t);
  return PointAt(t);
}

bool ON_Circle::Transform(const ON_Xform& xf) {
  // Keeps the circle round: the radius follows the image of the x axis.
  const ON_3dPoint c = xf * plane.origin;
  const ON_3dVector x = xf * (plane.origin + plane.xaxis * radius) - c;
  const ON_3dVector y = xf * (plane.origin + plane.yaxis * radius) - c;
  ON_Plane pl;
  if (!pl.CreateFromFrame(c, x, y)) return false;
  plane = pl;
  radius = x.Length();
  return IsValid();
}

int ON_Circle::GetNurbForm(ON_NurbsCurve& nurbs) const {
  if (!IsValid()) return 0;
  fullTurnNurbs(plane.origin, plane.xaxis * radius, plane.yaxis * radius, nurbs);
  return 2;
}

// ---- arc ----

ON_Arc& ON_Arc::operator=(const ON_Circle& c) {
  plane = c.plane;
  radius = c.radius;
  m_angle.Set(0.0, 2.0 * ON_PI);
  return *this;
}

bool ON_Arc::Create(const ON_Circle& c, double angle) {
  return Create(c, ON_Interval(0.0, angle));
}

bool ON_Arc::Create(const ON_Circle& c, const ON_Interval& angles) {
  plane = c.plane;
  radius = c.radius;
  m_angle = angles;
  // a decreasing interval runs the other way round: turn the plane over
  if (m_angle.IsDecreasing()) {
    m_angle.Reverse();
    plane.yaxis = -plane.yaxis;
    plane.zaxis = -plane.zaxis;
  }
  return IsValid();
}

bool ON_Arc::Create(const ON_Plane& pl, double r, double angle) {
  return Create(ON_Circle(pl, r), angle);
}

bool ON_Arc::Create(const ON_3dPoint& center, double r, double angle) {
  return Create(ON_Circle(center, r), angle);
}

bool ON_Arc::Create(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r) {
  m_angle.Set(0.0, 0.0);
  if (!ON_Circle::Create(p, q, r)) return false;
  double s = 0.0, t = 0.0;
  plane.ClosestPointTo(r, &s, &t);
  double a = std::atan2(t, s);
  if (a <= 0.0) a += 2.0 * ON_PI;
  m_angle.Set(0.0, a);
  return IsValid();
}

bool ON_Arc::IsValid() const {
  const double a = AngleRadians();
  return ON_Circle::IsValid() && m_angle.IsValid() && a > ON_ZERO_TOLERANCE &&
         a <= 2.0 * ON_PI + ON_ZERO_TOLERANCE;
}

bool ON_Arc::IsCircle() const {
  return std::fabs(AngleRadians() - 2.0 * ON_PI) <= ON_ZERO_TOLERANCE;
}

bool ON_Arc::SetAngleRadians(double a) {
  if (a < 0.0) {
    m_angle.Set(m_angle[0] + a, m_angle[0]);
    return Reverse();
  }
  m_angle.Set(m_angle[0], m_angle[0] + a);
  return IsValid();
}

bool ON_Arc::SetAngleIntervalRadians(const ON_Interval& angles) {
  if (!angles.IsIncreasing()) return false;
  m_angle = angles;
  return IsValid();
}

bool ON_Arc::Reverse() {
  // Same points: P(-t) on the turned-over plane equals P(t) on the original.
  plane.yaxis = -plane.yaxis;
  plane.zaxis = -plane.zaxis;
  m_angle.Reverse();
  return true;
}

int ON_Arc::GetNurbForm(ON_NurbsCurve& nurbs) const {
  if (!IsValid()) return 0;
  const double angle = AngleRadians();
  // Slack so that a quarter or half turn made by rounding keeps its span count.
  const double slack = 1.0e-12;
  const int spans = (angle <= 0.5 * ON_PI + slack) ? 1 : (angle <= ON_PI + slack ? 2 : 4);
  const double step = angle / spans;
  const double wMid = std::cos(0.5 * step);
  nurbs.Create(3, true, 3, 2 * spans + 1);
  for (int k = 0; k <= 2 * spans; ++k) {
    const double a = (k == 2 * spans) ? m_angle[1] : m_angle[0] + 0.5 * k * step;
    ON_3dPoint p = PointAt(a);
    double w = 1.0;
    if (k % 2) {
      // Span middle: the tangents of the span ends meet at centre + (P - centre) / cos(step / 2).
      w = wMid;
      p = plane.origin + (p - plane.origin) / wMid;
    }
    nurbs.SetCV(k, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
  }
  int k = 0;
  for (int s = 0; s <= spans; ++s) {
    const double t = (s == spans) ? m_angle[1] : m_angle[0] + s * step;
    nurbs.SetKnot(k++, t);
    nurbs.SetKnot(k++, t);
  }
  return 2;
}

// ---- ellipse ----

bool ON_Ellipse::Create(const ON_Plane& pl, double r0, double r1) {
  plane = pl;
  radius[0] = r0;
  radius[1] = r1;
  return IsValid();
}

bool ON_Ellipse::Create(const ON_Circle& c) { return Create(c.plane, c.radius, c.radius); }

bool ON_Ellipse::IsValid() const {
  return plane.IsValid() && std::isfinite(radius[0]) && std::isfinite(radius[1]) &&
         radius[0] > ON_ZERO_TOLERANCE && radius[1] > ON_ZERO_TOLERANCE;
}

bool ON_Ellipse::IsCircle() const {
  return IsValid() && std::fabs(radius[0] - radius[1]) <= ON_ZERO_TOLERANCE;
}

ON_3dPoint ON_Ellipse::PointAt(double t) const {
  double c, s;
  cosSin(t, c, s);
  return plane.origin + plane.xaxis * (radius[0] * c) + plane.yaxis * (radius[1] * s);
}

ON_3dVector ON_Ellipse::DerivativeAt(int d, double t) const {
  if (d <= 0) return PointAt(t) - plane.origin;
  double c, s;
  cosSinDerivative(d, t, c, s);
  return plane.xaxis * (radius[0] * c) + plane.yaxis * (radius[1] * s);
}

bool ON_Ellipse::Transform(const ON_Xform& xf) {
  // Exact for similarities; a general affine map would need a new pair of axes.
  const ON_3dPoint c = xf * plane.origin;
  const ON_3dVector x = xf * (plane.origin + plane.xaxis * radius[0]) - c;
  const ON_3dVector y = xf * (plane.origin + plane.yaxis * radius[1]) - c;
  ON_Plane pl;
  if (!pl.CreateFromFrame(c, x, y)) return false;
  plane = pl;
  radius[0] = x.Length();
  radius[1] = y.Length();
  return IsValid();
}

int ON_Ellipse::GetNurbForm(ON_NurbsCurve& nurbs) const {
  if (!IsValid()) return 0;
  fullTurnNurbs(plane.origin, plane.xaxis * radius[0], plane.yaxis * radius[1], nurbs);
  return 2;
}
