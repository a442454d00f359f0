// The general method's numeric core: the surface sampled on a regular parameter grid and
// laid out in the plane node by node, each new node where two circles about placed nodes
// meet, so that every grid edge keeps the length it has on the surface. Nothing here
// knows the engine object: it hands in the fields a layout needs.
#pragma once

#include <vector>

#include "opennurbs.h"

// Result of one grid layout attempt (layoutGrid, layoutGridNodes, sampleSurfaceGrid,
// intersectCircles, evalSurfacePoint). Every code but kLayoutOk drops the attempt.
enum LayoutCode {
  kLayoutOk = 0,                 // the attempt laid out every node
  kLayoutEdgeLength = 2,         // no arc could be made through the three nodes of an edge
  kLayoutCoincidentCentres = 3,  // two circles to intersect have centres too close together
  kLayoutTie = 4,                // two intersections lie exactly as far from the reference
  kLayoutEvaluation = 5,         // the surface could not be evaluated, or no grid was sampled
  kLayoutStartType = 8,          // a start type outside 0..8, or fewer than 4 intervals
};

// Start types of the layouts the general method compares: 0 to kLayoutStarts - 1. Start
// type 8 lays out too but is never asked for.
constexpr int kLayoutStarts = 8;

// Rows of points: row i belongs to the grid's i-th u value, column j to its j-th v value.
typedef std::vector<std::vector<ON_3dPoint>> PointGrid;

// What the layout attempts of one sampled grid share: the row and column edge lengths,
// which do not depend on the start. One per sampled grid.
struct GridLayoutWork {
  bool linesMeasured = false;  // the two tables below are filled
  bool linesValid = false;     // every row and column edge could be measured
  std::vector<double> rowLengths;     // row edge (i, j) at i * (M - 1) + j
  std::vector<double> columnLengths;  // column edge (i, j) at j * (N - 1) + i
  std::vector<const ON_3dPoint*> sampledRows;  // first sampled node of each row
};

// Samples the surface at the (uIntervals + 1) x (vIntervals + 1) parameters that divide
// the box into equal steps, appending the u values to uParams, the v values to vParams,
// the rows of points to surfaceGrid and, when given, the points to `nodes` row by row.
// kLayoutOk; kLayoutStartType, with nothing appended, for fewer than 4 intervals either
// way; kLayoutEvaluation at the first point the surface cannot give, with what was
// sampled before it appended.
LayoutCode sampleSurfaceGrid(int uIntervals, int vIntervals, double uMin, double uMax,
                             double vMin, double vMax, const ON_NurbsSurface& surface,
                             std::vector<double>& uParams, std::vector<double>& vParams,
                             std::vector<ON_3dPoint>* nodes, PointGrid& surfaceGrid);

// One layout attempt of the sampled grid from start type 0..8, without sampling: the
// start cell's first row edge along +x from flatOrigin, its first column edge turned by
// the surface's angle there, every other node placed once from two neighbours. The
// sampled nodes come from `nodes` when given, else from the rows of `surfaceGrid`;
// gridStartPoint gets the start node's surface point. `work` keeps the row and column
// lengths for the next attempt on the same grid. kLayoutOk with flatGrid made N rows of
// M flat nodes (z of flatOrigin); kLayoutStartType for another start type or fewer than
// 4 intervals; kLayoutEvaluation when the sampled grid is missing or of another size;
// kLayoutEdgeLength, kLayoutCoincidentCentres or kLayoutTie from the first edge or node
// that fails. A failed attempt may leave flatGrid partly written.
LayoutCode layoutGridNodes(int uIntervals, int vIntervals, double tolerance,
                           const ON_3dPoint& flatOrigin, ON_3dPoint& gridStartPoint, int startType,
                           const std::vector<ON_3dPoint>* nodes, const PointGrid& surfaceGrid,
                           PointGrid& flatGrid, GridLayoutWork& work);

// One layout attempt from start type 0..8 (layoutGridNodes); start type 0 samples the grid
// first (sampleSurfaceGrid into uParams, vParams, nodes and surfaceGrid), the others read
// the nodes it sampled. The flat nodes replace `resultGrid` only when the code is
// kLayoutOk. kLayoutStartType for another start type before anything is sampled; a later
// start without a sampled grid gives kLayoutEvaluation.
LayoutCode layoutGrid(int uIntervals, int vIntervals, double tolerance,
                      const ON_3dPoint& flatOrigin, double uMin, double uMax, double vMin,
                      double vMax, const ON_NurbsSurface& surface, std::vector<double>& uParams,
                      std::vector<double>& vParams, PointGrid& resultGrid,
                      ON_3dPoint& gridStartPoint, int startType, std::vector<ON_3dPoint>& nodes,
                      PointGrid& surfaceGrid);

// Length of the grid edge from a to b measured on the circle through a, b and c (c the
// next node beyond b on the same grid line): the arc R acos(unit(a - O) . unit(b - O)).
// The chord |ab| when |ab| or |bc| is below `tolerance` times |ab| + |bc|, or b lies within
// as much (`<`) of the line through a and c. False, with the chord in `length`, when no circle can be made
// (the points in line to rounding, or not finite numbers). For edges that turn by 3e-3 to
// 0.5 radians on their circle the arc is within 1e-11 of the radius.
bool gridEdgeLength(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                    double tolerance, double& length);

// Angle between two vectors in [0, pi]; 0 when either has no direction. A cosine that
// rounding puts below -1 gives 3.14159, above 1 gives 0.
double angleBetween(const ON_3dVector& u, const ON_3dVector& v);

// Where the circle of radius r1 about c1 meets the circle of radius r2 about c2, both in a
// plane parallel to xy; every point found takes the z of c1. The tolerances below are for
// radii r1 + r2 = 2 and scale with that sum (lengths) or its square (discriminants).
//   kLayoutCoincidentCentres: the centres lie less than 1e-6 apart (in 3D); no point.
//   kLayoutOk, count 2: `chosen` is the meeting point farther from `reference`, `nearer`
//     the other; kLayoutTie, no point chosen, when both are exactly as far.
//   kLayoutOk, count 1: the circles touch (|d - r1 - r2| or |d - |r1 - r2|| at most 1e-6)
//     or miss by a hair (the discriminant of their quadratic from -0.05 to 1e-6): `chosen`
//     is the foot of the common chord on the line of centres.
//   kLayoutOk, count 0: they miss by more; `chosen` is the middle of the gap on the line
//     of centres, and a layout goes on with it.
// The points are found along and across the line of centres and lie on both circles to
// within a few units in the last place of the largest of the coordinates, the centres'
// distance and the radii.
LayoutCode intersectCircles(double r1, const ON_3dPoint& c1, double r2, const ON_3dPoint& c2,
                            const ON_3dPoint& reference, int& count, ON_3dPoint& chosen,
                            ON_3dPoint& nearer);

// kLayoutOk and the surface's point at (u, v), or kLayoutEvaluation, the point unchanged,
// when the surface cannot be evaluated there.
LayoutCode evalSurfacePoint(const ON_NurbsSurface& surface, double u, double v, ON_3dPoint& point);

// The sharpest turn of the grid's border: the smallest angle at a border node between its
// two neighbours along the border, the four corners not counted. A straight border scores
// 3.14159, a border folded back on itself near 0: larger is better. A grid without border
// nodes between corners scores 3.14159.
double gridScore(const PointGrid& grid);
