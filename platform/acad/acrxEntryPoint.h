// The application framework of the host development kit: an application object
// answers the host's messages through one handler per message code, registering its
// classes, commands and LISP functions from tables the application supplies.
#pragma once

#include "aced.h"
#include "rxdefs.h"

// Functions a loadable application exports.
#define ACRX_EXPORT extern "C" __attribute__((visibility("default")))
ACRX_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);
// The host interface generation the application was built for.
ACRX_EXPORT int acrxGetApiVersion();
#define ACRX_API_GENERATION 17

// One command of the application.
struct AcRxCommandEntry {
  const ACHAR* groupName;
  const ACHAR* globalName;
  const ACHAR* localName;  // null: loaded from the string resources by localNameId
  Adesk::Int32 flags;
  AcRxFunctionPtr handler;
  AcEdUIContext* uiContext;
  Adesk::Int32 localNameId;
};

// One database class of the application: its initialisation and removal.
struct AcRxClassEntry {
  void (*rxInit)();
  void (*rxUninit)();
};

// One LISP function of the application.
struct AcRxLispEntry {
  const ACHAR* name;
  int (*handler)();
};

// What the framework walks. The instance handle is the application's own module-wide
// value, read when the initialise message comes.
struct AcRxAppTables {
  const HINSTANCE* moduleInstance;
  const AcRxCommandEntry* commands;
  int commandCount;
  const AcRxClassEntry* classes;
  int classCount;
  const AcRxLispEntry* lispFunctions;
  int lispCount;
};

// The database-side application: custom classes only.
class AcRxDbxApp {
 public:
  constexpr explicit AcRxDbxApp(const AcRxAppTables* tables)
      : m_hdllInstance(nullptr), m_bUnlocked(true), m_bMDIAware(true), m_tables(tables) {}

  // Handlers in the order of the message codes 1 to 15, then code 0.
  virtual AcRx::AppRetCode On_kInitAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kLoadDwgMsg(void* pkt);
  virtual AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt);
  virtual AcRx::AppRetCode On_kInvkSubrMsg(void* pkt);
  virtual AcRx::AppRetCode On_kCfgMsg(void* pkt);
  virtual AcRx::AppRetCode On_kEndMsg(void* pkt);
  virtual AcRx::AppRetCode On_kQuitMsg(void* pkt);
  virtual AcRx::AppRetCode On_kSaveMsg(void* pkt);
  virtual AcRx::AppRetCode On_kDependencyMsg(void* pkt);
  virtual AcRx::AppRetCode On_kNoDependencyMsg(void* pkt);
  virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void* pkt);
  virtual AcRx::AppRetCode On_kPreQuitMsg(void* pkt);
  virtual AcRx::AppRetCode On_kInitDialogMsg(void* pkt);
  virtual AcRx::AppRetCode On_kEndDialogMsg(void* pkt);
  virtual AcRx::AppRetCode On_kNullMsg(void* pkt);
  // Server components (nothing by default).
  virtual void RegisterServerComponents();

  // The message switch: codes 1 to 15 and 0 go to their handler, any other code
  // answers kRetOK and calls nothing.
  AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt);

  HINSTANCE GetModuleInstance() const { return m_hdllInstance; }
  bool IsUnlocked() const { return m_bUnlocked; }
  bool IsMDIAware() const { return m_bMDIAware; }

 protected:
  HINSTANCE m_hdllInstance;
  bool m_bUnlocked;
  bool m_bMDIAware;
  const AcRxAppTables* m_tables;
};

// The editor-side application: commands and LISP functions as well.
class AcRxArxApp : public AcRxDbxApp {
 public:
  constexpr explicit AcRxArxApp(const AcRxAppTables* tables) : AcRxDbxApp(tables) {}
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kLoadDwgMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadDwgMsg(void* pkt) override;
  AcRx::AppRetCode On_kInvkSubrMsg(void* pkt) override;
};
