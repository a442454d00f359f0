/*
 * Tests the application framework by driving a TestApp, built from a fixed table of two commands
 * and one lisp function, through entry-point messages and checking the host's command registry and
 * lisp table after each one. Initialising registers the commands, loading and unloading a drawing
 * defines and removes the lisp function, unknown message codes change nothing, and unloading the
 * app removes the commands. A second test checks that an extension module joins the resource chain
 * once and leaves it at termination.
 */
#include <gtest/gtest.h>

#include "acadhost.h"
#include "acrxEntryPoint.h"
#include "afxdllx.h"

namespace {

int gRuns = 0;
void countRun() { ++gRuns; }

// The handle is only compared for identity. It must match the resource handle the registry reports
// for the modal command.
HINSTANCE gInstance = reinterpret_cast<HINSTANCE>(0x1000);
const AcRxCommandEntry kCommands[] = {
    {ACRX_T("TESTGROUP"), ACRX_T("first"), ACRX_T("erste"), ACRX_CMD_MODAL, countRun, nullptr, -1},
    {ACRX_T("TESTGROUP"), ACRX_T("second"), ACRX_T("second"), ACRX_CMD_SESSION, countRun, nullptr,
     -1},
};
int lispHandler() { return RTNORM; }
const AcRxLispEntry kLisp[] = {{ACRX_T("c:lispy"), lispHandler}};
// The counts 2 and 1 must match the lengths of kCommands and kLisp.
const AcRxAppTables kTables = {&gInstance, kCommands, 2, nullptr, 0, kLisp, 1};

class TestApp : public AcRxArxApp {
 public:
  constexpr TestApp() : AcRxArxApp(&kTables) {}
};

}  // namespace

TEST(ApplicationFramework, RegistersCommandsAtInitialiseAndRemovesThemAtUnload) {
  TestApp app;
  // Counts are compared with before, so commands registered elsewhere in the host do not matter.
  int before = acedRegCmds->numCommands();
  EXPECT_EQ(app.acrxEntryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(app.GetModuleInstance(), gInstance);
  EXPECT_EQ(acedRegCmds->numCommands(), before + 2);
  // The name is registered as "first" but looked up as "FIRST", so global lookup ignores case.
  AcEdCommand* first = acedRegCmds->lookupGlobalCmd(ACRX_T("FIRST"));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->groupName(), L"TESTGROUP");
  EXPECT_STREQ(first->localName(), L"erste");
  EXPECT_EQ(first->resourceHandle(), gInstance);
  EXPECT_EQ(first->functionCode(), -1);
  // Session commands take the host's resources.
  EXPECT_EQ(acedRegCmds->lookupGlobalCmd(ACRX_T("second"))->resourceHandle(), nullptr);

  gRuns = 0;
  // The local name and the underscored global name each run countRun once, and an unknown name
  // runs nothing, which leaves gRuns at 2.
  EXPECT_TRUE(kvhost::typeCommand(ACRX_T("erste")));
  EXPECT_TRUE(kvhost::typeCommand(ACRX_T("_first")));
  EXPECT_FALSE(kvhost::typeCommand(ACRX_T("third")));
  EXPECT_EQ(gRuns, 2);

  // A second registration of the same name in the group is refused.
  EXPECT_EQ(acedRegCmds->addCommand(ACRX_T("TESTGROUP"), ACRX_T("first"), ACRX_T("first"), 0,
                                    countRun),
            Acad::eDuplicateKey);

  EXPECT_EQ(app.acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(kvhost::definedLispFunctions(), 1);
  EXPECT_EQ(app.acrxEntryPoint(AcRx::kUnloadDwgMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(kvhost::definedLispFunctions(), 0);

  // Unknown codes, including ones far outside the known range, still return kRetOK and leave the
  // registry untouched.
  for (int code : {16, 17, 255, 1 << 20}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(app.acrxEntryPoint(static_cast<AcRx::AppMsgCode>(code), nullptr), AcRx::kRetOK);
    EXPECT_EQ(acedRegCmds->numCommands(), before + 2);
  }

  EXPECT_EQ(app.acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(acedRegCmds->numCommands(), before);
  EXPECT_FALSE(kvhost::typeCommand(ACRX_T("first")));
  // After unload the command is gone, so removing it again reports eKeyNotFound.
  EXPECT_EQ(acedRegCmds->removeCmd(ACRX_T("TESTGROUP"), ACRX_T("first")), Acad::eKeyNotFound);
}

TEST(ExtensionLibraries, JoinTheResourceChainOnceAndLeaveIt) {
  AFX_EXTENSION_MODULE state;
  int before = kvhost::resourceChainLength();
  // A null module fails and leaves the state uninitialised. A second init with another handle
  // succeeds but keeps the first module.
  EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
  EXPECT_FALSE(state.bInitialized);
  HMODULE module = reinterpret_cast<HMODULE>(0x2000);
  ASSERT_TRUE(AfxInitExtensionModule(state, module));
  EXPECT_TRUE(AfxInitExtensionModule(state, reinterpret_cast<HMODULE>(0x3000)));
  EXPECT_EQ(state.hModule, module);
  new CDynLinkLibrary(state);
  EXPECT_EQ(kvhost::resourceChainLength(), before + 1);
  AfxTermExtensionModule(state);
  EXPECT_EQ(kvhost::resourceChainLength(), before);
}
