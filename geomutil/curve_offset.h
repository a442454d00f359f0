// Planar curves moved sideways within their plane.
#pragma once

#include "gevec3d.h"

class AcGeCurve3d;

// A new curve at signed distance d to the side unit(n x tangent) of the curve, n being the
// normal of its plane: a concentric arc for an arc, a scaled concentric ellipse for a
// closed ellipse, a parallel segment for a line segment, a sampled cubic fit for a NURBS
// curve or an open elliptical arc. Null for a null curve, any other kind, an arc or ellipse
// that the offset would collapse through its centre, and a closed ellipse whose major
// radius is below 0.00001. The caller owns the result.
AcGeCurve3d* offsetPlanarCurve(const AcGeCurve3d* curve, const AcGeVector3d& n, double d);
