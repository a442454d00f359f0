// Curve fitting front ends: host point lists in, host NURBS curves and arrays out,
// by way of the interpolation toolbox.
#pragma once

#include "gedblar.h"
#include "gept3dar.h"

class AcGeNurbCurve3d;

// A new non-rational, non-periodic curve through the points, thinned to keep
// consecutive points at least 1% of the polyline's length apart, with knots from 0
// to 1; cubic, or linear for 2 input points and quadratic for 3. Null for an empty
// list, a list that thins to one point, or a fit that fails. The caller owns it.
AcGeNurbCurve3d* makeCurveFromPoints(const AcGePoint3dArray& points);

// How interpolatePoints places the points along the curve's parameter: by the
// lengths of the chords between them, or at equal steps (for points sampled at
// equal steps of another curve's parameter, whose parameters they then keep).
enum class FitParameters { chordLength, equalSteps };

// Global interpolation through every point at the requested degree, with chord-length
// parameters unless asked otherwise; appends the knots and the control points and
// writes the result's degree. False, with nothing appended, when the fit fails.
bool interpolatePoints(const AcGePoint3dArray& points, int& degree, AcGeDoubleArray& knots,
                       AcGePoint3dArray& controlPoints,
                       FitParameters parameters = FitParameters::chordLength);
