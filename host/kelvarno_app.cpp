#include "kelvarno_app.h"

#include "acui.h"
#include "flatten_command.h"

HINSTANCE _hdllInstance = nullptr;
KelvarnoExtensionModule theExtensionModule;

namespace {

// The local name is the global name itself.
const ACHAR kCommandName[] = ACRX_T("plenvar");

const AcRxCommandEntry kCommandTable[] = {
    {ACRX_T("QVZRKelvarno"), kCommandName, kCommandName, ACRX_CMD_MODAL, flattenCommand,
     nullptr, -1},
};

// No database classes and no LISP functions.
const AcRxAppTables kAppTables = {&_hdllInstance, kCommandTable, 1, nullptr, 0, nullptr, 0};

}  // namespace

constexpr CKelvarnoApp::CKelvarnoApp() : AcRxArxApp(&kAppTables) {}

// Static data only: no constructor runs when the library is loaded.
CKelvarnoApp theApp;

CKelvarnoApp* getApplication() { return &theApp; }

AcRx::AppRetCode CKelvarnoApp::On_kInitAppMsg(void* pkt) { return AcRxArxApp::On_kInitAppMsg(pkt); }

AcRx::AppRetCode CKelvarnoApp::On_kUnloadAppMsg(void* pkt) {
  return AcRxArxApp::On_kUnloadAppMsg(pkt);
}

void CKelvarnoApp::RegisterServerComponents() {}

AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return theApp.acrxEntryPoint(msg, pkt);
}

bool KelvarnoExtensionModule::attachInstance(HINSTANCE hInstance) {
  if (attached) return true;
  attached = AfxInitExtensionModule(module, hInstance) != FALSE;
  if (attached) {
    defaultResource = AfxGetResourceHandle();
    moduleResource = hInstance;
    // Joins the resource chain; the framework deletes it at termination.
    new CDynLinkLibrary(module);
  }
  return attached;
}

void KelvarnoExtensionModule::detachInstance() {
  if (!attached) return;
  AfxTermExtensionModule(module);
  attached = false;
}

BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, void*) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    _hdllInstance = hInstance;
    theExtensionModule.attachInstance(hInstance);
    InitAcUiDLL();
  } else if (dwReason == DLL_PROCESS_DETACH) {
    theExtensionModule.detachInstance();
  }
  return TRUE;
}
