// The queries that every curve has, 2D or 3D, written once over its entity base, point and
// derivative-array types: the common base of AcGeCurve2d and AcGeCurve3d. Its members are
// made for those two in the library (curve_base.cpp).
#pragma once

#include "gegbl.h"
#include "geintrvl.h"

namespace acge_detail {

template <class Entity, class Point, class DerivArray>
class CurveBase : public Entity {
 public:
  virtual void getInterval(AcGeInterval& intrvl) const = 0;
  Point evalPoint(double param) const;
  // The point, and in derivArray the derivatives 1 .. numDeriv.
  virtual Point evalPoint(double param, int numDeriv, DerivArray& derivArray) const = 0;

  // Arc length between the two parameters (either order gives the positive length).
  virtual double length(double fromParam, double toParam,
                        double tol = AcGeContext::gTol.equalPoint()) const;
  // Parameter of the closest point; meant for points on the curve. NaN where no point of
  // the curve is at a distance that can be compared (a curve of overflowing weights).
  double paramOf(const Point& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  Point closestPointTo(const Point& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  double distanceTo(const Point& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  using Entity::isOn;
  bool isOn(const Point& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isOn(const Point& pnt, double& param, const AcGeTol& tol = AcGeContext::gTol) const;

  virtual bool hasStartPoint(Point& startPnt) const;
  virtual bool hasEndPoint(Point& endPnt) const;
  virtual bool isClosed(const AcGeTol& tol = AcGeContext::gTol) const;

 protected:
  CurveBase() = default;
  // Parameter of the point closest to pnt within the interval.
  virtual double closestParam(const Point& pnt, double tol) const;

 private:
  // The point at the interval's lower or upper bound; false when it is unbounded there.
  bool pointAtBound(bool upper, Point& pnt) const;
};

}  // namespace acge_detail
