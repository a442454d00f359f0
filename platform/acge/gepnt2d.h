// AcGePoint2d: a 2D position (also a parameter pair of a surface: x = u, y = v).
#pragma once

#include "gevec2d.h"

class AcGePoint2d {
 public:
  // The member initializers make the default the origin (0,0), and it is usable in constant
  // expressions.
  constexpr AcGePoint2d() = default;
  constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

  static const AcGePoint2d kOrigin;

  AcGePoint2d operator+(const AcGeVector2d& v) const { return AcGePoint2d(x + v.x, y + v.y); }
  AcGePoint2d operator-(const AcGeVector2d& v) const { return AcGePoint2d(x - v.x, y - v.y); }
  // A point minus a point gives a vector, so (3,4) - (1,1) gives (2,3); a point plus or minus a
  // vector stays a point.
  AcGeVector2d operator-(const AcGePoint2d& p) const { return AcGeVector2d(x - p.x, y - p.y); }
  AcGePoint2d& operator+=(const AcGeVector2d& v) { x += v.x; y += v.y; return *this; }
  AcGePoint2d& operator-=(const AcGeVector2d& v) { x -= v.x; y -= v.y; return *this; }
  // Scales both coordinates, which in effect scales about the origin: (2,3) * 2 gives (4,6).
  AcGePoint2d operator*(double s) const { return AcGePoint2d(x * s, y * s); }
  AcGePoint2d operator/(double s) const { return AcGePoint2d(x / s, y / s); }
  friend AcGePoint2d operator*(double s, const AcGePoint2d& p) { return p * s; }

  // Index 0 gives x and any other index gives y, with no range check, so 1 and 5 both return y.
  double operator[](unsigned int i) const { return i == 0 ? x : y; }
  double& operator[](unsigned int i) { return i == 0 ? x : y; }
  AcGePoint2d& set(double xx, double yy) { x = xx; y = yy; return *this; }
  AcGeVector2d asVector() const { return AcGeVector2d(x, y); }

  double distanceTo(const AcGePoint2d& p) const;
  AcGePoint2d& rotateBy(double angle, const AcGePoint2d& center = kOrigin);
  AcGePoint2d& scaleBy(double factor, const AcGePoint2d& center = kOrigin);
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const;
  // Uses isEqualTo with the default tolerance, so nearby points compare equal.
  bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint2d& p) const { return !isEqualTo(p); }

  double x = 0.0;
  double y = 0.0;
};
