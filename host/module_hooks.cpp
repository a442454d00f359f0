// The loader's start-up and shut-down hooks stand for the attach and detach
// notifications of the library's entry routine.
#include <dlfcn.h>

#include <cstdlib>

#include "kelvarno_app.h"

namespace {

HINSTANCE loadAddress() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&loadAddress), &info) && info.dli_fbase)
    return info.dli_fbase;
  return nullptr;
}

void onLibraryUnload() {
  DllMain(loadAddress(), DLL_PROCESS_DETACH, nullptr);
}

__attribute__((constructor)) void onLibraryLoad() {
  DllMain(loadAddress(), DLL_PROCESS_ATTACH, nullptr);
  // Registered now, after the host libraries' own state exists, the detach runs before
  // that state is torn down: at unload, or at process exit when the host never unloads.
  std::atexit(onLibraryUnload);
}

}  // namespace
