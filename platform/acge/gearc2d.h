// AcGeCircArc2d: a 2D circular arc; the parameter is the angle from refVec, counter-clockwise
// (clockwise for a clockwise arc).
#pragma once

#include "gecurv2d.h"

class AcGeLinearEnt2d;

class AcGeCircArc2d : public AcGeCurve2d {
 public:
  // The unit circle.
  AcGeCircArc2d();
  AcGeCircArc2d(const AcGePoint2d& cent, double radius);
  AcGeCircArc2d(const AcGePoint2d& cent, double radius, double startAngle, double endAngle,
                const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
  // Through three points; coincident or collinear points leave the unit circle.
  AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint);

  AcGe::EntityId type() const override { return AcGe::kCircArc2d; }
  AcGeEntity2d* copy() const override { return new AcGeCircArc2d(*this); }

  // Meeting points with the line or segment, in the order met along it (intn of them).
  bool intersectWith(const AcGeLinearEnt2d& line, int& intn, AcGePoint2d& p1, AcGePoint2d& p2,
                     const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint2d center() const { return mCenter; }
  double radius() const { return mRadius; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  bool isClockWise() const { return mClockWise; }
  AcGeVector2d refVec() const { return mRefVec; }
  AcGePoint2d startPoint() const { return evalPoint(mStartAng); }
  AcGePoint2d endPoint() const { return evalPoint(mEndAng); }

  AcGeCircArc2d& set(const AcGePoint2d& cent, double radius, double startAngle, double endAngle,
                     const AcGeVector2d& refVec = AcGeVector2d::kXAxis, bool isClockWise = false);
  AcGeCircArc2d& set(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint,
                     AcGeError& error);
  AcGeCircArc2d& set(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint);

  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve2d::evalPoint;
  AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivArray) const override;
  double length(double fromParam, double toParam, double tol = AcGeContext::gTol.equalPoint()) const override;
  AcGeCurve2d& reverseParam() override;

 protected:
  double closestParam(const AcGePoint2d& pnt, double tol) const override;

 private:
  AcGePoint2d mCenter;
  double mRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = 6.28318530717958647692;
  AcGeVector2d mRefVec = AcGeVector2d::kXAxis;
  bool mClockWise = false;
};
