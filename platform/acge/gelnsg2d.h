// AcGeLinearEnt2d and AcGeLineSeg2d: the segment from P0 (parameter 0) to P1 (parameter 1).
#pragma once

#include "gecurv2d.h"

// Keeps a base point and a raw direction, so parameter t maps to mPoint + t mDir; segments also
// keep the parameter bounds mLo and mHi.
class AcGeLinearEnt2d : public AcGeCurve2d {
 public:
  AcGe::EntityId type() const override { return AcGe::kLinearEnt2d; }

  AcGePoint2d pointOnLine() const { return mPoint; }
  // Unit length, unlike rawDirection: a stored direction (3,4) gives (0.6,0.8) here, so parameter
  // steps can't be read from it.
  AcGeVector2d direction() const { return mDir.normal(); }
  bool intersectWith(const AcGeLinearEnt2d& line, AcGePoint2d& intPnt,
                     const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGeLinearEnt2d& line, const AcGeTol& tol = AcGeContext::gTol) const;

  void getInterval(AcGeInterval& intrvl) const override;
  using AcGeCurve2d::evalPoint;
  AcGePoint2d evalPoint(double param, int numDeriv, AcGeVector2dArray& derivArray) const override;
  double length(double fromParam, double toParam, double tol = AcGeContext::gTol.equalPoint()) const override;
  AcGeCurve2d& reverseParam() override;

  // Internal: the point at t is pointOnLine + t rawDirection.
  const AcGeVector2d& rawDirection() const { return mDir; }
  bool isBounded() const { return mBounded; }

 protected:
  // Protected, so only derived types such as AcGeLineSeg2d can be built.
  AcGeLinearEnt2d() = default;
  double closestParam(const AcGePoint2d& pnt, double tol) const override;

  AcGePoint2d mPoint;
  AcGeVector2d mDir = AcGeVector2d::kXAxis;
  // False by default, so a plain linear entity reports itself as unbounded.
  bool mBounded = false;
  // Bounds that scale mDir; the defaults 0 and 1 make the segment run from mPoint to mPoint +
  // mDir.
  double mLo = 0.0;
  double mHi = 1.0;
};

class AcGeLineSeg2d : public AcGeLinearEnt2d {
 public:
  // (0,0) to (1,0).
  AcGeLineSeg2d();
  AcGeLineSeg2d(const AcGePoint2d& pnt1, const AcGePoint2d& pnt2);
  AcGeLineSeg2d(const AcGePoint2d& pnt, const AcGeVector2d& vec);

  AcGe::EntityId type() const override { return AcGe::kLineSeg2d; }
  AcGeEntity2d* copy() const override { return new AcGeLineSeg2d(*this); }

  AcGeLineSeg2d& set(const AcGePoint2d& pnt1, const AcGePoint2d& pnt2);
  AcGeLineSeg2d& set(const AcGePoint2d& pnt, const AcGeVector2d& vec);
  // With mPoint (1,1), mDir (4,0), mLo 0 and mHi 1, the start is (1,1), the end (5,1) and the
  // midpoint (3,1).
  AcGePoint2d startPoint() const { return mPoint + mDir * mLo; }
  AcGePoint2d endPoint() const { return mPoint + mDir * mHi; }
  AcGePoint2d midPoint() const { return mPoint + mDir * (0.5 * (mLo + mHi)); }
  // The raw direction's length times the parameter span: 4 * (1 - 0) = 4 in the example above.
  double length() const { return mDir.length() * (mHi - mLo); }
  using AcGeLinearEnt2d::length;
};
