// Drawing databases, their objects and ids, symbol tables, dictionaries and groups.
#include <algorithm>
#include <atomic>
#include <cwctype>
#include <new>
#include <unordered_set>

#include "AcString.h"
#include "acadhost.h"
#include "dbapserv.h"
#include "dbcolor.h"
#include "dbdict.h"
#include "dbgroup.h"
#include "dbmain.h"
#include "dbsymtb.h"
#include "textconv.h"

// What an id stands for: the object (owned by the database) and its state.
struct AcDbStub {
  // Set to null when the database is destroyed. isValid and acdbOpenAcDbObject test for that.
  AcDbObject* object = nullptr;
  AcDbDatabase* db = nullptr;
  // The 1-based position in the database's stub list, assigned by addAcDbObject. 0 means "no
  // object"; handle() also answers 0 for a null id.
  Adesk::UInt64 handle = 0;
  // Kept in the stub rather than the object, so id queries and iterators can test erasure without
  // opening anything.
  bool erased = false;
};

namespace {

// Most readers an object can have at once.
constexpr int kMaxReaders = 256;

// The entities whose openings are watched, and those of them open now, in the order
// they were opened.
std::unordered_set<const AcDbStub*>& watched() {
  // A function-local static, built on first use. An empty set means openings are not tracked at
  // all.
  static std::unordered_set<const AcDbStub*> w;
  return w;
}
// A stub is pushed once per successful open, so an entity opened twice for read appears twice, and
// close removes one occurrence at a time.
std::vector<AcDbStub*>& openWatched() {
  static std::vector<AcDbStub*> o;
  return o;
}

// A null string becomes empty. Every symbol table and dictionary key goes through this, so
// "Layer1" and "LAYER1" name the same entry. Each character is mapped with towupper on its own.
std::wstring upper(const ACHAR* s) {
  std::wstring out = s ? s : L"";
  for (auto& c : out) c = static_cast<wchar_t>(std::towupper(c));
  return out;
}

// Databases are told apart in the editor's entity names by a serial number.
std::atomic<Adesk::Int64> gNextSerial{1};
// One serial per live database. The constructor inserts it and the destructor erases it.
std::map<const AcDbDatabase*, Adesk::Int64>& serials() {
  static std::map<const AcDbDatabase*, Adesk::Int64> s;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Memory, strings, colours

void* AcHeapOperators::allocRawMem(size_t size) { return ::operator new(size); }
void AcHeapOperators::freeRawMem(void* p) { ::operator delete(p); }

// A null pointer is treated as an empty string.
AcString::AcString(const char* text) : mText(kvUtf8ToWide(text ? text : "")) {}
// The encoding argument is ignored; the text is always converted as UTF-8.
AcString::AcString(const char* text, Encoding) : AcString(text) {}
std::string AcString::utf8Ptr() const { return kvWideToUtf8(mText); }

// Accepts 0 to 256. 256 means ByLayer, 0 means ByBlock, and 1 to 255 are ACI colours, so
// setColorIndex(7) gives kByACI with index 7. 257 and above return false and leave the colour
// unchanged.
bool AcCmColor::setColorIndex(Adesk::UInt16 index) {
  if (index > 256) return false;
  mIndex = index;
  mMethod = index == 256 ? AcCmEntityColor::kByLayer
                         : (index == 0 ? AcCmEntityColor::kByBlock : AcCmEntityColor::kByACI);
  return true;
}

Adesk::UInt16 AcCmColor::colorIndex() const {
  // For a non-RGB colour the stored index is returned as is, so ByLayer answers 256 and ByBlock
  // answers 0.
  if (mMethod != AcCmEntityColor::kByColor) return mIndex;
  // The nearest of the nine standard palette colours.
  static const int palette[9][3] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                    {0, 255, 255}, {0, 0, 255},   {255, 0, 255},
                                    {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  // bestDist = -1 marks "nothing measured yet". The strict < keeps the earlier entry on a tie.
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 9; ++i) {
    // The 8-bit components are promoted, so the differences are signed, between -255 and 255. The
    // sum of squares is at most 195075. For example, RGB(250,10,10) is 225 from red and farther
    // from every other entry.
    long dr = palette[i][0] - mR, dg = palette[i][1] - mG, db = palette[i][2] - mB;
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  // Palette position i becomes index i+1, so the answer is always 1 to 9. RGB(250,10,10) gives 1,
  // and a colour nearest the grey at position 7 gives 8.
  return static_cast<Adesk::UInt16>(best + 1);
}

// mIndex is left as it was; colorIndex ignores it while the method is kByColor.
bool AcCmColor::setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b) {
  mMethod = AcCmEntityColor::kByColor;
  mR = r;
  mG = g;
  mB = b;
  return true;
}
// On a colour that is not RGB, setting one component first switches to black, so setRed(200) on
// ACI 5 gives RGB(200,0,0).
bool AcCmColor::setRed(Adesk::UInt8 r) {
  if (mMethod != AcCmEntityColor::kByColor) setRGB(0, 0, 0);
  mR = r;
  return true;
}
bool AcCmColor::setGreen(Adesk::UInt8 g) {
  if (mMethod != AcCmEntityColor::kByColor) setRGB(0, 0, 0);
  mG = g;
  return true;
}
bool AcCmColor::setBlue(Adesk::UInt8 b) {
  if (mMethod != AcCmEntityColor::kByColor) setRGB(0, 0, 0);
  mB = b;
  return true;
}
Adesk::UInt8 AcCmColor::red() const { return mR; }
Adesk::UInt8 AcCmColor::green() const { return mG; }
Adesk::UInt8 AcCmColor::blue() const { return mB; }

// ---------------------------------------------------------------------------------------
// Ids and objects

const AcDbObjectId AcDbObjectId::kNull;

// A null id, or one whose object was cleared when its database was destroyed, is not valid.
bool AcDbObjectId::isValid() const { return mStub && mStub->object; }
bool AcDbObjectId::isErased() const { return mStub && mStub->erased; }
AcDbDatabase* AcDbObjectId::database() const { return mStub ? mStub->db : nullptr; }
Adesk::UInt64 AcDbObjectId::handle() const { return mStub ? mStub->handle : 0; }

bool kvhost::isEntity(const AcDbObjectId& id) {
  return id.stub() && id.stub()->object && id.stub()->object->isKindOf(AcDbEntity::desc());
}

ACRX_DEFINE_MEMBERS(AcDbObject, AcRxObject)
ACRX_DEFINE_MEMBERS(AcDbEntity, AcDbObject)
ACRX_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)

AcDbObject::AcDbObject() : mMadeDuring(openWatched().empty() ? nullptr : openWatched().back()) {}

// Resets both lists. Ids without a stub are skipped, and an empty vector turns tracking off.
void kvhost::watchOpenings(const std::vector<AcDbObjectId>& ids) {
  watched().clear();
  openWatched().clear();
  for (const AcDbObjectId& id : ids)
    if (id.stub()) watched().insert(id.stub());
}

// Answers the watched entity that was most recently opened and still open when obj was
// constructed, or a null id.
AcDbObjectId kvhost::madeDuring(const AcDbObject* obj) {
  return obj ? AcDbObjectId(obj->mMadeDuring) : AcDbObjectId();
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(mStub); }
AcDbDatabase* AcDbObject::database() const { return mStub ? mStub->db : nullptr; }
bool AcDbObject::isErased() const { return mStub && mStub->erased; }

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId owner) {
  mOwner = owner;
  return Acad::eOk;
}

// The watch entry is removed before the open state is checked. The last occurrence is erased, so
// nested opens unwind in reverse. A write opening is closed before any reader is counted down.
// Closing an object that is not open answers eInvalidOpenState.
Acad::ErrorStatus AcDbObject::close() {
  if (!mStub) return Acad::eNotInDatabase;
  if (!watched().empty() && watched().count(mStub)) {
    auto& open = openWatched();
    auto last = std::find(open.rbegin(), open.rend(), mStub);
    // std::next(last).base() turns the reverse iterator into the forward iterator of the same
    // element.
    if (last != open.rend()) open.erase(std::next(last).base());
  }
  if (mWriter) {
    mWriter = false;
    return Acad::eOk;
  }
  if (mReaders > 0) {
    --mReaders;
    return Acad::eOk;
  }
  return Acad::eInvalidOpenState;
}

// Succeeds only for exactly one reader, the caller. With two readers the answer is
// eWasOpenForRead.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!mStub) return Acad::eNotInDatabase;
  if (mWriter) return Acad::eWasOpenForWrite;
  if (mReaders != 1) return Acad::eWasOpenForRead;
  mReaders = 0;
  mWriter = true;
  return Acad::eOk;
}

// Leaves exactly one reader, so one close returns the object to not open.
Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!mStub) return Acad::eNotInDatabase;
  if (!mWriter) return Acad::eWasNotOpenForWrite;
  mWriter = false;
  mReaders = 1;
  return Acad::eOk;
}

// erase(false) un-erases the object. Only the stub's flag changes; the object stays in the
// database and in its owner's lists.
Acad::ErrorStatus AcDbObject::erase(Adesk::Boolean erasing) {
  if (!mStub) return Acad::eNotInDatabase;
  if (!mWriter) return Acad::eNotOpenForWrite;
  mStub->erased = erasing;
  return Acad::eOk;
}

// A null or empty name is rejected. The name is not checked against the layer table.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* newVal, Adesk::Boolean) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!newVal || !*newVal) return Acad::eInvalidInput;
  mLayer = newVal;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, Adesk::Boolean) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mColor = color;
  return Acad::eOk;
}

// Goes through AcCmColor::setColorIndex, so an index of 257 or more answers eInvalidInput and
// leaves the colour unchanged.
Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 color, Adesk::Boolean) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  AcCmColor c;
  if (!c.setColorIndex(color)) return Acad::eInvalidInput;
  mColor = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }
Acad::ErrorStatus AcDbEntity::getPlane(AcGePlane&, AcDb::Planarity&) const {
  return Acad::eNotApplicable;
}

// Checks run in this order: null id, missing object, erased, then mode. A write opening needs no
// writer and no readers. A read opening needs no writer and fewer than kMaxReaders readers. Only
// watched stubs are pushed, and only after success. On any failure pObj stays null.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
  pObj = nullptr;
  AcDbStub* stub = id.stub();
  if (!stub) return Acad::eNullObjectId;
  if (!stub->object) return Acad::eKeyNotFound;
  if (stub->erased && !openErased) return Acad::eWasErased;
  AcDbObject* obj = stub->object;
  if (mode == AcDb::kForWrite) {
    if (obj->mWriter) return Acad::eWasOpenForWrite;
    if (obj->mReaders > 0) return Acad::eWasOpenForRead;
    obj->mWriter = true;
  } else {
    if (obj->mWriter) return Acad::eWasOpenForWrite;
    if (obj->mReaders >= kMaxReaders) return Acad::eAtMaxReaders;
    ++obj->mReaders;
  }
  pObj = obj;
  if (!watched().empty() && watched().count(stub)) openWatched().push_back(stub);
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
  return acdbOpenObject(pEnt, id, mode, openErased);
}

// The name holds the handle in [0] and the database serial in [1]. Only names of the working
// database resolve, because a name of another database carries a different serial. When there are
// no services or no working database, the answer is eInvalidInput.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& objId, const ads_name objName) {
  objId.setNull();
  AcDbDatabase* db = s_pServices ? s_pServices->workingDatabase() : nullptr;
  if (!db || !objName) return Acad::eInvalidInput;
  auto it = serials().find(db);
  if (it == serials().end() || objName[1] != it->second) return Acad::eInvalidInput;
  objId = db->getObjectId(static_cast<Adesk::UInt64>(objName[0]));
  return objId.isNull() ? Acad::eKeyNotFound : Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name objName, AcDbObjectId objId) {
  AcDbDatabase* db = objId.database();
  if (!db) return Acad::eNullObjectId;
  objName[0] = static_cast<Adesk::Int64>(objId.handle());
  // The handle and serial form the name; for example, handle 5 in the database with serial 2 gives
  // {5, 2}.
  objName[1] = serials()[db];
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// The database

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool) {
  // The serial is given even without a default drawing, so the first database built gets 1.
  serials()[this] = gNextSerial++;
  if (!buildDefaultDrawing) return;
  // addAcDbObject and add leave each new object open for write. Each one is closed here once its
  // children are in place. The paper space id is not kept.
  auto* blocks = new AcDbBlockTable;
  addAcDbObject(mBlockTable, blocks);
  auto* model = new AcDbBlockTableRecord;
  model->setName(ACDB_MODEL_SPACE);
  blocks->add(mModelSpace, model);
  model->close();
  auto* paper = new AcDbBlockTableRecord;
  paper->setName(ACDB_PAPER_SPACE);
  blocks->add(paper);
  paper->close();
  blocks->close();

  auto* layers = new AcDbLayerTable;
  addAcDbObject(mLayerTable, layers);
  auto* zero = new AcDbLayerTableRecord;
  zero->setName(ACRX_T("0"));
  layers->add(mLayerZero, zero);
  zero->close();
  layers->close();

  auto* named = new AcDbDictionary;
  addAcDbObject(mNamedObjects, named);
  auto* groups = new AcDbDictionary;
  // The groups dictionary is new, so setAt adds it to the database and stores its id in mGroups.
  named->setAt(ACRX_T("ACAD_GROUP"), groups, mGroups);
  groups->close();
  named->close();
}

// Every object is deleted and its stub is cleared. The stubs themselves go with mStubs. Removing
// the serial stops this database's entity names from resolving.
AcDbDatabase::~AcDbDatabase() {
  for (auto& stub : mStubs) {
    delete stub->object;
    stub->object = nullptr;
  }
  serials().erase(this);
}

// An object that already has a stub answers eAlreadyInDb. Handles are position + 1, so the first
// object gets 1 and handles are never reused. The object is left open for write, and the caller
// must close it.
Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj) {
  if (!obj) return Acad::eNullObjectPointer;
  if (obj->mStub) return Acad::eAlreadyInDb;
  auto stub = std::make_unique<AcDbStub>();
  stub->object = obj;
  stub->db = this;
  stub->handle = mStubs.size() + 1;
  obj->mStub = stub.get();
  obj->mWriter = true;
  obj->mReaders = 0;
  id = AcDbObjectId(stub.get());
  mStubs.push_back(std::move(stub));
  return Acad::eOk;
}

// Handle 0, or one past the number of objects, gives a null id. Erased objects still resolve.
AcDbObjectId AcDbDatabase::getObjectId(Adesk::UInt64 handle) const {
  if (handle == 0 || handle > mStubs.size()) return AcDbObjectId();
  return AcDbObjectId(mStubs[handle - 1].get());
}

// Counts objects open for read or for write.
int AcDbDatabase::numOpenObjects() const {
  int n = 0;
  for (const auto& stub : mStubs)
    if (stub->object && stub->object->isOpen()) ++n;
  return n;
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& pTable, AcDb::OpenMode mode) {
  return acdbOpenObject(pTable, mBlockTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& pTable, AcDb::OpenMode mode) {
  return acdbOpenObject(pTable, mLayerTable, mode);
}
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& pDict,
                                                          AcDb::OpenMode mode) {
  return acdbOpenObject(pDict, mNamedObjects, mode);
}
Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& pDict, AcDb::OpenMode mode) {
  return acdbOpenObject(pDict, mGroups, mode);
}

// ---------------------------------------------------------------------------------------
// Symbol tables

ACRX_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)
ACRX_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable)
ACRX_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord)
ACRX_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable)
ACRX_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord)

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* pName) {
  // The new name is not checked against the table, so two records can share a name. In that case
  // getAt answers the one added first.
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!pName || !*pName) return Acad::eInvalidInput;
  const std::wstring oldName = mName;
  mName = pName;
  // A record in a table is found by its new name from now on.
  AcDbStub* owner = ownerId().stub();
  // Only a record whose owner is a live symbol table is reindexed. A record not yet added has no
  // owner, and add() indexes it instead.
  if (database() && owner && owner->object)
    if (auto* table = AcDbSymbolTable::cast(owner->object)) table->renamed(objectId(), oldName, mName);
  return Acad::eOk;
}

void AcDbSymbolTable::renamed(const AcDbObjectId& id, const std::wstring& oldName,
                              const std::wstring& newName) {
  // If the id is not under its old name, nothing changes, and the new name is not indexed either.
  auto found = mByName.find(upper(oldName.c_str()));
  if (found == mByName.end()) return;
  auto& ids = found->second;
  auto at = std::find(ids.begin(), ids.end(), id);
  if (at == ids.end()) return;
  ids.erase(at);
  // An empty bucket is dropped so that getAt reports the name as missing.
  if (ids.empty()) mByName.erase(found);
  // Kept in the order the records were added.
  auto& now = mByName[upper(newName.c_str())];
  // Inserts before the first id added after this one. For example, with A, B and C added in that
  // order and C named "X", renaming A to "X" gives the bucket [A, C].
  auto pos = std::find_if(now.begin(), now.end(), [&](const AcDbObjectId& other) {
    return std::find(mRecords.begin(), mRecords.end(), other) >
           std::find(mRecords.begin(), mRecords.end(), id);
  });
  now.insert(pos, id);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbObjectId& recordId,
                                         bool getErasedRecord) const {
  // Erased records are skipped unless requested, and ids whose object is gone are always skipped.
  // The first one left, in add order, is returned.
  recordId.setNull();
  auto found = mByName.find(upper(entryName));
  if (found == mByName.end()) return Acad::eKeyNotFound;
  for (const AcDbObjectId& id : found->second) {
    if (id.isErased() && !getErasedRecord) continue;
    if (!id.stub()->object) continue;
    recordId = id;
    return Acad::eOk;
  }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& pRec,
                                         AcDb::OpenMode mode, bool openErasedRec) const {
  pRec = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = getAt(entryName, id, openErasedRec);
  if (es != Acad::eOk) return es;
  return acdbOpenObject(pRec, id, mode, openErasedRec);
}

// Erased records do not count, so a name held only by an erased record is free for add.
bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

// The record must be new, accepted by the table and have a non-empty name not held by a live
// record. It stays open for write after it is added.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* pRecord) {
  recordId.setNull();
  if (!database()) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!pRecord) return Acad::eNullObjectPointer;
  if (!pRecord->isNewObject()) return Acad::eAlreadyInDb;
  if (!acceptsRecord(pRecord) || !*pRecord->name()) return Acad::eInvalidInput;
  if (has(pRecord->name())) return Acad::eDuplicateKey;
  Acad::ErrorStatus es = database()->addAcDbObject(recordId, pRecord);
  if (es != Acad::eOk) return es;
  pRecord->setOwnerId(objectId());
  mRecords.push_back(recordId);
  mByName[upper(pRecord->name())].push_back(recordId);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& pIterator,
                                               bool atBeginning, bool skipDeleted) const {
  // The iterator holds a copy of the ids, so records added later are not seen. It is made with
  // new, and the caller deletes it.
  pIterator = new AcDbSymbolTableIterator;
  pIterator->mIds = mRecords;
  pIterator->start(atBeginning, skipDeleted);
  return Acad::eOk;
}

// Starting from the end sets the position to size - 1. For an empty list that is -1, which is
// already done.
void AcDbIdListCursor::start(bool atBeginning, bool skipDeleted) {
  mPos = atBeginning ? 0 : static_cast<int>(mIds.size()) - 1;
  skip(atBeginning, skipDeleted);
}
bool AcDbIdListCursor::done() const {
  return mPos < 0 || mPos >= static_cast<int>(mIds.size());
}
void AcDbIdListCursor::step(bool forward, bool skipDeleted) {
  mPos += forward ? 1 : -1;
  skip(forward, skipDeleted);
}
// Steps over erased ids in the direction of travel. Because it runs after start and after each
// step, current() never lands on an erased id when skipDeleted is set.
void AcDbIdListCursor::skip(bool forward, bool skipDeleted) {
  while (skipDeleted && !done() && mIds[static_cast<size_t>(mPos)].isErased())
    mPos += forward ? 1 : -1;
}
const AcDbObjectId* AcDbIdListCursor::current() const {
  return done() ? nullptr : &mIds[static_cast<size_t>(mPos)];
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  if (!current()) return Acad::eInvalidIndex;
  id = *current();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& pRecord,
                                                     AcDb::OpenMode mode,
                                                     bool openErasedRec) const {
  pRecord = nullptr;
  if (!current()) return Acad::eInvalidIndex;
  return acdbOpenObject(pRecord, *current(), mode, openErasedRec);
}

Acad::ErrorStatus AcDbBlockTable::getAt(const ACHAR* entryName, AcDbBlockTableRecord*& pRec,
                                        AcDb::OpenMode mode, bool openErasedRec) const {
  pRec = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = AcDbSymbolTable::getAt(entryName, id, openErasedRec);
  if (es != Acad::eOk) return es;
  return acdbOpenObject(pRec, id, mode, openErasedRec);
}
// Only block table records are accepted; add answers eInvalidInput for any other kind.
bool AcDbBlockTable::acceptsRecord(const AcDbSymbolTableRecord* rec) const {
  return rec->isKindOf(AcDbBlockTableRecord::desc());
}

Acad::ErrorStatus AcDbLayerTable::getAt(const ACHAR* entryName, AcDbLayerTableRecord*& pRec,
                                        AcDb::OpenMode mode, bool openErasedRec) const {
  pRec = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = AcDbSymbolTable::getAt(entryName, id, openErasedRec);
  if (es != Acad::eOk) return es;
  return acdbOpenObject(pRec, id, mode, openErasedRec);
}
bool AcDbLayerTable::acceptsRecord(const AcDbSymbolTableRecord* rec) const {
  return rec->isKindOf(AcDbLayerTableRecord::desc());
}

// ByLayer and ByBlock colours are rejected; only ACI and RGB are accepted.
Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!(color.isByACI() || color.isByColor())) return Acad::eInvalidInput;
  mColor = color;
  return Acad::eOk;
}

// The entity is added to the database, owned by this record and kept in append order. It stays
// open for write.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& pOutputId,
                                                         AcDbEntity* pEntity) {
  if (!database()) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!pEntity) return Acad::eNullEntityPointer;
  if (!pEntity->isNewObject()) return Acad::eAlreadyInDb;
  AcDbObjectId id;
  Acad::ErrorStatus es = database()->addAcDbObject(id, pEntity);
  if (es != Acad::eOk) return es;
  pEntity->setOwnerId(objectId());
  mEntities.push_back(id);
  pOutputId = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& pIterator,
                                                    bool atBeginning, bool skipDeleted) const {
  pIterator = new AcDbBlockTableRecordIterator;
  pIterator->mIds = mEntities;
  pIterator->start(atBeginning, skipDeleted);
  return Acad::eOk;
}

// Reads the database's current space, not necessarily model space. A null database or a failed
// open gives an empty vector. The ids come in append order, and the iterator is deleted and the
// record closed before returning.
std::vector<AcDbObjectId> kvhost::modelSpaceIds(AcDbDatabase* db) {
  std::vector<AcDbObjectId> ids;
  AcDbBlockTableRecord* model = nullptr;
  if (!db || acdbOpenObject(model, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
  AcDbBlockTableRecordIterator* it = nullptr;
  model->newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    ids.push_back(id);
  }
  delete it;
  model->close();
  return ids;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& entityId) const {
  if (!current()) return Acad::eInvalidIndex;
  entityId = *current();
  return Acad::eOk;
}
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& pEntity,
                                                          AcDb::OpenMode mode,
                                                          bool openErasedEntity) const {
  pEntity = nullptr;
  if (!current()) return Acad::eInvalidIndex;
  return acdbOpenObject(pEntity, *current(), mode, openErasedEntity);
}

// ---------------------------------------------------------------------------------------
// Dictionaries and groups

ACRX_DEFINE_MEMBERS(AcDbDictionary, AcDbObject)
ACRX_DEFINE_MEMBERS(AcDbGroup, AcDbObject)

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObjectId& entryId) const {
  entryId.setNull();
  auto it = mEntries.find(upper(entryName));
  // An erased entry stays in the map but reports as missing.
  if (it == mEntries.end() || it->second.isErased()) return Acad::eKeyNotFound;
  entryId = it->second;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* entryName, AcDbObject*& entryObj,
                                        AcDb::OpenMode mode) const {
  entryObj = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = getAt(entryName, id);
  if (es != Acad::eOk) return es;
  return acdbOpenAcDbObject(entryObj, id, mode);
}

bool AcDbDictionary::has(const ACHAR* entryName) const {
  AcDbObjectId id;
  return getAt(entryName, id) == Acad::eOk;
}

bool AcDbDictionary::has(AcDbObjectId objId) const {
  for (const auto& e : mEntries)
    if (e.second == objId && !objId.isErased()) return true;
  return false;
}

// A new object is added to the database; an existing one must already belong to this database.
// mNames keeps the spelling of the latest setAt. For example, setAt("Groups") followed by
// setAt("GROUPS") leaves the listed name "GROUPS".
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* srchKey, AcDbObject* newValue,
                                        AcDbObjectId& retObjId) {
  retObjId.setNull();
  if (!database()) return Acad::eNoDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!newValue) return Acad::eNullObjectPointer;
  if (!srchKey || !*srchKey) return Acad::eInvalidInput;
  AcDbObjectId id = newValue->objectId();
  if (newValue->isNewObject()) {
    Acad::ErrorStatus es = database()->addAcDbObject(id, newValue);
    if (es != Acad::eOk) return es;
  } else if (newValue->database() != database()) {
    return Acad::eInvalidInput;
  }
  newValue->setOwnerId(objectId());
  std::wstring key = upper(srchKey);
  auto old = mEntries.find(key);
  // The object replaced under the key is erased, as the host does.
  if (old != mEntries.end() && old->second != id && old->second.stub())
    old->second.stub()->erased = true;
  mEntries[key] = id;
  mNames[key] = srchKey;
  retObjId = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  // The write check applies only when the dictionary is in a database. The removed object is not
  // erased, unlike one replaced by setAt.
  if (!isWriteEnabled() && database()) return Acad::eNotOpenForWrite;
  std::wstring k = upper(key);
  if (!mEntries.erase(k)) return Acad::eKeyNotFound;
  mNames.erase(k);
  return Acad::eOk;
}

// Keyed by the stored spelling, not the upper-case key. Erased entries are left out.
std::map<std::wstring, AcDbObjectId> AcDbDictionary::entries() const {
  std::map<std::wstring, AcDbObjectId> out;
  for (const auto& e : mEntries)
    if (!e.second.isErased()) out[mNames.at(e.first)] = e.second;
  return out;
}

// A null description becomes empty.
AcDbGroup::AcDbGroup(const ACHAR* grpDesc, bool selectable)
    : mDescription(grpDesc ? grpDesc : L""), mSelectable(selectable) {}

Acad::ErrorStatus AcDbGroup::setDescription(const ACHAR* grpDesc) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mDescription = grpDesc ? grpDesc : L"";
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::setSelectable(bool selectable) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mSelectable = selectable;
  return Acad::eOk;
}

// Neither duplicates nor the kind of object are checked, so appending the same id twice stores it
// twice.
Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (id.isNull()) return Acad::eNullObjectId;
  mIds.append(id);
  return Acad::eOk;
}
