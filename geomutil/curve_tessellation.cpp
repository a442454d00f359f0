#include "curve_tessellation.h"

#include <algorithm>
#include <cmath>

#include "gearc3d.h"
#include "geell3d.h"
#include "gekvec.h"
#include "geline3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"
#include "hermite_span.h"

namespace {

// Smallest chord tolerance for NURBS curves (model units); finer asks give no better
// pattern and cost many samples.
constexpr double kMinNurbsTol = 0.0001;
// The end point is not appended when it is at most this far from the last sample.
constexpr double kEndPointGap = 0.0001;
// Fewest pieces of an arc.
constexpr int kMinArcPieces = 10;
// Closing point of the adaptive samples counts as the end point when within this (<).
constexpr double kSameEndPoint = 1e-6;
// Turn of the tangent allowed per adaptive span, degrees.
constexpr double kSplineAngleTol = 0.5;
// Douglas-Peucker tolerance of the NURBS samples, as a fraction of the chord tolerance.
constexpr double kThinFraction = 0.1;
// Derivatives and lengths below this are treated as zero (<).
constexpr double kTiny = 1e-8;
// Douglas-Peucker tolerance of thinPointList.
constexpr float kThinTol = 1e-5f;
// Bisection depth at which a piece is taken as straight whatever it looks like; never
// reached by a positive tolerance on a sensible curve (a million pieces).
constexpr int kMaxBisectDepth = 20;
// Most pieces of one arc. A full circle in a million steps keeps its chords within 5e-12
// of its radius, finer than coordinates on the circle resolve; a tolerance asking for more
// only costs memory (a tolerance far below the radius gives a step angle of 0).
constexpr int kMaxArcPieces = 1000000;

// The angle whose chord on a circle of radius r has a sagitta of tol; NaN when tol > 2r.
double stepAngle(double r, double tol) { return 2.0 * std::acos((r - tol) / r); }

// Whole part of a piece count: 0 for NaN or negative values, at most kMaxArcPieces.
int wholeCount(double x) {
  if (!(x >= 0.0)) return 0;
  if (x >= kMaxArcPieces) return kMaxArcPieces;
  return static_cast<int>(x);
}

void appendEndPoint(AcGePoint3dArray& out, int firstNew, const AcGePoint3d& end) {
  if (out.length() > firstNew && out.last().distanceTo(end) <= kEndPointGap) return;
  out.append(end);
}

// Sagitta of a chord of length c on a circle of radius r.
double sagitta(double r, double c) {
  const double h = r * r - 0.25 * c * c;
  return r - std::sqrt(h > 0.0 ? h : 0.0);
}

// Arc method for a NURBS curve known to be the circular arc `arc`: uniform parameter steps.
// The parameter does not run at a constant angular speed on a rational arc, so the count
// is raised until every chord is within tol.
void tessellateNurbsArc(AcGePointOnCurve3d& pc, const AcGeCircArc3d& arc, double a, double b, double tol,
                        AcGePoint3dArray& out) {
  const double r = arc.radius();
  const double theta = arc.endAng() - arc.startAng();
  int count = std::max(kMinArcPieces, wholeCount(theta / stepAngle(r, tol)));
  AcGePoint3dArray pts;
  for (int round = 0; round < 8; ++round) {
    pts.removeAll();
    const double h = (b - a) / count;
    for (int i = 0; i < count; ++i) pts.append(pc.point(a + i * h));
    pts.append(pc.point(b));
    double worst = 0.0;
    for (int i = 0; i + 1 < pts.length(); ++i) worst = std::max(worst, sagitta(r, pts[i].distanceTo(pts[i + 1])));
    if (worst <= tol || count >= kMaxArcPieces) break;
    // Sagitta grows with the square of the step.
    count = std::max(count + 1, wholeCount(std::ceil(count * std::sqrt(worst / tol))));
  }
  const int firstNew = out.length();
  for (int i = 0; i + 1 < pts.length(); ++i) out.append(pts[i]);
  appendEndPoint(out, firstNew, pts.last());
}

// Adaptive method for a NURBS curve: Hermite-judged samples thinned by Douglas-Peucker.
void tessellateNurbsAdaptive(const AcGeSplineEnt3d& spline, AcGePointOnCurve3d& pc, double a, double b, double tol,
                             AcGePoint3dArray& out) {
  AcGeDoubleArray params;
  AcGePoint3dArray S;
  adaptiveSplineSamples(spline, AcGeInterval(a, b, 1e-12), tol, kSplineAngleTol, 0.0, params, S);
  const AcGePoint3d end = pc.point(b);
  if (!S.isEmpty() && S.last().distanceTo(end) < kSameEndPoint) S.removeLast();
  S.append(end);
  AcGeIntArray flags;
  flags.setLogicalLength(S.length());
  flags.setAll(0);
  flags.first() = 1;
  flags.last() = 1;
  markDouglasPeucker(static_cast<float>(kThinFraction * tol), S, 0, S.length() - 1, flags);
  for (int i = 0; i < S.length(); ++i)
    if (flags[i] == 1) out.append(S[i]);
}

bool tessellateNurbs(const AcGeSplineEnt3d& spline, double a, double b, AcGePoint3dArray& out, double tol) {
  if (tol < kMinNurbsTol) tol = kMinNurbsTol;
  AcGePointOnCurve3d pc(spline);
  const AcGePoint3d Pa = pc.point(a), Pb = pc.point(b), Pm = pc.point((a + b) * 0.5);
  AcGeCircArc3d arc;
  AcGeError err = AcGe::kOk;
  // Coincident or collinear samples make no arc: such a curve is no arc either.
  arc.set(Pa, Pm, Pb, err);
  bool onArc = err == AcGe::kOk;
  for (int i = 1; onArc && i <= 9; ++i) onArc = arc.isOn(pc.point(a + i * 0.1 * (b - a)), AcGeContext::gTol);
  if (onArc)
    tessellateNurbsArc(pc, arc, a, b, tol, out);
  else
    tessellateNurbsAdaptive(spline, pc, a, b, tol, out);
  return true;
}

// Circular and elliptical arcs: steps of the angle whose chord has a sagitta of tol on the
// circle of radius r, at least ten pieces.
void tessellateArc(const AcGeCurve3d& curve, double r, double a, double b, double tol, AcGePoint3dArray& out) {
  AcGePointOnCurve3d pc(curve);
  const double alpha = stepAngle(r, tol);
  const double steps = (b - a) / alpha;
  int count = wholeCount(steps);
  double h = alpha;
  if (count < kMinArcPieces) {
    count = kMinArcPieces;
    h = (b - a) / kMinArcPieces;
  } else if (steps > kMaxArcPieces) {
    // As many pieces as are allowed, spread over the whole range.
    h = (b - a) / kMaxArcPieces;
  }
  const int firstNew = out.length();
  for (int i = 0; i < count; ++i) out.append(pc.point(a + i * h));
  const AcGePoint3d end = pc.point(b);
  if (h == alpha) {
    // The remainder after the whole steps is shorter than one step; without a sample at
    // a + count alpha the last chord would span up to two steps and stray up to four
    // times the tolerance.
    const double t = a + count * alpha;
    if (t < b) {
      const AcGePoint3d p = pc.point(t);
      if (p.distanceTo(end) > kEndPointGap) out.append(p);
    }
  }
  appendEndPoint(out, firstNew, end);
}

}  // namespace

bool tessellateCurve(const AcGeCurve3d& curve, double a, double b, AcGePoint3dArray& out, double tol) {
  // A chord is never within a tolerance of 0 of a curved piece: the arc step would be 0
  // and the piece count without end. NaN is refused here too.
  if (!(tol > 0.0)) return false;
  if (curve.isKindOf(AcGe::kNurbCurve3d))
    return tessellateNurbs(static_cast<const AcGeSplineEnt3d&>(curve), a, b, out, tol);
  if (curve.isKindOf(AcGe::kCircArc3d)) {
    tessellateArc(curve, static_cast<const AcGeCircArc3d&>(curve).radius(), a, b, tol, out);
    return true;
  }
  if (curve.isKindOf(AcGe::kEllipArc3d)) {
    // The parameter is the eccentric angle: a step that keeps the circle of the major
    // radius within tol keeps the ellipse (its image under a shrink) within tol too.
    tessellateArc(curve, static_cast<const AcGeEllipArc3d&>(curve).majorRadius(), a, b, tol, out);
    return true;
  }
  if (curve.isKindOf(AcGe::kLineSeg3d)) {
    AcGePointOnCurve3d pc(curve);
    out.append(pc.point(a));
    out.append(pc.point(b));
    return true;
  }
  if (curve.isKindOf(AcGe::kPolyline3d)) {
    const AcGePolyline3d& poly = static_cast<const AcGePolyline3d&>(curve);
    const int n = poly.numFitPoints();
    if (n == 1) return true;
    for (int i = 0; i < n; ++i) out.append(poly.fitPointAt(i));
    return true;
  }
  return false;
}

namespace {

// The candidates of one span of adaptiveSplineSamples and what they are judged by. The
// spans accepted so far end at t, with the point Ps and the first derivative Ts there; a
// candidate covers h from t and ends at Pe with the derivative Te.
struct SpanSearch {
  SpanSearch(AcGePointOnCurve3d& pc, const AcGeDoubleArray& K, double lo, double hi,
             double chordTol, double angleTol, double maxChord, const AcGePoint3d& Ps,
             const AcGeVector3d& Ts)
      : pc(pc), K(K), hi(hi), L(hi - lo), minStep(L / 100000.0), chordTol(chordTol),
        angleTol(angleTol), maxChordSq(maxChord * maxChord), t(lo), h(L), Ps(Ps), Ts(Ts) {}

  // End point and derivative of the candidate; a vanishing derivative is looked for just
  // inside the span, then taken from the span's start.
  void evalEnd(double s) {
    Pe = pc.point(s);
    Te = pc.deriv(1, s);
    if (Te.length() < kTiny) {
      Te = pc.deriv(1, t + 0.99 * h);
      if (Te.length() < kTiny) Te = Ts;
    }
  }

  // The Hermite verdict on the candidate; the end test alone misses wiggles inside the
  // span, so a span it would take is tested at its quarter points too.
  SpanVerdict judge() {
    SpanVerdict v = testHermiteSpan(h, Ps, Ts, Pe, Te, chordTol, angleTol, maxChordSq);
    if (v == SpanVerdict::split) return v;
    knotSpanQuarterPoints(t, t + h, K, Q);
    for (int k = 0; k < Q.length(); ++k) {
      const double s = Q[k];
      const AcGeVector3d Ts2 = pc.deriv(1, s);
      if (Ts2.length() < kTiny) continue;
      if (testHermiteSpan(s - t, Ps, Ts, pc.point(s), Ts2, chordTol, angleTol, maxChordSq) ==
          SpanVerdict::split)
        return SpanVerdict::split;
    }
    return v;
  }

  // Tries candidates, longer while they are good and shorter while they are not, until
  // one is taken; h, Pe and Te are then the taken span's.
  void findSpan() {
    enum class Direction { none, grow, shrink };
    ++spans;
    Direction direction = Direction::none;
    int tries = 0;
    for (;;) {
      ++tries;
      if (t + h > hi) h = hi - t;
      // Stretch to the end rather than leave a remainder shorter than one step.
      if (t + h < hi - 1e-8 && t + 2.0 * h > hi + 1e-8) h = hi - t;
      evalEnd(t + h);

      if (h <= minStep - 1e-8) {
        if (h < minStep && hi - t > h) {
          // Never step past the end of the interval.
          h = std::min(minStep, hi - t);
          evalEnd(t + h);
        }
        return;
      }

      SpanVerdict v = judge();
      if (tries > 100) return;

      if (v == SpanVerdict::grow) {
        // A closed curve's first candidate has its ends together and looks perfect.
        if (spans == 1 && std::fabs(h - L) < 1e-8 && Pe.distanceTo(Ps) < kSameEndPoint) {
          v = SpanVerdict::split;
        } else {
          lastGood = h;
          direction = Direction::grow;
          h = 2.0 * h;
          if (h > hi - t + 1e-8) {
            h = hi - t;
            Pe = pc.point(hi);
            Te = pc.deriv(1, hi);
            return;
          }
          continue;
        }
      }
      if (v == SpanVerdict::split) {
        if (direction == Direction::grow) {
          h = lastGood;
          evalEnd(t + h);
          return;
        }
        direction = Direction::shrink;
        h = h / 2.0;
        if (h < minStep) {
          h = std::min(minStep, hi - t);
          evalEnd(t + h);
          return;
        }
        continue;
      }
      return;
    }
  }

  AcGePointOnCurve3d& pc;
  const AcGeDoubleArray& K;
  const double hi, L, minStep, chordTol, angleTol, maxChordSq;
  double t, h;
  AcGePoint3d Ps;
  AcGeVector3d Ts;
  double lastGood = 0.0;
  int spans = 0;
  AcGePoint3d Pe;
  AcGeVector3d Te;
  AcGeDoubleArray Q;
};

}  // namespace

bool adaptiveSplineSamples(const AcGeSplineEnt3d& curve, const AcGeInterval& interval, double chordTol,
                           double angleTol, double maxChord, AcGeDoubleArray& params, AcGePoint3dArray& points) {
  params.removeAll();
  points.removeAll();
  AcGeDoubleArray K;
  curve.knots().getDistinctKnots(K);

  AcGePointOnCurve3d pc(curve);
  const double lo = interval.lowerBound(), hi = interval.upperBound();
  const AcGePoint3d Ps = pc.point(lo);
  const AcGeVector3d Ts = pc.deriv(1, lo);
  // No start direction or no length: nothing to sample.
  if (Ts.length() < kTiny) return false;
  if (curve.length(lo, hi, AcGeContext::gTol.equalPoint()) < kTiny) return false;

  AcGeLine3d line;
  if (curve.isLinear(line, AcGeContext::gTol)) {
    points.append(pc.point(lo));
    points.append(pc.point(hi));
    params.append(lo);
    params.append(hi);
    return true;
  }

  SpanSearch span(pc, K, lo, hi, chordTol, angleTol, maxChord, Ps, Ts);
  // Sampling stops this close to the end (the caller closes with the end point). Never more
  // than the smallest step: on a short parameter range a fixed 1e-5 would leave a visible
  // piece of the curve to one chord.
  const double endGap = std::min(1e-5, span.minStep);
  params.append(lo);
  points.append(Ps);
  do {
    span.findSpan();
    span.t = span.t + span.h;
    params.append(span.t);
    points.append(span.Pe);
    span.Ps = span.Pe;
    span.Ts = span.Te;
    if (span.h > hi - span.t) span.h = hi - span.t;
  } while (std::fabs(span.t - hi) >= endGap);
  return true;
}

void knotSpanQuarterPoints(double t0, double t1, const AcGeDoubleArray& K, AcGeDoubleArray& out) {
  out.removeAll();
  const int n = K.length();
  if (n == 0) {
    out.append(t0);
    out.append(t1);
    return;
  }
  int i = n - 1;
  for (int m = 0; m < n; ++m) {
    if (K[m] >= t0 - 1e-8) {
      i = m;
      break;
    }
  }
  int k = 0;
  for (int m = n - 1; m >= 0; --m) {
    if (K[m] <= t1 + 1e-8) {
      k = m;
      break;
    }
  }
  auto quarters = [&out](double u, double w) {
    out.append(u + 0.25 * (w - u));
    out.append(u + 0.5 * (w - u));
    out.append(u + 0.75 * (w - u));
  };
  if (i < k) {
    quarters(t0, K[i]);
    for (int j = i + 1; j <= k; ++j) quarters(K[j - 1], K[j]);
    quarters(K[k], t1);
  } else {
    quarters(t0, t1);
  }
}

void markDouglasPeucker(float tol, const AcGePoint3dArray& pts, int i, int j, AcGeIntArray& flags) {
  const float tolSq = tol * tol;
  while (j > i + 1) {
    const AcGePoint3d A = pts[i], B = pts[j];
    const AcGeVector3d d = B - A;
    const double L2 = d.dotProduct(d);
    float maxD = 0.0f;
    int index = i;
    for (int k = i + 1; k <= j - 1; ++k) {
      const AcGeVector3d w = pts[k] - A;
      const double c = w.dotProduct(d);
      double dist2;
      // c <= 0 also covers a chord of no length (a closed run), so L2 never divides.
      if (c <= 0.0)
        dist2 = w.lengthSqrd();
      else if (c >= L2)
        dist2 = (pts[k] - B).lengthSqrd();
      else
        dist2 = (A + (c / L2) * d - pts[k]).lengthSqrd();
      const float f = static_cast<float>(dist2);
      if (f > maxD) {
        maxD = f;
        index = k;
      }
    }
    if (maxD <= tolSq) return;
    flags[index] = 1;
    markDouglasPeucker(tol, pts, i, index, flags);
    i = index;
  }
}

void thinPointList(const AcGePoint3dArray& in, AcGePoint3dArray& out) {
  const int n = in.length();
  if (n == 0) return;
  AcGeIntArray flags;
  flags.setLogicalLength(n);
  flags.setAll(0);
  flags.first() = 1;
  flags.last() = 1;
  markDouglasPeucker(kThinTol, in, 0, n - 1, flags);
  for (int i = 0; i < n; ++i)
    if (flags[i] == 1) out.append(in[i]);
}

bool isSpanStraight(AcGePointOnCurve3d& evaluator, double a, double b, double tol) {
  const double h = (b - a) / 5.0;
  const AcGePoint3d P = evaluator.point(a);
  const AcGePoint3d Q = evaluator.point(b);
  if (P.distanceTo(Q) < tol) {
    // Ends together: the piece is straight only when it does not leave its start, else a
    // closed curve would be taken as a single point.
    for (int i = 1; i <= 4; ++i)
      if (evaluator.point(a + i * h).distanceTo(P) > tol) return false;
    return true;
  }
  AcGeVector3d u = Q - P;
  u.normalize(AcGeContext::gTol);
  for (int i = 1; i <= 4; ++i) {
    const AcGePoint3d X = evaluator.point(a + i * h);
    const AcGePoint3d F = P + (X - P).dotProduct(u) * u;
    if (F.distanceTo(X) > tol) return false;
  }
  return true;
}

namespace {

void bisect(AcGePointOnCurve3d& evaluator, double a, double b, double tol, AcGePoint3dArray& out, bool addStart,
            int depth) {
  const AcGePoint3d X = evaluator.point(a);
  if (addStart && (out.isEmpty() || out.last().distanceTo(X) >= tol)) out.append(X);
  // A tolerance of at most 0 is never met by a curved piece: take the span as it is.
  if (!(tol > 0.0) || depth >= kMaxBisectDepth) return;
  if (isSpanStraight(evaluator, a, b, tol)) return;
  const double m = (a + b) * 0.5;
  bisect(evaluator, a, m, tol, out, false, depth + 1);
  bisect(evaluator, m, b, tol, out, true, depth + 1);
}

}  // namespace

bool bisectUntilStraight(AcGePointOnCurve3d& evaluator, double a, double b, double tol, AcGePoint3dArray& out,
                         bool addStart) {
  bisect(evaluator, a, b, tol, out, addStart, 0);
  return true;
}
