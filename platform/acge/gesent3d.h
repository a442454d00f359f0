// AcGeSplineEnt3d: base of the piecewise polynomial curves (NURBS curve, polyline).
#pragma once

#include <memory>

#include "gecurv3d.h"
#include "gekvec.h"

namespace bspline {
struct Curve;
}

class AcGeSplineEnt3d : public AcGeCurve3d {
 public:
  ~AcGeSplineEnt3d() override;

  AcGe::EntityId type() const override { return AcGe::kSplineEnt3d; }

  bool isRational() const;
  int degree() const;
  int order() const;
  int numKnots() const { return mKnots.length(); }
  // The full knot vector: control points + degree + 1 knots.
  const AcGeKnotVector& knots() const { return mKnots; }
  double knotAt(int idx) const { return mKnots[idx]; }
  AcGeSplineEnt3d& setKnotAt(int idx, double val);
  int numControlPoints() const;
  // Euclidean control point.
  AcGePoint3d controlPointAt(int idx) const;
  AcGeSplineEnt3d& setControlPointAt(int idx, const AcGePoint3d& pnt);
  double startParam() const;
  double endParam() const;
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  virtual bool hasFitData() const { return false; }

  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve3d::evalPoint;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const override;
  double length(double fromParam, double toParam,
                double tol = AcGeContext::gTol.equalPoint()) const override;
  bool hasStartPoint(AcGePoint3d& startPnt) const override;
  bool hasEndPoint(AcGePoint3d& endPnt) const override;
  bool isLinear(AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isPeriodic(double& period) const override;
  AcGeCurve3d& reverseParam() override;

  // Internal: the B-spline data (compact knots, homogeneous control points).
  const bspline::Curve& curveData() const { return *mCurve; }

 protected:
  AcGeSplineEnt3d();
  AcGeSplineEnt3d(const AcGeSplineEnt3d& src);
  AcGeSplineEnt3d& operator=(const AcGeSplineEnt3d& src);

  double closestParam(const AcGePoint3d& pnt, double tol) const override;
  // Rebuilds the full knot vector from the curve data.
  void syncKnots();
  // Takes over the curve data (with its full knot vector rebuilt).
  void setCurveData(const bspline::Curve& c);

  std::unique_ptr<bspline::Curve> mCurve;
  AcGeKnotVector mKnots;
  bool mPeriodic = false;
};
