// AcGeTorus: u is the angle about the axis of symmetry from the reference axis, v the angle
// around the tube (0 on the outer equator, pi/2 towards the axis direction).
#pragma once

#include "gerevsrf.h"

// The torus keeps only its two radii. The centre, axis of symmetry, reference axis and angle
// bounds are the inherited mOrigin, mAxis, mRef and mU0 to mV1, read directly by the accessors
// below.
class AcGeTorus : public AcGeRevolvedSurface {
 public:
  // Major radius 2, minor radius 1 about the Z axis.
  AcGeTorus();
  AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry);
  AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
            const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
            double endAngleV);

  AcGe::EntityId type() const override { return AcGe::kTorus; }
  AcGeEntity3d* copy() const override { return new AcGeTorus(*this); }

  double majorRadius() const { return mMajorRadius; }
  double minorRadius() const { return mMinorRadius; }
  AcGePoint3d center() const { return mOrigin; }
  AcGeVector3d axisOfSymmetry() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  void getAnglesInU(double& start, double& end) const { start = mU0; end = mU1; }
  void getAnglesInV(double& start, double& end) const { start = mV0; end = mV1; }
  // This is the inverse of the base's reversed flag, so reverseNormal switches it.
  bool isOuterNormal() const { return !mNormalReversed; }

  // Stored as given, with no check of sign or of its size against the minor radius.
  AcGeTorus& setMajorRadius(double radius) { mMajorRadius = radius; return *this; }
  // Stored as given, with no check of sign or of its size against the major radius.
  AcGeTorus& setMinorRadius(double radius) { mMinorRadius = radius; return *this; }
  AcGeTorus& setAnglesInU(double start, double end) { mU0 = start; mU1 = end; return *this; }
  // The tube angle bounds are stored unchanged, with no ordering or range check.
  AcGeTorus& setAnglesInV(double start, double end) { mV0 = start; mV1 = end; return *this; }
  AcGeTorus& set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                 const AcGeVector3d& axisOfSymmetry);
  AcGeTorus& set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                 const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, double startAngleU,
                 double endAngleU, double startAngleV, double endAngleV);

 protected:
  void profile(double s, double rho[4], double z[4]) const override;
  double closestProfileParam(double radial, double axial, double s0, double s1) const override;
  // Tells the base that the angle of revolution is u, as the parameter description above states.
  // AcGeSphere does not override this, since its u is a latitude and its v runs about the axis.
  bool angleIsU() const override { return true; }
  // Both radii are scaled together, so their ratio holds. For example, f = 0.5 takes 2 and 1 to 1
  // and 0.5.
  void scaleSizes(double f) override { mMajorRadius *= f; mMinorRadius *= f; }

 private:
  // The defaults of 2 and 1 match the default constructor's comment.
  double mMajorRadius = 2.0;
  double mMinorRadius = 1.0;
};
