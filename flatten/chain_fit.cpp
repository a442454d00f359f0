// Developed chains fitted and refined until the fit follows the exact development.
#include "chain_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gekvec.h"

#include "curve_fitting.h"
#include "flatten_constants.h"
#include "genurb3d.h"
#include "surface_flattener.h"

namespace {

// A segment more than this many times as long as a neighbour is split: a global fit
// through points so unevenly spaced overshoots between them (`>`).
constexpr double kLopsided = 3.0;
// Rounds of refinement, and points of one chain, beyond which the fit is taken as it is.
constexpr int kMostRounds = 40;
constexpr size_t kMostPoints = 20000;
// A segment is cut into this many pieces at the most in one round.
constexpr int kMostPieces = 8;
// Degree of the fit through a refined chain: its error falls with the sixth power of the
// spacing, so that a few dozen points follow a quarter circle to 1e-9 of its radius.
constexpr int kDegree = 5;
// Newton steps towards the nearest point of a fitted curve; from a start near it a few
// suffice.
constexpr int kNewtonSteps = 4;
// Newton steps that move the point by at most this share of the distance searched for
// have settled: what they would gain is far below it (`<=`; 0 still stops a step of 0).
constexpr double kSettled = 1e-3;
// Points of a chain on one circle that make its curve that circle: five fix a conic (an
// ellipse edge, a span of a rational quadratic), one more for good measure; a chain of
// fewer is refined as any other.
constexpr size_t kFewestOnArc = 6;
// An arc is drawn in rational quadratic spans of at most a quarter turn: the weight of a
// span's middle control point, the cosine of half its sweep, stays at or above 0.7.
constexpr double kArcSpanSweep = 0.25 * flat::kFullTurn;
// Points of every span of an arc at which it is checked against its circle (its quarters).
constexpr int kArcChecks = 4;

// A chain of a curve to be followed is fitted first through about every kThinning-th of
// its samples, so that a curve the fit follows easily is drawn with few points; refinement
// adds points where the development needs them. A chain that would keep fewer than
// kDegree + 1 points is fitted through all of them.
constexpr size_t kThinning = 5;

// The curve's development at the middle of one segment, once it has been looked for.
struct Middle {
  bool tried = false;
  double t = 0.0;
  seam::Developed at;
};

AcGePoint3dArray toArray(const seam::Points& points) {
  AcGePoint3dArray array(static_cast<int>(points.size()));
  for (const AcGePoint3d& p : points) array.append(p);
  return array;
}

// The parameters a fit through every point gives them: chord lengths from 0 to 1.
std::vector<double> chordParams(const seam::Points& points) {
  std::vector<double> u(points.size(), 0.0);
  for (size_t i = 1; i < points.size(); ++i) u[i] = u[i - 1] + points[i].distanceTo(points[i - 1]);
  const double total = u.back();
  if (total > 0.0)
    for (double& v : u) v /= total;
  return u;
}

// Newton steps from u towards the point of the curve nearest to `point`, within [lo, hi];
// the least distance met, or the first within `enough`.
double newtonNear(const AcGeNurbCurve3d& curve, const AcGePoint3d& point, double u, double lo,
                  double hi, double enough) {
  // From a good start the point itself is often near enough: no derivatives needed.
  double best = curve.evalPoint(u).distanceTo(point);
  AcGeVector3dArray d;
  for (int step = 0; step < kNewtonSteps && best > enough; ++step) {
    const AcGeVector3d r = curve.evalPoint(u, 2, d) - point;
    best = std::min(best, r.length());
    if (best <= enough) break;
    const double f = r.dotProduct(d[0]);
    double fp = d[0].dotProduct(d[0]) + r.dotProduct(d[1]);
    if (!(fp > 0.0)) fp = d[0].dotProduct(d[0]);  // past a turning point: a gradient step
    if (!(fp > 0.0)) break;                       // no tangent: keep what was found
    const double next = std::min(std::max(u - f / fp, lo), hi);
    // A step that moves the point by a sliver of `enough` brings it no nearer to it.
    if (std::fabs(next - u) * std::sqrt(d[0].dotProduct(d[0])) <= kSettled * enough) break;
    u = next;
  }
  return best;
}

// The chain's points keep one distance from the flat origin, within `tolerance` of their
// mean distance, which goes to `radius`.
bool onOneCircle(const seam::Points& points, double tolerance, double& radius) {
  double sum = 0.0;
  for (const AcGePoint3d& p : points) sum += std::hypot(p.x, p.y);
  radius = sum / static_cast<double>(points.size());
  for (const AcGePoint3d& p : points)
    if (!(std::fabs(std::hypot(p.x, p.y) - radius) <= tolerance)) return false;
  return true;
}

// The polar angles of the points, each taken on from the one before (a turn at the most
// between them); false unless they grow or fall all the way.
bool steadyAngles(const seam::Points& points, std::vector<double>& angles) {
  angles.assign(1, std::atan2(points.front().y, points.front().x));
  for (size_t k = 1; k < points.size(); ++k) {
    const double a = std::atan2(points[k].y, points[k].x);
    angles.push_back(angles.back() + std::remainder(a - angles.back(), flat::kFullTurn));
  }
  for (size_t k = 1; k + 1 < angles.size(); ++k)
    if (!((angles[k + 1] - angles[k]) * (angles[1] - angles[0]) > 0.0)) return false;
  return angles.size() > 1 && angles[1] != angles[0];
}

// The arc of the given radius about the flat origin from the point `from` at the angle a0
// round `sweep` to the point `to`, in rational quadratic spans of equal sweep: each has its
// ends on the circle and its middle control point where the tangents there meet, weighted
// with the cosine of half the span's sweep, so that it is the circle itself. The first and
// last control points are `from` and `to` as given, which lie on the circle up to the
// caller's tolerance and move the arc by no more than that.
AcGeNurbCurve3d* exactArc(const AcGePoint3d& from, const AcGePoint3d& to, double radius, double a0,
                          double sweep) {
  const int spans = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kArcSpanSweep)));
  const double h = sweep / spans, w = std::cos(0.5 * h);
  AcGePoint3dArray points(2 * spans + 1);
  AcGeDoubleArray weights(2 * spans + 1);
  AcGeKnotVector knots;
  auto onCircle = [&](double a, double r) { return AcGePoint3d(r * std::cos(a), r * std::sin(a), 0.0); };
  for (int k = 0; k < 3; ++k) knots.append(0.0);
  points.append(from);
  weights.append(1.0);
  for (int i = 0; i < spans; ++i) {
    points.append(onCircle(a0 + (i + 0.5) * h, radius / w));
    weights.append(w);
    points.append(i + 1 < spans ? onCircle(a0 + (i + 1) * h, radius) : to);
    weights.append(1.0);
    const double knot = i + 1 < spans ? static_cast<double>(i + 1) / spans : 1.0;
    for (int k = 0; k < (i + 1 < spans ? 2 : 3); ++k) knots.append(knot);
  }
  return new AcGeNurbCurve3d(2, knots, points, weights, false);
}

// A chain of a known curve that is an arc about the flat origin (a circle about a cone's
// axis): its points keep one distance from the origin and turn one way about it, less than
// a turn in all, so that its development between them is that arc. It is drawn as that arc
// (exactArc) between the chain's ends, which need no developing however the seam cut the
// chain, and checked against the circle at the quarters of its spans; it is paid from
// `budget`, a point for every control point. Null when the chain is no such arc, or the
// budget cannot pay for it.
AcGeNurbCurve3d* fitArc(const seam::Flat& chain, const seam::Model& model, double tolerance,
                        size_t& budget) {
  const size_t n = chain.points.size();
  double radius = 0.0;
  std::vector<double> angles;
  if (!model.radial || n < kFewestOnArc || !onOneCircle(chain.points, tolerance, radius) ||
      !steadyAngles(chain.points, angles))
    return nullptr;
  const double sweep = angles.back() - angles.front();
  if (!(std::fabs(sweep) < flat::kFullTurn)) return nullptr;
  AcGeNurbCurve3d* arc = exactArc(chain.points.front(), chain.points.back(), radius, angles.front(), sweep);
  const size_t cost = static_cast<size_t>(arc->numControlPoints());
  AcGeKnotVector knots = arc->knots();
  bool kept = cost <= budget;
  for (int k = 0; kept && k + 1 < knots.length(); ++k)
    for (int j = 1; kept && j < kArcChecks && knots[k + 1] > knots[k]; ++j) {
      const AcGePoint3d m = arc->evalPoint(knots[k] + j * (knots[k + 1] - knots[k]) / kArcChecks);
      kept = std::fabs(std::hypot(m.x, m.y) - radius) <= tolerance;
    }
  if (!kept) {
    delete arc;
    return nullptr;
  }
  budget -= cost;
  return arc;
}

}  // namespace

flat::FitBudget flat::fitBudget(size_t samples) {
  return {kRefinementFloor + samples / kSamplesPerRefinement, kDrawnFloor + samples / kSamplesPerDrawn};
}

double distanceNear(const AcGeNurbCurve3d& curve, const AcGePoint3d& point, double a, double b,
                    double start, double enough) {
  AcGeInterval interval;
  curve.getInterval(interval);
  const double w = b - a;
  const double lo = std::max(interval.lowerBound(), a - w), hi = std::min(interval.upperBound(), b + w);
  const double best = newtonNear(curve, point, std::min(std::max(start, lo), hi), lo, hi, enough);
  if (best <= enough) return best;
  // A fit that winds between its points has more than one nearest point near by: the
  // search from the bracket's middle may find the right one.
  const double middle = std::min(std::max(0.5 * (a + b), lo), hi);
  return std::min(best, newtonNear(curve, point, middle, lo, hi, enough));
}

namespace {

// Develops, together, the middles of the chain's segments that were not looked at yet.
void developFreshMiddles(const seam::Flat& chain, const seam::Model& model,
                         const seam::DevelopFn& develop, std::vector<Middle>& middles) {
  std::vector<size_t> fresh;
  std::vector<double> params;
  for (size_t k = 0; k < middles.size(); ++k)
    if (!middles[k].tried) {
      middles[k].tried = true;
      middles[k].t = 0.5 * (chain.spans[k].from + chain.spans[k].to);
      fresh.push_back(k);
      params.push_back(middles[k].t);
    }
  std::vector<seam::Developed> developed;
  seam::developWithin(chain, fresh, params, model, develop, developed);
  for (size_t i = 0; i < fresh.size(); ++i) middles[fresh[i]].at = developed[i];
}

// How many pieces each segment of the chain is cut into, 1 for a segment the fit of the
// given degree follows: where the fit misses the middle by e, the fit's error falls with the
// spacing to the power degree + 1, so that many pieces as bring e under the tolerance; a
// lopsided segment is cut into pieces as long as twice its shorter neighbour. False when
// every segment stays whole.
bool piecesPerSegment(const seam::Flat& chain, const AcGeNurbCurve3d& curve,
                      const std::vector<Middle>& middles, int degree, double tolerance,
                      std::vector<int>& pieces, std::vector<char>& missed) {
  const size_t n = chain.points.size();
  const std::vector<double> u = chordParams(chain.points);
  std::vector<double> chord(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) chord[k] = chain.points[k].distanceTo(chain.points[k + 1]);
  pieces.assign(n - 1, 1);
  missed.assign(n - 1, 0);
  bool any = false;
  for (size_t k = 0; k + 1 < n; ++k) {
    const Middle& m = middles[k];
    if (!m.at.ok || chord[k] < tolerance) continue;
    // The shorter neighbour, against which a segment is lopsided.
    double neighbour = HUGE_VAL;
    if (k > 0) neighbour = std::max(chord[k - 1], tolerance);
    if (k + 2 < n) neighbour = std::min(neighbour, std::max(chord[k + 1], tolerance));
    const bool lopsided = chord[k] > kLopsided * neighbour;
    // The fit's parameter of the middle, by its chords to the segment's ends, as the fit
    // spaces its own parameters.
    const double before = m.at.point.distanceTo(chain.points[k]);
    const double after = m.at.point.distanceTo(chain.points[k + 1]);
    const double share = before + after > 0.0 ? before / (before + after) : 0.5;
    const double miss = lopsided ? 0.0
                                 : distanceNear(curve, m.at.point, u[k], u[k + 1],
                                                u[k] + share * (u[k + 1] - u[k]), tolerance);
    if (!lopsided && !(miss > tolerance)) continue;
    const double more = lopsided ? std::ceil(0.5 * chord[k] / neighbour)
                                 : std::ceil(std::pow(miss / tolerance, 1.0 / (degree + 1)));
    pieces[k] = static_cast<int>(std::min(std::max(more, 2.0), static_cast<double>(kMostPieces)));
    missed[k] = !lopsided;
    any = true;
  }
  return any;
}

// A chain thinned for its first fit: the chain as it came, and which of its points were kept.
struct Thinned {
  seam::Flat whole;
  std::vector<size_t> keep;
};

// How the samples let go in a segment of the thinned chain come back: not at all, as the
// answer to the first fit's miss at its middle, or to cut a lopsided segment.
enum Back : char { kNotBack, kAnswer, kEvenOut };

// The segments of the thinned chain to be cut into at most as many pieces as the samples
// let go in them make: their samples are put back in place of new points (back: a segment
// that missed its middle as kAnswer, a lopsided one as kEvenOut), and they are cut no
// further this round (pieces 1). The count of those samples.
size_t samplesBack(const Thinned& thin, const std::vector<char>& missed, std::vector<int>& pieces,
                   std::vector<char>& back) {
  back.assign(pieces.size(), kNotBack);
  size_t count = 0;
  for (size_t k = 0; k < pieces.size() && !thin.keep.empty(); ++k) {
    const size_t between = thin.keep[k + 1] - thin.keep[k];
    if (pieces[k] < 2 || between < static_cast<size_t>(pieces[k])) continue;
    back[k] = missed[k] ? kAnswer : kEvenOut;
    pieces[k] = 1;
    count += between - 1;
  }
  // The samples put back move the fit everywhere: a segment with no sample let go in it
  // is looked at again against the fit through them before new points are developed in it.
  if (count > 0)
    for (size_t k = 0; k < back.size(); ++k)
      if (back[k] == kNotBack && thin.keep[k + 1] - thin.keep[k] == 1) pieces[k] = 1;
  return count;
}

// What the next round of a chain of n points cut into the given pieces costs: the points
// it develops (one fewer than its pieces in every segment cut, and the middles of the
// pieces) and those it fits (the chain with the new points and the samples put back).
size_t refinementCost(const std::vector<int>& pieces, size_t n, size_t samples) {
  size_t cost = n + samples;
  for (int p : pieces)
    if (p > 1) cost += 3 * static_cast<size_t>(p) - 2;
  return cost;
}

// Cuts every segment into its number of pieces: the new points developed together, then
// put in in one pass with the samples put back (`back`, from `thin`); the middles of the
// segments cut are looked for again, but for those of a segment whose samples answer its
// miss: the fit's miss falls with the spacing to the power degree + 1, so that the miss
// that asked for no more pieces than the samples make is answered, and looking would cost
// a development and a search for each of them and find nothing.
void cutSegments(seam::Flat& chain, const seam::Model& model, const seam::DevelopFn& develop,
                 const std::vector<int>& pieces, const Thinned& thin, const std::vector<char>& back,
                 std::vector<Middle>& middles) {
  std::vector<size_t> cut;
  std::vector<double> at;
  for (size_t k = 0; k < pieces.size(); ++k)
    for (int j = 1; j < pieces[k]; ++j) {
      cut.push_back(k);
      at.push_back(chain.spans[k].from + (chain.spans[k].to - chain.spans[k].from) * j / pieces[k]);
    }
  std::vector<seam::Developed> developed;
  seam::developWithin(chain, cut, at, model, develop, developed);
  // A point that could not be developed leaves its stretch to the next; the pieces of a
  // segment cut are looked at afresh, the other segments keep their middles.
  std::vector<seam::Insert> inserts;
  std::vector<size_t> added(pieces.size(), 0);
  size_t next = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (!back.empty() && back[k] != kNotBack) {
      for (size_t j = thin.keep[k] + 1; j < thin.keep[k + 1]; ++j)
        inserts.push_back({k, thin.whole.spans[j].from, thin.whole.points[j], thin.whole.coords[j]});
      added[k] = thin.keep[k + 1] - thin.keep[k] - 1;
      continue;
    }
    for (; next < cut.size() && cut[next] == k; ++next)
      if (developed[next].ok) {
        inserts.push_back({k, at[next], developed[next].point, developed[next].coord});
        ++added[k];
      }
  }
  seam::splitSegments(chain, inserts);
  Middle answered;
  answered.tried = true;
  std::vector<Middle> kept;
  kept.reserve(middles.size() + inserts.size());
  for (size_t k = 0; k < middles.size(); ++k) {
    if (added[k] == 0)
      kept.push_back(middles[k]);
    else
      kept.insert(kept.end(), added[k] + 1, !back.empty() && back[k] == kAnswer ? answered : Middle());
  }
  middles.swap(kept);
}

// Keeps about every kThinning-th point of the chain, its ends and every point where its
// spans do not meet; of the points let go between two kept ones, the one in the middle
// stands for the middle of their segment, already developed. `middles` gets a middle for
// every segment of the chain kept (none yet where no point was let go). A chain thinned
// leaves its points as they came, and which were kept, in `thinned`.
void thinChain(seam::Flat& chain, std::vector<Middle>& middles, Thinned& thinned) {
  const size_t n = chain.points.size();
  const size_t segments = (n - 1 + kThinning - 1) / kThinning;
  if (segments < kDegree) {
    middles.assign(n - 1, Middle());
    return;
  }
  std::vector<size_t> keep{0};
  keep.reserve(segments + 1);
  for (size_t j = 1; j <= segments; ++j) {
    const size_t next = (j * (n - 1) + segments / 2) / segments;
    for (size_t i = keep.back() + 1; i < next; ++i)
      if (chain.spans[i - 1].to != chain.spans[i].from) keep.push_back(i);
    keep.push_back(next);
  }
  // The thinned chain is built at its size: a chain of 100,000 spans is held once more
  // only at a fifth of its length.
  seam::Flat thin;
  thin.at = chain.at;
  thin.points.reserve(keep.size());
  thin.coords.reserve(keep.size());
  thin.spans.reserve(keep.size() - 1);
  std::vector<Middle> kept;
  kept.reserve(keep.size() - 1);
  for (size_t j = 0; j < keep.size(); ++j) {
    const size_t i = keep[j];
    thin.points.push_back(chain.points[i]);
    thin.coords.push_back(chain.coords[i]);
    if (j + 1 == keep.size()) break;
    const size_t b = keep[j + 1];
    thin.spans.push_back({chain.spans[i].from, chain.spans[b - 1].to});
    Middle m;
    if (b - i > 1) {
      const size_t mid = (i + b) / 2;
      m.tried = true;
      m.t = chain.spans[mid].from;
      m.at.ok = true;
      m.at.point = chain.points[mid];
      m.at.coord = chain.coords[mid];
    }
    kept.push_back(m);
  }
  thinned.whole = std::move(chain);
  thinned.keep = std::move(keep);
  chain = std::move(thin);
  middles.swap(kept);
}

}  // namespace

AcGeNurbCurve3d* fitChain(seam::Flat& chain, const seam::Model& model,
                          const seam::DevelopFn& develop, double tolerance, flat::FitBudget& budget) {
  size_t n = chain.points.size();
  // A straight chain is drawn through its ends.
  if (!(tolerance > 0.0) || n <= 2 || !chain.at || chain.spans.size() + 1 != n ||
      alongOneSegment(chain.points))
    return fitCurve(chain.points);
  if (AcGeNurbCurve3d* arc = fitArc(chain, model, tolerance, budget.work)) return arc;
  std::vector<Middle> middles;
  // The chain as it came is kept until the first round is made: where the first fit fails,
  // the development is drawn through all of its points, and where it misses, the samples
  // let go may be put back.
  Thinned thin;
  thinChain(chain, middles, thin);
  n = chain.points.size();
  // The first fit is drawn whatever is left; it is refined only when the work pays for it
  // and its middles.
  const bool refine = budget.work >= 2 * n - 1;
  if (refine) budget.work -= 2 * n - 1;
  std::vector<int> pieces;
  std::vector<char> missed, back;
  for (int round = 1;; ++round) {
    if (refine) developFreshMiddles(chain, model, develop, middles);
    // Every point kept is the curve's own: the fit drops none of them.
    const int degree = static_cast<int>(std::min<size_t>(n - 1, kDegree));
    AcGeNurbCurve3d* curve = fitCurveOverInterval(toArray(chain.points), degree, 0.0, 1.0);
    if (!curve) return fitCurve(thin.whole.points.empty() ? chain.points : thin.whole.points);
    if (!refine || !piecesPerSegment(chain, *curve, middles, degree, tolerance, pieces, missed) ||
        round >= kMostRounds || n >= kMostPoints)
      return curve;
    // The samples put back may draw more points than new ones would: a round that cannot
    // pay for them develops new points only.
    const std::vector<int> asked = pieces;
    size_t samples = samplesBack(thin, missed, pieces, back);
    size_t cost = refinementCost(pieces, n, samples);
    size_t added = samples;
    for (int p : pieces) added += static_cast<size_t>(p - 1);
    if (samples > 0 && (cost > budget.work || added > budget.drawn)) {
      pieces = asked;
      back.clear();
      samples = 0;
      cost = refinementCost(pieces, n, 0);
      added = 0;
      for (int p : pieces) added += static_cast<size_t>(p - 1);
    }
    if (cost > budget.work || added > budget.drawn) return curve;
    budget.work -= cost;
    budget.drawn -= added;
    delete curve;
    cutSegments(chain, model, develop, pieces, thin, back, middles);
    thin = Thinned();
    n = chain.points.size();
  }
}
