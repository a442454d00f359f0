// AcGeCurve3d: a parametric 3D curve over an interval.
#pragma once

#include "geent3d.h"
#include "gedblar.h"
#include "geintrvl.h"
#include "gept3dar.h"
#include "gevc3dar.h"

class AcGeLine3d;
class AcGePlane;
class AcGePointOnCurve3d;

class AcGeCurve3d : public AcGeEntity3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kCurve3d; }

  virtual void getInterval(AcGeInterval& intrvl) const = 0;
  void getInterval(AcGeInterval& intrvl, AcGePoint3d& start, AcGePoint3d& end) const;

  AcGePoint3d evalPoint(double param) const;
  // The point, and in derivArray the derivatives 1 .. numDeriv.
  virtual AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const = 0;

  // Arc length between the two parameters (either order gives the positive length).
  virtual double length(double fromParam, double toParam,
                        double tol = AcGeContext::gTol.equalPoint()) const;
  // Parameter of the closest point; meant for points on the curve. NaN where no point of
  // the curve is at a distance that can be compared (a curve of overflowing weights).
  double paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  void getClosestPointTo(const AcGePoint3d& pnt, AcGePointOnCurve3d& pntOnCrv,
                         const AcGeTol& tol = AcGeContext::gTol) const;
  double distanceTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  using AcGeEntity3d::isOn;
  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isOn(const AcGePoint3d& pnt, double& param, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isOn(double param, const AcGeTol& tol = AcGeContext::gTol) const;

  virtual bool hasStartPoint(AcGePoint3d& startPnt) const;
  virtual bool hasEndPoint(AcGePoint3d& endPnt) const;
  virtual bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;
  // True for a straight curve, with the infinite line it lies on.
  virtual bool isLinear(AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPlanar(AcGePlane& plane, const AcGeTol& tol = AcGeContext::gTol) const;
  virtual bool isPeriodic(double& period) const;

  // numSample points at equal parameter steps from the start to the end.
  void getSamplePoints(int numSample, AcGePoint3dArray& pointArray) const;
  void getSamplePoints(int numSample, AcGePoint3dArray& pointArray, AcGeDoubleArray& paramArray) const;

  // The pieces before and after param (the caller deletes them); both null when param is
  // at an end or off the curve.
  void getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const;
  // Same points, run the other way.
  virtual AcGeCurve3d& reverseParam() = 0;

 protected:
  AcGeCurve3d() = default;
  // Parameter of the point closest to pnt within the interval.
  virtual double closestParam(const AcGePoint3d& pnt, double tol) const;
  // The curve over [t0, t1], a sub-range of the interval; null if the kind cannot be cut.
  virtual AcGeCurve3d* piece(double t0, double t1) const;
};
