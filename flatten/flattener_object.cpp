// The engine object: construction, teardown and the small shared helpers.
#include <algorithm>
#include <cmath>

#include "curve_fitting.h"
#include "flatten_constants.h"
#include "geent3d.h"
#include "gekvec.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geometry_converters.h"
#include "section_measure.h"
#include "surface_flattener.h"

SurfaceFlattener::SurfaceFlattener(int uIntervals_, int vIntervals_, SurfaceHolder* holder,
                                   const LoopList& edges, const LoopList& params)
    : uIntervals(uIntervals_),
      vIntervals(vIntervals_),
      surfaceHolder(holder),
      edgeLoops(edges),
      paramLoops(params) {
  if (surfaceHolder && surfaceHolder->surface)
    acgeSurface = toAcGeNurbSurface(surfaceHolder->surface);
}

SurfaceFlattener::~SurfaceFlattener() {
  for (auto& row : outlineLoops)
    for (AcGeEntity3d* e : row) delete e;
  for (AcGeEntity3d* e : strayCurves) delete e;
  delete acgeSurface;
  delete boundaryA;
  delete boundaryB;
  delete sectionCurve;
  for (ON_Curve* c : segmentsA) delete c;
  for (ON_Curve* c : segmentsB) delete c;
  for (AcGeCurve3d* c : localSegmentsB) delete c;
  if (coneFromBoundaries) delete cone;
}

std::vector<std::vector<AcGeEntity3d*>> SurfaceFlattener::takeOutline() {
  std::vector<std::vector<AcGeEntity3d*>> taken;
  taken.swap(outlineLoops);
  return taken;
}

void SurfaceFlattener::dropOutlineFrom(size_t firstRow) {
  for (size_t i = firstRow; i < outlineLoops.size(); ++i)
    for (AcGeEntity3d* e : outlineLoops[i]) delete e;
  if (firstRow < outlineLoops.size()) outlineLoops.resize(firstRow);
}

void SurfaceFlattener::setConeDescription(ConeDescription* description) {
  cone = description;
  if (cone) surfaceKind = kKindConeDescription;
}

double developmentAngle(double x, double y) {
  // The axis itself has no direction; 0 keeps it on the seam's start.
  if (x == 0.0 && y == 0.0) return 0.0;
  const AcGeVector3d v(x, y, 0.0);
  return v.angleTo(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
}

void SurfaceFlattener::startExactFits() {
  fitTolerance = faceScale.length(flat::kFitShare);
  fitLeft = flat::fitBudget(faceScale.count());
}

bool alongOneSegment(const PointList& points) {
  const AcGePoint3d& a = points.front();
  const AcGeVector3d ab = points.back() - a;
  const double length = ab.length();
  if (!(length > 0.0)) return false;
  const AcGeVector3d dir = ab / length;
  const double off = flat::kStraightShare * length;
  double along = 0.0;
  for (const AcGePoint3d& p : points) {
    const AcGeVector3d ap = p - a;
    const double s = ap.dotProduct(dir);
    if (!((ap - dir * s).length() <= off) || s < along - off || s > length + off) return false;
    along = std::max(along, s);
  }
  return true;
}

namespace {

// The points joined by straight pieces, each point a control point of a curve of degree 1
// at equal parameter steps; a point equal to the one before it is passed over. Null when
// fewer than two differ.
AcGeNurbCurve3d* throughPoints(const PointList& points) {
  AcGePoint3dArray kept(static_cast<int>(points.size()));
  for (const AcGePoint3d& p : points)
    if (kept.isEmpty() || p.x != kept.last().x || p.y != kept.last().y || p.z != kept.last().z)
      kept.append(p);
  const int n = kept.length();
  if (n < 2) return nullptr;
  AcGeKnotVector knots;
  knots.append(0.0);
  for (int i = 0; i < n; ++i) knots.append(static_cast<double>(i) / (n - 1));
  knots.append(1.0);
  return new AcGeNurbCurve3d(1, knots, kept, false);
}

}  // namespace

AcGeNurbCurve3d* fitCurve(const PointList& points) {
  // A straight development is drawn through its two ends: a curve through a hundred
  // points on one line is that line, only larger in the drawing.
  if (points.size() > 2 && alongOneSegment(points)) {
    AcGePoint3dArray ends(2);
    ends.append(points.front());
    ends.append(points.back());
    return makeCurveFromPoints(ends);
  }
  AcGePoint3dArray array(static_cast<int>(points.size()));
  for (const AcGePoint3d& p : points) array.append(p);
  if (AcGeNurbCurve3d* curve = makeCurveFromPoints(array)) return curve;
  // Points that run back and forth within the fit's thinning distance thin to too few to
  // fit: the development is still drawn, through every point, rather than left out.
  return throughPoints(points);
}
