// A cylinder patch given by two boundary arcs of equal radius.
#include <cmath>

#include "flatten_constants.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "gesent3d.h"
#include "surface_flattener.h"

bool SurfaceFlattener::setFrameFromArcs() {
  const ON_3dPoint cA = arcA.Center(), cB = arcB.Center();
  ON_3dVector D = cA - cB;
  if (!D.Unitize()) return false;  // coincident centres give no axis
  ON_3dVector nA = arcA.Normal();
  nA.Unitize();
  if (std::fabs(std::fabs(D * nA) - 1.0) > flat::kAxisAlignment) return false;
  ON_3dVector X;
  if (arcB.StartPoint().DistanceTo(arcB.EndPoint()) < flat::kJointTolerance) {  // a full circle
    X = arcB.StartPoint() - cB;
    X.Unitize();
  } else {
    // Into the gap of the open arc, so that no point of the arc meets the seam.
    X = arcB.MidPoint() - cB;
    X.Unitize();
    X = -X;
  }
  const ON_3dVector Y = ON_CrossProduct(nA, X);
  AcGeMatrix3d cs;
  cs.setCoordSystem(toAcGePoint3d(cB), toAcGeVector3d(X), toAcGeVector3d(Y), toAcGeVector3d(nA));
  localFrame = cs.inverse();
  return true;
}

double alignRulings(int i, const std::vector<PointList>& pieces) {
  if (i == 0) return pieces[1].front().x;
  return pieces[static_cast<size_t>(i - 1)].back().x;
}

bool SurfaceFlattener::developCylinder() {
  if (errorCode != 0 || !setFrameFromArcs()) return false;
  baseRadius = arcB.Radius();
  for (const auto& loop : edgeLoops) {
    std::vector<PointList> pieces;
    for (const CurveHolder* holder : loop) {
      PointList piece;
      if (developEdgeCylinder(holder, piece)) pieces.push_back(std::move(piece));
    }
    // A lone piece has no neighbour to line up with.
    if (pieces.size() >= 2)
      for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].size() == 2) {
          const double x = alignRulings(static_cast<int>(i), pieces);
          for (AcGePoint3d& p : pieces[i]) p.x = x;
        }
    std::vector<AcGeEntity3d*> row;
    for (const PointList& piece : pieces)
      if (AcGeEntity3d* c = fitCurve(piece)) row.push_back(c);
    outlineLoops.push_back(std::move(row));
  }
  return true;
}

bool SurfaceFlattener::developEdgeCylinder(const CurveHolder* holder, PointList& out) const {
  if (!holder) return false;
  if (holder->nurbs) {
    AcGeNurbCurve3d* copy = toAcGeNurbCurve3d(holder->nurbs);
    const bool ok = developSplineCylinder(copy, out);
    delete copy;
    return ok;
  }
  if (holder->ellipse) {
    PointList samples;
    for (int i = 0; i <= 100; ++i)
      samples.push_back(toAcGePoint3d(
          holder->ellipse->PointAt(holder->t0 + i * (holder->t1 - holder->t0) * 0.01)));
    developPointsInFrame(samples, flat::kJointTolerance, out);
    return true;
  }
  return false;
}

bool SurfaceFlattener::developSplineCylinder(const AcGeCurve3d* curve, PointList& out) const {
  PointList samples;
  if (!sampleSpline(dynamic_cast<const AcGeSplineEnt3d*>(curve), samples)) return false;
  developPointsInFrame(samples, flat::kJointTolerance, out);
  return true;
}

void SurfaceFlattener::developPointsInFrame(const PointList& points, double tolerance_,
                                            PointList& out) const {
  PointList local;
  local.reserve(points.size());
  for (AcGePoint3d p : points) local.push_back(p.transformBy(localFrame));
  AngleList angles;
  developPoints(local, tolerance_, out, angles);
}

AcGeEntity3d* SurfaceFlattener::mapPointsCylinder(const PointList& points) const {
  PointList out;
  developPointsInFrame(points, flat::kJointTolerance, out);
  return fitCurve(out);
}

bool SurfaceFlattener::mapPointCylinder(const AcGePoint3d& point, AcGePoint3d& flatPoint) const {
  PointList out;
  developPointsInFrame(PointList{point}, 0.00001, out);
  flatPoint = out.front();
  return true;
}

AcGeEntity3d* SurfaceFlattener::developCurveCylinder(const AcGeCurve3d* curve) const {
  PointList out;
  if (!developSplineCylinder(curve, out)) return nullptr;
  return fitCurve(out);
}
