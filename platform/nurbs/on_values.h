// Constants and value types of the NURBS library: points, vectors, intervals, transforms.
#pragma once

#include <cmath>

// Tolerances and markers of the library. ON_ZERO_TOLERANCE (2^-32) is the default
// "no tolerance given" distance; ON_SQRT_EPSILON the relative noise level of a double
// computation with a few roundings.
constexpr double ON_UNSET_VALUE = -1.23432101234321e+308;
constexpr double ON_EPSILON = 2.2204460492503131e-16;
constexpr double ON_SQRT_EPSILON = 1.490116119385000000e-8;
constexpr double ON_ZERO_TOLERANCE = 2.3283064365386962890625e-10;
constexpr double ON_PI = 3.141592653589793238462643;
// cos(1 degree): the default angle tolerance of tangent comparisons.
constexpr double ON_DEFAULT_ANGLE_TOLERANCE_COSINE = 0.99984769515639123915701155881391;

bool ON_IsValid(double x);  // finite and not ON_UNSET_VALUE

// Library-wide enumerations.
class ON {
 public:
  // Kinds of continuity that a discontinuity search looks for. Unscoped, so that both
  // ON::C1_continuous and ON::continuity::C1_continuous name a value.
  enum continuity : unsigned int {
    unknown_continuity = 0,
    C0_continuous = 1,
    C1_continuous = 2,
    C2_continuous = 3,
    G1_continuous = 4,
    G2_continuous = 5,
    C0_locus_continuous = 6,
    C1_locus_continuous = 7,
    C2_locus_continuous = 8,
    G1_locus_continuous = 9,
    G2_locus_continuous = 10,
    Cinfinity_continuous = 11,
    Gsmooth_continuous = 12
  };
};

class ON_Xform;
class ON_3dVector;
class ON_4dPoint;

class ON_3dPoint {
 public:
  double x = 0.0, y = 0.0, z = 0.0;

  ON_3dPoint() = default;
  ON_3dPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3dPoint(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
  explicit ON_3dPoint(const ON_3dVector& v);
  // Euclidean point of a homogeneous one (divided by w; w == 0 keeps x, y, z).
  explicit ON_3dPoint(const ON_4dPoint& p);

  static const ON_3dPoint Origin;
  static const ON_3dPoint UnsetPoint;

  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }

  void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  double DistanceTo(const ON_3dPoint& p) const;
  // Applies the full 4x4 transformation (with the projective division).
  void Transform(const ON_Xform& xf);

  ON_3dPoint& operator+=(const ON_3dVector& v);
  ON_3dPoint& operator-=(const ON_3dVector& v);
  ON_3dPoint& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  ON_3dPoint& operator/=(double s) { return *this *= (1.0 / s); }
  ON_3dPoint operator+(const ON_3dPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
  ON_3dPoint operator+(const ON_3dVector& v) const;
  ON_3dVector operator-(const ON_3dPoint& p) const;
  ON_3dPoint operator-(const ON_3dVector& v) const;
  ON_3dPoint operator*(double s) const { return {x * s, y * s, z * s}; }
  ON_3dPoint operator/(double s) const { return *this * (1.0 / s); }
  bool operator==(const ON_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const ON_3dPoint& p) const { return !(*this == p); }
};

class ON_3dVector {
 public:
  double x = 0.0, y = 0.0, z = 0.0;

  ON_3dVector() = default;
  ON_3dVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit ON_3dVector(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
  explicit ON_3dVector(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z) {}

  static const ON_3dVector ZeroVector;
  static const ON_3dVector XAxis;
  static const ON_3dVector YAxis;
  static const ON_3dVector ZAxis;
  static const ON_3dVector UnsetVector;

  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }

  void Set(double x_, double y_, double z_) { x = x_; y = y_; z = z_; }
  bool IsValid() const { return ON_IsValid(x) && ON_IsValid(y) && ON_IsValid(z); }
  double Length() const;
  double LengthSquared() const { return x * x + y * y + z * z; }
  // Scales to length 1. A zero or non-finite vector becomes (0, 0, 0) and gives false.
  bool Unitize();
  ON_3dVector UnitVector() const;
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  bool IsTiny(double tiny = ON_ZERO_TOLERANCE) const;
  bool IsUnitVector() const;
  // Makes this a unit vector perpendicular to v; false when v is zero.
  bool PerpendicularTo(const ON_3dVector& v);
  // Applies the linear part of the transformation.
  void Transform(const ON_Xform& xf);
  void Reverse() { x = -x; y = -y; z = -z; }

  ON_3dVector operator-() const { return {-x, -y, -z}; }
  ON_3dVector& operator+=(const ON_3dVector& v) { x += v.x; y += v.y; z += v.z; return *this; }
  ON_3dVector& operator-=(const ON_3dVector& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  ON_3dVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  ON_3dVector& operator/=(double s) { return *this *= (1.0 / s); }
  ON_3dVector operator+(const ON_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ON_3dVector operator-(const ON_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
  ON_3dPoint operator+(const ON_3dPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
  ON_3dVector operator*(double s) const { return {x * s, y * s, z * s}; }
  ON_3dVector operator/(double s) const { return *this * (1.0 / s); }
  // The dot product, as the library defines vector times vector.
  double operator*(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
  bool operator==(const ON_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ON_3dVector& v) const { return !(*this == v); }
};

// Homogeneous point (x*w, y*w, z*w, w).
class ON_4dPoint {
 public:
  double x = 0.0, y = 0.0, z = 0.0, w = 1.0;

  ON_4dPoint() = default;
  ON_4dPoint(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
  explicit ON_4dPoint(const ON_3dPoint& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}

  double& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  double operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  bool operator==(const ON_4dPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
  bool operator!=(const ON_4dPoint& p) const { return !(*this == p); }
  void Transform(const ON_Xform& xf);
};

ON_3dPoint operator*(double s, const ON_3dPoint& p);
ON_3dVector operator*(double s, const ON_3dVector& v);

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b);
ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b);

// A parameter interval [m_t[0], m_t[1]]; the default is unset.
class ON_Interval {
 public:
  double m_t[2] = {ON_UNSET_VALUE, ON_UNSET_VALUE};

  ON_Interval() = default;
  ON_Interval(double t0, double t1) : m_t{t0, t1} {}

  static const ON_Interval EmptyInterval;

  double& operator[](int i) { return m_t[i <= 0 ? 0 : 1]; }
  double operator[](int i) const { return m_t[i <= 0 ? 0 : 1]; }
  bool operator==(const ON_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
  bool operator!=(const ON_Interval& o) const { return !(*this == o); }

  void Set(double t0, double t1) { m_t[0] = t0; m_t[1] = t1; }
  double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
  double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
  double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
  double Length() const { return m_t[1] - m_t[0]; }  // signed
  bool IsValid() const { return ON_IsValid(m_t[0]) && ON_IsValid(m_t[1]); }
  bool IsSet() const { return IsValid(); }
  bool IsIncreasing() const { return IsValid() && m_t[0] < m_t[1]; }
  bool IsDecreasing() const { return IsValid() && m_t[0] > m_t[1]; }
  bool IsSingleton() const { return IsValid() && m_t[0] == m_t[1]; }
  // t0 + x (t1 - t0), written so that x = 0 and x = 1 give the ends exactly.
  double ParameterAt(double x) const;
  // (t - t0) / (t1 - t0); 0 for an empty interval.
  double NormalizedParameterAt(double t) const;
  // Whether t lies in the interval (ends included unless the open interval is tested).
  bool Includes(double t, bool test_open_interval = false) const;
  void Swap();
  // [t0, t1] -> [-t1, -t0].
  void Reverse();
};

// A 4x4 transformation acting on column vectors (x, y, z, 1).
class ON_Xform {
 public:
  double m_xform[4][4];

  // The zero transformation: all zero except m_xform[3][3] = 1.
  ON_Xform();
  // diag(d, d, d, 1).
  explicit ON_Xform(double d);
  explicit ON_Xform(const double m[4][4]);

  static const ON_Xform IdentityTransformation;
  static const ON_Xform ZeroTransformation;
  static ON_Xform TranslationTransformation(double dx, double dy, double dz);
  static ON_Xform TranslationTransformation(const ON_3dVector& d);

  double* operator[](int i) { return m_xform[i]; }
  const double* operator[](int i) const { return m_xform[i]; }

  void Identity();
  void Zero();
  // The identity with (dx, dy, dz) in the last column.
  void Translation(double dx, double dy, double dz);
  void Translation(const ON_3dVector& d);
  bool IsIdentity(double tol = 0.0) const;

  ON_Xform operator*(const ON_Xform& rhs) const;
  ON_3dPoint operator*(const ON_3dPoint& p) const;
  ON_4dPoint operator*(const ON_4dPoint& p) const;
  ON_3dVector operator*(const ON_3dVector& v) const;
};
