// Named groups of entities.
#pragma once

#include <string>

#include "dbmain.h"

class AcDbGroup : public AcDbObject {
  ACRX_DECLARE_MEMBERS(AcDbGroup)
 public:
  AcDbGroup() = default;
  explicit AcDbGroup(const ACHAR* grpDesc, bool selectable = true);

  // The pointer points into the stored string, so it holds only until the description is set again
  // or the group is destroyed.
  const ACHAR* description() const { return mDescription.c_str(); }
  Acad::ErrorStatus setDescription(const ACHAR* grpDesc);
  bool isSelectable() const { return mSelectable; }
  Acad::ErrorStatus setSelectable(bool selectable);
  Acad::ErrorStatus append(AcDbObjectId id);
  Adesk::UInt32 numEntities() const { return static_cast<Adesk::UInt32>(mIds.length()); }
  // Overwrites the caller's array with a copy of the group's ids and returns their count, the same
  // value numEntities gives.
  Adesk::UInt32 allEntityIds(AcDbObjectIdArray& ids) const {
    ids = mIds;
    return numEntities();
  }

 private:
  std::wstring mDescription;
  bool mSelectable = true;
  AcDbObjectIdArray mIds;
};
