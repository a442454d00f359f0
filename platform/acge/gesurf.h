// AcGeSurface: a parametric surface; parameter points carry u in x and v in y.
#pragma once

#include "geent3d.h"
#include "geintrvl.h"
#include "gepnt2d.h"
#include "gevc3dar.h"

class AcGePointOnSurface;

class AcGeSurface : public AcGeEntity3d {
 public:
  AcGe::EntityId type() const override { return AcGe::kSurface; }

  // Parameters of the closest point within the parameter box.
  AcGePoint2d paramOf(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  using AcGeEntity3d::isOn;
  bool isOn(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const override;
  bool isOn(const AcGePoint3d& pnt, AcGePoint2d& paramPoint, const AcGeTol& tol = AcGeContext::gTol) const;
  AcGePoint3d closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;
  void getClosestPointTo(const AcGePoint3d& pnt, AcGePointOnSurface& result,
                         const AcGeTol& tol = AcGeContext::gTol) const;
  double distanceTo(const AcGePoint3d& pnt, const AcGeTol& tol = AcGeContext::gTol) const;

  bool isNormalReversed() const { return mNormalReversed; }
  AcGeSurface& reverseNormal() { mNormalReversed = !mNormalReversed; return *this; }

  // The parameter box.
  virtual void getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const = 0;
  virtual bool isClosedInU(const AcGeTol& tol = AcGeContext::gTol) const;
  virtual bool isClosedInV(const AcGeTol& tol = AcGeContext::gTol) const;

  AcGePoint3d evalPoint(const AcGePoint2d& param) const;
  // Derivatives: Su, Sv and the mixed partial Suv for derivOrd 1; then Suu, Svv for 2; then
  // Suuu, Suuv, Suvv, Svvv for 3.
  AcGePoint3d evalPoint(const AcGePoint2d& param, int derivOrd, AcGeVector3dArray& derivatives) const;
  AcGePoint3d evalPoint(const AcGePoint2d& param, int derivOrd, AcGeVector3dArray& derivatives,
                        AcGeVector3d& normal) const;

  // Internal: point and partials in the order S, Su, Sv, Suu, Suv, Svv, ... up to derivOrd.
  virtual bool evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const = 0;

 protected:
  AcGeSurface() = default;
  // Parameters of the point closest to pnt within the parameter box.
  virtual AcGePoint2d closestParam(const AcGePoint3d& pnt, double tol) const = 0;

  bool mNormalReversed = false;
};
