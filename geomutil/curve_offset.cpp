#include "curve_offset.h"

#include "curve_helpers.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gevc3dar.h"

namespace {

// Host parameter intervals compare their bounds this closely.
const double kIntervalTolerance = 1e-12;
// Angle step of the samples of an open elliptical arc: about 50 per full turn.
const double kEllipseSampleStep = 0.12566;
// A closed ellipse with a major radius below this (< test) has no shape to scale.
const double kSmallestMajorRadius = 0.00001;
// Samples per control point of a NURBS curve.
const int kSamplesPerControlPoint = 3;

// unit(n x unit(T)) at the start of the curve's interval, and the point there.
AcGeVector3d sideAtStart(const AcGeCurve3d& curve, const AcGeVector3d& n, AcGePoint3d& start) {
  AcGeInterval range(kIntervalTolerance);
  curve.getInterval(range);
  AcGeVector3dArray derivs;
  start = curve.evalPoint(range.lowerBound(), 1, derivs);
  const AcGeVector3d tangent = derivs.isEmpty() ? AcGeVector3d() : derivs[0].normal();
  return n.normal().crossProduct(tangent).normal();
}

// The start point moved sideways, seen from the centre: its distance, or a negative value
// when the move takes it through the centre (the offset would turn the curve inside out).
double movedRadius(const AcGePoint3d& centre, const AcGePoint3d& start, const AcGePoint3d& moved) {
  if ((moved - centre).dotProduct(start - centre) <= 0.0) return -1.0;
  return centre.distanceTo(moved);
}

AcGeCurve3d* offsetArc(const AcGeCircArc3d& arc, const AcGeVector3d& n, double d) {
  AcGePoint3d p0;
  const AcGeVector3d side = sideAtStart(arc, n, p0);
  // The offset of a circle is the concentric circle through the moved start point; the
  // angles keep their meaning because the reference vector is kept.
  const double r = movedRadius(arc.center(), p0, p0 + side * d);
  if (!(r > AcGeContext::gTol.equalPoint())) return nullptr;
  return new AcGeCircArc3d(arc.center(), arc.normal(), arc.refVec(), r, arc.startAng(), arc.endAng());
}

AcGeCurve3d* offsetClosedEllipse(const AcGeEllipArc3d& ellipse, const AcGeVector3d& n, double d) {
  // A major radius this small would make the scale factor below meaningless.
  if (ellipse.majorRadius() < kSmallestMajorRadius) return nullptr;
  AcGePoint3d p;
  const AcGeVector3d side = sideAtStart(ellipse, n, p);
  const double r = movedRadius(ellipse.center(), p, p + side * d);
  if (!(r > AcGeContext::gTol.equalPoint())) return nullptr;
  const double k = r / ellipse.majorRadius();
  return new AcGeEllipArc3d(ellipse.center(), ellipse.majorAxis(), ellipse.minorAxis(), r,
                            k * ellipse.minorRadius(), ellipse.startAng(), ellipse.endAng());
}

AcGeCurve3d* offsetLine(const AcGeLineSeg3d& line, const AcGeVector3d& n, double d) {
  const AcGePoint3d s = line.startPoint();
  const AcGePoint3d e = line.endPoint();
  const AcGeVector3d side = n.normal().crossProduct((e - s).normal()).normal();
  return new AcGeLineSeg3d(s + side * d, e + side * d);
}

}  // namespace

AcGeCurve3d* offsetPlanarCurve(const AcGeCurve3d* curve, const AcGeVector3d& n, double d) {
  if (curve == nullptr) return nullptr;
  if (curve->isKindOf(AcGe::kCircArc3d)) return offsetArc(*static_cast<const AcGeCircArc3d*>(curve), n, d);
  if (curve->isKindOf(AcGe::kNurbCurve3d)) {
    const auto& nurbs = *static_cast<const AcGeNurbCurve3d*>(curve);
    return fitSampledNurbCurve(kSamplesPerControlPoint * nurbs.numControlPoints(), nurbs, true, n, d);
  }
  if (curve->isKindOf(AcGe::kEllipArc3d)) {
    const auto& ellipse = *static_cast<const AcGeEllipArc3d*>(curve);
    if (ellipse.isClosed()) return offsetClosedEllipse(ellipse, n, d);
    const int samples = static_cast<int>((ellipse.endAng() - ellipse.startAng()) / kEllipseSampleStep);
    return fitSampledNurbCurve(samples, ellipse, true, n, d);
  }
  if (curve->isKindOf(AcGe::kLineSeg3d)) return offsetLine(*static_cast<const AcGeLineSeg3d*>(curve), n, d);
  return nullptr;
}
