// AcGePlane: the infinite plane.
#pragma once

#include "geplanar.h"

class AcGePlane : public AcGePlanarEnt {
 public:
  // The XY plane.
  AcGePlane();
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
  // The origin is the middle argument, not the first; pntU comes before it and pntV after it.
  AcGePlane(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV);
  AcGePlane(const AcGePoint3d& org, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
  AcGePlane(double a, double b, double c, double d);

  static const AcGePlane kXYPlane;
  static const AcGePlane kYZPlane;
  static const AcGePlane kZXPlane;

  AcGe::EntityId type() const override { return AcGe::kPlane; }
  // Returns a new heap object that the caller owns.
  AcGeEntity3d* copy() const override { return new AcGePlane(*this); }

  double signedDistanceTo(const AcGePoint3d& pnt) const;
  // The using declaration below keeps the base class's line intersection visible, since declaring
  // this overload would otherwise hide it.
  bool intersectWith(const AcGePlane& otherPln, AcGeLine3d& resultLine,
                     const AcGeTol& tol = AcGeContext::gTol) const;
  using AcGePlanarEnt::intersectWith;

  AcGePlane& set(const AcGePoint3d& pnt, const AcGeVector3d& normal);
  AcGePlane& set(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV);
  AcGePlane& set(double a, double b, double c, double d);
  AcGePlane& set(const AcGePoint3d& org, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
};
