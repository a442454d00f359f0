// Documents, transactions and the host's application services.
#include "acadhost.h"
#include "acdocman.h"
#include "dbapserv.h"
#include "dbtrans.h"

namespace {
// Tallies of started, ended and aborted transactions shared by every manager; only calls that
// succeed add to them, and resetTransactionCounts zeroes all three.
kvhost::TransactionCounts gCounts;
}

ACRX_DEFINE_MEMBERS(AcTransaction, AcRxObject)
ACRX_DEFINE_MEMBERS(AcDbTransactionManager, AcRxObject)
ACRX_DEFINE_MEMBERS(AcTransactionManager, AcDbTransactionManager)
ACRX_DEFINE_MEMBERS(AcApDocument, AcRxObject)
ACRX_DEFINE_MEMBERS(AcApDocManager, AcRxObject)
ACRX_DEFINE_MEMBERS(AcDbHostApplicationServices, AcRxObject)

namespace {
AcDbHostApplicationServices gServices;
}
// newDrawing and closeDocument reach the working database through this pointer, which starts at
// the static-storage services object above.
AcDbHostApplicationServices* s_pServices = &gServices;

// The object is recorded only when the open succeeds, so a failed open leaves nothing for the
// manager to close later.
Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& obj, AcDbObjectId id,
                                           AcDb::OpenMode mode, bool openErased) {
  Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, mode, openErased);
  if (es == Acad::eOk) mObjects.push_back(obj);
  return es;
}

AcDbTransactionManager::~AcDbTransactionManager() {
  // Transactions left open when the document goes release their objects.
  while (!mStack.empty()) finish(false);
}

AcTransaction* AcDbTransactionManager::startTransaction() {
  mStack.push_back(std::make_unique<AcTransaction>());
  ++gCounts.started;
  return mStack.back().get();
}

// Shared by end and abort; it pops the newest transaction. A commit with an outer one still open
// moves the objects into the outer list without closing them; an abort, or a commit of the
// outermost, closes every recorded object. Example: start A, start B, get X through B, end: X
// joins A's list; end again: X is closed. The popped transaction is destroyed when top goes out of
// scope.
Acad::ErrorStatus AcDbTransactionManager::finish(bool commit) {
  if (mStack.empty()) return Acad::eNoActiveTransactions;
  std::unique_ptr<AcTransaction> top = std::move(mStack.back());
  mStack.pop_back();
  if (commit && !mStack.empty()) {
    // An inner transaction hands its objects to the outer one.
    auto& outer = mStack.back()->mObjects;
    outer.insert(outer.end(), top->mObjects.begin(), top->mObjects.end());
  } else {
    for (AcDbObject* obj : top->mObjects) obj->close();
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbTransactionManager::endTransaction() {
  Acad::ErrorStatus es = finish(true);
  if (es == Acad::eOk) ++gCounts.ended;
  return es;
}

Acad::ErrorStatus AcDbTransactionManager::abortTransaction() {
  Acad::ErrorStatus es = finish(false);
  if (es == Acad::eOk) ++gCounts.aborted;
  return es;
}

int AcDbTransactionManager::numActiveTransactions() { return static_cast<int>(mStack.size()); }

AcTransaction* AcDbTransactionManager::topTransaction() {
  return mStack.empty() ? nullptr : mStack.back().get();
}

Acad::ErrorStatus AcDbTransactionManager::getObject(AcDbObject*& obj, AcDbObjectId id,
                                                    AcDb::OpenMode mode, bool openErased) {
  // Clearing obj first means callers see null on the no-transaction path as well as on a failed
  // open.
  obj = nullptr;
  if (mStack.empty()) return Acad::eNoActiveTransactions;
  return mStack.back()->getObject(obj, id, mode, openErased);
}

AcApDocument::AcApDocument(AcDbDatabase* db, const ACHAR* title)
    : mDb(db), mTransactions(std::make_unique<AcTransactionManager>()),
      mTitle(title ? title : L"") {}

AcApDocument::~AcApDocument() {
  // Objects still held by transactions are closed before their database goes.
  mTransactions.reset();
  delete mDb;
}

AcApDocument* AcApDocManager::addDocument(AcDbDatabase* db, const ACHAR* title) {
  mDocuments.push_back(std::make_unique<AcApDocument>(db, title));
  return mDocuments.back().get();
}

// The current-document and working-database pointers are cleared before the document is destroyed,
// so neither refers to a freed document or database; a document not in the list changes only those
// pointers.
void AcApDocManager::closeDocument(AcApDocument* doc) {
  if (mCurrent == doc) mCurrent = nullptr;
  if (s_pServices->workingDatabase() == (doc ? doc->database() : nullptr))
    s_pServices->setWorkingDatabase(nullptr);
  for (auto it = mDocuments.begin(); it != mDocuments.end(); ++it) {
    if (it->get() == doc) {
      mDocuments.erase(it);
      break;
    }
  }
}

// Function-local static: one manager for the process, built on the first call.
AcApDocManager* acDocManagerPtr() {
  static AcApDocManager manager;
  return &manager;
}

// Only one drawing is kept: the current one is closed first, which deletes its database, before
// the new database becomes the current document and the working database.
AcDbDatabase* kvhost::newDrawing(const ACHAR* title) {
  closeDrawing();
  auto* db = new AcDbDatabase(true, false);
  AcApDocument* doc = acDocManagerPtr()->addDocument(db, title);
  acDocManagerPtr()->setCurDocument(doc);
  s_pServices->setWorkingDatabase(db);
  return db;
}

void kvhost::closeDrawing() {
  AcApDocument* doc = acDocManagerPtr()->curDocument();
  if (doc) acDocManagerPtr()->closeDocument(doc);
}

// Returns a copy, so later transactions do not change a snapshot already taken.
kvhost::TransactionCounts kvhost::transactionCounts() { return gCounts; }
void kvhost::resetTransactionCounts() { gCounts = TransactionCounts(); }
