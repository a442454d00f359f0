// AcGeNurbCurve3d: a non-uniform rational B-spline curve.
#pragma once

#include "gesent3d.h"
#include "gept3dar.h"
#include "gevc3dar.h"

// Forward declarations are enough here because the converting constructors take these types by
// reference.
class AcGeEllipArc3d;
class AcGeLineSeg3d;

class AcGeNurbCurve3d : public AcGeSplineEnt3d {
 public:
  AcGeNurbCurve3d();
  AcGeNurbCurve3d(const AcGeNurbCurve3d& src);
  AcGeNurbCurve3d& operator=(const AcGeNurbCurve3d& src);
  // knots: the full vector, controlPoints + degree + 1 values when not periodic.
  AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                  bool isPeriodic = false);
  // Same as the constructor above, plus a weights array.
  AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                  const AcGeDoubleArray& weights, bool isPeriodic = false);
  // Cubic through the fit points (chord-length parameters); an end tangent whose flag is
  // false is left free.
  AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                  const AcGeVector3d& endTangent, bool startTangentDefined = true,
                  bool endTangentDefined = true, const AcGeTol& fitTolerance = AcGeContext::gTol);
  // Fits the points with only a tolerance, so neither end tangent is given.
  AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance = AcGeContext::gTol);
  AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                  const AcGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                  AcGe::KnotParameterization knotParam,
                  const AcGeTol& fitTolerance = AcGeContext::gTol);
  // Exact rational form of the arc.
  explicit AcGeNurbCurve3d(const AcGeEllipArc3d& ellipse, int numSpans = 0);
  // Explicit, so a line segment never turns into a NURBS curve implicitly, for example when passed
  // to a function that takes AcGeNurbCurve3d.
  explicit AcGeNurbCurve3d(const AcGeLineSeg3d& linSeg);

  AcGe::EntityId type() const override { return AcGe::kNurbCurve3d; }
  // Returns a new heap copy that the caller owns.
  AcGeEntity3d* copy() const override { return new AcGeNurbCurve3d(*this); }

  // Fit data, when the curve was made from fit points.
  int numFitPoints() const { return mFitPoints.length(); }
  bool getFitPointAt(int index, AcGePoint3d& point) const;
  bool getFitTolerance(AcGeTol& fitTolerance) const;
  bool getFitTangents(AcGeVector3d& startTangent, AcGeVector3d& endTangent) const;
  bool getFitKnotParameterization(AcGe::KnotParameterization& knotParam) const;
  // Depends only on whether mFitPoints holds any point; the stored tangents, tolerance and
  // parameterization are not checked.
  bool hasFitData() const override { return !mFitPoints.isEmpty(); }
  AcGeNurbCurve3d& purgeFitData();

  void getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                         AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights) const;
  // 0 when the curve is not rational.
  int numWeights() const;
  double weightAt(int idx) const;
  AcGeNurbCurve3d& setWeightAt(int idx, double val);
  AcGeNurbCurve3d& makeRational(double weight = 1.0);
  AcGeNurbCurve3d& insertKnot(double newKnot);
  AcGeNurbCurve3d& hardTrimByParams(double newStartParam, double newEndParam);

  AcGeNurbCurve3d& set(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                       const AcGeDoubleArray& weights, bool isPeriodic = false);

 protected:
  AcGeCurve3d* piece(double t0, double t1) const override;

 private:
  // Private worker that takes the full set of fit inputs, the same parameters as the widest
  // fit-point constructor.
  void fit(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
           const AcGeVector3d& endTangent, bool startDefined, bool endDefined,
           AcGe::KnotParameterization knotParam, const AcGeTol& fitTolerance);

  // Kept beside the spline data; hasFitData reads an empty array as no fit data.
  AcGePoint3dArray mFitPoints;
  AcGeVector3d mFitStartTangent;
  AcGeVector3d mFitEndTangent;
  AcGeTol mFitTolerance;
  // Defaults to kChord, which matches the chord-length parameters named for the fit constructor
  // that takes no parameterization.
  AcGe::KnotParameterization mFitKnotParam = AcGe::kChord;
};
