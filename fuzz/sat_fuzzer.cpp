// Feeds arbitrary text to the SAT reader's passes and to the loop operations.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "acadhost.h"
#include "sat_reader.h"

namespace {

// The reader's diagnostics go to the standard output; nobody reads them here.
std::ostringstream& sink() {
  static std::ostringstream s;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(sink().rdbuf());
  kvhost::setTranscriptEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sink().str(std::string());
  kvhost::clearTranscript();

  // The passes of readSatFile, fed from memory instead of a file.
  SatReader reader("");
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  sat::splitRecords(in, reader.headerLines, reader.records);
  reader.buildEntities();
  reader.linkEntities();
  reader.readGeometry();

  LoopList loops;
  if (reader.getEdgeLoops(loops)) {
    for (auto& loop : loops) {
      for (CurveHolder* h : loop) {
        ON_3dPoint s, e;
        getSegmentEnds(h, s, e);
        getSegmentLength(h);
      }
      checkLoopClosure(loop, 1e-6);
    }
  }
  LoopList params;
  reader.getParamLoops(params);
  if (SurfaceHolder* h = reader.getSurfaceHolder()) {
    if (h->surface) h->surface->IsValid();
  }
  return 0;
}
