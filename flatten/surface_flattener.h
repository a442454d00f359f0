// The flattening engine: develops the picked surface into a flat pattern in the plane
// z = 0 (exactly for cones, cylinders and extrusions, by grid trilateration for any other
// B-spline surface) and carries picked points and curves over into that pattern.
#pragma once

#include <memory>
#include <vector>

#include "chain_fit.h"
#include "face_scale.h"
#include "gemat3d.h"
#include "gepnt3d.h"
#include "grid_layout.h"
#include "opennurbs.h"
#include "sat_holders.h"
#include "seam_pieces.h"
#include "section_pieces.h"

class AcDbCurve;
class AcGeCurve3d;
class AcGeEntity3d;
class AcGeNurbCurve3d;
class AcGeSplineEnt3d;
class AcGeSurface;
class SectionMeasure;

// Which development the surface got (the engine's `surfaceKind`); mapPoint and mapCurve
// map by it.
enum SurfaceKind {
  kKindNone = 0,                // nothing chosen yet: picks map to nothing
  kKindGeneral = 1,             // any other B-spline surface, by the grid method
  kKindConeFromBoundaries = 2,  // cone or cylinder built from two boundary curves
  kKindConeDescription = 3,     // the reader's cone or cylinder
  kKindCylinderFromArcs = 4,    // two boundary arcs of equal radius
  kKindExtrusion = 5,           // a planar profile along straight rulings across it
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

// Why the general method has nothing to map through (the engine's `errorCode`). While it
// is not kErrorNone every development refuses at once.
enum EngineError {
  kErrorNone = 0,      // no error
  kErrorParamBox = 6,  // the parameter box of the boundary could not be formed
  kErrorNoLayout = 9,  // no grid layout attempt succeeded
};

// What a piece of an extrusion's cross-section is (SectionSegment::isArc).
enum SectionPieceKind {
  kStraightPiece = 0,  // a straight line
  kArcPiece = 1,       // an exact circular arc
  kCurvedPiece = 2,    // any other curve, measured on the curve itself
};

// One piece of an extrusion's cross-section, in the extrusion's local frame.
struct SectionSegment {
  ON_3dPoint start;
  ON_3dPoint end;
  ON_3dPoint centre;  // arcs only
  double radius = 0.0;  // arcs only
  int isArc = kStraightPiece;  // a SectionPieceKind
};

// A polyline of host points; the routine that takes one says in which frame.
typedef std::vector<AcGePoint3d> PointList;
// The development angles of one developed polyline, one per point after the continuity
// rule; a list of exactly two values marks a straight edge.
typedef std::vector<double> AngleList;

// One engine per command run: built on the reader's surface holder (or none, for a cone
// given by its description) and the face's two loop lists, flattened once, then asked to
// map picks until it is destroyed. It owns every curve it hands out through outline()
// (until takeOutline hands them over) and the cone it builds from boundary curves; the holders, the loops' curves and a
// description handed in stay the reader's, which must outlive the engine. Flat results
// lie in the plane z = 0, in the coordinates of the outline.
class SurfaceFlattener {
 public:
  // Copies the two loop lists (their holders stay borrowed) and, when the holder has a
  // surface, makes the host copy of it for the picks of the general method. Nothing is
  // classified yet: kind kKindNone, tolerance 1e-6, identity frames, no error.
  SurfaceFlattener(int uIntervals, int vIntervals, SurfaceHolder* surfaceHolder,
                   const LoopList& edgeLoops, const LoopList& paramLoops);
  // Deletes the outline's curves, the stray curves, the host copies, the boundary curves
  // and their pieces, and a cone built from boundary curves.
  ~SurfaceFlattener();
  SurfaceFlattener(const SurfaceFlattener&) = delete;
  SurfaceFlattener& operator=(const SurfaceFlattener&) = delete;

  // The reader's cone or cylinder, borrowed; a non-null description makes the surface
  // kind kKindConeDescription, a null one leaves the kind as it is. For a face without a
  // spline surface.
  void setConeDescription(ConeDescription* cone);
  // A loop of the face lies at the cone's apex (the reader's flag): the open outline of a
  // cone is then closed by seam lines through the developed apex.
  void setApexLoop(bool apex) { apexLoop = apex; }

  // Classifies the surface, develops it and fills the outline; once per engine. True: the
  // outline may be drawn (empty only for a planar surface, kKindPlanar). False: nothing may
  // be drawn, and one line on the command line has said why (flatmsg). A failed cylinder,
  // cone-from-boundaries or extrusion development falls back to the general method; a
  // failed development of the reader's cone does not.
  bool flatten();

  // A picked point on the surface (world coordinates) into the pattern, by the surface's
  // own development; meant for after a successful flatten. False, `flat` undefined, for
  // kKindNone and kKindPlanar (nothing chosen, or a plane), on the general grid for a
  // point whose surface parameters lie outside the grid by 1e-6 or more, and on an
  // extrusion for a point no piece of the section takes. A point beside the seam of a
  // cone, cylinder or closed section is moved by whole turns to lie beside the outline;
  // one on the seam of a cone that no straight outline edge holds goes to the far side of
  // the cut. False also for a point, or an image, that is no finite point.
  bool mapPoint(const AcGePoint3d& point, AcGePoint3d& flat);
  // The first piece of mapCurvePieces, owned by the caller; the further pieces stay with
  // the engine's stray curves. Null when nothing could be mapped.
  AcGeCurve3d* mapCurve(const AcDbCurve* curve);
  // A picked curve sampled (sampleDrawingCurve), developed and fitted: every piece that a
  // seam cuts it into, in order, appended to `pieces`, owned by the caller. On an exact
  // development a smooth curve (spline, arc, circle, ellipse) is followed between its
  // samples as a boundary edge is (fitChain). False when nothing was appended: no samples,
  // a kind that maps nothing, a sample the development cannot place, fits that fail, or a
  // piece with a value that is no finite number.
  bool mapCurvePieces(const AcDbCurve* curve, std::vector<AcGeCurve3d*>& pieces);

  // The pattern: one row per boundary loop, in loop order, of developed curves; the seam
  // lines that close a cut pattern follow in the first row. Owned by the engine, never
  // moved by it.
  const std::vector<std::vector<AcGeEntity3d*>>& outline() const { return outlineLoops; }
  // Hands the outline's curves over to the caller, who then owns them, and leaves the
  // engine with an empty outline: for after the last pick, since mapPoint keeps points
  // beside the outline.
  std::vector<std::vector<AcGeEntity3d*>> takeOutline();
  // The fields hold only their enum's codes.
  SurfaceKind getSurfaceKind() const { return static_cast<SurfaceKind>(surfaceKind); }
  RulingClass getRulingClass() const { return static_cast<RulingClass>(rulingClass); }
  EngineError getErrorCode() const { return static_cast<EngineError>(errorCode); }

  // ---- Classification and dispatch ----
  // Writes rulingClass: kRulingPlanar when the surface is planar within the shape
  // tolerance (shapeTolerance), else which directions have straight iso-curves (up to 11 per direction,
  // stopping at the first that is not straight within the shape tolerance). False
  // without a surface, or when an iso-curve cannot be made.
  bool classifyRuling();
  // A cone description, owned by the engine, from the two boundary curves that flatten
  // left: the larger arc's centre as root, the axis towards the smaller (or towards the
  // collapsed boundary, the apex), the larger arc's start as major axis, a sine from the
  // radii and the centres' distance (never positive; 0 for equal radii, a cylinder).
  // Then the result of developCone. False at once when errorCode is set or both
  // boundaries collapsed.
  bool buildConeFromBoundaries();

  // ---- Extrusion ----
  // Splits boundaryB and boundaryA at their knots of full multiplicity, records every
  // piece of boundaryB as a SectionSegment (straight within the shape tolerance, an exact
  // arc to 1e-13 of the surface's size, or any other curve), and builds localFrame (origin
  // at the start of boundaryB, z along the rulings) with the pieces and sectionCurve moved
  // into it. False, leaving what it made for the destructor, when a split fails, the piece
  // counts differ or are 0, no piece is curved, two matching pieces differ in length by
  // more than the shape tolerance, a host copy cannot be made, or the edges that would set
  // the frame are no longer than it (a curved piece that closes on itself sets it by its
  // middle). The pieces are cut in one pass and measured once (sectionPieces).
  bool prepareExtrusion();
  // prepareExtrusion, then every boundary loop into one outline row of developed edges,
  // each run the way its loop runs, a curved edge fitted to follow its exact development
  // (edges that cannot be developed left out). A closed section is cut open where it
  // starts, or clear of the holes (cutClearOfHoles), and closed by seam lines. False when
  // errorCode is set, an edge's curve was not read (everyEdgeHasCurve) or the set-up fails.
  bool developExtrusion();
  // The length s along the section, from its start, of a point given in localFrame (only
  // its x and y count), from 0 to the section's length. The first piece that takes the
  // point (arcs: within 1e-3 of the radius; lines: within 1e-5 of the face's size of an end
  // or in line within the cosine 0.99984; other curves: within 1e-3 of their length)
  // measures it up to the point's nearest point on it, or the next piece when the point
  // lies past the end nearer to that; a point no piece takes is measured on the whole
  // section curve. False when a piece has no end points, no piece takes the point and there
  // is no section curve, or the point's parameter lies outside that curve. Lengths
  // integrated on the curves (host lengths, default tolerance), the whole pieces' once
  // (sectionPieces); only the pieces whose boxes hold the point are tried, and a point
  // already measured (knownLengths, measuredLengths) is not measured again.
  bool lengthAlongSection(const AcGePoint3d& point, double& length) const;
  // The length along piece i of the section up to P's nearest parameter t on it (P in
  // z = 0), or, when t is the piece's end and P lies nearer the next piece, the whole
  // piece and the next one's length up to P.
  double lengthOnPieceTo(size_t i, const AcGePoint3d& P, double t) const;
  // A world point to (s, height along the rulings, 0), s taken from where a closed section
  // was cut open; false as lengthAlongSection.
  bool mapPointExtrusion(const AcGePoint3d& point, AcGePoint3d& flat) const;
  // mapPointExtrusion of every point, appended in order; false at the first point that
  // fails, with the points before it appended.
  bool developPointsExtrusion(const PointList& points, PointList& flat) const;
  // The points (world) developed along the section as a picked curve's are
  // (mapPointsAlongSection) and fitted: the first piece, owned by the caller; the pieces
  // beyond a closed section's seam go to strayCurves. Null when a point cannot be
  // developed or no fit succeeds.
  AcGeCurve3d* mapPointsExtrusion(const PointList& points);
  // A host spline (world) sampled as a boundary edge is and mapped with
  // mapPointsExtrusion; null for a null curve or when that fails.
  AcGeCurve3d* developCurveExtrusion(const AcGeNurbCurve3d* curve);
  // developCurveExtrusion of the host copy of an openNURBS curve; null without a copy.
  AcGeCurve3d* developEdgeExtrusion(const ON_Curve* curve);
  // The section closes on itself: its length and its start (local frame, z = 0). False
  // without pieces, when its ends lie 1e-5 of the face's size or more apart in the
  // section's plane, or when it has no length.
  bool closedSection(double& length, AcGePoint3d& start) const;
  // The seam of a closed section (local frame): a point's coordinate is its length along
  // the section, a point within 1e-5 of the face's size of `start` is on the seam, and a
  // segment whose ends lie more than half the section apart crosses it there, at the height
  // shared out by the lengths either way round; a known curve is cut at its own point on
  // the seam's ruling, where it passes the plane through the ruling that halves the
  // section's directions at its end and at its start.
  seam::Model sectionSeam(double length, const AcGePoint3d& start) const;
  // How curves on the face run along the section: a closed section's seam (sectionSeam, or
  // sectionSeamAt where it was cut clear of holes; its period the section's length), or a
  // model without seam (period 0) whose coordinate is the length along an open section.
  seam::Model sectionModel() const;
  // A piece developed to (s, height, 0), a seam point at 0 or at `period` by its side.
  static seam::DevelopFn alongSection(double period);
  // Polylines in world coordinates, one loop, developed along the section by the model:
  // the chains of each line (flat points (s, height, 0)) handed to `take` as soon as they
  // are made, in order (none for a line that could not be developed).
  void developAlongSection(std::vector<seam::Polyline> lines, const seam::Model& model,
                           const seam::ChainsFn& take) const;
  // A chain developed along the section by the model fitted (fitChain) within
  // fitTolerance. Owned by the caller; null when the fit fails.
  AcGeNurbCurve3d* fitAlongSection(seam::Flat& chain, const seam::Model& model) const;
  // A picked polyline (world; a known curve when it comes with its parameters and curve)
  // developed along the section (sectionModel); each chain fitted and appended, owned by
  // the caller (a chain whose fit fails is left out).
  void mapPointsAlongSection(seam::Polyline line, std::vector<AcGeCurve3d*>& pieces) const;

  // ---- General method ----
  // buildFlatGrid, then every parameter-space curve of every loop mapped through the grid
  // (mapParamCurve): one outline row per loop, the curves that fail left out, so a row may
  // be empty. With outlineFromGrid set, the grid's border instead (gridOutline). False
  // when errorCode is set before or after the grid is built.
  bool flattenGeneral();
  // Nothing without a surface. kErrorParamBox when computeParamBox fails; else the grid
  // sampled once and laid out from start types 0 to 7, the highest gridScore kept in
  // flatGrid and gridStartPoint (of equal scores the lower start type) and centred on the
  // grid's middle node (`centring`). kErrorNoLayout, flatGrid empty, when no attempt
  // succeeded.
  void buildFlatGrid();
  // uMin, uMax, vMin, vMax from 101 samples of every parameter-space curve. False when
  // errorCode is set, a holder has no NURBS curve, or there is no curve at all.
  bool computeParamBox();
  // The flat point of the surface parameters (u, v): the bilinear blend of the four flat
  // nodes of the grid cell holding them, exact at the nodes. A value outside the grid's
  // range by less than 1e-6 is taken on its border; by 1e-6 or more, with errorCode set or
  // without a grid: false.
  bool flatPointAtParam(double u, double v, ON_3dPoint& flat) const;
  // A 3D point to the flat point of its nearest surface point's parameters (host closest
  // point and parameters at the default tolerance). False without the host copy of the
  // surface, with errorCode set, or as flatPointAtParam. The second form takes and gives
  // openNURBS points.
  bool mapPointOnGrid(const AcGePoint3d& point, AcGePoint3d& flat) const;
  bool mapPointOnGrid(const ON_3dPoint& point, ON_3dPoint& flat) const;
  // 101 samples of a parameter-space curve mapped through the grid and fitted into a new
  // curve, owned by the caller. Null when errorCode is set, the holder has no NURBS
  // curve, a sample falls outside the grid, or the fit fails.
  AcGeCurve3d* mapParamCurve(const CurveHolder* holder) const;
  // Every 3D point mapped as mapPointOnGrid maps it and the flat points fitted into a new
  // curve, owned by the caller. The points are a curve's samples in order: most are
  // followed on the surface from the one before instead of searched for. Null when
  // errorCode is set, any point fails, or the fit fails.
  AcGeCurve3d* mapPointsOnGrid(const PointList& points) const;
  // mapPointsOnGrid of 101 points over the curve's interval; null for a null curve.
  AcGeCurve3d* mapAcGeCurveOnGrid(const AcGeCurve3d* curve) const;
  // Appends one outline row of the grid's border: the first column, the last row, the
  // last column and the first row, each fitted in the direction of increasing index (a
  // fit that fails is left out). False, nothing appended, with errorCode set or no grid.
  bool gridOutline();

  // ---- Cone and cylinder frames and point development ----
  // localFrame, frameX and frameY (origin `root`, x along the major axis, z along the axis
  // turned so that the apex lies on +z), baseRadius = |majorAxis| and, for |sine| above
  // 1e-4, apexHeight = sqrt((R / |sine|)^2 - R^2); a cylinder keeps apexHeight. False,
  // nothing written, without a description or for one describesCone refuses.
  bool setFrameFromCone();
  // A point in the local frame into the plane z = 0. Its development angle t
  // (developmentAngle) goes through the continuity rule when asked (against the last
  // angle in `angles`, else the angle of `previous`) and is appended to `angles`.
  // Cylinder: (arc length along the section to t, z, 0), R t for a circle. Cone: the
  // distance from the apex, turned by the angle the rulings sweep on the surface up to t
  // (t |sine| for a circle); a point at the apex's height (section radius below 1e-9 of
  // the base radius) goes to the origin. For a cone point with t below 1e-3 `alternate` gets the same point a
  // whole turn further; otherwise it is left as it was. Always true. Exact formulas; on
  // an elliptic section the measures are good to about 1e-14 of the turn.
  bool developPoint(const AcGePoint3d& point, const AcGePoint3d& previous, bool useContinuity,
                    AcGePoint3d& developed, AngleList& angles, AcGePoint3d& alternate) const;
  // developPoint with the continuity rule along a polyline in the local frame, each point
  // against the angle kept for the one before (the first against the second, a lone point
  // against the local origin); appends the developed points and their angles. `tolerance`
  // is not used.
  void developPoints(const PointList& points, double tolerance, PointList& developed,
                     AngleList& angles) const;
  // developPoints of world points, moved into localFrame first. Always true.
  bool developPointsCylinder(const PointList& points, double tolerance, PointList& developed,
                             AngleList& angles) const;

  // ---- Seam ----
  // Appends both ends, in the curve's own direction, of every boundary edge whose NURBS
  // curve is straight within 1e-6 of the face's size (ellipse edges are passed over); true
  // when `ends` then holds a point.
  bool collectStraightEdgeEnds(PointList& ends) const;
  // Appends every polyline moved into localFrame, in order.
  void toLocalFrame(const std::vector<PointList>& polylines, std::vector<PointList>& out) const;
  // Turns the frame about its axis so that the seam passes through the first point whose
  // seam plane meets no other part of the boundary (as isSeamFree with 1e-6 of the face's
  // size, a polyline's end on the seam plane within 1e-9 of it, where a closed curve that
  // is a loop by itself has no ends): an end of a straight edge, else an end of an edge
  // polyline that is a corner, by its angle from the frame's seam, else the middle of the
  // widest angular gap of the boundary. When none is free because every ruling meets a
  // loop that goes round the axis, the cut keeps clear of the holes: the frame turns to
  // rulingClearOfInnerLoops when its own seam meets a hole. False, the frame unchanged,
  // when it stays where it is.
  bool chooseCylinderSeam();
  // The same for a cone, passing over straight-edge ends on the axis (the apex). When a
  // polyline end or the widest gap is chosen and the seam already runs through it, the
  // frame stays. On false the cut at the seam deals with the crossings.
  bool chooseConeSeam();
  // World points moved into localFrame and cut where they cross or touch the seam
  // half-plane (seam::cut with axisSeam); each piece's local points appended to `pieces`.
  // `tolerance` is not used.
  void cutAtSeam(const PointList& points, double tolerance, std::vector<PointList>& pieces) const;

  // ---- Round the seam of a cone or cylinder frame ----
  // Points in the local frame: the seam half-plane y = 0, x > 0 (|y| within 1e-9 of the
  // face's size), the development angle as coordinate, one turn of 2 pi; a segment with
  // ends either side of y = 0 crosses the seam where it meets y = 0 at x > 0.
  seam::Model axisSeam() const;
  // A piece (local frame) developed by the point rule, each point against its own angle,
  // a seam point at 0 or at the full turn by its side. Always true.
  bool developPieceAroundAxis(const seam::Piece& piece, seam::Flat& out) const;
  // developPieceAroundAxis, as the development of a piece.
  seam::DevelopFn aroundAxis() const;
  // Polylines in world coordinates, one loop, moved into localFrame, cut at the seam,
  // their seam points given the side of the face, developed and joined where the pieces
  // meet (within 1e-5 of the face's size): the chains of each line handed to `take` as soon
  // as they are made, in order (none for a line that could not be developed).
  void developAroundAxis(std::vector<seam::Polyline> lines, const seam::ChainsFn& take) const;
  // A chain developed round the axis fitted (fitChain) within fitTolerance: a chain of a
  // curve to be followed follows its exact development. Owned by the caller; null when the
  // fit fails.
  AcGeNurbCurve3d* fitAroundAxis(seam::Flat& chain) const;
  // A picked polyline (world; a known curve when it comes with its parameters and curve)
  // developed round the axis; each chain fitted and appended, owned by the caller (a chain
  // whose fit fails is left out).
  void mapPointsAroundAxis(const seam::Polyline& line, std::vector<AcGeCurve3d*>& pieces) const;
  // Seam lines (seam::closeAlongSeam, ends meeting within 1e-5 of the face's size)
  // appended to outline row `firstRow`; nothing when there is no such row.
  void closeOutlineAlongSeam(size_t firstRow, const std::vector<seam::End>& ends, double period,
                             bool radial, bool apex);
  // Deletes the outline rows from `firstRow` on: what a development that gives up had
  // drawn, before another method draws the face.
  void dropOutlineFrom(size_t firstRow);
  // mapPoint by the surface kind, before the image is checked.
  bool mapPointByKind(const AcGePoint3d& point, AcGePoint3d& flat);
  // The first of a mapped curve's pieces, for the caller; the further ones, beyond a seam,
  // go to strayCurves. Null when there are none.
  AcGeCurve3d* keepFurtherPieces(const std::vector<AcGeCurve3d*>& pieces);
  // A flat point moved by whole turns to where the outline is: a picked point just beside
  // the seam maps beside the outline's seam edge, not a turn away. Only for the cones and
  // cylinders (kKindConeFromBoundaries, kKindConeDescription, kKindCylinderFromArcs) and
  // closed sections, and only a point 1e-5 of the face's size or more outside the
  // outline, moved one turn either way when that brings it nearer.
  void keepBesideOutline(AcGePoint3d& flatPoint) const;

  // ---- Cone or cylinder face ----
  // kKindConeFromBoundaries and kKindConeDescription: the frame from `cone`, every boundary
  // edge sampled (a reversed edge from its end), the seam chosen, every loop developed into
  // one outline row (an edge the seam cuts gives one curve per piece) with the angle list
  // of each curve in edgeAngles; straight edges whose developed ends miss their neighbours
  // replaced by segments (every straight edge for kKindConeFromBoundaries; for the reader's
  // cylinder one that runs from the start of the turn to its end; for the reader's cone by
  // its curved neighbours), and seam lines where the cut left the outline open (through the
  // developed apex, the origin, when the face has an apex loop). False, leaving what was
  // appended for the destructor, when errorCode is set, setFrameFromCone fails or an edge
  // cannot be sampled.
  bool developCone();
  // A polyline (world) developed as one chain (developPointsCone) and fitted into a new
  // curve, owned by the caller; null when nothing was developed or the fit fails. The
  // chains the seam cut off go to strayCurves.
  AcGeEntity3d* developPolyline(const PointList& points, AngleList& angles);
  // Appends the first developed chain of the polyline (world) and its angles; every
  // further chain, the part beyond the seam, is fitted into strayCurves. `tolerance` is
  // not used. Always true.
  bool developPointsCone(const PointList& points, double tolerance, PointList& developed,
                         AngleList& angles);
  // developPolyline of a picked curve's samples with a fresh angle list.
  AcGeEntity3d* mapCurveCone(const PointList& points);
  // developPolyline of a host spline's samples (sampleSpline); null for a null spline.
  AcGeEntity3d* mapSplineCone(const AcGeSplineEnt3d* spline);

  // ---- Cylinder from two arcs ----
  // kKindCylinderFromArcs: setFrameFromArcs (turned to rulingClearOfInnerLoops when the
  // seam at arcB's start meets a hole), baseRadius = the radius of arcB, every loop
  // developed round the axis into one outline row (edges that cannot be sampled left out),
  // each straight ruling off the seam set at the x of its neighbour (alignRulings), and
  // seam lines where the cut left the outline open. False when errorCode is set, an edge's
  // curve was not read (everyEdgeHasCurve) or the frame cannot be made.
  bool developCylinder();
  // localFrame with its origin at arcB's centre, z along arcA's normal and x into the gap
  // of arcB (towards its start when it is a full circle). False when the centres coincide
  // or the line of centres leaves the axis by more than 1e-3 (| |D . n| - 1 | > 1e-3).
  bool setFrameFromArcs();
  // Appends the developed samples of one edge, in its curve's own direction (the reversed
  // flag plays no part). False without a holder, for a holder with neither curve, or for
  // a NURBS curve without a host copy.
  bool developEdgeCylinder(const CurveHolder* holder, PointList& out) const;
  // Appends the developed samples of a host spline (two ends when straight, else the
  // quarters of every span); false when the curve is not a spline.
  bool developSplineCylinder(const AcGeCurve3d* curve, PointList& out) const;
  // developPointsCylinder with a fresh angle list (the turn runs on across the seam within
  // this list only); appended to `out`.
  void developPointsInFrame(const PointList& points, double tolerance, PointList& out) const;
  // The first piece of mapPointsAroundAxis, owned by the caller; further pieces go to
  // strayCurves. Null when nothing could be mapped.
  AcGeEntity3d* mapPointsCylinder(const PointList& points);
  // A lone world point developed in the frame (against the local origin). Always true.
  bool mapPointCylinder(const AcGePoint3d& point, AcGePoint3d& flat) const;
  // developSplineCylinder fitted into a new curve, owned by the caller; null when the
  // curve is not a spline or the fit fails.
  AcGeEntity3d* developCurveCylinder(const AcGeCurve3d* curve) const;

  // ---- Fields ----
  int uIntervals;
  int vIntervals;
  double tolerance = 1e-6;
  // How far a curve fitted through developed samples of a known curve may stray from the
  // curve's exact development: kFitShare of the face's size, set by the exact developments;
  // 0 (plain fits through the samples) until one has run.
  double fitTolerance = 0.0;
  ON_3dPoint flatOrigin{0.0, 0.0, 0.0};
  double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
  std::vector<double> uParams;
  std::vector<double> vParams;
  PointGrid flatGrid;
  ON_3dPoint gridStartPoint;
  std::vector<std::vector<AcGeEntity3d*>> outlineLoops;  // owned
  std::vector<AcGeEntity3d*> strayCurves;                // owned while here
  // Developed points a seam cut leaves over, fitted into strayCurves by developPolyline.
  // The cut fits each left-over chain into strayCurves itself, so this stays empty.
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
  // The lengths of localSegmentsB and the boxes of the points each may take, measured by
  // prepareExtrusion once its pieces are in place.
  flat::SectionPieces sectionPieces;
  // Lengths along the section of the boundary's samples (local frame) that cutClearOfHoles
  // measured, for lengthAlongSection.
  flat::KnownLengths knownLengths;
  // Lengths lengthAlongSection found on the measured pieces, and the slack they were found
  // with.
  mutable flat::KnownLengths measuredLengths;
  mutable double measuredNear = 0.0;
  bool coneFromBoundaries = false;
  std::vector<std::vector<AngleList>> edgeAngles;
  ConeDescription* cone = nullptr;  // owned only when coneFromBoundaries

 private:
  // sectionPieces measured from localSegmentsB and sectionSegments.
  void measureSection();
  // sectionPieces describes localSegmentsB (none of them changed since they were measured).
  bool sectionMeasured() const;
  // The whole length of piece i of localSegmentsB, as measured or measured now.
  double pieceLength(size_t i) const;
  // Whether piece i takes P (local frame, z = 0; `near` the slack at a straight piece's
  // ends), as lengthAlongSection tries it: when it does, `length` becomes `before` (the
  // pieces before it) and the length along it up to P. kFailed when the piece has no ends
  // or P no nearest point on it.
  flat::PieceAnswer measureOnPiece(size_t i, const AcGePoint3d& P, double near, double before,
                                   double& length) const;
  // The length along the section to the point of the measured pieces nearest to P (local
  // frame, z = 0), for a point no piece takes; kFailed when a piece it must measure, or P,
  // has no nearest point.
  flat::PieceAnswer measureOffSection(const AcGePoint3d& P, double& length) const;
  // Turns localFrame, frameX and frameY about the axis so that local +x points at the
  // point (given in the current local frame); baseRadius and apexHeight stay.
  void turnFrameToward(const AcGePoint3d& localPoint);
  // The seam of chooseCylinderSeam and chooseConeSeam: straight-edge ends off the axis
  // first, the frame turned towards the chosen one; then corners and the widest gap, where
  // a seam already through the chosen point leaves the frame as it is.
  bool chooseSeam();
  // The direction (polar angle about local +z, from local +x) of a ruling that meets none
  // of the face's loops that do not go round the axis (its holes): the middle of the widest
  // gap between the angles they sweep. `polylines` are the boundary's samples (world),
  // `loopSizes` how many of them each loop has, in order. False, `angle` unchanged, when
  // there is no such loop, when the frame's own seam already meets none of them, or when
  // every ruling meets one.
  bool rulingClearOfInnerLoops(const std::vector<PointList>& polylines,
                               const std::vector<size_t>& loopSizes, double& angle) const;
  // The surface is developed as a cylinder: no apex above the base (at most a share of
  // the base radius).
  bool developsAsCylinder() const;
  // Every boundary edge sampled (sampleEdgeLine), each running the way its loop runs, into
  // one list of lines per loop, and faceScale measured from the samples. False at the first
  // edge that cannot be sampled or has a point that is no number.
  bool sampleLoopLines(std::vector<std::vector<seam::Polyline>>& loopLines);
  // sampleLoopLines for developCone, the samples kept once: the points go to the end of
  // edgePolylines, for the seam choice, and `loopLines` get the lines without them.
  bool sampleEdgesOnce(std::vector<std::vector<seam::Polyline>>& loopLines);
  // developCone's loops developed round the axis, each into a new outline row and a new
  // row of edgeAngles; every line takes its points back from edgePolylines, from the index
  // `polyline` on, in order.
  void developConeLoops(std::vector<std::vector<seam::Polyline>>& loopLines, size_t polyline);
  // developCone's straight edges (two angles) that miss their neighbours replaced by
  // segments within `joint`, in the `loops` rows from firstRow and firstAngles on: every one
  // of a cone from boundaries, one of a cylinder that runs from the start of the turn to its
  // end, one of a cone beside a curved neighbour.
  void closeStraightEdgeGaps(size_t firstRow, size_t firstAngles, size_t loops, double joint,
                             bool cylinder);
  // developCylinder's frame turned about its axis when its seam, where arcB starts, lies
  // across a hole: to a ruling clear of the holes (rulingClearOfInnerLoops).
  void turnSeamClearOfHoles(const std::vector<std::vector<seam::Polyline>>& loopLines);
  // One loop of developCylinder developed round the axis into a new outline row, each
  // straight ruling off the seam set at the x of its neighbour (alignRulings); the ends of
  // its curves, with their coordinates round the turn, appended to `ends`.
  void developCylinderLoop(std::vector<seam::Polyline> lines, int loopIndex,
                           std::vector<seam::End>& ends);
  // The face's size and place, measured from its boundary's samples when a development
  // starts: every length the development compares is a share of it.
  flat::FaceScale faceScale;
  // Points the fits of known curves may still fit and develop in refinement, and control
  // points they may still draw (fitChain): a face or a picked curve gets flat::fitBudget of
  // its samples, so that an ordinary face is developed exactly and a text of thousands of
  // curves costs what it did and draws no more than its text holds.
  mutable flat::FitBudget fitLeft;
  // Once faceScale is measured: fitTolerance its kFitShare, and fitLeft the budget of its
  // samples.
  void startExactFits();
  // The point rule for a section that is an ellipse (ratio not 1), with the development
  // angle t already fixed by the continuity rule.
  bool developOnEllipse(const AcGePoint3d& point, double t, AcGePoint3d& developed,
                        AcGePoint3d& alternate) const;
  // Polar angle of the local +x axis (the seam) from the description's major axis.
  double seamAngleOnSection() const;
  // developPoint with the point's development angle already known.
  bool developPointAt(const AcGePoint3d& point, double angle, const AcGePoint3d& previous,
                      bool useContinuity, AcGePoint3d& developed, AngleList& angles,
                      AcGePoint3d& alternate) const;
  // The measure along the section of radius R, ratio k and apex height h (0: a cylinder),
  // built on first use and kept while they stay: every developed point uses it.
  const SectionMeasure& sectionMeasure(double R, double k, double h) const;
  mutable std::unique_ptr<SectionMeasure> measure_;
  // The seam's polar angle the measure up to it was last taken for, and that measure.
  mutable double measureSeam_ = 0.0;
  mutable double measureUpToSeam_ = 0.0;
  // Which development the surface fits: kKindConeDescription for the reader's cone without
  // a spline surface, kKindPlanar, what classifyAcrossRulings finds for a surface ruled in
  // one direction, kKindGeneral for any other; kKindNone, with the line that says why, when
  // there is no surface to develop. Writes rulingClass.
  SurfaceKind classifySurface();
  // A surface ruled in one direction, by the boundary curves across its rulings (written to
  // boundaryA and boundaryB, their arcs and collapse tests to arcA, arcB, collapsedA and
  // collapsedB): kKindCylinderFromArcs, kKindConeFromBoundaries, kKindExtrusion, or
  // kKindGeneral when the rulings do not fit the exact development the boundaries suggest.
  SurfaceKind classifyAcrossRulings();
  // Runs the development of `kind` and writes surfaceKind; a failed cylinder,
  // cone-from-boundaries or extrusion development falls back to the general method. Every
  // false road has printed its line.
  bool developSurface(SurfaceKind kind);
  // The length the classification's shape tests allow: 1e-5 of the surface's size (the
  // box of its control points), never below the rounding of coordinates as far out.
  double shapeTolerance() const;
  // The box of the surface's control points; an empty box without a surface.
  flat::FaceScale surfaceScale() const;
  // Where a closed section is cut open: its length from the section's start (0 there).
  double sectionShift = 0.0;
  // The seam of a closed section cut open at the length `shift` from its start, as
  // sectionSeam with every coordinate taken from there round; the seam's side of a curve
  // is that of the plane through the seam's ruling across the section there.
  seam::Model sectionSeamAt(double length, double shift) const;
  // A closed section is cut where sectionShift says: 0, its start, unless a hole (a loop
  // that does not go round the section) lies across the start, when it is the middle of
  // the widest stretch of the section between the holes (seam::clearOfInnerLoops).
  // `loopLines` are the boundary's samples (world), loop by loop.
  void cutClearOfHoles(const std::vector<std::vector<seam::Polyline>>& loopLines);
  // The section's point (local frame, z = 0) at the length s from its start, and its
  // direction there; false when no piece reaches so far.
  bool sectionPointAt(double s, AcGePoint3d& point, AcGeVector3d& direction) const;
  // kKindConeDescription: the reader's cone or cylinder, with the line that says why it
  // failed.
  bool flattenCone();
};

// ---- Shared by the developments ----

// A new host curve fitted through the points (makeCurveFromPoints), owned by the caller;
// through their two ends only when they keep to the segment between them (within
// kStraightShare of its length, in order along it). Where that fit fails (points that thin
// to too few, or repeat one another), straight pieces through every point. Null only when
// fewer than two points differ.
AcGeNurbCurve3d* fitCurve(const PointList& points);
// True when the developed points keep to the segment from the first to the last, in order
// along it, within kStraightShare of its length: a straight development, such as a circle
// about a cylinder's axis. False for a segment of no length.
bool alongOneSegment(const PointList& points);

// ---- Extrusion ----

// Splits the curve at every interior knot of full multiplicity (a curve of two distinct
// knots stays whole); the pieces, appended in order, then own the whole curve and `curve`
// is null. False for a null curve, a knot without multiplicity or a failed split; after a
// failed split the pieces made so far stay in `pieces` and the rest in `curve`.
bool splitAtFullKnots(ON_NurbsCurve*& curve, std::vector<ON_Curve*>& pieces);

// ---- Cone and cylinder frames ----

// True when the description is a cone or cylinder that can be developed: every field it
// is read by is a finite number, the axis has a direction, the major axis a part across it
// of at least the radius threshold, the ratio is positive, |sine| is at most 1, a cone's
// apex lies above its base, and neither the turn round the base nor the squares of its
// radii and apex height overflow.
bool describesCone(const ConeDescription& cone);

// Development angle of (x, y) in [0, 2 pi): clockwise from +x seen from +z, so that the
// seam y = 0, x > 0 lies at 0 and just under 2 pi. The axis (0, 0) gives 0.
double developmentAngle(double x, double y);

// True when the seam half-plane through the candidate's direction (local frame, its z
// ignored) meets none of the polylines (local frame) on its side of the axis: segments
// shorter than `tolerance`, segments off that side (their middle more than about 45
// degrees from it) and the first or last segment of a polyline that begins or ends on the
// seam plane are passed over; any other segment the plane meets within `tolerance` of an
// end, or strictly inside, makes the seam not free.
bool isSeamFree(const std::vector<PointList>& polylines, double tolerance,
                const AcGePoint3d& candidate);

// ---- Cone or cylinder face ----

// Steps over a range that is `share` of a whole one (an ellipse edge's share of a full
// turn, a parameter-space curve's of the parameter box): kRangeSteps for a whole one or
// more (and for a share that is no number), that share of them for less, never fewer than
// kLeastRangeSteps. A boundary of many short edges then costs what its length does.
int rangeStepsFor(double share);

// Appends the samples of a boundary edge (world), in its curve's own direction (the
// reversed flag is the caller's): a NURBS curve through its host copy, its two ends when
// straight, else the quarters of every span between distinct knots and the last knot; an
// ellipse at 101 parameters from t0 to t1. False without a holder, for a holder with
// neither curve, for a NURBS curve without a host copy, or when a sample or its parameter
// is no finite number.
bool sampleEdge(const CurveHolder* holder, PointList& out);
// True when every holder of the loops holds a NURBS curve or an ellipse: false for a null
// entry, which stands for a curve the reader could not read.
bool everyEdgeHasCurve(const LoopList& loops);
// The same samples with their curve parameters and the curve to evaluate (borrowed from
// the holder), in world coordinates, run from the edge's end when the holder is reversed;
// a NURBS or ellipse edge is to be followed between its samples (fitChain). False as
// sampleEdge.
bool sampleEdgeLine(const CurveHolder* holder, seam::Polyline& line);
// The samples of sampleEdge for a host spline, appended; false for a null spline.
bool sampleSpline(const AcGeSplineEnt3d* spline, PointList& out);

// Of the ends of the row's curves, the one with the smallest development angle about the
// flat origin into e1, the one with the largest into e2 (an angle within 0.01 of 6.283
// counts as 0); curves without ends are passed over, and e1 and e2 keep the caller's
// values when no end beats the start values 8 and 0. False for an empty row or a closed
// chain (the last end within 1e-3 x the first curve's length of the first start).
bool chainExtremesByAngle(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2);
// The same by x, from the start values 100000 and -100000.
bool chainExtremesByX(const std::vector<AcGeEntity3d*>& row, AcGePoint3d& e1, AcGePoint3d& e2);
// In a row of three or more curves, curve j is replaced (deleted) by the segment from the
// previous curve's end to the next curve's start, taken cyclically, unless both its ends
// already lie within `tolerance` of them (1e-3 when not given). Nothing for fewer curves,
// j outside the row, or when curve j or a neighbour has no ends.
void closeGaps(std::vector<AcGeEntity3d*>& row, int j, double tolerance);
void closeGaps(std::vector<AcGeEntity3d*>& row, int j);
// As closeGaps, but the curved neighbours decide (an angle list of more than two
// values): after a curved curve, curve j is replaced when its start misses the previous
// end by more than `tolerance`; after a straight one, when the next curve is curved and
// the end of j misses its start by more than `tolerance` (1e-3 when not given).
void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles,
                        double tolerance);
void closeGapsAtRulings(int j, std::vector<AcGeEntity3d*>& row, const std::vector<AngleList>& angles);

// ---- Cylinder from two arcs ----

// The flat x for the straight piece i of a loop: the first point of piece 1 for i = 0,
// else the last point of piece i - 1. Needs at least two pieces.
double alignRulings(int i, const std::vector<PointList>& pieces);

// ---- Classification ----

// A new rational curve, owned by the caller: the row of control points along `direction`
// (0 or 1; any other value reads as 1) at the first or, `atEnd`, the last index of the
// other direction, with the surface's order and knots along `direction`. An exact copy of
// that boundary of the surface.
ON_NurbsCurve* getBoundaryCurve(const ON_NurbsSurface& surface, int direction, bool atEnd);
// True when the curve's end and its points at 1 % to 9 % of its domain lie at most
// `tolerance` from its start. A closed curve is not collapsed: its early points move away.
bool isCollapsedCurve(const ON_Curve& curve, double tolerance);

// ---- Mapping ----

// Appends the sample points of a drawing curve: a line's two ends; a spline's points at
// 4 x (its control points) equal steps of its parameter range, both ends included; 51
// points at 50 steps of any other curve. Nothing for a null curve or one whose start or
// end parameter cannot be read; a point the curve cannot give is left out. `params`, when
// given, gets the parameter of every point appended.
void sampleDrawingCurve(const AcDbCurve* curve, PointList& out, std::vector<double>* params = nullptr);

