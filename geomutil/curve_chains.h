// Chains and loops of boundary curves: end points by curve kind, curves and ends lying on
// other curves or on a surface's pole corner, closure, head-to-tail orientation, grouping
// of loose curves into closed chains, and orientation of NURBS-library loops.
#pragma once

#include "acarray.h"
#include "gecurv3d.h"
#include "gepnt3d.h"
#include "opennurbs.h"
#include "surface_recognition.h"

// Host curves in order; not owned unless a routine says otherwise.
typedef AcArray<AcGeCurve3d*> CurveChain;
typedef AcArray<CurveChain> CurveChainList;
// NURBS-library curves in loop order, owned by the caller.
typedef AcArray<ON_Curve*> ONCurveLoop;

namespace chain_tol {
// Ends nearer than this (strictly) meet in orientLoop and splitSingleCurveLoop.
constexpr double kEndsMeet = 0.00001;
// endOnSurfaceCorner: an end nearer the corner than this (strictly) is at the corner.
constexpr double kAtCorner = 0.00001;
// Vector tolerance of the on-curve tests, as a share of the point tolerance.
constexpr double kVectorShare = 0.1;
// Samples of curveOnCurve.
constexpr int kOnCurveSamples = 10;
// Where splitSingleCurveLoop cuts a closed curve, as a share of its interval.
constexpr double kSplitShare = 0.66;
// sampleCurvePoints: points per curve, evenly over its domain.
constexpr int kLoopSamples = 11;
}  // namespace chain_tol

// Start and end of a circular arc, spline entity (polylines included), elliptical arc or
// line segment. Any other kind prints "getEntityEnds: the entity is not known"; false.
bool getEntityEnds(const AcGeCurve3d* curve, AcGePoint3d& start, AcGePoint3d& end);

// Ten samples of b all lie on a (default tolerance).
bool curveOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b);

// The end (end true) or start of b lies on a within tol. False when b's ends are unknown.
bool curveEndOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b, bool end, double tol);

// As curveEndOnCurve, but false when both ends of b lie on a.
bool onlyEndOnCurve(const AcGeCurve3d* a, const AcGeCurve3d* b, bool end, double tol);

// The curve's end lies at the corner of the pole edge named by the record's codes.
bool endOnSurfaceCorner(const SurfacePoleRecord& record, const AcGeCurve3d* curve);

// One curve: its ends meet; two: both pairs of ends meet (they form a loop); more: an end
// of the first meets an end of the last (< tol). An empty chain is not closed.
bool isChainClosed(const CurveChain& chain, double tol);

// Reverses curves in place so that each starts where the previous ends. False when a
// curve has no ends, when the chain is empty, or when two curves do not meet (message on
// the command line).
bool orientCurveChain(CurveChain& chain, double tol);

// Reverses curves of a loop in place, pair by pair, towards head-to-tail order.
void orientLoop(CurveChain& loop);

// Grows closed chains from the curves and appends them to chains. 0 when every curve was
// taken or only an unclosed chain is left over, 1 for a curve without ends, 2 when curves
// are left that do not connect.
int groupClosedChains(const CurveChain& curves, CurveChainList& chains, double tol);

// A loop of one closed curve becomes two pieces cut at 66 % of its interval; the loop owns
// its curves (the whole curve is deleted). A curve that cannot be cut stays as it is.
void splitSingleCurveLoop(CurveChain& loop);

// Reverses every curve and the order of the loop.
void reverseLoop(ONCurveLoop& loop);

// Appends 11 points evenly spread over the curve's domain, ends included.
void sampleCurvePoints(const ON_Curve* curve, AcArray<ON_3dPoint>& points);

// The loop's sampled polygon has a negative signed area in the xy plane.
bool isLoopClockwise(const ONCurveLoop& loop);

// A copy of a circular arc, elliptical arc, line segment, NURBS curve or 3D polyline, owned
// by the caller; null for null or any other kind.
AcGeCurve3d* copyCurve(const AcGeCurve3d* curve);
