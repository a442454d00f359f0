// Boundary loops of the first face: the 3D curves loop by loop with the closure test,
// and the same loops as curves in the surface's parameter space.
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "acutads.h"
#include "gegbl.h"
#include "geintrvl.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "sat_reader.h"

namespace {

// Start value of the shortest measured curve of a loop, above any real length.
const double kNoLength = 1e10;
// The closure tolerance is this share of the shortest curve length.
const double kClosureShare = 0.01;
// Length reported for a curve that cannot be measured.
const double kUnmeasured = 10000.0;
// An ellipse edge is measured as the arc of its larger radius' circle over its range, with
// the half and the full turn to five decimals that the closure tolerance was tuned with.
const double kArcMeasureHalfTurn = 3.14159;
const double kArcMeasureFullTurn = 6.28319;

// The closure test over each stretch of curves that were read, in loop order from one
// unread curve (a null entry) to the next: across an unread curve there is nothing to
// meet. A loop read whole is tested as it stands.
void checkReadStretches(const std::vector<CurveHolder*>& loop, double tolerance) {
  const size_t n = loop.size();
  size_t gap = 0;
  while (gap < n && loop[gap]) ++gap;
  std::vector<CurveHolder*> stretch;
  if (gap == n) {
    stretch = loop;
    checkLoopClosure(stretch, tolerance);
    return;
  }
  for (size_t i = 1; i <= n; ++i) {
    CurveHolder* h = loop[(gap + i) % n];
    if (h) {
      stretch.push_back(h);
      continue;
    }
    checkLoopClosure(stretch, tolerance);
    stretch.clear();
  }
}

// An edge borders the face on at most two sides: a seam is run once up and once down. A
// third use has no place in the pattern, and would draw the edge once more for every
// coedge that names it.
const int kMostEdgeUses = 2;

// Takes the coedge for the loop being walked: it must belong to that loop (its owner
// reference names the loop, or no owner at all), no loop of the face may have taken it
// before, this one included, and the face's loops may have used its edge at most once
// before. So a walk visits every coedge once and ends, two loops never share a ring, and
// the boundary holds no edge more often than a seam.
bool takeCoedge(const acis_coedge* c, const acis_loop* loop, FaceUses& uses) {
  const bool elsewhere = c->loop ? c->loop != loop : c->wire != nullptr;
  if (elsewhere || !uses.coedges.insert(c).second) return false;
  return !c->edge || ++uses.edges[c->edge] <= kMostEdgeUses;
}

}  // namespace

bool getSegmentEndsUnturned(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end) {
  if (!h) return false;  // a curve that could not be read
  if (h->nurbs) {
    start = h->nurbs->PointAtStart();
    end = h->nurbs->PointAtEnd();
    return true;
  }
  if (h->ellipse) {
    start = h->ellipse->PointAt(h->t0);
    end = h->ellipse->PointAt(h->t1);
    return true;
  }
  return false;
}

bool getSegmentEnds(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end) {
  ON_3dPoint s, e;
  if (!getSegmentEndsUnturned(h, s, e)) return false;
  start = h->reversed ? e : s;
  end = h->reversed ? s : e;
  return true;
}

double getSegmentLength(const CurveHolder* h) {
  if (!h) return kUnmeasured;
  if (h->nurbs) {
    AcGeNurbCurve3d* c = toAcGeNurbCurve3d(h->nurbs);
    if (!c) return kUnmeasured;
    AcGeInterval range(1e-12);
    c->getInterval(range);
    double len = c->length(range.lowerBound(), range.upperBound(), AcGeContext::gTol.equalPoint());
    delete c;
    return len;
  }
  if (h->ellipse) {
    double r0 = h->ellipse->Radius(0);
    double r1 = h->ellipse->Radius(1);
    double r = r0 > r1 ? r0 : r1;
    return ((h->t1 - h->t0) / kArcMeasureHalfTurn * 0.5) * (r * kArcMeasureFullTurn);
  }
  return kUnmeasured;
}

bool checkLoopClosure(std::vector<CurveHolder*>& list, double x) {
  if (list.size() < 2) return true;
  ON_3dPoint s, e;
  if (!getSegmentEnds(list[0], s, e)) return false;
  std::unordered_set<const CurveHolder*> met = {list[0]};
  for (size_t i = 1; i < list.size(); ++i) {
    ON_3dPoint si, ei;
    if (!getSegmentEnds(list[i], si, ei)) return false;
    // The first curve may itself be stored backwards: it then touches the second.
    if (i == 1 && (s.DistanceTo(si) < x || s.DistanceTo(ei) < x)) {
      list[0]->reversed = true;
      getSegmentEnds(list[0], s, e);
    }
    if (!met.insert(list[i]).second) {
      // One edge used twice, as a seam the loop runs up and then down: its one flag belongs
      // to its first place, and here it is run whichever way meets the curve before it.
      if (e.DistanceTo(ei) < e.DistanceTo(si)) std::swap(si, ei);
    } else if (e.DistanceTo(si) > x) {
      list[i]->reversed = true;
      getSegmentEnds(list[i], si, ei);
    }
    if (e.DistanceTo(si) > x) {
      acutPrintf(ACRX_T(" the boundary for the sruface is not closed within the tolerance: %f \n"), x);
      return false;
    }
    e = ei;
  }
  return true;
}

bool SatReader::getEdgeLoops(LoopList& out) {
  acis_face* face = firstFace();
  if (!face) return false;
  std::unordered_set<const acis_loop*> seen;
  FaceUses taken;
  // A chain that comes back to a loop it passed has shown all its loops.
  for (acis_loop* loop = face->loop; loop && seen.insert(loop).second; loop = loop->nextLoop) {
    std::vector<CurveHolder*> list;
    if (!edgeLoop(loop, list, taken)) return false;
    out.push_back(list);
  }
  return true;
}

bool SatReader::getEdgeLoop(acis_loop* loop, std::vector<CurveHolder*>& list) {
  FaceUses taken;
  return edgeLoop(loop, list, taken);
}

bool SatReader::edgeLoop(acis_loop* loop, std::vector<CurveHolder*>& list, FaceUses& taken) {
  acis_coedge* c0 = loop->coedge;
  if (!c0 || !takeCoedge(c0, loop, taken) || !c0->edge) return false;
  if (!c0->edge->curve) {
    // An edge without curve is the apex of a cone.
    if (!cone) return false;
    apexLoop = true;
    return true;
  }
  // A curve that could not be read keeps its place as a null entry, so that the engine
  // can say so instead of drawing the face with a side missing.
  const size_t first = list.size();
  CurveHolder* h0 = c0->edge->holder;
  list.push_back(h0);
  double shortest = kNoLength;
  for (acis_coedge* c = c0->next; c != c0; c = c->next) {
    if (!c || !takeCoedge(c, loop, taken) || !c->edge) return false;
    if (!h0 && !cone) return false;
    if (!c->edge->curve) return false;
    CurveHolder* h = c->edge->holder;
    list.push_back(h);
    if (!h) continue;
    double len = getSegmentLength(h);
    if (len < shortest) shortest = len;
  }
  checkReadStretches(std::vector<CurveHolder*>(list.begin() + first, list.end()),
                     shortest * kClosureShare);
  return true;
}

bool SatReader::getParamLoops(LoopList& out) {
  if (surfaces.empty() || cone) return false;
  acis_face* face = firstFace();
  if (!face) return false;
  std::unordered_set<const acis_loop*> seen;
  FaceUses taken;
  for (acis_loop* loop = face->loop; loop && seen.insert(loop).second; loop = loop->nextLoop) {
    std::vector<CurveHolder*> list;
    if (!paramLoop(loop, list, taken)) return false;
    out.push_back(list);
  }
  return true;
}

namespace {

CurveHolder* pcurveHolder(const acis_coedge* c) {
  if (!c->pcurve) return nullptr;
  // Only pcurve records stand behind a coedge's pcurve reference.
  return static_cast<const acis_pcurve*>(c->pcurve)->holder;
}

}  // namespace

bool SatReader::getParamLoop(acis_loop* loop, std::vector<CurveHolder*>& list) {
  FaceUses taken;
  return paramLoop(loop, list, taken);
}

bool SatReader::paramLoop(acis_loop* loop, std::vector<CurveHolder*>& list, FaceUses& taken) {
  acis_coedge* c0 = loop->coedge;
  if (!c0 || !takeCoedge(c0, loop, taken)) return false;
  CurveHolder* h0 = pcurveHolder(c0);
  if (!h0) return false;
  list.push_back(h0);
  for (acis_coedge* c = c0->next; c != c0; c = c->next) {
    if (!c || !takeCoedge(c, loop, taken)) return false;
    CurveHolder* h = pcurveHolder(c);
    if (!h) return false;
    list.push_back(h);
  }
  return true;
}
