#include "dxf_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "acadhost.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "textconv.h"

namespace {

const double kPi = std::acos(-1.0);
const double kTwoPi = 2.0 * kPi;
// Parameters of a full ellipse run over 2 pi; this much rounding still counts as full.
constexpr double kFullTurnSlack = 1e-12;

// One group: its code, its value and the line the code stands on (from 1).
struct Group {
  int code;
  std::string value;
  size_t line;
};

// A refusal: one sentence about the drawing.
struct Refusal {
  std::string message;
};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return std::string();
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Splits the text into groups: a code line, then a value line.
std::vector<Group> groupsOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  std::vector<Group> groups;
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string code = trim(lines[i]);
    if (code.empty() && i + 1 == lines.size()) break;  // a last line end
    char* end = nullptr;
    errno = 0;
    long c = std::strtol(code.c_str(), &end, 10);
    if (code.empty() || *end != '\0' || errno != 0 || c < -5 || c > 1071)
      throw Refusal{"line " + std::to_string(i + 1) + " should hold a group code, not \"" +
                    code.substr(0, 40) + "\""};
    if (i + 1 >= lines.size())
      throw Refusal{"it ends at line " + std::to_string(i + 1) +
                    " with a group code and no value: the file is cut short"};
    groups.push_back(Group{static_cast<int>(c), lines[i + 1], i + 1});
  }
  return groups;
}

// The groups of one entity: its type, then everything up to the next code 0.
struct Entity {
  std::string type;
  std::vector<Group> groups;
  size_t line = 0;

  const Group* find(int code) const {
    for (const Group& g : groups)
      if (g.code == code) return &g;
    return nullptr;
  }
  std::string text(int code, const std::string& fallback = std::string()) const {
    const Group* g = find(code);
    return g ? trim(g->value) : fallback;
  }
  double real(const Group& g) const {
    const std::string v = trim(g.value);
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || !std::isfinite(d))
      throw Refusal{type + " at line " + std::to_string(line) + ": group " +
                    std::to_string(g.code) + " at line " + std::to_string(g.line) +
                    " is not a number: \"" + v.substr(0, 40) + "\""};
    return d;
  }
  double real(int code, double fallback) const {
    const Group* g = find(code);
    return g ? real(*g) : fallback;
  }
  long integer(int code, long fallback) const {
    const Group* g = find(code);
    if (!g) return fallback;
    double d = real(*g);
    if (d != std::floor(d) || std::fabs(d) > 1e9)
      throw Refusal{type + " at line " + std::to_string(line) + ": group " +
                    std::to_string(code) + " is not a whole number"};
    return static_cast<long>(d);
  }
  AcGePoint3d point(int code, const AcGePoint3d& fallback = AcGePoint3d(0, 0, 0)) const {
    return AcGePoint3d(real(code, fallback.x), real(code + 10, fallback.y),
                       real(code + 20, fallback.z));
  }
  AcGeVector3d normal() const {
    AcGeVector3d n(real(210, 0.0), real(220, 0.0), real(230, 1.0));
    // A zero extrusion direction means none was meant: the world z axis.
    return n.length() > 0 ? n / n.length() : AcGeVector3d(0, 0, 1);
  }
  // Every point of a repeated group (10/20/30 once per vertex, control point, ...).
  std::vector<AcGePoint3d> points(int code) const {
    std::vector<AcGePoint3d> out;
    for (const Group& g : groups) {
      if (g.code == code) out.emplace_back(real(g), 0.0, 0.0);
      else if (g.code == code + 10 && !out.empty()) out.back().y = real(g);
      else if (g.code == code + 20 && !out.empty()) out.back().z = real(g);
    }
    return out;
  }
  std::vector<double> reals(int code) const {
    std::vector<double> out;
    for (const Group& g : groups)
      if (g.code == code) out.push_back(real(g));
    return out;
  }
};

// Walks the groups of a section, entity by entity.
class Cursor {
 public:
  explicit Cursor(const std::vector<Group>& groups) : mGroups(groups) {}
  bool done() const { return mPos >= mGroups.size(); }
  const Group& peek() const { return mGroups[mPos]; }
  const Group& next() { return mGroups[mPos++]; }
  // The entity that starts here (at a code 0).
  Entity entity() {
    Entity e;
    e.line = peek().line;
    e.type = trim(next().value);
    while (!done() && peek().code != 0) e.groups.push_back(next());
    return e;
  }

 private:
  const std::vector<Group>& mGroups;
  size_t mPos = 0;
};

bool isSurfaceKind(const std::string& t) {
  static const std::set<std::string> kinds = {"SURFACE",        "EXTRUDEDSURFACE",
                                              "LOFTEDSURFACE",  "REVOLVEDSURFACE",
                                              "SWEPTSURFACE",   "PLANESURFACE"};
  return kinds.count(t) > 0;
}
bool isModellerKind(const std::string& t) {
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
  return i != std::string::npos && std::isdigit(static_cast<unsigned char>(sat[i]));
}

// The SAT text of a modeller entity: group 1 starts a line, group 3 continues it, both
// within the modeller data's own subclass.
std::string modellerText(const Entity& e) {
  std::string sat;
  bool inData = false, any = false;
  for (const Group& g : e.groups) {
    if (g.code == 100) {
      inData = trim(g.value) == "AcDbModelerGeometry";
      continue;
    }
    if (!inData) continue;
    if (g.code == 1) {
      if (any) sat += '\n';
      sat += decodeSatLine(g.value);
      any = true;
    } else if (g.code == 3 && any) {
      sat += decodeSatLine(g.value);
    }
  }
  return any ? sat + '\n' : std::string();
}

// An entity of the database for a DXF entity, or null with the reason it is not carried.
AcDbEntity* makeEntity(const Entity& e, const std::vector<Entity>& vertices, std::string& why) {
  const std::string& t = e.type;
  if (t == "LINE") return new AcDbLine(e.point(10), e.point(11));
  if (t == "POINT") return new AcDbPoint(e.point(10));
  if (t == "CIRCLE" || t == "ARC") {
    const AcGeVector3d n = e.normal();
    const AcGePoint3d c = fromOcs(e.point(10), n);
    const double r = e.real(40, 0.0);
    if (t == "CIRCLE") return new AcDbCircle(c, n, r);
    return new AcDbArc(c, n, r, e.real(50, 0.0) * kPi / 180.0, e.real(51, 0.0) * kPi / 180.0);
  }
  if (t == "ELLIPSE") {
    const AcGeVector3d n = e.normal();
    const double ratio = e.real(40, 1.0), t0 = e.real(41, 0.0), t1 = e.real(42, kTwoPi);
    auto angle = [ratio](double p) { return std::atan2(ratio * std::sin(p), std::cos(p)); };
    const bool full = std::fabs(t1 - t0 - kTwoPi) <= kFullTurnSlack || t0 == t1;
    auto* ellipse = new AcDbEllipse;
    ellipse->set(e.point(10), n, AcGeVector3d(e.real(11, 1.0), e.real(21, 0.0), e.real(31, 0.0)),
                 ratio, full ? 0.0 : angle(t0), full ? kTwoPi : angle(t1));
    if (!ellipse->isNull()) return ellipse;
    delete ellipse;
    why = "its axes or ratio describe no ellipse";
    return nullptr;
  }
  if (t == "SPLINE") {
    const long flags = e.integer(70, 0);
    AcGePoint3dArray cps;
    for (const AcGePoint3d& p : e.points(10)) cps.append(p);
    if (cps.isEmpty()) {
      why = "given by fit points only";
      return nullptr;
    }
    AcGeDoubleArray knots, weights;
    for (double k : e.reals(40)) knots.append(k);
    for (double w : e.reals(41)) weights.append(w);
    auto* spline = new AcDbSpline(static_cast<int>(e.integer(71, 3)),
                                  (flags & 4) != 0 || !weights.isEmpty(), (flags & 1) != 0,
                                  (flags & 2) != 0, cps, knots, weights);
    if (!spline->isNull()) return spline;
    delete spline;
    why = "its knots, control points or weights describe no spline";
    return nullptr;
  }
  if (t == "LWPOLYLINE") {
    for (double b : e.reals(42))
      if (b != 0.0) {
        why = "it has arc segments";
        return nullptr;
      }
    const AcGeVector3d n = e.normal();
    const double z = e.real(38, 0.0);
    AcGePoint3dArray pts;
    for (const AcGePoint3d& p : e.points(10)) pts.append(fromOcs(AcGePoint3d(p.x, p.y, z), n));
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, pts, (e.integer(70, 0) & 1) != 0);
  }
  if (t == "POLYLINE") {
    const long flags = e.integer(70, 0);
    if (flags & (16 | 64)) {
      why = "it is a mesh";
      return nullptr;
    }
    const bool is3d = (flags & 8) != 0;
    const AcGeVector3d n = e.normal();
    const double z = e.point(10).z;
    AcGePoint3dArray pts;
    for (const Entity& v : vertices) {
      // Control points of a spline-fit polyline's frame are not on the curve.
      if (v.integer(70, 0) & 16) continue;
      if (v.real(42, 0.0) != 0.0) {
        why = "it has arc segments";
        return nullptr;
      }
      AcGePoint3d p = v.point(10);
      pts.append(is3d ? p : fromOcs(AcGePoint3d(p.x, p.y, z), n));
    }
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, pts, (flags & 1) != 0);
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
    if (t == "3DSOLID") return new AcDb3dSolid(sat);
    if (t == "REGION") return new AcDbRegion(sat);
    if (t == "BODY") return new AcDbBody(sat);
    return new AcDbSurface(sat);
  }
  why = "a kind cadhost does not read";
  return nullptr;
}

AcDbObjectId layerOf(AcDbDatabase* db, const std::string& name, const AcCmColor* color) {
  std::wstring wide = kvUtf8ToWide(name);
  AcDbLayerTable* table = nullptr;
  AcDbObjectId id;
  if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk) return id;
  if (table->getAt(wide.c_str(), id) != Acad::eOk) {
    auto* rec = new AcDbLayerTableRecord;
    rec->setName(wide.c_str());
    if (color) rec->setColor(*color);
    table->add(id, rec);
    rec->close();
  }
  table->close();
  return id;
}

bool colorOf(const Entity& e, AcCmColor& color) {
  const Group* rgb = e.find(420);
  if (rgb) {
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

void readLayers(Cursor& c, AcDbDatabase* db) {
  while (!c.done()) {
    if (c.peek().code != 0) {
      c.next();
      continue;
    }
    if (trim(c.peek().value) == "ENDSEC") return;
    Entity record = c.entity();
    if (record.type != "LAYER") continue;
    const std::string name = record.text(2);
    if (name.empty()) continue;
    AcCmColor color;
    layerOf(db, name, colorOf(record, color) ? &color : nullptr);
  }
}

void skip(DxfDrawing& d, const std::string& handle, const std::string& kind) {
  if (!handle.empty()) d.skipped[handle] = kind;
  for (auto& k : d.skippedKinds)
    if (k.first == kind) {
      ++k.second;
      return;
    }
  d.skippedKinds.emplace_back(kind, 1);
}

void readEntities(Cursor& c, AcDbDatabase* db, DxfDrawing& d) {
  while (!c.done()) {
    if (c.peek().code != 0) {
      c.next();
      continue;
    }
    if (trim(c.peek().value) == "ENDSEC") return;
    Entity e = c.entity();
    // A polyline's vertices, an insert's attributes: sub-entities up to the SEQEND.
    std::vector<Entity> subs;
    if (e.type == "POLYLINE" || (e.type == "INSERT" && e.integer(66, 0) == 1)) {
      while (!c.done() && c.peek().code == 0 && trim(c.peek().value) != "SEQEND" &&
             trim(c.peek().value) != "ENDSEC")
        subs.push_back(c.entity());
      if (c.done() || trim(c.peek().value) != "SEQEND")
        throw Refusal{e.type + " at line " + std::to_string(e.line) + " has no SEQEND"};
      c.entity();
    }
    const std::string handle = normalHandle(e.text(5));
    if (e.integer(67, 0) == 1) {
      skip(d, handle, e.type + " (in paper space)");
      continue;
    }
    std::string why;
    AcDbEntity* ent = makeEntity(e, subs, why);
    if (!ent) {
      skip(d, handle, e.type + " (" + why + ")");
      continue;
    }
    const std::string layer = e.text(8, "0");
    if (!layer.empty()) {
      layerOf(db, layer, nullptr);
      ent->setLayer(kvUtf8ToWide(layer).c_str());
    }
    AcCmColor color;
    if (colorOf(e, color)) ent->setColor(color);
    AcDbObjectId id = appendToModelSpace(db, ent);
    if (!handle.empty()) d.entities[handle] = id;
    if (d.firstSurface.isNull() && isSurfaceKind(e.type)) d.firstSurface = id;
  }
}

// Releases whose drawings this host reads: R2000 (AC1015) to R2010 (AC1024).
void checkVersion(const std::string& version) {
  if (version.size() != 6 || version.compare(0, 2, "AC") != 0)
    throw Refusal{"it names no drawing release ($ACADVER \"" + version + "\")"};
  const int n = std::atoi(version.c_str() + 2);
  if (n >= 1027)
    throw Refusal{"it is a DXF file of release 2013 or later (" + version +
                  "), which keeps modeller data in binary form; save it as DXF 2010 or older"};
  if (n < 1015)
    throw Refusal{"it is a DXF file of a release before 2000 (" + version +
                  "); save it as DXF 2000 to 2010"};
}

}  // namespace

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

std::string normalHandle(const std::string& handle) {
  std::string h = trim(handle);
  for (auto& ch : h) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  size_t i = h.find_first_not_of('0');
  return i == std::string::npos ? (h.empty() ? h : std::string("0")) : h.substr(i);
}

bool readDxf(const std::string& text, AcDbDatabase* db, DxfDrawing& drawing, std::string& error) {
  try {
    if (text.compare(0, 18, "AutoCAD Binary DXF") == 0)
      throw Refusal{"it is a binary DXF file; save it as ASCII DXF 2000 to 2010"};
    for (size_t k = 0; k < text.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(text[k]);
      if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') {
        char where[80];
        std::snprintf(where, sizeof where, "byte 0x%02X at offset %zu is not text", c, k);
        throw Refusal{where};
      }
    }
    const std::vector<Group> groups = groupsOf(text);
    Cursor c(groups);
    std::string version;
    bool eof = false;
    while (!c.done()) {
      const Group& g = c.next();
      if (g.code == 999) continue;
      if (g.code != 0) throw Refusal{"line " + std::to_string(g.line) + " stands outside any section"};
      const std::string what = trim(g.value);
      if (what == "EOF") {
        eof = true;
        break;
      }
      if (what != "SECTION" || c.done() || c.peek().code != 2)
        throw Refusal{"line " + std::to_string(g.line) + " should start a section, not \"" +
                      what.substr(0, 40) + "\""};
      const std::string name = trim(c.next().value);
      if (name == "HEADER") {
        while (!c.done() && !(c.peek().code == 0 && trim(c.peek().value) == "ENDSEC")) {
          const Group& v = c.next();
          if (v.code == 9 && trim(v.value) == "$ACADVER" && !c.done()) version = trim(c.next().value);
        }
        checkVersion(version);
      } else if (name == "TABLES") {
        if (version.empty()) checkVersion(version);
        readLayers(c, db);
      } else if (name == "ENTITIES") {
        if (version.empty()) checkVersion(version);
        readEntities(c, db, drawing);
      } else {
        while (!c.done() && !(c.peek().code == 0 && trim(c.peek().value) == "ENDSEC")) c.next();
      }
      if (c.done()) break;
      c.next();  // ENDSEC
    }
    if (!eof) throw Refusal{"it ends before its EOF marker: the file is cut short"};
    if (version.empty()) checkVersion(version);
    return true;
  } catch (const Refusal& r) {
    error = r.message;
    return false;
  }
}
