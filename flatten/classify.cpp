// Which development fits the surface, and the dispatch to it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "acutads.h"
#include "flatten_constants.h"
#include "flatten_messages.h"
#include "surface_flattener.h"

ON_NurbsCurve* getBoundaryCurve(const ON_NurbsSurface& surface, int direction, bool atEnd) {
  const int dir = direction ? 1 : 0;
  const int count = surface.CVCount(dir);
  ON_NurbsCurve* curve = ON_NurbsCurve::New(3, true, surface.Order(dir), count);
  for (int k = 0; k < surface.KnotCount(dir); ++k) curve->SetKnot(k, surface.Knot(dir, k));
  const int fixed = atEnd ? surface.CVCount(dir ? 0 : 1) - 1 : 0;
  for (int j = 0; j < count; ++j) {
    ON_4dPoint p;
    if (dir == 1)
      surface.GetCV(fixed, j, p);
    else
      surface.GetCV(j, fixed, p);
    curve->SetCV(j, p);
  }
  return curve;
}

bool isCollapsedCurve(const ON_Curve& curve, double tolerance) {
  const ON_Interval d = curve.Domain();
  const double step = flat::kCollapseStep * (d[1] - d[0]);
  const ON_3dPoint start = curve.PointAt(d[0]);
  if (start.DistanceTo(curve.PointAt(d[1])) > tolerance) return false;
  for (int k = 1; k <= flat::kCollapseSamples; ++k)
    if (curve.PointAt(d[0] + k * step).DistanceTo(start) > tolerance) return false;
  return true;
}

double SurfaceFlattener::shapeTolerance() const {
  return surfaceScale().length(flat::kShapeShare);
}

flat::FaceScale SurfaceFlattener::surfaceScale() const {
  flat::FaceScale scale;
  if (surfaceHolder && surfaceHolder->surface) {
    const ON_NurbsSurface& s = *surfaceHolder->surface;
    for (int i = 0; i < s.CVCount(0); ++i)
      for (int j = 0; j < s.CVCount(1); ++j) {
        ON_3dPoint p;
        if (s.GetCV(i, j, p)) scale.add(AcGePoint3d(p.x, p.y, p.z));
      }
  }
  return scale;
}

bool SurfaceFlattener::classifyRuling() {
  if (!surfaceHolder || !surfaceHolder->surface) return false;
  const ON_NurbsSurface& s = *surfaceHolder->surface;
  rulingClass = kRulingNone;
  const double tol = shapeTolerance();
  if (s.IsPlanar(nullptr, tol)) {
    rulingClass = kRulingPlanar;
    return true;
  }
  // Iso-curves of direction `dir` run along it with the other parameter held.
  auto straight = [&](int dir, bool& result) {
    const ON_Interval d = s.Domain(dir == 0 ? 1 : 0);
    result = true;
    for (int k = 0; k <= flat::kIsoCurveSteps; ++k) {
      const double c = d[0] + k * (d[1] - d[0]) / flat::kIsoCurveSteps;
      std::unique_ptr<ON_Curve> iso(s.IsoCurve(dir, c));
      if (!iso) return false;
      if (!iso->IsLinear(tol)) {
        result = false;
        break;
      }
    }
    return true;
  };
  bool straight0 = false, straight1 = false;
  if (!straight(0, straight0)) return false;
  if (!straight(1, straight1)) return false;
  if (straight0 && straight1)
    rulingClass = kRulingBoth;
  else if (straight1)
    rulingClass = kRulingDir1;
  else if (straight0)
    rulingClass = kRulingDir0;
  return true;
}

bool SurfaceFlattener::buildConeFromBoundaries() {
  if (errorCode != kErrorNone) return false;
  if (coneFromBoundaries) delete cone;
  cone = new ConeDescription();
  coneFromBoundaries = true;
  ON_3dPoint cB, sB, cA, sA;
  double rB = 0.0, rA = 0.0;
  if (collapsedB) {
    cB = boundaryB->PointAtStart();
  } else {
    cB = arcB.Center();
    rB = arcB.Radius();
    sB = arcB.StartPoint();
  }
  if (collapsedA) {
    cA = boundaryA->PointAtStart();
  } else {
    cA = arcA.Center();
    rA = arcA.Radius();
    sA = arcA.StartPoint();
  }
  if (collapsedA && collapsedB) return false;
  cone->ratio = 1.0;
  const bool largerIsA = rB < rA;
  const ON_3dPoint cL = largerIsA ? cA : cB, cS = largerIsA ? cB : cA;
  const ON_3dPoint sL = largerIsA ? sA : sB;
  const ON_3dVector V = cS - cL;
  const double d = V.Length();
  cone->root = cL;
  cone->normal = d > 0.0 ? V / d : V;
  cone->majorAxis = sL - cL;
  cone->sine = -std::fabs(rA - rB) / std::sqrt((rA - rB) * (rA - rB) + d * d);
  return developCone();
}

namespace {

// The straight rulings of a ruled surface, each from its end on `boundaryB` (P) to its end
// on `boundaryA` (Q), sampled eight times per knot span across them and at the last knot.
struct Rulings {
  std::vector<ON_3dPoint> P, Q;
};

Rulings sampleRulings(const ON_NurbsSurface& s, int rulingClass) {
  // Class 3: the iso-curves of direction 0 (u varies) are the rulings, spread along v.
  const int along = rulingClass == kRulingDir0 ? 0 : 1;
  const int across = 1 - along;
  const ON_Interval ends = s.Domain(along);
  const int spans = s.SpanCount(across);
  std::vector<double> knots(static_cast<size_t>(spans > 0 ? spans + 1 : 0));
  Rulings r;
  if (spans <= 0 || !s.GetSpanVector(across, knots.data())) return r;
  // A section of many spans gives hundreds of thousands of rulings: grown by doubling, the
  // copies and fresh pages cost more than the samples.
  const size_t count = static_cast<size_t>(spans) * flat::kRulingSamplesPerSpan + 1;
  r.P.reserve(count);
  r.Q.reserve(count);
  auto add = [&](double c) {
    r.P.push_back(along == 0 ? s.PointAt(ends[0], c) : s.PointAt(c, ends[0]));
    r.Q.push_back(along == 0 ? s.PointAt(ends[1], c) : s.PointAt(c, ends[1]));
  };
  for (int i = 0; i < spans; ++i)
    for (int j = 0; j < flat::kRulingSamplesPerSpan; ++j)
      add(knots[i] + j * (knots[i + 1] - knots[i]) / flat::kRulingSamplesPerSpan);
  add(knots.back());
  return r;
}

// The part of v across the unit direction n.
ON_3dVector across(const ON_3dVector& v, const ON_3dVector& n) { return v - (v * n) * n; }

// Every ruling runs along the unit direction n: its part across n is shorter than tol.
bool rulingsAlong(const Rulings& r, const ON_3dVector& n, double tol) {
  if (r.P.empty()) return false;
  for (size_t i = 0; i < r.P.size(); ++i)
    if (!(across(r.Q[i] - r.P[i], n).Length() < tol)) return false;
  return true;
}

// Every ruling lies in a half-plane bounded by the axis through c along the unit
// direction n, as the rulings of a cone about that axis do: seen along the axis, the ruling's
// nearer end strays less than tol from the line through the axis and its farther end.
bool rulingsMeetAxis(const Rulings& r, const ON_3dPoint& c, const ON_3dVector& n, double tol) {
  if (r.P.empty()) return false;
  for (size_t i = 0; i < r.P.size(); ++i) {
    const ON_3dVector p = across(r.P[i] - c, n), q = across(r.Q[i] - c, n);
    const double near = std::min(p.Length(), q.Length()), far = std::max(p.Length(), q.Length());
    if (far < tol) continue;  // both ends on the axis
    // Both ends off the axis on opposite sides: the ruling crosses the axis.
    if (near >= tol && p * q < 0.0) return false;
    if (!(std::fabs(ON_CrossProduct(p, q) * n) / far < tol)) return false;
  }
  return true;
}

// Distance of the point x from the line through c along the unit direction n.
double offAxis(const ON_3dPoint& x, const ON_3dPoint& c, const ON_3dVector& n) {
  return across(x - c, n).Length();
}

size_t outlineCurveCount(const std::vector<std::vector<AcGeEntity3d*>>& loops) {
  size_t n = 0;
  for (const auto& row : loops) n += row.size();
  return n;
}

}  // namespace

bool SurfaceFlattener::flattenCone() {
  surfaceKind = kKindConeDescription;
  if (!describesCone(*cone)) {
    acutPrintf(flatmsg::kBadCone);
    return false;
  }
  if (developCone()) return true;
  // Say which part of the face stopped the development.
  for (const auto& loop : edgeLoops)
    for (const CurveHolder* holder : loop) {
      PointList samples;
      if (!sampleEdge(holder, samples)) {
        acutPrintf(flatmsg::kUnreadableEdge);
        return false;
      }
    }
  acutPrintf(flatmsg::kConeNotDeveloped);
  return false;
}

bool SurfaceFlattener::flatten() {
  const bool ok = developSurface(classifySurface());
  if (ok && surfaceKind != kKindPlanar && outlineCurveCount(outlineLoops) == 0) {
    acutPrintf(flatmsg::kNothingDeveloped);
    return false;
  }
  return ok;
}

SurfaceKind SurfaceFlattener::classifySurface() {
  if (!surfaceHolder) {
    if (cone) return kKindConeDescription;
    acutPrintf(flatmsg::kNoDevelopableSurface);
    return kKindNone;
  }
  // A holder without a usable surface: the reader could not take in the spline data.
  if (!surfaceHolder->surface || !classifyRuling()) {
    acutPrintf(flatmsg::kUnreadableSpline);
    return kKindNone;
  }
  if (rulingClass == kRulingPlanar) return kKindPlanar;
  if (rulingClass == kRulingDir0 || rulingClass == kRulingDir1) return classifyAcrossRulings();
  return kKindGeneral;
}

SurfaceKind SurfaceFlattener::classifyAcrossRulings() {
  const ON_NurbsSurface& s = *surfaceHolder->surface;
  const double tol = shapeTolerance();
  const int dir = rulingClass == kRulingDir0 ? 1 : 0;
  boundaryA = getBoundaryCurve(s, dir, true);
  boundaryB = getBoundaryCurve(s, dir, false);
  const bool bA = boundaryA->IsArc(nullptr, &arcA, tol);
  const bool bB = boundaryB->IsArc(nullptr, &arcB, tol);
  collapsedB = isCollapsedCurve(*boundaryB, tol);
  collapsedA = isCollapsedCurve(*boundaryA, tol);
  // The exact developments hold only for right cylinders, cones about the arcs' common
  // axis and extrusions perpendicular to their profiles; a loft between the same
  // boundaries that is twisted or oblique goes to the general method.
  const Rulings rulings = sampleRulings(s, rulingClass);
  ON_3dVector nA = arcA.Normal(), nB = arcB.Normal();
  nA.Unitize();
  nB.Unitize();
  if (bA && bB) {
    if (std::fabs(arcB.Radius() - arcA.Radius()) < tol)
      return rulingsAlong(rulings, nA, tol) ? kKindCylinderFromArcs : kKindGeneral;
    const bool coaxial = offAxis(arcB.Center(), arcA.Center(), nA) < tol &&
                         ON_CrossProduct(nA, nB).Length() * arcB.Radius() < tol;
    if (coaxial && rulingsMeetAxis(rulings, arcA.Center(), nA, tol)) return kKindConeFromBoundaries;
    return kKindGeneral;
  }
  if ((collapsedB && bA) || (collapsedA && bB)) {
    const ON_Arc& arc = collapsedB ? arcA : arcB;
    const ON_3dVector& n = collapsedB ? nA : nB;
    const ON_3dPoint apex = (collapsedB ? boundaryB : boundaryA)->PointAtStart();
    if (offAxis(apex, arc.Center(), n) < tol && rulingsMeetAxis(rulings, arc.Center(), n, tol))
      return kKindConeFromBoundaries;
    return kKindGeneral;
  }
  if (bA || bB || collapsedA || collapsedB) return kKindGeneral;
  ON_Plane pB, pA;
  const bool planarB = boundaryB->IsPlanar(&pB, tol);
  const bool planarA = boundaryA->IsPlanar(&pA, tol);
  if (planarB && planarA && std::fabs(pB.Normal() * pA.Normal()) > flat::kParallelPlanes &&
      rulingsAlong(rulings, pB.Normal(), tol) && rulingsAlong(rulings, pA.Normal(), tol))
    return kKindExtrusion;
  return kKindGeneral;
}

bool SurfaceFlattener::developSurface(SurfaceKind kind) {
  switch (kind) {
    case kKindNone:
      return false;
    case kKindConeDescription:
      return flattenCone();  // no other method for the reader's cone
    case kKindPlanar:
      surfaceKind = kKindPlanar;
      return true;
    case kKindCylinderFromArcs:
      surfaceKind = kind;
      if (developCylinder()) return true;
      break;
    case kKindConeFromBoundaries:
      surfaceKind = kind;
      if (buildConeFromBoundaries()) return true;
      break;
    case kKindExtrusion:
      if (developExtrusion()) {
        surfaceKind = kind;
        return true;
      }
      break;
    case kKindGeneral:
      break;
  }
  const bool ok = flattenGeneral();
  surfaceKind = kKindGeneral;
  if (!ok)
    acutPrintf(errorCode == kErrorNoLayout ? flatmsg::kNoLayout : flatmsg::kNoParameterBoundary);
  return ok;
}
