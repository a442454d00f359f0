// AcGeCylinder: u is the height along the axis from the origin, v the angle from the
// reference axis, counter-clockwise about the axis.
#pragma once

#include "gerevsrf.h"

// Origin, axis, reference axis, height range, angle range and normal orientation live in
// AcGeRevolvedSurface, which the accessors read. This class adds only the radius.
class AcGeCylinder : public AcGeRevolvedSurface {
 public:
  // Radius 1 about the Z axis, heights [0, 1].
  AcGeCylinder();
  // Sets radius, origin and axis; refAxis, height and angles come from the longer overload.
  AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
               const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle);

  AcGe::EntityId type() const override { return AcGe::kCylinder; }
  AcGeEntity3d* copy() const override { return new AcGeCylinder(*this); }

  double radius() const { return mRadius; }
  AcGePoint3d origin() const { return mOrigin; }
  AcGeVector3d axisOfSymmetry() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  void getAngles(double& start, double& end) const { start = mV0; end = mV1; }
  void getHeight(AcGeInterval& height) const { height.set(mU0, mU1); }
  // Returns u unchanged because u already measures height along the axis.
  double heightAt(double u) const { return u; }
  // Reads the negation of the base flag mNormalReversed, so the default unreversed state means an
  // outward normal.
  bool isOuterNormal() const { return !mNormalReversed; }
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;

  AcGeCylinder& setRadius(double radius) { mRadius = radius; return *this; }
  // Stores start and end as given, with no normalisation or ordering applied.
  AcGeCylinder& setAngles(double start, double end) { mV0 = start; mV1 = end; return *this; }
  AcGeCylinder& setHeight(const AcGeInterval& height);
  AcGeCylinder& set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeCylinder& set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                    const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle, double endAngle);

 protected:
  // These override the revolved-surface hooks. They cover the profile at s (four-entry rho and z
  // arrays), the closest profile parameter to a radial and axial position within [s0, s1], and
  // scaling this class's own sizes by f.
  void profile(double s, double rho[4], double z[4]) const override;
  double closestProfileParam(double radial, double axial, double s0, double s1) const override;
  void scaleSizes(double f) override;

 private:
  // Default 1 matches the radius the default constructor describes.
  double mRadius = 1.0;
};
