// Tolerances and literal constants of the flattening engine, kept together.
#pragma once

namespace flat {

// Shape tests of the classification: 100 x the engine tolerance (lengths, `<` unless noted).
constexpr double kShapeTolerance = 1e-4;
// Half turn used by the angle clamps and the grid score (five decimals by design).
constexpr double kHalfTurn = 3.14159;
// End parameter of the cross-section ellipse and full turn of the seam tests: 2 pi to double
// precision, so that the end of a full turn lands where the closed form puts it.
constexpr double kFullTurn = 6.283185307179586;
// Angle given to a point that continues past the seam (the end of the turn).
constexpr double kFullTurnExact = 6.283185307179586;
// Full turn of the straight-edge gap test of a developed cylinder.
constexpr double kFullTurnGap = 6.2832;
// Full turn of the chain extremes test.
constexpr double kFullTurnChain = 6.283;
// Continuity window across the seam: a point below kSeamNear after one above kSeamFar.
constexpr double kSeamNear = 0.03;
constexpr double kSeamFar = 5.265;
// A point on the seam (angle or flat distance, `<`).
constexpr double kSeamTolerance = 0.001;
// Reference angle below which a point on the seam starts the turn.
constexpr double kSeamRestart = 2.0;
// Apex and cross-section radius threshold (`<=` cylinder, `<` apex).
constexpr double kApexTolerance = 1e-6;
// |sine| at most this: a cylinder.
constexpr double kSineTolerance = 0.0001;
// A point lies on the seam half-plane of a cone or cylinder frame when |y| is at most this
// share of max(1, |x|) and x is above minus as much: rounding of a point the frame was
// turned towards, not a distance of the model.
constexpr double kOnSeamShare = 1e-9;
// Straight edges, axis filter and seam-plane tests.
constexpr double kSeamPlaneTolerance = 0.0001;
// Side filter of the seam test (cosine of about 45 degrees, `>=`).
constexpr double kSideCosine = 0.707;
// Joints of developed polylines and gap closing (`<`).
constexpr double kJointTolerance = 0.001;
// Parameter box start values.
constexpr double kBoxStart = 1e10;
// Grid parameter snap at the grid's border (`<`).
constexpr double kParamSnap = 1e-6;
// Circle intersection: coincident centres (`<`), level centres and tangency (`<=`), two
// solutions (`>`).
constexpr double kCircleTolerance = 1e-6;
// Circle intersection: near miss still taken as tangent (discriminant `>=`).
constexpr double kNearMiss = -0.05;
// Extrusion: straight pieces, matching lengths and degenerate frame edges.
constexpr double kSectionTolerance = 0.0001;
// Extrusion: straight pieces on the line through a point (cosine, `>`).
constexpr double kSectionCosine = 0.99984;
// Extrusion boundary planes parallel within about 10.7 degrees (`>`).
constexpr double kParallelPlanes = 0.982547593;
// Two boundary arcs: centre line along the axis (`<=`).
constexpr double kAxisAlignment = 0.001;

}  // namespace flat
