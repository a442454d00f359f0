// Picked points and curves carried into the pattern by the surface's own development.
#include <algorithm>
#include <cmath>
#include <utility>

#include "dbcurve.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbspline.h"
#include "flatten_constants.h"
#include "gecurv3d.h"
#include "genurb3d.h"
#include "surface_flattener.h"

void sampleDrawingCurve(const AcDbCurve* curve, PointList& out, std::vector<double>* params) {
  if (!curve) return;
  double t0 = 0.0, t1 = 0.0;
  if (curve->getStartParam(t0) != Acad::eOk || curve->getEndParam(t1) != Acad::eOk) return;
  if (curve->isKindOf(AcDbLine::desc())) {
    AcGePoint3d s, e;
    if (curve->getStartPoint(s) == Acad::eOk && curve->getEndPoint(e) == Acad::eOk) {
      out.push_back(s);
      out.push_back(e);
      if (params) params->insert(params->end(), {t0, t1});
    }
    return;
  }
  int n = flat::kDrawingCurveSteps;
  if (const AcDbSpline* spline = AcDbSpline::cast(curve))
    n = flat::kSamplesPerControlPoint * spline->numControlPoints();
  // A spline without control points gives its one start sample.
  for (int k = 0; k <= n; ++k) {
    AcGePoint3d p;
    const double t = n > 0 ? t0 + k * (t1 - t0) / n : t0;
    if (curve->getPointAtParam(t, p) != Acad::eOk) continue;
    out.push_back(p);
    if (params) params->push_back(t);
  }
}

namespace {

bool finitePoint(const AcGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A mapped curve whose every defining value is a finite number: a fit through points far
// out may overflow although the points themselves did not.
bool finiteCurve(const AcGeCurve3d* curve) {
  if (const auto* nurbs = dynamic_cast<const AcGeNurbCurve3d*>(curve)) {
    for (int i = 0; i < nurbs->numControlPoints(); ++i)
      if (!finitePoint(nurbs->controlPointAt(i)) || !std::isfinite(nurbs->weightAt(i))) return false;
    for (int i = 0; i < nurbs->numKnots(); ++i)
      if (!std::isfinite(nurbs->knotAt(i))) return false;
    return true;
  }
  AcGePoint3d s, e;
  return curve && (!curve->hasStartPoint(s) || finitePoint(s)) &&
         (!curve->hasEndPoint(e) || finitePoint(e));
}

// A picked curve that is smooth by its kind: its development can be followed between its
// samples. A polyline's corners cannot, and a line develops from its ends.
bool smoothDrawingCurve(const AcDbCurve* curve) {
  return curve->isKindOf(AcDbSpline::desc()) || curve->isKindOf(AcDbArc::desc()) ||
         curve->isKindOf(AcDbCircle::desc()) || curve->isKindOf(AcDbEllipse::desc());
}

// The picked curve's samples (world), with their parameters and the curve itself when it is
// smooth.
seam::Polyline pickedLine(const AcDbCurve* curve) {
  seam::Polyline line;
  std::vector<double> params;
  sampleDrawingCurve(curve, line.points, &params);
  if (curve && smoothDrawingCurve(curve) && params.size() == line.points.size()) {
    line.params = std::move(params);
    line.at = [curve](double t) {
      AcGePoint3d p;
      curve->getPointAtParam(t, p);
      return p;
    };
    line.follow = true;
  }
  return line;
}

}  // namespace

bool SurfaceFlattener::mapPoint(const AcGePoint3d& point, AcGePoint3d& flatPoint) {
  // A point the development carries beyond the numbers (far off the surface, or on a
  // surface whose values overflow when used) has no place in the pattern.
  return finitePoint(point) && mapPointByKind(point, flatPoint) && finitePoint(flatPoint);
}

bool SurfaceFlattener::mapPointByKind(const AcGePoint3d& point, AcGePoint3d& flatPoint) {
  switch (surfaceKind) {
    case kKindGeneral:
      return mapPointOnGrid(point, flatPoint);
    case kKindCylinderFromArcs:
      if (!mapPointCylinder(point, flatPoint)) return false;
      keepBesideOutline(flatPoint);
      return true;
    case kKindExtrusion:
      if (!mapPointExtrusion(point, flatPoint)) return false;
      keepBesideOutline(flatPoint);
      return true;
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
  if (!developsAsCylinder() && std::fabs(angle) < flat::kSeamTolerance) {
    const double near = faceScale.length(flat::kJointShare);
    bool onStraightEdge = false;
    for (size_t i = 0; i < outlineLoops.size() && !onStraightEdge; ++i) {
      for (size_t j = 0; j < outlineLoops[i].size(); ++j) {
        if (i >= edgeAngles.size() || j >= edgeAngles[i].size() || edgeAngles[i][j].size() != 2)
          continue;
        const AcGeCurve3d* c = dynamic_cast<const AcGeCurve3d*>(outlineLoops[i][j]);
        AcGePoint3d S, E;
        if (!c || !c->hasStartPoint(S) || !c->hasEndPoint(E)) continue;
        AcGeVector3d a = flatPoint - S, b = E - flatPoint;
        if (a.length() < near || b.length() < near) {
          onStraightEdge = true;
          break;
        }
        a.normalize();
        b.normalize();
        if (a.dotProduct(b) > flat::kOnEdgeCosine) {
          onStraightEdge = true;
          break;
        }
      }
    }
    if (!onStraightEdge && haveAlternate) flatPoint = alternate;
  }
  keepBesideOutline(flatPoint);
  return true;
}

AcGeCurve3d* SurfaceFlattener::mapCurve(const AcDbCurve* curve) {
  std::vector<AcGeCurve3d*> pieces;
  mapCurvePieces(curve, pieces);
  return keepFurtherPieces(pieces);
}

AcGeCurve3d* SurfaceFlattener::keepFurtherPieces(const std::vector<AcGeCurve3d*>& pieces) {
  if (pieces.empty()) return nullptr;
  // Pieces beyond a seam the curve crosses stay with the stray curves.
  strayCurves.insert(strayCurves.end(), pieces.begin() + 1, pieces.end());
  return pieces.front();
}

bool SurfaceFlattener::mapCurvePieces(const AcDbCurve* curve, std::vector<AcGeCurve3d*>& pieces) {
  seam::Polyline line = pickedLine(curve);
  // Each pick refines its own fits, whatever the face or the picks before it spent.
  fitLeft = flat::fitBudget(line.points.size());
  const size_t before = pieces.size();
  AcGeCurve3d* one = nullptr;
  switch (surfaceKind) {
    case kKindGeneral:
      one = mapPointsOnGrid(line.points);
      break;
    case kKindConeFromBoundaries:
    case kKindConeDescription:
    case kKindCylinderFromArcs:
      mapPointsAroundAxis(line, pieces);
      break;
    case kKindExtrusion:
      mapPointsAlongSection(std::move(line), pieces);
      break;
    default:
      break;
  }
  if (one) pieces.push_back(one);
  // A curve carried beyond the numbers is mapped not at all, not in part.
  for (size_t i = before; i < pieces.size(); ++i)
    if (!finiteCurve(pieces[i])) {
      for (size_t k = before; k < pieces.size(); ++k) delete pieces[k];
      pieces.resize(before);
      break;
    }
  return pieces.size() > before;
}

namespace {

// Segments per outline curve: enough to tell the inside of a pattern from a turn away.
constexpr int kOutlineSegments = 32;

// Every outline curve as short segments in the plane, handed one at a time to `take`; the
// segments are not kept, so an outline of many curves costs no memory.
template <class Take>
void forEachOutlineSegment(const std::vector<std::vector<AcGeEntity3d*>>& loops, Take take) {
  for (const auto& row : loops)
    for (const AcGeEntity3d* e : row) {
      const AcGeCurve3d* c = dynamic_cast<const AcGeCurve3d*>(e);
      if (!c) continue;
      AcGeInterval interval;
      c->getInterval(interval);
      const double t0 = interval.lowerBound(), t1 = interval.upperBound();
      AcGePoint3d previous = c->evalPoint(t0);
      for (int k = 1; k <= kOutlineSegments; ++k) {
        const AcGePoint3d p = c->evalPoint(t0 + k * (t1 - t0) / kOutlineSegments);
        take(previous, p);
        previous = p;
      }
    }
}

// A point placed against the outline segment by segment: whether it is inside (even-odd)
// and how near it comes.
struct Probe {
  AcGePoint3d p;
  bool inside = false;
  double nearest = 1e300;

  void take(const AcGePoint3d& a, const AcGePoint3d& b) {
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    nearest = std::min(nearest, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  // 0 inside the outline, else the distance to it.
  double outsideBy() const { return inside ? 0.0 : nearest; }
};

}  // namespace

void SurfaceFlattener::keepBesideOutline(AcGePoint3d& flatPoint) const {
  // One whole turn moves a flat point along x (cylinder, closed section) or about the
  // origin (cone); the end-of-turn image of a seam point tells how far.
  bool rotation = false;
  double turn = 0.0;
  if (surfaceKind == kKindExtrusion) {
    AcGePoint3d start;
    if (!closedSection(turn, start)) return;
  } else if (surfaceKind == kKindConeFromBoundaries || surfaceKind == kKindConeDescription ||
             surfaceKind == kKindCylinderFromArcs) {
    seam::Piece seamPoint{{AcGePoint3d(baseRadius, 0.0, 0.0)}, {seam::kEnd}, {0.0}, {}};
    seam::Flat image;
    developPieceAroundAxis(seamPoint, image);
    rotation = !developsAsCylinder();
    turn = rotation ? std::atan2(image.points[0].y, image.points[0].x) : image.points[0].x;
    // A wide cone turns its pattern by more than half a turn.
    if (rotation && turn <= 0.0) turn += flat::kFullTurn;
  } else {
    return;
  }
  if (!(turn > 0.0)) return;
  // The point and its images a turn either way, placed against the outline in one pass.
  Probe probes[3];
  probes[0].p = flatPoint;
  for (int direction : {-1, 1}) {
    AcGePoint3d& moved = probes[direction < 0 ? 1 : 2].p;
    moved = flatPoint;
    if (rotation) {
      const double a = direction * turn, c = std::cos(a), s = std::sin(a);
      moved.set(c * flatPoint.x - s * flatPoint.y, s * flatPoint.x + c * flatPoint.y, flatPoint.z);
    } else {
      moved.x += direction * turn;
    }
  }
  bool any = false;
  forEachOutlineSegment(outlineLoops, [&](const AcGePoint3d& a, const AcGePoint3d& b) {
    any = true;
    for (Probe& probe : probes) probe.take(a, b);
  });
  if (!any) return;
  // A point inside the pattern or on its outline stays where its own angle puts it.
  double best = probes[0].outsideBy();
  if (best < faceScale.length(flat::kJointShare)) return;
  for (int k = 1; k < 3; ++k) {
    const double by = probes[k].outsideBy();
    if (by < best) {
      best = by;
      flatPoint = probes[k].p;
    }
  }
}
