// Transactions: objects got in a transaction stay open until it ends or is aborted.
#pragma once

#include <memory>
#include <vector>

#include "dbmain.h"

class AcTransaction : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcTransaction)
 public:
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                              bool openErased = false);
  int numOpenedObjects() const { return static_cast<int>(mObjects.size()); }

 private:
  friend class AcDbTransactionManager;
  std::vector<AcDbObject*> mObjects;
};

// Nested transactions: ending an inner one hands its objects to the outer one; ending or
// aborting the outermost closes them all. Changes are not rolled back on abort.
class AcDbTransactionManager : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcDbTransactionManager)
 public:
  AcDbTransactionManager() = default;
  ~AcDbTransactionManager() override;
  AcDbTransactionManager(const AcDbTransactionManager&) = delete;
  AcDbTransactionManager& operator=(const AcDbTransactionManager&) = delete;

  virtual AcTransaction* startTransaction();
  virtual Acad::ErrorStatus endTransaction();
  virtual Acad::ErrorStatus abortTransaction();
  virtual int numActiveTransactions();
  virtual AcTransaction* topTransaction();
  // Gets the object in the newest transaction (eNoActiveTransactions without one).
  virtual Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                      bool openErased = false);

 private:
  Acad::ErrorStatus finish(bool commit);
  std::vector<std::unique_ptr<AcTransaction>> mStack;
};

class AcTransactionManager : public AcDbTransactionManager {
  ACRX_DECLARE_MEMBERS(AcTransactionManager)
};
