/*
 * Drives the module's load protocol against the host library. It covers DllMain attach and detach
 * of the extension module, the acrxEntryPoint messages that register and remove the plenvar
 * command, and loading and unloading the built module file through the host's loader. The fixture
 * opens a fresh drawing for each test and removes the command group afterwards, so no test sees
 * another's command. Tests that set the process-wide _hdllInstance put it back to null before they
 * end.
 */
#include <gtest/gtest.h>

#include "acadhost.h"
#include "aced.h"
#include "flatten_command.h"
#include "kelvarno_app.h"

namespace {

// Looks the command up by its global name; null means it is not registered.
AcEdCommand* plenvar() { return acedRegCmds->lookupGlobalCmd(ACRX_T("plenvar")); }

class ModuleLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { kvhost::newDrawing(); }
  void TearDown() override {
    // Leave no command behind for the next test.
    acedRegCmds->removeGroup(ACRX_T("QVZRKelvarno"));
    kvhost::closeDrawing();
  }
};

}  // namespace

TEST_F(ModuleLoadTest, AttachJoinsTheResourceChainOnceAndDetachLeavesIt) {
  // The chain length and init count are process-wide, so each check is relative to the values
  // taken here.
  int chain = kvhost::resourceChainLength();
  int uiInits = kvhost::uiLibraryInitCount();
  HINSTANCE self = reinterpret_cast<HINSTANCE>(0x7000);
  HINSTANCE hostResource = reinterpret_cast<HINSTANCE>(0x6000);
  HINSTANCE previousResource = AfxGetResourceHandle();
  // The handle made current before attach is the one the module must remember as defaultResource.
  AfxSetResourceHandle(hostResource);
  ASSERT_FALSE(theExtensionModule.attached);
  EXPECT_TRUE(DllMain(self, DLL_PROCESS_ATTACH, nullptr));
  AfxSetResourceHandle(previousResource);
  EXPECT_EQ(_hdllInstance, self);
  EXPECT_TRUE(theExtensionModule.attached);
  // The resource handle current at attach is remembered beside the module's own.
  EXPECT_EQ(theExtensionModule.defaultResource, hostResource);
  EXPECT_EQ(theExtensionModule.moduleResource, self);
  EXPECT_EQ(kvhost::resourceChainLength(), chain + 1);
  EXPECT_EQ(kvhost::uiLibraryInitCount(), uiInits + 1);

  // A second attach while attached changes nothing.
  EXPECT_TRUE(theExtensionModule.attachInstance(reinterpret_cast<HINSTANCE>(0x8000)));
  EXPECT_EQ(theExtensionModule.moduleResource, self);
  EXPECT_EQ(kvhost::resourceChainLength(), chain + 1);

  // A thread attach is accepted and changes no module state.
  EXPECT_TRUE(DllMain(self, DLL_THREAD_ATTACH, nullptr));
  EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
  EXPECT_FALSE(theExtensionModule.attached);
  EXPECT_EQ(kvhost::resourceChainLength(), chain);
  // Detaching again does nothing.
  EXPECT_TRUE(DllMain(self, DLL_PROCESS_DETACH, nullptr));
  EXPECT_EQ(kvhost::resourceChainLength(), chain);

  // An attach the framework refuses leaves the module detached; the user-interface
  // library is initialised all the same, and the detach then does nothing.
  uiInits = kvhost::uiLibraryInitCount();
  // A null instance makes the framework refuse the attach.
  EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr));
  EXPECT_FALSE(theExtensionModule.attached);
  EXPECT_EQ(kvhost::resourceChainLength(), chain);
  EXPECT_EQ(kvhost::uiLibraryInitCount(), uiInits + 1);
  EXPECT_TRUE(DllMain(nullptr, DLL_PROCESS_DETACH, nullptr));
  EXPECT_EQ(kvhost::resourceChainLength(), chain);
  _hdllInstance = nullptr;
}

TEST_F(ModuleLoadTest, InitialiseRegistersPlenvarAndUnloadRemovesIt) {
  HINSTANCE self = reinterpret_cast<HINSTANCE>(0x7000);
  _hdllInstance = self;
  EXPECT_EQ(acrxGetApiVersion(), 17);
  ASSERT_EQ(plenvar(), nullptr);

  // Initialisation records the module instance set above as the application's, and registers the
  // command with it as resource handle.
  EXPECT_EQ(acrxEntryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(getApplication()->GetModuleInstance(), self);
  EXPECT_TRUE(getApplication()->IsUnlocked());
  EXPECT_TRUE(getApplication()->IsMDIAware());
  AcEdCommand* cmd = plenvar();
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->groupName(), L"QVZRKelvarno");
  EXPECT_STREQ(cmd->localName(), L"plenvar");
  EXPECT_EQ(cmd->commandFlags(), ACRX_CMD_MODAL);
  EXPECT_EQ(cmd->functionAddr(), &flattenCommand);
  EXPECT_EQ(cmd->resourceHandle(), self);
  EXPECT_TRUE(kvhost::typeCommand(ACRX_T("plenvar")));
  // Command lookup by typed name ignores case.
  EXPECT_TRUE(kvhost::typeCommand(ACRX_T("PLENVAR")));

  // Codes the module has no handler for change nothing.
  int commands = acedRegCmds->numCommands();
  // None of these codes, including out-of-range ones such as 65536, adds, removes or replaces a
  // command.
  for (int code : {0, 3, 4, 5, 6, 15, 16, 17, 100, 65536}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(acrxEntryPoint(static_cast<AcRx::AppMsgCode>(code), nullptr), AcRx::kRetOK);
    EXPECT_EQ(acedRegCmds->numCommands(), commands);
    EXPECT_EQ(plenvar(), cmd);
  }
  // The module defines no LISP functions at any point of its load.
  EXPECT_EQ(kvhost::definedLispFunctions(), 0);

  EXPECT_EQ(acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
  EXPECT_EQ(plenvar(), nullptr);
  EXPECT_FALSE(kvhost::typeCommand(ACRX_T("plenvar")));
  _hdllInstance = nullptr;
}

TEST_F(ModuleLoadTest, TheLoadableModuleFollowsTheHostsProtocol) {
  const std::string path = KV_MODULE_PATH;
  int chain = kvhost::resourceChainLength();
  std::string error;
  // The error text is printed when loading fails.
  ASSERT_TRUE(kvhost::loadApplication(path, error)) << error;
  // The loader's start-up hook attached the library before the host's first message.
  EXPECT_EQ(kvhost::resourceChainLength(), chain + 1);
  EXPECT_TRUE(kvhost::isApplicationUnlocked(path));
  EXPECT_TRUE(kvhost::isApplicationMDIAware(path));
  AcEdCommand* cmd = plenvar();
  ASSERT_NE(cmd, nullptr);
  EXPECT_STREQ(cmd->groupName(), L"QVZRKelvarno");
  // The module's own copy of the handler, not this test's.
  EXPECT_NE(cmd->functionAddr(), &flattenCommand);
  EXPECT_NE(cmd->resourceHandle(), nullptr);
  EXPECT_TRUE(kvhost::typeCommand(ACRX_T("plenvar")));

  ASSERT_TRUE(kvhost::unloadApplication(path, error)) << error;
  EXPECT_EQ(plenvar(), nullptr);
  // Unloading also takes the module's link out of the resource chain.
  EXPECT_EQ(kvhost::resourceChainLength(), chain);
  EXPECT_FALSE(kvhost::isApplicationLoaded(path));
  // Unloading a module that is no longer loaded fails.
  EXPECT_FALSE(kvhost::unloadApplication(path, error));
}

TEST(ModuleLoader, RefusesWhatIsNotAnApplication) {
  std::string error;
  // Each failure puts its reason in error, checked by the phrases below.
  EXPECT_FALSE(kvhost::loadApplication("/nonexistent/kelvarno.arx", error));
  EXPECT_NE(error.find("Cannot load application"), std::string::npos) << error;
  // A shared library without the entry point.
  EXPECT_FALSE(kvhost::loadApplication("libm.so.6", error));
  EXPECT_NE(error.find("lacks acrxEntryPoint"), std::string::npos) << error;
}
