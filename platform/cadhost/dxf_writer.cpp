#include "dxf_writer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "acadhost.h"
#include "dbbody.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "textconv.h"

namespace {

// Degrees per radian for the angles of arcs.
const double kDegreesPerRadian = 180.0 / std::acos(-1.0);
// DXF text lines are kept below 255 characters; longer modeller data continues in
// group 3.
constexpr size_t kMaxDataLine = 254;

// Handles are upper-case hexadecimal.
std::string handleText(unsigned handle) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf, handle, 16).ptr;
  for (char* c = buf; c != end; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return std::string(buf, end);
}

// Groups go through a buffer of their own in large writes. Without a stream nothing is
// written and only handles are handed out: the counting pass that finds the header's
// next handle before anything is written.
class DxfOut {
 public:
  DxfOut() = default;
  explicit DxfOut(std::ostream& out) : mOut(&out), mBuffer(new char[kBufferSize]) {}
  DxfOut(const DxfOut&) = delete;
  DxfOut& operator=(const DxfOut&) = delete;
  ~DxfOut() { flush(); }

  void group(int code, const char* value, size_t length) {
    if (!mOut) return;
    char head[16];
    char* end = std::to_chars(head, head + sizeof head, code).ptr;
    *end++ = '\n';
    put(head, static_cast<size_t>(end - head));
    put(value, length);
    put("\n", 1);
  }
  void group(int code, const std::string& value) { group(code, value.data(), value.size()); }
  void group(int code, const char* value) { group(code, value, std::strlen(value)); }
  void group(int code, int value) {
    if (!mOut) return;
    char buf[16];
    group(code, buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
  }
  // Full precision: a reader gets back the very same double. The same digits as
  // printf's %.17g, found without its arbitrary-precision arithmetic.
  void real(int code, double value) {
    if (!mOut) return;
    char buf[40];
    const char* end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17).ptr;
    group(code, buf, static_cast<size_t>(end - buf));
  }
  void point(int code, const AcGePoint3d& p) {
    real(code, p.x);
    real(code + 10, p.y);
    real(code + 20, p.z);
  }
  void vector(int code, const AcGeVector3d& v) {
    real(code, v.x);
    real(code + 10, v.y);
    real(code + 20, v.z);
  }
  std::string newHandle() { return handleText(mNext++); }
  unsigned nextHandle() const { return mNext; }

  // Hands what is buffered to the stream; false when the stream has failed.
  bool flush() {
    if (!mOut) return true;
    if (mUsed > 0) mOut->write(mBuffer.get(), static_cast<std::streamsize>(mUsed));
    mUsed = 0;
    return static_cast<bool>(*mOut);
  }

 private:
  static constexpr size_t kBufferSize = size_t(1) << 16;

  void put(const char* text, size_t length) {
    if (length > kBufferSize - mUsed) {
      flush();
      if (length > kBufferSize) {
        mOut->write(text, static_cast<std::streamsize>(length));
        return;
      }
    }
    std::memcpy(mBuffer.get() + mUsed, text, length);
    mUsed += length;
  }

  std::ostream* mOut = nullptr;
  std::unique_ptr<char[]> mBuffer;
  size_t mUsed = 0;
  unsigned mNext = 1;
};

AcGePoint3d toOcs(const AcGePoint3d& p, const AcGeVector3d& n) {
  AcGeVector3d x, y;
  kvhost::arbitraryAxes(n, x, y);
  AcGeVector3d v = p.asVector();
  return AcGePoint3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(n));
}

std::string utf8(const ACHAR* text) { return kvWideToUtf8(text ? text : L""); }

struct Handles {
  std::string blockRecordTable, modelRecord, paperRecord, rootDict, groupDict, layerTable;
};

void entityHead(DxfOut& dxf, const char* type, const std::string& owner, const AcDbEntity& ent,
                std::string* handleOut = nullptr) {
  dxf.group(0, type);
  std::string h = dxf.newHandle();
  if (handleOut) *handleOut = h;
  dxf.group(5, h);
  dxf.group(330, owner);
  dxf.group(100, "AcDbEntity");
  dxf.group(8, utf8(ent.layer()));
  AcCmColor color = ent.color();
  if (color.isByColor()) {
    dxf.group(62, color.colorIndex());
    dxf.group(420, (color.red() << 16) | (color.green() << 8) | color.blue());
  } else if (!color.isByLayer()) {
    dxf.group(62, color.colorIndex());
  }
}

// The modeller text of one SAT line, into `out` (its capacity kept from line to line).
void encodeSatLine(const char* line, size_t length, std::string& out) {
  out.clear();
  out.reserve(length + 8);
  for (size_t k = 0; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(line[k]);
    // Tabs separate SAT tokens like spaces but have no code in the modeller text, and
    // a carriage return left by a Windows line end is not part of the line.
    if (c == '\r') continue;
    if (c == ' ' || c == '\t') {
      out += ' ';
      continue;
    }
    char e = static_cast<char>(159 - c);
    out += e;
    // A caret starts a control character in DXF text; a caret and a space is the caret.
    if (e == '^') out += ' ';
  }
}

bool writeEntity(DxfOut& dxf, const std::string& owner, AcDbEntity* ent) {
  if (AcDbPoint* p = AcDbPoint::cast(ent)) {
    entityHead(dxf, "POINT", owner, *p);
    dxf.group(100, "AcDbPoint");
    dxf.point(10, p->position());
    return true;
  }
  if (AcDbLine* l = AcDbLine::cast(ent)) {
    entityHead(dxf, "LINE", owner, *l);
    dxf.group(100, "AcDbLine");
    dxf.point(10, l->startPoint());
    dxf.point(11, l->endPoint());
    return true;
  }
  if (AcDbCircle* c = AcDbCircle::cast(ent)) {
    entityHead(dxf, "CIRCLE", owner, *c);
    dxf.group(100, "AcDbCircle");
    dxf.point(10, toOcs(c->center(), c->normal()));
    dxf.real(40, c->radius());
    dxf.vector(210, c->normal());
    return true;
  }
  if (AcDbArc* a = AcDbArc::cast(ent)) {
    entityHead(dxf, "ARC", owner, *a);
    dxf.group(100, "AcDbCircle");
    dxf.point(10, toOcs(a->center(), a->normal()));
    dxf.real(40, a->radius());
    dxf.vector(210, a->normal());
    dxf.group(100, "AcDbArc");
    dxf.real(50, a->startAngle() * kDegreesPerRadian);
    dxf.real(51, a->endAngle() * kDegreesPerRadian);
    return true;
  }
  if (AcDbEllipse* e = AcDbEllipse::cast(ent)) {
    if (e->isNull()) return false;
    double t0 = 0, t1 = 0;
    e->getStartParam(t0);
    e->getEndParam(t1);
    entityHead(dxf, "ELLIPSE", owner, *e);
    dxf.group(100, "AcDbEllipse");
    dxf.point(10, e->center());
    dxf.vector(11, e->majorAxis());
    dxf.vector(210, e->normal());
    dxf.real(40, e->radiusRatio());
    dxf.real(41, t0);
    dxf.real(42, t1);
    return true;
  }
  if (AcDbSpline* s = AcDbSpline::cast(ent)) {
    if (s->isNull()) return false;
    int degree = 0;
    Adesk::Boolean rational = false, closed = false, periodic = false;
    AcGePoint3dArray pts;
    AcGeDoubleArray knots, weights;
    double ctrlTol = 0, knotTol = 0;
    s->getNurbsData(degree, rational, closed, periodic, pts, knots, weights, ctrlTol, knotTol);
    entityHead(dxf, "SPLINE", owner, *s);
    dxf.group(100, "AcDbSpline");
    dxf.group(70, (closed ? 1 : 0) | (periodic ? 2 : 0) | (rational ? 4 : 0));
    dxf.group(71, degree);
    dxf.group(72, knots.length());
    dxf.group(73, pts.length());
    dxf.group(74, 0);
    dxf.real(42, knotTol > 0 ? knotTol : 1e-10);
    dxf.real(43, ctrlTol > 0 ? ctrlTol : 1e-10);
    for (double k : knots) dxf.real(40, k);
    if (rational)
      for (double w : weights) dxf.real(41, w);
    for (const AcGePoint3d& p : pts) dxf.point(10, p);
    return true;
  }
  if (AcDb3dPolyline* pl = AcDb3dPolyline::cast(ent)) {
    double t1 = 0;
    if (pl->getEndParam(t1) != Acad::eOk) return false;
    int n = static_cast<int>(t1) + (pl->isClosed() ? 0 : 1);
    std::string handle;
    entityHead(dxf, "POLYLINE", owner, *pl, &handle);
    dxf.group(100, "AcDb3dPolyline");
    dxf.group(66, 1);
    dxf.point(10, AcGePoint3d(0, 0, 0));
    // Spline-fit kinds are written through their vertices, as simple polylines.
    dxf.group(70, 8 | (pl->isClosed() ? 1 : 0));
    for (int i = 0; i < n; ++i) {
      AcGePoint3d v;
      pl->getPointAtParam(i, v);
      entityHead(dxf, "VERTEX", handle, *pl);
      dxf.group(100, "AcDbVertex");
      dxf.group(100, "AcDb3dPolylineVertex");
      dxf.point(10, v);
      dxf.group(70, 32);
    }
    entityHead(dxf, "SEQEND", handle, *pl);
    return true;
  }
  if (const std::string* sat = kvhost::modellerText(ent)) {
    // Release 2000 has no surface entity: a surface is saved as a body.
    const char* type = AcDb3dSolid::cast(ent) ? "3DSOLID" : AcDbRegion::cast(ent) ? "REGION" : "BODY";
    entityHead(dxf, type, owner, *ent);
    dxf.group(100, "AcDbModelerGeometry");
    dxf.group(70, 1);
    std::string enc;
    for (size_t start = 0; start < sat->size();) {
      size_t stop = sat->find('\n', start);
      if (stop == std::string::npos) stop = sat->size();
      encodeSatLine(sat->data() + start, stop - start, enc);
      start = stop + 1;
      int code = 1;
      size_t i = 0;
      do {
        size_t n = std::min(kMaxDataLine, enc.size() - i);
        // Never part a caret from the space that makes it a caret.
        if (i + n < enc.size() && n > 1 && enc[i + n - 1] == '^' && enc[i + n] == ' ') --n;
        dxf.group(code, enc.data() + i, n);
        code = 3;
        i += n;
      } while (i < enc.size());
    }
    return true;
  }
  return false;
}

void tableHead(DxfOut& dxf, const char* name, const std::string& handle, int count) {
  dxf.group(0, "TABLE");
  dxf.group(2, name);
  dxf.group(5, handle);
  dxf.group(330, "0");
  dxf.group(100, "AcDbSymbolTable");
  dxf.group(70, count);
}

void recordHead(DxfOut& dxf, const char* type, const std::string& table, const char* subclass,
                const std::string& name, std::string* handleOut = nullptr,
                int handleCode = 5) {
  dxf.group(0, type);
  std::string h = dxf.newHandle();
  if (handleOut) *handleOut = h;
  dxf.group(handleCode, h);
  dxf.group(330, table);
  dxf.group(100, "AcDbSymbolTableRecord");
  dxf.group(100, subclass);
  dxf.group(2, name);
  dxf.group(70, 0);
}

// Everything after the header: tables, blocks, entities, objects and the end of file.
void writeSections(AcDbDatabase* db, DxfOut& dxf, int& skipped) {
  skipped = 0;
  Handles h;

  // Tables.
  dxf.group(0, "SECTION");
  dxf.group(2, "TABLES");

  std::string vport = dxf.newHandle();
  tableHead(dxf, "VPORT", vport, 1);
  recordHead(dxf, "VPORT", vport, "AcDbViewportTableRecord", "*Active");
  dxf.point(10, AcGePoint3d(0, 0, 0));
  dxf.real(11, 1);
  dxf.real(21, 1);
  dxf.real(12, 0);
  dxf.real(22, 0);
  dxf.real(40, 100);
  dxf.real(41, 1.5);
  dxf.group(0, "ENDTAB");

  std::string ltype = dxf.newHandle();
  tableHead(dxf, "LTYPE", ltype, 3);
  for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
    recordHead(dxf, "LTYPE", ltype, "AcDbLinetypeTableRecord", name);
    dxf.group(3, std::string(std::string(name) == "Continuous" ? "Solid line" : ""));
    dxf.group(72, 65);
    dxf.group(73, 0);
    dxf.real(40, 0);
  }
  dxf.group(0, "ENDTAB");

  h.layerTable = dxf.newHandle();
  std::vector<std::pair<std::string, AcCmColor>> layers;
  AcDbLayerTable* layerTable = nullptr;
  if (db->getLayerTable(layerTable, AcDb::kForRead) == Acad::eOk) {
    AcDbSymbolTableIterator* it = nullptr;
    layerTable->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbSymbolTableRecord* rec = nullptr;
      if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk) continue;
      layers.emplace_back(utf8(rec->name()), AcDbLayerTableRecord::cast(rec)->color());
      rec->close();
    }
    delete it;
    layerTable->close();
  }
  tableHead(dxf, "LAYER", h.layerTable, static_cast<int>(layers.size()));
  for (const auto& layer : layers) {
    recordHead(dxf, "LAYER", h.layerTable, "AcDbLayerTableRecord", layer.first);
    dxf.group(62, layer.second.colorIndex());
    if (layer.second.isByColor())
      dxf.group(420, (layer.second.red() << 16) | (layer.second.green() << 8) |
                         layer.second.blue());
    dxf.group(6, "Continuous");
  }
  dxf.group(0, "ENDTAB");

  std::string style = dxf.newHandle();
  tableHead(dxf, "STYLE", style, 1);
  recordHead(dxf, "STYLE", style, "AcDbTextStyleTableRecord", "Standard");
  dxf.real(40, 0);
  dxf.real(41, 1);
  dxf.real(50, 0);
  dxf.group(71, 0);
  dxf.real(42, 2.5);
  dxf.group(3, "txt");
  dxf.group(4, "");
  dxf.group(0, "ENDTAB");

  for (const char* name : {"VIEW", "UCS"}) {
    tableHead(dxf, name, dxf.newHandle(), 0);
    dxf.group(0, "ENDTAB");
  }

  std::string appid = dxf.newHandle();
  tableHead(dxf, "APPID", appid, 1);
  recordHead(dxf, "APPID", appid, "AcDbRegAppTableRecord", "ACAD");
  dxf.group(0, "ENDTAB");

  std::string dimstyle = dxf.newHandle();
  tableHead(dxf, "DIMSTYLE", dimstyle, 1);
  dxf.group(100, "AcDbDimStyleTable");
  recordHead(dxf, "DIMSTYLE", dimstyle, "AcDbDimStyleTableRecord", "Standard", nullptr, 105);
  dxf.group(0, "ENDTAB");

  h.blockRecordTable = dxf.newHandle();
  tableHead(dxf, "BLOCK_RECORD", h.blockRecordTable, 2);
  recordHead(dxf, "BLOCK_RECORD", h.blockRecordTable, "AcDbBlockTableRecord", "*Model_Space",
             &h.modelRecord);
  recordHead(dxf, "BLOCK_RECORD", h.blockRecordTable, "AcDbBlockTableRecord", "*Paper_Space",
             &h.paperRecord);
  dxf.group(0, "ENDTAB");
  dxf.group(0, "ENDSEC");

  // Blocks: model and paper space hold no definitions of their own.
  dxf.group(0, "SECTION");
  dxf.group(2, "BLOCKS");
  for (int paper = 0; paper < 2; ++paper) {
    const std::string& owner = paper ? h.paperRecord : h.modelRecord;
    const char* name = paper ? "*Paper_Space" : "*Model_Space";
    dxf.group(0, "BLOCK");
    dxf.group(5, dxf.newHandle());
    dxf.group(330, owner);
    dxf.group(100, "AcDbEntity");
    if (paper) dxf.group(67, 1);
    dxf.group(8, "0");
    dxf.group(100, "AcDbBlockBegin");
    dxf.group(2, name);
    dxf.group(70, 0);
    dxf.point(10, AcGePoint3d(0, 0, 0));
    dxf.group(3, name);
    dxf.group(1, "");
    dxf.group(0, "ENDBLK");
    dxf.group(5, dxf.newHandle());
    dxf.group(330, owner);
    dxf.group(100, "AcDbEntity");
    if (paper) dxf.group(67, 1);
    dxf.group(8, "0");
    dxf.group(100, "AcDbBlockEnd");
  }
  dxf.group(0, "ENDSEC");

  // Entities of model space in the order they were appended.
  dxf.group(0, "SECTION");
  dxf.group(2, "ENTITIES");
  AcDbBlockTable* blocks = nullptr;
  if (db->getSymbolTable(blocks, AcDb::kForRead) == Acad::eOk) {
    AcDbBlockTableRecord* model = nullptr;
    if (blocks->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead) == Acad::eOk) {
      AcDbBlockTableRecordIterator* it = nullptr;
      model->newIterator(it);
      for (; !it->done(); it->step()) {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk) {
          ++skipped;
          continue;
        }
        if (!writeEntity(dxf, h.modelRecord, ent)) ++skipped;
        ent->close();
      }
      delete it;
      model->close();
    }
    blocks->close();
  }
  dxf.group(0, "ENDSEC");

  // Objects: the root dictionary with the group dictionary.
  h.rootDict = dxf.newHandle();
  h.groupDict = dxf.newHandle();
  dxf.group(0, "SECTION");
  dxf.group(2, "OBJECTS");
  dxf.group(0, "DICTIONARY");
  dxf.group(5, h.rootDict);
  dxf.group(330, "0");
  dxf.group(100, "AcDbDictionary");
  dxf.group(281, 1);
  dxf.group(3, "ACAD_GROUP");
  dxf.group(350, h.groupDict);
  dxf.group(0, "DICTIONARY");
  dxf.group(5, h.groupDict);
  dxf.group(330, h.rootDict);
  dxf.group(100, "AcDbDictionary");
  dxf.group(281, 1);
  dxf.group(0, "ENDSEC");
  dxf.group(0, "EOF");
}

}  // namespace

std::string encodeSatLine(const std::string& line) {
  std::string out;
  encodeSatLine(line.data(), line.size(), out);
  return out;
}

bool writeDxf(AcDbDatabase* db, std::ostream& out, int& skipped) {
  // The header names the next free handle: a first pass counts the handles, writing
  // nothing, so that the second can write the whole drawing straight to the stream.
  unsigned seed = 0;
  {
    DxfOut counter;
    writeSections(db, counter, skipped);
    seed = counter.nextHandle();
  }
  DxfOut dxf(out);
  dxf.group(0, "SECTION");
  dxf.group(2, "HEADER");
  dxf.group(9, "$ACADVER");
  dxf.group(1, "AC1015");
  dxf.group(9, "$DWGCODEPAGE");
  dxf.group(3, "ANSI_1252");
  dxf.group(9, "$HANDSEED");
  dxf.group(5, handleText(seed));
  dxf.group(0, "ENDSEC");
  dxf.group(0, "SECTION");
  dxf.group(2, "CLASSES");
  dxf.group(0, "ENDSEC");
  writeSections(db, dxf, skipped);
  if (!dxf.flush()) return false;
  out.flush();
  return static_cast<bool>(out);
}
