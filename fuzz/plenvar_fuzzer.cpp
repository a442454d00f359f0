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
#include "dxf_writer.h"
#include "entity_writer.h"
#include "flatten_command.h"
#include "host_setup.h"
#include "sat_reader.h"
#include "sat_text.h"

namespace {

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
  fuzzhost::setUp("kv_plenvar_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzhost::startInput();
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
  const std::vector<AcDbObjectId> added = kvhost::modelSpaceIds(db);
  DxfWriteReport report;
  std::string error;
  writeDxf(blank(), added, dxf, report, error);
  kvhost::closeDrawing();
  return 0;
}
