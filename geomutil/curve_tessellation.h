// Curve tessellation: host curves to polylines within a chord tolerance, and thinning of
// point lists. Every routine given an output list appends to it.
#pragma once

#include "gecurv3d.h"
#include "gedblar.h"
#include "geintarr.h"
#include "geintrvl.h"
#include "gept3dar.h"
#include "geponc3d.h"
#include "gesent3d.h"

// Appends points of curve over [a, b] (a < b) so that chords stay within tol of it:
// NURBS curves by the arc method when they are circular arcs, else adaptively; circular
// and elliptical arcs by an angular step; line segments by their ends; 3D polylines by
// their fit points (a and b unused). An arc gets at most a million pieces. False, with
// nothing appended, for a tolerance that is not positive and for any other kind.
bool tessellateCurve(const AcGeCurve3d& curve, double a, double b, AcGePoint3dArray& out, double tol);

// Samples the spline over the interval with spans judged by testHermiteSpan (chordTol in
// model units, angleTol in degrees, maxChord 0 for no limit). Clears both lists first.
// False, lists empty, when the start derivative or the length over the interval is below
// 1e-8.
bool adaptiveSplineSamples(const AcGeSplineEnt3d& curve, const AcGeInterval& interval, double chordTol,
                           double angleTol, double maxChord, AcGeDoubleArray& params, AcGePoint3dArray& points);

// Replaces out by the quarter points of [t0, t1] cut at the distinct knots inside it (the
// parameters a candidate span is tested at besides its end); {t0, t1} for no knots.
void knotSpanQuarterPoints(double t0, double t1, const AcGeDoubleArray& knots, AcGeDoubleArray& out);

// Douglas-Peucker between the kept points i and j (i < j): sets flags[k] = 1 for the
// points kept, at tolerance tol. Distances compare in single precision.
void markDouglasPeucker(float tol, const AcGePoint3dArray& pts, int i, int j, AcGeIntArray& flags);

// Appends the points of in that a Douglas-Peucker reduction at 1e-5 keeps, ends included.
void thinPointList(const AcGePoint3dArray& in, AcGePoint3dArray& out);

// True when the curve over [a, b] stays within tol of the chord's line at four inner
// points. A span whose ends meet is straight only when its inner points stay within tol of
// its start.
bool isSpanStraight(AcGePointOnCurve3d& evaluator, double a, double b, double tol);

// Appends the start point of every straight piece of [a, b] found by bisection (the very
// first only when addStart); the end point b is left to the caller. A tolerance of at
// most 0 cannot end the bisection: the span is then taken as one piece. Always true.
bool bisectUntilStraight(AcGePointOnCurve3d& evaluator, double a, double b, double tol, AcGePoint3dArray& out,
                         bool addStart);
