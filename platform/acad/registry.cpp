// The system registry, the dynamic linker with the application loader, and the command
// stack.
#include <dlfcn.h>

#include <algorithm>
#include <cwctype>
#include <list>

#include "acadhost.h"
#include "acutads.h"
#include "aced.h"
#include "acrxEntryPoint.h"
#include "rxregsvc.h"
#include "textconv.h"

// The root descriptor has no parent and is built once, on the first call.
AcRxClass* AcRxObject::desc() {
  static AcRxClass cls(ACRX_T("AcRxObject"), nullptr);
  return &cls;
}
ACRX_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)
ACRX_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)
ACRX_DEFINE_MEMBERS(AcEdCommand, AcRxObject)
ACRX_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

AcRxObject* AcRxDictionary::at(const ACHAR* key) const {
  if (!key) return nullptr;
  auto it = mEntries.find(key);
  return it == mEntries.end() ? nullptr : it->second.get();
}

AcRxObject* AcRxDictionary::atPut(const ACHAR* key, AcRxObject* obj) {
  if (!key) return nullptr;
  // reset deletes whatever object the key held before, so the dictionary owns obj from here on. A
  // null key returns null and leaves obj with the caller.
  mEntries[key].reset(obj);
  return obj;
}

AcRxDictionary* acrxSysRegistry() {
  // The lambda runs only on the first call, storing the dynamic linker and the command stack;
  // every later call returns the same dictionary.
  static AcRxDictionary* registry = [] {
    static AcRxDictionary dict;
    dict.atPut(ACRX_T("DynamicLinker"), new AcRxDynamicLinker);
    dict.atPut(ACRX_T("ACAD_REGISTERED_COMMANDS"), new AcEdCommandStack);
    return &dict;
  }();
  return registry;
}

// ---------------------------------------------------------------------------------------
// Loaded applications

namespace {

struct LoadedApp {
  std::string path;
  void* handle = nullptr;
  AcRx::AppRetCode (*entry)(AcRx::AppMsgCode, void*) = nullptr;
  // New records start locked, so an application cannot be unloaded until it calls
  // unlockApplication with its packet.
  bool unlocked = false;  // applications are locked until they unlock themselves
  bool mdiAware = false;
};

// Records keep their address while loaded: the address is the packet.
std::list<LoadedApp>& loadedApps() {
  // A std::list keeps each element's address while other elements are added or removed. This
  // matters because a record's address is the packet handed to the entry point and later matched
  // by appOfPacket.
  static std::list<LoadedApp> apps;
  return apps;
}

// Compares addresses only, so a packet whose record has been removed finds nothing.
LoadedApp* appOfPacket(void* pkt) {
  for (auto& app : loadedApps())
    if (&app == pkt) return &app;
  return nullptr;
}

// Paths compare as exact byte strings, so two spellings of one file count as two applications.
LoadedApp* appOfPath(const std::string& path) {
  for (auto& app : loadedApps())
    if (app.path == path) return &app;
  return nullptr;
}

}  // namespace

bool AcRxDynamicLinker::unlockApplication(void* appId) const {
  LoadedApp* app = appOfPacket(appId);
  if (!app) return false;
  app->unlocked = true;
  return true;
}

bool AcRxDynamicLinker::lockApplication(void* appId) const {
  LoadedApp* app = appOfPacket(appId);
  if (!app) return false;
  app->unlocked = false;
  return true;
}

bool AcRxDynamicLinker::isApplicationLocked(const ACHAR* name) const {
  // The wide name is converted to UTF-8 to match the stored path. A null or unknown name counts as
  // not locked.
  LoadedApp* app = name ? appOfPath(kvWideToUtf8(name)) : nullptr;
  return app && !app->unlocked;
}

Acad::ErrorStatus AcRxDynamicLinker::registerAppMDIAware(void* appId) const {
  LoadedApp* app = appOfPacket(appId);
  if (!app) return Acad::eInvalidInput;
  app->mdiAware = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcRxDynamicLinker::registerAppNotMDIAware(void* appId) const {
  LoadedApp* app = appOfPacket(appId);
  if (!app) return Acad::eInvalidInput;
  app->mdiAware = false;
  return Acad::eOk;
}

// The third argument is ignored, and the failure message is printed only when printit is set.
bool AcRxDynamicLinker::loadModule(const ACHAR* fileName, bool printit, bool) {
  std::string error;
  bool ok = fileName && kvhost::loadApplication(kvWideToUtf8(fileName), error);
  if (!ok && printit) acutPrintf(ACRX_T("\n%ls"), kvUtf8ToWide(error).c_str());
  return ok;
}

bool AcRxDynamicLinker::unloadModule(const ACHAR* fileName, bool) {
  std::string error;
  return fileName && kvhost::unloadApplication(kvWideToUtf8(fileName), error);
}

bool kvhost::loadApplication(const std::string& path, std::string& error) {
  // A duplicate is refused before dlopen, so the library is never opened twice through this path.
  if (appOfPath(path)) {
    error = "Application \"" + path + "\" is already loaded.";
    return false;
  }
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at its first
  // call. RTLD_LOCAL keeps the library's symbols from resolving later loads.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "Cannot load application \"" + path + "\": " + (why ? why : "unknown reason");
    return false;
  }
  void* entry = dlsym(handle, "acrxEntryPoint");
  void* version = dlsym(handle, "acrxGetApiVersion");
  if (!entry || !version) {
    dlclose(handle);
    error = "\"" + path + "\" is not an application of this host: it lacks " +
            (entry ? "acrxGetApiVersion" : "acrxEntryPoint") + ".";
    return false;
  }
  // The generation must equal the host's exactly: a library reporting an older or newer one is
  // closed again.
  int generation = reinterpret_cast<int (*)()>(version)();
  if (generation != ACRX_API_GENERATION) {
    dlclose(handle);
    error = "\"" + path + "\" was built for host interface generation " +
            std::to_string(generation) + ", this host runs generation " +
            std::to_string(ACRX_API_GENERATION) + ".";
    return false;
  }
  // The record is in the list before kInitAppMsg is sent, so the packet is already its lasting
  // address. The application can pass it to unlockApplication or registerAppMDIAware during
  // initialisation.
  loadedApps().push_back(LoadedApp());
  LoadedApp& app = loadedApps().back();
  app.path = path;
  app.handle = handle;
  app.entry = reinterpret_cast<AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*)>(entry);
  // On refusal, the application first gets kUnloadAppMsg, then the library is closed and its
  // record removed.
  if (app.entry(AcRx::kInitAppMsg, &app) != AcRx::kRetOK) {
    // A refused initialisation unloads the application again.
    app.entry(AcRx::kUnloadAppMsg, &app);
    dlclose(handle);
    loadedApps().remove_if([&](const LoadedApp& a) { return &a == &app; });
    error = "Application \"" + path + "\" refused to initialise.";
    return false;
  }
  // kLoadDwgMsg is sent only when a document is current at load time.
  if (acDocManagerPtr()->curDocument()) app.entry(AcRx::kLoadDwgMsg, &app);
  return true;
}

bool kvhost::unloadApplication(const std::string& path, std::string& error) {
  LoadedApp* app = appOfPath(path);
  if (!app) {
    error = "Application \"" + path + "\" is not loaded.";
    return false;
  }
  // Records are locked by default, so unloading fails unless the application unlocked itself.
  if (!app->unlocked) {
    error = "Application \"" + path + "\" is locked and cannot be unloaded.";
    return false;
  }
  // The order matters: the unload message goes out while the library is still mapped. The handle
  // is saved because app dangles once the record is removed, and dlclose comes last.
  app->entry(AcRx::kUnloadAppMsg, app);
  void* handle = app->handle;
  loadedApps().remove_if([&](const LoadedApp& a) { return &a == app; });
  dlclose(handle);
  return true;
}

bool kvhost::isApplicationLoaded(const std::string& path) { return appOfPath(path) != nullptr; }
bool kvhost::isApplicationUnlocked(const std::string& path) {
  LoadedApp* app = appOfPath(path);
  return app && app->unlocked;
}
bool kvhost::isApplicationMDIAware(const std::string& path) {
  LoadedApp* app = appOfPath(path);
  return app && app->mdiAware;
}

// ---------------------------------------------------------------------------------------
// Commands

namespace {

// Case-insensitive, comparing towupper of each character. A null name never matches, and names of
// different lengths fail before any character is compared.
bool sameName(const std::wstring& a, const ACHAR* b) {
  if (!b) return false;
  size_t n = std::wcslen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

bool emptyText(const ACHAR* s) { return !s || !*s; }

}  // namespace

AcEdCommand::AcEdCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
                         Adesk::Int32 flags, AcRxFunctionPtr fn, AcEdUIContext* context,
                         int fcode, HINSTANCE resource)
    : mGroup(group), mGlobal(globalName), mLocal(localName), mFlags(flags), mFn(fn),
      mContext(context), mFcode(fcode), mResource(resource) {}

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* cmdGroupName,
                                               const ACHAR* cmdGlobalName,
                                               const ACHAR* cmdLocalName,
                                               Adesk::Int32 commandFlags,
                                               AcRxFunctionPtr functionAddr,
                                               AcEdUIContext* UIContext, int fcode,
                                               HINSTANCE hResourceHandle,
                                               AcEdCommand** cmdPtrRet) {
  // The out-pointer is cleared first, so every failure leaves it null.
  if (cmdPtrRet) *cmdPtrRet = nullptr;
  if (emptyText(cmdGroupName) || emptyText(cmdGlobalName) || emptyText(cmdLocalName) ||
      !functionAddr)
    return Acad::eInvalidInput;
  // Groups match case-insensitively. An unknown group is appended, and group is then set again to
  // that new last element.
  auto group = std::find_if(mGroups.begin(), mGroups.end(),
                            [&](const Group& g) { return sameName(g.name, cmdGroupName); });
  if (group == mGroups.end()) {
    mGroups.push_back(Group{cmdGroupName, {}});
    group = mGroups.end() - 1;
  }
  // A global name may appear only once within a group; the same name in another group is accepted.
  for (const auto& c : group->commands)
    if (sameName(c->globalName(), cmdGlobalName)) return Acad::eDuplicateKey;
  group->commands.push_back(std::make_unique<AcEdCommand>(cmdGroupName, cmdGlobalName,
                                                          cmdLocalName, commandFlags,
                                                          functionAddr, UIContext, fcode,
                                                          hResourceHandle));
  if (cmdPtrRet) *cmdPtrRet = group->commands.back().get();
  return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* cmdGroupName,
                                              const ACHAR* cmdGlobalName) {
  // Only the first group whose name matches is searched. It returns straight after erasing, so the
  // erased iterator is never advanced.
  for (auto g = mGroups.begin(); g != mGroups.end(); ++g) {
    if (!sameName(g->name, cmdGroupName)) continue;
    auto& cmds = g->commands;
    auto c = std::find_if(cmds.begin(), cmds.end(), [&](const std::unique_ptr<AcEdCommand>& x) {
      return sameName(x->globalName(), cmdGlobalName);
    });
    if (c == cmds.end()) return Acad::eKeyNotFound;
    cmds.erase(c);
    // An emptied group goes with its last command.
    if (cmds.empty()) mGroups.erase(g);
    return Acad::eOk;
  }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
  auto g = std::find_if(mGroups.begin(), mGroups.end(),
                        [&](const Group& x) { return sameName(x.name, groupName); });
  if (g == mGroups.end()) return Acad::eKeyNotFound;
  // Erasing the group destroys its commands with it, so pointers handed out by addCommand for them
  // no longer point at live objects.
  mGroups.erase(g);
  return Acad::eOk;
}

AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* cmdName) const {
  // Groups are searched from the last added backwards, so a later group's command shadows an
  // earlier one of the same name.
  for (auto g = mGroups.rbegin(); g != mGroups.rend(); ++g)
    for (const auto& c : g->commands)
      if (sameName(c->globalName(), cmdName)) return c.get();
  return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* cmdName) const {
  for (auto g = mGroups.rbegin(); g != mGroups.rend(); ++g)
    for (const auto& c : g->commands)
      if (sameName(c->localName(), cmdName)) return c.get();
  return nullptr;
}

AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* cmdName, bool globalFlag) const {
  // When the requested kind of name finds nothing, the other kind is tried. For example, a local
  // lookup falls back to global names.
  AcEdCommand* cmd = globalFlag ? lookupGlobalCmd(cmdName) : lookupLocalCmd(cmdName);
  if (!cmd) cmd = globalFlag ? lookupLocalCmd(cmdName) : lookupGlobalCmd(cmdName);
  return cmd;
}

int AcEdCommandStack::numCommands() const {
  int n = 0;
  for (const auto& g : mGroups) n += static_cast<int>(g.commands.size());
  return n;
}

// A null name gives global false and bare null. lookupCmd then matches nothing, because sameName
// rejects null, so the result is false.
bool kvhost::typeCommand(const ACHAR* name) {
  // A leading underscore asks for the global name, as on the real command line.
  bool global = name && name[0] == L'_';
  const ACHAR* bare = global ? name + 1 : name;
  AcEdCommand* cmd = acedRegCmds->lookupCmd(bare, global);
  if (!cmd) return false;
  // The command runs at once with no arguments. The result reports only that it was found, not
  // what it did.
  cmd->functionAddr()();
  return true;
}
