// Surface of revolution: a profile curve turned about an axis.
#pragma once

#include "on_primitives.h"

class ON_RevSurface : public ON_Surface {
 public:
  ON_Curve* m_curve = nullptr;  // profile, owned
  ON_Line m_axis;
  ON_Interval m_angle{0.0, 2.0 * ON_PI};  // radians
  ON_Interval m_t{0.0, 2.0 * ON_PI};      // parameters of the angle direction
  // false: u is the angle and v the profile's parameter; true: the other way round.
  bool m_bTransposed = false;

  ON_RevSurface() = default;
  ON_RevSurface(const ON_RevSurface& other);
  ON_RevSurface& operator=(const ON_RevSurface& other);
  ~ON_RevSurface() override;

  static ON_RevSurface* New() { return new ON_RevSurface(); }
  static ON_RevSurface* Cast(ON_Object* p) { return dynamic_cast<ON_RevSurface*>(p); }
  static const ON_RevSurface* Cast(const ON_Object* p) { return dynamic_cast<const ON_RevSurface*>(p); }

  ON_RevSurface* Duplicate() const override { return new ON_RevSurface(*this); }
  bool IsValid() const override;
  int Dimension() const override { return 3; }
  bool Transform(const ON_Xform& xf) override;
  // Takes ownership of the profile (the previous one is deleted).
  void SetCurve(ON_Curve* curve);

  ON_Interval Domain(int dir) const override;
  int Degree(int dir) const override;
  bool Evaluate(double u, double v, int num_der, int array_stride, double* der_array,
                int quadrant = 0, int* hint = nullptr) const override;
  // The profile's NURBS form turned by the arc's rational form over m_angle; returns 2.
  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;

  // The profile is an arc centred on the axis, in a plane through it.
  bool IsSphere(ON_Sphere* sphere = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;
  // The profile is a line parallel to the axis; the cylinder spans the profile's heights.
  bool IsCylinder(ON_Cylinder* cylinder = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;
  // The profile is a line inclined to the axis in a plane through it; the apex is where
  // its extension meets the axis, the base circle at the end farther from the axis.
  bool IsCone(ON_Cone* cone = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;

 private:
  int angleDir() const { return m_bTransposed ? 1 : 0; }
};
