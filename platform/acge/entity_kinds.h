// The kind each entity kind derives from; isKindOf walks this chain.
#pragma once

#include "gegbl.h"

namespace acge_detail {

// The parent kind, or the id itself for a root (kEntity2d, kEntity3d).
inline AcGe::EntityId parentKind(AcGe::EntityId id) {
  // Each case returns the immediate parent, so a chain climbs one level per call: kAugPolyline3d
  // goes to kPolyline3d, then kSplineEnt3d, then kCurve3d, then kEntity3d, four steps. Any id with
  // no case falls to the default, is treated as its own root, and so ends the walk in isKindOf.
  switch (id) {
    case AcGe::kCurve3d:
    case AcGe::kSurface:
    case AcGe::kPointEnt3d:
      return AcGe::kEntity3d;
    case AcGe::kLinearEnt3d:
    case AcGe::kCircArc3d:
    case AcGe::kEllipArc3d:
    case AcGe::kSplineEnt3d:
    case AcGe::kCompositeCrv3d:
    case AcGe::kConic3d:
      return AcGe::kCurve3d;
    case AcGe::kLine3d:
    case AcGe::kLineSeg3d:
    case AcGe::kRay3d:
      return AcGe::kLinearEnt3d;
    case AcGe::kNurbCurve3d:
    case AcGe::kPolyline3d:
    case AcGe::kCubicSplineCurve3d:
      return AcGe::kSplineEnt3d;
    case AcGe::kAugPolyline3d:
      return AcGe::kPolyline3d;
    case AcGe::kPlanarEnt:
    case AcGe::kSphere:
    case AcGe::kCylinder:
    case AcGe::kTorus:
    case AcGe::kCone:
    case AcGe::kNurbSurface:
    case AcGe::kExternalSurface:
      return AcGe::kSurface;
    case AcGe::kPlane:
    case AcGe::kBoundedPlane:
      return AcGe::kPlanarEnt;
    case AcGe::kPointOnCurve3d:
    case AcGe::kPointOnSurface:
    case AcGe::kPosition3d:
      return AcGe::kPointEnt3d;
    case AcGe::kCurve2d:
    case AcGe::kPointEnt2d:
      return AcGe::kEntity2d;
    case AcGe::kLinearEnt2d:
    case AcGe::kCircArc2d:
    case AcGe::kEllipArc2d:
    case AcGe::kSplineEnt2d:
    case AcGe::kConic2d:
    case AcGe::kCompositeCrv2d:
    case AcGe::kTrimmedCrv2d:
      return AcGe::kCurve2d;
    case AcGe::kLine2d:
    case AcGe::kLineSeg2d:
    case AcGe::kRay2d:
      return AcGe::kLinearEnt2d;
    case AcGe::kNurbCurve2d:
    case AcGe::kPolyline2d:
    case AcGe::kCubicSplineCurve2d:
    case AcGe::kDSpline2d:
      return AcGe::kSplineEnt2d;
    case AcGe::kAugPolyline2d:
      return AcGe::kPolyline2d;
    case AcGe::kPointOnCurve2d:
    case AcGe::kPosition2d:
      return AcGe::kPointEnt2d;
    default:
      return id;
  }
}

// Starts at own and tests each kind against wanted before stepping to its parent. It returns false
// once it reaches a kind that is its own parent. Example: own kLineSeg2d and wanted kCurve2d pass
// through kLineSeg2d, then kLinearEnt2d, then match kCurve2d, giving true. With wanted kEntity3d
// the walk reaches the root kEntity2d and returns false.
inline bool isKindOf(AcGe::EntityId own, AcGe::EntityId wanted) {
  for (AcGe::EntityId id = own;; id = parentKind(id)) {
    if (id == wanted) return true;
    if (parentKind(id) == id) return false;
  }
}

// kTwoPi is the same literal that the arc and ellipse headers use as the default full-circle end
// angle.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.28318530717958647692;

}  // namespace acge_detail
