// The plenvar command: picks a surface and points and curves on it, develops the surface
// into a flat pattern and writes the pattern and the mapped picks into model space.
#pragma once

#include <vector>

#include "dbid.h"
#include "dbmain.h"
#include "gemat3d.h"

class AcGeEntity3d;
class SurfaceFlattener;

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

// Where the command draws the pattern: the translation parallel to the x-y plane that
// puts the start of the first curve of the first outline row at x = 0, y = 0; the
// identity when that curve has no start (or there is none).
AcGeMatrix3d outlinePlacement(const SurfaceFlattener& flattener);

// An outline taken from the engine (takeOutline): rows of curves owned by its holder.
typedef std::vector<std::vector<AcGeEntity3d*>> Outline;

// Moves every outline curve by the placement and writes it into model space, in row
// order, deleting each curve once its entity is made, so that a large outline is never
// held twice; the outline is left empty. The number of entities written (a curve the
// writer yields no entity for is left out); -1, and nothing written, when one entity has
// a value that is no finite number.
int writeOutline(Outline& outline, const AcGeMatrix3d& placement);
