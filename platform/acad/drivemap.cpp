/*
 * Maps Windows drive paths such as C:\dir\f to files under a root folder, as root/C/dir/f, and
 * leaves every other path as given. The root sits behind a mutex; the first read with no earlier
 * set takes it once from KV_DRIVE_ROOT, and a later set replaces it. The wide overload converts to
 * UTF-8 and reuses the narrow one.
 */
#include "drivemap.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "textconv.h"

namespace {

std::mutex gRootMutex;
bool gRootSet = false;
std::string gRoot;

std::string currentRoot() {
  std::lock_guard<std::mutex> lock(gRootMutex);
  // Once gRootSet is true the environment is not read again, even when it gave an empty root.
  if (!gRootSet) {
    const char* env = std::getenv("KV_DRIVE_ROOT");
    gRoot = env ? env : "";
    gRootSet = true;
  }
  return gRoot;
}

bool isDrivePath(const std::string& p) {
  return p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
         (p[2] == '\\' || p[2] == '/');
}

}  // namespace

void setHostDriveRoot(const std::string& folder) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gRoot = folder;
  gRootSet = true;
}

std::string hostDriveRoot() { return currentRoot(); }

std::string hostFilePath(const char* path) {
  if (!path) return std::string();
  std::string p(path);
  if (!isDrivePath(p)) return p;
  std::string root = currentRoot();
  if (root.empty()) return std::string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string out = root + "/";
  // The drive letter is upper-cased and the colon dropped; copying from index 2 keeps the
  // separator after it. Example: root "/r/" and "c:\a\\b" give "/r/C/a/b".
  out += static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
  for (size_t i = 2; i < p.size(); ++i) {
    char c = p[i] == '\\' ? '/' : p[i];
    // Repeated separators mean one on Windows.
    if (c == '/' && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string hostFilePath(const wchar_t* path) {
  if (!path) return std::string();
  return hostFilePath(kvWideToUtf8(path).c_str());
}
