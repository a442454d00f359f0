// Developed chains fitted and refined until the fit follows the exact development.
#include "chain_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curve_fitting.h"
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
    if (next == u) break;
    u = next;
  }
  return best;
}

}  // namespace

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
                      std::vector<int>& pieces) {
  const size_t n = chain.points.size();
  const std::vector<double> u = chordParams(chain.points);
  std::vector<double> chord(n - 1);
  for (size_t k = 0; k + 1 < n; ++k) chord[k] = chain.points[k].distanceTo(chain.points[k + 1]);
  pieces.assign(n - 1, 1);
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
    any = true;
  }
  return any;
}

// Cuts every segment into its number of pieces: the new points developed together, then
// put in from the back; the middles of the segments cut are looked for again.
void cutSegments(seam::Flat& chain, const seam::Model& model, const seam::DevelopFn& develop,
                 const std::vector<int>& pieces, std::vector<Middle>& middles) {
  std::vector<size_t> cut;
  std::vector<double> at;
  for (size_t k = 0; k < pieces.size(); ++k)
    for (int j = 1; j < pieces[k]; ++j) {
      cut.push_back(k);
      at.push_back(chain.spans[k].from + (chain.spans[k].to - chain.spans[k].from) * j / pieces[k]);
    }
  std::vector<seam::Developed> developed;
  seam::developWithin(chain, cut, at, model, develop, developed);
  for (size_t i = cut.size(); i-- > 0;) {
    // Points of one segment come in order, so that the last is put in first, and a point
    // that could not be developed leaves its stretch to the next.
    if (!developed[i].ok) continue;
    const size_t k = cut[i];
    seam::splitSegment(chain, k, at[i], developed[i].point, developed[i].coord);
    middles[k] = Middle();
    middles.insert(middles.begin() + static_cast<std::ptrdiff_t>(k) + 1, Middle());
  }
}

}  // namespace

AcGeNurbCurve3d* fitChain(seam::Flat& chain, const seam::Model& model,
                          const seam::DevelopFn& develop, double tolerance) {
  size_t n = chain.points.size();
  if (!(tolerance > 0.0) || n <= 2 || !chain.at || chain.spans.size() + 1 != n)
    return fitCurve(chain.points);
  std::vector<Middle> middles(n - 1);
  std::vector<int> pieces;
  for (int round = 1;; ++round) {
    developFreshMiddles(chain, model, develop, middles);
    // Every point is the curve's own: none may be thinned away.
    const int degree = static_cast<int>(std::min<size_t>(n - 1, kDegree));
    AcGeNurbCurve3d* curve = fitCurveOverInterval(toArray(chain.points), degree, 0.0, 1.0);
    if (!curve) return makeCurveFromPoints(toArray(chain.points));
    const bool any = piecesPerSegment(chain, *curve, middles, degree, tolerance, pieces);
    if (!any || round >= kMostRounds || n >= kMostPoints) return curve;
    delete curve;
    cutSegments(chain, model, develop, pieces, middles);
    n = chain.points.size();
  }
}
