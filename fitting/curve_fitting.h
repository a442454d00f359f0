// Curve fitting front ends: host point lists in, host NURBS curves and arrays out,
// by way of the interpolation toolbox.
#pragma once

#include "gedblar.h"
#include "gept3dar.h"

class AcGeNurbCurve3d;

// A new non-rational, non-periodic curve through the points, with knots from 0 to 1;
// cubic, or linear for 2 input points and quadratic for 3. The points are thinned first:
// one closer (<) than 1% of the polyline's length to the last kept is dropped, but the
// first and last always stay (the last replacing a kept point that close to it). The
// fit passes through every kept point up to rounding. Null for an empty list, a list
// that thins to one point, a fit that fails (all points equal, or 4 or more that thin
// to fewer than 4) or a knot span below 1e-8. The caller owns it.
AcGeNurbCurve3d* makeCurveFromPoints(const AcGePoint3dArray& points);

// How interpolatePoints places the points along the curve's parameter: by the
// lengths of the chords between them, or at equal steps (for points sampled at
// equal steps of another curve's parameter, whose parameters they then keep).
enum class FitParameters { chordLength, equalSteps };

// Global interpolation through every point at the requested degree, with chord-length
// parameters unless asked otherwise; appends the knots and the control points and
// writes the result's degree. False, with nothing appended and the degree unchanged,
// for a degree outside 16 bits, an empty list, or a fit that N_FITGCH refuses: a degree
// below 1, fewer than degree + 1 points, one point, coincident points under chord
// lengths, a singular system or no memory.
bool interpolatePoints(const AcGePoint3dArray& points, int& degree, AcGeDoubleArray& knots,
                       AcGePoint3dArray& controlPoints,
                       FitParameters parameters = FitParameters::chordLength);

// A new non-rational, non-periodic curve through every point at the degree asked
// (interpolatePoints with `parameters`), its knots moved linearly from the fit's first and
// last onto t0 and t1. Null when the fit fails or its knots span less than 1e-8. The
// caller owns it.
AcGeNurbCurve3d* fitCurveOverInterval(const AcGePoint3dArray& points, int degree, double t0,
                                      double t1,
                                      FitParameters parameters = FitParameters::chordLength);
