// Development of a cone or cylinder face: boundary edges sampled, developed, fitted; gaps
// at straight edges closed and seam lines added.
#include <algorithm>
#include <cmath>
#include <functional>

#include "chain_fit.h"
#include "flatten_constants.h"
#include "gekvec.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "surface_flattener.h"

namespace {

// Appends the samples of a host spline: its two ends when it is straight, else the
// quarters of every span between distinct knots and the last knot; `params` (when given)
// gets their parameters. False for a null spline.
bool sampleSplineAt(const AcGeSplineEnt3d* spline, PointList& out, std::vector<double>* params) {
  if (!spline) return false;
  AcGeLine3d line;
  // A straight spline gives only its two ends and its interval's bounds; later code treats an
  // angle list of exactly two entries as a straight edge.
  if (spline->isLinear(line)) {
    out.push_back(spline->startPoint());
    out.push_back(spline->endPoint());
    if (params) {
      AcGeInterval interval;
      spline->getInterval(interval);
      params->push_back(interval.lowerBound());
      params->push_back(interval.upperBound());
    }
    return true;
  }
  AcGeDoubleArray knots;
  spline->knots().getDistinctKnots(knots);
  // With n distinct knots there are n - 1 spans, each giving kSpanSamples points, plus the last
  // knot. For example, 3 knots with 4 samples per span reserve 9. No knots reserves one slot but
  // samples nothing, and the call still returns true with no points added.
  const size_t count = static_cast<size_t>(std::max(knots.length() - 1, 0)) * flat::kSpanSamples + 1;
  out.reserve(out.size() + count);
  if (params) params->reserve(params->size() + count);
  auto take = [&](double t) {
    out.push_back(spline->evalPoint(t));
    if (params) params->push_back(t);
  };
  // Each span's start is taken but not its end, so every interior knot appears once; the final
  // knot is added after the loop.
  for (int i = 0; i + 1 < knots.length(); ++i)
    for (int j = 0; j < flat::kSpanSamples; ++j)
      take(knots[i] + j * (knots[i + 1] - knots[i]) / flat::kSpanSamples);
  if (knots.length() > 0) take(knots.last());
  return true;
}

}  // namespace

bool sampleSpline(const AcGeSplineEnt3d* spline, PointList& out) {
  return sampleSplineAt(spline, out, nullptr);
}

bool sampleEdgeLine(const CurveHolder* holder, seam::Polyline& line) {
  if (!holder) return false;
  if (holder->nurbs) {
    // The AcGe copy exists only for sampling and is deleted once the points and parameters are
    // taken.
    AcGeNurbCurve3d* copy = toAcGeNurbCurve3d(holder->nurbs);
    if (!copy) return false;
    const bool ok = sampleSplineAt(copy, line.points, &line.params);
    delete copy;
    if (!ok) return false;
    const ON_NurbsCurve* curve = holder->nurbs;
    // The evaluator keeps a pointer to the holder's curve, so the holder must outlive the
    // polyline.
    line.at = [curve](double t) { return toAcGePoint3d(curve->PointAt(t)); };
    line.follow = true;
  } else if (holder->ellipse) {
    // The parameter range as a share of a full turn sets the step count, so a short arc gets fewer
    // samples than a whole ellipse.
    const int steps = rangeStepsFor(std::fabs(holder->t1 - holder->t0) / flat::kFullTurn);
    const double step = 1.0 / steps;
    line.points.reserve(static_cast<size_t>(steps) + 1);
    line.params.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
      // i runs to steps inclusive, so the first and last samples fall exactly on t0 and t1.
      const double t = holder->t0 + i * (holder->t1 - holder->t0) * step;
      line.points.push_back(toAcGePoint3d(holder->ellipse->PointAt(t)));
      line.params.push_back(t);
    }
    const ON_Ellipse* ellipse = holder->ellipse;
    line.at = [ellipse](double t) { return toAcGePoint3d(ellipse->PointAt(t)); };
    line.follow = true;
  } else {
    return false;
  }
  // An edge with a point that is no number (a range or weights beyond the numbers) cannot
  // be developed: refused before anything measures or sorts its samples.
  for (const AcGePoint3d& p : line.points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  for (double t : line.params)
    if (!std::isfinite(t)) return false;
  // Points and parameters are reversed together, so each point stays paired with its parameter.
  if (holder->reversed) {
    std::reverse(line.points.begin(), line.points.end());
    std::reverse(line.params.begin(), line.params.end());
  }
  return true;
}

int rangeStepsFor(double share) {
  if (!(share < 1.0)) return flat::kRangeSteps;  // a whole range or more, or no number
  // Below a whole range, the count scales with the share, rounded up, with kLeastRangeSteps as a
  // floor: a quarter range takes ceil(kRangeSteps / 4) steps unless that is under the floor.
  return std::max(flat::kLeastRangeSteps,
                  static_cast<int>(std::ceil(share * flat::kRangeSteps)));
}

// Empty loops, or no loops at all, pass. A null holder, or one with neither a spline nor an
// ellipse, fails.
bool everyEdgeHasCurve(const LoopList& loops) {
  for (const auto& loop : loops)
    for (const CurveHolder* holder : loop)
      if (!holder || (!holder->nurbs && !holder->ellipse)) return false;
  return true;
}

bool sampleEdge(const CurveHolder* holder, PointList& out) {
  seam::Polyline line;
  if (!sampleEdgeLine(holder, line)) return false;
  // The caller turns a reversed edge itself.
  if (holder->reversed) std::reverse(line.points.begin(), line.points.end());
  // sampleEdgeLine already turned a reversed edge, so turning it again leaves these points in the
  // curve's own direction.
  out.insert(out.end(), line.points.begin(), line.points.end());
  return true;
}

// ---- Round the seam of the frame ----

seam::Model SurfaceFlattener::axisSeam() const {
  seam::Model model;
  model.period = flat::kFullTurn;
  const double near = faceScale.length(flat::kOnSeamShare);
  // A point counts as on the seam when it lies within near of the plane y = 0 and no farther than
  // near on the negative x side; near scales with the face.
  model.onSeam = [near](const AcGePoint3d& p) { return std::fabs(p.y) <= near && p.x > -near; };
  model.coordinate = [](const AcGePoint3d& p, double& angle) {
    angle = developmentAngle(p.x, p.y);
    return true;
  };
  // Only the half-plane x > 0 is the seam: across the far side the angle runs on.
  model.crossing = [](const AcGePoint3d& a, double, const AcGePoint3d& b, double, AcGePoint3d& x) {
    // Only a segment whose ends lie strictly on opposite sides of y = 0 crosses; an end exactly on
    // the plane does not count.
    if (!(a.y * b.y < 0.0)) return false;
    // Linear interpolation to y = 0: with a.y = 1 and b.y = -3 the crossing lies a quarter of the
    // way from a to b. y is then set to exactly zero so rounding cannot leave the point off the
    // plane.
    x = a + (b - a) * (a.y / (a.y - b.y));
    x.y = 0.0;
    return x.x > 0.0;
  };
  model.across = [](const AcGePoint3d& p) { return p.y; };
  model.radial = !developsAsCylinder();
  return model;
}

bool SurfaceFlattener::developPieceAroundAxis(const seam::Piece& piece, seam::Flat& out) const {
  for (size_t i = 0; i < piece.points.size(); ++i) {
    AcGePoint3d p = piece.points[i];
    double reference = piece.coords[i];  // its own angle: the continuity rule keeps it
    if (piece.sides[i] != seam::kOff) {
      // On the seam: the continuity rule puts it at the start or at the end of the turn.
      p.set(std::fabs(p.x), 0.0, p.z);
      reference = piece.sides[i] == seam::kEnd ? flat::kFullTurn : 0.0;
    }
    // The list starts with the reference angle so the development can keep the new angle
    // continuous with it; the angle kept is the list's last entry after the call.
    AngleList angles{reference};
    AcGePoint3d developed, alternate;
    // A point off the seam got its angle when it was cut.
    if (piece.sides[i] == seam::kOff)
      developPointAt(p, piece.coords[i], p, true, developed, angles, alternate);
    else
      developPoint(p, p, true, developed, angles, alternate);
    // Developed points and angles are pushed in step, one pair per input point, and the method
    // always reports success.
    out.points.push_back(developed);
    out.coords.push_back(angles.back());
  }
  return true;
}

seam::DevelopFn SurfaceFlattener::aroundAxis() const {
  // The callback captures this, so it must not outlive the flattener.
  return [this](const seam::Piece& piece, seam::Flat& out) { return developPieceAroundAxis(piece, out); };
}

void SurfaceFlattener::developAroundAxis(std::vector<seam::Polyline> lines,
                                         const seam::ChainsFn& take) const {
  // The lines are moved into the local frame before cutting, so the seam model's plane and axis
  // refer to that frame; the joint length scales with the face.
  seam::developLoop(seam::transformed(std::move(lines), localFrame), axisSeam(), aroundAxis(),
                    faceScale.length(flat::kJointShare), take);
}

AcGeNurbCurve3d* SurfaceFlattener::fitAroundAxis(seam::Flat& chain) const {
  // May return null; every caller here drops a chain that fails to fit.
  return fitChain(chain, axisSeam(), aroundAxis(), fitTolerance, fitLeft);
}

void SurfaceFlattener::mapPointsAroundAxis(const seam::Polyline& line,
                                           std::vector<AcGeCurve3d*>& pieces) const {
  // Each chain the seam cut from the line is fitted separately, so one line can give several
  // pieces.
  developAroundAxis({line}, [&](size_t, std::vector<seam::Flat>& chains) {
    for (seam::Flat& chain : chains)
      if (AcGeCurve3d* c = fitAroundAxis(chain)) pieces.push_back(c);
  });
}

AcGeEntity3d* SurfaceFlattener::developPolyline(const PointList& points, AngleList& angles) {
  PointList developed;
  if (!developPointsCone(points, flat::kJointTolerance, developed, angles)) return nullptr;
  AcGeEntity3d* curve = fitCurve(developed);
  // Any points left in strayPoints are fitted into one extra curve, and the list is cleared so
  // they are not fitted again with the next polyline.
  if (!strayPoints.empty()) {
    if (AcGeEntity3d* stray = fitCurve(strayPoints)) strayCurves.push_back(stray);
    strayPoints.clear();
  }
  return curve;
}

bool SurfaceFlattener::developPointsCone(const PointList& points, double, PointList& developed,
                                         AngleList& angles) {
  std::vector<seam::Flat> chains;
  // The points go in with no parameters and no evaluator, so the development works from the
  // samples alone.
  developAroundAxis({seam::Polyline{points, {}, nullptr, false}},
                    [&](size_t, std::vector<seam::Flat>& made) { chains.swap(made); });
  // Nothing developed still counts as success, and developed and angles are left unchanged.
  if (chains.empty()) return true;
  const seam::Flat& first = chains.front();
  developed.insert(developed.end(), first.points.begin(), first.points.end());
  angles.insert(angles.end(), first.coords.begin(), first.coords.end());
  // What the seam cut off lies at the other end of the turn: every further chain is kept.
  for (size_t k = 1; k < chains.size(); ++k)
    if (AcGeEntity3d* c = fitCurve(chains[k].points)) strayCurves.push_back(c);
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

void SurfaceFlattener::closeOutlineAlongSeam(size_t firstRow, const std::vector<seam::End>& ends,
                                             double period, bool radial, bool apex) {
  // Returns without adding lines when the face produced no outline rows.
  if (firstRow >= outlineLoops.size()) return;
  std::vector<AcGeEntity3d*> lines;
  // All seam lines go into the first row of this face's loops.
  seam::closeAlongSeam(ends, period, radial, apex, faceScale.length(flat::kJointShare), lines);
  outlineLoops[firstRow].insert(outlineLoops[firstRow].end(), lines.begin(), lines.end());
}

namespace {

const AcGeCurve3d* asCurve(const AcGeEntity3d* e) { return dynamic_cast<const AcGeCurve3d*>(e); }

bool endsOf(const AcGeEntity3d* e, AcGePoint3d& s, AcGePoint3d& t) {
  const AcGeCurve3d* c = asCurve(e);
  return c && c->hasStartPoint(s) && c->hasEndPoint(t);
}

// True when the chain's last end comes back to its first start.
bool chainClosed(const std::vector<AcGeEntity3d*>& row) {
  // Callers check that the row is not empty before this.
  const AcGeCurve3d* first = asCurve(row.front());
  if (!first) return false;
  AcGeInterval interval(flat::kIntervalTolerance);
  first->getInterval(interval);
  // The closure tolerance is relative to the first piece's length, so it scales with the drawing.
  const double L = first->length(interval.lowerBound(), interval.upperBound());
  AcGePoint3d s, e, s2, e2;
  if (!endsOf(row.front(), s, e) || !endsOf(row.back(), s2, e2)) return false;
  // Only the first start and the last end are compared; gaps inside the chain are not checked
  // here.
  return s.distanceTo(e2) < flat::kJointTolerance * L;
}

double chainAngle(const AcGePoint3d& p) {
  const double a = developmentAngle(p.x, p.y);
  // An angle within tolerance of the full turn counts as zero, so a point at the seam's far end
  // sorts with the start.
  return std::fabs(a - flat::kFullTurnChain) < flat::kChainTurnTolerance ? 0.0 : a;
}

}  // namespace

bool chainExtremesByAngle(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2) {
  // A closed chain has no extremes, so false is returned. If no piece has both ends, e1 and e2 are
  // left as they came, yet true is returned.
  if (row.empty() || chainClosed(row)) return false;
  double lo = flat::kAngleSentinel, hi = 0.0;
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
  // The sentinels start lo above and hi below the coordinates, so the first end read sets both.
  double lo = flat::kCoordinateSentinel, hi = -flat::kCoordinateSentinel;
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
  // Fewer than three pieces leave no distinct neighbours on both sides. The row is treated as a
  // ring, so piece 0's previous piece is the last one.
  if (n < 3 || j < 0 || j >= n) return false;
  const int prev = j == 0 ? n - 1 : j - 1;
  const int next = j == n - 1 ? 0 : j + 1;
  AcGePoint3d dummy;
  const AcGeCurve3d* pc = asCurve(row[static_cast<size_t>(prev)]);
  const AcGeCurve3d* nc = asCurve(row[static_cast<size_t>(next)]);
  // P is where the previous piece ends, N is where the next one starts, and S and E are the
  // piece's own ends.
  return pc && nc && pc->hasEndPoint(nb.P) && nc->hasStartPoint(nb.N) &&
         endsOf(row[static_cast<size_t>(j)], nb.S, nb.E);
}

// Both ends of the piece lie on ends of the pieces beside it, whichever way those run: the
// closure test cannot tell which way a closed curve runs, so a ruling between two of them
// may meet them at their other ends and still close the outline.
bool meetsNeighbours(const std::vector<AcGeEntity3d*>& row, int j, const Neighbours& nb,
                     double tolerance) {
  const int n = static_cast<int>(row.size());
  // All four ends of the two neighbours are gathered, since either end may be the one that meets.
  AcGePoint3d ends[4];
  if (!endsOf(row[static_cast<size_t>(j == 0 ? n - 1 : j - 1)], ends[0], ends[1]) ||
      !endsOf(row[static_cast<size_t>(j == n - 1 ? 0 : j + 1)], ends[2], ends[3]))
    return false;
  auto onAnEnd = [&](const AcGePoint3d& p) {
    for (const AcGePoint3d& e : ends)
      if (p.distanceTo(e) < tolerance) return true;
    return false;
  };
  return onAnEnd(nb.S) && onAnEnd(nb.E);
}

// The ruling becomes the segment that joins its neighbours; one that already meets them,
// only the other way round, keeps its own ends.
void replaceBySegment(std::vector<AcGeEntity3d*>& row, int j, const Neighbours& nb,
                      double tolerance) {
  const bool meets = meetsNeighbours(row, j, nb, tolerance);
  // The row owns its entities: the old piece is deleted before the segment takes its slot.
  delete row[static_cast<size_t>(j)];
  // A piece that meets its neighbours only the other way round keeps its own ends S to E;
  // otherwise the segment bridges P to N, closing both gaps.
  row[static_cast<size_t>(j)] = meets ? new AcGeLineSeg3d(nb.S, nb.E) : new AcGeLineSeg3d(nb.P, nb.N);
}

}  // namespace

void closeGaps(std::vector<AcGeEntity3d*>& row, int j, double tolerance) {
  Neighbours nb;
  if (!neighbours(row, j, nb)) return;
  // A piece whose start already lies on P and whose end lies on N is left alone.
  if (nb.S.distanceTo(nb.P) < tolerance && nb.E.distanceTo(nb.N) < tolerance) return;
  replaceBySegment(row, j, nb, tolerance);
}

void closeGaps(std::vector<AcGeEntity3d*>& row, int j) { closeGaps(row, j, flat::kJointTolerance); }

void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles) {
  closeGapsAtRulings(j, row, angles, flat::kJointTolerance);
}

void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles,
                        double tolerance) {
  Neighbours nb;
  if (!neighbours(row, j, nb)) return;
  const int n = static_cast<int>(row.size());
  const int prev = j == 0 ? n - 1 : j - 1;
  const int next = j == n - 1 ? 0 : j + 1;
  auto curved = [&](int k) {
    // A piece counts as curved when its angle list holds more than two entries; a piece with no
    // list entry counts as straight.
    return k < static_cast<int>(angles.size()) && angles[static_cast<size_t>(k)].size() > 2;
  };
  // Only the side beside a curved neighbour is tested. When the previous piece is curved, the next
  // piece is not looked at, even if the start gap is small.
  if (curved(prev)) {
    if (nb.S.distanceTo(nb.P) > tolerance) replaceBySegment(row, j, nb, tolerance);
  } else if (curved(next) && nb.E.distanceTo(nb.N) > tolerance) {
    replaceBySegment(row, j, nb, tolerance);
  }
}

bool SurfaceFlattener::sampleLoopLines(std::vector<std::vector<seam::Polyline>>& loopLines) {
  // The scale is reset and then grown from every sample of every edge, so it measures this face
  // only.
  faceScale = flat::FaceScale();
  for (const auto& loop : edgeLoops) {
    std::vector<seam::Polyline> lines;
    for (const CurveHolder* holder : loop) {
      seam::Polyline line;
      // One edge that cannot be sampled stops the whole sampling, leaving loopLines partly filled.
      if (!sampleEdgeLine(holder, line)) return false;
      for (const AcGePoint3d& p : line.points) faceScale.add(p);
      lines.push_back(std::move(line));
    }
    loopLines.push_back(std::move(lines));
  }
  return true;
}

bool SurfaceFlattener::developCone() {
  // Fails at once when an earlier error is recorded or when the cone gives no frame.
  if (errorCode != kErrorNone || !setFrameFromCone()) return false;
  // This is the index of this face's first polyline in the shared list; earlier entries are left
  // untouched, and the loops below take their points back from here in order.
  const size_t firstPolyline = edgePolylines.size();
  std::vector<std::vector<seam::Polyline>> loopLines;
  if (!sampleEdgesOnce(loopLines)) return false;
  // The scale is measured over every polyline in the shared list, after this face's samples were
  // added.
  faceScale = flat::measureFace(edgePolylines);
  startExactFits();
  const double joint = faceScale.length(flat::kJointShare);
  const bool cylinder = developsAsCylinder();
  // Without a seam that meets nothing but corners, the frame keeps the surface's own seam
  // and the boundary is cut there: the pieces go to the two ends of the turn and the seam
  // lines close them.
  if (cylinder)
    chooseCylinderSeam();
  else
    chooseConeSeam();

  // These mark where this face's rows start in the shared outline and angle lists; every step
  // below indexes from them.
  const size_t firstRow = outlineLoops.size(), firstAngles = edgeAngles.size();
  const size_t loops = loopLines.size();
  developConeLoops(loopLines, firstPolyline);
  closeStraightEdgeGaps(firstRow, firstAngles, loops, joint, cylinder);
  std::vector<seam::End> ends;
  size_t curves = 0;
  // All pieces are counted first so the end list is sized once.
  for (size_t i = 0; i < loops; ++i) curves += outlineLoops[firstRow + i].size();
  ends.reserve(2 * curves);  // a boundary of 100,000 edges: no growing list of its ends
  for (size_t i = 0; i < loops; ++i) {
    const std::vector<AcGeEntity3d*>& row = outlineLoops[firstRow + i];
    const std::vector<AngleList>& angles = edgeAngles[firstAngles + i];
    for (size_t j = 0; j < row.size(); ++j) {
      AcGePoint3d s, e;
      if (!endsOf(row[j], s, e)) continue;
      // Each piece gives two ends, its start with its first angle and its end with its last,
      // tagged with its loop index. The row and its angle list were filled in step, so index j
      // matches in both.
      ends.push_back({s, angles[j].front(), static_cast<int>(i)});
      ends.push_back({e, angles[j].back(), static_cast<int>(i)});
    }
  }
  // Seam lines are radial, and may meet an apex, only for a cone; for a cylinder both flags are
  // off.
  closeOutlineAlongSeam(firstRow, ends, flat::kFullTurn, !cylinder, apexLoop && !cylinder);
  return true;
}

bool SurfaceFlattener::sampleEdgesOnce(std::vector<std::vector<seam::Polyline>>& loopLines) {
  loopLines.reserve(edgeLoops.size());
  size_t edges = 0;
  for (const auto& loop : edgeLoops) edges += loop.size();
  // Every edge's polyline is appended in loop order, and developConeLoops relies on that order to
  // take them back.
  edgePolylines.reserve(edgePolylines.size() + edges);
  for (const auto& loop : edgeLoops) {
    std::vector<seam::Polyline> lines;
    lines.reserve(loop.size());
    for (const CurveHolder* holder : loop) {
      seam::Polyline line;
      if (!sampleEdgeLine(holder, line)) return false;
      // The samples move into the shared list, where measureFace sees them; the polyline keeps
      // only its parameters and evaluator until its points return.
      edgePolylines.push_back(std::move(line.points));
      // The moved-from vector is cleared so its state is defined.
      line.points.clear();
      lines.push_back(std::move(line));
    }
    loopLines.push_back(std::move(lines));
  }
  return true;
}

void SurfaceFlattener::developConeLoops(std::vector<std::vector<seam::Polyline>>& loopLines,
                                        size_t polyline) {
  for (std::vector<seam::Polyline>& loop : loopLines) {
    std::vector<seam::Polyline> lines = std::move(loop);
    // Each line takes its points back in the order sampleEdgesOnce stored them, starting at the
    // given index.
    for (seam::Polyline& line : lines) line.points = std::move(edgePolylines[polyline++]);
    std::vector<AcGeEntity3d*> row;
    std::vector<AngleList> angleRow;
    // Each edge's chains are fitted as soon as they are made, and let go.
    developAroundAxis(std::move(lines), [&](size_t, std::vector<seam::Flat>& chains) {
      for (seam::Flat& chain : chains) {
        if (AcGeEntity3d* curve = fitAroundAxis(chain)) {
          row.push_back(curve);
          // An angle list is pushed only with a fitted curve, so row and angleRow stay the same
          // length and aligned.
          angleRow.push_back(std::move(chain.coords));
        }
        // The chain is emptied once fitted, freeing its points before the next chains are made.
        chain = seam::Flat();
      }
    });
    outlineLoops.push_back(std::move(row));
    edgeAngles.push_back(std::move(angleRow));
  }
}

void SurfaceFlattener::closeStraightEdgeGaps(size_t firstRow, size_t firstAngles, size_t loops,
                                             double joint, bool cylinder) {
  for (size_t i = 0; i < loops; ++i) {
    std::vector<AcGeEntity3d*>& row = outlineLoops[firstRow + i];
    const std::vector<AngleList>& angles = edgeAngles[firstAngles + i];
    for (size_t j = 0; j < angles.size(); ++j) {
      const AngleList& a = angles[j];
      // Only pieces with exactly two angles, taken as straight edges, are considered.
      if (a.size() != 2) continue;
      if (coneFromBoundaries) {
        // For a cone built from boundaries, every straight piece is closed to its neighbours.
        closeGaps(row, static_cast<int>(j), joint);
      } else if (cylinder) {
        // For a cylinder, only a straight piece running from about angle 0 to about a full turn is
        // closed.
        if (std::fabs(a[0]) <= flat::kGapAngle &&
            std::fabs(a[1] - flat::kFullTurnGap) <= flat::kGapAngle)
          closeGaps(row, static_cast<int>(j), joint);
      } else {
        // Otherwise the piece is closed only on a side that meets a curved neighbour.
        closeGapsAtRulings(static_cast<int>(j), row, angles, joint);
      }
    }
  }
}
