// AcGeLineSeg3d: the segment from P0 (parameter 0) to P1 (parameter 1).
#pragma once

#include "gelent3d.h"

class AcGeLineSeg3d : public AcGeLinearEnt3d {
 public:
  // (0,0,0) to (1,0,0).
  AcGeLineSeg3d();
  AcGeLineSeg3d(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2);
  AcGeLineSeg3d(const AcGePoint3d& pnt, const AcGeVector3d& vec);

  AcGe::EntityId type() const override { return AcGe::kLineSeg3d; }
  // Returns a new heap object of the same type, which the caller owns and must delete.
  AcGeEntity3d* copy() const override { return new AcGeLineSeg3d(*this); }

  AcGeLineSeg3d& set(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2);
  AcGeLineSeg3d& set(const AcGePoint3d& pnt, const AcGeVector3d& vec);

  // The bounds scale the stored direction: mPoint (0,0,0), mDir (2,0,0), mLo 0.5 and mHi 1 give
  // start (1,0,0), end (2,0,0) and midpoint (1.5,0,0).
  AcGePoint3d startPoint() const { return mPoint + mDir * mLo; }
  AcGePoint3d endPoint() const { return mPoint + mDir * mHi; }
  AcGePoint3d midPoint() const { return mPoint + mDir * (0.5 * (mLo + mHi)); }
  double length() const;
  using AcGeLinearEnt3d::length;
  void getBisector(AcGePlane& plane) const;

 protected:
  AcGeCurve3d* piece(double t0, double t1) const override;
};
