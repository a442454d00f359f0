// Picked points and curves carried into the pattern by the surface's own development.
#include <cmath>

#include "dbcurve.h"
#include "dbents.h"
#include "dbspline.h"
#include "flatten_constants.h"
#include "gecurv3d.h"
#include "surface_flattener.h"

void sampleDrawingCurve(const AcDbCurve* curve, PointList& out) {
  if (!curve) return;
  double t0 = 0.0, t1 = 0.0;
  if (curve->getStartParam(t0) != Acad::eOk || curve->getEndParam(t1) != Acad::eOk) return;
  if (curve->isKindOf(AcDbLine::desc())) {
    AcGePoint3d s, e;
    if (curve->getStartPoint(s) == Acad::eOk && curve->getEndPoint(e) == Acad::eOk) {
      out.push_back(s);
      out.push_back(e);
    }
    return;
  }
  int n = 50;
  if (const AcDbSpline* spline = AcDbSpline::cast(curve)) n = 4 * spline->numControlPoints();
  // A spline without control points gives its one start sample.
  for (int k = 0; k <= n; ++k) {
    AcGePoint3d p;
    const double t = n > 0 ? t0 + k * (t1 - t0) / n : t0;
    if (curve->getPointAtParam(t, p) == Acad::eOk) out.push_back(p);
  }
}

bool SurfaceFlattener::mapPoint(const AcGePoint3d& point, AcGePoint3d& flatPoint) {
  switch (surfaceKind) {
    case kKindGeneral:
      return mapPointOnGrid(point, flatPoint);
    case kKindCylinderFromArcs:
      return mapPointCylinder(point, flatPoint);
    case kKindExtrusion:
      return mapPointExtrusion(point, flatPoint);
    case kKindConeFromBoundaries:
    case kKindConeDescription:
      break;
    default:
      return false;
  }
  AcGePoint3d q = point;
  q.transformBy(localFrame);
  AngleList angles;
  AcGePoint3d alternate;
  bool haveAlternate = false;
  // The far side of the cut exists only for a point on the seam of a cone.
  {
    AcGePoint3d marker(std::nan(""), 0.0, 0.0);
    alternate = marker;
    developPoint(q, AcGePoint3d::kOrigin, false, flatPoint, angles, alternate);
    haveAlternate = !std::isnan(alternate.x);
  }
  const double angle = angles.empty() ? 0.0 : angles.back();
  if (apexHeight > flat::kSeamTolerance && std::fabs(angle) < flat::kSeamTolerance) {
    bool onStraightEdge = false;
    for (size_t i = 0; i < outlineLoops.size() && !onStraightEdge; ++i) {
      for (size_t j = 0; j < outlineLoops[i].size(); ++j) {
        if (i >= edgeAngles.size() || j >= edgeAngles[i].size() || edgeAngles[i][j].size() != 2)
          continue;
        const AcGeCurve3d* c = dynamic_cast<const AcGeCurve3d*>(outlineLoops[i][j]);
        AcGePoint3d S, E;
        if (!c || !c->hasStartPoint(S) || !c->hasEndPoint(E)) continue;
        AcGeVector3d a = flatPoint - S, b = E - flatPoint;
        if (a.length() < flat::kSeamTolerance || b.length() < flat::kSeamTolerance) {
          onStraightEdge = true;
          break;
        }
        a.normalize();
        b.normalize();
        if (a.dotProduct(b) > 0.99) {
          onStraightEdge = true;
          break;
        }
      }
    }
    if (!onStraightEdge && haveAlternate) flatPoint = alternate;
  }
  return true;
}

AcGeCurve3d* SurfaceFlattener::mapCurve(const AcDbCurve* curve) {
  PointList samples;
  sampleDrawingCurve(curve, samples);
  switch (surfaceKind) {
    case kKindGeneral:
      return mapPointsOnGrid(samples);
    case kKindConeFromBoundaries:
    case kKindConeDescription:
      return dynamic_cast<AcGeCurve3d*>(mapCurveCone(samples));
    case kKindCylinderFromArcs:
      return dynamic_cast<AcGeCurve3d*>(mapPointsCylinder(samples));
    case kKindExtrusion:
      return mapPointsExtrusion(samples);
    default:
      return nullptr;
  }
}
