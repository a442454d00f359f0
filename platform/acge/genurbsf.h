// AcGeNurbSurface: a non-uniform rational B-spline surface. Control points are listed with
// u as the outer index: point (i, j) is element i * numControlPointsInV() + j.
#pragma once

#include <memory>

#include "gedblar.h"
#include "gekvec.h"
#include "gept3dar.h"
#include "gesurf.h"

namespace bspline {
struct Surface;
}

class AcGeNurbSurface : public AcGeSurface {
 public:
  AcGeNurbSurface();
  ~AcGeNurbSurface() override;
  AcGeNurbSurface(const AcGeNurbSurface& src);
  AcGeNurbSurface& operator=(const AcGeNurbSurface& src);
  // propsInU/V: AcGe::NurbSurfaceProperties flags; weights may be null (all 1). Knot vectors
  // are full: control points + degree + 1 knots.
  AcGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                  int numControlPointsInV, const AcGePoint3d controlPoints[], const double weights[],
                  const AcGeKnotVector& uKnots, const AcGeKnotVector& vKnots,
                  const AcGeTol& tol = AcGeContext::gTol);

  AcGe::EntityId type() const override { return AcGe::kNurbSurface; }
  AcGeEntity3d* copy() const override { return new AcGeNurbSurface(*this); }

  AcGeNurbSurface& set(int degreeInU, int degreeInV, int propsInU, int propsInV, int numControlPointsInU,
                       int numControlPointsInV, const AcGePoint3d controlPoints[], const double weights[],
                       const AcGeKnotVector& uKnots, const AcGeKnotVector& vKnots,
                       const AcGeTol& tol = AcGeContext::gTol);

  bool isRationalInU() const;
  bool isRationalInV() const { return isRationalInU(); }
  bool isPeriodicInU(double& period) const;
  bool isPeriodicInV(double& period) const;
  int propertiesInU() const { return mPropsU; }
  int propertiesInV() const { return mPropsV; }
  int degreeInU() const;
  int degreeInV() const;
  int numControlPointsInU() const;
  int numControlPointsInV() const;
  int numKnotsInU() const { return mUKnots.length(); }
  int numKnotsInV() const { return mVKnots.length(); }
  void getUKnots(AcGeKnotVector& uKnots) const { uKnots = mUKnots; }
  void getVKnots(AcGeKnotVector& vKnots) const { vKnots = mVKnots; }
  // Euclidean points, u outer.
  void getControlPoints(AcGePoint3dArray& points) const;
  AcGePoint3d controlPointAt(int i, int j) const;
  // False (and no weights) when the surface is not rational.
  bool getWeights(AcGeDoubleArray& weights) const;
  void getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& numControlPointsInU,
                     int& numControlPointsInV, AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights,
                     AcGeKnotVector& uKnots, AcGeKnotVector& vKnots) const;

  AcGeEntity3d& transformBy(const AcGeMatrix3d& xfm) override;
  void getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const override;
  bool evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const override;

  // Internal: the B-spline data (compact knots, homogeneous control points).
  const bspline::Surface& surfaceData() const { return *mSurface; }

 protected:
  AcGePoint2d closestParam(const AcGePoint3d& pnt, double tol) const override;

 private:
  std::unique_ptr<bspline::Surface> mSurface;
  AcGeKnotVector mUKnots;
  AcGeKnotVector mVKnots;
  int mPropsU = AcGe::kOpen;
  int mPropsV = AcGe::kOpen;
  // Whether mSurface is valid, found by the first closest-point search after it was set or
  // moved (-1: not yet known): checking it costs the whole net, a search only a few spans.
  mutable int mValid = -1;
};
