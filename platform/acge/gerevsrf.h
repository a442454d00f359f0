// Shared shape of the analytic surfaces: a profile (radial distance rho(s), height z(s))
// turned about an axis by the angle theta.
#pragma once

#include "gesurf.h"

class AcGeRevolvedSurface : public AcGeSurface {
 public:
  bool evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const override;
  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;

 protected:
  AcGeRevolvedSurface() = default;
  AcGePoint2d closestParam(const AcGePoint3d& pnt, double tol) const override;

  // Profile values and derivatives d = 0 .. 3 at s: rho[d], z[d].
  virtual void profile(double s, double rho[4], double z[4]) const = 0;
  // Profile parameter closest to (radial, axial), within [s0, s1].
  virtual double closestProfileParam(double radial, double axial, double s0, double s1) const = 0;
  // Whether u is the angle (torus) or the profile parameter (the others).
  virtual bool angleIsU() const { return false; }
  void profileRange(double& s0, double& s1) const;
  // Unit axis, and the reference direction made perpendicular to it.
  void setFrame(const AcGePoint3d& origin, const AcGeVector3d& axis, const AcGeVector3d& ref);
  // Heights along the axis (u); an unbounded side is infinite.
  void setAxialRange(const AcGeInterval& range);
  void angleRange(double& a0, double& a1) const;

  // Frame: origin, unit axis, unit reference direction perpendicular to it.
  AcGePoint3d mOrigin;
  AcGeVector3d mAxis = AcGeVector3d::kZAxis;
  AcGeVector3d mRef = AcGeVector3d::kXAxis;
  // Parameter box.
  double mU0 = 0.0, mU1 = 1.0, mV0 = 0.0, mV1 = 1.0;
  // Sizes scale under transformBy.
  virtual void scaleSizes(double f) = 0;

 public:
  void getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const override;
};
