// AcGePlanarEnt: base of the plane; a frame (origin, two axes) whose normal is axis1 x axis2.
#pragma once

#include "gesurf.h"

class AcGeLinearEnt3d;
class AcGeLine3d;

class AcGePlanarEnt : public AcGeSurface {
 public:
  AcGe::EntityId type() const override { return AcGe::kPlanarEnt; }

  bool intersectWith(const AcGeLinearEnt3d& linEnt, AcGePoint3d& pnt,
                     const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt) const;
  using AcGeSurface::closestPointTo;
  bool isParallelTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCoplanarTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol = AcGeContext::gTol) const;

  void get(AcGePoint3d& origin, AcGeVector3d& uVec, AcGeVector3d& vVec) const;
  AcGePoint3d pointOnPlane() const { return mOrigin; }
  // Unit normal.
  AcGeVector3d normal() const;
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const;

  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const override;
  bool evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const override;

 protected:
  AcGePlanarEnt() = default;
  AcGePoint2d closestParam(const AcGePoint3d& pnt, double tol) const override;

  // The point at (u, v) is origin + u axis1 + v axis2; both axes unit and perpendicular.
  AcGePoint3d mOrigin;
  AcGeVector3d mAxis1 = AcGeVector3d::kXAxis;
  AcGeVector3d mAxis2 = AcGeVector3d::kYAxis;
};
