// Tessellation of a part of a curve between two points, of an arc around a point, and of
// a surface's parameter-boundary edges. Every routine appends to its output list.
#pragma once

#include "acarray.h"
#include "gecurv3d.h"
#include "gept3dar.h"
#include "gesurf.h"

// Appends the tessellation (tolerance tol) of the part of curve from P to Q, running from P
// to Q; P and Q may lie near the curve rather than on it. False, nothing appended, for a
// tolerance that is not positive; true otherwise.
bool tessellateCurvePart(const AcGeCurve3d& curve, const AcGePoint3d& P, const AcGePoint3d& Q,
                         AcGePoint3dArray& out, double tol);

// True when X lies on the chord [A, B] of a tessellated curve of length len: within
// min(0.01 len, tol) of an end, or between the ends and within tol of the chord's line
// (and no farther than half the chord's length from it).
bool chordProjectionTest(const AcGePoint3d& A, const AcGePoint3d& B, double len, const AcGePoint3d& X, double tol);

// Appends the arc of radius R about C in the plane through C with normal N, from the
// direction of Q2 to that of Q1, bulging towards the average of lists[0] (a half circle
// from Q2's direction when that average is at C). False, nothing appended, when lists[0]
// is missing or empty, when a direction is undefined, when no arc can be made, or for a
// tolerance that is not positive.
bool tessellateArcAroundPoint(const AcGePoint3d& C, const AcGePoint3d& Q1, const AcGePoint3d& Q2,
                              const AcGeVector3d& N, double R, double tol, const AcArray<AcGePoint3dArray>& lists,
                              AcGePoint3dArray& out);

// Appends 101 samples of one parameter-boundary edge of the surface, thinned at 1e-5.
// Edge codes: 0 v = vmin, 1 u = umin, 2 v = vmax, 3 u = umax; others, and surfaces with
// an unbounded parameter box, append nothing.
void sampleIsoBoundary(AcGePoint3dArray& out, int code, const AcGeSurface& surface);
