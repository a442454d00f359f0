// Symbol tables of a drawing: blocks and layers, their records and iterators.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "dbmain.h"

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;
class AcDbBlockTableRecord;
class AcDbBlockTableRecordIterator;
class AcDbLayerTableRecord;

// A table of named records; names compare without regard to case.
class AcDbSymbolTable : public AcDbObject {
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable)
 public:
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& pRec,
                          AcDb::OpenMode mode, bool openErasedRec = false) const;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& recordId,
                          bool getErasedRecord = false) const;
  bool has(const ACHAR* name) const;
  // The table must be open for writing and in a database; the record must be new and
  // named. The record stays open for writing until closed.
  Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* pRecord);
  Acad::ErrorStatus add(AcDbSymbolTableRecord* pRecord) {
    AcDbObjectId id;
    return add(id, pRecord);
  }
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& pIterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

 protected:
  // Records of the class the table holds.
  virtual bool acceptsRecord(const AcDbSymbolTableRecord* rec) const = 0;

 private:
  friend class AcDbSymbolTableRecord;
  // A record was renamed from `oldName`.
  void renamed(const AcDbObjectId& id, const std::wstring& oldName, const std::wstring& newName);

  std::vector<AcDbObjectId> mRecords;
  // The records by upper-case name, in the order they were added: a look-up costs the
  // same however many records the table holds.
  std::unordered_map<std::wstring, std::vector<AcDbObjectId>> mByName;
};

class AcDbSymbolTableRecord : public AcDbObject {
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
 public:
  Acad::ErrorStatus getName(const ACHAR*& pName) const {
    pName = mName.c_str();
    return Acad::eOk;
  }
  const ACHAR* name() const { return mName.c_str(); }
  Acad::ErrorStatus setName(const ACHAR* pName);

 private:
  std::wstring mName;
};

// The walk over a list of object ids that both iterators share.
class AcDbIdListCursor {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const;
  void step(bool forward = true, bool skipDeleted = true);

 protected:
  void skip(bool forward, bool skipDeleted);
  const AcDbObjectId* current() const;
  std::vector<AcDbObjectId> mIds;
  int mPos = 0;
};

class AcDbSymbolTableIterator : public AcDbIdListCursor {
 public:
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& pRecord, AcDb::OpenMode mode,
                              bool openErasedRec = false) const;

 private:
  friend class AcDbSymbolTable;
};

class AcDbBlockTable : public AcDbSymbolTable {
  ACRX_DECLARE_MEMBERS(AcDbBlockTable)
 public:
  using AcDbSymbolTable::getAt;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbBlockTableRecord*& pRec,
                          AcDb::OpenMode mode, bool openErasedRec = false) const;

 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* rec) const override;
};

// A block: model space, paper space or a block definition; it owns its entities.
class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord)
 public:
  // The record must be open for writing and in a database; the entity must be new. The
  // entity is added to the database, owned by this record and stays open for writing
  // until closed.
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& pOutputId, AcDbEntity* pEntity);
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* pEntity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, pEntity);
  }
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& pIterator,
                                bool atBeginning = true, bool skipDeleted = true) const;

 private:
  friend class AcDbBlockTableRecordIterator;
  std::vector<AcDbObjectId> mEntities;
};

// Walks the entities of a block in the order they were appended.
class AcDbBlockTableRecordIterator : public AcDbIdListCursor {
 public:
  Acad::ErrorStatus getEntityId(AcDbObjectId& entityId) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& pEntity, AcDb::OpenMode mode,
                              bool openErasedEntity = false) const;

 private:
  friend class AcDbBlockTableRecord;
};

class AcDbLayerTable : public AcDbSymbolTable {
  ACRX_DECLARE_MEMBERS(AcDbLayerTable)
 public:
  using AcDbSymbolTable::getAt;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbLayerTableRecord*& pRec,
                          AcDb::OpenMode mode, bool openErasedRec = false) const;

 protected:
  bool acceptsRecord(const AcDbSymbolTableRecord* rec) const override;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord)
 public:
  AcCmColor color() const { return mColor; }
  // Layers take palette and true colours only.
  Acad::ErrorStatus setColor(const AcCmColor& color);
  bool isOff() const { return mOff; }
  void setIsOff(bool off) { mOff = off; }

 private:
  AcCmColor mColor = [] {
    AcCmColor c;
    c.setColorIndex(7);
    return c;
  }();
  bool mOff = false;
};
