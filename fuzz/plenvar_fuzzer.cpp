// Feeds arbitrary text to the whole plenvar road: the text is the picked surface's SAT
// export; the command reads it, classifies and develops the surface, maps a picked point
// and a picked line, and the drawing is then written as DXF.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbents.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drivemap.h"
#include "dxf_writer.h"
#include "entity_writer.h"
#include "flatten_command.h"
#include "sat_reader.h"
#include "sat_text.h"

namespace {

// The reader's diagnostics go to the standard output; nobody reads them here.
std::ostringstream& sink() {
  static std::ostringstream s;
  return s;
}

// The folder that plays the drives, made once and removed at exit.
std::string& driveRoot() {
  static std::string root;
  return root;
}

void removeDriveRoot() {
  std::error_code ec;
  if (!driveRoot().empty()) std::filesystem::remove_all(driveRoot(), ec);
}

bool finite(const ON_3dPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Where a user would pick: on the first boundary curve the text holds, its start and its
// middle. Nothing when no curve reads.
void pickPoints(const std::string& text, std::vector<AcGePoint3d>& out) {
  SatReader reader("");
  std::istringstream in(text);
  sat::splitRecords(in, reader.headerLines, reader.records);
  reader.buildEntities();
  reader.linkEntities();
  reader.readGeometry();
  for (const CurveHolder* h : reader.getCurves()) {
    ON_3dPoint s, m;
    if (h->nurbs) {
      const ON_Interval d = h->nurbs->Domain();
      s = h->nurbs->PointAtStart();
      m = h->nurbs->PointAt(d.ParameterAt(0.5));
    } else if (h->ellipse) {
      s = h->ellipse->PointAt(h->t0);
      m = h->ellipse->PointAt(0.5 * h->t0 + 0.5 * h->t1);
    } else {
      continue;
    }
    if (!finite(s) || !finite(m)) continue;
    out.emplace_back(s.x, s.y, s.z);
    out.emplace_back(m.x, m.y, m.z);
    return;
  }
}

// The drawing the pattern is added to, as a drawing made from a SAT file starts.
const DxfSource& blank() {
  static const DxfSource source = [] {
    DxfDrawing drawing;
    std::string error;
    AcDbDatabase db;
    readDxf(blankDrawing(), &db, drawing, error);
    return drawing.source;
  }();
  return source;
}

AcDbObjectId add(AcDbEntity* e) {
  AcDbObjectId id;
  appendToModelSpace(id, e);
  return id;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(sink().rdbuf());
  kvhost::setTranscriptEcho(false);
  // Shared memory when there is some: every run writes and overwrites the hand-off file.
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  driveRoot() = (base / ("kv_plenvar_fuzz_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(std::filesystem::path(driveRoot()) / "C" / "Program Files" /
                                      "Morvanta" / "Plenvar For AutoCAD");
  setHostDriveRoot(driveRoot());
  std::atexit(removeDriveRoot);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sink().str(std::string());
  kvhost::clearTranscript();
  kvhost::clearSelections();
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::vector<AcGePoint3d> at;
  pickPoints(text, at);

  AcDbDatabase* db = kvhost::newDrawing();
  const AcDbObjectId surface = add(new AcDbSurface(text));
  std::vector<AcDbObjectId> picks;
  if (at.size() == 2) {
    picks.push_back(add(new AcDbPoint(at[0])));
    if (!at[0].isEqualTo(at[1])) picks.push_back(add(new AcDbLine(at[0], at[1])));
  }
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  kvhost::queueSelection(picks.empty() ? kvhost::Selection::enter()
                                       : kvhost::Selection::objects(picks));
  flattenCommand();

  std::ostringstream dxf;
  std::vector<AcDbObjectId> added;
  AcDbBlockTableRecord* model = nullptr;
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForRead);
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
  table->close();
  AcDbBlockTableRecordIterator* it = nullptr;
  model->newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    added.push_back(id);
  }
  delete it;
  model->close();
  DxfWriteReport report;
  std::string error;
  writeDxf(blank(), added, dxf, report, error);
  kvhost::closeDrawing();
  return 0;
}
