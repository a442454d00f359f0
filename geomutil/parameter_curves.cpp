#include "parameter_curves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curve_fitting.h"
#include "gecurv3d.h"
#include "gedblar.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geometry_converters.h"
#include "geponc3d.h"
#include "geponsrf.h"
#include "gesent3d.h"
#include "gesurf.h"
#include "opennurbs.h"

namespace {

// Host parameter intervals compare their bounds this closely.
const double kIntervalTolerance = 1e-12;
// Two knots closer than this count as one in the host's knot vectors.
const double kKnotTolerance = 1e-9;
// A parameter within this (< test) of a seam bound lies on the seam.
const double kSeamTolerance = 1e-6;
// Fractions of the polyline whose points tell on which side of a seam its ends belong.
const double kNearStart = 0.1;
const double kNearEnd = 0.9;
// The subdivision tolerance per unit of the curve's length.
const double kDeviationPerLength = 0.001;
// Nodes deeper than this are not halved again: at most 16 leaves per span.
const int kDeepestSplit = 3;
// A piece with a chord shorter than this (< test), or a parameter range shorter than
// kShortestRange, is never halved.
const double kShortestChord = 0.001;
const double kShortestRange = 1e-6;
// Samples of a piece checked against its chord: 0 to 100 steps of 0.01.
const int kChordSamples = 100;
const double kChordStep = 0.01;
// A carrier shorter than this (< test) carries nothing; points closer than this count as one.
const double kCarrierTolerance = 1e-5;
// Samples of a curve tested on a carrier; the two that tell its direction.
const int kCarrierSamples = 10;
const int kDirectionSampleA = 2;
const int kDirectionSampleB = 8;
// Points along a parameter-space line segment: 0 to 100 steps of 0.01.
const int kLineSteps = 100;
const double kLineStep = 0.01;
// Equal steps per knot span of a parameter-space spline taken to the surface.
const int kStepsPerSpan = 8;

using OnCurvePtr = std::unique_ptr<ON_Curve>;
using OnNurbsPtr = std::unique_ptr<ON_NurbsCurve>;

AcGePoint2d paramOf(const AcGeSurface& surface, const AcGePoint3d& p) {
  return surface.paramOf(p, AcGeContext::gTol);
}

// One coordinate of the seam rule: an end on a bound goes to the side of its neighbour.
void snapEnd(double& c, double neighbour, double lo, double hi) {
  const double mid = 0.5 * hi + 0.5 * lo;
  if (std::fabs(c - lo) < kSeamTolerance) {
    if (neighbour > mid) c = hi;
  } else if (std::fabs(c - hi) < kSeamTolerance) {
    if (neighbour < mid) c = lo;
  }
}

// Deletes a tree's nodes below `root` and what they own, then `root` itself.
struct TreeDeleter {
  void operator()(PullbackNode* root) const {
    freePullbackTree(root);
    delete root;
  }
};
using TreePtr = std::unique_ptr<PullbackNode, TreeDeleter>;

}  // namespace

AcGeNurbCurve3d* fitParameterCurve(int count, const AcGeCurve3d* curve, const AcGeSurface* surface) {
  // The step divides by count - 1; one sample carries no curve.
  if (count < 2 || curve == nullptr || surface == nullptr) return nullptr;
  // Only a spline has the degree that the fit takes.
  if (!curve->isKindOf(AcGe::kSplineEnt3d)) return nullptr;
  AcGeInterval range(kIntervalTolerance);
  curve->getInterval(range);
  const double t0 = range.lowerBound();
  const double t1 = range.upperBound();
  const double step = (t1 - t0) / (count - 1);

  AcGeInterval uRange(kIntervalTolerance), vRange(kIntervalTolerance);
  surface->getEnvelope(uRange, vRange);
  AcGePoint3dArray polyline(count);
  for (int i = 0; i < count; ++i) {
    const AcGePoint2d uv = paramOf(*surface, curve->evalPoint(t0 + i * step));
    if (!uRange.contains(uv.x) || !vRange.contains(uv.y)) return nullptr;
    polyline.append(AcGePoint3d(uv.x, uv.y, 0.0));
  }
  snapSeamParameters(polyline, surface, curve->isClosed(AcGeContext::gTol));

  const int degree = static_cast<const AcGeSplineEnt3d*>(curve)->degree();
  // The samples sit at equal steps of the curve's parameter: fitted at equal steps too,
  // and the knots mapped onto [t0, t1], each sample keeps its own parameter, so pc(t) and
  // the curve at t are one point. Chord lengths in uv would shift them along the path.
  return fitCurveOverInterval(polyline, degree, t0, t1, FitParameters::equalSteps);
}

void snapSeamParameters(AcGePoint3dArray& polyline, const AcGeSurface* surface, bool curveClosed) {
  if (surface == nullptr || !surface->isKindOf(AcGe::kNurbSurface)) return;
  const int n = polyline.length();
  if (n < 2) return;
  // The seam rule alone decides: an end on the seam belongs to the side its neighbour is
  // on, which puts the ends of a curve going round the surface on opposite bounds and
  // leaves a closed loop that does not go round where it is.
  (void)curveClosed;
  AcGeInterval uRange(kIntervalTolerance), vRange(kIntervalTolerance);
  surface->getEnvelope(uRange, vRange);

  int i10 = static_cast<int>(n * kNearStart);
  if (i10 == 0) i10 = 1;
  int i90 = static_cast<int>(n * kNearEnd);
  if (i90 == n - 1) i90 = n - 2;
  const AcGePoint3d s10 = polyline[i10];
  const AcGePoint3d s90 = polyline[i90];
  AcGePoint3d& first = polyline.first();
  AcGePoint3d& last = polyline.last();

  if (surface->isClosedInU(AcGeContext::gTol)) {
    snapEnd(first.x, s10.x, uRange.lowerBound(), uRange.upperBound());
    snapEnd(last.x, s90.x, uRange.lowerBound(), uRange.upperBound());
  }
  if (surface->isClosedInV(AcGeContext::gTol)) {
    snapEnd(first.y, s10.y, vRange.lowerBound(), vRange.upperBound());
    snapEnd(last.y, s90.y, vRange.lowerBound(), vRange.upperBound());
  }
}

int isoLineDirection(const AcGePoint3dArray& polyline, double uTolerance, double vTolerance) {
  if (polyline.length() < 2) return kIsoLineU;
  bool uDiffers = false, vDiffers = false;
  const AcGePoint3d& p0 = polyline.first();
  for (const AcGePoint3d& p : polyline) {
    if (std::fabs(p.x - p0.x) > uTolerance) uDiffers = true;
    if (std::fabs(p.y - p0.y) > vTolerance) vDiffers = true;
  }
  if (!uDiffers) return kIsoLineU;
  if (!vDiffers) return kIsoLineV;
  return kNotIsoLine;
}

AcGeNurbCurve3d* pullBackCurve(const AcGeCurve3d* curve, const AcGeSurface* surface, bool quick) {
  if (curve == nullptr || surface == nullptr) return nullptr;
  if (quick) {
    // The control-point mapping needs a NURBS curve.
    if (!curve->isKindOf(AcGe::kNurbCurve3d)) return nullptr;
    return pullBackByControlPoints(static_cast<const AcGeNurbCurve3d*>(curve), surface);
  }
  if (AcGeNurbCurve3d* line = boundaryParameterLine(curve, surface)) return line;
  if (!curve->isKindOf(AcGe::kNurbCurve3d)) return nullptr;
  const OnNurbsPtr on(toONNurbsCurve(*static_cast<const AcGeNurbCurve3d*>(curve)));
  if (!on) return nullptr;

  const int spans = on->SpanCount();
  if (spans < 1) return nullptr;
  std::vector<double> ends(static_cast<size_t>(spans) + 1);
  if (!on->GetSpanVector(ends.data())) return nullptr;

  AcGeInterval range(kIntervalTolerance);
  curve->getInterval(range);
  const double tolerance =
      kDeviationPerLength * curve->length(range.lowerBound(), range.upperBound(), AcGeContext::gTol.equalPoint());

  std::vector<TreePtr> trees;
  for (int s = 0; s < spans; ++s) {
    TreePtr node(new PullbackNode(surface));
    node->depth = 0;
    node->paramStart = ends[s];
    node->paramEnd = ends[s + 1];
    OnCurvePtr piece(on->Duplicate());
    if (!piece->Trim(ON_Interval(ends[s], ends[s + 1]))) return nullptr;
    node->piece = piece.release();
    if (!subdividePullbackNode(node.get(), tolerance)) return nullptr;
    trees.push_back(std::move(node));
  }

  std::vector<OnNurbsPtr> merged;
  for (TreePtr& tree : trees) {
    OnNurbsPtr m(mergePullbackTree(tree.get()));
    if (m) merged.push_back(std::move(m));
  }
  trees.clear();
  if (merged.empty()) return nullptr;

  OnNurbsPtr joined = std::move(merged.front());
  for (size_t i = 1; i < merged.size(); ++i) {
    ON_NurbsCurve* next = nullptr;
    joinNurbsCurves(joined.get(), merged[i].get(), next);
    // A span that could not be mapped leaves a gap that no join can bridge.
    if (next == nullptr) return nullptr;
    joined.reset(next);
  }
  return toAcGeNurbCurve3d(joined.get());
}

AcGeNurbCurve3d* pullBackByControlPoints(const AcGeNurbCurve3d* curve, const AcGeSurface* surface) {
  if (curve == nullptr || surface == nullptr) return nullptr;
  const int n = curve->numControlPoints();
  AcGePoint3dArray points(n);
  AcGeDoubleArray weights(n);
  const bool rational = curve->numWeights() > 0;
  for (int i = 0; i < n; ++i) {
    const AcGePoint2d uv = paramOf(*surface, curve->controlPointAt(i));
    points.append(AcGePoint3d(uv.x, uv.y, 0.0));
    weights.append(rational ? curve->weightAt(i) : 1.0);
  }
  double period = 0.0;
  return new AcGeNurbCurve3d(curve->degree(), curve->knots(), points, weights, curve->isPeriodic(period));
}

AcGeNurbCurve3d* boundaryParameterLine(const AcGeCurve3d* curve, const AcGeSurface* surface) {
  if (curve == nullptr || surface == nullptr || !surface->isKindOf(AcGe::kNurbSurface)) return nullptr;
  const std::unique_ptr<ON_NurbsSurface> on(toONNurbsSurface(*static_cast<const AcGeNurbSurface*>(surface)));
  if (!on || on->KnotCount(0) < 1 || on->KnotCount(1) < 1) return nullptr;

  AcGeInterval range(kIntervalTolerance);
  curve->getInterval(range);
  const double c0 = range.lowerBound();
  const double c1 = range.upperBound();
  const double uLow = on->Knot(0, 0), uHigh = on->Knot(0, on->KnotCount(0) - 1);
  const double vLow = on->Knot(1, 0), vHigh = on->Knot(1, on->KnotCount(1) - 1);

  // A: v = vLow, B: v = vHigh (u varies); C: u = uLow, D: u = uHigh (v varies).
  const OnCurvePtr iso[4] = {OnCurvePtr(on->IsoCurve(0, vLow)), OnCurvePtr(on->IsoCurve(0, vHigh)),
                             OnCurvePtr(on->IsoCurve(1, uLow)), OnCurvePtr(on->IsoCurve(1, uHigh))};
  std::unique_ptr<AcGeNurbCurve3d> carriers[4];
  for (int i = 0; i < 4; ++i) {
    if (ON_NurbsCurve::Cast(iso[i].get()) == nullptr) return nullptr;
    carriers[i].reset(toAcGeNurbCurve3d(iso[i].get()));
    if (!carriers[i]) return nullptr;
  }

  for (int i = 0; i < 4; ++i) {
    bool reversed = false;
    if (!curveLiesOnCarrier(carriers[i].get(), curve, reversed)) continue;
    double s = 0.0, e = 0.0;
    parameterRangeOnCarrier(carriers[i].get(), curve, reversed, s, e);
    ON_3dPoint a, b;
    switch (i) {
      case 0: a.Set(s, vLow, 0); b.Set(e, vLow, 0); break;
      case 1: a.Set(s, vHigh, 0); b.Set(e, vHigh, 0); break;
      case 2: a.Set(uLow, s, 0); b.Set(uLow, e, 0); break;
      default: a.Set(uHigh, s, 0); b.Set(uHigh, e, 0); break;
    }
    ON_NurbsCurve line(3, false, 2, 2);
    line.SetCV(0, a);
    line.SetCV(1, b);
    line.SetKnot(0, c0);
    line.SetKnot(1, c1);
    return toAcGeNurbCurve3d(&line);
  }
  return nullptr;
}

bool curveLiesOnCarrier(const AcGeCurve3d* carrier, const AcGeCurve3d* curve, bool& reversed) {
  reversed = false;
  if (carrier == nullptr || curve == nullptr) return false;
  AcGePoint3dArray samples;
  curve->getSamplePoints(kCarrierSamples, samples);
  AcGeInterval range(kIntervalTolerance);
  carrier->getInterval(range);
  if (carrier->length(range.lowerBound(), range.upperBound()) < kCarrierTolerance) return false;
  if (samples.length() < kCarrierSamples) return false;
  for (const AcGePoint3d& p : samples)
    if (!carrier->isOn(p, AcGeContext::gTol)) return false;
  reversed = carrier->paramOf(samples[kDirectionSampleB]) < carrier->paramOf(samples[kDirectionSampleA]);
  return true;
}

void parameterRangeOnCarrier(const AcGeCurve3d* carrier, const AcGeCurve3d* curve, bool reversed, double& start,
                             double& end) {
  if (carrier == nullptr || curve == nullptr) return;
  AcGeInterval own(kIntervalTolerance);
  curve->getInterval(own);
  const double a = own.lowerBound(), b = own.upperBound();
  const AcGePoint3d ps = curve->evalPoint(a), pe = curve->evalPoint(b);
  const AcGePoint3d p10 = curve->evalPoint(a + kNearStart * (b - a));
  const AcGePoint3d p90 = curve->evalPoint(b - kNearStart * (b - a));

  AcGeInterval range(kIntervalTolerance);
  carrier->getInterval(range);
  const double lo = range.lowerBound(), hi = range.upperBound();
  const double mid = (lo + hi) / 2;
  start = carrier->paramOf(ps);
  end = carrier->paramOf(pe);
  const bool closedCarrier = carrier->isClosed(AcGeContext::gTol);
  if (ps.distanceTo(pe) < kCarrierTolerance && closedCarrier) {
    // A closed curve on a closed carrier goes all the way round.
    start = reversed ? hi : lo;
    end = reversed ? lo : hi;
    return;
  }
  if (!closedCarrier) return;
  if (std::fabs(start - lo) < kCarrierTolerance) {
    if (carrier->paramOf(p10) > mid) start = hi;
  } else if (std::fabs(start - hi) < kCarrierTolerance) {
    if (carrier->paramOf(p10) < mid) start = lo;
  }
  if (std::fabs(end - lo) < kCarrierTolerance) {
    if (carrier->paramOf(p90) > mid) end = hi;
  } else if (std::fabs(end - hi) < kCarrierTolerance) {
    if (carrier->paramOf(p90) < mid) end = lo;
  }
}

AcGeNurbCurve3d* parameterCurveToSurface(const AcGeCurve3d* parameterCurve, const AcGeSurface* surface) {
  if (surface == nullptr || parameterCurve == nullptr) return nullptr;
  AcGePointOnSurface onSurface(*surface);
  AcGePoint3dArray points;
  auto collect = [&](double u, double v) { points.append(onSurface.point(AcGePoint2d(u, v))); };

  if (parameterCurve->isKindOf(AcGe::kSplineEnt3d)) {
    const auto* spline = static_cast<const AcGeSplineEnt3d*>(parameterCurve);
    AcGeDoubleArray knots;
    spline->knots().getDistinctKnots(knots);
    AcGePointOnCurve3d onCurve(*parameterCurve);
    for (int i = 0; i < knots.length(); ++i) {
      // The span's inside too: its ends alone would turn a one-span curve into a chord.
      const int steps = i + 1 < knots.length() ? kStepsPerSpan : 1;
      for (int k = 0; k < steps; ++k) {
        const double t = k == 0 ? knots[i] : knots[i] + (knots[i + 1] - knots[i]) * k / kStepsPerSpan;
        const AcGePoint3d p = onCurve.point(t);
        collect(p.x, p.y);
      }
    }
  } else if (parameterCurve->isKindOf(AcGe::kLineSeg3d)) {
    const auto* line = static_cast<const AcGeLineSeg3d*>(parameterCurve);
    const AcGePoint3d a = line->startPoint(), b = line->endPoint();
    for (int i = 0; i <= kLineSteps; ++i)
      collect(a.x + i * kLineStep * (b.x - a.x), a.y + i * kLineStep * (b.y - a.y));
  } else {
    return nullptr;
  }
  return new AcGeNurbCurve3d(points, AcGeVector3d(), AcGeVector3d(), false, false, AcGeContext::gTol);
}

void pointsToParameters(const AcGeSurface* surface, const AcArray<AcGePoint3dArray>& lists,
                        AcArray<AcGePoint2dArray>& parameterLists) {
  if (surface == nullptr) return;
  for (const AcGePoint3dArray& list : lists) {
    AcGePoint2dArray uv(list.length());
    for (const AcGePoint3d& p : list) uv.append(paramOf(*surface, p));
    parameterLists.append(uv);
  }
}

AcGePoint2d& surfaceParamOf(AcGePoint2d& result, const AcGePoint3d& point, const AcGeSurface* surface) {
  result = paramOf(*surface, point);
  return result;
}

int surfaceKnotInfo(const AcGeNurbSurface* surface) {
  (void)surface;
  return 0;
}

void joinNurbsCurves(const ON_NurbsCurve* first, const ON_NurbsCurve* second, ON_NurbsCurve*& joined) {
  joined = nullptr;
  if (first == nullptr || second == nullptr) return;
  const int d = first->Degree();
  // Other degrees would not fit the knot layout; a parameter gap would make the knots run
  // backwards or leave a hole.
  if (second->Degree() != d || d < 1) return;
  const double firstEnd = first->Domain().Max();
  const double secondStart = second->Domain().Min();
  const double scale = std::max(1.0, std::max(std::fabs(firstEnd), std::fabs(secondStart)));
  if (std::fabs(firstEnd - secondStart) > kKnotTolerance * scale) return;

  const int p = first->CVCount(), q = second->CVCount();
  auto* out = ON_NurbsCurve::New(3, true, d + 1, p + q - 1);
  ON_4dPoint cv;
  for (int i = 0; i < p; ++i) {
    first->GetCV(i, cv);
    out->SetCV(i, cv);
  }
  for (int i = 1; i < q; ++i) {
    second->GetCV(i, cv);
    out->SetCV(p + i - 1, cv);
  }
  int k = 0;
  for (int i = 0; i < first->KnotCount(); ++i) out->SetKnot(k++, first->Knot(i));
  for (int i = d; i < second->KnotCount(); ++i) out->SetKnot(k++, second->Knot(i));
  joined = out;
}

bool subdividePullbackNode(PullbackNode* node, double tolerance) {
  if (node == nullptr || node->piece == nullptr) return false;
  if (node->depth > kDeepestSplit || !deviatesFromChord(node, tolerance)) return mapPullbackLeaf(node);

  const double m = (node->paramStart + node->paramEnd) / 2;
  double d0 = 0.0, d1 = 0.0;
  node->piece->GetDomain(&d0, &d1);
  ON_Curve* first = nullptr;
  ON_Curve* second = nullptr;
  if (!node->piece->Split(0.5 * (d0 + d1), first, second)) {
    delete first;
    delete second;
    return false;
  }
  auto* left = new PullbackNode(node->surface);
  left->depth = node->depth + 1;
  left->paramStart = node->paramStart;
  left->paramEnd = m;
  left->piece = first;
  auto* right = new PullbackNode(node->surface);
  right->depth = node->depth + 1;
  right->paramStart = m;
  right->paramEnd = node->paramEnd;
  right->piece = second;
  node->left = left;
  node->right = right;
  delete node->piece;  // split off into the children
  node->piece = nullptr;

  const bool leftDone = subdividePullbackNode(left, tolerance);
  const bool rightDone = subdividePullbackNode(right, tolerance);
  // A half that cannot be mapped would leave a hole in the curve: the node fails.
  return leftDone && rightDone;
}

bool deviatesFromChord(const PullbackNode* node, double tolerance) {
  if (node == nullptr || node->piece == nullptr) return false;
  double d0 = 0.0, d1 = 0.0;
  if (!node->piece->GetDomain(&d0, &d1)) return false;
  const ON_3dPoint p0 = node->piece->PointAt(d0);
  const ON_3dPoint p1 = node->piece->PointAt(d1);
  // A chord this short has no direction to deviate from.
  if (p0.DistanceTo(p1) < kShortestChord || std::fabs(d1 - d0) < kShortestRange) return false;
  const ON_Line chord(p0, p1);
  for (int i = 0; i <= kChordSamples; ++i) {
    const ON_3dPoint q = node->piece->PointAt(d0 + i * kChordStep * (d1 - d0));
    if (chord.DistanceTo(q) > tolerance) return true;
  }
  return false;
}

bool mapPullbackLeaf(PullbackNode* node) {
  if (node == nullptr || node->left != nullptr || node->right != nullptr) return false;
  const ON_NurbsCurve* piece = ON_NurbsCurve::Cast(node->piece);
  if (piece == nullptr) return false;
  const std::unique_ptr<AcGeNurbCurve3d> host(toAcGeNurbCurve3d(piece));
  if (!host) return false;
  const std::unique_ptr<AcGeNurbCurve3d> fitted(fitParameterCurve(piece->CVCount(), host.get(), node->surface));
  if (!fitted) return false;
  OnNurbsPtr mapped(toONNurbsCurve(*fitted));
  if (!mapped || !mapped->SetDomain(node->paramStart, node->paramEnd)) return false;
  delete node->mapped;
  node->mapped = mapped.release();
  delete node->piece;
  node->piece = nullptr;
  return true;
}

ON_NurbsCurve* mergePullbackTree(PullbackNode* node) {
  if (node == nullptr) return nullptr;
  if (node->left != nullptr || node->right != nullptr) {
    const OnNurbsPtr a(mergePullbackTree(node->left));
    const OnNurbsPtr b(mergePullbackTree(node->right));
    if (!a || !b) return nullptr;
    ON_NurbsCurve* joined = nullptr;
    joinNurbsCurves(a.get(), b.get(), joined);
    return joined;
  }
  ON_NurbsCurve* mapped = ON_NurbsCurve::Cast(node->mapped);
  if (mapped == nullptr) {
    // Not a NURBS curve (never made so here): nothing to hand over.
    return nullptr;
  }
  node->mapped = nullptr;
  return mapped;
}

void freePullbackTree(PullbackNode* node) {
  if (node == nullptr) return;
  freePullbackTree(node->left);
  freePullbackTree(node->right);
  delete node->piece;
  delete node->mapped;
  delete node->left;
  delete node->right;
  node->piece = nullptr;
  node->mapped = nullptr;
  node->left = nullptr;
  node->right = nullptr;
}
