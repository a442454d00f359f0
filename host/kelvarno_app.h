// The module as the host sees it: the library's entry routine, the application object
// that answers the host's messages, and the command table.
#pragma once

#include "acrxEntryPoint.h"
#include "afxdllx.h"

// The module's instance handle, set when the library is attached to the process.
extern HINSTANCE _hdllInstance;

// The application object: registers plenvar on the initialise message and removes it on
// the unload message, through the framework's handlers.
class CKelvarnoApp : public AcRxArxApp {
 public:
  constexpr CKelvarnoApp();
  AcRx::AppRetCode On_kInitAppMsg(void* pkt) override;
  AcRx::AppRetCode On_kUnloadAppMsg(void* pkt) override;
  void RegisterServerComponents() override;
};

CKelvarnoApp* getApplication();

// Whether the module is attached as an extension library.
struct KelvarnoExtensionModule {
  bool attached = false;
  HINSTANCE defaultResource = nullptr;  // current when the module attached
  HINSTANCE moduleResource = nullptr;
  AFX_EXTENSION_MODULE module;

  // Does nothing when already attached.
  bool attachInstance(HINSTANCE hInstance);
  void detachInstance();
};
extern KelvarnoExtensionModule theExtensionModule;

// The library's entry routine: attach and detach notifications of the process.
BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, void* lpReserved);
