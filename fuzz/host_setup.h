// What the whole-road harnesses share: the host's console and drive folder, set up once
// per process, and the entities of a drawing's model space.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "drivemap.h"

namespace fuzzhost {

// The reader's diagnostics go to the standard output; nobody reads them here.
inline std::ostringstream& sink() {
  static std::ostringstream s;
  return s;
}

// The folder that plays the drives, made once and removed at exit.
inline std::string& driveRoot() {
  static std::string root;
  return root;
}

inline void removeDriveRoot() {
  std::error_code ec;
  if (!driveRoot().empty()) std::filesystem::remove_all(driveRoot(), ec);
}

// Quiet console, and a drive folder with the module's install folder in it, named after
// the harness and the process.
inline void setUp(const char* harness) {
  std::cout.rdbuf(sink().rdbuf());
  kvhost::setTranscriptEcho(false);
  // Shared memory when there is some: every run writes and overwrites the hand-off file.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  driveRoot() = (base / (std::string(harness) + "_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(std::filesystem::path(driveRoot()) / "C" / "Program Files" /
                                      "Morvanta" / "Plenvar For AutoCAD");
  setHostDriveRoot(driveRoot());
  std::atexit(removeDriveRoot);
}

// Before each input: nothing left of the last one's console and answers.
inline void startInput() {
  sink().str(std::string());
  kvhost::clearTranscript();
  kvhost::clearSelections();
}

}  // namespace fuzzhost
