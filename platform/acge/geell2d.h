// AcGeEllipArc2d: a 2D elliptical arc; the parameter is the eccentric angle from the major
// axis towards the minor axis.
#pragma once

#include "gecurv2d.h"

// Named only, because this header uses them just as reference parameters.
class AcGeLinearEnt2d;
class AcGeCircArc2d;

class AcGeEllipArc2d : public AcGeCurve2d {
 public:
  // The unit circle.
  AcGeEllipArc2d();
  // Explicit, so a circular arc never converts to an ellipse implicitly at a call site.
  explicit AcGeEllipArc2d(const AcGeCircArc2d& arc);
  AcGeEllipArc2d(const AcGePoint2d& cent, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                 double majorRadius, double minorRadius);
  AcGeEllipArc2d(const AcGePoint2d& cent, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);

  AcGe::EntityId type() const override { return AcGe::kEllipArc2d; }
  AcGeEntity2d* copy() const override { return new AcGeEllipArc2d(*this); }

  // Meeting points with the line or segment, in the order met along it (intn of them).
  bool intersectWith(const AcGeLinearEnt2d& line, int& intn, AcGePoint2d& p1, AcGePoint2d& p2,
                     const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint2d center() const { return mCenter; }
  double minorRadius() const { return mMinorRadius; }
  double majorRadius() const { return mMajorRadius; }
  AcGeVector2d minorAxis() const { return mMinorAxis; }
  AcGeVector2d majorAxis() const { return mMajorAxis; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  // Evaluates the one-argument evalPoint brought in by the using declaration at the stored start
  // angle.
  AcGePoint2d startPoint() const { return evalPoint(mStartAng); }
  AcGePoint2d endPoint() const { return evalPoint(mEndAng); }
  // Derived from the axes, not stored. It is true when minor lies clockwise of major, that is,
  // when their 2D cross product is negative. Example: major (1,0) and minor (0,-1) give 1*(-1) -
  // 0*0 = -1, so true. The defaults (1,0) and (0,1) give 1, so false.
  bool isClockWise() const { return mMajorAxis.crossProduct(mMinorAxis) < 0.0; }
  bool isCircular(const AcGeTol& tol = AcGeContext::gTol) const;

  // Replaces every member in one call, including the angle range.
  AcGeEllipArc2d& set(const AcGePoint2d& cent, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  // Changes only the angle range; centre, axes and radii stay.
  AcGeEllipArc2d& setAngles(double startAngle, double endAngle);

  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve2d::evalPoint;
  AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivArray) const override;
  AcGeCurve2d& reverseParam() override;

 private:
  // The defaults describe the unit circle: major X, minor Y, both radii 1, angles 0 to 2 pi.
  AcGePoint2d mCenter;
  AcGeVector2d mMajorAxis = AcGeVector2d::kXAxis;
  AcGeVector2d mMinorAxis = AcGeVector2d::kYAxis;
  double mMajorRadius = 1.0;
  double mMinorRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = 6.28318530717958647692;
};
