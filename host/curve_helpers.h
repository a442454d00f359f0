// Host curves as host NURBS curves: resampled and refitted (optionally offset in a plane),
// in their exact NURBS form, or cut into pieces where their position jumps.
#pragma once

#include "acarray.h"
#include "gevec3d.h"

class AcGeCurve3d;
class AcGeNurbCurve3d;

// A new non-rational, non-periodic cubic (of degree numSamples - 1 below four samples)
// through numSamples points taken at equal parameter
// steps over the curve's interval, its knots mapped onto that interval. With offset set,
// every sample is moved by distance along unit(normal x unit(tangent)). Null for fewer than
// two samples, a failed fit or a fit whose knots collapse. The caller owns the result.
AcGeNurbCurve3d* fitSampledNurbCurve(int numSamples, const AcGeCurve3d& curve, bool offset,
                                     const AcGeVector3d& normal, double distance);

// The NURBS form of a line segment, circular arc, elliptical arc or NURBS curve. Consumes
// the curve: a NURBS curve comes back as the same object; a line, arc or ellipse is
// deleted (also when its conversion gives null). Null for a null curve, and for a 3D
// polyline or any other kind, which then stays the caller's.
AcGeNurbCurve3d* makeNurbCurve3d(AcGeCurve3d* curve);

// Cuts the curve at every parameter where it has a corner or gap and appends the pieces
// (new curves owned by the caller) in order. False, with nothing appended, when there is
// nothing to cut at or a cut fails.
bool splitAtDiscontinuities(const AcGeNurbCurve3d& curve, AcArray<AcGeCurve3d*>& pieces);
