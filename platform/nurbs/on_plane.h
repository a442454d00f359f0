// Planes (origin and right-handed unit frame) and line segments.
#pragma once

#include "on_values.h"

class ON_Plane {
 public:
  ON_3dPoint origin{0.0, 0.0, 0.0};
  ON_3dVector xaxis{1.0, 0.0, 0.0};
  ON_3dVector yaxis{0.0, 1.0, 0.0};
  ON_3dVector zaxis{0.0, 0.0, 1.0};

  // The world xy plane.
  ON_Plane() = default;
  // Through origin with the given normal; x and y are chosen perpendicular to it.
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& normal);
  // From a frame (see CreateFromFrame); a failure leaves an invalid plane.
  ON_Plane(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);

  static const ON_Plane World_xy;
  static const ON_Plane World_yz;
  static const ON_Plane World_zx;

  // x = unit(x_dir), y = unit(y_dir made orthogonal to x), z = x cross y.
  bool CreateFromFrame(const ON_3dPoint& origin, const ON_3dVector& x_dir, const ON_3dVector& y_dir);
  bool CreateFromNormal(const ON_3dPoint& origin, const ON_3dVector& normal);
  // Through three points: x toward the second, normal right-handed about P->Q->R.
  bool CreateFromPoints(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r);

  bool IsValid() const;
  const ON_3dPoint& Origin() const { return origin; }
  const ON_3dVector& Xaxis() const { return xaxis; }
  const ON_3dVector& Yaxis() const { return yaxis; }
  const ON_3dVector& Zaxis() const { return zaxis; }
  const ON_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const ON_3dPoint& p) { origin = p; }

  ON_3dPoint PointAt(double s, double t) const { return origin + xaxis * s + yaxis * t; }
  ON_3dPoint PointAt(double s, double t, double c) const { return origin + xaxis * s + yaxis * t + zaxis * c; }
  // Signed distance along the normal.
  double DistanceTo(const ON_3dPoint& p) const { return (p - origin) * zaxis; }
  bool ClosestPointTo(const ON_3dPoint& p, double* s, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& p) const;
  // Swaps x and y and reverses the normal.
  void Flip();
  bool Transform(const ON_Xform& xf);
};

class ON_Line {
 public:
  ON_3dPoint from{0.0, 0.0, 0.0};
  ON_3dPoint to{0.0, 0.0, 0.0};

  ON_Line() = default;
  ON_Line(const ON_3dPoint& a, const ON_3dPoint& b) : from(a), to(b) {}

  ON_3dPoint& operator[](int i) { return i <= 0 ? from : to; }
  const ON_3dPoint& operator[](int i) const { return i <= 0 ? from : to; }

  bool IsValid() const { return from.IsValid() && to.IsValid() && from != to; }
  ON_3dVector Direction() const { return to - from; }
  ON_3dVector Tangent() const { return Direction().UnitVector(); }
  double Length() const { return from.DistanceTo(to); }
  ON_3dPoint PointAt(double t) const;
  // Parameter of the closest point of the infinite line (not clamped); false for a
  // degenerate line, which gives t = 0.
  bool ClosestPointTo(const ON_3dPoint& p, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& p) const;
  // Distance to the infinite line.
  double DistanceTo(const ON_3dPoint& p) const;
  // Distance to the segment.
  double MinimumDistanceTo(const ON_3dPoint& p) const;
  void Reverse();
  bool Transform(const ON_Xform& xf);
};
