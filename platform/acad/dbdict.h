// Dictionaries of a drawing: named references to objects that the dictionary owns.
#pragma once

#include <map>
#include <string>

#include "dbmain.h"

class AcDbDictionary : public AcDbObject {
  ACRX_DECLARE_MEMBERS(AcDbDictionary)
 public:
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObject*& entryObj,
                          AcDb::OpenMode mode) const;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& entryId) const;
  bool has(const ACHAR* entryName) const;
  bool has(AcDbObjectId objId) const;
  Adesk::UInt32 numEntries() const { return static_cast<Adesk::UInt32>(mEntries.size()); }
  // The dictionary must be open for writing and in a database. A new object is added to
  // the database and stays open for writing until closed; an entry of the same name is
  // replaced (its object erased).
  Acad::ErrorStatus setAt(const ACHAR* srchKey, AcDbObject* newValue, AcDbObjectId& retObjId);
  Acad::ErrorStatus remove(const ACHAR* key);
  // Entries in name order.
  std::map<std::wstring, AcDbObjectId> entries() const;

 private:
  std::map<std::wstring, AcDbObjectId> mEntries;  // key upper-cased
  std::map<std::wstring, std::wstring> mNames;    // upper-cased key -> name as given
};
