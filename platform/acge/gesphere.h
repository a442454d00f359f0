// AcGeSphere: u is the latitude in [-pi/2, pi/2] (towards the north axis), v the longitude
// from the reference axis, counter-clockwise about the north axis.
#pragma once

#include "gerevsrf.h"

// The sphere adds only its radius to the revolved-surface base. The centre, north axis, reference
// axis and the four angle bounds are the inherited fields mOrigin, mAxis, mRef and mU0 to mV1,
// which the accessors below read directly.
class AcGeSphere : public AcGeRevolvedSurface {
 public:
  // The unit sphere at the origin.
  AcGeSphere();
  AcGeSphere(double radius, const AcGePoint3d& center);
  AcGeSphere(double radius, const AcGePoint3d& center, const AcGeVector3d& northAxis, const AcGeVector3d& refAxis,
             double startAngleU, double endAngleU, double startAngleV, double endAngleV);

  AcGe::EntityId type() const override { return AcGe::kSphere; }
  AcGeEntity3d* copy() const override { return new AcGeSphere(*this); }

  double radius() const { return mRadius; }
  AcGePoint3d center() const { return mOrigin; }
  AcGeVector3d northAxis() const { return mAxis; }
  AcGeVector3d refAxis() const { return mRef; }
  // The poles are the centre moved one radius along mAxis either way. For example, centre (0,0,0),
  // axis (0,0,1) and radius 2 give (0,0,2) and (0,0,-2).
  AcGePoint3d northPole() const { return mOrigin + mAxis * mRadius; }
  AcGePoint3d southPole() const { return mOrigin - mAxis * mRadius; }
  void getAnglesInU(double& start, double& end) const { start = mU0; end = mU1; }
  void getAnglesInV(double& start, double& end) const { start = mV0; end = mV1; }
  // Reads the inverse of the base's reversed flag, so each reverseNormal call switches this
  // answer.
  bool isOuterNormal() const { return !mNormalReversed; }
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;

  // The radius is stored as given, with no check of its sign or of zero.
  AcGeSphere& setRadius(double radius) { mRadius = radius; return *this; }
  // The latitude bounds are stored unchanged. They are neither reordered nor clamped to [-pi/2,
  // pi/2].
  AcGeSphere& setAnglesInU(double start, double end) { mU0 = start; mU1 = end; return *this; }
  AcGeSphere& setAnglesInV(double start, double end) { mV0 = start; mV1 = end; return *this; }
  AcGeSphere& set(double radius, const AcGePoint3d& center);
  AcGeSphere& set(double radius, const AcGePoint3d& center, const AcGeVector3d& northAxis,
                  const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                  double endAngleV);

 protected:
  void profile(double s, double rho[4], double z[4]) const override;
  double closestProfileParam(double radial, double axial, double s0, double s1) const override;
  // A size scale by f changes only the radius held here; for example, f = 2 takes radius 1.5 to 3.
  void scaleSizes(double f) override { mRadius *= f; }

 private:
  // Defaults to 1, matching the unit sphere of the default constructor.
  double mRadius = 1.0;
};
