// Tolerances and literal constants of the flattening engine, kept together.
#pragma once

#include <cstddef>

#include "turns.h"

namespace flat {

// Shape tests of the classification (lengths, `<` unless noted), as a share of the
// surface's size: 100 x the engine tolerance on a surface 10 across.
constexpr double kShapeShare = 1e-5;
// Iso-curves per direction in the ruling test: the domain in this many equal steps, both
// ends included.
constexpr int kIsoCurveSteps = 10;
// A boundary curve collapses to a point when its end and its points at the first
// kCollapseSamples steps of kCollapseStep of its domain lie within the shape tolerance of
// its start (`>` fails).
constexpr double kCollapseStep = 0.01;
constexpr int kCollapseSamples = 9;
// Ruling samples per knot span across the rulings, in the right-ruled-surface tests.
constexpr int kRulingSamplesPerSpan = 8;
// 101 samples over a parameter range, both ends included: kRangeSteps steps of kRangeStep
// of the range (ellipse edges, parameter-space curves and the parameter box).
constexpr int kRangeSteps = 100;
constexpr double kRangeStep = 0.01;
// A range that is only a share of a whole one (an arc of an ellipse edge, a parameter-space
// curve across part of the box) takes that share of kRangeSteps, at least kLeastRangeSteps
// (four samples, for a cubic through them).
constexpr int kLeastRangeSteps = 3;
// Developed points within this share of their chord's length of it (`<=`), in order along
// it, are a straight curve and are fitted through their two ends.
constexpr double kStraightShare = 1e-10;
// Samples of a spline edge per span between distinct knots (its quarters), the last knot
// after them.
constexpr int kSpanSamples = 4;
// Samples of a picked drawing curve: steps over its range, or per control point of a spline.
constexpr int kDrawingCurveSteps = 50;
constexpr int kSamplesPerControlPoint = 4;
// A curve fitted through developed samples of a curved edge or of a smooth pick follows
// the exact development of its curve to this share of the face's size (`<=`): far below
// what a drawing shows, and small enough that a pattern's area is kept to about 1e-9.
constexpr double kFitShare = 1e-9;
// Points that the refinement of fits may fit and develop on one face or picked curve:
// kRefinementFloor, and one more for every kSamplesPerRefinement of its samples. An
// ordinary face spends a few thousand (a cone cut parallel to its axis, 6400); a text of
// thousands of curves, each refined, would otherwise cost several times what its samples
// do (a point of the refinement costs about as much as eight samples of the plain road).
constexpr size_t kRefinementFloor = 50000;
constexpr size_t kSamplesPerRefinement = 16;
// Control points that the refinement of fits may add on one face or picked curve:
// kDrawnFloor, and one more for every kSamplesPerDrawn of its samples. The first fits,
// through about every fifth sample, are always drawn; so a face draws about a quarter of a
// control point for every sample (a sample may come from a byte of its text, a control
// point takes about 75 bytes of the drawing), and an ordinary face, which adds some
// hundreds (an oblique cut of a closed elliptic extrusion, 720), is still drawn exactly.
constexpr size_t kDrawnFloor = 1000;
constexpr size_t kSamplesPerDrawn = 32;
// Tolerance of the host parameter intervals read from curves.
constexpr double kIntervalTolerance = 1e-12;
// The angle between opposite directions as the angle clamp and the grid score take it: pi
// to five decimals by design.
constexpr double kStraightAngle = 3.14159;
// The module's full turn: the end parameter of the cross-section ellipse, the full turn of
// the seam tests, and the angle given to a point that continues past the seam.
using ::kFullTurn;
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
// The same as a share of the base radius, on the way to a face's pattern.
constexpr double kApexShare = 1e-9;
// A section ratio within this of 1 (`<`) is a circle, developed without the ellipse measure.
constexpr double kCircularRatio = 1e-12;
// |sine| at most this: a cylinder.
constexpr double kSineTolerance = 0.0001;
// A point lies on the seam half-plane of a cone or cylinder frame when |y| is at most this
// share of the face's size and x is above minus as much, and a polyline begins or ends on a
// seam plane within as much: rounding of a point the frame was turned towards, not a
// distance of the model.
constexpr double kOnSeamShare = 1e-9;
// Straight edges, axis filter and seam-plane tests, as a share of the face's size.
constexpr double kSeamPlaneShare = 1e-6;
// The same as a length, where no face is at hand (isSeamFree's callers).
constexpr double kSeamPlaneTolerance = 0.0001;
// Side filter of the seam test (cosine of about 45 degrees, `>=`).
constexpr double kSideCosine = 0.707;
// Joints of developed polylines and gap closing (`<`), as a share of the face's size.
constexpr double kJointShare = 1e-5;
// The same as a length, where no face is at hand (the gap closers' callers).
constexpr double kJointTolerance = 0.001;
// A straight edge of a developed cylinder runs from the start of the turn to its end when
// its two angles lie within this (`<=`) of 0 and of kFullTurnGap.
constexpr double kGapAngle = 0.05;
// Chain extremes: an end angle within this (`<`) of kFullTurnChain counts as 0.
constexpr double kChainTurnTolerance = 0.01;
// Chain extremes: first values of the running minimum and maximum (`<`, `>`), beyond every
// development angle (below 2 pi) and every flat x of a pattern.
constexpr double kAngleSentinel = 8.0;
constexpr double kCoordinateSentinel = 100000.0;
// A picked point on a cone's seam lies inside a straight outline edge when the directions
// from the edge's start to it and from it to the edge's end have a cosine above this (`>`).
constexpr double kOnEdgeCosine = 0.99;
// Tolerance handed on with a lone picked point of a cylinder from two arcs; the point rule
// does not use it.
constexpr double kLonePointTolerance = 0.00001;
// Parameter box start values.
constexpr double kBoxStart = 1e10;
// Grid parameter snap at the grid's border (`<`).
constexpr double kParamSnap = 1e-6;
// A picked curve's samples on the general grid: every kFollowedSamples-th is placed by the
// host's closest-point search, those between are followed from the one before by at most
// kFollowSteps Gauss-Newton steps, settled once a step moves the surface point by at most
// kFollowStep (relative to the point's size, plus the same absolute) (`<=`). Followed
// parameters agree with a search's when they differ by at most kFollowAgreement of the
// parameter box (`<=`).
constexpr size_t kFollowedSamples = 16;
constexpr int kFollowSteps = 12;
constexpr double kFollowStep = 1e-12;
constexpr double kFollowAgreement = 1e-7;
// Where those steps do not settle (far off a curved surface they overshoot), at most
// kDescentSteps Newton steps on the squared distance, each halved at most kDescentHalvings
// times until it does not move away, settled as the steps above.
constexpr int kDescentSteps = 30;
constexpr int kDescentHalvings = 30;
// A followed surface point that ends elsewhere than the search's still agrees with it when
// its squared distance to the sample exceeds the search's by at most this share (`<=`): the
// rounding the search's own steps allow for, and the descent's too.
constexpr double kFollowFlat = 1e-12;
// Circle intersection, as shares of the sum of the two radii: coincident centres (`<`),
// level centres and tangency (`<=`); 1e-6 for two circles of radius 1.
constexpr double kCircleShare = 5e-7;
// Circle intersection, as shares of the square of the sum of the radii: two solutions when
// the discriminant is above kTwoMeetsShare, a near miss still taken as tangent down to
// kNearMissShare (`>=`); 1e-6 and -0.05 for two circles of radius 1.
constexpr double kTwoMeetsShare = 2.5e-7;
constexpr double kNearMissShare = -0.0125;
// Extrusion: a point at an end of a straight piece or at the section's start, and the ends
// of a closed section, as a share of the face's size (`<`).
constexpr double kSectionShare = 1e-5;
// Extrusion: the ends of the halving directions at the section's start (a unit vector's
// length, `>`).
constexpr double kSectionTolerance = 0.0001;
// Extrusion: piece lengths are measured to this fractional tolerance.
constexpr double kPieceLengthTolerance = 1e-8;
// Extrusion: halvings of a piece's range to find the parameter at a length along it.
constexpr int kLengthBisections = 60;
// Extrusion: a piece that is not straight is measured as a circular arc when it is one
// within this share of the surface's size (`<=`): exact NURBS arcs only.
constexpr double kExactArcShare = 1e-13;
// Extrusion: a point lies on an arc piece when its distance from the circle, or from an end
// of the piece, is below this share of the radius (`<`).
constexpr double kOnArcShare = 0.001;
// Extrusion: a point whose nearest parameter on a piece lies within this share of the
// piece's range of its end (`<=`) is also measured on the next piece.
constexpr double kPieceEndShare = 1e-9;
// Extrusion: straight pieces on the line through a point (cosine, `>`).
constexpr double kSectionCosine = 0.99984;
// Extrusion boundary planes parallel within about 10.7 degrees (`>`).
constexpr double kParallelPlanes = 0.982547593;
// Two boundary arcs: centre line along the axis (`<=`).
constexpr double kAxisAlignment = 0.001;

}  // namespace flat
