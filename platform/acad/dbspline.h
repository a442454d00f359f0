// Splines: NURBS curves of a drawing.
#pragma once

#include <memory>

#include "dbcurve.h"
#include "gedblar.h"
#include "gept3dar.h"

namespace bspline {
struct Curve;
}

// Control points, the full knot vector (control points + degree + 1 values) and, when
// rational, one positive weight per control point. A spline whose data the host refuses
// is null. Parameter: the knot values, from knot[degree] to knot[count].
class AcDbSpline : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDbSpline)
 public:
  AcDbSpline();
  AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed, Adesk::Boolean periodic,
             const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
             const AcGeDoubleArray& weights, double controlPtTol = 0.0, double knotTol = 0.0);
  ~AcDbSpline() override;

  Acad::ErrorStatus setNurbsData(int degree, Adesk::Boolean rational, Adesk::Boolean closed,
                                 Adesk::Boolean periodic, const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
                                 double controlPtTol = 0.0, double knotTol = 0.0);
  Acad::ErrorStatus getNurbsData(int& degree, Adesk::Boolean& rational, Adesk::Boolean& closed,
                                 Adesk::Boolean& periodic, AcGePoint3dArray& controlPoints,
                                 AcGeDoubleArray& knots, AcGeDoubleArray& weights,
                                 double& controlPtTol, double& knotTol) const;

  Adesk::Boolean isNull() const { return mNull; }
  int degree() const { return mDegree; }
  Adesk::Boolean isRational() const { return mRational; }
  int numControlPoints() const { return mControlPoints.length(); }
  int numKnots() const { return mKnots.length(); }
  Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;

  Adesk::Boolean isClosed() const override { return mClosed; }
  Adesk::Boolean isPeriodic() const override { return mPeriodic; }
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  // The data as given is kept once; the evaluator (homogeneous points, the shorter knot
  // vector) is made when the spline is first evaluated, so that a drawing full of
  // splines that are only written holds each control point once.
  void rebuild();
  std::unique_ptr<bspline::Curve> makeCurve() const;  // null when the host refuses the data
  const bspline::Curve* curve() const;                // null when the spline is null
  int mDegree = 0;
  bool mRational = false, mClosed = false, mPeriodic = false;
  AcGePoint3dArray mControlPoints;
  AcGeDoubleArray mKnots, mWeights;
  double mCtrlTol = 0, mKnotTol = 0;
  bool mNull = true;
  mutable std::unique_ptr<bspline::Curve> mCurve;
};
