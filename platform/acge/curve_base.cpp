// The queries every curve has, made once for the 2D and once for the 3D curves.
#include "curve_base.h"

#include "curve_search.h"
#include "geent2d.h"
#include "geent3d.h"
#include "gevc2dar.h"
#include "gevc3dar.h"

namespace acge_detail {

// Passes a local, discarded array with numDeriv 0, so subclasses implement only the virtual
// overload.
template <class Entity, class Point, class DerivArray>
Point CurveBase<Entity, Point, DerivArray>::evalPoint(double param) const {
  DerivArray none;
  return evalPoint(param, 0, none);
}

template <class Entity, class Point, class DerivArray>
double CurveBase<Entity, Point, DerivArray>::length(double fromParam, double toParam, double tol) const {
  // lengthOf integrates the speed |d1| from the smaller parameter to the larger, so the order of
  // the arguments never changes the sign.
  return lengthOf<CurveBase, DerivArray>(*this, fromParam, toParam, tol);
}

template <class Entity, class Point, class DerivArray>
double CurveBase<Entity, Point, DerivArray>::closestParam(const Point& pnt, double tol) const {
  AcGeInterval iv;
  getInterval(iv);
  // Unbounded intervals are not searched. A curve over [2, +inf) returns 2 for any point, and a
  // curve unbounded both ways returns 0.
  if (!iv.isBounded()) return iv.isBoundedBelow() ? iv.lowerBound() : (iv.isBoundedAbove() ? iv.upperBound() : 0.0);
  // Bounded curves use the shared sampled search over 65 equally spaced parameters from the lower
  // to the upper bound.
  return closestParamOn<CurveBase, Point, DerivArray>(*this, pnt, iv.lowerBound(), iv.upperBound(), tol);
}

template <class Entity, class Point, class DerivArray>
double CurveBase<Entity, Point, DerivArray>::paramOf(const Point& pnt, const AcGeTol& tol) const {
  // The point tolerance also serves as the tolerance of the parameter search.
  return closestParam(pnt, tol.equalPoint());
}

template <class Entity, class Point, class DerivArray>
Point CurveBase<Entity, Point, DerivArray>::closestPointTo(const Point& pnt, const AcGeTol& tol) const {
  return evalPoint(closestParam(pnt, tol.equalPoint()));
}

template <class Entity, class Point, class DerivArray>
double CurveBase<Entity, Point, DerivArray>::distanceTo(const Point& pnt, const AcGeTol& tol) const {
  // Measures the distance to the evaluated closest point, so an unbounded curve measures to the
  // bound, or to parameter 0, chosen above.
  return closestPointTo(pnt, tol).distanceTo(pnt);
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::isOn(const Point& pnt, const AcGeTol& tol) const {
  double t;
  return isOn(pnt, t, tol);
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::isOn(const Point& pnt, double& param, const AcGeTol& tol) const {
  const double t = closestParam(pnt, tol.equalPoint());
  // No closest point (NaN) is no point on the curve.
  if (!(evalPoint(t).distanceTo(pnt) <= tol.equalPoint())) return false;
  // param is written only when the point is on the curve.
  param = t;
  return true;
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::hasStartPoint(Point& startPnt) const {
  return pointAtBound(false, startPnt);
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::hasEndPoint(Point& endPnt) const {
  return pointAtBound(true, endPnt);
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::pointAtBound(bool upper, Point& pnt) const {
  AcGeInterval iv;
  getInterval(iv);
  // upper picks which side must be bounded: the end point needs an upper bound, the start point a
  // lower one.
  if (upper ? !iv.isBoundedAbove() : !iv.isBoundedBelow()) return false;
  pnt = evalPoint(upper ? iv.upperBound() : iv.lowerBound());
  return true;
}

template <class Entity, class Point, class DerivArray>
bool CurveBase<Entity, Point, DerivArray>::isClosed(const AcGeTol& tol) const {
  Point s, e;
  // A curve unbounded on either side is never closed; otherwise its two end points must be equal
  // within tol.
  return hasStartPoint(s) && hasEndPoint(e) && s.isEqualTo(e, tol);
}

// The member definitions exist only in this file, so these explicit instantiations for 2D and 3D
// are what other files link against.
template class CurveBase<AcGeEntity2d, AcGePoint2d, AcGeVector2dArray>;
template class CurveBase<AcGeEntity3d, AcGePoint3d, AcGeVector3dArray>;

}  // namespace acge_detail
