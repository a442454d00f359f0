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
  // A full circle: its ends meet within a share of its size.
  if (arcB.StartPoint().DistanceTo(arcB.EndPoint()) < flat::kJointShare * arcB.Radius()) {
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
  // A boundary edge whose curve was not read leaves the face to the general method, which
  // draws the boundary from its parameter-space curves or says why it cannot.
  if (errorCode != kErrorNone || !everyEdgeHasCurve(edgeLoops) || !setFrameFromArcs())
    return false;
  baseRadius = arcB.Radius();
  // Each edge runs the way the loop does; an edge whose points are no numbers leaves the
  // face to the general method (nothing is drawn yet).
  std::vector<std::vector<seam::Polyline>> loopLines;
  if (!sampleLoopLines(loopLines)) return false;
  turnSeamClearOfHoles(loopLines);
  startExactFits();
  const size_t firstRow = outlineLoops.size();
  std::vector<seam::End> ends;
  for (size_t l = 0; l < loopLines.size(); ++l)
    developCylinderLoop(std::move(loopLines[l]), static_cast<int>(l), ends);
  closeOutlineAlongSeam(firstRow, ends, flat::kFullTurn, false, false);
  return true;
}

void SurfaceFlattener::turnSeamClearOfHoles(
    const std::vector<std::vector<seam::Polyline>>& loopLines) {
  std::vector<PointList> samples;
  std::vector<size_t> loopSizes;
  for (const auto& lines : loopLines) {
    loopSizes.push_back(lines.size());
    for (const seam::Polyline& line : lines) samples.push_back(line.points);
  }
  double angle = 0.0;
  if (rulingClearOfInnerLoops(samples, loopSizes, angle))
    localFrame.preMultBy(AcGeMatrix3d::rotation(-angle, AcGeVector3d::kZAxis));
}

void SurfaceFlattener::developCylinderLoop(std::vector<seam::Polyline> lines, int loopIndex,
                                           std::vector<seam::End>& ends) {
  // A curved piece is fitted as soon as it is made; a straight one (a ruling) waits for
  // its neighbours, to line up with them.
  struct Piece {
    AcGeEntity3d* curve;
    seam::Flat straight;
    double from, to;  // its coordinates round the turn at its ends
  };
  std::vector<Piece> pieces;
  // Each piece's two ends, which the rulings line up with.
  std::vector<PointList> pieceEnds;
  developAroundAxis(std::move(lines), [&](size_t, std::vector<seam::Flat>& chains) {
    for (seam::Flat& chain : chains) {
      pieceEnds.push_back({chain.points.front(), chain.points.back()});
      const double from = chain.coords.front(), to = chain.coords.back();
      if (chain.points.size() == 2)
        pieces.push_back({nullptr, std::move(chain), from, to});
      else
        pieces.push_back({fitAroundAxis(chain), seam::Flat(), from, to});
    }
  });
  // A straight ruling lines up with its neighbour; one on the seam already stands on the
  // side of the face that it bounds. A lone piece has no neighbour to line up with.
  auto onSeam = [](double a) { return a == 0.0 || a == flat::kFullTurn; };
  if (pieces.size() >= 2)
    for (size_t i = 0; i < pieces.size(); ++i) {
      Piece& p = pieces[i];
      if (p.straight.points.size() == 2 && !(onSeam(p.from) && onSeam(p.to))) {
        const double x = alignRulings(static_cast<int>(i), pieceEnds);
        for (AcGePoint3d& q : p.straight.points) q.x = x;
        for (AcGePoint3d& q : pieceEnds[i]) q.x = x;
      }
    }
  std::vector<AcGeEntity3d*> row;
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    if (!p.curve && p.straight.points.size() == 2) p.curve = fitAroundAxis(p.straight);
    if (!p.curve) continue;
    row.push_back(p.curve);
    ends.push_back({pieceEnds[i].front(), p.from, loopIndex});
    ends.push_back({pieceEnds[i].back(), p.to, loopIndex});
  }
  outlineLoops.push_back(std::move(row));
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
    for (int i = 0; i <= flat::kRangeSteps; ++i)
      samples.push_back(toAcGePoint3d(
          holder->ellipse->PointAt(holder->t0 + i * (holder->t1 - holder->t0) * flat::kRangeStep)));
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
  AngleList angles;
  developPointsCylinder(points, tolerance_, out, angles);
}

AcGeEntity3d* SurfaceFlattener::mapPointsCylinder(const PointList& points) {
  // The pieces beyond a seam the curve crosses are kept with the stray curves.
  std::vector<AcGeCurve3d*> pieces;
  mapPointsAroundAxis(seam::Polyline{points, {}, nullptr, false}, pieces);
  return keepFurtherPieces(pieces);
}

bool SurfaceFlattener::mapPointCylinder(const AcGePoint3d& point, AcGePoint3d& flatPoint) const {
  PointList out;
  developPointsInFrame(PointList{point}, flat::kLonePointTolerance, out);
  flatPoint = out.front();
  return true;
}

AcGeEntity3d* SurfaceFlattener::developCurveCylinder(const AcGeCurve3d* curve) const {
  PointList out;
  if (!developSplineCylinder(curve, out)) return nullptr;
  return fitCurve(out);
}
