// Plane polygons and loops: inside tests, signed areas, corner checks, segment and line
// crossings, a point strictly inside a polygon, and head-to-tail ordering of curve loops.
#pragma once

#include "acarray.h"
#include "gepnt2d.h"
#include "gepnt3d.h"
#include "gept2dar.h"
#include "opennurbs.h"

// Vertex order; the last vertex joins back to the first (the first is not repeated).
typedef AcGePoint2dArray Polygon2d;
// Only x and y of each entry are used.
typedef AcArray<ON_3dPoint> PolygonXY;
// Curves owned by the caller.
typedef AcArray<ON_Curve*> CurveLoopON;

namespace polygon_tol {
// Shortest edge cleanPolygon accepts (length units; shorter, i.e. <, fails).
constexpr double kMinEdge = 0.0001;
// Smallest corner angle cornersTurn and cleanPolygon accept (degrees; below, i.e. <, fails).
constexpr double kMinCornerDeg = 1.0;
// Tolerance of the probe line's crossings in FindPointInsidePolygon.
constexpr double kProbeTol = 1e-5;
}  // namespace polygon_tol

// Crossing codes of intersectSegments2d and intersectLineSegment2d.
enum SegmentCrossing {
  kCrossCollinear = 0,   // AB and CD on one line
  kCrossParallel = 1,    // parallel, apart
  kCrossInside = 2,      // the line CD crosses AB; point written
  kCrossOutside = 5,     // the crossing lies elsewhere on the line AB; point written
  kCrossDegenerate = 6,  // AB or CD shorter than tol
  kCrossAtEnd = 7,       // an end meets an end, or the crossing is at an end of AB
};

// Even-odd test, half-open in y so a vertex at P's height counts once: 1 inside, 0 outside.
// An empty polygon gives 0.
int pointInPolygon2d(const Polygon2d& polygon, const AcGePoint2d& p);

// Signed area, positive for counterclockwise order; 0 for an empty polygon.
double polygonArea2d(const Polygon2d& polygon);

// False when some corner's counterclockwise angle from next edge to previous edge is below
// 1 degree (a spike for a counterclockwise polygon); true otherwise and when empty.
bool cornersTurn(const Polygon2d& polygon);

// Copies pts[0..n-1] into out[0..n-1] and the closing copy of pts[0] into out[n] while
// checking that every edge is at least 0.0001 long and every corner (about +Z when ccw,
// -Z otherwise) at least 1 degree. False at the first failure (entries already written
// stay) or when n < 1. A shorter out is grown to n + 1 entries first.
bool cleanPolygon(bool ccw, int n, const AcGePoint2d* pts, Polygon2d& out);

// Widens [min, max] to take in coordinate `index` (0 x, 1 y, 2 z) of p.
void widenRange(int index, AcGePoint3d p, double& min, double& max);

// Segment AB against segment CD; the crossing is A + T (B - A). See SegmentCrossing. tol is
// a distance throughout: the lines are parallel when their distance changes by less than tol
// along the longer segment, on one line when the shorter's ends lie within tol of the
// longer's line, and a crossing is at an end of AB when within tol of it.
int intersectSegments2d(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c,
                        const AcGePoint2d& d, double tol, AcGePoint2d& x);

// Segment AB against the infinite line through C and D: 2 when the crossing lies on AB or
// less than tol beyond its ends, else 5; 0 or 1 when parallel (the distance changing by
// less than tol along AB). Ends are not compared.
int intersectLineSegment2d(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c,
                           const AcGePoint2d& d, double tol, AcGePoint2d& x);

// A point strictly inside (off every edge): the vertex average when it is, else the
// midpoint of the widest inside gap between crossings of a probe line from the average
// through the middle of the longest edge, or of the line across that edge at its middle.
// 1 found, 0 not (message printed, x unchanged).
int FindPointInsidePolygon(const Polygon2d& polygon, AcGePoint2d& x);

// polygonArea2d and pointInPolygon2d on the x and y of openNURBS points.
double polygonAreaXY(const PolygonXY& polygon);
int pointInPolygonXY(const PolygonXY& polygon, const ON_3dPoint& p);

// Reverses curves so that each ends where the next (cyclically) starts; false at the first
// null curve (reversals already made stay).
bool orderLoopCurves(CurveLoopON& loop);
