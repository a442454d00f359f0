// AcGeEntity2d: base of the 2D curves.
#pragma once

#include "gegbl.h"
#include "gepnt2d.h"
#include "gevec2d.h"

class AcGeEntity2d {
 public:
  virtual ~AcGeEntity2d() = default;

  // True for the entity's own kind and for every kind it derives from.
  bool isKindOf(AcGe::EntityId entType) const;
  virtual AcGe::EntityId type() const = 0;
  virtual AcGeEntity2d* copy() const = 0;
  virtual bool isOn(const AcGePoint2d& pnt, const AcGeTol& tol = AcGeContext::gTol) const = 0;

 protected:
  AcGeEntity2d() = default;
  AcGeEntity2d(const AcGeEntity2d&) = default;
  AcGeEntity2d& operator=(const AcGeEntity2d&) = default;
};
