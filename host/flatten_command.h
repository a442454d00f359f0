// The plenvar command: picks a surface and points and curves on it, develops the surface
// into a flat pattern and writes the pattern and the mapped picks into model space.
#pragma once

#include "dbid.h"
#include "dbmain.h"

// The handler the host calls when the user types plenvar.
void flattenCommand();

// One run: the surface pick, its transaction and the pipeline.
void flattenPickedSurface();

// The first prompt; true when a surface id was written.
bool selectSurface(AcDbObjectId& surfaceId);

// The second prompt; appends the picks in selection order, never fails.
void selectCurvesAndPoints(AcArray<AcDbObjectId>& pickIds);

// Refuses what is not a surface; otherwise the result of flattenAndDraw.
bool checkSurfaceAndFlatten(AcDbObject* object);

// SAT hand-off, reading, flattening and drawing; true when the flattening succeeded and
// its output was written.
bool flattenAndDraw(AcDbEntity* surface);
