#include "flatten_command.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "acdocman.h"
#include "acutads.h"
#include "adslib.h"
#include "dbbody.h"
#include "dbcurve.h"
#include "dbents.h"
#include "dbsurf.h"
#include "dbtrans.h"
#include "drivemap.h"
#include "entity_writer.h"
#include "gecurv3d.h"
#include "gemat3d.h"
#include "sat_flattening.h"
#include "surface_flattener.h"

namespace {

// The hand-off file, fixed: the host writes the surface there and the module reads it.
// Plain ASCII, so the host's wide form is the same characters one by one.
const char kSatPath[] = "C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat";
const char kBufferNote[] = " please don't delete this file. ";
// What the entity writer refuses: a value that is no finite number.
const ACHAR kPatternNotFinite[] =
    ACRX_T("\n error: The pattern of the selected surface has a value that is not a finite number, nothing was drawn!");
const ACHAR kPickNotFinite[] =
    ACRX_T("\n error: A picked point or curve was carried to a value that is not a finite number, it was not drawn!");

}  // namespace

AcGeMatrix3d outlinePlacement(const SurfaceFlattener& flattener) {
  AcGeMatrix3d placement;
  placement.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                           AcGeVector3d(0, 0, 1));
  const auto& loops = flattener.outline();
  if (!loops.empty() && !loops[0].empty()) {
    const AcGeCurve3d* first = dynamic_cast<const AcGeCurve3d*>(loops[0][0]);
    AcGePoint3d start;
    if (first && first->hasStartPoint(start))
      placement.setToTranslation(AcGeVector3d(-start.x, -start.y, 0.0));
  }
  return placement;
}

int writeOutline(Outline& outline, const AcGeMatrix3d& placement) {
  std::vector<AcDbEntity*> entities;
  bool drawable = true;
  for (auto& loop : outline) {
    for (AcGeEntity3d*& curve : loop) {
      std::unique_ptr<AcGeEntity3d> owned(curve);
      curve = nullptr;
      if (!owned || !drawable) continue;
      owned->transformBy(placement);
      if (AcDbEntity* entity = toAcDbEntity(owned.get())) {
        entities.push_back(entity);
        drawable = hasFiniteGeometry(entity);
      }
    }
    loop.clear();
  }
  outline.clear();
  // One curve the drawing cannot hold spoils the pattern: none of it is written.
  if (!drawable) {
    for (AcDbEntity* entity : entities) delete entity;
    return -1;
  }
  for (AcDbEntity* entity : entities) {
    AcDbObjectId id;
    appendToModelSpace(id, entity);
  }
  return static_cast<int>(entities.size());
}

void flattenCommand() { flattenPickedSurface(); }

bool selectSurface(AcDbObjectId& surfaceId) {
  acutPrintf(ACRX_T("\n Selected A Single Surface For Unfolding:"));
  ads_name set;
  if (acedSSGet(ACRX_T(":S"), nullptr, nullptr, nullptr, set) != RTNORM) return false;
  Adesk::Int32 length = 0;
  acedSSLength(set, &length);
  if (length <= 0) {
    acedSSFree(set);
    return false;
  }
  // A window that caught several objects: the last member wins.
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name member;
    if (acedSSName(set, i, member) == RTNORM) acdbGetObjectId(surfaceId, member);
  }
  acedSSFree(set);
  return true;
}

void selectCurvesAndPoints(AcArray<AcDbObjectId>& pickIds) {
  acutPrintf(ACRX_T("\n Selected Curves/Points For Unfolding (<Enter> to end the selection):"));
  ads_name set;
  if (acedSSGet(ACRX_T(":E"), nullptr, nullptr, nullptr, set) != RTNORM) return;
  Adesk::Int32 length = 0;
  acedSSLength(set, &length);
  for (Adesk::Int32 i = 0; i < length; ++i) {
    ads_name member;
    AcDbObjectId id;
    if (acedSSName(set, i, member) == RTNORM && acdbGetObjectId(id, member) == Acad::eOk)
      pickIds.append(id);
  }
  acedSSFree(set);
}

void flattenPickedSurface() {
  AcDbObjectId surfaceId;
  if (!selectSurface(surfaceId)) return;
  AcTransactionManager* transactions = acDocManagerPtr()->curDocument()->transactionManager();
  transactions->startTransaction();
  AcDbObject* object = nullptr;
  if (transactions->getObject(object, surfaceId, AcDb::kForRead) != Acad::eOk || !object) {
    transactions->abortTransaction();
    acutPrintf(ACRX_T("\n Error in open the selected entity "));
    return;
  }
  checkSurfaceAndFlatten(object);
  transactions->endTransaction();
}

bool checkSurfaceAndFlatten(AcDbObject* object) {
  if (!object || !object->isKindOf(AcDbSurface::desc())) {
    acutPrintf(ACRX_T("\n error: You must select surface entity!"));
    return false;
  }
  return flattenAndDraw(AcDbEntity::cast(object));
}

bool flattenAndDraw(AcDbEntity* surface) {
  if (!surface || !surface->isKindOf(AcDbSurface::desc())) return false;
  AcArray<AcDbObjectId> pickIds;
  selectCurvesAndPoints(pickIds);

  AcDbVoidPtrArray exportList;
  exportList.append(surface);
  const std::basic_string<ACHAR> satPathWide(std::begin(kSatPath), std::end(kSatPath) - 1);
  AcDbBody::acisOut(satPathWide.c_str(), exportList);  // a failed export leaves nothing to read

  auto road = std::make_unique<SatFlattening>(kSatPath);
  {
    std::ofstream note(hostFilePath(kSatPath), std::ios::out | std::ios::trunc);
    if (note) note << kBufferNote << '\n';
  }
  if (!road->flatten()) return false;
  SurfaceFlattener& flattener = *road->engine();
  const AcGeMatrix3d placement = outlinePlacement(flattener);

  // The picks are mapped while the engine is whole, and drawn after the outline; the
  // engine and the reader, the largest holders, are let go before the outline's entities
  // are made, so that a face of thousands of curves is not held twice over.
  std::vector<AcDbEntity*> mappedPicks;
  for (int i = 0; i < pickIds.length(); ++i) {
    AcDbObject* pick = nullptr;
    if (acdbOpenAcDbObject(pick, pickIds[i], AcDb::kForRead) != Acad::eOk || !pick) continue;
    if (const AcDbPoint* point = AcDbPoint::cast(pick)) {
      AcGePoint3d flat(0, 0, 0);
      if (flattener.mapPoint(point->position(), flat)) {
        flat.transformBy(placement);
        mappedPicks.push_back(new AcDbPoint(flat));
      }
    } else if (const AcDbCurve* curve = AcDbCurve::cast(pick)) {
      // A curve that crosses the seam comes back in pieces, one each side of the cut.
      std::vector<AcGeCurve3d*> mapped;
      flattener.mapCurvePieces(curve, mapped);
      for (AcGeCurve3d* piece : mapped) {
        piece->transformBy(placement);
        if (AcDbEntity* entity = toAcDbEntity(piece)) mappedPicks.push_back(entity);
        delete piece;
      }
    }
    pick->close();
  }

  Outline outline = flattener.takeOutline();
  road.reset();
  if (writeOutline(outline, placement) < 0) {
    for (AcDbEntity* entity : mappedPicks) delete entity;
    acutPrintf(kPatternNotFinite);
    return false;
  }
  for (AcDbEntity* entity : mappedPicks) {
    AcDbObjectId id;
    if (appendToModelSpace(id, entity).isNull()) acutPrintf(kPickNotFinite);
  }
  return true;
}
