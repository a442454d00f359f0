// Global enumerations of the geometry library and its default tolerance.
#pragma once

#include "adesk.h"
#include "getol.h"

namespace AcGe {

// Kinds of geometric entity; isKindOf also answers for the base kinds.
enum EntityId {
  // Every value is given explicitly. The order follows no hierarchy; parentKind in acge_detail
  // encodes which kind derives from which.
  kEntity2d = 0,
  kEntity3d = 1,
  kPointEnt2d = 2,
  kPointEnt3d = 3,
  kPosition2d = 4,
  kPosition3d = 5,
  kPointOnCurve2d = 6,
  kPointOnCurve3d = 7,
  kPointOnSurface = 8,
  kBoundedPlane = 9,
  kCircArc2d = 10,
  kCircArc3d = 11,
  kConic2d = 12,
  kConic3d = 13,
  kCurve2d = 14,
  kCurve3d = 15,
  kEllipArc2d = 16,
  kEllipArc3d = 17,
  kLine2d = 18,
  kLine3d = 19,
  kLinearEnt2d = 20,
  kLinearEnt3d = 21,
  kLineSeg2d = 22,
  kLineSeg3d = 23,
  kPlanarEnt = 24,
  kPlane = 25,
  kRay2d = 26,
  kRay3d = 27,
  kSurface = 28,
  kSphere = 29,
  kCylinder = 30,
  kTorus = 31,
  kCone = 32,
  kSplineEnt2d = 33,
  kPolyline2d = 34,
  kAugPolyline2d = 35,
  kNurbCurve2d = 36,
  kDSpline2d = 37,
  kCubicSplineCurve2d = 38,
  kSplineEnt3d = 39,
  kPolyline3d = 40,
  kAugPolyline3d = 41,
  kNurbCurve3d = 42,
  kDSpline3d = 43,
  kCubicSplineCurve3d = 44,
  kTrimmedCrv2d = 45,
  kCompositeCrv2d = 46,
  kCompositeCrv3d = 47,
  kExternalSurface = 48,
  kNurbSurface = 49
};

// kOk is 0 and the rest count up from 1 to kSingularPoint at 14. A test against kOk therefore
// separates success from every failure.
enum ErrorCondition {
  kOk = 0,
  k0This,
  k0Arg1,
  k0Arg2,
  kPerpendicularArg1Arg2,
  kEqualArg1Arg2,
  kEqualArg1Arg3,
  kEqualArg2Arg3,
  kLinearlyDependentArg1Arg2Arg3,
  kArg1TooBig,
  kArg1OnThis,
  kArg1InsideThis,
  kNonCoplanarGeometry,
  kDegenerateGeometry,
  kSingularPoint
};

// kCustomParameterization (0xF) and kNotDefinedKnotParam (0x10) sit apart from the three named
// methods, 0 to 2.
enum KnotParameterization {
  kChord = 0x0,
  kSqrtChord = 0x1,
  kUniform = 0x2,
  kCustomParameterization = 0xF,
  kNotDefinedKnotParam = 0x10
};

// Each value is one bit, so properties combine with bitwise or. kPoleAtBoth is its own bit 0x80,
// not kPoleAtMin | kPoleAtMax (0x60).
enum NurbSurfaceProperties {
  kOpen = 0x01,
  kClosed = 0x02,
  kPeriodic = 0x04,
  kRational = 0x08,
  kNoPoles = 0x10,
  kPoleAtMin = 0x20,
  kPoleAtMax = 0x40,
  kPoleAtBoth = 0x80
};

enum OffsetCrvExtType { kFillet, kChamfer, kExtend };

}  // namespace AcGe

// The type of the error out-parameter taken by the three-point set overloads.
typedef AcGe::ErrorCondition AcGeError;

// Default arguments that name gTol are evaluated at each call. Changing gTol therefore changes the
// tolerance of every later call that omits it.
struct AcGeContext {
  // Default tolerance of every comparison: equal-point 1e-10, equal-vector 1e-12.
  static AcGeTol gTol;
};
