// AcGeCircArc3d: a circular arc; the parameter is the angle from refVec, counter-clockwise
// about the normal.
#pragma once

#include "gecurv3d.h"

class AcGePlane;

// The members hold centre, normal, reference vector, radius and the angle range directly. Points
// and the plane are computed from them on request.
class AcGeCircArc3d : public AcGeCurve3d {
 public:
  // The unit circle in the XY plane.
  AcGeCircArc3d();
  AcGeCircArc3d(const AcGePoint3d& cent, const AcGeVector3d& nrm, double radius);
  // With the default angles of 0 and 2 pi this builds a full circle unless a narrower range is
  // passed.
  AcGeCircArc3d(const AcGePoint3d& cent, const AcGeVector3d& nrm, const AcGeVector3d& refVec, double radius,
                double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  // The arc from startPoint through pnt to endPoint. Coincident or collinear points
  // leave the unit circle.
  AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint);

  AcGe::EntityId type() const override { return AcGe::kCircArc3d; }
  AcGeEntity3d* copy() const override { return new AcGeCircArc3d(*this); }

  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d normal() const { return mNormal; }
  AcGeVector3d refVec() const { return mRefVec; }
  double radius() const { return mRadius; }
  double startAng() const { return mStartAng; }
  double endAng() const { return mEndAng; }
  // Not inline, unlike the 2D arc's, but declared alongside the stored-value accessors.
  AcGePoint3d startPoint() const;
  AcGePoint3d endPoint() const;
  void getPlane(AcGePlane& plane) const;
  bool isInside(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  AcGeCircArc3d& setCenter(const AcGePoint3d& cent) { mCenter = cent; return *this; }
  // Normal and reference vector are set in one call because the parameter measures angle from
  // refVec about the normal.
  AcGeCircArc3d& setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec);
  // Stores the radius as given, with no check on its sign or on zero.
  AcGeCircArc3d& setRadius(double radius) { mRadius = radius; return *this; }
  AcGeCircArc3d& setAngles(double startAngle, double endAngle);
  AcGeCircArc3d& set(const AcGePoint3d& cent, const AcGeVector3d& nrm, double radius);
  AcGeCircArc3d& set(const AcGePoint3d& cent, const AcGeVector3d& nrm, const AcGeVector3d& refVec,
                     double radius, double startAngle, double endAngle);
  // Leaves the arc unchanged and reports why when the points do not make an arc.
  AcGeCircArc3d& set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint,
                     AcGeError& error);
  // Same three-point form without the error out-parameter.
  AcGeCircArc3d& set(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint);

  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve3d::evalPoint;
  AcGePoint3d evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const override;
  double length(double fromParam, double toParam,
                double tol = AcGeContext::gTol.equalPoint()) const override;
  // isClosed and isPeriodic override the curve defaults, since an arc's closure depends on its
  // angle range.
  bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isPeriodic(double& period) const override;
  AcGeCurve3d& reverseParam() override;

 protected:
  double closestParam(const AcGePoint3d& pnt, double tol) const override;
  // Overrides the AcGeCurve3d hook that builds the curve over a sub-range [t0, t1].
  AcGeCurve3d* piece(double t0, double t1) const override;

 private:
  // The defaults match the default constructor's unit circle: normal Z, reference X, radius 1,
  // angles 0 to 2 pi.
  AcGePoint3d mCenter;
  AcGeVector3d mNormal = AcGeVector3d::kZAxis;
  AcGeVector3d mRefVec = AcGeVector3d::kXAxis;
  double mRadius = 1.0;
  double mStartAng = 0.0;
  double mEndAng = 6.28318530717958647692;
};
