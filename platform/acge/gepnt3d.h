// AcGePoint3d: a 3D position.
#pragma once

#include "gevec3d.h"

// Only declared, because the matrix and the plane appear here only by reference.
class AcGeMatrix3d;
class AcGePlanarEnt;

class AcGePoint3d {
 public:
  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

  static const AcGePoint3d kOrigin;

  AcGePoint3d operator+(const AcGeVector3d& v) const { return AcGePoint3d(x + v.x, y + v.y, z + v.z); }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return AcGePoint3d(x - v.x, y - v.y, z - v.z); }
  // (4,5,6) - (1,1,1) gives the vector (3,4,5).
  AcGeVector3d operator-(const AcGePoint3d& p) const { return AcGeVector3d(x - p.x, y - p.y, z - p.z); }
  AcGePoint3d& operator+=(const AcGeVector3d& v) { x += v.x; y += v.y; z += v.z; return *this; }
  AcGePoint3d& operator-=(const AcGeVector3d& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  // Scales every coordinate, in effect about the origin: (1,2,3) * 2 gives (2,4,6).
  AcGePoint3d operator*(double s) const { return AcGePoint3d(x * s, y * s, z * s); }
  AcGePoint3d operator/(double s) const { return AcGePoint3d(x / s, y / s, z / s); }
  AcGePoint3d& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  AcGePoint3d& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
  friend AcGePoint3d operator*(double s, const AcGePoint3d& p) { return p * s; }
  // A friend, so the matrix can stand on the left, as the column-vector convention of AcGeMatrix3d
  // needs.
  friend AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p);

  // Index 0 gives x, 1 gives y, and any other index gives z with no range check, so 2 and 9 both
  // return z.
  double operator[](unsigned int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  double& operator[](unsigned int i) { return i == 0 ? x : (i == 1 ? y : z); }
  AcGePoint3d& set(double xx, double yy, double zz) { x = xx; y = yy; z = zz; return *this; }
  // p + v is built as a temporary before the assignment, so p may be this point itself.
  AcGePoint3d& setToSum(const AcGePoint3d& p, const AcGeVector3d& v) { return *this = p + v; }
  AcGePoint3d& setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p);
  AcGeVector3d asVector() const { return AcGeVector3d(x, y, z); }

  double distanceTo(const AcGePoint3d& p) const;
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
  AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = kOrigin);
  // The center defaults to the origin.
  AcGePoint3d& scaleBy(double factor, const AcGePoint3d& center = kOrigin);
  // Foot of the perpendicular on the plane.
  AcGePoint3d orthoProject(const AcGePlanarEnt& plane) const;
  // Along dir onto the plane; the point itself when dir is parallel to the plane.
  AcGePoint3d project(const AcGePlanarEnt& plane, const AcGeVector3d& dir) const;
  // Tolerance-based, using the shared default AcGeContext::gTol unless one is passed; == and !=
  // always use the default.
  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
