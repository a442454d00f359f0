// Ids of the objects of a drawing database.
#pragma once

#include <cstddef>

#include "acarray.h"
#include "adesk.h"

class AcDbDatabase;
struct AcDbStub;

class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  explicit AcDbObjectId(AcDbStub* stub) : mStub(stub) {}

  static const AcDbObjectId kNull;

  bool isNull() const { return mStub == nullptr; }
  void setNull() { mStub = nullptr; }
  // Not null and the object exists (erased or not).
  bool isValid() const;
  bool isErased() const;
  AcDbDatabase* database() const;
  // The object's handle in its database (0 for null).
  Adesk::UInt64 handle() const;
  Adesk::IntPtr asOldId() const { return reinterpret_cast<Adesk::IntPtr>(mStub); }

  bool operator==(const AcDbObjectId& o) const { return mStub == o.mStub; }
  bool operator!=(const AcDbObjectId& o) const { return mStub != o.mStub; }
  bool operator<(const AcDbObjectId& o) const { return mStub < o.mStub; }

  AcDbStub* stub() const { return mStub; }

 private:
  AcDbStub* mStub = nullptr;
};

typedef AcArray<AcDbObjectId> AcDbObjectIdArray;
typedef AcArray<void*> AcDbVoidPtrArray;
