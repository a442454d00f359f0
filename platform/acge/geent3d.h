// AcGeEntity3d: base of the 3D curves, surfaces and points on them.
#pragma once

#include "gegbl.h"
#include "gemat3d.h"
#include "gepnt3d.h"
#include "gevec3d.h"

class AcGePlane;

class AcGeEntity3d {
 public:
  virtual ~AcGeEntity3d() = default;

  // True for the entity's own kind and for every kind it derives from.
  bool isKindOf(AcGe::EntityId entType) const;
  virtual AcGe::EntityId type() const = 0;
  // A new entity of the same kind; the caller deletes it.
  virtual AcGeEntity3d* copy() const = 0;

  virtual AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) = 0;
  AcGeEntity3d& translateBy(const AcGeVector3d& translateVec);
  AcGeEntity3d& rotateBy(double angle, const AcGeVector3d& vec,
                         const AcGePoint3d& wrtPoint = AcGePoint3d::kOrigin);
  AcGeEntity3d& mirror(const AcGePlane& plane);
  AcGeEntity3d& scaleBy(double scaleFactor, const AcGePoint3d& wrtPoint = AcGePoint3d::kOrigin);

  virtual bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;

 protected:
  AcGeEntity3d() = default;
  AcGeEntity3d(const AcGeEntity3d&) = default;
  AcGeEntity3d& operator=(const AcGeEntity3d&) = default;
};
