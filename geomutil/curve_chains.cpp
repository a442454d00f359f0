/*
 * Works on chains of host curves held by pointer: reading their ends by kind, testing curves and
 * ends against other curves or a surface's pole corner, deciding closure, turning curves to run
 * head to tail, grouping loose curves into closed chains and splitting a lone closed curve. Most
 * routines read ends through Ends::read, so a curve kind that getEntityEnds does not know makes
 * them return false or stop. Orientation works by reverseParam on the pointed-to curves, so the
 * caller's curves themselves change direction. The ON_Curve loop functions at the end stand apart
 * from the host-curve chains.
 */
#include "curve_chains.h"

#include <iostream>

#include "acutads.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "geintrvl.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"
#include "gesent3d.h"
#include "gesurf.h"
#include "genurbsf.h"
#include "polygon_helpers.h"

namespace ct = chain_tol;

namespace {

// Ends of a chain member; false for a null curve or one without ends.
struct Ends {
  AcGePoint3d s, e;
  // The null test comes first, so a null curve returns false without the message getEntityEnds
  // prints.
  bool read(const AcGeCurve3d* c) { return c && getEntityEnds(c, s, e); }
};

// Point tolerance tol, vector tolerance a tenth of it: tol 0.01 gives 0.001.
AcGeTol onCurveTol(double tol) {
  AcGeTol t;
  t.setEqualPoint(tol);
  t.setEqualVector(ct::kVectorShare * tol);
  return t;
}

// Any end of c within tol of any end of m, tried start-start, end-end, start-end, end-start.
bool endsTouch(const Ends& c, const Ends& m, double tol) {
  return c.s.distanceTo(m.s) < tol || c.e.distanceTo(m.e) < tol || c.s.distanceTo(m.e) < tol ||
         c.e.distanceTo(m.s) < tol;
}

}  // namespace

bool getEntityEnds(const AcGeCurve3d* curve, AcGePoint3d& start, AcGePoint3d& end) {
  if (curve) {
    if (curve->isKindOf(AcGe::kCircArc3d)) {
      const AcGeCircArc3d* c = static_cast<const AcGeCircArc3d*>(curve);
      start = c->startPoint();
      end = c->endPoint();
      return true;
    }
    if (curve->isKindOf(AcGe::kSplineEnt3d)) {
      const AcGeSplineEnt3d* c = static_cast<const AcGeSplineEnt3d*>(curve);
      start = c->startPoint();
      end = c->endPoint();
      return true;
    }
    if (curve->isKindOf(AcGe::kEllipArc3d)) {
      const AcGeEllipArc3d* c = static_cast<const AcGeEllipArc3d*>(curve);
      start = c->startPoint();
      end = c->endPoint();
      return true;
    }
    if (curve->isKindOf(AcGe::kLineSeg3d)) {
      const AcGeLineSeg3d* c = static_cast<const AcGeLineSeg3d*>(curve);
      start = c->startPoint();
      end = c->endPoint();
      return true;
    }
  }
  // Reached for a null curve as well as an unknown kind.
  std::cout << "getEntityEnds: the entity is not known" << std::endl;
  return false;
}

bool curveOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b) {
  if (!a || !b) return false;
  AcGePoint3dArray pts;
  b->getSamplePoints(ct::kOnCurveSamples, pts);
  for (const AcGePoint3d& p : pts)
    if (!a->isOn(p, AcGeContext::gTol)) return false;
  return true;
}

bool curveEndOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b, bool end, double tol) {
  Ends eb;
  // Without b's ends there is no point to test.
  if (!a || !eb.read(b)) return false;
  return a->isOn(end ? eb.e : eb.s, onCurveTol(tol));
}

bool onlyEndOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b, bool end, double tol) {
  Ends eb;
  if (!a || !eb.read(b)) return false;
  const AcGeTol t = onCurveTol(tol);
  const bool startOn = a->isOn(eb.s, t);
  const bool endOn = a->isOn(eb.e, t);
  // Example: start on a, end off: end false gives true, end true gives false; both on gives false
  // either way.
  if (startOn && endOn) return false;
  return end ? endOn : startOn;
}

bool endOnSurfaceCorner(const SurfacePoleRecord& record, const AcGeCurve3d* curve) {
  Ends ec;
  if (!record.surface || !ec.read(curve)) return false;
  AcGeInterval iu(recognition_tol::kIntervalTol), iv(recognition_tol::kIntervalTol);
  record.surface->getEnvelope(iu, iv);
  const AcGePoint2d low(iu.lowerBound(), iv.lowerBound());
  const AcGePoint2d high(iu.upperBound(), iv.upperBound());
  AcGePoint2d corner;
  // The u codes are tested before the v codes; a first column or row maps to the (umin, vmin)
  // corner, a last one to (umax, vmax).
  if (record.uPoleCode == kPoleFirstColumn)
    corner = low;
  else if (record.uPoleCode == kPoleLastColumn)
    corner = high;
  else if (record.vPoleCode == kPoleFirstRow)
    corner = low;
  else if (record.vPoleCode == kPoleLastRow)
    corner = high;
  else
    return false;
  // Only the curve's end is tested, never its start.
  return ec.e.distanceTo(record.surface->evalPoint(corner)) < ct::kAtCorner;
}

bool isChainClosed(const CurveChain& chain, double tol) {
  if (chain.isEmpty()) return false;
  Ends first, last;
  if (!first.read(chain.first())) return false;
  if (chain.length() == 1) return first.s.distanceTo(first.e) < tol;
  if (!last.read(chain.last())) return false;
  if (chain.length() == 2) {
    // Two joined curves always share one pair of ends; they close only when the other
    // pair meets as well.
    return (first.s.distanceTo(last.e) < tol && first.e.distanceTo(last.s) < tol) ||
           (first.s.distanceTo(last.s) < tol && first.e.distanceTo(last.e) < tol);
  }
  // Three or more curves: any of the four pairings of the first and last curves' ends counts; the
  // curves between are not checked.
  return first.s.distanceTo(last.s) < tol || first.s.distanceTo(last.e) < tol || first.e.distanceTo(last.s) < tol ||
         first.e.distanceTo(last.e) < tol;
}

bool orientCurveChain(CurveChain& chain, double tol) {
  // One curve counts as oriented without its ends being read; an empty chain falls through to
  // false.
  if (chain.length() == 1) return true;
  Ends first;
  if (chain.isEmpty() || !first.read(chain[0])) return false;
  AcGePoint3d prevEnd = first.e;
  for (int i = 1; i < chain.length(); ++i) {
    Ends cur;
    if (!cur.read(chain[i])) return false;
    // Decided once, at the second curve: if the first curve's start touches it, the first runs the
    // wrong way and is reversed so the chain begins at its free end.
    if (i == 1 && (first.s.distanceTo(cur.s) < tol || first.s.distanceTo(cur.e) < tol)) {
      chain[0]->reverseParam();
      if (!first.read(chain[0])) return false;
      prevEnd = first.e;
    }
    if (prevEnd.distanceTo(cur.s) > tol) {
      chain[i]->reverseParam();
      if (!cur.read(chain[i])) return false;
    }
    // Reversal is tried once; this catches a curve with neither end at the previous end. Curves
    // reversed so far stay reversed when this returns false.
    if (prevEnd.distanceTo(cur.s) > tol) {
      acutPrintf(ACRX_T(" the curves are not well connected: within the tolerance: 5f \n"));
      return false;
    }
    prevEnd = cur.e;
  }
  return true;
}

void orientLoop(CurveChain& loop) {
  const int n = loop.length();
  if (n == 2) {
    Ends e0, e1;
    if (!e0.read(loop[0]) || !e1.read(loop[1])) return;
    if (e0.e.distanceTo(e1.e) < e0.e.distanceTo(e1.s)) loop[1]->reverseParam();
    return;
  }
  // Each neighbour pair in turn, the last pair wrapping to loop[0]; ends are read afresh, so a
  // reversal made for one pair is seen by the next.
  for (int b = 0; b < n; ++b) {
    const int c = (b + 1) % n;
    Ends eb, ec;
    if (!eb.read(loop[b]) || !ec.read(loop[c])) return;
    const double es = eb.e.distanceTo(ec.s), ee = eb.e.distanceTo(ec.e);
    const double ss = eb.s.distanceTo(ec.s), se = eb.s.distanceTo(ec.e);
    if (eb.s.distanceTo(eb.e) < ct::kEndsMeet) {
      // b is closed: only c's direction can be chosen.
      if (ee < es) loop[c]->reverseParam();
    } else if (ec.s.distanceTo(ec.e) < ct::kEndsMeet) {
      if (ee > se) loop[c]->reverseParam();
    } else if (ee < es && ee < ss && ee < se) {
      // Example: b (0,0)-(1,0), c (2,0)-(1,0): es 1, ee 0, ss 2, se 1; ee is least, so c is
      // reversed to start at (1,0).
      loop[c]->reverseParam();
    } else if (ss < es && ss < ee && ss < se) {
      loop[b]->reverseParam();
    } else if (se < es && se < ee && se < ss && (se > ct::kEndsMeet || es > ct::kEndsMeet)) {
      // Skipped only when se and es are both within kEndsMeet.
      loop[b]->reverseParam();
      loop[c]->reverseParam();
    }
  }
}

int groupClosedChains(const CurveChain& curves, CurveChainList& chains, double tol) {
  if (curves.isEmpty()) return 0;
  // Curves leave this copy as they join a chain; chains hold the same pointers, not copies of the
  // curves.
  CurveChain work = curves;
  CurveChain chain;
  for (;;) {
    if (chain.isEmpty()) {
      chain.append(work.first());
      work.removeFirst();
    }
    bool progress = false;
    // At most one curve is taken per pass, then the scan restarts, since the chain's ends have
    // moved.
    for (int k = 0; k < work.length(); ++k) {
      AcGeCurve3d* c = work[k];
      Ends ec, first, last;
      if (!ec.read(c) || !first.read(chain.first()) || !last.read(chain.last())) return 1;
      if (endsTouch(ec, first, tol)) {
        chain.insertAt(0, c);
        work.removeAt(k);
        progress = true;
        break;
      }
      if (endsTouch(ec, last, tol)) {
        chain.append(c);
        work.removeAt(k);
        progress = true;
        break;
      }
      // Closure is checked only after a candidate fails to touch, so a chain that has closed is
      // cut off at the first non-touching curve.
      if (isChainClosed(chain, tol)) {
        chains.append(chain);
        chain.removeAll();
        break;
      }
    }
    // Also catches a chain the scan never tested, such as a seed that is itself a closed curve.
    if (!chain.isEmpty() && isChainClosed(chain, tol)) {
      chains.append(chain);
      chain.removeAll();
    }
    if (!chain.isEmpty() && !progress) return 2;
    // An unclosed chain still held here is not appended to chains.
    if (work.isEmpty()) return 0;
  }
}

void splitSingleCurveLoop(CurveChain& loop) {
  if (loop.length() != 1) return;
  AcGeCurve3d* whole = loop[0];
  Ends e;
  if (!e.read(whole) || e.s.distanceTo(e.e) >= ct::kEndsMeet) return;
  AcGeInterval iv;
  whole->getInterval(iv);
  // 66 % along the interval wherever it starts, so the cut always falls inside it.
  const double t = iv.lowerBound() + ct::kSplitShare * (iv.upperBound() - iv.lowerBound());
  // For an interval [2, 5], t = 2 + 0.66 * 3 = 3.98.
  AcGeCurve3d* first = nullptr;
  AcGeCurve3d* second = nullptr;
  whole->getSplitCurves(t, first, second);
  // A curve the host cannot cut stays whole rather than leaving the loop empty.
  if (!first || !second) {
    delete first;
    delete second;
    return;
  }
  // The loop is emptied and the whole curve deleted only once both pieces exist.
  loop.removeAll();
  loop.append(first);
  loop.append(second);
  delete whole;
}

void reverseLoop(ONCurveLoop& loop) {
  for (ON_Curve* c : loop)
    if (c) c->Reverse();
  // Reversing each curve and then their order keeps a head-to-tail loop head to tail, running the
  // other way; null entries keep their place.
  loop.reverse();
}

void sampleCurvePoints(const ON_Curve* curve, AcArray<ON_3dPoint>& points) {
  if (!curve) return;
  const ON_Interval d = curve->Domain();
  const double t0 = d.Min(), t1 = d.Max();
  // The step is fixed at a tenth of the domain, so k = 0 .. 10 lands on both ends; kLoopSamples
  // and this step must change together.
  for (int k = 0; k < ct::kLoopSamples; ++k) points.append(curve->PointAt(t0 + k * 0.1 * (t1 - t0)));
}

bool isLoopClockwise(const ONCurveLoop& loop) {
  AcArray<ON_3dPoint> pts;
  // Curves must be in loop order and head to tail for the joined samples to trace the boundary;
  // each shared end is then sampled twice.
  for (const ON_Curve* c : loop) sampleCurvePoints(c, pts);
  return polygonAreaXY(pts) < 0.0;
}

AcGeCurve3d* copyCurve(const AcGeCurve3d* curve) {
  if (!curve) return nullptr;
  // Unlike getEntityEnds, spline kinds other than NURBS curves and 3D polylines give null here.
  if (curve->isKindOf(AcGe::kCircArc3d)) return new AcGeCircArc3d(*static_cast<const AcGeCircArc3d*>(curve));
  if (curve->isKindOf(AcGe::kEllipArc3d)) return new AcGeEllipArc3d(*static_cast<const AcGeEllipArc3d*>(curve));
  if (curve->isKindOf(AcGe::kLineSeg3d)) return new AcGeLineSeg3d(*static_cast<const AcGeLineSeg3d*>(curve));
  if (curve->isKindOf(AcGe::kNurbCurve3d)) return new AcGeNurbCurve3d(*static_cast<const AcGeNurbCurve3d*>(curve));
  if (curve->isKindOf(AcGe::kPolyline3d)) return new AcGePolyline3d(*static_cast<const AcGePolyline3d*>(curve));
  return nullptr;
}
