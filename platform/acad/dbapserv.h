// The host's application services: which drawing database the editor works on.
#pragma once

#include "dbmain.h"

class AcDbHostApplicationServices : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcDbHostApplicationServices)
 public:
  AcDbDatabase* workingDatabase() const { return mWorking; }
  void setWorkingDatabase(AcDbDatabase* db) { mWorking = db; }

 private:
  AcDbDatabase* mWorking = nullptr;
};

// The host's services object.
extern AcDbHostApplicationServices* s_pServices;
inline AcDbHostApplicationServices* acdbHostApplicationServices() { return s_pServices; }
