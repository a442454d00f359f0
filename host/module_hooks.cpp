// The loader's start-up and shut-down hooks stand for the attach and detach
// notifications of the library's entry routine.
#include <dlfcn.h>

#include "kelvarno_app.h"

namespace {

HINSTANCE loadAddress() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&loadAddress), &info) && info.dli_fbase)
    return info.dli_fbase;
  return nullptr;
}

__attribute__((constructor)) void onLibraryLoad() {
  DllMain(loadAddress(), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void onLibraryUnload() {
  DllMain(loadAddress(), DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
