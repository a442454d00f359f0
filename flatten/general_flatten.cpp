// The general method: the best of eight grid layouts, and mapping through it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "curve_fitting.h"
#include "flatten_constants.h"
#include "gecurv3d.h"
#include "genurb3d.h"
#include "geintrvl.h"
#include "gesurf.h"
#include "surface_flattener.h"

bool SurfaceFlattener::flattenGeneral() {
  if (errorCode != kErrorNone) return false;
  buildFlatGrid();
  // No parameter box or no layout: nothing can be developed, which is a failure and not
  // an empty pattern.
  if (errorCode != kErrorNone) return false;
  if (outlineFromGrid) {
    gridOutline();
    return true;
  }
  for (const auto& loop : paramLoops) {
    std::vector<AcGeEntity3d*> row;
    for (const CurveHolder* holder : loop)
      if (AcGeCurve3d* curve = mapParamCurve(holder)) row.push_back(curve);
    outlineLoops.push_back(std::move(row));
  }
  return true;
}

void SurfaceFlattener::buildFlatGrid() {
  if (!surfaceHolder || !surfaceHolder->surface) return;
  if (!computeParamBox()) {
    errorCode = kErrorParamBox;
    return;
  }
  // The first attempt samples the grid, which all share. Each attempt lays its nodes out
  // in flatGrid itself and only the best start type is remembered; unless the best was
  // also the last to write there, it is laid out again, which gives the same nodes. Of
  // equal scores the earlier start wins.
  const bool sampled = sampleSurfaceGrid(uIntervals, vIntervals, uMin, uMax, vMin, vMax,
                                         *surfaceHolder->surface, uParams, vParams, nullptr,
                                         surfaceGrid) == kLayoutOk;
  GridLayoutWork work;
  double bestScore = 0.0;
  int bestType = -1, typeInGrid = -1;
  auto attempt = [&](int type) {
    const LayoutCode code = layoutGridNodes(uIntervals, vIntervals, tolerance, flatOrigin,
                                            gridStartPoint, type, nullptr, surfaceGrid, flatGrid,
                                            work);
    typeInGrid = code == kLayoutOk ? type : -1;
    return code;
  };
  for (int type = 0; type < kLayoutStarts && sampled; ++type) {
    if (attempt(type) != kLayoutOk) continue;
    const double score = gridScore(flatGrid);
    if (bestType >= 0 && !(score > bestScore)) continue;
    bestScore = score;
    bestType = type;
  }
  if (bestType < 0) {
    flatGrid.clear();
    errorCode = kErrorNoLayout;
    return;
  }
  if (typeInGrid != bestType) attempt(bestType);

  const ON_3dPoint centre = flatGrid[static_cast<size_t>(uIntervals * 0.5)]
                                    [static_cast<size_t>(vIntervals * 0.5)];
  centring = ON_Xform::TranslationTransformation(ON_3dPoint::Origin - centre);
  for (auto& gridRow : flatGrid)
    for (ON_3dPoint& p : gridRow) p.Transform(centring);
}

bool SurfaceFlattener::computeParamBox() {
  if (errorCode != kErrorNone) return false;
  uMin = vMin = flat::kBoxStart;
  uMax = vMax = -flat::kBoxStart;
  bool any = false;
  for (const auto& loop : paramLoops)
    for (const CurveHolder* holder : loop) {
      const ON_NurbsCurve* curve = holder ? ON_NurbsCurve::Cast(holder->nurbs) : nullptr;
      if (!curve) return false;
      const ON_Interval d = curve->Domain();
      for (int k = 0; k <= flat::kRangeSteps; ++k) {
        double p[3] = {0.0, 0.0, 0.0};
        curve->Evaluate(d[0] + k * (d[1] - d[0]) * flat::kRangeStep, 0, 3, p);
        if (p[0] < uMin) uMin = p[0];
        if (p[0] > uMax) uMax = p[0];
        if (p[1] < vMin) vMin = p[1];
        if (p[1] > vMax) vMax = p[1];
      }
      any = true;
    }
  // A face without boundary curves would lay out the grid over a box of +-1e10.
  return any;
}

namespace {

// Clamps a parameter within the snap distance of the grid's range onto it.
bool snapToRange(double& t, const std::vector<double>& params) {
  const double first = params.front(), last = params.back();
  if (t > last || t < first) {
    if (std::fabs(t - last) < flat::kParamSnap)
      t = last;
    else if (std::fabs(t - first) < flat::kParamSnap)
      t = first;
    else
      return false;
  }
  return true;
}

// Index of the first of the two grid lines around t.
size_t cellIndex(double t, const std::vector<double>& params) {
  const size_t i = static_cast<size_t>(
      std::lower_bound(params.begin(), params.end(), t) - params.begin());
  if (i == 0) return 0;
  return std::min(i, params.size() - 1) - 1;
}

}  // namespace

bool SurfaceFlattener::flatPointAtParam(double u, double v, ON_3dPoint& flatPoint) const {
  if (errorCode != kErrorNone || uParams.size() < 2 || vParams.size() < 2 || flatGrid.empty())
    return false;
  if (!snapToRange(u, uParams) || !snapToRange(v, vParams)) return false;
  const size_t a = cellIndex(u, uParams), b = cellIndex(v, vParams);
  const double ua = uParams[a], ub = uParams[a + 1], va = vParams[b], vb = vParams[b + 1];
  const double s = (u - ua) / (ub - ua), t = (v - va) / (vb - va);
  const ON_3dPoint& f00 = flatGrid[a][b];
  const ON_3dPoint& f10 = flatGrid[a + 1][b];
  const ON_3dPoint& f01 = flatGrid[a][b + 1];
  const ON_3dPoint& f11 = flatGrid[a + 1][b + 1];
  // The bilinear patch of the cell's four flat nodes.
  flatPoint = (1 - s) * (1 - t) * f00 + s * (1 - t) * f10 + (1 - s) * t * f01 + s * t * f11;
  return true;
}

bool SurfaceFlattener::mapPointOnGrid(const AcGePoint3d& point, AcGePoint3d& flatPoint) const {
  if (errorCode != kErrorNone || !acgeSurface) return false;
  const AcGePoint3d q = acgeSurface->closestPointTo(point, AcGeContext::gTol);
  const AcGePoint2d uv = acgeSurface->paramOf(q, AcGeContext::gTol);
  ON_3dPoint f;
  if (!flatPointAtParam(uv.x, uv.y, f)) return false;
  flatPoint.set(f.x, f.y, f.z);
  return true;
}

bool SurfaceFlattener::mapPointOnGrid(const ON_3dPoint& point, ON_3dPoint& flatPoint) const {
  AcGePoint3d out;
  if (!mapPointOnGrid(AcGePoint3d(point.x, point.y, point.z), out)) return false;
  flatPoint.Set(out.x, out.y, out.z);
  return true;
}

AcGeCurve3d* SurfaceFlattener::mapParamCurve(const CurveHolder* holder) const {
  if (errorCode != kErrorNone || !holder || !holder->nurbs) return nullptr;
  const ON_Interval d = holder->nurbs->Domain();
  // The curve's share of the box: its control polygon (no shorter than the curve) with u
  // and v measured in the box's sides.
  const ON_NurbsCurve& c = *holder->nurbs;
  double share = 0.0;
  ON_3dPoint previous;
  for (int i = 0; i < c.CVCount(); ++i) {
    ON_3dPoint q;
    c.GetCV(i, q);
    if (i > 0) share += std::hypot((q.x - previous.x) / (uMax - uMin), (q.y - previous.y) / (vMax - vMin));
    previous = q;
  }
  const int steps = rangeStepsFor(share);
  const double step = (d[1] - d[0]) * (1.0 / steps);
  PointList points;
  points.reserve(static_cast<size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    double p[3] = {0.0, 0.0, 0.0};
    holder->nurbs->Evaluate(d[0] + k * step, 0, 3, p);
    ON_3dPoint f;
    if (!flatPointAtParam(p[0], p[1], f)) return nullptr;
    points.emplace_back(f.x, f.y, 0.0);
  }
  return fitCurve(points);
}

namespace {

// Parameters of the point of the surface nearest to p, by Gauss-Newton steps from `uv`
// (the parameters of a sample close by) kept within the box [iu] x [iv]. False when the
// steps do not settle, or where the surface has no tangent plane (a pole).
bool followNearest(const AcGeSurface& s, const AcGePoint3d& p, const AcGeInterval& iu,
                   const AcGeInterval& iv, AcGePoint2d& uv) {
  AcGeVector3dArray d;
  double before = 0.0;  // the length of the step before
  for (int step = 0; step < flat::kFollowSteps; ++step) {
    const AcGePoint3d q = s.evalPoint(uv, 1, d);
    if (d.length() < 2) return false;
    const AcGeVector3d r = q - p, su = d[0], sv = d[1];
    const double a = su.dotProduct(su), b = su.dotProduct(sv), c = sv.dotProduct(sv);
    const double det = a * c - b * b;
    // Tangents (nearly) parallel: the step is not determined.
    if (!(det > 1e-12 * a * c)) return false;
    const double gu = su.dotProduct(r), gv = sv.dotProduct(r);
    const double u = std::clamp(uv.x - (c * gu - b * gv) / det, iu.lowerBound(), iu.upperBound());
    const double v = std::clamp(uv.y - (a * gv - b * gu) / det, iv.lowerBound(), iv.upperBound());
    const double du = u - uv.x, dv = v - uv.y;
    const double moved = std::sqrt(std::max(0.0, a * du * du + 2 * b * du * dv + c * dv * dv));
    uv.set(u, v);
    const double size = std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z);
    const double settled = flat::kFollowStep * (1.0 + size);
    if (moved <= settled) return true;
    // Off the surface the steps shrink by a steady ratio: once the steps still to come add
    // up to no more than the tolerance, the point has settled.
    if (step > 0 && moved < before && moved * moved <= settled * (before - moved)) return true;
    before = moved;
  }
  return false;
}

// Parameters of the point of the surface nearest to p by Newton steps on the squared
// distance from `uv`, within the box [iu] x [iv]: far off a curved surface the Gauss-Newton
// steps overshoot by about the distance times the curvature, and go to and fro between the
// box's sides; the second derivatives take the curvature in. At a side of the box that the
// distance would fall beyond, the step runs along that side; where the distance is not
// convex the metric alone makes the step, and a step that moves away is halved. False when
// the steps do not settle, or where the surface has no tangent plane.
bool descendNearest(const AcGeSurface& s, const AcGePoint3d& p, const AcGeInterval& iu,
                    const AcGeInterval& iv, AcGePoint2d& uv) {
  const double u0 = iu.lowerBound(), u1 = iu.upperBound(), v0 = iv.lowerBound(), v1 = iv.upperBound();
  AcGeVector3dArray d, next;
  AcGePoint3d q = s.evalPoint(uv, 2, d);
  for (int step = 0; step < flat::kDescentSteps; ++step) {
    // Derivatives in the host's order: Su, Sv, Suv, Suu, Svv.
    if (d.length() < 5) return false;
    const AcGeVector3d r = q - p, su = d[0], sv = d[1];
    const double euu = su.dotProduct(su), euv = su.dotProduct(sv), evv = sv.dotProduct(sv);
    const double a = euu + d[3].dotProduct(r), b = euv + d[2].dotProduct(r), c = evv + d[4].dotProduct(r);
    const double gu = su.dotProduct(r), gv = sv.dotProduct(r);
    const bool sideU = (uv.x >= u1 && gu < 0.0) || (uv.x <= u0 && gu > 0.0);
    const bool sideV = (uv.y >= v1 && gv < 0.0) || (uv.y <= v0 && gv > 0.0);
    if (sideU && sideV) return true;  // a corner the distance falls beyond on both sides
    double du = 0.0, dv = 0.0;
    if (sideU || sideV) {
      if (sideU) dv = evv > 0.0 ? -gv / (c > 0.0 ? c : evv) : 0.0;
      if (sideV) du = euu > 0.0 ? -gu / (a > 0.0 ? a : euu) : 0.0;
    } else {
      const bool convex = a > 0.0 && a * c - b * b > 0.0;
      const double ha = convex ? a : euu, hb = convex ? b : euv, hc = convex ? c : evv;
      const double det = ha * hc - hb * hb;
      if (!(det > 1e-12 * ha * hc)) return false;
      du = -(hc * gu - hb * gv) / det;
      dv = -(ha * gv - hb * gu) / det;
    }
    double u = std::clamp(uv.x + du, u0, u1), v = std::clamp(uv.y + dv, v0, v1);
    const double before = r.lengthSqrd() * (1.0 + flat::kFollowFlat);
    AcGePoint3d nq = s.evalPoint(AcGePoint2d(u, v), 2, next);
    for (int h = 0; h < flat::kDescentHalvings && (nq - p).lengthSqrd() > before; ++h) {
      u = 0.5 * (u + uv.x);
      v = 0.5 * (v + uv.y);
      nq = s.evalPoint(AcGePoint2d(u, v), 2, next);
    }
    if ((nq - p).lengthSqrd() > before) return false;
    du = u - uv.x;
    dv = v - uv.y;
    const double moved = std::sqrt(std::max(0.0, euu * du * du + 2 * euv * du * dv + evv * dv * dv));
    uv.set(u, v);
    q = nq;
    d = next;
    const double size = std::fabs(q.x) + std::fabs(q.y) + std::fabs(q.z);
    if (moved <= flat::kFollowStep * (1.0 + size)) return true;
  }
  return false;
}

// Surface parameters of the points of the surface nearest to a picked curve's samples, in
// order. Successive samples lie close together: each kFollowedSamples-th (and the last)
// is placed by the host's search, the samples between are followed from the one before
// (by Newton's descent where the Gauss-Newton steps do not settle), and searched one by
// one after all when the following does not settle or arrives at the next searched sample
// elsewhere than the search did, and farther from it.
std::vector<AcGePoint2d> nearestParamsAlong(const AcGeSurface& s, const PointList& points) {
  const size_t n = points.size();
  std::vector<AcGePoint2d> uv(n);
  if (n == 0) return uv;
  AcGeInterval iu, iv;
  s.getEnvelope(iu, iv);
  auto search = [&](size_t i) { uv[i] = s.paramOf(points[i], AcGeContext::gTol); };
  auto agree = [&](const AcGePoint2d& x, const AcGePoint2d& y) {
    return std::fabs(x.x - y.x) <= flat::kFollowAgreement * iu.length() &&
           std::fabs(x.y - y.y) <= flat::kFollowAgreement * iv.length();
  };
  // Far off the surface its distance is flat to rounding over a stretch of parameters, in
  // which the search may stop anywhere: a surface point followed to at least as near to the
  // sample as the search's is as good.
  auto asNear = [&](const AcGePoint2d& x, size_t i) {
    const double followed = (s.evalPoint(x) - points[i]).lengthSqrd();
    return followed <= (s.evalPoint(uv[i]) - points[i]).lengthSqrd() * (1.0 + flat::kFollowFlat);
  };
  search(0);
  for (size_t a = 0; a + 1 < n;) {
    const size_t b = std::min(a + flat::kFollowedSamples, n - 1);
    search(b);
    AcGePoint2d at = uv[a];
    bool followed = true;
    // Once the Gauss-Newton steps overshoot, the samples after are far off the surface too.
    bool overshoots = false;
    for (size_t i = a + 1; i <= b && followed; ++i) {
      // Evenly spaced samples move smoothly: the next starts where the parabola through the
      // last three leads.
      AcGePoint2d start = at;
      if (i > 2) {
        const AcGePoint2d &p1 = uv[i - 2], &p2 = uv[i - 3];
        start.x = std::clamp(3 * (at.x - p1.x) + p2.x, iu.lowerBound(), iu.upperBound());
        start.y = std::clamp(3 * (at.y - p1.y) + p2.y, iv.lowerBound(), iv.upperBound());
      }
      const AcGePoint2d from = start;
      followed = !overshoots && followNearest(s, points[i], iu, iv, start);
      if (!followed) {
        overshoots = true;
        start = from;
        followed = descendNearest(s, points[i], iu, iv, start);
      }
      at = start;
      if (i < b) uv[i] = at;
    }
    if (!followed || !(agree(at, uv[b]) || asNear(at, b)))
      for (size_t i = a + 1; i < b; ++i) search(i);
    a = b;
  }
  return uv;
}

}  // namespace

AcGeCurve3d* SurfaceFlattener::mapPointsOnGrid(const PointList& points) const {
  if (errorCode != kErrorNone || !acgeSurface) return nullptr;
  // The nearest point's parameters come straight from the search: the same as those of
  // the nearest point searched again, at half the cost.
  PointList mapped;
  mapped.reserve(points.size());
  for (const AcGePoint2d& uv : nearestParamsAlong(*acgeSurface, points)) {
    ON_3dPoint f;
    if (!flatPointAtParam(uv.x, uv.y, f)) return nullptr;
    mapped.emplace_back(f.x, f.y, 0.0);
  }
  return fitCurve(mapped);
}

AcGeCurve3d* SurfaceFlattener::mapAcGeCurveOnGrid(const AcGeCurve3d* curve) const {
  if (!curve || errorCode != kErrorNone) return nullptr;
  AcGeInterval interval(flat::kIntervalTolerance);
  curve->getInterval(interval);
  const double lo = interval.lowerBound(), hi = interval.upperBound();
  PointList points;
  for (int k = 0; k <= flat::kRangeSteps; ++k)
    points.push_back(curve->evalPoint(lo + k * (hi - lo) * flat::kRangeStep));
  return mapPointsOnGrid(points);
}

bool SurfaceFlattener::gridOutline() {
  if (errorCode != kErrorNone || flatGrid.empty()) return false;
  const size_t N = flatGrid.size(), M = flatGrid[0].size();
  auto toList = [](const std::vector<ON_3dPoint>& pts) {
    PointList out;
    for (const ON_3dPoint& p : pts) out.emplace_back(p.x, p.y, p.z);
    return out;
  };
  std::vector<ON_3dPoint> firstCol, lastCol;
  for (size_t i = 0; i < N; ++i) {
    firstCol.push_back(flatGrid[i][0]);
    lastCol.push_back(flatGrid[i][M - 1]);
  }
  std::vector<AcGeEntity3d*> loop;
  for (const auto* pts : {&firstCol, &flatGrid[N - 1], &lastCol, &flatGrid[0]})
    if (AcGeCurve3d* c = fitCurve(toList(*pts))) loop.push_back(c);
  outlineLoops.push_back(std::move(loop));
  return true;
}
