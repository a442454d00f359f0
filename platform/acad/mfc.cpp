// Start-up of extension libraries and of the user-interface library.
#include <algorithm>
#include <vector>

#include "acadhost.h"
#include "acui.h"
#include "afxdllx.h"

namespace {
// The chain is a function-local static, so it is built on first use and exists before any
// CDynLinkLibrary constructor pushes into it, whatever order other static objects are built in.
std::vector<CDynLinkLibrary*>& resourceChain() {
  static std::vector<CDynLinkLibrary*> chain;
  return chain;
}
HINSTANCE gResourceHandle = nullptr;
// Counts InitAcUiDLL calls and is read back by uiLibraryInitCount.
int gUiInits = 0;
}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  if (!hModule) return FALSE;
  // A second call on an already initialised state keeps its first module and resource handle and
  // still reports success.
  if (state.bInitialized) return TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

// Matches are collected first and deleted afterwards, because each destructor erases itself from
// the chain, which would break a loop running over the chain itself. With bAll set, every library
// goes, whatever its module.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll) {
  auto& chain = resourceChain();
  std::vector<CDynLinkLibrary*> mine;
  for (CDynLinkLibrary* lib : chain)
    if (bAll || lib->m_hModule == state.hModule) mine.push_back(lib);
  for (CDynLinkLibrary* lib : mine) delete lib;  // the destructor leaves the chain
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem) {
  resourceChain().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  auto& chain = resourceChain();
  // Erase-remove drops every entry equal to this, so a library pushed twice leaves no stale
  // pointer behind.
  chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
}

HINSTANCE AfxGetResourceHandle() { return gResourceHandle; }
void AfxSetResourceHandle(HINSTANCE hInstResource) { gResourceHandle = hInstResource; }

void InitAcUiDLL() { ++gUiInits; }

int kvhost::resourceChainLength() { return static_cast<int>(resourceChain().size()); }
int kvhost::uiLibraryInitCount() { return gUiInits; }
