// Cylinders, cones and spheres with their exact rational NURBS forms.
#pragma once

#include "on_surface.h"

// The circle swept along its normal from height[0] to height[1]; equal heights mean an
// infinite cylinder.
class ON_Cylinder {
 public:
  ON_Circle circle;
  double height[2] = {0.0, 0.0};

  ON_Cylinder() = default;
  ON_Cylinder(const ON_Circle& c, double h) { Create(c, h); }

  // h > 0 gives [0, h], h < 0 gives [h, 0], h = 0 an infinite cylinder.
  bool Create(const ON_Circle& c, double h);
  bool IsValid() const { return circle.IsValid() && std::isfinite(height[0]) && std::isfinite(height[1]); }
  bool IsFinite() const { return height[0] != height[1]; }
  const ON_3dVector& Axis() const { return circle.plane.zaxis; }
  const ON_3dPoint& Center() const { return circle.plane.origin; }
  double Height() const { return height[1] - height[0]; }
  double Radius() const { return circle.radius; }
  ON_Circle CircleAt(double h) const;
  ON_3dPoint PointAt(double angle, double h) const;
  // u: the circle (order 3, 9 points, 0 to 2 pi); v: the axis (order 2, the heights).
  // Finite cylinders only; returns 2, or 0.
  int GetNurbForm(ON_NurbsSurface& nurbs) const;
};

// Apex at plane.origin, axis plane.zaxis, base circle of `radius` at origin + height * zaxis.
class ON_Cone {
 public:
  ON_Plane plane;
  double height = 1.0;
  double radius = 1.0;

  ON_Cone() = default;
  ON_Cone(const ON_Plane& pl, double h, double r) { Create(pl, h, r); }

  bool Create(const ON_Plane& pl, double h, double r);
  // A valid plane, height and radius non-zero.
  bool IsValid() const;
  const ON_3dPoint& ApexPoint() const { return plane.origin; }
  ON_3dPoint BasePoint() const { return plane.origin + plane.zaxis * height; }
  const ON_3dVector& Axis() const { return plane.zaxis; }
  double Height() const { return height; }
  double Radius() const { return radius; }
  // Half-angle atan(radius / height), with the sign of the height.
  double AngleInRadians() const;
  double AngleInDegrees() const { return AngleInRadians() * 180.0 / ON_PI; }
  ON_Circle CircleAt(double h) const;
  ON_3dPoint PointAt(double angle, double h) const;
  // u: the circle (order 3, 9 points); v: order 2 over [0, height] sorted, the apex at
  // v = 0. Returns 2, or 0.
  int GetNurbForm(ON_NurbsSurface& nurbs) const;
};

// Sphere of `radius` about plane.origin; plane.zaxis points to the north pole.
class ON_Sphere {
 public:
  ON_Plane plane;
  double radius = 1.0;

  ON_Sphere() = default;
  ON_Sphere(const ON_3dPoint& center, double r) { Create(center, r); }

  bool Create(const ON_3dPoint& center, double r);
  bool IsValid() const { return plane.IsValid() && std::isfinite(radius) && radius > 0.0; }
  const ON_3dPoint& Center() const { return plane.origin; }
  double Radius() const { return radius; }
  ON_3dPoint NorthPole() const { return plane.origin + plane.zaxis * radius; }
  ON_3dPoint SouthPole() const { return plane.origin - plane.zaxis * radius; }
  ON_3dPoint PointAt(double longitude, double latitude) const;
  // u: longitude, order 3, 9 points, 0 to 2 pi; v: latitude, order 3, 5 points,
  // -pi/2 to pi/2 (the poles are rows of equal points). Returns 2, or 0.
  int GetNurbForm(ON_NurbsSurface& nurbs) const;
};
