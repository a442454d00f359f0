// AcGeVector2d: a 2D direction or displacement.
#pragma once

#include "gegbl.h"

// A plain value type with public x and y. All arithmetic is inline and returns new vectors, except
// the compound operators, which change this one.
class AcGeVector2d {
 public:
  constexpr AcGeVector2d() = default;
  // Being constexpr, it lets constants be built at compile time.
  constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}

  static const AcGeVector2d kIdentity;
  static const AcGeVector2d kXAxis;
  static const AcGeVector2d kYAxis;

  // Component-wise; this and the other operators ignore any tolerance.
  AcGeVector2d operator+(const AcGeVector2d& v) const { return AcGeVector2d(x + v.x, y + v.y); }
  AcGeVector2d operator-(const AcGeVector2d& v) const { return AcGeVector2d(x - v.x, y - v.y); }
  AcGeVector2d operator-() const { return AcGeVector2d(-x, -y); }
  AcGeVector2d operator*(double s) const { return AcGeVector2d(x * s, y * s); }
  AcGeVector2d operator/(double s) const { return AcGeVector2d(x / s, y / s); }
  AcGeVector2d& operator+=(const AcGeVector2d& v) { x += v.x; y += v.y; return *this; }
  AcGeVector2d& operator-=(const AcGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  AcGeVector2d& operator*=(double s) { x *= s; y *= s; return *this; }
  AcGeVector2d& operator/=(double s) { x /= s; y /= s; return *this; }
  friend AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }

  // Any index other than 0 gives y, so [1] and [7] both read y.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  // The same index rule applies to the writable reference: [2] writes y.
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  AcGeVector2d& set(double xx, double yy) { x = xx; y = yy; return *this; }

  double length() const;
  // Skips the square root; compare it against squared lengths, for example lengthSqrd() <= r * r.
  double lengthSqrd() const { return x * x + y * y; }
  // A result of 0 means perpendicular, while its sign gives no turn direction; that comes from
  // crossProduct.
  double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
  // z component of the 3D cross product.
  double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }
  // Angle from +X, in [0, 2 pi).
  double angle() const;
  // Unsigned angle between the two, in [0, pi].
  double angleTo(const AcGeVector2d& v) const;
  AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol);
  AcGeVector2d& normalize(const AcGeTol& tol, AcGe::ErrorCondition& flag);
  AcGeVector2d& negate() { x = -x; y = -y; return *this; }
  // Counter-clockwise by angle.
  AcGeVector2d& rotateBy(double angle);
  // Turned a quarter counter-clockwise.
  AcGeVector2d perpVector() const { return AcGeVector2d(-y, x); }
  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  // Equality goes through isEqualTo with the context's default tolerance, so vectors that differ
  // by less than it compare equal.
  bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
  // This is the exact negation of the == test, so for any pair exactly one of the two holds.
  bool operator!=(const AcGeVector2d& v) const { return !isEqualTo(v); }

  // Both components are public and default to zero, so a default-built vector is the zero vector.
  double x = 0.0;
  double y = 0.0;
};
