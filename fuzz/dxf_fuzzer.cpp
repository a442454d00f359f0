// Feeds arbitrary text to the host program's road for a drawing: the text is a DXF file
// that cadhost opens; its first surface is picked with every other model-space entity
// (as --pick-all does), plenvar develops it, and the drawing is written back with the new
// entities. What is written must be a drawing the reader takes back, with every byte of
// the input in order around the new entities; a fault aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbents.h"
#include "dxf_reader.h"
#include "dxf_writer.h"
#include "flatten_command.h"
#include "host_setup.h"

namespace {

// Whether `written` is the input's text with nothing but its $HANDSEED set to `seed` (or,
// without one, the group naming it added at the end of the header) and one run of
// entities inserted where the source says new entities go.
bool keepsInput(const DxfSource& in, const std::string& written, uint64_t seed) {
  char hex[24];
  std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(seed));
  const bool hasSeed = in.seedBegin != DxfSource::npos;
  const size_t seedAt = hasSeed ? in.seedBegin : in.headerEnd;
  const size_t seedEnd = hasSeed ? in.seedEnd : in.headerEnd;
  const std::string& nl = in.lineEnd;
  const std::string newSeed =
      hasSeed ? std::string(hex) : "  9" + nl + "$HANDSEED" + nl + "  5" + nl + hex + nl;
  const size_t entitiesAt = in.hasEntities ? in.entitiesBegin : in.entitiesEnd;
  const size_t grown = in.text.size() - (seedEnd - seedAt) + newSeed.size();
  if (written.size() < grown) return false;
  const size_t added = written.size() - grown;
  std::string expect;
  if (seedAt < entitiesAt) {
    const size_t shift = newSeed.size() - (seedEnd - seedAt);
    expect = in.text.substr(0, seedAt) + newSeed + in.text.substr(seedEnd, entitiesAt - seedEnd) +
             written.substr(entitiesAt + shift, added) + in.text.substr(entitiesAt);
  } else {
    expect = in.text.substr(0, entitiesAt) + written.substr(entitiesAt, added) +
             in.text.substr(entitiesAt, seedAt - entitiesAt) + newSeed + in.text.substr(seedEnd);
  }
  return expect == written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzhost::setUp("kv_dxf_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzhost::startInput();
  AcDbDatabase* db = kvhost::newDrawing();
  DxfDrawing drawing;
  std::string error;
  if (!readDxf(std::string(reinterpret_cast<const char*>(data), size), db, drawing, error)) {
    kvhost::closeDrawing();
    return 0;
  }
  const AcDbObjectId surface = drawing.firstSurface;
  if (!surface.isNull()) {
    std::vector<AcDbObjectId> picks;
    for (const AcDbObjectId& id : kvhost::modelSpaceIds(db))
      if (id != surface) picks.push_back(id);
    kvhost::queueSelection(kvhost::Selection::objects({surface}));
    kvhost::queueSelection(picks.empty() ? kvhost::Selection::enter()
                                         : kvhost::Selection::objects(picks));
    flattenCommand();
  }
  // A drawing without a surface is still saved with something added, as a command's
  // output would be.
  const std::vector<AcDbObjectId> all = kvhost::modelSpaceIds(db);
  std::vector<AcDbObjectId> added(all.begin() + static_cast<long>(drawing.entityCount), all.end());
  if (added.empty())
    added.push_back(appendToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));

  std::ostringstream out;
  DxfWriteReport report;
  if (!writeDxf(drawing.source, added, out, report, error)) {
    kvhost::closeDrawing();
    return 0;  // no handle left
  }
  const std::string written = out.str();
  kvhost::closeDrawing();

  // The written drawing reads back, every entity read before is read again, and each
  // written one adds one (or is of a kind the reader leaves unread).
  AcDbDatabase* again = kvhost::newDrawing();
  DxfDrawing back;
  if (!readDxf(written, again, back, error)) std::abort();
  if (back.entityCount + back.unread.size() !=
      drawing.entityCount + drawing.unread.size() + report.written.size())
    std::abort();
  if (back.source.nextHandle <= drawing.source.nextHandle && !report.written.empty()) std::abort();
  // Every handle written lies below $HANDSEED, so the seed read back is the one written.
  if (!keepsInput(drawing.source, written, back.source.nextHandle)) std::abort();
  kvhost::closeDrawing();
  return 0;
}
