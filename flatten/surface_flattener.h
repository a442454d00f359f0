// The flattening engine: develops the picked surface into a flat pattern in the plane
// z = 0 (exactly for cones, cylinders and extrusions, by grid trilateration for any other
// B-spline surface) and carries picked points and curves over into that pattern.
#pragma once

#include <vector>

#include "gemat3d.h"
#include "gepnt3d.h"
#include "opennurbs.h"
#include "sat_holders.h"
#include "seam_pieces.h"

class AcDbCurve;
class AcGeCurve3d;
class AcGeEntity3d;
class AcGeNurbCurve3d;
class AcGeSplineEnt3d;
class AcGeSurface;

// Which development the surface got (the engine's `surfaceKind`); mapPoint and mapCurve
// map by it.
enum SurfaceKind {
  kKindNone = 0,                // nothing chosen yet: picks map to nothing
  kKindGeneral = 1,             // any other B-spline surface, by the grid method
  kKindConeFromBoundaries = 2,  // cone or cylinder built from two boundary curves
  kKindConeDescription = 3,     // the reader's cone or cylinder
  kKindCylinderFromArcs = 4,    // two boundary arcs of equal radius
  kKindExtrusion = 5,           // a profile of lines and arcs along straight rulings
  kKindPlanar = 7,              // a plane: nothing developed, picks map to nothing
};

// Which iso-curve directions of the surface are straight (the engine's `rulingClass`).
enum RulingClass {
  kRulingNone = 0,    // neither direction straight
  kRulingBoth = 1,    // both directions straight, not planar
  kRulingPlanar = 2,  // the surface is planar
  kRulingDir0 = 3,    // iso-curves of direction 0 (u varies) straight, direction 1 not
  kRulingDir1 = 4,    // iso-curves of direction 1 (v varies) straight, direction 0 not
};

// Result of one grid layout attempt (layoutGrid, layoutGridNodes, sampleSurfaceGrid,
// intersectCircles, evalSurfacePoint). Every code but kLayoutOk drops the attempt.
enum LayoutCode {
  kLayoutOk = 0,                 // the attempt laid out every node
  kLayoutEdgeLength = 2,         // no arc could be made through the three nodes of an edge
  kLayoutCoincidentCentres = 3,  // two circles to intersect have centres closer than 1e-6
  kLayoutTie = 4,                // two intersections lie exactly as far from the reference
  kLayoutEvaluation = 5,         // the surface could not be evaluated, or no grid was sampled
  kLayoutStartType = 8,          // a start type outside 0..8, or fewer than 4 intervals
};

// Why the general method has nothing to map through (the engine's `errorCode`). While it
// is not kErrorNone every development refuses at once.
enum EngineError {
  kErrorNone = 0,      // no error
  kErrorParamBox = 6,  // the parameter box of the boundary could not be formed
  kErrorNoLayout = 9,  // no grid layout attempt succeeded
};

// One piece of an extrusion's cross-section, in the extrusion's local frame.
struct SectionSegment {
  ON_3dPoint start;
  ON_3dPoint end;
  ON_3dPoint centre;  // arcs only
  double radius = 0.0;  // arcs only
  int isArc = 0;        // 0 straight, 1 circular arc
};

typedef std::vector<std::vector<ON_3dPoint>> PointGrid;
typedef std::vector<AcGePoint3d> PointList;
typedef std::vector<double> AngleList;

class SurfaceFlattener {
 public:
  SurfaceFlattener(int uIntervals, int vIntervals, SurfaceHolder* surfaceHolder,
                   const LoopList& edgeLoops, const LoopList& paramLoops);
  ~SurfaceFlattener();
  SurfaceFlattener(const SurfaceFlattener&) = delete;
  SurfaceFlattener& operator=(const SurfaceFlattener&) = delete;

  // Borrowed; a non-null description makes the surface kind 3.
  void setConeDescription(ConeDescription* cone);
  void setApexLoop(bool apex) { apexLoop = apex; }

  // Classifies the surface, develops it and fills the outline. True: the outline may be
  // drawn (empty only for a planar surface). False: nothing may be drawn, and one line on
  // the command line has said why.
  bool flatten();

  // Picked geometry into the pattern's coordinates (those of the outline).
  bool mapPoint(const AcGePoint3d& point, AcGePoint3d& flat);
  AcGeCurve3d* mapCurve(const AcDbCurve* curve);  // caller owns the result
  // Every piece of a picked curve that the seam cuts, appended to `pieces` (the caller owns
  // them); false when nothing could be mapped.
  bool mapCurvePieces(const AcDbCurve* curve, std::vector<AcGeCurve3d*>& pieces);

  const std::vector<std::vector<AcGeEntity3d*>>& outline() const { return outlineLoops; }
  int getSurfaceKind() const { return surfaceKind; }
  int getRulingClass() const { return rulingClass; }
  int getErrorCode() const { return errorCode; }

  // ---- Classification and dispatch ----
  bool classifyRuling();
  bool buildConeFromBoundaries();

  // ---- Extrusion ----
  bool prepareExtrusion();
  bool developExtrusion();
  bool lengthAlongSection(const AcGePoint3d& point, double& length) const;
  bool mapPointExtrusion(const AcGePoint3d& point, AcGePoint3d& flat) const;
  bool developPointsExtrusion(const PointList& points, PointList& flat) const;
  AcGeCurve3d* mapPointsExtrusion(const PointList& points) const;
  AcGeCurve3d* developCurveExtrusion(const AcGeNurbCurve3d* curve) const;
  AcGeCurve3d* developEdgeExtrusion(const ON_Curve* curve) const;
  // The section closes on itself: its length and its start (local frame, z = 0).
  bool closedSection(double& length, AcGePoint3d& start) const;
  seam::Model sectionSeam(double length, const AcGePoint3d& start) const;
  // Polylines in world coordinates round a closed section: the developed chains of each.
  void developAlongSection(const std::vector<seam::Polyline>& lines, double length,
                           const AcGePoint3d& start,
                           std::vector<std::vector<seam::Flat>>& chains) const;

  // ---- General method ----
  bool flattenGeneral();
  void buildFlatGrid();
  bool computeParamBox();
  bool flatPointAtParam(double u, double v, ON_3dPoint& flat) const;
  bool mapPointOnGrid(const AcGePoint3d& point, AcGePoint3d& flat) const;
  bool mapPointOnGrid(const ON_3dPoint& point, ON_3dPoint& flat) const;
  AcGeCurve3d* mapParamCurve(const CurveHolder* holder) const;
  AcGeCurve3d* mapPointsOnGrid(const PointList& points) const;
  AcGeCurve3d* mapAcGeCurveOnGrid(const AcGeCurve3d* curve) const;
  bool gridOutline();

  // ---- Cone and cylinder frames and point development ----
  bool setFrameFromCone();
  bool developPoint(const AcGePoint3d& point, const AcGePoint3d& previous, bool useContinuity,
                    AcGePoint3d& developed, AngleList& angles, AcGePoint3d& alternate) const;
  void developPoints(const PointList& points, double tolerance, PointList& developed,
                     AngleList& angles) const;
  bool developPointsCylinder(const PointList& points, double tolerance, PointList& developed,
                             AngleList& angles) const;

  // ---- Seam ----
  bool collectStraightEdgeEnds(PointList& ends) const;
  void toLocalFrame(const std::vector<PointList>& polylines, std::vector<PointList>& out) const;
  bool chooseCylinderSeam();
  bool chooseConeSeam();
  void cutAtSeam(const PointList& points, double tolerance, std::vector<PointList>& pieces) const;

  // ---- Round the seam of a cone or cylinder frame ----
  // Points in the local frame: the seam half-plane y = 0, x > 0, one turn of 2 pi.
  seam::Model axisSeam() const;
  // A piece developed by the point rule, its seam points at 0 or at the full turn.
  bool developPieceAroundAxis(const seam::Piece& piece, seam::Flat& out) const;
  // Polylines in world coordinates: the developed chains of each, one loop.
  void developAroundAxis(const std::vector<seam::Polyline>& lines,
                         std::vector<std::vector<seam::Flat>>& chains) const;
  // Every developed chain of picked sample points (world), fitted.
  void mapPointsAroundAxis(const PointList& points, std::vector<AcGeCurve3d*>& pieces) const;
  // Seam lines for the outline rows from `firstRow` on, appended to that row.
  void closeOutlineAlongSeam(size_t firstRow, const std::vector<seam::End>& ends, double period,
                             bool radial, bool apex);
  // A flat point moved by whole turns to where the outline is: a picked point just beside
  // the seam maps beside the outline's seam edge, not a turn away.
  void keepBesideOutline(AcGePoint3d& flatPoint) const;

  // ---- Cone or cylinder face ----
  bool developCone();
  AcGeEntity3d* developPolyline(const PointList& points, AngleList& angles);
  bool developPointsCone(const PointList& points, double tolerance, PointList& developed,
                         AngleList& angles);
  AcGeEntity3d* mapCurveCone(const PointList& points);
  AcGeEntity3d* mapSplineCone(const AcGeSplineEnt3d* spline);

  // ---- Cylinder from two arcs ----
  bool developCylinder();
  bool setFrameFromArcs();
  bool developEdgeCylinder(const CurveHolder* holder, PointList& out) const;
  bool developSplineCylinder(const AcGeCurve3d* curve, PointList& out) const;
  void developPointsInFrame(const PointList& points, double tolerance, PointList& out) const;
  AcGeEntity3d* mapPointsCylinder(const PointList& points);
  bool mapPointCylinder(const AcGePoint3d& point, AcGePoint3d& flat) const;
  AcGeEntity3d* developCurveCylinder(const AcGeCurve3d* curve) const;

  // ---- Fields ----
  int uIntervals;
  int vIntervals;
  double tolerance = 1e-6;
  ON_3dPoint flatOrigin{0.0, 0.0, 0.0};
  double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
  std::vector<double> uParams;
  std::vector<double> vParams;
  PointGrid flatGrid;
  ON_3dPoint gridStartPoint;
  std::vector<std::vector<AcGeEntity3d*>> outlineLoops;  // owned
  std::vector<AcGeEntity3d*> strayCurves;                // owned while here
  PointList strayPoints;
  SurfaceHolder* surfaceHolder;  // borrowed
  LoopList edgeLoops;            // holders borrowed
  LoopList paramLoops;           // holders borrowed
  bool outlineFromGrid = false;
  AcGeSurface* acgeSurface = nullptr;  // owned
  ON_Xform centring{1.0};  // identity until the grid is centred
  int errorCode = kErrorNone;
  PointGrid surfaceGrid;
  int surfaceKind = kKindNone;
  int rulingClass = kRulingNone;
  AcGeMatrix3d localFrame;
  ON_NurbsCurve* boundaryA = nullptr;  // owned
  ON_NurbsCurve* boundaryB = nullptr;  // owned
  std::vector<ON_Curve*> segmentsB;    // owned
  std::vector<ON_Curve*> segmentsA;    // owned
  std::vector<AcGeCurve3d*> localSegmentsB;  // owned
  ON_Arc arcA;
  ON_Arc arcB;
  bool collapsedB = false;
  bool collapsedA = false;
  ON_3dVector frameX;
  ON_3dVector frameY;
  double apexHeight = 0.0;
  double baseRadius = 0.0;
  std::vector<PointList> edgePolylines;
  bool apexLoop = false;
  std::vector<SectionSegment> sectionSegments;
  AcGeCurve3d* sectionCurve = nullptr;  // owned
  bool coneFromBoundaries = false;
  std::vector<std::vector<AngleList>> edgeAngles;
  ConeDescription* cone = nullptr;  // owned only when coneFromBoundaries

 private:
  void turnFrameToward(const AcGePoint3d& localPoint);
  // The point rule for a section that is an ellipse (ratio not 1), with the development
  // angle t already fixed by the continuity rule.
  bool developOnEllipse(const AcGePoint3d& point, double t, AcGePoint3d& developed,
                        AcGePoint3d& alternate) const;
  // Polar angle of the local +x axis (the seam) from the description's major axis.
  double seamAngleOnSection() const;
  // `flatten` without its final check; every false road has printed its line.
  bool classifyAndDevelop();
  // Kind 3: the reader's cone or cylinder, with the line that says why it failed.
  bool flattenCone();
};

// ---- Free routines ----

// Splits at every interior knot of full multiplicity; the pieces then own the whole curve
// and `curve` is null. False on a failed split.
bool splitAtFullKnots(ON_NurbsCurve*& curve, std::vector<ON_Curve*>& pieces);

// What the layout attempts of one sampled grid share: the row and column edge lengths,
// which do not depend on the start. One per sampled grid.
struct GridLayoutWork {
  bool linesMeasured = false;  // the two tables below are filled
  bool linesValid = false;     // every row and column edge could be measured
  std::vector<double> rowLengths;     // row edge (i, j) at i * (M - 1) + j
  std::vector<double> columnLengths;  // column edge (i, j) at j * (N - 1) + i
  std::vector<const ON_3dPoint*> sampledRows;  // first sampled node of each row
};

// Samples the surface on the grid of (uIntervals + 1) x (vIntervals + 1) parameters of the
// box, appending to uParams, vParams, surfaceGrid and, when given, to `nodes` (row by
// row); a LayoutCode: 5 when an evaluation fails, 8 for fewer than 4 intervals.
int sampleSurfaceGrid(int uIntervals, int vIntervals, double uMin, double uMax, double vMin,
                      double vMax, const ON_NurbsSurface& surface, std::vector<double>& uParams,
                      std::vector<double>& vParams, std::vector<ON_3dPoint>* nodes,
                      PointGrid& surfaceGrid);

// One layout attempt of the sampled grid from start type 0..8, without sampling; a
// LayoutCode. The sampled nodes are read from `nodes` when given, else from the rows of
// `surfaceGrid`. Writes the flat nodes into `flatGrid` (made N rows of M); a failed
// attempt leaves it partly written.
int layoutGridNodes(int uIntervals, int vIntervals, double tolerance,
                    const ON_3dPoint& flatOrigin, ON_3dPoint& gridStartPoint, int startType,
                    const std::vector<ON_3dPoint>* nodes, const PointGrid& surfaceGrid,
                    PointGrid& flatGrid, GridLayoutWork& work);

// One layout attempt of the sampled surface grid from start type 0..8; a LayoutCode.
// Start type 0 samples the grid first (sampleSurfaceGrid); the nodes go into
// `resultGrid` on success.
int layoutGrid(int uIntervals, int vIntervals, double tolerance, const ON_3dPoint& flatOrigin,
               double uMin, double uMax, double vMin, double vMax, const ON_NurbsSurface& surface,
               std::vector<double>& uParams, std::vector<double>& vParams, PointGrid& resultGrid,
               ON_3dPoint& gridStartPoint, int startType, std::vector<ON_3dPoint>& nodes,
               PointGrid& surfaceGrid);

// Length from a to b on the circle through a, b, c; the chord when the three are in line
// within the tolerance or an edge is shorter than it. False when no arc can be made.
bool gridEdgeLength(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                    double tolerance, double& length);

// Angle between two vectors in [0, pi]; 0 when either has no direction.
double angleBetween(const ON_3dVector& u, const ON_3dVector& v);

// Circles in a plane parallel to xy; the solution farther from `reference` in `chosen`,
// the other in `nearer`. A LayoutCode (0, 3 or 4). The solutions are found along and
// across the line of centres and lie on both circles to within a few units in the last
// place of the largest of the coordinates, the centres' distance and the radii.
int intersectCircles(double r1, const ON_3dPoint& c1, double r2, const ON_3dPoint& c2,
                     const ON_3dPoint& reference, int& count, ON_3dPoint& chosen,
                     ON_3dPoint& nearer);

// Code 0 and the point, or 5 when the surface cannot be evaluated there.
int evalSurfacePoint(const ON_NurbsSurface& surface, double u, double v, ON_3dPoint& point);

// The sharpest turn of the grid's border, corners not counted; larger is better.
double gridScore(const PointGrid& grid);

// True when the description is a cone or cylinder that can be developed: every field it
// is read by is a finite number, the axis has a direction, the major axis a part across it
// of at least the radius threshold, the ratio is positive, |sine| is at most 1 and a cone's
// apex lies above its base.
bool describesCone(const ConeDescription& cone);

// Development angle of (x, y) in [0, 2 pi): clockwise from +x seen from +z.
double developmentAngle(double x, double y);

// Sample points of a boundary edge (spans in quarters, 101 points of an ellipse).
bool sampleEdge(const CurveHolder* holder, PointList& out);
// The same samples with their curve parameters and the curve to evaluate, in world
// coordinates, run from the edge's end when the holder is reversed.
bool sampleEdgeLine(const CurveHolder* holder, seam::Polyline& line);
bool sampleSpline(const AcGeSplineEnt3d* spline, PointList& out);

bool chainExtremesByAngle(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2);
bool chainExtremesByX(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2);
void closeGaps(std::vector<AcGeEntity3d*>& row, int j);
void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles);

bool isSeamFree(const std::vector<PointList>& polylines, double tolerance,
                const AcGePoint3d& candidate);

double alignRulings(int i, const std::vector<PointList>& pieces);

// The boundary row of the control net along `direction` at its first or last index.
ON_NurbsCurve* getBoundaryCurve(const ON_NurbsSurface& surface, int direction, bool atEnd);
bool isCollapsedCurve(const ON_Curve& curve);

// Sample points of a drawing curve for mapping.
void sampleDrawingCurve(const AcDbCurve* curve, PointList& out);

// A fitted host curve through the points, or null.
AcGeNurbCurve3d* fitCurve(const PointList& points);
