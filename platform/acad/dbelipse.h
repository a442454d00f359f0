// Ellipses and elliptical arcs.
#pragma once

#include "dbcurve.h"

// An ellipse by centre, unit normal, major axis (a vector from the centre, perpendicular
// to the normal) and the ratio of the minor to the major radius, 0 < ratio <= 1. The
// start and end angles are true angles from the major axis, counter-clockwise about the
// normal; the parameter is the eccentric angle (the point at t is
// centre + cos t major + sin t minor). A default ellipse is null.
class AcDbEllipse : public AcDbCurve {
  ACRX_DECLARE_MEMBERS(AcDbEllipse)
 public:
  AcDbEllipse() = default;
  AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
              const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
              double endAngle = 6.28318530717958647692);

  // Refuses (eInvalidInput, ellipse unchanged) a zero normal or major axis, axes that are
  // not perpendicular, or a ratio outside (0, 1]. Equal angles, or angles a full turn
  // apart, give the closed ellipse.
  Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                        const AcGeVector3d& majorAxis, double radiusRatio,
                        double startAngle = 0.0, double endAngle = 6.28318530717958647692);
  Adesk::Boolean isNull() const { return mNull; }

  AcGePoint3d center() const { return mCenter; }
  AcGeVector3d normal() const { return mNormal; }
  AcGeVector3d majorAxis() const { return mMajor; }
  AcGeVector3d minorAxis() const;
  double radiusRatio() const { return mRatio; }
  double startAngle() const { return angleAtParam(mStartParam); }
  double endAngle() const { return angleAtParam(mEndParam); }
  double paramAtAngle(double angle) const;
  double angleAtParam(double param) const;

  Adesk::Boolean isClosed() const override;
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  bool mNull = true;
  AcGePoint3d mCenter;
  AcGeVector3d mNormal{0, 0, 1};
  AcGeVector3d mMajor{1, 0, 0};
  double mRatio = 1;
  double mStartParam = 0, mEndParam = 0;
};
