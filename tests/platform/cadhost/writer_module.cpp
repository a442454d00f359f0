// An application for the host program's tests: its command "kvwrite" asks the two
// prompts the way plenvar does, writes one entity of every kind the DXF output covers
// (the first on the picked surface's layer), exports the picked surface through the
// drive mapping, and records every entity of model space as JSON (to the file named by
// KV_EXPECT_JSON) for the reader's check. "kvcopy" adds a copy of every picked point and
// curve, so that what the host program read of a drawing can be seen in what it writes;
// "kvnan" draws entities holding numbers that are not finite.
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acrxEntryPoint.h"
#include "acutads.h"
#include "adslib.h"
#include "dbapserv.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drivemap.h"

namespace {

// Four commands, listed in kCommands, share one shape: two pick calls (a single object, then a
// selection ended by Enter), then work on model space. Every new entity goes through append, which
// adds it and closes it. kvwrite and kvstop export the last picked surface with AcDbBody::acisOut
// to kBufferPath and then read or overwrite the file at hostFilePath of that path. describe and
// copyOf handle the same entity kinds, and both read splines through SplineData.
const ACHAR kBufferPath[] = ACRX_T("C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat");

// %.17g lets each double round-trip through the JSON exactly.
std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}
std::string pt(const AcGePoint3d& p) {
  return "[" + num(p.x) + "," + num(p.y) + "," + num(p.z) + "]";
}
std::string vec(const AcGeVector3d& v) {
  return "[" + num(v.x) + "," + num(v.y) + "," + num(v.z) + "]";
}
std::string text(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Gathers getNurbsData's outputs; the parameter range t1, t2 is dropped.
struct SplineData {
  int degree = 0;
  Adesk::Boolean rational = false, closed = false, periodic = false;
  AcGePoint3dArray pts;
  AcGeDoubleArray knots, weights;
  explicit SplineData(const AcDbSpline* s) {
    double t1 = 0, t2 = 0;
    s->getNurbsData(degree, rational, closed, periodic, pts, knots, weights, t1, t2);
  }
};

// Entities of any other kind give {"type":"OTHER"}, so the array still has one element per model
// space entity.
std::string describe(AcDbEntity* ent) {
  std::ostringstream j;
  if (AcDbPoint* p = AcDbPoint::cast(ent)) {
    j << "{\"type\":\"POINT\",\"location\":" << pt(p->position()) << "}";
  } else if (AcDbLine* l = AcDbLine::cast(ent)) {
    j << "{\"type\":\"LINE\",\"start\":" << pt(l->startPoint()) << ",\"end\":" << pt(l->endPoint())
      << "}";
  } else if (AcDbCircle* c = AcDbCircle::cast(ent)) {
    j << "{\"type\":\"CIRCLE\",\"center\":" << pt(c->center()) << ",\"radius\":" << num(c->radius())
      << ",\"normal\":" << vec(c->normal()) << "}";
  } else if (AcDbArc* a = AcDbArc::cast(ent)) {
    AcGePoint3d s, e;
    // Start and end points are recorded beside the angles so the reader can check both.
    a->getStartPoint(s);
    a->getEndPoint(e);
    j << "{\"type\":\"ARC\",\"center\":" << pt(a->center()) << ",\"radius\":" << num(a->radius())
      << ",\"normal\":" << vec(a->normal()) << ",\"start_angle\":" << num(a->startAngle())
      << ",\"end_angle\":" << num(a->endAngle()) << ",\"start_point\":" << pt(s)
      << ",\"end_point\":" << pt(e) << "}";
  } else if (AcDbEllipse* el = AcDbEllipse::cast(ent)) {
    double t0 = 0, t1 = 0;
    el->getStartParam(t0);
    el->getEndParam(t1);
    j << "{\"type\":\"ELLIPSE\",\"center\":" << pt(el->center()) << ",\"major_axis\":"
      << vec(el->majorAxis()) << ",\"normal\":" << vec(el->normal()) << ",\"ratio\":"
      << num(el->radiusRatio()) << ",\"start_param\":" << num(t0) << ",\"end_param\":" << num(t1)
      << "}";
  } else if (AcDbSpline* sp = AcDbSpline::cast(ent)) {
    const SplineData d(sp);
    const int degree = d.degree;
    const bool closed = d.closed, rational = d.rational;
    const AcGePoint3dArray& pts = d.pts;
    const AcGeDoubleArray &knots = d.knots, &weights = d.weights;
    // The periodic flag is read but not written to the JSON.
    j << "{\"type\":\"SPLINE\",\"degree\":" << degree << ",\"closed\":" << (closed ? "true" : "false")
      << ",\"rational\":" << (rational ? "true" : "false") << ",\"knots\":[";
    for (int i = 0; i < knots.length(); ++i) j << (i ? "," : "") << num(knots[i]);
    j << "],\"weights\":[";
    for (int i = 0; i < weights.length(); ++i) j << (i ? "," : "") << num(weights[i]);
    j << "],\"control_points\":[";
    for (int i = 0; i < pts.length(); ++i) j << (i ? "," : "") << pt(pts[i]);
    j << "]}";
  } else if (AcDb3dPolyline* pl = AcDb3dPolyline::cast(ent)) {
    double t1 = 0;
    pl->getEndParam(t1);
    // Counts one parameter unit per segment. An open polyline with 4 vertices ends at 3, giving
    // 3+1 vertices; a closed one with 3 vertices has a closing segment, ends at 3, and gives 3.
    int n = static_cast<int>(t1) + (pl->isClosed() ? 0 : 1);
    j << "{\"type\":\"POLYLINE\",\"closed\":" << (pl->isClosed() ? "true" : "false")
      << ",\"vertices\":[";
    for (int i = 0; i < n; ++i) {
      AcGePoint3d v;
      pl->getPointAtParam(i, v);
      j << (i ? "," : "") << pt(v);
    }
    j << "]}";
  } else if (AcDbSurface* sf = AcDbSurface::cast(ent)) {
    j << "{\"type\":\"SURFACE\",\"sat\":" << text(sf->satText()) << "}";
  } else {
    j << "{\"type\":\"OTHER\"}";
  }
  return j.str();
}

// The block table is closed before appending. Both model space and ent are closed afterwards, so
// callers must not touch ent after this.
AcDbObjectId append(AcDbEntity* ent) {
  AcDbBlockTable* table = nullptr;
  acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
  table->close();
  AcDbObjectId id;
  model->appendAcDbEntity(id, ent);
  model->close();
  ent->close();
  return id;
}

// Returns acedSSGet's code. On anything but RTNORM, ids is left as it was and there is no
// selection set to free. Otherwise the id of every selected entity is appended in selection order.
int pick(const ACHAR* prompt, const ACHAR* mode, AcDbObjectIdArray& ids) {
  acutPrintf(prompt);
  ads_name ss;
  int rc = acedSSGet(mode, nullptr, nullptr, nullptr, ss);
  if (rc != RTNORM) return rc;
  Adesk::Int32 len = 0;
  acedSSLength(ss, &len);
  for (Adesk::Int32 i = 0; i < len; ++i) {
    ads_name ent;
    acedSSName(ss, i, ent);
    AcDbObjectId id;
    acdbGetObjectId(id, ent);
    ids.append(id);
  }
  acedSSFree(ss);
  return rc;
}

void writeEverything() {
  AcDbObjectIdArray surface, picks;
  int first = pick(ACRX_T("\n Pick the surface:"), ACRX_T(":S"), surface);
  int second = pick(ACRX_T("\n Pick points (<Enter> to end):"), ACRX_T(":E"), picks);
  // Prints both return codes and both counts, so a test can see from the output how the host
  // answered each prompt.
  acutPrintf(ACRX_T("\n prompts answered %d %d with %d and %d objects"), first, second,
             surface.length(), picks.length());

  // Stays "0" when nothing was picked or the surface would not open.
  std::wstring surfaceLayer = L"0";
  if (!surface.isEmpty()) {
    AcDbEntity* ent = nullptr;
    // Only the last picked entity is used as the surface.
    if (acdbOpenAcDbEntity(ent, surface.last(), AcDb::kForRead) == Acad::eOk) {
      surfaceLayer = ent->layer();
      AcDbVoidPtrArray list;
      list.append(ent);
      Acad::ErrorStatus es = AcDbBody::acisOut(kBufferPath, list);
      std::ifstream exported(hostFilePath(kBufferPath), std::ios::binary | std::ios::ate);
      // ios::ate leaves the read position at the end, so tellg gives the size; −1 means the
      // exported file could not be opened.
      const long size = exported ? static_cast<long>(exported.tellg()) : -1L;
      acutPrintf(ACRX_T("\n export status %d, %ld bytes"), static_cast<int>(es), size);
      ent->close();
    }
  }
  // Something else takes the output's place while the command runs.
  if (const char* occupy = std::getenv("KV_OCCUPY")) ::mkdir(occupy, 0755);

  const double pi = std::acos(-1.0);
  // The first line goes on the surface's layer, whatever its name.
  auto* line = new AcDbLine(AcGePoint3d(1.5, -2.25, 3), AcGePoint3d(4.125, 5, -6.5));
  line->setLayer(surfaceLayer.c_str());
  append(line);
  append(new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d(0.3, -0.4, 0.8).normal(), 2.5));
  append(new AcDbArc(AcGePoint3d(-1, 0.5, 2), AcGeVector3d(0, 0, -1), 3, 0.25, 4.0));
  // Start angle 5.5 is past end angle 1.0, so this arc runs through angle 0.
  append(new AcDbArc(AcGePoint3d(7, 8, 9), AcGeVector3d(1, 2, 3).normal(), 1.75, 5.5, 1.0));
  append(new AcDbEllipse(AcGePoint3d(2, 2, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(3, 1, 0), 0.4,
                         0.5, 2.5));
  // A full ellipse, parameters 0 to 2π, on a tilted plane; the one above is partial, 0.5 to 2.5.
  append(new AcDbEllipse(AcGePoint3d(0, 0, 1), AcGeVector3d(0, 1, 1).normal(),
                         AcGeVector3d(2, 0, 0), 0.75, 0, 2 * pi));
  AcGePoint3dArray pts;
  for (int i = 0; i < 5; ++i) pts.append(AcGePoint3d(i * 1.1, std::sin(i * 0.7), 0.01 * i * i));
  AcGeDoubleArray knots, none;
  // 9 knots = 5 control points + degree 3 + 1, clamped with four repeats at each end and one
  // interior knot at 0.4. The empty weights make it non-rational.
  for (double k : {0.0, 0.0, 0.0, 0.0, 0.4, 1.3, 1.3, 1.3, 1.3}) knots.append(k);
  append(new AcDbSpline(3, false, false, false, pts, knots, none));
  AcGePoint3dArray arcPts;
  arcPts.append(AcGePoint3d(2, 0, 0));
  arcPts.append(AcGePoint3d(2, 2, 0));
  arcPts.append(AcGePoint3d(0, 2, 0));
  AcGeDoubleArray arcKnots, weights;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) arcKnots.append(k);
  // A rational quadratic quarter circle of radius 2 around the origin; the middle weight √0.5 is
  // cos 45°.
  for (double w : {1.0, std::sqrt(0.5), 1.0}) weights.append(w);
  append(new AcDbSpline(2, true, false, false, arcPts, arcKnots, weights));
  AcGePoint3dArray verts;
  verts.append(AcGePoint3d(0, 0, 0));
  verts.append(AcGePoint3d(1.25, 0.5, 0.1));
  verts.append(AcGePoint3d(2, 3, -0.3));
  verts.append(AcGePoint3d(-1, 2, 0.7));
  append(new AcDb3dPolyline(AcDb::k3dSimplePoly, verts, false));
  // Dropping (−1,2,0.7) leaves three vertices for the closed polyline.
  verts.removeLast();
  append(new AcDb3dPolyline(AcDb::k3dSimplePoly, verts, true));
  for (const AcDbObjectId& id : picks) {
    AcDbPoint* p = nullptr;
    // Picks that do not open as an AcDbPoint are skipped.
    if (acdbOpenObject(p, id, AcDb::kForRead) != Acad::eOk) continue;
    // Made while its pick is open: the host counts it as drawn for that pick.
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), p->position());
    p->close();
    append(line);
  }

  const char* path = std::getenv("KV_EXPECT_JSON");
  // Without KV_EXPECT_JSON the entities are still drawn, but nothing is recorded.
  if (!path) return;
  std::ofstream out(path);
  out << "[";
  AcDbBlockTable* table = nullptr;
  acdbHostApplicationServices()->workingDatabase()->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
  table->close();
  AcDbBlockTableRecordIterator* it = nullptr;
  model->newIterator(it);
  bool firstEntity = true;
  // Walks all of model space in database order, so the picked surface and points appear as well as
  // the new entities.
  for (; !it->done(); it->step()) {
    AcDbEntity* ent = nullptr;
    it->getEntity(ent, AcDb::kForRead);
    out << (firstEntity ? "" : ",\n") << describe(ent);
    firstEntity = false;
    ent->close();
  }
  delete it;
  model->close();
  out << "]\n";
}

// A new entity with the geometry of a point or curve, or null.
AcDbEntity* copyOf(AcDbEntity* ent) {
  // Copies take only geometry; layer and other properties are the new entity's defaults.
  if (AcDbPoint* p = AcDbPoint::cast(ent)) return new AcDbPoint(p->position());
  if (AcDbLine* l = AcDbLine::cast(ent)) return new AcDbLine(l->startPoint(), l->endPoint());
  if (AcDbCircle* c = AcDbCircle::cast(ent)) return new AcDbCircle(c->center(), c->normal(), c->radius());
  if (AcDbArc* a = AcDbArc::cast(ent))
    return new AcDbArc(a->center(), a->normal(), a->radius(), a->startAngle(), a->endAngle());
  if (AcDbEllipse* e = AcDbEllipse::cast(ent))
    return new AcDbEllipse(e->center(), e->normal(), e->majorAxis(), e->radiusRatio(),
                           e->startAngle(), e->endAngle());
  if (AcDbSpline* s = AcDbSpline::cast(ent)) {
    const SplineData d(s);
    return new AcDbSpline(d.degree, d.rational, d.closed, d.periodic, d.pts, d.knots, d.weights);
  }
  if (AcDb3dPolyline* pl = AcDb3dPolyline::cast(ent)) {
    double t1 = 0;
    pl->getEndParam(t1);
    AcGePoint3dArray verts;
    // Uses the same vertex count rule as describe.
    for (int i = 0; i < static_cast<int>(t1) + (pl->isClosed() ? 0 : 1); ++i) {
      AcGePoint3d v;
      pl->getPointAtParam(i, v);
      verts.append(v);
    }
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, verts, pl->isClosed());
  }
  return nullptr;
}

void copyPicks() {
  AcDbObjectIdArray surface, picks;
  pick(ACRX_T("\n Pick the surface:"), ACRX_T(":S"), surface);
  pick(ACRX_T("\n Pick points and curves (<Enter> to end):"), ACRX_T(":E"), picks);
  for (const AcDbObjectId& id : picks) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbEntity* copy = copyOf(ent);
    // The source is closed before its copy is appended. Kinds copyOf does not handle return null
    // and are skipped.
    ent->close();
    if (copy) append(copy);
  }
}

// Draws what no drawing can hold beside what it can: entities with a coordinate that is
// not a number or infinite, and one line that is sound.
void drawNonFinite() {
  AcDbObjectIdArray surface, picks;
  pick(ACRX_T("\n Pick the surface:"), ACRX_T(":S"), surface);
  pick(ACRX_T("\n Pick points (<Enter> to end):"), ACRX_T(":E"), picks);
  // Of the four entities drawn, only the second line has all-finite values.
  const double nan = std::nan(""), inf = HUGE_VAL;
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(nan, 1, 0)));
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0)));
  append(new AcDbPoint(AcGePoint3d(0, -inf, 0)));
  append(new AcDbCircle(AcGePoint3d(nan, 0, 0), AcGeVector3d(0, 0, 1), 1));
}

// Picks and exports like kvwrite, leaves plenvar's note in the hand-off file, then stops
// the program by the signal whose number KV_SIGNAL gives, as a user's Ctrl-C or kill
// would in the middle of a run.
void stopMidway() {
  AcDbObjectIdArray surface, picks;
  pick(ACRX_T("\n Pick the surface:"), ACRX_T(":S"), surface);
  pick(ACRX_T("\n Pick points (<Enter> to end):"), ACRX_T(":E"), picks);
  AcDbEntity* ent = nullptr;
  // Runs only when a surface was picked and opens. The note then overwrites the exported file.
  if (!surface.isEmpty() && acdbOpenAcDbEntity(ent, surface.last(), AcDb::kForRead) == Acad::eOk) {
    AcDbVoidPtrArray list;
    list.append(ent);
    AcDbBody::acisOut(kBufferPath, list);
    ent->close();
    std::ofstream(hostFilePath(kBufferPath)) << " please don't delete this file. \n";
  }
  append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  const char* sig = std::getenv("KV_SIGNAL");
  // When KV_SIGNAL is unset the command ends normally, with the line already drawn.
  if (sig) std::raise(std::atoi(sig));
}

HINSTANCE gInstance = nullptr;
// Each entry gives the group, global and local names, modal flag and handler.
const AcRxCommandEntry kCommands[] = {
    {ACRX_T("KVTEST"), ACRX_T("kvwrite"), ACRX_T("kvwrite"), ACRX_CMD_MODAL, writeEverything,
     nullptr, -1},
    {ACRX_T("KVTEST"), ACRX_T("kvstop"), ACRX_T("kvstop"), ACRX_CMD_MODAL, stopMidway, nullptr, -1},
    {ACRX_T("KVTEST"), ACRX_T("kvcopy"), ACRX_T("kvcopy"), ACRX_CMD_MODAL, copyPicks, nullptr, -1},
    {ACRX_T("KVTEST"), ACRX_T("kvnan"), ACRX_T("kvnan"), ACRX_CMD_MODAL, drawNonFinite, nullptr, -1},
};
// 4 is the number of entries in kCommands and must change with it.
const AcRxAppTables kTables = {&gInstance, kCommands, 4, nullptr, 0, nullptr, 0};

class WriterApp : public AcRxArxApp {
 public:
  constexpr WriterApp() : AcRxArxApp(&kTables) {}
};
WriterApp theApp;

}  // namespace

// Forwards every message to theApp, which registers kCommands from kTables.
AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  return theApp.acrxEntryPoint(msg, pkt);
}
