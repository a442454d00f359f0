// AcGePolyline3d: straight segments through the fit points; vertex i at its knot.
#pragma once

#include "gesent3d.h"
#include "gept3dar.h"

class AcGePolyline3d : public AcGeSplineEnt3d {
 public:
  AcGePolyline3d();
  AcGePolyline3d(const AcGePolyline3d& src);
  AcGePolyline3d& operator=(const AcGePolyline3d& src);
  // Vertex i at parameter i.
  explicit AcGePolyline3d(const AcGePoint3dArray& points);
  AcGePolyline3d(int numPoints, const AcGePoint3d* points);
  // knots: the full vector, points + 2 values.
  AcGePolyline3d(const AcGeKnotVector& knots, const AcGePoint3dArray& points);
  // The curve's sample points at equal parameter steps, enough to stay within apprEps.
  AcGePolyline3d(const AcGeCurve3d& crv, double apprEps);

  AcGe::EntityId type() const override { return AcGe::kPolyline3d; }
  AcGeEntity3d* copy() const override { return new AcGePolyline3d(*this); }

  int numFitPoints() const { return numControlPoints(); }
  AcGePoint3d fitPointAt(int idx) const { return controlPointAt(idx); }
  AcGeSplineEnt3d& setFitPointAt(int idx, const AcGePoint3d& point) { return setControlPointAt(idx, point); }
  bool hasFitData() const override { return true; }

 protected:
  AcGeCurve3d* piece(double t0, double t1) const override;
};
