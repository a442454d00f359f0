// AcGePointOnCurve3d: a parameter on a curve, evaluated on demand. The curve is referenced,
// not copied: it must outlive the point.
#pragma once

#include "gecurv3d.h"
#include "gepent3d.h"

class AcGePointOnCurve3d : public AcGePointEnt3d {
 public:
  AcGePointOnCurve3d() = default;
  explicit AcGePointOnCurve3d(const AcGeCurve3d& crv, double param = 0.0) : mCurve(&crv), mParam(param) {}

  AcGe::EntityId type() const override { return AcGe::kPointOnCurve3d; }
  AcGeEntity3d* copy() const override { return new AcGePointOnCurve3d(*this); }
  // Moves nothing: the point follows its curve.
  AcGeEntity3d& transformBy(const AcGeMatrix3d&) override { return *this; }

  const AcGeCurve3d* curve() const { return mCurve; }
  double parameter() const { return mParam; }
  AcGePoint3d point() const;
  AcGePoint3d point(double param);
  AcGePoint3d point(const AcGeCurve3d& crv, double param);
  AcGePoint3d point3d() const override { return point(); }
  // The order-th derivative (1 .. 3) at the current parameter.
  AcGeVector3d deriv(int order) const;
  AcGeVector3d deriv(int order, double param);
  AcGeVector3d deriv(int order, const AcGeCurve3d& crv, double param);
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
  bool curvature(double& res);
  bool curvature(double param, double& res);

  AcGePointOnCurve3d& setCurve(const AcGeCurve3d& crv) { mCurve = &crv; return *this; }
  AcGePointOnCurve3d& setParameter(double param) { mParam = param; return *this; }

 private:
  const AcGeCurve3d* mCurve = nullptr;
  double mParam = 0.0;
};
