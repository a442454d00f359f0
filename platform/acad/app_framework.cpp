// The application framework's message handlers.
#include "acrxEntryPoint.h"
#include "afxdllx.h"

namespace {
// Longest local command name loaded from string resources.
constexpr int kLocalNameBuffer = 132;

// This platform has no string resources: every resource string is missing.
int loadResourceString(HINSTANCE, Adesk::Int32, ACHAR* buffer, int bufferSize) {
  // Writes an empty string into the buffer, so a caller that uses it as the local name gets ""
  // rather than whatever the array held before. A zero or negative size writes nothing. The result
  // is 0, the number of characters loaded.
  if (bufferSize > 0) buffer[0] = 0;
  return 0;
}
}  // namespace

// Each case passes pkt on unchanged and returns the handler's own code, so an override's answer
// reaches the host as it is.
AcRx::AppRetCode AcRxDbxApp::acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  switch (msg) {
    case AcRx::kInitAppMsg: return On_kInitAppMsg(pkt);
    case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(pkt);
    case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(pkt);
    case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(pkt);
    case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(pkt);
    case AcRx::kCfgMsg: return On_kCfgMsg(pkt);
    case AcRx::kEndMsg: return On_kEndMsg(pkt);
    case AcRx::kQuitMsg: return On_kQuitMsg(pkt);
    case AcRx::kSaveMsg: return On_kSaveMsg(pkt);
    case AcRx::kDependencyMsg: return On_kDependencyMsg(pkt);
    case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(pkt);
    case AcRx::kOleUnloadAppMsg: return On_kOleUnloadAppMsg(pkt);
    case AcRx::kPreQuitMsg: return On_kPreQuitMsg(pkt);
    case AcRx::kInitDialogMsg: return On_kInitDialogMsg(pkt);
    case AcRx::kEndDialogMsg: return On_kEndDialogMsg(pkt);
    case AcRx::kNullMsg: return On_kNullMsg(pkt);
    default: return AcRx::kRetOK;
  }
}

AcRx::AppRetCode AcRxDbxApp::On_kInitAppMsg(void* pkt) {
  // A null table or a null instance pointer leaves the handle null. Commands then register with no
  // resource module, and resource strings are requested with a null instance.
  m_hdllInstance = m_tables && m_tables->moduleInstance ? *m_tables->moduleInstance : nullptr;
  // Both flags start true in the constructor. A derived class can clear them before this message
  // arrives to skip the unlock or the MDI registration.
  if (m_bUnlocked) acrxDynamicLinker->unlockApplication(pkt);
  if (m_bMDIAware) acrxDynamicLinker->registerAppMDIAware(pkt);
  // Server components are registered before any class's rxInit runs.
  RegisterServerComponents();
  // Classes are initialised in table order, and entries with a null rxInit are skipped. The answer
  // is kRetOK whatever the classes do.
  if (m_tables)
    for (int i = 0; i < m_tables->classCount; ++i)
      if (m_tables->classes[i].rxInit) m_tables->classes[i].rxInit();
  return AcRx::kRetOK;
}

// Classes are removed in the same forward table order used at start-up, not in reverse, and null
// rxUninit entries are skipped.
AcRx::AppRetCode AcRxDbxApp::On_kUnloadAppMsg(void*) {
  if (m_tables)
    for (int i = 0; i < m_tables->classCount; ++i)
      if (m_tables->classes[i].rxUninit) m_tables->classes[i].rxUninit();
  return AcRx::kRetOK;
}

// The remaining base handlers do nothing and answer kRetOK, so a derived class overrides only the
// messages it needs.
AcRx::AppRetCode AcRxDbxApp::On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kCfgMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kSaveMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
AcRx::AppRetCode AcRxDbxApp::On_kNullMsg(void*) { return AcRx::kRetOK; }
void AcRxDbxApp::RegisterServerComponents() {}

// The base handler runs first so that m_hdllInstance is already set when the commands below use it
// as their resource module.
AcRx::AppRetCode AcRxArxApp::On_kInitAppMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kInitAppMsg(pkt);
  if (!m_tables) return result;
  for (int i = 0; i < m_tables->commandCount; ++i) {
    const AcRxCommandEntry& e = m_tables->commands[i];
    ACHAR loaded[kLocalNameBuffer];
    const ACHAR* localName = e.localName;
    // With no literal local name, the name comes from localNameId. Because loadResourceString
    // always yields an empty string, such a command is registered with an empty local name.
    if (!localName) {
      loadResourceString(m_hdllInstance, e.localNameId, loaded, kLocalNameBuffer);
      localName = loaded;
    }
    // Session commands take their resources from the host, not from the application.
    HINSTANCE resource = (e.flags & ACRX_CMD_SESSION) ? nullptr : m_hdllInstance;
    acedRegCmds->addCommand(e.groupName, e.globalName, localName, e.flags, e.handler,
                            e.uiContext, -1, resource, nullptr);
  }
  return result;
}

// The base handler removes the classes first; the commands are then removed by group and global
// name, in table order.
AcRx::AppRetCode AcRxArxApp::On_kUnloadAppMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadAppMsg(pkt);
  if (!m_tables) return result;
  for (int i = 0; i < m_tables->commandCount; ++i)
    acedRegCmds->removeCmd(m_tables->commands[i].groupName, m_tables->commands[i].globalName);
  return result;
}

// Each drawing load defines every LISP function with its table index as its function code.
// On_kInvkSubrMsg relies on that index to find the handler.
AcRx::AppRetCode AcRxArxApp::On_kLoadDwgMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kLoadDwgMsg(pkt);
  if (m_tables)
    for (int i = 0; i < m_tables->lispCount; ++i)
      acedDefun(m_tables->lispFunctions[i].name, static_cast<short>(i));
  return result;
}

// Undefines each function with the same name and code it was defined with on load.
AcRx::AppRetCode AcRxArxApp::On_kUnloadDwgMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kUnloadDwgMsg(pkt);
  if (m_tables)
    for (int i = 0; i < m_tables->lispCount; ++i)
      acedUndef(m_tables->lispFunctions[i].name, static_cast<short>(i));
  return result;
}

AcRx::AppRetCode AcRxArxApp::On_kInvkSubrMsg(void* pkt) {
  AcRx::AppRetCode result = AcRxDbxApp::On_kInvkSubrMsg(pkt);
  // Outside an invoke, acedGetFunCode answers RTERROR, which is negative and fails the code >= 0
  // test. An out-of-range code or a null handler calls nothing. The handler's int result is
  // discarded, and the answer is the base's kRetOK.
  int code = acedGetFunCode();
  if (m_tables && code >= 0 && code < m_tables->lispCount && m_tables->lispFunctions[code].handler)
    m_tables->lispFunctions[code].handler();
  return result;
}
