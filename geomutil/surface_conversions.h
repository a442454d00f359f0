// Host analytic surfaces as host NURBS surfaces, and NURBS curves along offset
// iso-boundaries of a surface's parameter box.
#pragma once

#include "gepnt3d.h"
#include "gevec3d.h"

class AcGeNurbCurve3d;
class AcGeSplineEnt3d;
class AcGeSurface;
class ON_NurbsSurface;

// Two points; for a plane their projections set the size and centre of the patch.
struct PointPair {
  AcGePoint3d first;
  AcGePoint3d second;

  AcGePoint3d firstPoint() const { return first; }
  AcGePoint3d secondPoint() const { return second; }
};

// A plane (a square patch sized by the extents), a cylinder or a sphere as a new host
// NURBS surface; the input is then deleted. Any other kind, a plane without extents, and
// a cylinder or sphere whose NURBS form is not valid come back as the input itself.
AcGeSurface* analyticSurfaceToNurbs(AcGeSurface* surface, const PointPair* extents);

// The corners, once around, of the square in the plane through point with the given normal:
// centred between the projections A and B of the extents, half side 2 |A - B|, its sides
// along fixed axes for the +X, +Y and +Z normals and along perpVector and normal x that
// otherwise.
void planePatchCorners(const AcGePoint3d& point, const AcGeVector3d& normal, const PointPair* extents,
                       AcGePoint3d& c1, AcGePoint3d& c2, AcGePoint3d& c3, AcGePoint3d& c4);

// A new non-rational bilinear surface with c1 at (0, 0), c2 at (1, 0), c3 at (1, 1) and
// c4 at (0, 1), both parameters over [0, 100]. The caller owns it.
ON_NurbsSurface* bilinearPatch(const AcGePoint3d& c1, const AcGePoint3d& c2, const AcGePoint3d& c3,
                               const AcGePoint3d& c4);

// Side codes of offsetIsoBoundaryCurve.
enum IsoBoundarySide { kSideVStart = 0, kSideVEnd = 1, kSideUStart = 2, kSideUEnd = 3 };

// A new curve fitted through 3 n + 1 points of one boundary of the parameter box (side 0:
// v = vStart, 1: v = vEnd, 2: u = uStart, 3: u = uEnd; the other parameter from its start
// to its end), each moved by offset along the surface's unit normal; n is the control-point
// count of `curve`. Null for a null argument, a curve without control points, a side code
// outside 0 to 3, or a failed fit.
AcGeNurbCurve3d* offsetIsoBoundaryCurve(const AcGeSplineEnt3d* curve, const AcGeSurface* surface, int side,
                                        double offset, double uStart, double uEnd, double vStart, double vEnd);
