// The host's system registry and dynamic linker.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "acadstrc.h"
#include "rxdefs.h"
#include "rxobject.h"

// A dictionary of named run-time objects; it owns what it holds.
class AcRxDictionary : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcRxDictionary)
 public:
  AcRxObject* at(const ACHAR* key) const;
  // Stores obj under key and takes it over; the object held before is deleted.
  AcRxObject* atPut(const ACHAR* key, AcRxObject* obj);
  bool has(const ACHAR* key) const { return at(key) != nullptr; }
  int numEntries() const { return static_cast<int>(mEntries.size()); }

 private:
  std::map<std::wstring, std::unique_ptr<AcRxObject>> mEntries;
};

// The host's dictionary of services, holding "DynamicLinker" and
// "ACAD_REGISTERED_COMMANDS".
AcRxDictionary* acrxSysRegistry();

// Loads and unloads applications and keeps what they told the host about themselves.
class AcRxDynamicLinker : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcRxDynamicLinker)
 public:
  // Both take the packet of the initialise message, which names the application.
  bool unlockApplication(void* appId) const;
  bool lockApplication(void* appId) const;
  bool isApplicationLocked(const ACHAR* name) const;
  Acad::ErrorStatus registerAppMDIAware(void* appId) const;
  Acad::ErrorStatus registerAppNotMDIAware(void* appId) const;

  // Loads the application (dlopen), checks its entry point and sends it the initialise
  // message. Names are file paths.
  bool loadModule(const ACHAR* fileName, bool printit, bool asCmd = false);
  // Sends the unload message and releases the library; a locked application stays.
  bool unloadModule(const ACHAR* fileName, bool asCmd = false);
};

#define acrxDynamicLinker \
  (AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_T("DynamicLinker"))))
