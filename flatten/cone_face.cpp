// Development of a cone or cylinder face: boundary edges sampled, developed, fitted; gaps
// at straight edges closed and seam lines added.
#include <algorithm>
#include <cmath>
#include <set>

#include "flatten_constants.h"
#include "gekvec.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "surface_flattener.h"

bool sampleSpline(const AcGeSplineEnt3d* spline, PointList& out) {
  if (!spline) return false;
  AcGeLine3d line;
  if (spline->isLinear(line)) {
    out.push_back(spline->startPoint());
    out.push_back(spline->endPoint());
    return true;
  }
  AcGeDoubleArray knots;
  spline->knots().getDistinctKnots(knots);
  for (int i = 0; i + 1 < knots.length(); ++i)
    for (int j = 0; j < 4; ++j)
      out.push_back(spline->evalPoint(knots[i] + j * (knots[i + 1] - knots[i]) / 4.0));
  if (knots.length() > 0) out.push_back(spline->evalPoint(knots.last()));
  return true;
}

bool sampleEdge(const CurveHolder* holder, PointList& out) {
  if (!holder) return false;
  if (holder->nurbs) {
    AcGeNurbCurve3d* copy = toAcGeNurbCurve3d(holder->nurbs);
    if (!copy) return false;
    const bool ok = sampleSpline(copy, out);
    delete copy;
    return ok;
  }
  if (holder->ellipse) {
    for (int i = 0; i <= 100; ++i)
      out.push_back(toAcGePoint3d(
          holder->ellipse->PointAt(holder->t0 + i * (holder->t1 - holder->t0) * 0.01)));
    return true;
  }
  return false;
}

AcGeEntity3d* SurfaceFlattener::developPolyline(const PointList& points, AngleList& angles) {
  PointList developed;
  const bool ok = apexHeight > flat::kApexTolerance
                      ? developPointsCone(points, flat::kJointTolerance, developed, angles)
                      : developPointsCylinder(points, flat::kJointTolerance, developed, angles);
  if (!ok) return nullptr;
  AcGeEntity3d* curve = fitCurve(developed);
  if (!strayPoints.empty()) {
    if (AcGeEntity3d* stray = fitCurve(strayPoints)) strayCurves.push_back(stray);
    strayPoints.clear();
  }
  return curve;
}

namespace {

// Attaches pieces to the chain at either end while any piece meets it; returns whether
// every piece is used.
void joinPieces(const std::vector<PointList>& D, const std::vector<AngleList>& A,
                std::vector<bool>& used, PointList& developed, AngleList& angles,
                double tolerance) {
  bool attached = true;
  while (attached) {
    attached = false;
    for (size_t p = 0; p < D.size(); ++p) {
      if (used[p] || D[p].empty() || developed.empty()) continue;
      const AcGePoint3d S = developed.front(), E = developed.back();
      const AcGePoint3d PS = D[p].front(), PE = D[p].back();
      PointList dp = D[p];
      AngleList ap = A[p];
      if (S.distanceTo(PS) < tolerance) {
        std::reverse(dp.begin(), dp.end());
        std::reverse(ap.begin(), ap.end());
        dp.pop_back();
        ap.pop_back();
        developed.insert(developed.begin(), dp.begin(), dp.end());
        angles.insert(angles.begin(), ap.begin(), ap.end());
      } else if (S.distanceTo(PE) < tolerance) {
        dp.pop_back();
        ap.pop_back();
        developed.insert(developed.begin(), dp.begin(), dp.end());
        angles.insert(angles.begin(), ap.begin(), ap.end());
      } else if (E.distanceTo(PS) < tolerance) {
        developed.pop_back();
        if (!angles.empty()) angles.pop_back();
        developed.insert(developed.end(), dp.begin(), dp.end());
        angles.insert(angles.end(), ap.begin(), ap.end());
      } else if (E.distanceTo(PE) < tolerance) {
        std::reverse(dp.begin(), dp.end());
        std::reverse(ap.begin(), ap.end());
        developed.pop_back();
        if (!angles.empty()) angles.pop_back();
        developed.insert(developed.end(), dp.begin(), dp.end());
        angles.insert(angles.end(), ap.begin(), ap.end());
      } else {
        continue;
      }
      used[p] = true;
      attached = true;
    }
  }
}

}  // namespace

bool SurfaceFlattener::developPointsCone(const PointList& points, double tolerance_,
                                         PointList& developed, AngleList& angles) {
  std::vector<PointList> pieces;
  cutAtSeam(points, tolerance_, pieces);
  if (pieces.empty()) return true;
  if (pieces.size() == 1) {
    developPoints(pieces[0], tolerance_, developed, angles);
    return true;
  }
  std::vector<PointList> D(pieces.size());
  std::vector<AngleList> A(pieces.size());
  for (size_t p = 0; p < pieces.size(); ++p) developPoints(pieces[p], tolerance_, D[p], A[p]);
  developed.insert(developed.end(), D[0].begin(), D[0].end());
  angles.insert(angles.end(), A[0].begin(), A[0].end());
  std::vector<bool> used(pieces.size(), false);
  used[0] = true;
  joinPieces(D, A, used, developed, angles, tolerance_);
  // What stays apart lies beyond the seam: the left-over pieces are chained among
  // themselves, from the last one, into the one stray polyline.
  int last = -1;
  for (int p = static_cast<int>(D.size()) - 1; p >= 0; --p)
    if (!used[static_cast<size_t>(p)]) {
      last = p;
      break;
    }
  if (last < 0) return true;
  PointList stray = D[static_cast<size_t>(last)];
  AngleList strayAngles = A[static_cast<size_t>(last)];
  used[static_cast<size_t>(last)] = true;
  joinPieces(D, A, used, stray, strayAngles, tolerance_);
  strayPoints.insert(strayPoints.end(), stray.begin(), stray.end());
  return true;
}

AcGeEntity3d* SurfaceFlattener::mapCurveCone(const PointList& points) {
  AngleList angles;
  return developPolyline(points, angles);
}

AcGeEntity3d* SurfaceFlattener::mapSplineCone(const AcGeSplineEnt3d* spline) {
  PointList points;
  if (!sampleSpline(spline, points)) return nullptr;
  AngleList angles;
  return developPolyline(points, angles);
}

namespace {

const AcGeCurve3d* asCurve(const AcGeEntity3d* e) { return dynamic_cast<const AcGeCurve3d*>(e); }

bool endsOf(const AcGeEntity3d* e, AcGePoint3d& s, AcGePoint3d& t) {
  const AcGeCurve3d* c = asCurve(e);
  return c && c->hasStartPoint(s) && c->hasEndPoint(t);
}

// True when the chain's last end comes back to its first start.
bool chainClosed(const std::vector<AcGeEntity3d*>& row) {
  const AcGeCurve3d* first = asCurve(row.front());
  if (!first) return false;
  AcGeInterval interval(1e-12);
  first->getInterval(interval);
  const double L = first->length(interval.lowerBound(), interval.upperBound());
  AcGePoint3d s, e, s2, e2;
  if (!endsOf(row.front(), s, e) || !endsOf(row.back(), s2, e2)) return false;
  return s.distanceTo(e2) < flat::kJointTolerance * L;
}

double chainAngle(const AcGePoint3d& p) {
  const double a = developmentAngle(p.x, p.y);
  return std::fabs(a - flat::kFullTurnChain) < 0.01 ? 0.0 : a;
}

}  // namespace

bool chainExtremesByAngle(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2) {
  if (row.empty() || chainClosed(row)) return false;
  double lo = 8.0, hi = 0.0;
  for (const AcGeEntity3d* c : row) {
    AcGePoint3d s, e;
    if (!endsOf(c, s, e)) continue;
    const double o = chainAngle(s), m = chainAngle(e);
    if (o < lo) { lo = o; e1 = s; }
    if (m < lo) { lo = m; e1 = e; }
    if (o > hi) { hi = o; e2 = s; }
    if (m > hi) { hi = m; e2 = e; }
  }
  return true;
}

bool chainExtremesByX(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2) {
  if (row.empty() || chainClosed(row)) return false;
  double lo = 100000.0, hi = -100000.0;
  for (const AcGeEntity3d* c : row) {
    AcGePoint3d s, e;
    if (!endsOf(c, s, e)) continue;
    if (s.x < lo) { lo = s.x; e1 = s; }
    if (e.x < lo) { lo = e.x; e1 = e; }
    if (s.x > hi) { hi = s.x; e2 = s; }
    if (e.x > hi) { hi = e.x; e2 = e; }
  }
  return true;
}

namespace {

struct Neighbours {
  AcGePoint3d P, N, S, E;
};

bool neighbours(const std::vector<AcGeEntity3d*>& row, int j, Neighbours& nb) {
  const int n = static_cast<int>(row.size());
  if (n < 3 || j < 0 || j >= n) return false;
  const int prev = j == 0 ? n - 1 : j - 1;
  const int next = j == n - 1 ? 0 : j + 1;
  AcGePoint3d dummy;
  const AcGeCurve3d* pc = asCurve(row[static_cast<size_t>(prev)]);
  const AcGeCurve3d* nc = asCurve(row[static_cast<size_t>(next)]);
  return pc && nc && pc->hasEndPoint(nb.P) && nc->hasStartPoint(nb.N) &&
         endsOf(row[static_cast<size_t>(j)], nb.S, nb.E);
}

void replaceBySegment(std::vector<AcGeEntity3d*>& row, int j, const Neighbours& nb) {
  delete row[static_cast<size_t>(j)];
  row[static_cast<size_t>(j)] = new AcGeLineSeg3d(nb.P, nb.N);
}

}  // namespace

void closeGaps(std::vector<AcGeEntity3d*>& row, int j) {
  Neighbours nb;
  if (!neighbours(row, j, nb)) return;
  if (nb.S.distanceTo(nb.P) < flat::kJointTolerance && nb.E.distanceTo(nb.N) < flat::kJointTolerance)
    return;
  replaceBySegment(row, j, nb);
}

void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles) {
  Neighbours nb;
  if (!neighbours(row, j, nb)) return;
  const int n = static_cast<int>(row.size());
  const int prev = j == 0 ? n - 1 : j - 1;
  const int next = j == n - 1 ? 0 : j + 1;
  auto curved = [&](int k) {
    return k < static_cast<int>(angles.size()) && angles[static_cast<size_t>(k)].size() > 2;
  };
  if (curved(prev)) {
    if (nb.S.distanceTo(nb.P) > flat::kJointTolerance) replaceBySegment(row, j, nb);
  } else if (curved(next) && nb.E.distanceTo(nb.N) > flat::kJointTolerance) {
    replaceBySegment(row, j, nb);
  }
}

bool SurfaceFlattener::developCone() {
  if (errorCode != 0 || !setFrameFromCone()) return false;
  std::vector<std::vector<PointList>> loopPolylines;
  for (const auto& loop : edgeLoops) {
    std::vector<PointList> polylines;
    for (const CurveHolder* holder : loop) {
      PointList samples;
      if (!sampleEdge(holder, samples)) return false;
      if (holder->reversed) std::reverse(samples.begin(), samples.end());
      edgePolylines.push_back(samples);
      polylines.push_back(std::move(samples));
    }
    loopPolylines.push_back(std::move(polylines));
  }
  const bool cylinder = apexHeight < flat::kApexTolerance;
  if (cylinder) {
    if (!chooseCylinderSeam()) return false;
  } else {
    chooseConeSeam();  // without a free straight edge the cut and join handle the seam
  }

  const size_t firstRow = outlineLoops.size();
  for (const auto& polylines : loopPolylines) {
    std::vector<AcGeEntity3d*> row;
    std::vector<AngleList> angleRow;
    for (const PointList& line : polylines) {
      AngleList angles;
      if (AcGeEntity3d* curve = developPolyline(line, angles)) {
        row.push_back(curve);
        angleRow.push_back(std::move(angles));
      }
    }
    outlineLoops.push_back(std::move(row));
    edgeAngles.push_back(std::move(angleRow));
  }

  const size_t loops = loopPolylines.size();
  auto rowAt = [&](size_t i) -> std::vector<AcGeEntity3d*>& { return outlineLoops[firstRow + i]; };
  if (coneFromBoundaries) {
    for (size_t i = 0; i < loops; ++i)
      for (size_t j = 0; j < edgeAngles[i].size(); ++j)
        if (edgeAngles[i][j].size() == 2) closeGaps(rowAt(i), static_cast<int>(j));
    return true;
  }
  for (size_t i = 0; i < loops; ++i)
    for (size_t j = 0; j < edgeAngles[i].size(); ++j) {
      const AngleList& a = edgeAngles[i][j];
      if (a.size() != 2) continue;
      if (cylinder) {
        if (std::fabs(a[0]) <= 0.05 && std::fabs(a[1] - flat::kFullTurnGap) <= 0.05)
          closeGaps(rowAt(i), static_cast<int>(j));
      } else {
        closeGapsAtRulings(static_cast<int>(j), rowAt(i), edgeAngles[i]);
      }
    }

  if (loops == 0) return true;
  if (apexLoop) {
    AcGePoint3d e1(0, 0, 0), e2(0, 0, 0);
    bool found = false;
    for (size_t i = 0; i < loops && !found; ++i) found = chainExtremesByAngle(rowAt(i), e1, e2);
    if (!found) return true;
    rowAt(0).push_back(new AcGeLineSeg3d(AcGePoint3d::kOrigin, e1));
    rowAt(0).push_back(new AcGeLineSeg3d(e2, AcGePoint3d::kOrigin));
  } else {
    AcGePoint3d e1(0, 0, 0), e2(0, 0, 0);
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> pairs;
    for (size_t i = 0; i < loops; ++i) {
      const bool ok = cylinder ? chainExtremesByX(rowAt(i), e1, e2)
                               : chainExtremesByAngle(rowAt(i), e1, e2);
      if (ok) pairs.emplace_back(e1, e2);
    }
    if (pairs.size() != 2) return true;
    rowAt(0).push_back(new AcGeLineSeg3d(pairs[0].first, pairs[1].first));
    rowAt(0).push_back(new AcGeLineSeg3d(pairs[0].second, pairs[1].second));
  }
  if (!strayCurves.empty()) {
    outlineLoops.push_back(strayCurves);
    strayCurves.clear();
  }
  return true;
}
