/*
 * Checks the host database's object model as commands use it. That includes opening by id with one
 * writer or many readers, erasing and opening erased objects, model-space order, and transactions
 * that close their objects. It also covers the record of which watched entity was open when an
 * object was made, case-insensitive symbol table names, and the group dictionary. The drive-letter
 * path mapping and SAT text export are tested as well. DrawingTest gives every test a fresh
 * drawing and the append helper, and SatExportTest also points the drive root at a per-process
 * temporary folder and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "acdocman.h"
#include "dbbody.h"
#include "dbdict.h"
#include "dbents.h"
#include "dbgroup.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drawing_fixture.h"
#include "drivemap.h"

namespace fs = std::filesystem;

class DatabaseTest : public DrawingTest {};

TEST_F(DatabaseTest, AppendedEntityBelongsToModelSpaceAndOpensOneWriterAtATime) {
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0));
  AcDbObjectId id = append(line);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(id.database(), db);
  // append closes both the model-space record and the entity, so nothing is left open.
  EXPECT_EQ(db->numOpenObjects(), 0);

  AcDbObject* reader1 = nullptr;
  AcDbObject* reader2 = nullptr;
  AcDbObject* writer = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(reader1, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenAcDbObject(reader2, id, AcDb::kForRead), Acad::eOk);
  // While any reader is open a writer is refused and the out pointer stays null.
  EXPECT_EQ(acdbOpenAcDbObject(writer, id, AcDb::kForWrite), Acad::eWasOpenForRead);
  EXPECT_EQ(writer, nullptr);
  EXPECT_EQ(reader1->ownerId(), db->currentSpaceId());
  EXPECT_TRUE(reader1->isKindOf(AcDbCurve::desc()));
  EXPECT_FALSE(reader1->isKindOf(AcDbPoint::desc()));
  // A reader cannot change the line.
  EXPECT_EQ(AcDbLine::cast(reader1)->setEndPoint(AcGePoint3d(0, 0, 0)), Acad::eNotOpenForWrite);
  reader1->close();
  reader2->close();
  // Once both readers are closed the writer succeeds, and it then blocks readers in turn.
  ASSERT_EQ(acdbOpenAcDbObject(writer, id, AcDb::kForWrite), Acad::eOk);
  AcDbObject* again = nullptr;
  EXPECT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForRead), Acad::eWasOpenForWrite);
  EXPECT_EQ(writer->erase(), Acad::eOk);
  writer->close();
  // An erased object opens only when the fourth argument allows erased objects.
  EXPECT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForRead), Acad::eWasErased);
  ASSERT_EQ(acdbOpenAcDbObject(again, id, AcDb::kForRead, true), Acad::eOk);
  again->close();
  EXPECT_EQ(acdbOpenAcDbObject(again, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
}

TEST_F(DatabaseTest, ModelSpaceListsItsEntitiesInOrder) {
  AcDbObjectId a = append(new AcDbPoint(AcGePoint3d(1, 0, 0)));
  AcDbObjectId b = append(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getSymbolTable(table, AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecord* model = nullptr;
  // The record is opened for reading only, so appending through it must fail.
  ASSERT_EQ(table->getAt(ACRX_T("*MODEL_SPACE"), model, AcDb::kForRead), Acad::eOk);
  table->close();
  // A record opened for reading takes no entities.
  auto* stray = new AcDbPoint;
  EXPECT_EQ(model->appendAcDbEntity(stray), Acad::eNotOpenForWrite);
  delete stray;
  AcDbBlockTableRecordIterator* it = nullptr;
  ASSERT_EQ(model->newIterator(it), Acad::eOk);
  std::vector<AcDbObjectId> seen;
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    seen.push_back(id);
  }
  delete it;
  model->close();
  // Iteration yields entities in the order they were appended.
  EXPECT_EQ(seen, (std::vector<AcDbObjectId>{a, b}));
}

TEST_F(DatabaseTest, TransactionsCloseTheirObjectsOnceWhenTheyEnd) {
  AcDbObjectId id = append(new AcDbPoint(AcGePoint3d(1, 2, 3)));
  AcTransactionManager* tm = acDocManagerPtr()->curDocument()->transactionManager();
  // With no transaction started, both ending and getting objects report that none is active.
  EXPECT_EQ(tm->endTransaction(), Acad::eNoActiveTransactions);
  AcDbObject* obj = nullptr;
  EXPECT_EQ(tm->getObject(obj, id, AcDb::kForRead), Acad::eNoActiveTransactions);

  tm->startTransaction();
  ASSERT_EQ(tm->getObject(obj, id, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(obj->isReadEnabled());
  tm->startTransaction();  // nested: its objects pass to the outer one
  AcDbObject* inner = nullptr;
  ASSERT_EQ(tm->getObject(inner, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(tm->endTransaction(), Acad::eOk);
  // After the inner transaction ends, its object passes to the outer one and stays open. Both
  // getObject calls on the same id count as one open object.
  EXPECT_EQ(db->numOpenObjects(), 1);
  EXPECT_EQ(tm->endTransaction(), Acad::eOk);
  EXPECT_EQ(db->numOpenObjects(), 0);
  EXPECT_EQ(tm->numActiveTransactions(), 0);

  tm->startTransaction();
  ASSERT_EQ(tm->getObject(obj, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(tm->abortTransaction(), Acad::eOk);
  EXPECT_EQ(db->numOpenObjects(), 0);

  // Three starts, two ends (inner and outer) and one abort, counted since the fixture reset them.
  kvhost::TransactionCounts counts = kvhost::transactionCounts();
  EXPECT_EQ(counts.started, 3);
  EXPECT_EQ(counts.ended, 2);
  EXPECT_EQ(counts.aborted, 1);
}

TEST_F(DatabaseTest, ObjectsMadeWhileAWatchedEntityIsOpenAreMadeForIt) {
  const AcDbObjectId a = append(new AcDbPoint(AcGePoint3d(1, 0, 0)));
  const AcDbObjectId b = append(new AcDbPoint(AcGePoint3d(2, 0, 0)));
  const AcDbObjectId other = append(new AcDbPoint(AcGePoint3d(3, 0, 0)));
  // Objects made while a watched entity is open are recorded against it. Openings nest, so the
  // most recently opened watched entity still open wins.
  kvhost::watchOpenings({a, b});
  AcDbObject* objA = nullptr;
  AcDbObject* objB = nullptr;
  AcDbObject* objOther = nullptr;
  auto made = [] { return std::unique_ptr<AcDbPoint>(new AcDbPoint); };
  const auto before = made();
  ASSERT_EQ(acdbOpenAcDbObject(objA, a, AcDb::kForRead), Acad::eOk);
  const auto duringA = made();
  ASSERT_EQ(acdbOpenAcDbObject(objOther, other, AcDb::kForRead), Acad::eOk);
  const auto stillA = made();  // an entity that is not watched changes nothing
  ASSERT_EQ(acdbOpenAcDbObject(objB, b, AcDb::kForRead), Acad::eOk);
  const auto duringB = made();
  objB->close();
  const auto afterB = made();  // back to the one still open
  objOther->close();
  objA->close();
  const auto after = made();
  EXPECT_TRUE(kvhost::madeDuring(before.get()).isNull());
  EXPECT_EQ(kvhost::madeDuring(duringA.get()), a);
  EXPECT_EQ(kvhost::madeDuring(stillA.get()), a);
  EXPECT_EQ(kvhost::madeDuring(duringB.get()), b);
  EXPECT_EQ(kvhost::madeDuring(afterB.get()), a);
  EXPECT_TRUE(kvhost::madeDuring(after.get()).isNull());
  // An empty list ends the watch.
  kvhost::watchOpenings({});
  ASSERT_EQ(acdbOpenAcDbObject(objA, a, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(kvhost::madeDuring(made().get()).isNull());
  objA->close();
}

TEST_F(DatabaseTest, LayersAndGroupsAreNamedRecords) {
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  // Layer 0 exists in every new drawing.
  EXPECT_TRUE(layers->has(ACRX_T("0")));
  auto* red = new AcDbLayerTableRecord;
  red->setName(ACRX_T("Red"));
  AcCmColor color;
  color.setRed(255);
  EXPECT_EQ(red->setColor(color), Acad::eOk);
  AcDbObjectId redId;
  EXPECT_EQ(layers->add(redId, red), Acad::eOk);
  red->close();
  auto* dup = new AcDbLayerTableRecord;
  dup->setName(ACRX_T("RED"));
  // Names are compared without case, so "RED" collides with "Red".
  EXPECT_EQ(layers->add(dup), Acad::eDuplicateKey);
  delete dup;
  // A record renamed in the table is found by its new name only; an erased one by no name
  // unless asked for, and its name is free again.
  AcDbLayerTableRecord* renamed = nullptr;
  ASSERT_EQ(layers->getAt(ACRX_T("red"), renamed, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(renamed->setName(ACRX_T("Blech_Ä")), Acad::eOk);
  renamed->close();
  AcDbObjectId found;
  EXPECT_EQ(layers->getAt(ACRX_T("Red"), found), Acad::eKeyNotFound);
  // Only the ASCII letters differ between the two spellings; the Ä is the same character in both.
  EXPECT_EQ(layers->getAt(ACRX_T("BLECH_Ä"), found), Acad::eOk);
  EXPECT_EQ(found, redId);
  ASSERT_EQ(acdbOpenObject(renamed, redId, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(renamed->erase(), Acad::eOk);
  renamed->close();
  EXPECT_EQ(layers->getAt(ACRX_T("Blech_Ä"), found), Acad::eKeyNotFound);
  // The erased record is still found by name when erased records are asked for.
  EXPECT_EQ(layers->getAt(ACRX_T("Blech_Ä"), found, true), Acad::eOk);
  auto* again = new AcDbLayerTableRecord;
  again->setName(ACRX_T("Blech_Ä"));
  AcDbObjectId againId;
  EXPECT_EQ(layers->add(againId, again), Acad::eOk);
  again->close();
  // A live and an erased record now share the name. The plain lookup returns the live one, while
  // asking with erased allowed returns the older erased one, redId.
  EXPECT_EQ(layers->getAt(ACRX_T("blech_Ä"), found), Acad::eOk);
  EXPECT_EQ(found, againId);
  EXPECT_EQ(layers->getAt(ACRX_T("blech_Ä"), found, true), Acad::eOk);
  EXPECT_EQ(found, redId);
  layers->close();
  // Setting only red to 255 makes the colour index 1.
  EXPECT_EQ(color.red(), 255);
  EXPECT_EQ(color.green(), 0);
  EXPECT_EQ(color.colorIndex(), 1);

  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db->getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  AcDbObjectId groupId;
  auto* group = new AcDbGroup(ACRX_T("outline"), true);
  // The group is stored under the key "Pattern", and setAt makes the group dictionary its owner.
  EXPECT_EQ(groups->setAt(ACRX_T("Pattern"), group, groupId), Acad::eOk);
  EXPECT_FALSE(groupId.isNull());
  EXPECT_EQ(group->ownerId(), db->groupDictionaryId());
  group->close();
  groups->close();
  AcDbGroup* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, groupId, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(back->description(), L"outline");
  back->close();
}

TEST(DriveMapping, MapsDrivePathsUnderTheRootAndLeavesOthers) {
  std::string saved = hostDriveRoot();
  setHostDriveRoot("/tmp/drives/");
  EXPECT_EQ(hostFilePath("C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat"),
            "/tmp/drives/C/Program Files/Morvanta/Plenvar For AutoCAD/buffer.sat");
  // The drive letter becomes an upper-case folder under the root, and backslashes become slashes.
  // The doubled separator in "a\\b" collapses to one.
  EXPECT_EQ(hostFilePath(L"d:/a\\\\b.sat"), "/tmp/drives/D/a/b.sat");
  // Relative and absolute POSIX paths pass through unchanged.
  EXPECT_EQ(hostFilePath("relative/file.sat"), "relative/file.sat");
  EXPECT_EQ(hostFilePath("/abs/file.sat"), "/abs/file.sat");
  setHostDriveRoot("");
  // With an empty root a drive path maps to the empty string.
  EXPECT_EQ(hostFilePath("C:\\x.sat"), "");
  setHostDriveRoot(saved);
}

class SatExportTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    saved = hostDriveRoot();
    // The process id in the folder name keeps separate runs from sharing a folder.
    root = fs::temp_directory_path() / ("kv-acisout-" + std::to_string(::getpid()));
    // Any leftovers of an earlier run under the same name are removed first.
    fs::remove_all(root);
    fs::create_directories(root);
    setHostDriveRoot(root.string());
  }
  void TearDown() override {
    setHostDriveRoot(saved);
    fs::remove_all(root);
    DrawingTest::TearDown();
  }
  std::string saved;
  fs::path root;
};

TEST_F(SatExportTest, WritesTheSurfaceTextOnlyIntoAnExistingFolder) {
  const std::string sat = "700 0 1 0\n@8 kelvarno 12 ACIS 7.0 NT 24 Mon Dec 14 06:00:00 2026\n"
                          "1 9.9999999999999995e-07 1e-10\nbody $-1 -1 $-1 $-1 $-1 $-1 #\n"
                          "End-of-ACIS-data\n";
  AcDbSurface surface(sat);
  AcDbVoidPtrArray ents;
  ents.append(&surface);
  const ACHAR* path = ACRX_T("C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat");
  fs::path file = root / "C/Program Files/Morvanta/Plenvar For AutoCAD/buffer.sat";

  // Missing parent folders are not created, so export fails and writes nothing.
  EXPECT_EQ(AcDbBody::acisOut(path, ents), Acad::eFileAccessErr);
  EXPECT_FALSE(fs::exists(file));

  fs::create_directories(file.parent_path());
  ASSERT_EQ(AcDbBody::acisOut(path, ents), Acad::eOk);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The surface's SAT text is written byte for byte as given.
  EXPECT_EQ(text.str(), sat);

  AcDbPoint notModelled;
  AcDbVoidPtrArray wrong;
  wrong.append(&notModelled);
  // An entity that is not a surface, or an empty list, is invalid input.
  EXPECT_EQ(AcDbBody::acisOut(path, wrong), Acad::eInvalidInput);
  EXPECT_EQ(AcDbBody::acisOut(path, AcDbVoidPtrArray()), Acad::eInvalidInput);
}
