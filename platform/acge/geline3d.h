// AcGeLine3d: the infinite line; the point at t is P + t D.
#pragma once

#include "gelent3d.h"

class AcGeLine3d : public AcGeLinearEnt3d {
 public:
  // The X axis.
  AcGeLine3d();
  AcGeLine3d(const AcGePoint3d& pnt, const AcGeVector3d& vec);
  AcGeLine3d(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2);

  static const AcGeLine3d kXAxis;
  static const AcGeLine3d kYAxis;
  static const AcGeLine3d kZAxis;

  AcGe::EntityId type() const override { return AcGe::kLine3d; }
  AcGeEntity3d* copy() const override { return new AcGeLine3d(*this); }

  AcGeLine3d& set(const AcGePoint3d& pnt, const AcGeVector3d& vec);
  AcGeLine3d& set(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2);
};
