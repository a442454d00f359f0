// Writes host geometry curves into the drawing: one new entity per curve, appended to
// model space of the working database.
#pragma once

#include "acarray.h"
#include "dbmain.h"
#include "geent3d.h"
#include "gemat3d.h"
#include "geplane.h"
#include "gept3dar.h"

// A new, unattached entity for a line segment, circular arc, elliptical arc, NURBS curve
// or 3D polyline; null for null and for every other kind, and for an ellipse the host
// refuses. A NURBS curve the host cannot take as a spline becomes a 3D polyline through
// 30 of its points. The caller owns the entity until it is appended.
AcDbEntity* toAcDbEntity(const AcGeEntity3d* geometry);

// Whether every value that places the entity (points, vectors, radii, angles, knots,
// weights, a polyline's vertices) is a finite number. True for null and for kinds the
// writer knows nothing of.
bool hasFiniteGeometry(const AcDbEntity* entity);

// Appends the entity to "*Model_Space" of the working database and closes it; the drawing
// owns it from then on. Returns the new id, also through `id`; a null entity is not
// appended and leaves the id null. An entity with a value that is no finite number is
// refused: it is deleted, not appended, and the id stays null.
AcDbObjectId appendToModelSpace(AcDbObjectId& id, AcDbEntity* entity);

// The coordinate system of a unit normal by the arbitrary-axis rule of the drawing
// exchange format, at `origin`: x from world y x N when N is close to the world z axis
// (both |N.x| and |N.y| below 1/64), else from world z x N; y = N x x.
void arbitraryAxisMatrix(const AcGePoint3d& origin, const AcGeVector3d& normal,
                         AcGeMatrix3d& matrix);

// The plane through the world origin spanned by that frame's x and y axes.
AcGePlane& arbitraryAxisPlane(const AcGeVector3d& normal, AcGePlane& plane);

// A layer of that name whose colour is red; nothing when the name is taken.
void createLayer(const char* name);

// A selectable group with the description, stored under the name in the group
// dictionary. Returns its id (null when it could not be stored), also through `id`.
AcDbObjectId createGroup(AcDbObjectId& id, const char* description, const char* name);

// A red, simple, open 3D polyline through the points, appended to model space. The name
// and the value are accepted for the callers' sake and set nothing.
AcDbObjectId addRedPolyline(AcDbObjectId& id, const AcArray<AcGePoint3d>& points,
                            const char* name, int value);
