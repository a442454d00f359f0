// Converters between the host's geometry (AcGe) and the NURBS library's (ON_).
//
// Knot vectors: the host keeps degree + control points + 1 knots, the NURBS library two
// fewer (no first and last knot). Control points: the host keeps Euclidean points and a
// separate weight array, the NURBS library homogeneous (w x, w y, w z, w) points.
// Every curve or surface returned is new and belongs to the caller.
#pragma once

#include "gepnt3d.h"
#include "gevec3d.h"
#include "opennurbs.h"

class AcGeCurve3d;
class AcGeCircArc3d;
class AcGeLineSeg3d;
class AcGeNurbCurve3d;
class AcGeNurbSurface;
class AcGeSurface;

ON_3dPoint toON3dPoint(const AcGePoint3d& p);
AcGePoint3d toAcGePoint3d(const ON_3dPoint& p);
ON_3dVector toON3dVector(const AcGeVector3d& v);
AcGeVector3d toAcGeVector3d(const ON_3dVector& v);

// The curve's NURBS form as a host curve; null for a null curve or one without NURBS form.
AcGeNurbCurve3d* toAcGeNurbCurve3d(const ON_Curve* curve);
// Host surface of the same degrees, control points (u-major), weights and knots.
AcGeNurbSurface* toAcGeNurbSurface(const ON_NurbsSurface& surface);
AcGeNurbSurface* toAcGeNurbSurface(const ON_NurbsSurface* surface);  // null gives null

// Arc, line segment or NURBS curve; any other kind prints a message and gives null.
ON_Curve* toONCurve(const AcGeCurve3d* curve);
// An open arc through its start, middle and end points; null for a closed arc.
ON_ArcCurve* arcToONArcCurve(const AcGeCircArc3d& arc);
// The full circle of a closed arc; null for an open arc.
ON_ArcCurve* circleToONArcCurve(const AcGeCircArc3d& arc);
ON_LineCurve* lineToONLineCurve(const AcGeLineSeg3d& line);
// Always rational and of dimension 3 (weight 1 where the host curve has none).
ON_NurbsCurve* toONNurbsCurve(const AcGeNurbCurve3d& curve);
ON_NurbsSurface* toONNurbsSurface(const AcGeNurbSurface& surface);

// A surface of revolution as a host cone when it is a cone, otherwise as its NURBS form;
// null when that cannot be taken.
AcGeSurface* toAcGeSurface(const ON_RevSurface* surface);
