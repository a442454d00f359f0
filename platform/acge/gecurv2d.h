// AcGeCurve2d: a parametric 2D curve over an interval.
#pragma once

#include "acarray.h"
#include "geent2d.h"
#include "geintrvl.h"
#include "gept2dar.h"
#include "gevc2dar.h"

class AcGeCurve2d : public AcGeEntity2d {
 public:
  AcGe::EntityId type() const override { return AcGe::kCurve2d; }

  virtual void getInterval(AcGeInterval& intrvl) const = 0;
  AcGePoint2d evalPoint(double param) const;
  // The point, and in derivArray the derivatives 1 .. numDeriv.
  virtual AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivArray) const = 0;
  // Arc length between the two parameters, either order.
  virtual double length(double fromParam, double toParam, double tol = AcGeContext::gTol.equalPoint()) const;
  // Parameter of the closest point; meant for points on the curve; NaN as for 3D curves.
  double paramOf(const AcGePoint2d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePoint2d closestPointTo(const AcGePoint2d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  double distanceTo(const AcGePoint2d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  using AcGeEntity2d::isOn;
  bool isOn(const AcGePoint2d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isOn(const AcGePoint2d& pnt, double& param, const AcGeTol& tol = AcGeContext::gTol) const;
  bool hasStartPoint(AcGePoint2d& startPnt) const;
  bool hasEndPoint(AcGePoint2d& endPnt) const;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
  void getSamplePoints(int numSample, AcGePoint2dArray& pointArray) const;
  virtual AcGeCurve2d& reverseParam() = 0;

 protected:
  AcGeCurve2d() = default;
  // Parameter of the point closest to pnt within the interval.
  virtual double closestParam(const AcGePoint2d& pnt, double tol) const;
};
