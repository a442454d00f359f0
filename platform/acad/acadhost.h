// The host program's side of the platform: what the real host does through its user
// interface (opening a drawing, typing a command, the user's picks, loading an
// application) and what it shows (the command line), for the host program and tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "acdocman.h"
#include "adslib.h"
#include "dbapserv.h"

namespace kvhost {

// Drawings. A new drawing becomes the current document and the working database; the
// drawing before it is closed.
AcDbDatabase* newDrawing(const ACHAR* title = ACRX_T("Drawing1.dwg"));
void closeDrawing();

// The command line: everything acutPrintf printed since the last clear. With echo on it
// also goes to the standard output as it is printed.
std::wstring transcript();
void clearTranscript();
void setTranscriptEcho(bool echo);

// The user's answers to selection prompts, one per acedSSGet, in order.
struct Selection {
  enum Kind {
    kObjects,  // the given entities (a pick or a window)
    kEmpty,    // a set without members
    kEnter,    // Enter with nothing selected
    kCancel,   // Esc
    kError,    // a failed selection
  };
  Kind kind = kEnter;
  std::vector<AcDbObjectId> ids;
  int result = RTNORM;  // what acedSSGet answers
  // Runs once the set is made, before the prompt returns: what else happens to the
  // drawing between the pick and the command's use of it (an entity erased, opened).
  std::function<void()> afterPick;

  static Selection objects(const std::vector<AcDbObjectId>& ids);
  static Selection empty();
  static Selection enter();
  static Selection cancel();
  static Selection error(int code = RTERROR);
};
// With nothing queued a prompt is answered with Enter. Picks hand over every entity of
// the working database that is not erased, whether or not it can be opened now.
void queueSelection(const Selection& answer);
void clearSelections();
int pendingSelections();
// The mode strings of the selection prompts so far ("" for none).
std::vector<std::wstring> selectionModes();
void clearSelectionModes();
// Selection sets made and not yet freed.
int openSelectionSets();

// Types a command by its global or local name. False (and nothing run) when no command
// of that name is registered.
bool typeCommand(const ACHAR* name);

// Loaded applications. The packet of each message is the application's record.
bool loadApplication(const std::string& path, std::string& error);
bool unloadApplication(const std::string& path, std::string& error);
bool isApplicationLoaded(const std::string& path);
// What the application told the dynamic linker, by its path.
bool isApplicationUnlocked(const std::string& path);
bool isApplicationMDIAware(const std::string& path);

// Extension libraries in the framework's resource chain, and how often the
// user-interface library was initialised.
int resourceChainLength();
int uiLibraryInitCount();

// Transactions started, ended and aborted on every document since the last reset.
struct TransactionCounts {
  int started = 0;
  int ended = 0;
  int aborted = 0;
};
TransactionCounts transactionCounts();
void resetTransactionCounts();

// LISP functions defined through acedDefun and not undefined.
int definedLispFunctions();

// What a command made for each of the user's picks: an object made while a watched
// entity is open (the last one opened of those open) was made for it. Watching the
// given entities replaces the entities watched before; an empty list ends it.
void watchOpenings(const std::vector<AcDbObjectId>& ids);
// The watched entity an object was made for, or the null id.
AcDbObjectId madeDuring(const AcDbObject* obj);

// Whether the id stands for an entity (erased or not), whatever its open state.
bool isEntity(const AcDbObjectId& id);

// The entities of a drawing's model space, in the order they were appended.
std::vector<AcDbObjectId> modelSpaceIds(AcDbDatabase* db);

// The SAT text of a surface, solid, region or body; null for any other object.
const std::string* modellerText(const AcRxObject* obj);

// The x and y axes that the drawing exchange format derives from a unit normal (its
// arbitrary-axis rule); circles, arcs and their angles are measured in this frame.
void arbitraryAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis);

}  // namespace kvhost
