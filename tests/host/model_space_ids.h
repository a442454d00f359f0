// The ids of model space's entities in the order they were appended.
#pragma once

#include <vector>

#include "dbsymtb.h"

inline std::vector<AcDbObjectId> modelSpaceIds(AcDbDatabase* db) {
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
  table->close();
  AcDbBlockTableRecordIterator* it = nullptr;
  model->newIterator(it);
  std::vector<AcDbObjectId> ids;
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    ids.push_back(id);
  }
  delete it;
  model->close();
  return ids;
}
