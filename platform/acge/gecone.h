// AcGeCone: u is the height along the axis from the base centre, v the angle from the
// reference axis, counter-clockwise about the axis. The radius at height u is
// baseRadius + u tan(halfAngle): the apex lies at u = -baseRadius / tan(halfAngle).
#pragma once

#include "gerevsrf.h"

class AcGeCone : public AcGeRevolvedSurface {
 public:
  // Half-angle 45 degrees, base radius 1 at the origin, axis Z, heights [-1, 0].
  AcGeCone();
  AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
           const AcGeVector3d& axisOfSymmetry);
  AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
           const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
           double startAngle, double endAngle);

  AcGe::EntityId type() const override { return AcGe::kCone; }
  AcGeEntity3d* copy() const override { return new AcGeCone(*this); }

  double baseRadius() const { return mBaseRadius; }
  AcGePoint3d baseCenter() const { return mOrigin; }
  void getAngles(double& start, double& end) const { start = mV0; end = mV1; }
  double halfAngle() const;
  void getHalfAngle(double& cosineAngle, double& sineAngle) const { cosineAngle = mCos; sineAngle = mSin; }
  void getHeight(AcGeInterval& height) const { height.set(mU0, mU1); }
  double heightAt(double u) const { return u; }
  AcGeVector3d axisOfSymmetry() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  AcGePoint3d apex() const;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isOuterNormal() const { return !mNormalReversed; }

  AcGeCone& setBaseRadius(double radius) { mBaseRadius = radius; return *this; }
  AcGeCone& setAngles(double start, double end) { mV0 = start; mV1 = end; return *this; }
  AcGeCone& setHeight(const AcGeInterval& height);
  AcGeCone& set(double cosineAngle, double sineAngle, const AcGePoint3d& baseCenter, double baseRadius,
                const AcGeVector3d& axisOfSymmetry);
  AcGeCone& set(double cosineAngle, double sineAngle, const AcGePoint3d& baseCenter, double baseRadius,
                const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                double startAngle, double endAngle);

 protected:
  void profile(double s, double rho[4], double z[4]) const override;
  double closestProfileParam(double radial, double axial, double s0, double s1) const override;
  void scaleSizes(double f) override;

 private:
  double mBaseRadius = 1.0;
  double mCos = 0.70710678118654752440;
  double mSin = 0.70710678118654752440;
};
