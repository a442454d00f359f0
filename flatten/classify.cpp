// Which development fits the surface, and the dispatch to it.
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

bool isCollapsedCurve(const ON_Curve& curve) {
  const ON_Interval d = curve.Domain();
  const double step = 0.01 * (d[1] - d[0]);
  const ON_3dPoint start = curve.PointAt(d[0]);
  if (start.DistanceTo(curve.PointAt(d[1])) > flat::kShapeTolerance) return false;
  for (int k = 1; k <= 9; ++k)
    if (curve.PointAt(d[0] + k * step).DistanceTo(start) > flat::kShapeTolerance) return false;
  return true;
}

bool SurfaceFlattener::classifyRuling() {
  if (!surfaceHolder || !surfaceHolder->surface) return false;
  const ON_NurbsSurface& s = *surfaceHolder->surface;
  rulingClass = kRulingNone;
  const double tol = 100.0 * tolerance;
  if (s.IsPlanar(nullptr, tol)) {
    rulingClass = kRulingPlanar;
    return true;
  }
  // Iso-curves of direction `dir` run along it with the other parameter held.
  auto straight = [&](int dir, bool& result) {
    const ON_Interval d = s.Domain(dir == 0 ? 1 : 0);
    result = true;
    for (int k = 0; k <= 10; ++k) {
      std::unique_ptr<ON_Curve> iso(s.IsoCurve(dir, d[0] + k * (d[1] - d[0]) / 10.0));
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
  if (errorCode != 0) return false;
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
  acutPrintf(apexHeight < flat::kApexTolerance ? flatmsg::kNoSeam : flatmsg::kConeNotDeveloped);
  return false;
}

bool SurfaceFlattener::flatten() {
  const bool ok = classifyAndDevelop();
  if (ok && surfaceKind != kKindPlanar && outlineCurveCount(outlineLoops) == 0) {
    acutPrintf(flatmsg::kNothingDeveloped);
    return false;
  }
  return ok;
}

bool SurfaceFlattener::classifyAndDevelop() {
  const double tol = 100.0 * tolerance;
  if (!surfaceHolder) {
    if (cone) return flattenCone();
    acutPrintf(flatmsg::kNoDevelopableSurface);
    return false;
  }
  // A holder without a usable surface: the reader could not take in the spline data.
  if (!surfaceHolder->surface || !classifyRuling()) {
    acutPrintf(flatmsg::kUnreadableSpline);
    return false;
  }
  if (rulingClass == kRulingPlanar) {
    surfaceKind = kKindPlanar;
    return true;
  }
  if (rulingClass == kRulingDir0 || rulingClass == kRulingDir1) {
    const ON_NurbsSurface& s = *surfaceHolder->surface;
    const int dir = rulingClass == kRulingDir0 ? 1 : 0;
    boundaryA = getBoundaryCurve(s, dir, true);
    boundaryB = getBoundaryCurve(s, dir, false);
    const bool bA = boundaryA->IsArc(nullptr, &arcA, tol);
    const bool bB = boundaryB->IsArc(nullptr, &arcB, tol);
    collapsedB = isCollapsedCurve(*boundaryB);
    collapsedA = isCollapsedCurve(*boundaryA);
    if (bA && bB) {
      if (std::fabs(arcB.Radius() - arcA.Radius()) < tol) {
        surfaceKind = kKindCylinderFromArcs;
        if (developCylinder()) return true;
      } else {
        surfaceKind = kKindConeFromBoundaries;
        if (buildConeFromBoundaries()) return true;
      }
    } else if ((collapsedB && bA) || (collapsedA && bB)) {
      surfaceKind = kKindConeFromBoundaries;
      if (buildConeFromBoundaries()) return true;
    } else if (!bA && !bB && !collapsedA && !collapsedB) {
      ON_Plane pB, pA;
      const bool planarB = boundaryB->IsPlanar(&pB, tol);
      const bool planarA = boundaryA->IsPlanar(&pA, tol);
      if (planarB && planarA &&
          std::fabs(pB.Normal() * pA.Normal()) > flat::kParallelPlanes && developExtrusion()) {
        surfaceKind = kKindExtrusion;
        return true;
      }
    }
  }
  const bool ok = flattenGeneral();
  surfaceKind = kKindGeneral;
  if (!ok)
    acutPrintf(errorCode == kErrorNoLayout ? flatmsg::kNoLayout : flatmsg::kNoParameterBoundary);
  return ok;
}
