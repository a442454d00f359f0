// Curves of a drawing: a parameter interval and a point at each parameter.
#pragma once

#include "dbmain.h"

class AcDbCurve : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDbCurve)
 public:
  virtual Adesk::Boolean isClosed() const { return false; }
  virtual Adesk::Boolean isPeriodic() const { return false; }
  virtual Acad::ErrorStatus getStartParam(double& param) const = 0;
  virtual Acad::ErrorStatus getEndParam(double& param) const = 0;
  // Parameters outside the interval answer eInvalidInput.
  virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const = 0;
  virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
  virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;

 protected:
  // Whether a parameter lies within [t0, t1], allowing for rounding.
  static bool paramInside(double t, double t0, double t1);
};
