/*
 * Holds the library's shared constants and the out-of-line arithmetic of its point, vector,
 * interval and 4x4 transform types. A 3d point is transformed by lifting it to a homogeneous point
 * with w = 1, multiplying by the full matrix and dividing back by w. A vector uses only the
 * upper-left 3x3 block, so translations move points and leave vectors alone. Vector length is
 * computed with scaling so that huge or tiny components neither overflow nor underflow, and
 * Unitize, UnitVector and PerpendicularTo all build on that length.
 */
#include "on_values.h"

#include <algorithm>
#include <cmath>

// The unset marker is a finite number, so it has to be excluded explicitly; NaN and infinities
// fail std::isfinite.
bool ON_IsValid(double x) { return std::isfinite(x) && x != ON_UNSET_VALUE; }

const ON_3dPoint ON_3dPoint::Origin(0.0, 0.0, 0.0);
const ON_3dPoint ON_3dPoint::UnsetPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_3dVector ON_3dVector::ZeroVector(0.0, 0.0, 0.0);
const ON_3dVector ON_3dVector::XAxis(1.0, 0.0, 0.0);
const ON_3dVector ON_3dVector::YAxis(0.0, 1.0, 0.0);
const ON_3dVector ON_3dVector::ZAxis(0.0, 0.0, 1.0);
const ON_3dVector ON_3dVector::UnsetVector(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
// Default-built, so both ends are ON_UNSET_VALUE and IsValid() is false.
const ON_Interval ON_Interval::EmptyInterval;
const ON_Xform ON_Xform::IdentityTransformation(1.0);
// The default constructor zeroes every entry but keeps m_xform[3][3] = 1.
const ON_Xform ON_Xform::ZeroTransformation;

// ---- points and vectors ----

ON_3dPoint::ON_3dPoint(const ON_3dVector& v) : x(v.x), y(v.y), z(v.z) {}

// A weight of 1 is skipped because dividing would change nothing; for example (2, 4, 6, 2) becomes
// (1, 2, 3).
ON_3dPoint::ON_3dPoint(const ON_4dPoint& p) : x(p.x), y(p.y), z(p.z) {
  // A zero weight has no Euclidean point; keep the raw values rather than make infinities.
  if (p.w != 0.0 && p.w != 1.0) {
    const double s = 1.0 / p.w;
    x *= s;
    y *= s;
    z *= s;
  }
}

double ON_3dPoint::DistanceTo(const ON_3dPoint& p) const { return (p - *this).Length(); }

void ON_3dPoint::Transform(const ON_Xform& xf) { *this = xf * *this; }

ON_3dPoint& ON_3dPoint::operator+=(const ON_3dVector& v) {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

ON_3dPoint& ON_3dPoint::operator-=(const ON_3dVector& v) {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

ON_3dPoint ON_3dPoint::operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
ON_3dVector ON_3dPoint::operator-(const ON_3dPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
ON_3dPoint ON_3dPoint::operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }

ON_3dPoint operator*(double s, const ON_3dPoint& p) { return p * s; }
ON_3dVector operator*(double s, const ON_3dVector& v) { return v * s; }

double ON_3dVector::Length() const {
  // Scale by the largest component so that neither tiny nor huge vectors lose their length.
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  const double m = std::max(ax, std::max(ay, az));
  // A zero vector gives 0 and an infinite component gives infinity, before any division by m.
  if (!(m > 0.0) || !std::isfinite(m)) return (m == 0.0) ? 0.0 : m;
  const double a = ax / m, b = ay / m, c = az / m;
  // Example: (3e200, 4e200, 0) has m = 4e200, scaled components 0.75 and 1, root 1.25 and length
  // 5e200, where squaring 4e200 directly would overflow.
  return m * std::sqrt(a * a + b * b + c * c);
}

bool ON_3dVector::Unitize() {
  const double d = Length();
  // The components are tested separately from the length, and every failing case leaves the vector
  // zero.
  if (!(d > 0.0) || !std::isfinite(d) || !std::isfinite(x) || !std::isfinite(y) ||
      !std::isfinite(z)) {
    x = y = z = 0.0;
    return false;
  }
  x /= d;
  y /= d;
  z /= d;
  return true;
}

ON_3dVector ON_3dVector::UnitVector() const {
  ON_3dVector v = *this;
  v.Unitize();
  return v;
}

bool ON_3dVector::IsTiny(double tiny) const {
  return std::fabs(x) <= tiny && std::fabs(y) <= tiny && std::fabs(z) <= tiny;
}

bool ON_3dVector::IsUnitVector() const { return std::fabs(Length() - 1.0) <= 1.0e-12; }

bool ON_3dVector::PerpendicularTo(const ON_3dVector& v) {
  // Cross with the world axis least aligned with v: never close to parallel.
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  ON_3dVector axis(1.0, 0.0, 0.0);
  // Picks the axis along which v has its smallest component, y winning ties over z and z over x;
  // for v = (0, 0, 1) the axis is y and the cross product is (1, 0, 0). A zero v gives a zero
  // cross product, so Unitize returns false.
  if (ay <= ax && ay <= az)
    axis.Set(0.0, 1.0, 0.0);
  else if (az <= ax && az <= ay)
    axis.Set(0.0, 0.0, 1.0);
  *this = ON_CrossProduct(axis, v);
  return Unitize();
}

void ON_3dVector::Transform(const ON_Xform& xf) { *this = xf * *this; }

void ON_4dPoint::Transform(const ON_Xform& xf) { *this = xf * *this; }

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// ---- interval ----

double ON_Interval::ParameterAt(double x) const {
  // x = 1 returns the upper end directly rather than through the blend. Example on [2, 6]: x =
  // 0.25 gives 0.75 * 2 + 0.25 * 6 = 3.
  return (x == 1.0) ? m_t[1] : (1.0 - x) * m_t[0] + x * m_t[1];
}

double ON_Interval::NormalizedParameterAt(double t) const {
  const double d = m_t[1] - m_t[0];
  // A zero-length interval maps every t to 0 instead of dividing by zero.
  return (d != 0.0) ? (t - m_t[0]) / d : 0.0;
}

bool ON_Interval::Includes(double t, bool test_open_interval) const {
  if (!IsValid() || !ON_IsValid(t)) return false;
  // Min and Max order the ends, so a decreasing interval [5, 1] still includes 3.
  const double a = Min(), b = Max();
  return test_open_interval ? (a < t && t < b) : (a <= t && t <= b);
}

void ON_Interval::Swap() { std::swap(m_t[0], m_t[1]); }

void ON_Interval::Reverse() {
  const double a = m_t[0];
  m_t[0] = -m_t[1];
  // Example: [1, 3] becomes [-3, -1], so an increasing interval stays increasing.
  m_t[1] = -a;
}

// ---- transformations ----

ON_Xform::ON_Xform() { Zero(); }

ON_Xform::ON_Xform(double d) {
  Zero();
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
}

ON_Xform::ON_Xform(const double m[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m_xform[i][j] = m[i][j];
}

ON_Xform ON_Xform::TranslationTransformation(double dx, double dy, double dz) {
  ON_Xform t;
  t.Translation(dx, dy, dz);
  return t;
}

ON_Xform ON_Xform::TranslationTransformation(const ON_3dVector& d) {
  return TranslationTransformation(d.x, d.y, d.z);
}

void ON_Xform::Identity() {
  Zero();
  m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = 1.0;
}

void ON_Xform::Zero() {
  for (auto& row : m_xform)
    for (double& v : row) v = 0.0;
  // The zero transformation keeps the homogeneous 1, so Identity, Translation and ON_Xform(double)
  // start from here and set only the diagonal or the last column.
  m_xform[3][3] = 1.0;
}

void ON_Xform::Translation(double dx, double dy, double dz) {
  Identity();
  m_xform[0][3] = dx;
  m_xform[1][3] = dy;
  m_xform[2][3] = dz;
}

void ON_Xform::Translation(const ON_3dVector& d) { Translation(d.x, d.y, d.z); }

bool ON_Xform::IsIdentity(double tol) const {
  // All 16 entries, the bottom row included, must lie within tol of the identity.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m_xform[i][j] - (i == j ? 1.0 : 0.0)) > tol) return false;
  return true;
}

ON_Xform ON_Xform::operator*(const ON_Xform& rhs) const {
  ON_Xform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      // Row i of this times column j of rhs, so when the product is applied to a point, rhs acts
      // first.
      for (int k = 0; k < 4; ++k) s += m_xform[i][k] * rhs.m_xform[k][j];
      r.m_xform[i][j] = s;
    }
  return r;
}

ON_3dPoint ON_Xform::operator*(const ON_3dPoint& p) const {
  const ON_4dPoint h = *this * ON_4dPoint(p);
  // Affine maps keep w = 1; a projective one is divided through unless w vanishes.
  return ON_3dPoint(h);
}

ON_4dPoint ON_Xform::operator*(const ON_4dPoint& p) const {
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = m_xform[i][0] * p.x + m_xform[i][1] * p.y + m_xform[i][2] * p.z + m_xform[i][3] * p.w;
  return {r[0], r[1], r[2], r[3]};
}

ON_3dVector ON_Xform::operator*(const ON_3dVector& v) const {
  // The fourth column and the bottom row are ignored, so a translation leaves a vector unchanged.
  return {m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
          m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
          m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z};
}
