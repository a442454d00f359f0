// The host's drawing database: objects, entities, the database itself, opening and
// closing objects by id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcHeapOpers.h"
#include "acadstrc.h"
#include "acdb.h"
#include "adslib.h"
#include "dbcolor.h"
#include "dbid.h"
#include "gemat3d.h"
#include "gepnt3d.h"
#include "gevec3d.h"
#include "rxobject.h"

class AcDbBlockTable;
class AcGePlane;
class AcDbLayerTable;
class AcDbDictionary;
class AcDbObject;
namespace kvhost {
AcDbObjectId madeDuring(const AcDbObject* obj);
}

// Every object of a drawing. A new object belongs to whoever made it until it is added
// to a database; then the database owns it and it is reached by id and opened for
// reading or writing (at most one writer, or any number of readers) until closed.
class AcDbObject : public AcRxObject, public AcHeapOperators {
  ACRX_DECLARE_MEMBERS(AcDbObject)
 public:
  AcDbObject();
  ~AcDbObject() override = default;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const { return mOwner; }
  Acad::ErrorStatus setOwnerId(AcDbObjectId owner);
  AcDbDatabase* database() const;

  // Ends one opening. Objects that are not in a database cannot be closed.
  Acad::ErrorStatus close();
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  // Needs the object open for writing.
  Acad::ErrorStatus erase(Adesk::Boolean erasing = true);

  bool isErased() const;
  bool isReadEnabled() const { return mReaders > 0 || mWriter; }
  bool isWriteEnabled() const { return mWriter; }
  bool isNewObject() const { return mStub == nullptr; }
  // Open, in a database, in any mode.
  bool isOpen() const { return mStub != nullptr && (mReaders > 0 || mWriter); }

 protected:
  // Changes are allowed on new objects and on objects open for writing.
  bool canModify() const { return mStub == nullptr || mWriter; }

 private:
  friend class AcDbDatabase;
  friend Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*&, AcDbObjectId, AcDb::OpenMode, bool);
  friend AcDbObjectId kvhost::madeDuring(const AcDbObject* obj);
  AcDbStub* mStub = nullptr;
  AcDbObjectId mOwner;
  // The watched entity that was open when this object was made (see acadhost.h).
  AcDbStub* mMadeDuring = nullptr;
  int mReaders = 0;
  bool mWriter = false;
};

// Objects that have a place in a drawing.
class AcDbEntity : public AcDbObject {
  ACRX_DECLARE_MEMBERS(AcDbEntity)
 public:
  AcDbEntity() = default;

  AcDbObjectId blockId() const { return ownerId(); }

  // An empty layer name stands for the layer "0".
  const ACHAR* layer() const { return mLayer.c_str(); }
  Acad::ErrorStatus setLayer(const ACHAR* newVal, Adesk::Boolean doSubents = true);

  AcCmColor color() const { return mColor; }
  Adesk::UInt16 colorIndex() const { return mColor.colorIndex(); }
  Acad::ErrorStatus setColor(const AcCmColor& color, Adesk::Boolean doSubents = true);
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents = true);

  // Moves the entity; kinds that cannot follow a transform answer eNotApplicable or
  // eCannotScaleNonUniformly and stay as they were.
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);

  // The plane the entity lies in, if any; eNotApplicable for kinds that cannot tell.
  virtual Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const;

 private:
  std::wstring mLayer = L"0";
  AcCmColor mColor;
};

// A drawing: its objects, the block table with model and paper space, the layer table
// with layer "0", and the named objects dictionary with the group dictionary.
class AcDbDatabase : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcDbDatabase)
 public:
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase() override;
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode);
  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode) {
    return getSymbolTable(pTable, mode);
  }
  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode) {
    return getSymbolTable(pTable, mode);
  }
  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& pDict, AcDb::OpenMode mode);
  Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& pDict, AcDb::OpenMode mode);

  AcDbObjectId blockTableId() const { return mBlockTable; }
  AcDbObjectId layerTableId() const { return mLayerTable; }
  AcDbObjectId namedObjectsDictionaryId() const { return mNamedObjects; }
  AcDbObjectId groupDictionaryId() const { return mGroups; }
  AcDbObjectId layerZero() const { return mLayerZero; }
  AcDbObjectId currentSpaceId() const { return mModelSpace; }

  // Adds a new object; the database owns it and it stays open for writing until
  // closed. Symbol table records, entities and dictionary entries are added through
  // their owners, which call this.
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);

  // The object of a handle, or the null id.
  AcDbObjectId getObjectId(Adesk::UInt64 handle) const;
  // How many objects are open, in any mode.
  int numOpenObjects() const;

 private:
  std::vector<std::unique_ptr<AcDbStub>> mStubs;  // handle = index + 1
  AcDbObjectId mBlockTable, mLayerTable, mNamedObjects, mGroups, mLayerZero, mModelSpace;
};

// Opens the object of an id. Erased objects open only when openErased is true.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

// Opens an object as a class; eNotThatKindOfClass answers are eInvalidInput here, and
// the object stays closed.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                 bool openErased = false) {
  pObj = nullptr;
  AcDbObject* obj = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, mode, openErased);
  if (es != Acad::eOk) return es;
  T* typed = T::cast(obj);
  if (!typed) {
    obj->close();
    return Acad::eInvalidInput;
  }
  pObj = typed;
  return Acad::eOk;
}

// The id of an entity named by the editor (a selection set member), in the working
// database.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& objId, const ads_name objName);
// The editor's name of an entity.
Acad::ErrorStatus acdbGetAdsName(ads_name objName, AcDbObjectId objId);
