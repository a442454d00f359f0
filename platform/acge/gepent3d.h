// AcGePointEnt3d: base of the points bound to a curve or a surface.
#pragma once

#include "geent3d.h"

class AcGePointEnt3d : public AcGeEntity3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kPointEnt3d; }
  virtual AcGePoint3d point3d() const = 0;
  operator AcGePoint3d() const { return point3d(); }
  using AcGeEntity3d::isOn;
  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override {
    return point3d().isEqualTo(pnt, tol);
  }

 protected:
  AcGePointEnt3d() = default;
};
