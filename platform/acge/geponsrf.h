// AcGePointOnSurface: a parameter pair on a surface, evaluated on demand. The surface is
// referenced, not copied: it must outlive the point.
#pragma once

#include "gepent3d.h"
#include "gepnt2d.h"
#include "gesurf.h"

class AcGePointOnSurface : public AcGePointEnt3d {
 public:
  // Leaves mSurface null and the parameter at (0,0) until setSurface and setParameter are called.
  AcGePointOnSurface() = default;
  explicit AcGePointOnSurface(const AcGeSurface& surf) : mSurface(&surf) {}
  AcGePointOnSurface(const AcGeSurface& surf, const AcGePoint2d& param) : mSurface(&surf), mParam(param) {}

  AcGe::EntityId type() const override { return AcGe::kPointOnSurface; }
  // The implicit copy duplicates the pointer, so the copy refers to the same surface.
  AcGeEntity3d* copy() const override { return new AcGePointOnSurface(*this); }
  // Leaves the point unchanged, since it follows its surface.
  AcGeEntity3d& transformBy(const AcGeMatrix3d&) override { return *this; }

  const AcGeSurface* surface() const { return mSurface; }
  AcGePoint2d parameter() const { return mParam; }
  AcGePoint3d point() const;
  AcGePoint3d point(const AcGePoint2d& param);
  AcGePoint3d point(const AcGeSurface& surf, const AcGePoint2d& param);
  // This lets the base conversion to AcGePoint3d and the base isOn work through the stored surface
  // and parameter.
  AcGePoint3d point3d() const override { return point(); }
  // Unit normal (reversed with the surface's normal).
  AcGeVector3d normal() const;
  AcGeVector3d normal(const AcGePoint2d& param);
  AcGeVector3d normal(const AcGeSurface& surf, const AcGePoint2d& param);
  AcGeVector3d uDeriv(int order) const;
  AcGeVector3d uDeriv(int order, const AcGePoint2d& param);
  AcGeVector3d vDeriv(int order) const;
  AcGeVector3d vDeriv(int order, const AcGePoint2d& param);
  AcGeVector3d mixedPartial() const;
  AcGeVector3d mixedPartial(const AcGePoint2d& param);
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePointOnSurface& setSurface(const AcGeSurface& surf) { mSurface = &surf; return *this; }
  AcGePointOnSurface& setParameter(const AcGePoint2d& param) { mParam = param; return *this; }

 private:
  const AcGeSurface* mSurface = nullptr;
  // x is u and y is v.
  AcGePoint2d mParam;
};
