// The host's documents: each open drawing and the current one.
#pragma once

#include <memory>
#include <vector>

#include "dbtrans.h"

class AcApDocument : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcApDocument)
 public:
  AcApDocument(AcDbDatabase* db, const ACHAR* title);
  ~AcApDocument() override;
  AcDbDatabase* database() const { return mDb; }
  AcTransactionManager* transactionManager() const { return mTransactions.get(); }
  const ACHAR* docTitle() const { return mTitle.c_str(); }

 private:
  AcDbDatabase* mDb;  // owned by the document
  std::unique_ptr<AcTransactionManager> mTransactions;
  std::wstring mTitle;
};

class AcApDocManager : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcApDocManager)
 public:
  AcApDocument* curDocument() const { return mCurrent; }
  AcApDocument* mdiActiveDocument() const { return mCurrent; }
  int documentCount() const { return static_cast<int>(mDocuments.size()); }

  // Host side: the manager owns the documents.
  AcApDocument* addDocument(AcDbDatabase* db, const ACHAR* title);
  void closeDocument(AcApDocument* doc);
  void setCurDocument(AcApDocument* doc) { mCurrent = doc; }

 private:
  std::vector<std::unique_ptr<AcApDocument>> mDocuments;
  AcApDocument* mCurrent = nullptr;
};

AcApDocManager* acDocManagerPtr();
#define acDocManager acDocManagerPtr()
// The current document's transaction manager.
#define actrTransactionManager (acDocManagerPtr()->curDocument()->transactionManager())
