// A free direction about an axis: boundary points are reduced to their directions from
// the axis, chained on a circle, and a direction the chain leaves open is picked.
#pragma once

#include "acarray.h"
#include "gemat3d.h"
#include "gept2dar.h"
#include "gept3dar.h"

namespace seam_tol {
// Points nearer the axis than this share of the radius have no direction (strictly below).
constexpr double kAxisShare = 0.001;
// Chain ends further apart than this (radians, 10 degrees) leave a gap between them.
constexpr double kMinGap = 0.17453292;
// Share of the sum of the chain's end points at which the gap is probed.
constexpr double kGapProbe = 0.3;
}  // namespace seam_tol

// True at the first point of s nearer p than tol (strictly).
bool isNearAnyPoint(const AcGePoint2d& p, double tol, const AcGePoint2dArray& s);

// Whether the point 0.5 r along p's direction lies inside the polygon of s closed through
// the origin. s is changed during the test and restored before returning.
bool probeDirectionInside(const AcGePoint2d& p, double r, AcGePoint2dArray& s);

// out gets a point (z = 0, in the frame of m) whose direction from the origin the
// polylines' directions leave free; true whenever out is set. False, out unchanged, when
// no point lies off the axis.
bool findSeamDirection(const AcArray<AcGePoint3dArray>& lists, const AcGeMatrix3d& m, double r, AcGePoint3d& out);
