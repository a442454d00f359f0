// The ids of model space's entities in the order they were appended.
#pragma once

#include <vector>

#include "acadhost.h"

inline std::vector<AcDbObjectId> modelSpaceIds(AcDbDatabase* db) { return kvhost::modelSpaceIds(db); }
