// AcGeCurve3d: a parametric 3D curve over an interval.
#pragma once

#include "curve_base.h"
#include "geent3d.h"
#include "gedblar.h"
#include "geintrvl.h"
#include "gept3dar.h"
#include "gevc3dar.h"

extern template class acge_detail::CurveBase<AcGeEntity3d, AcGePoint3d, AcGeVector3dArray>;

class AcGeLine3d;
class AcGePlane;
class AcGePointOnCurve3d;

class AcGeCurve3d : public acge_detail::CurveBase<AcGeEntity3d, AcGePoint3d, AcGeVector3dArray> {
 public:
  AcGe::EntityId type() const override { return AcGe::kCurve3d; }

  using CurveBase::getInterval;
  void getInterval(AcGeInterval& intrvl, AcGePoint3d& start, AcGePoint3d& end) const;
  void getClosestPointTo(const AcGePoint3d& pnt, AcGePointOnCurve3d& pntOnCrv,
                         const AcGeTol& tol = AcGeContext::gTol) const;
  using CurveBase::isOn;
  bool isOn(double param, const AcGeTol& tol = AcGeContext::gTol) const;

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
  // The curve over [t0, t1], a sub-range of the interval; null if the kind cannot be cut.
  virtual AcGeCurve3d* piece(double t0, double t1) const;
};
