// AcGeLinearEnt3d: base of the infinite line and the line segment.
#pragma once

#include "gecurv3d.h"

class AcGeLine3d;
class AcGePlane;

class AcGeLinearEnt3d : public AcGeCurve3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kLinearEnt3d; }

  AcGePoint3d pointOnLine() const { return mPoint; }
  // The direction, unit length.
  AcGeVector3d direction() const;
  void getLine(AcGeLine3d& line) const;
  void getPerpPlane(const AcGePoint3d& pnt, AcGePlane& plane) const;

  bool intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& intPt,
                     const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isColinearTo(const AcGeLinearEnt3d& line, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve3d::evalPoint;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const override;
  double length(double fromParam, double toParam,
                double tol = AcGeContext::gTol.equalPoint()) const override;
  bool isLinear(AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const override;
  AcGeCurve3d& reverseParam() override;

  // Internal: the raw point and the parameter-scaled direction.
  const AcGeVector3d& rawDirection() const { return mDir; }

 protected:
  AcGeLinearEnt3d() = default;
  AcGeLinearEnt3d(const AcGePoint3d& pnt, const AcGeVector3d& dir) : mPoint(pnt), mDir(dir) {}
  double closestParam(const AcGePoint3d& pnt, double tol) const override;

  // The point at t is mPoint + t * mDir; the interval is [mLo, mHi] (infinite when unbounded).
  AcGePoint3d mPoint;
  AcGeVector3d mDir = AcGeVector3d::kXAxis;
  bool mBounded = false;
  double mLo = 0.0;
  double mHi = 1.0;
};
