// The host's editor: command stack and command registration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "acadstrc.h"
#include "adslib.h"
#include "rxdefs.h"
#include "rxobject.h"
#include "rxregsvc.h"

// Command flags.
#define ACRX_CMD_MODAL 0x00000000
#define ACRX_CMD_TRANSPARENT 0x00000001
#define ACRX_CMD_USEPICKSET 0x00000002
#define ACRX_CMD_REDRAW 0x00000004
#define ACRX_CMD_NOINTERNALLOCK 0x00004000
#define ACRX_CMD_SESSION 0x00200000

class AcEdUIContext : public AcRxObject {};

// One registered command.
class AcEdCommand : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcEdCommand)
 public:
  AcEdCommand(const ACHAR* group, const ACHAR* globalName, const ACHAR* localName,
              Adesk::Int32 flags, AcRxFunctionPtr fn, AcEdUIContext* context, int fcode,
              HINSTANCE resource);
  const ACHAR* groupName() const { return mGroup.c_str(); }
  const ACHAR* globalName() const { return mGlobal.c_str(); }
  const ACHAR* localName() const { return mLocal.c_str(); }
  Adesk::Int32 commandFlags() const { return mFlags; }
  AcRxFunctionPtr functionAddr() const { return mFn; }
  AcEdUIContext* UIContext() const { return mContext; }
  int functionCode() const { return mFcode; }
  HINSTANCE resourceHandle() const { return mResource; }

 private:
  std::wstring mGroup, mGlobal, mLocal;
  Adesk::Int32 mFlags;
  AcRxFunctionPtr mFn;
  AcEdUIContext* mContext;
  int mFcode;
  HINSTANCE mResource;
};

// The stack of command groups; the newest group is searched first.
class AcEdCommandStack : public AcRxObject {
  ACRX_DECLARE_MEMBERS(AcEdCommandStack)
 public:
  // Fails with eDuplicateKey when the group already holds the global name, and with
  // eInvalidInput for an empty group, global name, local name or a null handler.
  Acad::ErrorStatus addCommand(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName,
                               const ACHAR* cmdLocalName, Adesk::Int32 commandFlags,
                               AcRxFunctionPtr functionAddr, AcEdUIContext* UIContext = nullptr,
                               int fcode = -1, HINSTANCE hResourceHandle = nullptr,
                               AcEdCommand** cmdPtrRet = nullptr);
  Acad::ErrorStatus removeCmd(const ACHAR* cmdGroupName, const ACHAR* cmdGlobalName);
  Acad::ErrorStatus removeGroup(const ACHAR* groupName);
  // Names compare without regard to case, as the command line does.
  AcEdCommand* lookupGlobalCmd(const ACHAR* cmdName) const;
  AcEdCommand* lookupLocalCmd(const ACHAR* cmdName) const;
  // The global name first, then the local name.
  AcEdCommand* lookupCmd(const ACHAR* cmdName, bool globalFlag = true) const;
  int numCommands() const;

 private:
  struct Group {
    std::wstring name;
    std::vector<std::unique_ptr<AcEdCommand>> commands;
  };
  std::vector<Group> mGroups;  // newest last
};

#define acedRegCmds \
  (AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_T("ACAD_REGISTERED_COMMANDS"))))
