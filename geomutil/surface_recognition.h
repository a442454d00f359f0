// Analytic forms behind host NURBS surfaces (plane, sphere, torus, cylinder, or the axis of
// a surface of revolution whose circles change radius), the pole tests they rest on, and a
// few small queries on surfaces of the same family.
#pragma once

#include <cstdint>

#include "gegbl.h"
#include "gemat3d.h"
#include "gept3dar.h"
#include "gepnt3d.h"
#include "gevec3d.h"

class AcGeEntity3d;
class AcGeNurbSurface;
class AcGeSphere;
class AcGeSurface;

namespace recognition_tol {
// Fractions of a parameter range at which three points define a circle.
constexpr double kCircleFracs[3] = {0.33, 0.55, 0.77};
// The closely spaced triple of a surface that turns in u.
constexpr double kCloseFracs[3] = {0.33, 0.35, 0.37};
// Check samples per circle, at fractions 0, 0.1, ..., 0.9.
constexpr int kCircleSamples = 10;
// Largest |distance from centre - radius| of a sample on a circle or sphere (<=).
constexpr double kOnCircle = 1e-4;
// Smallest |dot| of two circle normals: cos 5 degrees to seven places (below, i.e. <, fails).
constexpr double kParallelNormals = 0.9961946;
// Largest radius difference of a cylinder turning in u (strictly below).
constexpr double kCylinderRadiusU = 0.001;
// Largest radius difference of a cylinder turning in v (strictly below).
constexpr double kCylinderRadiusV = 0.0001;
// Neighbouring points of a collapsed net row or column lie nearer than this (strictly).
constexpr double kCollapsed = 0.001;
// Tolerances of the knot vectors and intervals that receive a surface's data.
constexpr double kKnotTol = 1e-9;
constexpr double kIntervalTol = 1e-12;
// oppositeBound: a value nearer a range start than this (strictly) is that start.
constexpr double kAtStart = 1e-5;
}  // namespace recognition_tol

// Pole codes of collapsedRowsU (0, 1, 2) and collapsedRowsV (0, 3, 4). Point (i, j) of the
// net is element i * numControlPointsInV + j: codes 1 and 2 concern columns j = 0 and
// j = last, codes 3 and 4 rows i = 0 and i = last.
enum SurfacePoleCode {
  kNoPole = 0,
  kPoleFirstColumn = 1,
  kPoleLastColumn = 2,
  kPoleFirstRow = 3,
  kPoleLastRow = 4,
};

// A surface of revolution that is neither a cylinder nor a torus.
struct SurfaceAxisRecord {
  explicit SurfaceAxisRecord(AcGeNurbSurface* surf) : surface(surf) {}

  AcGePoint3d point;  // centre of the larger end circle
  AcGeVector3d axis;  // unit, towards the centre of the smaller end circle
  bool axisAlongU = true;  // the circles run in v and the axis follows u
  AcGeNurbSurface* surface = nullptr;  // not owned
};

struct SurfacePoleRecord {
  int32_t uPoleCode = kNoPole;  // 0, 1 or 2
  int32_t vPoleCode = kNoPole;  // 0, 3 or 4
  int32_t spare = 0;            // not read here
  AcGeNurbSurface* surface = nullptr;  // not owned
};

// Looks for a plane, sphere, torus or cylinder behind a NURBS surface (written to result)
// or the axis of a cone-like surface of revolution (written to axisRecord); end circles
// about one centre give neither a cylinder nor an axis record. Always true;
// nothing is written when no form is found, so the caller nulls both beforehand. The
// outputs are new objects owned by the caller (null when memory runs out).
bool recogniseAnalyticSurface(AcGeSurface* surface, AcGeSurface*& result, SurfaceAxisRecord*& axisRecord);

// Every control point lies on the tangent plane at the lower corner of the envelope, or,
// where that plane is off (a pole at the corner), on the plane of the net's own widest
// triangle. The corner point and normal are written whatever the outcome; when the net's
// plane decides, its normal (facing as the surface's does) replaces the corner's.
bool testPlanarNet(AcGeNurbSurface* surface, AcGePoint3d& point, AcGeVector3d& normal, AcGeTol tol);

// The surface is a sphere through its two opposite corners (36 samples within 1e-4); then
// a new sphere is written to result.
bool testSphere(AcGeNurbSurface* surface, AcGeSphere*& result);

// 1 when column j = 0 collapses (also with fewer than two rows), else 2 when column
// j = last does, else 0.
int collapsedRowsU(AcGeNurbSurface* surface);
// 3 when row i = 0 collapses, else 4 when row i = last does, else 0.
int collapsedRowsV(AcGeNurbSurface* surface);

// At least three points, the first three not collinear, and every point within tol of
// the plane they span; the unit normal is written once the first three are found apart.
bool arePointsPlanar(const AcGePoint3dArray& points, AcGeVector3d& normal, double tol);

// The other end of the pole direction's knot range: the end when value is at the start,
// else the start; 0 when neither code names a pole.
double oppositeBound(const SurfacePoleRecord& record, double value);

// Length of the low u edge (direction 1) or the low v edge (any other direction) over half
// the farthest reach from the low corner to the middle of the other direction.
void surfaceAspectRatio(AcGeSurface* surface, int direction, double& ratio);

// A NURBS surface of degree 1 in both directions.
bool isBilinearNurbSurface(AcGeEntity3d* entity);

// The transform from world coordinates into the frame at the surface's first corner
// (x along u, y along v, z = x cross y). Always true.
bool surfaceCornerFrame(AcGeNurbSurface* surface, AcGeMatrix3d& transform);
