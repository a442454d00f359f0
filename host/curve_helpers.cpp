#include "curve_helpers.h"

#include <memory>
#include <vector>

#include "curve_fitting.h"
#include "gearc3d.h"
#include "gecurv3d.h"
#include "geell3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gept3dar.h"
#include "gevc3dar.h"
#include "geometry_converters.h"
#include "opennurbs.h"

namespace {

// Host parameter intervals compare their bounds this closely.
const double kIntervalTolerance = 1e-12;
// Angle step of the samples of an open elliptical arc: about 50 per full turn.
const double kEllipseSampleStep = 0.12566;
// Tangent turn that counts as a corner: cos(1 degree).
const double kCornerCosine = 0.9998476951563913;
// Curvature jump that counts (not used by the position search, passed for completeness).
const double kCurvatureTolerance = 1.490116119385e-8;
// Degree of the resampled curves.
const int kFitDegree = 3;

using OnCurvePtr = std::unique_ptr<ON_Curve>;

}  // namespace

AcGeNurbCurve3d* fitSampledNurbCurve(int numSamples, const AcGeCurve3d& curve, bool offset,
                                     const AcGeVector3d& normal, double distance) {
  // One sample cannot carry a curve, and the step below would divide by zero.
  if (numSamples < 2) return nullptr;
  AcGeInterval range(kIntervalTolerance);
  curve.getInterval(range);
  const double lo = range.lowerBound();
  const double hi = range.upperBound();
  const double step = (hi - lo) / (numSamples - 1);

  AcGePoint3dArray samples(numSamples);
  for (int i = 0; i < numSamples; ++i) {
    const double t = lo + i * step;
    if (!offset) {
      samples.append(curve.evalPoint(t));
      continue;
    }
    AcGeVector3dArray derivs;
    const AcGePoint3d p = curve.evalPoint(t, 1, derivs);
    const AcGeVector3d tangent = derivs.isEmpty() ? AcGeVector3d() : derivs[0].normal();
    const AcGeVector3d side = normal.crossProduct(tangent).normal();
    samples.append(p + side * distance);
  }

  // Two or three samples cannot carry a cubic; they get the highest degree they can.
  const int degree = numSamples <= kFitDegree ? numSamples - 1 : kFitDegree;
  return fitCurveOverInterval(samples, degree, lo, hi);
}

namespace {

// The host form of an arc: the full circle when it closes, else the arc through its ends.
AcGeNurbCurve3d* arcToNurbs(const AcGeCircArc3d& arc) {
  OnCurvePtr on(arc.isClosed(AcGeContext::gTol) ? circleToONArcCurve(arc) : arcToONArcCurve(arc));
  if (!on) return nullptr;
  ON_NurbsCurve form;
  if (!on->GetNurbForm(form, 0.0)) return nullptr;
  return toAcGeNurbCurve3d(&form);
}

AcGeNurbCurve3d* ellipseToNurbs(const AcGeEllipArc3d& ellipse) {
  if (!ellipse.isClosed(AcGeContext::gTol)) {
    const int n = static_cast<int>((ellipse.endAng() - ellipse.startAng()) / kEllipseSampleStep);
    return fitSampledNurbCurve(n, ellipse, false, AcGeVector3d(), 0.0);
  }
  const ON_Plane plane(toON3dPoint(ellipse.center()), toON3dVector(ellipse.majorAxis()),
                       toON3dVector(ellipse.minorAxis()));
  ON_Ellipse on;
  on.Create(plane, ellipse.majorRadius(), ellipse.minorRadius());
  ON_NurbsCurve form;
  if (!on.GetNurbForm(form)) return nullptr;
  return toAcGeNurbCurve3d(&form);
}

AcGeNurbCurve3d* lineToNurbs(const AcGeLineSeg3d& line) {
  ON_NurbsCurve on(3, false, 2, 2);
  on.SetCV(0, toON3dPoint(line.startPoint()));
  on.SetCV(1, toON3dPoint(line.endPoint()));
  on.SetKnot(0, 0.0);
  on.SetKnot(1, 1.0);
  return toAcGeNurbCurve3d(&on);
}

}  // namespace

AcGeNurbCurve3d* makeNurbCurve3d(AcGeCurve3d* curve) {
  if (curve == nullptr) return nullptr;
  AcGeNurbCurve3d* result = nullptr;
  if (curve->isKindOf(AcGe::kCircArc3d)) {
    result = arcToNurbs(*static_cast<AcGeCircArc3d*>(curve));
  } else if (curve->isKindOf(AcGe::kNurbCurve3d)) {
    return static_cast<AcGeNurbCurve3d*>(curve);
  } else if (curve->isKindOf(AcGe::kEllipArc3d)) {
    result = ellipseToNurbs(*static_cast<AcGeEllipArc3d*>(curve));
  } else if (curve->isKindOf(AcGe::kLineSeg3d)) {
    result = lineToNurbs(*static_cast<AcGeLineSeg3d*>(curve));
  } else {
    // Polylines and every other kind stay the caller's.
    return nullptr;
  }
  delete curve;
  return result;
}

bool splitAtDiscontinuities(const AcGeNurbCurve3d& curve, AcArray<AcGeCurve3d*>& pieces) {
  OnCurvePtr rest(toONNurbsCurve(curve));
  if (!rest) return false;
  const ON_Interval domain = rest->Domain();
  const double t1 = domain.Max();

  std::vector<double> cuts;
  double from = domain.Min();
  double t = 0.0;
  while (rest->GetNextDiscontinuity(ON::C0_continuous, from, t1, &t, nullptr, nullptr, kCornerCosine,
                                    kCurvatureTolerance)) {
    // The search reports parameters strictly inside (from, t1); a repeat would never end.
    if (!(t > from)) break;
    cuts.push_back(t);
    from = t;
  }
  if (cuts.empty()) return false;

  std::vector<OnCurvePtr> made;
  for (double cut : cuts) {
    ON_Curve* left = nullptr;
    ON_Curve* right = nullptr;
    if (!rest->Split(cut, left, right)) {
      delete left;
      delete right;
      return false;  // what was made so far is released with `made`
    }
    made.emplace_back(left);
    rest.reset(right);
  }
  made.push_back(std::move(rest));

  // Convert everything first, so that a failure appends nothing.
  std::vector<std::unique_ptr<AcGeNurbCurve3d>> host;
  for (const OnCurvePtr& piece : made) {
    host.emplace_back(toAcGeNurbCurve3d(piece.get()));
    if (!host.back()) return false;
  }
  for (auto& h : host) pieces.append(h.release());
  return true;
}
