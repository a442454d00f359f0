#include "dxf_writer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

#include "acadhost.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dxf_text.h"

namespace {

// Degrees per radian for the angles of arcs.
const double kDegreesPerRadian = 180.0 / std::acos(-1.0);
// DXF text lines are kept below 255 characters; longer modeller data continues in
// group 3.
constexpr size_t kMaxDataLine = 254;
// The release a drawing made from nothing is written in: the last that keeps a surface's
// modeller data as SAT text in the entity.
const char kBlankRelease[] = "AC1024";

// Handles are upper-case hexadecimal.
std::string handleText(uint64_t handle) {
  char buf[24];
  char* end = std::to_chars(buf, buf + sizeof buf, handle, 16).ptr;
  for (char* c = buf; c != end; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return std::string(buf, end);
}

// Release 2007 (AC1021) and later have surface entities.
bool hasSurfaceEntity(const std::string& version) {
  return version.size() == 6 && std::atoi(version.c_str() + 2) >= 1021;
}

// Groups go through a buffer of their own in large writes. Without a stream nothing is
// written: the entity is only checked (every number finite, no control character in a
// text) and its handles counted, before anything of it is written.
class DxfOut {
 public:
  explicit DxfOut(uint64_t firstHandle) : mNext(firstHandle) {}
  DxfOut(std::ostream& out, const std::string& lineEnd, uint64_t firstHandle)
      : mOut(&out), mBuffer(new char[kBufferSize]), mLineEnd(lineEnd), mNext(firstHandle) {}
  DxfOut(const DxfOut&) = delete;
  DxfOut& operator=(const DxfOut&) = delete;
  ~DxfOut() { flush(); }

  void group(int code, const char* value, size_t length) {
    if (!mOut) {
      for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 && c != '\t') mBad = "a text with a control character";
      }
      return;
    }
    // Codes right-aligned in three columns, as the format's own writers set them.
    char head[16];
    char* end = std::to_chars(head + 3, head + sizeof head, code).ptr;
    char* begin = std::min(end - 3, head + 3);
    std::fill(begin, head + 3, ' ');
    put(begin, static_cast<size_t>(end - begin));
    put(mLineEnd.data(), mLineEnd.size());
    put(value, length);
    put(mLineEnd.data(), mLineEnd.size());
  }
  void group(int code, const std::string& value) { group(code, value.data(), value.size()); }
  void groups(std::initializer_list<std::pair<int, std::string>> list) {
    for (const auto& g : list) group(g.first, g.second);
  }
  void group(int code, const char* value) { group(code, value, std::strlen(value)); }
  void group(int code, int value) {
    char buf[16];
    group(code, buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
  }
  // Full precision: a reader gets back the very same double. The same digits as
  // printf's %.17g, found without its arbitrary-precision arithmetic, always with a
  // decimal point ("0.0", "1.0e-10"): readers that skip an entity line by line take a
  // bare "0" for the start of the next one.
  void real(int code, double value) {
    if (!mOut) {
      if (!std::isfinite(value)) mBad = "a number that is not finite";
      return;
    }
    char buf[40];
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17).ptr;
    if (std::find(buf, end, '.') == end) {
      char* e = std::find(buf, end, 'e');
      std::memmove(e + 2, e, static_cast<size_t>(end - e));
      e[0] = '.';
      e[1] = '0';
      end += 2;
    }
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
  // Bytes as they stand.
  void raw(const char* text, size_t length) {
    if (mOut) put(text, length);
  }
  std::string newHandle() { return handleText(mNext++); }
  uint64_t nextHandle() const { return mNext; }
  // Why what was checked cannot be written, or null.
  const char* bad() const { return mBad; }
  void refuse(const char* why) { mBad = why; }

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
  std::string mLineEnd = "\n";
  uint64_t mNext = 1;
  const char* mBad = nullptr;
};

AcGePoint3d toOcs(const AcGePoint3d& p, const AcGeVector3d& n) {
  AcGeVector3d x, y;
  kvhost::arbitraryAxes(n, x, y);
  AcGeVector3d v = p.asVector();
  return AcGePoint3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(n));
}

// What an entity is written with besides its own data.
struct Context {
  const DxfTextCodec& codec;
  std::string owner;     // model space's block record
  bool surfaceEntities;  // the release has SURFACE
};

void entityHead(DxfOut& dxf, const char* type, const Context& cx, const std::string& owner,
                const AcDbEntity& ent, std::string* handleOut = nullptr) {
  dxf.group(0, type);
  std::string h = dxf.newHandle();
  if (handleOut) *handleOut = h;
  dxf.group(5, h);
  if (!owner.empty()) dxf.group(330, owner);
  dxf.group(100, "AcDbEntity");
  const ACHAR* layer = ent.layer();
  dxf.group(8, cx.codec.encode(layer && *layer ? layer : L"0"));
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

void modellerData(DxfOut& dxf, const std::string& sat) {
  dxf.group(100, "AcDbModelerGeometry");
  dxf.group(70, 1);
  std::string enc;
  for (size_t start = 0; start < sat.size();) {
    size_t stop = sat.find('\n', start);
    if (stop == std::string::npos) stop = sat.size();
    encodeSatLine(sat.data() + start, stop - start, enc);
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
}

// One entity; false for a kind this writer does not cover.
bool writeEntity(DxfOut& dxf, const Context& cx, AcDbEntity* ent) {
  const std::string& owner = cx.owner;
  if (AcDbPoint* p = AcDbPoint::cast(ent)) {
    entityHead(dxf, "POINT", cx, owner, *p);
    dxf.group(100, "AcDbPoint");
    dxf.point(10, p->position());
    return true;
  }
  if (AcDbLine* l = AcDbLine::cast(ent)) {
    entityHead(dxf, "LINE", cx, owner, *l);
    dxf.group(100, "AcDbLine");
    dxf.point(10, l->startPoint());
    dxf.point(11, l->endPoint());
    return true;
  }
  if (AcDbCircle* c = AcDbCircle::cast(ent)) {
    entityHead(dxf, "CIRCLE", cx, owner, *c);
    dxf.group(100, "AcDbCircle");
    dxf.point(10, toOcs(c->center(), c->normal()));
    dxf.real(40, c->radius());
    dxf.vector(210, c->normal());
    return true;
  }
  if (AcDbArc* a = AcDbArc::cast(ent)) {
    entityHead(dxf, "ARC", cx, owner, *a);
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
    if (e->isNull()) {
      dxf.refuse("axes that describe no ellipse");
      return true;
    }
    double t0 = 0, t1 = 0;
    e->getStartParam(t0);
    e->getEndParam(t1);
    entityHead(dxf, "ELLIPSE", cx, owner, *e);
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
    if (s->isNull()) {
      dxf.refuse("data that describe no spline");
      return true;
    }
    int degree = 0;
    Adesk::Boolean rational = false, closed = false, periodic = false;
    AcGePoint3dArray pts;
    AcGeDoubleArray knots, weights;
    double ctrlTol = 0, knotTol = 0;
    s->getNurbsData(degree, rational, closed, periodic, pts, knots, weights, ctrlTol, knotTol);
    entityHead(dxf, "SPLINE", cx, owner, *s);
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
    if (pl->getEndParam(t1) != Acad::eOk) {
      dxf.refuse("no vertices");
      return true;
    }
    int n = static_cast<int>(t1) + (pl->isClosed() ? 0 : 1);
    std::string handle;
    entityHead(dxf, "POLYLINE", cx, owner, *pl, &handle);
    dxf.group(100, "AcDb3dPolyline");
    dxf.group(66, 1);
    dxf.point(10, AcGePoint3d(0, 0, 0));
    // Spline-fit kinds are written through their vertices, as simple polylines.
    dxf.group(70, 8 | (pl->isClosed() ? 1 : 0));
    for (int i = 0; i < n; ++i) {
      AcGePoint3d v;
      pl->getPointAtParam(i, v);
      entityHead(dxf, "VERTEX", cx, handle, *pl);
      dxf.group(100, "AcDbVertex");
      dxf.group(100, "AcDb3dPolylineVertex");
      dxf.point(10, v);
      dxf.group(70, 32);
    }
    entityHead(dxf, "SEQEND", cx, handle, *pl);
    return true;
  }
  if (const std::string* sat = kvhost::modellerText(ent)) {
    const bool solid = AcDb3dSolid::cast(ent), region = AcDbRegion::cast(ent);
    const bool surface = AcDbSurface::cast(ent) && cx.surfaceEntities;
    // Releases before 2007 have no surface entity: a surface is saved as a body there.
    const char* type = solid ? "3DSOLID" : region ? "REGION" : surface ? "SURFACE" : "BODY";
    entityHead(dxf, type, cx, owner, *ent);
    modellerData(dxf, *sat);
    if (surface) {
      dxf.group(100, "AcDbSurface");
      dxf.group(71, 0);
      dxf.group(72, 0);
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
                const char* name, std::string* handleOut = nullptr, int handleCode = 5) {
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

// Everything of a drawing without entities after its header: tables, blocks, an empty
// ENTITIES section, objects and the end of file.
void blankSections(DxfOut& dxf) {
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
    dxf.group(3, std::strcmp(name, "Continuous") == 0 ? "Solid line" : "");
    dxf.group(72, 65);
    dxf.group(73, 0);
    dxf.real(40, 0);
  }
  dxf.group(0, "ENDTAB");

  std::string layer = dxf.newHandle();
  tableHead(dxf, "LAYER", layer, 1);
  recordHead(dxf, "LAYER", layer, "AcDbLayerTableRecord", "0");
  dxf.group(62, 7);
  dxf.group(6, "Continuous");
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

  std::string blockRecords = dxf.newHandle(), model, paper;
  tableHead(dxf, "BLOCK_RECORD", blockRecords, 2);
  recordHead(dxf, "BLOCK_RECORD", blockRecords, "AcDbBlockTableRecord", "*Model_Space", &model);
  recordHead(dxf, "BLOCK_RECORD", blockRecords, "AcDbBlockTableRecord", "*Paper_Space", &paper);
  dxf.group(0, "ENDTAB");
  dxf.group(0, "ENDSEC");

  // Blocks: model and paper space hold no definitions of their own.
  dxf.group(0, "SECTION");
  dxf.group(2, "BLOCKS");
  for (int inPaper = 0; inPaper < 2; ++inPaper) {
    const std::string& owner = inPaper ? paper : model;
    const char* name = inPaper ? "*Paper_Space" : "*Model_Space";
    for (const char* part : {"BLOCK", "ENDBLK"}) {
      dxf.group(0, part);
      dxf.group(5, dxf.newHandle());
      dxf.group(330, owner);
      dxf.group(100, "AcDbEntity");
      if (inPaper) dxf.group(67, 1);
      dxf.group(8, "0");
      if (std::strcmp(part, "ENDBLK") == 0) {
        dxf.group(100, "AcDbBlockEnd");
        continue;
      }
      dxf.group(100, "AcDbBlockBegin");
      dxf.group(2, name);
      dxf.group(70, 0);
      dxf.point(10, AcGePoint3d(0, 0, 0));
      dxf.group(3, name);
      dxf.group(1, "");
    }
  }
  dxf.group(0, "ENDSEC");

  dxf.group(0, "SECTION");
  dxf.group(2, "ENTITIES");
  dxf.group(0, "ENDSEC");

  // Objects: the root dictionary with the group dictionary.
  const std::string root = dxf.newHandle(), groups = dxf.newHandle();
  dxf.groups({{0, "SECTION"}, {2, "OBJECTS"},
              {0, "DICTIONARY"}, {5, root}, {330, "0"}, {100, "AcDbDictionary"}, {281, "1"},
              {3, "ACAD_GROUP"}, {350, groups},
              {0, "DICTIONARY"}, {5, groups}, {330, root}, {100, "AcDbDictionary"}, {281, "1"},
              {0, "ENDSEC"}, {0, "EOF"}});
}

}  // namespace

std::string encodeSatLine(const std::string& line) {
  std::string out;
  encodeSatLine(line.data(), line.size(), out);
  return out;
}

std::string blankDrawing() {
  std::ostringstream sections;
  uint64_t seed = 0;
  {
    DxfOut dxf(sections, "\n", 1);
    blankSections(dxf);
    seed = dxf.nextHandle();
  }
  std::ostringstream text;
  {
    DxfOut dxf(text, "\n", seed);
    dxf.groups({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, kBlankRelease},
                {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}, {9, "$HANDSEED"}, {5, handleText(seed)},
                {0, "ENDSEC"}, {0, "SECTION"}, {2, "CLASSES"}, {0, "ENDSEC"}});
  }
  return text.str() + sections.str();
}

bool writeDxf(const DxfSource& source, const std::vector<AcDbObjectId>& added,
              std::ostream& out, DxfWriteReport& report, std::string& error) {
  report = DxfWriteReport();
  const DxfTextCodec codec(source.version, source.codepage);
  const Context cx{codec, source.modelSpace, hasSurfaceEntity(source.version)};

  // Each entity is checked, and its handles counted, before anything is written: the
  // header names the next free handle, and an entity is written whole or not at all.
  uint64_t handles = 0;
  for (const AcDbObjectId& id : added) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) {
      report.refused.emplace_back(id, "it cannot be opened");
      continue;
    }
    DxfOut probe(0);
    const bool covered = writeEntity(probe, cx, ent);
    ent->close();
    if (!covered) {
      report.refused.emplace_back(id, "a kind DXF output does not cover");
    } else if (probe.bad()) {
      report.refused.emplace_back(id, std::string("it holds ") + probe.bad());
    } else {
      report.written.push_back(id);
      handles += probe.nextHandle();
    }
  }
  const uint64_t first = source.nextHandle;
  if (first == 0 || handles > std::numeric_limits<uint64_t>::max() - first) {
    error = "the drawing has no handle left for new entities";
    return false;
  }
  const std::string seed = handleText(first + handles);

  const std::string& text = source.text;
  const std::string& nl = source.lineEnd;
  DxfOut dxf(out, nl, first);
  size_t done = 0;
  auto copyUpTo = [&](size_t at) {
    dxf.raw(text.data() + done, at - done);
    done = at;
  };
  // The file's text goes out in order, each addition at its place: a header may follow
  // the entities.
  const size_t seedAt = source.seedBegin != DxfSource::npos ? source.seedBegin : source.headerEnd;
  auto writeSeed = [&] {
    copyUpTo(seedAt);
    if (source.seedBegin != DxfSource::npos) {
      dxf.raw(seed.data(), seed.size());
      done = source.seedEnd;
    } else {
      dxf.group(9, "$HANDSEED");
      dxf.group(5, seed);
    }
  };
  // New entities open the section, ahead of any entity a reader may not know and skip
  // past them with; solids, regions, bodies and surfaces come after the rest.
  const size_t entitiesAt = source.hasEntities ? source.entitiesBegin : source.entitiesEnd;
  auto writeEntities = [&] {
    copyUpTo(entitiesAt);
    if (!source.hasEntities) {
      dxf.group(0, "SECTION");
      dxf.group(2, "ENTITIES");
    }
    for (int modeller = 0; modeller < 2; ++modeller) {
      for (const AcDbObjectId& id : report.written) {
        AcDbEntity* ent = nullptr;
        if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
        if ((kvhost::modellerText(ent) != nullptr) == (modeller == 1)) writeEntity(dxf, cx, ent);
        ent->close();
      }
    }
    if (!source.hasEntities) dxf.group(0, "ENDSEC");
  };
  if (seedAt < entitiesAt) {
    writeSeed();
    writeEntities();
  } else {
    writeEntities();
    writeSeed();
  }
  copyUpTo(text.size());
  if (!dxf.flush()) {
    error = "the file could not be written";
    return false;
  }
  out.flush();
  if (!out) {
    error = "the file could not be written";
    return false;
  }
  return true;
}
