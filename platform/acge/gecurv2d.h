// AcGeCurve2d: a parametric 2D curve over an interval.
#pragma once

#include "acarray.h"
#include "curve_base.h"
#include "geent2d.h"
#include "geintrvl.h"
#include "gept2dar.h"
#include "gevc2dar.h"

// Declared extern, so files that include this header do not instantiate this CurveBase themselves.
// One explicit instantiation must exist in the program.
extern template class acge_detail::CurveBase<AcGeEntity2d, AcGePoint2d, AcGeVector2dArray>;

class AcGeCurve2d : public acge_detail::CurveBase<AcGeEntity2d, AcGePoint2d, AcGeVector2dArray> {
 public:
  AcGe::EntityId type() const override { return AcGe::kCurve2d; }

  void getSamplePoints(int numSample, AcGePoint2dArray& pointArray) const;
  virtual AcGeCurve2d& reverseParam() = 0;

 protected:
  // Protected, so only derived curve kinds construct it; reverseParam being pure virtual also
  // keeps it abstract.
  AcGeCurve2d() = default;
};
