// A fresh drawing, an empty command line and no queued answers for every test.
#pragma once

#include <gtest/gtest.h>

#include "acadhost.h"
#include "dbsymtb.h"

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = kvhost::newDrawing();
    kvhost::clearTranscript();
    kvhost::clearSelections();
    kvhost::clearSelectionModes();
    kvhost::resetTransactionCounts();
  }
  void TearDown() override {
    kvhost::clearSelections();
    kvhost::closeDrawing();
  }

  // Appends an entity to model space and closes it.
  AcDbObjectId append(AcDbEntity* ent) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite), Acad::eOk);
    table->close();
    AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, ent), Acad::eOk);
    model->close();
    ent->close();
    return id;
  }

  AcDbDatabase* db = nullptr;
};
