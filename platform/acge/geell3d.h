// AcGeEllipArc3d: an elliptical arc; the parameter is the eccentric angle from the major
// axis, counter-clockwise about major x minor.
#pragma once

#include "gecurv3d.h"

// Named only, because this header uses them just as reference parameters.
class AcGeCircArc3d;
class AcGePlane;

class AcGeEllipArc3d : public AcGeCurve3d {
 public:
  // The unit circle in the XY plane.
  AcGeEllipArc3d();
  // Explicit, so a circular arc never converts to an ellipse implicitly at a call site.
  explicit AcGeEllipArc3d(const AcGeCircArc3d& arc);
  AcGeEllipArc3d(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius);
  AcGeEllipArc3d(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);

  AcGe::EntityId type() const override { return AcGe::kEllipArc3d; }
  AcGeEntity3d* copy() const override { return new AcGeEllipArc3d(*this); }

  AcGePoint3d center() const { return mCenter; }
  double minorRadius() const { return mMinorRadius; }
  double majorRadius() const { return mMajorRadius; }
  // Unit axes.
  AcGeVector3d minorAxis() const { return mMinorAxis; }
  AcGeVector3d majorAxis() const { return mMajorAxis; }
  // Computed on each call as major cross minor, not stored. With the default axes X and Y it is Z.
  // It has unit length only when the two axes are unit and perpendicular.
  AcGeVector3d normal() const { return mMajorAxis.crossProduct(mMinorAxis); }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  void getPlane(AcGePlane& plane) const;
  bool isCircular(const AcGeTol& tol = AcGeContext::gTol) const;

  // These setters store values as given. setMinorRadius and setMajorRadius do not compare the two
  // radii with each other.
  AcGeEllipArc3d& setCenter(const AcGePoint3d& cent) { mCenter = cent; return *this; }
  AcGeEllipArc3d& setMinorRadius(double rad) { mMinorRadius = rad; return *this; }
  AcGeEllipArc3d& setMajorRadius(double rad) { mMajorRadius = rad; return *this; }
  // Both axes are set together because the normal and the sweep direction come from their cross
  // product.
  AcGeEllipArc3d& setAxes(const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis);
  AcGeEllipArc3d& setAngles(double startAngle, double endAngle);
  AcGeEllipArc3d& set(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                      double majorRadius, double minorRadius);
  AcGeEllipArc3d& set(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  // Builds the ellipse from a circular arc, the same source the explicit constructor takes.
  AcGeEllipArc3d& set(const AcGeCircArc3d& arc);

  // transformBy, getInterval, evalPoint, isClosed, isPeriodic and reverseParam override the curve
  // defaults. piece gives the ellipse its own cut over [t0, t1].
  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve3d::evalPoint;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const override;
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isPeriodic(double& period) const override;
  AcGeCurve3d& reverseParam() override;

 protected:
  AcGeCurve3d* piece(double t0, double t1) const override;

 private:
  // The defaults match the unit circle in the XY plane: major X, minor Y, radii 1, angles 0 to 2
  // pi.
  AcGePoint3d mCenter;
  AcGeVector3d mMajorAxis = AcGeVector3d::kXAxis;
  AcGeVector3d mMinorAxis = AcGeVector3d::kYAxis;
  double mMajorRadius = 1.0;
  double mMinorRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = 6.28318530717958647692;
};
