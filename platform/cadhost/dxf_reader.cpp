#include "dxf_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "acadhost.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "dxf_text.h"
#include "modeler_records.h"

namespace {

const double kPi = std::acos(-1.0);
const double kTwoPi = 2.0 * kPi;
// Parameters of a full ellipse run over 2 pi; this much rounding still counts as full.
constexpr double kFullTurnSlack = 1e-12;

// A refusal: one sentence about the drawing.
struct Refusal {
  std::string message;
};

// Keeps its place in the text when blank too, so that offsets taken from it still hold.
std::string_view trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return s.substr(s.size());
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

std::string clip(std::string_view s) { return std::string(s.substr(0, 40)); }

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One group as the scanner meets it: its code, its value (without the line end), the
// line its code stands on (from 1) and the offsets of its two lines.
struct Group {
  int code = 0;
  std::string_view value;
  size_t line = 0;
  size_t at = 0;
  size_t valueAt = 0;
};

// Walks the text group by group without copying it. Refuses a line that holds no group
// code, a code without its value, a control character and a carriage return that ends
// no line (readers take it for a line end, so the drawing would fall apart). Comments
// (999) are passed over wherever they stand, as readers pass over them; they stay in the
// text.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : mText(text) {}

  bool next(Group& g) {
    if (mHave) {
      g = mPeeked;
      mHave = false;
      return true;
    }
    return read(g);
  }
  bool peek(Group& g) {
    if (!mHave) {
      if (!read(mPeeked)) return false;
      mHave = true;
    }
    g = mPeeked;
    return true;
  }

 private:
  bool nextLine(std::string_view& line, size_t& at) {
    if (mPos >= mText.size()) return false;
    at = mPos;
    ++mLine;
    const char* begin = mText.data() + mPos;
    const void* nl = std::memchr(begin, '\n', mText.size() - mPos);
    size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - mText.data()) : mText.size();
    mPos = end + 1;
    size_t stop = end;
    if (stop > at && mText[stop - 1] == '\r') --stop;
    for (size_t k = at; k < stop; ++k) {
      const unsigned char c = static_cast<unsigned char>(mText[k]);
      if (c >= 0x20 || c == '\t') continue;
      if (c == '\r')
        throw Refusal{"line " + std::to_string(mLine) +
                      " holds a carriage return inside its text, which readers take for the "
                      "end of a line"};
      char where[80];
      std::snprintf(where, sizeof where, "byte 0x%02X at offset %zu is not text", c, k);
      throw Refusal{where};
    }
    line = mText.substr(at, stop - at);
    return true;
  }

  bool read(Group& g) {
    do {
      if (!readGroup(g)) return false;
    } while (g.code == kComment);
    return true;
  }

  bool readGroup(Group& g) {
    std::string_view codeLine;
    size_t at = 0;
    if (!nextLine(codeLine, at)) return false;
    const size_t line = mLine;
    const std::string_view code = trim(codeLine);
    if (code.empty() && mPos >= mText.size()) return false;  // a last line end
    int c = 0;
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
    if (code.empty() || ec != std::errc() || end != code.data() + code.size() || c < -5 ||
        c > 1071)
      throw Refusal{"line " + std::to_string(line) + " should hold a group code, not \"" +
                    clip(code) + "\""};
    std::string_view value;
    size_t valueAt = 0;
    if (!nextLine(value, valueAt))
      throw Refusal{"it ends at line " + std::to_string(line) +
                    " with a group code and no value: the file is cut short"};
    g = Group{c, value, line, at, valueAt};
    return true;
  }

  static constexpr int kComment = 999;
  std::string_view mText;
  size_t mPos = 0;
  size_t mLine = 0;
  bool mHave = false;
  Group mPeeked;
};

// A group kept while its entity is read: the value is found again in the text.
struct GroupRef {
  int code;
  uint32_t size;
  size_t at;
};

// The groups of one entity: its type, then everything up to the next code 0.
struct Entity {
  std::string_view text;  // the whole file
  std::string_view type;
  size_t line = 0;
  const std::vector<GroupRef>* groups = nullptr;

  std::string_view value(const GroupRef& g) const { return text.substr(g.at, g.size); }
  size_t lineOf(const GroupRef& g) const {
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(g.at), '\n'));
  }
  std::string where() const { return std::string(type) + " at line " + std::to_string(line); }

  const GroupRef* find(int code) const {
    for (const GroupRef& g : *groups)
      if (g.code == code) return &g;
    return nullptr;
  }
  std::string_view raw(int code) const {
    const GroupRef* g = find(code);
    return g ? trim(value(*g)) : std::string_view();
  }
  double real(const GroupRef& g) const {
    std::string_view v = trim(value(g));
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    double d = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d))
      throw Refusal{where() + ": group " + std::to_string(g.code) + " at line " +
                    std::to_string(lineOf(g)) + " is not a number: \"" + clip(trim(value(g))) + "\""};
    return d;
  }
  double real(int code, double fallback) const {
    const GroupRef* g = find(code);
    return g ? real(*g) : fallback;
  }
  long integer(int code, long fallback) const {
    const GroupRef* g = find(code);
    if (!g) return fallback;
    double d = real(*g);
    if (d != std::floor(d) || std::fabs(d) > 1e9)
      throw Refusal{where() + ": group " + std::to_string(code) + " is not a whole number"};
    return static_cast<long>(d);
  }
  AcGePoint3d point(int code, const AcGePoint3d& fallback = AcGePoint3d(0, 0, 0)) const {
    return AcGePoint3d(real(code, fallback.x), real(code + 10, fallback.y),
                       real(code + 20, fallback.z));
  }
  // The extrusion direction as a unit vector, the world z axis when none is given; false
  // when its length is not a finite positive number, which no frame can be built from.
  bool normal(AcGeVector3d& n) const {
    n.set(real(210, 0.0), real(220, 0.0), real(230, 1.0));
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0) || !std::isfinite(length)) return false;
    n /= length;
    return true;
  }
  // Every point of a repeated group (10/20/30 once per vertex, control point, ...).
  std::vector<AcGePoint3d> points(int code) const {
    std::vector<AcGePoint3d> out;
    for (const GroupRef& g : *groups) {
      if (g.code == code) out.emplace_back(real(g), 0.0, 0.0);
      else if (g.code == code + 10 && !out.empty()) out.back().y = real(g);
      else if (g.code == code + 20 && !out.empty()) out.back().z = real(g);
    }
    return out;
  }
  std::vector<double> reals(int code) const {
    std::vector<double> out;
    for (const GroupRef& g : *groups)
      if (g.code == code) out.push_back(real(g));
    return out;
  }
};

// A vertex of an old-style polyline: what the polyline needs of it.
struct Vertex {
  AcGePoint3d point;
  double bulge = 0;
  long flags = 0;
};

bool isSurfaceKind(std::string_view t) {
  return t == "SURFACE" || t == "EXTRUDEDSURFACE" || t == "LOFTEDSURFACE" ||
         t == "REVOLVEDSURFACE" || t == "SWEPTSURFACE" || t == "PLANESURFACE";
}
bool isModellerKind(std::string_view t) {
  return isSurfaceKind(t) || t == "3DSOLID" || t == "REGION" || t == "BODY";
}

AcGePoint3d fromOcs(const AcGePoint3d& p, const AcGeVector3d& n) {
  AcGeVector3d x, y;
  kvhost::arbitraryAxes(n, x, y);
  return AcGePoint3d(0, 0, 0) + x * p.x + y * p.y + n * p.z;
}

bool printableSat(const std::string& sat) {
  for (unsigned char c : sat)
    if (!((c >= 0x20 && c < 0x7f) || c == '\n')) return false;
  size_t i = sat.find_first_not_of(" \n");
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(sat[i]))) return false;
  // A version number past an int is no SAT text either.
  int version = 0;
  const size_t end = std::min(sat.find_first_of(" \n", i), sat.size());
  return kvmodeler::readVersion(std::string_view(sat).substr(i, end - i), version);
}

// The SAT text of a modeller entity: group 1 starts a line, group 3 continues it, both
// within the modeller data's own subclass.
std::string modellerText(const Entity& e) {
  std::string sat;
  bool inData = false, any = false;
  for (const GroupRef& g : *e.groups) {
    if (g.code == 100) {
      inData = trim(e.value(g)) == "AcDbModelerGeometry";
      continue;
    }
    if (!inData) continue;
    if (g.code == 1) {
      if (any) sat += '\n';
      sat += decodeSatLine(std::string(e.value(g)));
      any = true;
    } else if (g.code == 3 && any) {
      sat += decodeSatLine(std::string(e.value(g)));
    }
  }
  return any ? sat + '\n' : std::string();
}

using EntityPtr = std::unique_ptr<AcDbEntity>;

const char kInPaperSpace[] = "in paper space";
const char kNoFrame[] = "its extrusion direction has no finite, non-zero length";

// An entity of the database for a DXF entity, or null with the reason it is not read.
EntityPtr makeEntity(const Entity& e, const std::vector<Vertex>& vertices, const char*& why) {
  const std::string_view t = e.type;
  if (t == "LINE") return EntityPtr(new AcDbLine(e.point(10), e.point(11)));
  if (t == "POINT") return EntityPtr(new AcDbPoint(e.point(10)));
  if (t == "CIRCLE" || t == "ARC") {
    AcGeVector3d n;
    if (!e.normal(n)) {
      why = kNoFrame;
      return nullptr;
    }
    const AcGePoint3d c = fromOcs(e.point(10), n);
    const double r = e.real(40, 0.0);
    if (t == "CIRCLE") return EntityPtr(new AcDbCircle(c, n, r));
    const double a0 = e.real(50, 0.0) * kPi / 180.0, a1 = e.real(51, 0.0) * kPi / 180.0;
    return EntityPtr(new AcDbArc(c, n, r, a0, a1));
  }
  if (t == "ELLIPSE") {
    AcGeVector3d n;
    if (!e.normal(n)) {
      why = kNoFrame;
      return nullptr;
    }
    const double ratio = e.real(40, 1.0), t0 = e.real(41, 0.0), t1 = e.real(42, kTwoPi);
    const AcGePoint3d centre = e.point(10);
    const AcGeVector3d major(e.real(11, 1.0), e.real(21, 0.0), e.real(31, 0.0));
    auto angle = [ratio](double p) { return std::atan2(ratio * std::sin(p), std::cos(p)); };
    const bool full = std::fabs(t1 - t0 - kTwoPi) <= kFullTurnSlack || t0 == t1;
    auto ellipse = std::make_unique<AcDbEllipse>();
    ellipse->set(centre, n, major, ratio, full ? 0.0 : angle(t0), full ? kTwoPi : angle(t1));
    if (!ellipse->isNull()) return ellipse;
    why = "its axes or ratio describe no ellipse";
    return nullptr;
  }
  if (t == "SPLINE") {
    const long flags = e.integer(70, 0);
    const int degree = static_cast<int>(e.integer(71, 3));
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p : e.points(10)) cps.append(p);
    if (cps.isEmpty()) {
      why = "given by fit points only";
      return nullptr;
    }
    AcGeDoubleArray knots, weights;
    for (double k : e.reals(40)) knots.append(k);
    for (double w : e.reals(41)) weights.append(w);
    auto spline = std::make_unique<AcDbSpline>(degree, (flags & 4) != 0 || !weights.isEmpty(),
                                               (flags & 1) != 0, (flags & 2) != 0, cps, knots,
                                               weights);
    if (!spline->isNull()) return spline;
    why = "its knots, control points or weights describe no spline";
    return nullptr;
  }
  if (t == "LWPOLYLINE") {
    for (double b : e.reals(42))
      if (b != 0.0) {
        why = "it has arc segments";
        return nullptr;
      }
    AcGeVector3d n;
    if (!e.normal(n)) {
      why = kNoFrame;
      return nullptr;
    }
    const double z = e.real(38, 0.0);
    const bool closed = (e.integer(70, 0) & 1) != 0;
    AcGePoint3dArray pts;
    for (const AcGePoint3d& p : e.points(10)) pts.append(fromOcs(AcGePoint3d(p.x, p.y, z), n));
    return EntityPtr(new AcDb3dPolyline(AcDb::k3dSimplePoly, pts, closed));
  }
  if (t == "POLYLINE") {
    const long flags = e.integer(70, 0);
    if (flags & (16 | 64)) {
      why = "it is a mesh";
      return nullptr;
    }
    const bool is3d = (flags & 8) != 0;
    AcGeVector3d n(0, 0, 1);
    if (!is3d && !e.normal(n)) {
      why = kNoFrame;
      return nullptr;
    }
    const double z = e.point(10).z;
    AcGePoint3dArray pts;
    for (const Vertex& v : vertices) {
      // Control points of a spline-fit polyline's frame are not on the curve.
      if (v.flags & 16) continue;
      if (v.bulge != 0.0) {
        why = "it has arc segments";
        return nullptr;
      }
      pts.append(is3d ? v.point : fromOcs(AcGePoint3d(v.point.x, v.point.y, z), n));
    }
    return EntityPtr(new AcDb3dPolyline(AcDb::k3dSimplePoly, pts, (flags & 1) != 0));
  }
  if (isModellerKind(t)) {
    const std::string sat = modellerText(e);
    if (sat.empty()) {
      why = "it holds no SAT text";
      return nullptr;
    }
    if (!printableSat(sat)) {
      why = "its modeller data does not decode to SAT text";
      return nullptr;
    }
    if (t == "3DSOLID") return EntityPtr(new AcDb3dSolid(sat));
    if (t == "REGION") return EntityPtr(new AcDbRegion(sat));
    if (t == "BODY") return EntityPtr(new AcDbBody(sat));
    return EntityPtr(new AcDbSurface(sat));
  }
  why = "a kind cadhost does not read";
  return nullptr;
}

bool colorOf(const Entity& e, AcCmColor& color) {
  if (e.find(420)) {
    long v = e.integer(420, 0);
    color.setRGB(static_cast<Adesk::UInt8>((v >> 16) & 255), static_cast<Adesk::UInt8>((v >> 8) & 255),
                 static_cast<Adesk::UInt8>(v & 255));
    return true;
  }
  if (!e.find(62)) return false;
  // A layer that is off keeps its colour as a negative number.
  long index = std::labs(e.integer(62, 256));
  return color.setColorIndex(static_cast<Adesk::UInt16>(std::min(index, 256L)));
}

// Releases whose drawings this host reads: R2000 (AC1015) to R2010 (AC1024).
void checkVersion(const std::string& version) {
  if (version.size() != 6 || version.compare(0, 2, "AC") != 0)
    throw Refusal{"it names no drawing release ($ACADVER \"" + clip(version) + "\")"};
  const int n = std::atoi(version.c_str() + 2);
  if (n >= 1027)
    throw Refusal{"it is a DXF file of release 2013 or later (" + version +
                  "), which keeps modeller data in binary form; save it as DXF 2010 or older"};
  if (n < 1015)
    throw Refusal{"it is a DXF file of a release before 2000 (" + version +
                  "); save it as DXF 2000 to 2010"};
}

// One pass over the file: the header's release, code page and next handle, the layers,
// model space's block record, the model-space entities and every handle in use.
class Reader {
 public:
  Reader(AcDbDatabase* db, DxfDrawing& d) : mDb(db), mD(d), mSrc(d.source), mScan(d.source.text) {}

  void read() {
    const std::string& text = mSrc.text;
    if (text.compare(0, 18, "AutoCAD Binary DXF") == 0)
      throw Refusal{"it is a binary DXF file; save it as ASCII DXF 2000 to 2010"};
    const size_t nl = text.find('\n');
    if (nl != std::string::npos && nl > 0 && text[nl - 1] == '\r') mSrc.lineEnd = "\r\n";

    Group g;
    bool eof = false;
    while (mScan.next(g)) {
      if (g.code != 0)
        throw Refusal{"line " + std::to_string(g.line) + " stands outside any section"};
      const std::string_view what = trim(g.value);
      if (what == "EOF") {
        eof = true;
        if (!mSrc.hasEntities && mSrc.entitiesEnd == DxfSource::npos) mSrc.entitiesEnd = g.at;
        break;
      }
      Group name;
      if (what != "SECTION" || !mScan.peek(name) || name.code != 2)
        throw Refusal{"line " + std::to_string(g.line) + " should start a section, not \"" +
                      clip(what) + "\""};
      mScan.next(name);
      const std::string_view section = trim(name.value);
      if (section == "HEADER") {
        readHeader();
        continue;
      }
      if (!mCodec) checkVersion(mSrc.version);
      if (section == "TABLES") {
        readTables();
      } else if (section == "BLOCKS") {
        readBlocks();
      } else if (section == "ENTITIES") {
        readEntities();
      } else {
        if (section == "OBJECTS" && !mSrc.hasEntities && mSrc.entitiesEnd == DxfSource::npos)
          mSrc.entitiesEnd = g.at;
        skipSection();
      }
    }
    if (!eof) throw Refusal{"it ends before its EOF marker: the file is cut short"};
    if (!mCodec) checkVersion(mSrc.version);
    uint64_t seed = 0;
    if (mSrc.seedBegin != DxfSource::npos)
      parseHandle(text.substr(mSrc.seedBegin, mSrc.seedEnd - mSrc.seedBegin), seed);
    // Every handle taken: nothing can be added (0 says so).
    mSrc.nextHandle = mMaxHandle == UINT64_MAX ? 0 : std::max(seed, mMaxHandle + 1);
    if (mSrc.modelSpace.empty()) mSrc.modelSpace = mModelOwner;
  }

 private:
  void noteHandle(int code, std::string_view value) {
    if (code != 5 && code != 105) return;
    uint64_t h = 0;
    if (parseHandle(std::string(value), h)) mMaxHandle = std::max(mMaxHandle, h);
  }

  // Up to the group that ends the section, which is taken too; false at the end of the
  // text.
  bool atSectionEnd(Group& g) {
    if (!mScan.peek(g)) return true;
    if (g.code == 0 && trim(g.value) == "ENDSEC") {
      mScan.next(g);
      return true;
    }
    return false;
  }

  void skipSection() {
    Group g;
    while (!atSectionEnd(g)) {
      mScan.next(g);
      noteHandle(g.code, g.value);
    }
  }

  void readHeader() {
    Group g;
    while (mScan.peek(g)) {
      if (g.code == 0 && trim(g.value) == "ENDSEC") {
        mSrc.headerEnd = g.at;
        mScan.next(g);
        checkVersion(mSrc.version);
        mCodec = std::make_unique<DxfTextCodec>(mSrc.version, mSrc.codepage);
        return;
      }
      mScan.next(g);
      if (g.code != 9) continue;
      const std::string_view name = trim(g.value);
      Group v;
      if (!mScan.peek(v) || v.code == 0 || v.code == 9) continue;
      if (name == "$ACADVER") {
        mSrc.version = std::string(trim(v.value));
      } else if (name == "$DWGCODEPAGE") {
        mSrc.codepage = std::string(trim(v.value));
      } else if (name == "$HANDSEED") {
        mSrc.seedBegin = v.valueAt;
        mSrc.seedEnd = v.valueAt + v.value.size();
      } else {
        continue;
      }
      mScan.next(v);
    }
  }

  // The entity that starts at the next group (a code 0): its groups, into `groups`.
  Entity entity(std::vector<GroupRef>& groups) {
    Group g;
    mScan.next(g);
    Entity e;
    e.text = mSrc.text;
    e.type = trim(g.value);
    if (e.type.empty())
      throw Refusal{"line " + std::to_string(g.line + 1) + " should hold an entity's type, and is blank"};
    e.line = g.line;
    e.groups = &groups;
    groups.clear();
    while (mScan.peek(g) && g.code != 0) {
      mScan.next(g);
      noteHandle(g.code, g.value);
      if (g.value.size() > UINT32_MAX) throw Refusal{"line " + std::to_string(g.line) + " is too long"};
      groups.push_back(GroupRef{g.code, static_cast<uint32_t>(g.value.size()), g.valueAt});
    }
    return e;
  }

  // Up to the next group 0 of the section, past groups that start no record; false at
  // the section's end.
  bool atRecord(Group& g) {
    while (!atSectionEnd(g)) {
      if (g.code == 0) return true;
      mScan.next(g);
      noteHandle(g.code, g.value);
    }
    return false;
  }

  void readTables() {
    Group g;
    while (atRecord(g)) {
      const Entity record = entity(mGroups);
      if (record.type == "LAYER") {
        const std::string_view raw = record.raw(2);
        const std::wstring name = mCodec->decode(raw);
        if (name.empty()) continue;
        AcCmColor color;
        const bool colored = colorOf(record, color);
        mLayerOf[raw] = layerOf(name, colored ? &color : nullptr);
      } else if (record.type == "BLOCK_RECORD" && upperCase(record.raw(2)) == "*MODEL_SPACE") {
        mSrc.modelSpace = std::string(record.raw(5));
      }
    }
  }

  AcDbObjectId layerOf(const std::wstring& name, const AcCmColor* color) {
    AcDbLayerTable* table = nullptr;
    AcDbObjectId id;
    if (mDb->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    if (table->getAt(name.c_str(), id) != Acad::eOk) {
      auto* rec = new AcDbLayerTableRecord;
      rec->setName(name.c_str());
      if (color) rec->setColor(*color);
      if (table->add(id, rec) == Acad::eOk)
        rec->close();
      else
        delete rec;
    }
    table->close();
    return id;
  }

  // Puts the entity on the layer its file names (made when the tables lack it), as the
  // layer's record spells it. A name is decoded once: an entity takes it from the record.
  void setLayer(AcDbEntity& ent, std::string_view raw) {
    auto found = mLayerOf.find(raw);
    if (found == mLayerOf.end()) {
      const std::wstring name = mCodec->decode(raw);
      found = mLayerOf.emplace(raw, name.empty() ? AcDbObjectId() : layerOf(name, nullptr)).first;
    }
    AcDbLayerTableRecord* rec = nullptr;
    if (found->second.isNull() || acdbOpenObject(rec, found->second, AcDb::kForRead) != Acad::eOk) return;
    const ACHAR* name = nullptr;
    if (rec->getName(name) == Acad::eOk) ent.setLayer(name);
    rec->close();
  }

  void unread(const Entity& e, std::string_view handleText, const char* why, bool paperSpace) {
    uint64_t h = 0;
    const bool named = parseHandle(std::string(handleText), h);
    const size_t typeSize = std::min<size_t>(e.type.size(), UINT32_MAX);
    mD.unread.push_back(DxfDrawing::Unread{h, static_cast<size_t>(e.type.data() - mSrc.text.data()), why,
                                           static_cast<uint32_t>(typeSize), named, paperSpace});
    if (named) mD.unreadByHandle[h] = mD.unread.size() - 1;
  }

  // The vertices of an old-style polyline, or the attributes of a block reference: the
  // entities up to the SEQEND, which is taken too.
  void readSubentities(const Entity& owner, std::vector<Vertex>* vertices) {
    Group g;
    while (mScan.peek(g) && g.code == 0) {
      const std::string_view t = trim(g.value);
      if (t == "SEQEND" || t == "ENDSEC" || t == "EOF") break;
      const Entity sub = entity(mSubGroups);
      if (!vertices) continue;
      Vertex v;
      v.point = sub.point(10);
      v.bulge = sub.real(42, 0.0);
      v.flags = sub.integer(70, 0);
      vertices->push_back(v);
    }
    if (!mScan.peek(g) || g.code != 0 || trim(g.value) != "SEQEND")
      throw Refusal{owner.where() + " has no SEQEND"};
    entity(mSubGroups);
  }

  // The layouts other than the active one keep their paper space in blocks of their own:
  // what stands there is known as lying in paper space. Other blocks are only kept.
  void readBlocks() {
    Group g;
    bool paper = false;
    while (atRecord(g)) {
      const Entity e = entity(mGroups);
      if (e.type == "BLOCK") {
        paper = upperCase(e.raw(2)).rfind("*PAPER_SPACE", 0) == 0;
        continue;
      }
      if (e.type == "ENDBLK") paper = false;
      if (!paper) continue;
      if (e.type == "POLYLINE") readSubentities(e, nullptr);
      else if (e.type == "INSERT" && e.integer(66, 0) == 1) readSubentities(e, nullptr);
      unread(e, e.raw(5), kInPaperSpace, true);
    }
  }

  void readEntities() {
    mSrc.hasEntities = true;
    Group g;
    // New entities go before the section's first entity (or its ENDSEC), not before groups
    // that stray in ahead of it: those would become the last new entity's groups.
    bool begun = false;
    std::vector<Vertex> vertices;
    while (mScan.peek(g)) {
      if (g.code == 0 && !begun) {
        mSrc.entitiesBegin = g.at;
        begun = true;
      }
      if (g.code != 0) {
        mScan.next(g);
        noteHandle(g.code, g.value);
        continue;
      }
      if (trim(g.value) == "ENDSEC") {
        mSrc.entitiesEnd = g.at;
        mScan.next(g);
        return;
      }
      const Entity e = entity(mGroups);
      vertices.clear();
      if (e.type == "POLYLINE") readSubentities(e, &vertices);
      else if (e.type == "INSERT" && e.integer(66, 0) == 1) readSubentities(e, nullptr);
      const std::string_view handle = e.raw(5);
      if (e.integer(67, 0) == 1) {
        unread(e, handle, kInPaperSpace, true);
        continue;
      }
      if (mModelOwner.empty()) mModelOwner = std::string(e.raw(330));
      AcCmColor color;
      const bool colored = colorOf(e, color);
      const char* why = nullptr;
      EntityPtr ent = makeEntity(e, vertices, why);
      if (!ent) {
        unread(e, handle, why, false);
        continue;
      }
      setLayer(*ent, e.find(8) ? e.raw(8) : std::string_view("0"));
      if (colored) ent->setColor(color);
      const bool surface = isSurfaceKind(e.type);
      AcDbObjectId id = appendToModelSpace(mDb, ent.release());
      ++mD.entityCount;
      uint64_t h = 0;
      if (parseHandle(std::string(handle), h)) mD.entities[h] = id;
      if (mD.firstSurface.isNull() && surface) mD.firstSurface = id;
    }
  }

  AcDbDatabase* mDb;
  DxfDrawing& mD;
  DxfSource& mSrc;
  Scanner mScan;
  std::unique_ptr<DxfTextCodec> mCodec;
  std::vector<GroupRef> mGroups, mSubGroups;
  // Layers by their names as the file writes them, views into its text: a name is kept
  // as UTF-8 where it is only looked up, and decoded to the host's text once.
  std::unordered_map<std::string_view, AcDbObjectId> mLayerOf;
  uint64_t mMaxHandle = 0;
  std::string mModelOwner;
};

}  // namespace

std::string DxfDrawing::Unread::handleText() const {
  if (!named) return "without a handle";
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(handle));
  return buf;
}

const DxfDrawing::Unread* DxfDrawing::unreadEntity(uint64_t handle) const {
  auto found = unreadByHandle.find(handle);
  return found == unreadByHandle.end() ? nullptr : &unread[found->second];
}

std::string DxfDrawing::kindOf(const Unread& u) const { return source.text.substr(u.typeAt, u.typeSize); }

std::string DxfDrawing::reasonOf(const Unread& u) const {
  return kindOf(u) + " (" + u.why + ")";
}

std::vector<std::pair<std::string, size_t>> DxfDrawing::reasonCounts() const {
  std::vector<std::pair<std::string, size_t>> counts;
  std::unordered_map<std::string, size_t> index;
  for (const Unread& u : unread) {
    std::string reason = reasonOf(u);
    auto found = index.find(reason);
    if (found == index.end()) {
      index.emplace(reason, counts.size());
      counts.emplace_back(std::move(reason), 1);
    } else {
      ++counts[found->second].second;
    }
  }
  return counts;
}

std::string decodeSatLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\r') continue;
    if (c == ' ') {
      out += ' ';
      continue;
    }
    // A caret and a space is the caret; the space is DXF's escape, not a blank of the text.
    if (c == '^' && i + 1 < line.size() && line[i + 1] == ' ') ++i;
    // Codes that have no character after decoding stay invalid (caught by the caller).
    out += static_cast<char>(159 - c);
  }
  return out;
}

AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent) {
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
  table->close();
  AcDbObjectId id;
  model->appendAcDbEntity(id, ent);
  model->close();
  ent->close();
  return id;
}

bool parseHandle(const std::string& text, uint64_t& handle) {
  const std::string_view h = trim(text);
  if (h.empty()) return false;
  size_t i = h.find_first_not_of('0');
  if (i == std::string_view::npos) {
    handle = 0;
    return true;
  }
  if (h.size() - i > 16) return false;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(h.data() + i, h.data() + h.size(), v, 16);
  if (ec != std::errc() || end != h.data() + h.size()) return false;
  handle = v;
  return true;
}

bool readDxf(std::string text, AcDbDatabase* db, DxfDrawing& drawing, std::string& error) {
  drawing = DxfDrawing();
  drawing.source.text = std::move(text);
  try {
    Reader(db, drawing).read();
    return true;
  } catch (const Refusal& r) {
    error = r.message;
    return false;
  }
}
