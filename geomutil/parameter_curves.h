// Curves carried between a surface and its parameter plane. A parameter-space curve is a
// host NURBS curve with x = u, y = v and z = 0 that keeps the parameter interval of the 3D
// curve it stands for; a parameter polyline is a point array of (u, v, 0). Surface
// parameters of a point are always the surface's paramOf at the default tolerance.
#pragma once

#include <cstdint>

#include "acarray.h"
#include "gept2dar.h"
#include "gept3dar.h"

class AcGeCurve3d;
class AcGeNurbCurve3d;
class AcGeNurbSurface;
class AcGeSurface;
class ON_Curve;
class ON_NurbsCurve;

// One node of the subdivision tree of pullBackCurve. A node owns its piece, its mapped
// curve and its children, not the surface.
struct PullbackNode {
  int32_t depth;             // 0 for a whole span; children one deeper
  double paramStart;         // the node's interval on the 3D curve
  double paramEnd;
  ON_Curve* piece;           // the node's part of the 3D curve; null once mapped or split
  ON_Curve* mapped;          // a leaf's curve in parameter space until the merge takes it
  PullbackNode* left;        // first half after subdivision
  PullbackNode* right;       // second half
  const AcGeSurface* surface;

  explicit PullbackNode(const AcGeSurface* carrier)
      : depth(0), paramStart(0.0), paramEnd(0.0), piece(nullptr), mapped(nullptr), left(nullptr),
        right(nullptr), surface(carrier) {}
};

// The spline sampled at `count` equal parameter steps, each sample's surface parameters
// interpolated at the spline's degree at that sample's own parameter, so that pc(t) is
// the surface point of the spline at t at every sample and close to it between. Null
// for fewer than two samples, a curve that is not a spline, a sample whose parameters fall
// outside the surface's box, or a failed fit.
AcGeNurbCurve3d* fitParameterCurve(int count, const AcGeCurve3d* curve, const AcGeSurface* surface);

// On a NURBS surface closed in u (v), an end point of the polyline lying on the seam is
// put on the seam bound on the side where its neighbour at 10 % (90 %) of the points lies.
// Other surfaces and polylines of fewer than two points are left alone.
void snapSeamParameters(AcGePoint3dArray& polyline, const AcGeSurface* surface, bool curveClosed);

// Iso-line codes: 1 all points share one u (or fewer than two points), 2 the u values
// differ but all share one v, 0 neither. A coordinate differs when it is more than its
// tolerance away from the first point's.
enum IsoLineCode { kNotIsoLine = 0, kIsoLineU = 1, kIsoLineV = 2 };
int isoLineDirection(const AcGePoint3dArray& polyline, double uTolerance, double vTolerance);

// The parameter-space curve of a 3D curve on the surface: the control-point mapping when
// quick is set, an exact line for a curve on a boundary of a NURBS surface, otherwise the
// NURBS curve cut at its spans, each span halved (at most four times) while it bends away
// from its chord by more than 0.001 of the curve's length, and the fitted pieces joined.
// Null when the curve cannot be pulled back.
AcGeNurbCurve3d* pullBackCurve(const AcGeCurve3d* curve, const AcGeSurface* surface, bool quick);

// The curve with every control point replaced by its (u, v, 0); weights, degree, knots and
// periodicity kept. Null for a null argument.
AcGeNurbCurve3d* pullBackByControlPoints(const AcGeNurbCurve3d* curve, const AcGeSurface* surface);

// For a curve lying on one of the four boundaries of a NURBS surface (v low, v high,
// u low, u high, tested in that order): the degree-1 line along that boundary over the
// curve's own interval. Null otherwise.
AcGeNurbCurve3d* boundaryParameterLine(const AcGeCurve3d* curve, const AcGeSurface* surface);

// True when 10 samples of the curve lie on the carrier (of length at least 1e-5);
// reversed tells whether the curve runs against the carrier's parameter.
bool curveLiesOnCarrier(const AcGeCurve3d* carrier, const AcGeCurve3d* curve, bool& reversed);

// The carrier parameters of the curve's ends; on a closed carrier an end on the seam goes
// to the bound on the curve's side, and a closed curve covers the whole carrier.
void parameterRangeOnCarrier(const AcGeCurve3d* carrier, const AcGeCurve3d* curve, bool reversed, double& start,
                             double& end);

// The 3D curve through the surface points of a parameter-space spline (at its distinct
// knots and evenly inside every knot span) or line segment (101 points). Null for other
// kinds and null arguments.
AcGeNurbCurve3d* parameterCurveToSurface(const AcGeCurve3d* parameterCurve, const AcGeSurface* surface);

// Appends, per input list, the list of its points' (u, v).
void pointsToParameters(const AcGeSurface* surface, const AcArray<AcGePoint3dArray>& lists,
                        AcArray<AcGePoint2dArray>& parameterLists);

AcGePoint2d& surfaceParamOf(AcGePoint2d& result, const AcGePoint3d& point, const AcGeSurface* surface);

// Kept for its callers; always 0.
int surfaceKnotInfo(const AcGeNurbSurface* surface);

// The rational curve of the first's control points then the second's from its second one,
// the joint keeping knot multiplicity d. Null in `joined` when either is null, the degrees
// differ or the second does not start at the first's end parameter.
void joinNurbsCurves(const ON_NurbsCurve* first, const ON_NurbsCurve* second, ON_NurbsCurve*& joined);

// Maps the node as a leaf, or halves it and subdivides both halves; false when a piece
// cannot be split or mapped.
bool subdividePullbackNode(PullbackNode* node, double tolerance);
// Whether a sample of the piece lies farther than tolerance from its chord line.
bool deviatesFromChord(const PullbackNode* node, double tolerance);
// Fits the leaf's piece in parameter space into `mapped`; false for a node with children
// or a failed fit.
bool mapPullbackLeaf(PullbackNode* node);
// The tree's mapped curves joined in order (a new curve), or null when one is missing.
ON_NurbsCurve* mergePullbackTree(PullbackNode* node);
// Releases what the node owns (children first); the node itself stays its holder's.
void freePullbackTree(PullbackNode* node);
