// Circles, circular arcs and ellipses, each with its exact rational NURBS form.
#pragma once

#include "on_plane.h"

class ON_NurbsCurve;

// Circle of the given radius in a plane; the parameter is the angle from the plane's x axis.
class ON_Circle {
 public:
  ON_Plane plane;
  double radius = 1.0;

  ON_Circle() = default;
  ON_Circle(const ON_Plane& pl, double r) { Create(pl, r); }
  ON_Circle(const ON_3dPoint& center, double r) { Create(center, r); }
  ON_Circle(const ON_Plane& pl, const ON_3dPoint& center, double r) { Create(pl, center, r); }
  ON_Circle(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r) { Create(p, q, r); }

  bool Create(const ON_Plane& pl, double r);
  bool Create(const ON_3dPoint& center, double r);
  bool Create(const ON_Plane& pl, const ON_3dPoint& center, double r);
  // Through three points: x axis toward p, normal right-handed about p->q->r.
  // Collinear or coincident points fail and leave the world xy plane and radius 0.
  bool Create(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r);

  bool IsValid() const;
  const ON_Plane& Plane() const { return plane; }
  const ON_3dPoint& Center() const { return plane.origin; }
  const ON_3dVector& Normal() const { return plane.zaxis; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  double Circumference() const { return 2.0 * ON_PI * std::fabs(radius); }
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int d, double t) const;  // d-th derivative in the angle
  ON_3dVector TangentAt(double t) const;
  bool ClosestPointTo(const ON_3dPoint& p, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& p) const;
  bool Transform(const ON_Xform& xf);
  // Order 3, 9 control points, knots 0, pi/2, pi, 3pi/2, 2pi doubled; returns 2.
  int GetNurbForm(ON_NurbsCurve& nurbs) const;
};

// A circle with an angle interval m_angle (radians, increasing, at most 2 pi long).
class ON_Arc : public ON_Circle {
 public:
  ON_Interval m_angle{0.0, 2.0 * ON_PI};

  ON_Arc() = default;
  ON_Arc(const ON_Circle& c, double angle) { Create(c, angle); }
  ON_Arc(const ON_Circle& c, const ON_Interval& angles) { Create(c, angles); }
  ON_Arc(const ON_Plane& pl, double r, double angle) { Create(pl, r, angle); }
  ON_Arc(const ON_3dPoint& center, double r, double angle) { Create(center, r, angle); }
  // Through three points: starts at p, passes q, ends at r.
  ON_Arc(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r) { Create(p, q, r); }

  ON_Arc& operator=(const ON_Circle& c);

  bool Create(const ON_Circle& c, double angle);
  bool Create(const ON_Circle& c, const ON_Interval& angles);
  bool Create(const ON_Plane& pl, double r, double angle);
  bool Create(const ON_3dPoint& center, double r, double angle);
  // Collinear or coincident points fail and leave the world xy plane, radius 0, angle [0, 0].
  bool Create(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& r);

  // A valid circle and ON_ZERO_TOLERANCE < angle <= 2 pi + ON_ZERO_TOLERANCE.
  bool IsValid() const;
  bool IsCircle() const;
  ON_Interval Domain() const { return m_angle; }
  double AngleRadians() const { return m_angle[1] - m_angle[0]; }
  double AngleDegrees() const { return AngleRadians() * 180.0 / ON_PI; }
  bool SetAngleRadians(double a);
  bool SetAngleIntervalRadians(const ON_Interval& angles);
  double Length() const { return std::fabs(AngleRadians() * radius); }
  ON_3dPoint StartPoint() const { return PointAt(m_angle[0]); }
  ON_3dPoint MidPoint() const { return PointAt(m_angle.Mid()); }
  ON_3dPoint EndPoint() const { return PointAt(m_angle[1]); }
  // Reverses the direction: the plane turns over and the angles become [-a1, -a0].
  bool Reverse();
  // Order 3 in 1 span (up to 90 degrees), 2 (up to 180) or 4 spans; knots in radians; returns 2.
  int GetNurbForm(ON_NurbsCurve& nurbs) const;
};

// Ellipse centre + cos(t) r0 x + sin(t) r1 y of a plane.
class ON_Ellipse {
 public:
  ON_Plane plane;
  double radius[2] = {0.0, 0.0};  // the default ellipse is not valid until created

  ON_Ellipse() = default;
  ON_Ellipse(const ON_Plane& pl, double r0, double r1) { Create(pl, r0, r1); }
  explicit ON_Ellipse(const ON_Circle& c) { Create(c); }

  // Both radii above ON_ZERO_TOLERANCE and a valid plane; the values are kept either way.
  bool Create(const ON_Plane& pl, double r0, double r1);
  bool Create(const ON_Circle& c);
  bool IsValid() const;
  bool IsCircle() const;
  const ON_Plane& Plane() const { return plane; }
  const ON_3dPoint& Center() const { return plane.origin; }
  // Radius(0) is r0; any other index gives r1.
  double Radius(int i) const { return i == 0 ? radius[0] : radius[1]; }
  ON_3dPoint PointAt(double t) const;
  ON_3dVector DerivativeAt(int d, double t) const;
  bool Transform(const ON_Xform& xf);
  // Order 3, 9 control points like the circle's; returns 2.
  int GetNurbForm(ON_NurbsCurve& nurbs) const;
};
