// Record objects of the SAT boundary model: the common base, the intermediate surface
// and curve bases, the topology records and the lookup of references ("$n" designates
// the n-th record object in file order).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sat_text.h"

class CurveHolder;
class SurfaceHolder;
class EntityRecord;
class acis_body;
class acis_lump;
class acis_shell;
class acis_wire;
class acis_face;
class acis_loop;
class acis_coedge;
class acis_edge;
class acis_vertex;
class acis_t_vertex;

typedef std::vector<EntityRecord*> EntityList;

// From this file version on, a record's references begin with its attribute and its
// pattern reference; below it, with the attribute alone.
constexpr int kPatternVersion = 7;

// Type codes of the record classes.
enum EntityType {
  kNoType = 0,  // what getPointerType gives for a reference to no record
  kBodyType = 1,
  kLumpType = 2,
  kShellType = 3,
  kFaceType = 4,
  kEdgeType = 5,
  kCoedgeType = 6,
  kVertexType = 7,
  kSurfaceType = 8,
  kSubshellType = 10,  // expected by some references; no class has it
  kTransformType = 11,
  kPcurveType = 12,
  kPointType = 13,
  kWireType = 14,
  kLoopType = 15,
  kPatternType = 24,
  kCurveType = 25,
  kAttribType = 26,
  kTVertexType = 27,
  kPlaceHolderType = 28,
};

// Codes a record keeps in `error` when its link rule or the reading of its data fails.
// A code tells the class, not the cause: several classes share a value, and a record
// keeps what it linked or read before the failure. Reading operations that look at the
// code read nothing while it is set.
enum RecordError : int {
  kRecordOk = 0,            // linked and read without failure
  kBodyError = 1,           // body: a reference to no record, or to a type without field
  kLumpError = 2,           // lump: the same
  kWireLookupError = 3,     // wire: a failed lookup
  kTransformError = 5,      // transform: not one pointer token, a failed lookup, a number
  kPointError = 5,          // point: a number that does not read
  kStraightError = 5,       // straight curve: a number that does not read
  kCoedgeError = 6,         // coedge: a wrong pointer count or a failed lookup
  kEdgeError = 7,           // edge: a wrong pointer count or a failed lookup
  kWireCountError = 7,      // wire: a wrong pointer count
  kFaceError = 8,           // face: a failed lookup or an unreadable pattern shift
  kLoopError = 8,           // loop: a failed lookup
  kShellError = 9,          // shell: as the body
  kVertexError = 13,        // vertex: a wrong pointer count or a failed lookup
  kPlaneError = 17,         // plane surface: a wrong pointer count or a number
  kSplineSurfaceError = 17, // spline surface: a wrong pointer count
  kConeError = 18,          // cone surface: a wrong pointer count or a number
  kTorusError = 19,         // torus surface: a wrong pointer count or a number
  kSphereError = 20,        // sphere surface: a wrong pointer count or a number
  kEdgeParamsError = 20,    // edge: a parameter that does not read
  kEllipseError = 21,       // ellipse curve: a number that does not read
  kTVertexError = 22,       // tvertex: a wrong pointer count or a failed lookup
};

// Base of every record object: the record string, its index and type, the code of its
// failures and its attribute and pattern references. The reader owns the records, links
// each once and then runs its reading operations once in the geometry pass.
class EntityRecord {
 public:
  // No error, no references, version 0 until the reader stores the file's.
  EntityRecord(int index, const std::string& text, int type);
  // Releases what the class owns; never the records it refers to.
  virtual ~EntityRecord();
  // Resolves the record's references in `entities` (the records in file order) and, for
  // some classes, reads their data; a failure leaves the class's code in `error`. The
  // base links nothing.
  virtual void link(const EntityList& entities);
  // Reads the record's data in the geometry pass, appending any holder it makes to the
  // list given; false when the data do not read. The base reads nothing and is true.
  virtual bool readSurface(std::vector<SurfaceHolder*>& surfaces);
  virtual bool readCurve(std::vector<CurveHolder*>& curves);
  virtual bool readParams();

  // Plain read access to the fields.
  int getError() const { return error; }
  const std::string& getText() const { return text; }
  int getIndex() const { return index; }
  int getType() const { return type; }
  EntityRecord* getAttribute() const { return attribute; }
  int getVersion() const { return version; }
  EntityRecord* getPattern() const { return pattern; }

  int error = kRecordOk;
  std::string text;
  int index = 0;
  int type = 0;
  EntityRecord* attribute = nullptr;
  int version = 0;
  EntityRecord* pattern = nullptr;

  EntityRecord(const EntityRecord&) = delete;
  EntityRecord& operator=(const EntityRecord&) = delete;
};

// The tokens of a record's text (cut at blanks and tabs) that begin with "$", in order:
// the pointer tokens, by pointer position, as views into the text, which must outlive
// them. One walk over the text counts them and keeps the first few, as many as any link
// rule reads; a token further on is found by walking again. So a record of any length
// costs its lookups no list of its tokens.
class PointerTokens {
 public:
  explicit PointerTokens(const std::string& text);
  PointerTokens(std::string&&) = delete;  // the views would outlive the text
  size_t size() const { return count_; }
  // The token at pointer position `pos`, which must be below size().
  std::string_view operator[](size_t pos) const;

 private:
  static constexpr size_t kKept = 16;
  std::string_view text_;  // up to the end of the token holding the last "$"
  std::string_view first_[kKept];
  size_t count_ = 0;
};

// Appends, in order, every pointer token of the record's text; the position in that list
// is the pointer position.
void getPointerTokens(const EntityRecord& record, std::vector<std::string>& out);

// The record that pointer token `pos` designates, when it has the expected type; null
// otherwise. Null and `failed` set when `pos` is not a pointer position, the number is
// not a record's position or the record has another type; once set, every later lookup
// gives null without looking. "$-1" and a token that does not read give null without
// touching the flag. The pointer tokens are a PointerTokens walk or a list of strings.
template <class Pointers>
EntityRecord* findEntity(int expectedType, const Pointers& pointers, long long pos,
                         const EntityList& entities, bool& failed) {
  if (failed) return nullptr;
  if (pos < 0 || static_cast<unsigned long long>(pos) >= pointers.size()) {
    failed = true;
    return nullptr;
  }
  const int n = sat::getIndxNum(pointers[static_cast<size_t>(pos)]);
  if (n == sat::kNullReference) return nullptr;
  if (n >= 0 && static_cast<size_t>(n) < entities.size() && entities[n]->type == expectedType)
    return entities[n];
  failed = true;
  return nullptr;
}

// The type of the record that pointer token `pos` designates; kNoType when `pos` is not
// a pointer position or the token designates no record.
template <class Pointers>
int getPointerType(const Pointers& pointers, long long pos, const EntityList& entities) {
  if (pos < 0 || static_cast<unsigned long long>(pos) >= pointers.size()) return kNoType;
  const int n = sat::getIndxNum(pointers[static_cast<size_t>(pos)]);
  if (n < 0 || static_cast<size_t>(n) >= entities.size()) return kNoType;
  return entities[n]->type;
}

// The reference check that every surface record shares: `errorCode` and nothing linked
// unless there is exactly one pointer token (two from kPatternVersion on); then the
// attribute and pattern are looked up, and a failed lookup leaves them null without code.
void linkSurfaceReferences(EntityRecord& record, const EntityList& entities, RecordError errorCode);

// ---- Intermediate bases ----------------------------------------------------------

// Base of the surface records (type kSurfaceType); the subtype tells the kind.
class acis_surface : public EntityRecord {
 public:
  // Subtypes.
  enum { kSpline = 1, kPlane = 2, kCone = 4, kSphere = 5, kTorus = 6 };
  acis_surface(int index, const std::string& text, int subtype);
  int getSubtype() const { return subtype; }
  int subtype;
};

// Base of the 3D curve records (type kCurveType) that edges refer to. Several edges may
// use one record (a circle cut into arcs): each develops over its own range and turns on
// its own, so the record holds one holder per edge. The geometry pass gives the record's
// own holder (getCurve, setRange) to the last edge in file order that uses it and one of
// `edgeHolders` (makeEdgeHolder) to every edge before it.
class acis_curve : public EntityRecord {
 public:
  // Subtypes.
  enum { kIntcurve = 1, kEllipse = 2, kStraight = 3 };
  acis_curve(int index, const std::string& text, int subtype);
  // Deletes the holders made for edges.
  ~acis_curve() override;
  // The holder of the curve, owned by the record; null while there is none. The base
  // has none.
  virtual CurveHolder* getCurve();
  // Gives the record's own holder the parameter range of an edge that uses it; false when
  // it cannot take it. The base takes any range and is true.
  virtual bool setRange(double t0, double t1);
  // A new holder of the curve over the range of one more edge that uses it, kept in
  // `edgeHolders`; the record's own holder is left as it is. Null when the curve gives
  // none. A copy of a B-spline curve takes its control points from `pointBudget` and is
  // not made (null) when fewer remain. The base makes none.
  virtual CurveHolder* makeEdgeHolder(double t0, double t1, size_t& pointBudget);
  int getSubtype() const { return subtype; }
  int subtype;
  std::vector<CurveHolder*> edgeHolders;  // owned; one per further edge, in file order
};

// ---- Records without data --------------------------------------------------------

// Only a target of pattern references.
class acis_pattern : public EntityRecord {
 public:
  acis_pattern(int index, const std::string& text);
};

// Only a target of attribute references; its data are not read.
class acis_attrib : public EntityRecord {
 public:
  acis_attrib(int index, const std::string& text);
  std::string name;
  std::vector<std::string> values;
};

// A record of a type without class; the factory makes none.
class acis_placeHolder : public EntityRecord {
 public:
  acis_placeHolder(int index, const std::string& text);
};

// ---- Topology records ------------------------------------------------------------
// Their link rules find the references at fixed pointer positions (body, lump and shell
// by the type of the target instead) and leave the class's code in `error` when a
// lookup fails or the pointer count is wrong; references before the failure stay
// linked, later ones null. The structure is trusted, not checked.

class acis_body : public EntityRecord {
 public:
  acis_body(int index, const std::string& text);
  // Files every reference by its target's type, a later one replacing an earlier; a
  // reference to no record or to a type without field sets kBodyError and the rest are
  // still filed. Lump and shell link the same way with their own codes.
  void link(const EntityList& entities) override;
  acis_lump* lump = nullptr;
  acis_wire* wire = nullptr;
  EntityRecord* transform = nullptr;
  acis_shell* shell = nullptr;
};

class acis_lump : public EntityRecord {
 public:
  acis_lump(int index, const std::string& text);
  void link(const EntityList& entities) override;
  acis_shell* shell = nullptr;
  acis_body* body = nullptr;
  acis_lump* nextLump = nullptr;
};

class acis_shell : public EntityRecord {
 public:
  acis_shell(int index, const std::string& text);
  void link(const EntityList& entities) override;
  acis_shell* nextShell = nullptr;
  EntityRecord* subshell = nullptr;
  acis_face* face = nullptr;
  acis_lump* lump = nullptr;
  acis_wire* wire = nullptr;
};

class acis_wire : public EntityRecord {
 public:
  acis_wire(int index, const std::string& text);
  // kWireCountError for a wrong pointer count, kWireLookupError for a failed lookup; an
  // owner that is neither body nor shell links nothing and is no failure.
  void link(const EntityList& entities) override;
  acis_shell* shell = nullptr;
  acis_body* body = nullptr;
  EntityRecord* subshell = nullptr;
  acis_wire* nextWire = nullptr;
  acis_coedge* coedge = nullptr;
};

class acis_face : public EntityRecord {
 public:
  acis_face(int index, const std::string& text);
  // With a pattern (from kPatternVersion on) blank piece 6 moves the later references;
  // an unreadable shift sets kFaceError and ends the rule. A failed subshell lookup sets
  // the code but does not stop the surface's, since no record class is a subshell.
  void link(const EntityList& entities) override;
  acis_face* nextFace = nullptr;
  acis_loop* loop = nullptr;
  acis_shell* shell = nullptr;
  EntityRecord* subshell = nullptr;
  acis_surface* surface = nullptr;
};

class acis_loop : public EntityRecord {
 public:
  acis_loop(int index, const std::string& text);
  void link(const EntityList& entities) override;
  acis_loop* nextLoop = nullptr;
  acis_coedge* coedge = nullptr;
  acis_face* face = nullptr;
};

class acis_coedge : public EntityRecord {
 public:
  acis_coedge(int index, const std::string& text);
  // An owner that is neither loop nor wire links nothing and is no failure.
  void link(const EntityList& entities) override;
  acis_coedge* next = nullptr;
  acis_coedge* previous = nullptr;
  acis_coedge* partner = nullptr;
  acis_edge* edge = nullptr;
  EntityRecord* pcurve = nullptr;
  acis_loop* loop = nullptr;
  acis_wire* wire = nullptr;
};

class acis_edge : public EntityRecord {
 public:
  acis_edge(int index, const std::string& text);
  // A vertex reference that fails is looked up again as a tvertex, which also clears a
  // failure of the lookups before it.
  void link(const EntityList& entities) override;
  // Reads the range t0, t1 from tokens 6 and 8 in every version; false, with
  // kEdgeParamsError, when one does not read (a t0 read before stays), and false without
  // reading when a code is already set.
  bool readParams() override;
  acis_vertex* startVertex = nullptr;
  acis_vertex* endVertex = nullptr;
  acis_t_vertex* startTVertex = nullptr;
  acis_t_vertex* endTVertex = nullptr;
  acis_coedge* coedge = nullptr;
  acis_curve* curve = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
  // The curve over this edge's range, borrowed from the curve record; null without curve
  // or when the curve gave none. Set by the geometry pass.
  CurveHolder* holder = nullptr;
};

class acis_vertex : public EntityRecord {
 public:
  acis_vertex(int index, const std::string& text);
  void link(const EntityList& entities) override;
  acis_edge* edge = nullptr;
  EntityRecord* point = nullptr;
};

class acis_t_vertex : public EntityRecord {
 public:
  acis_t_vertex(int index, const std::string& text);
  void link(const EntityList& entities) override;
  acis_edge* edge = nullptr;
  EntityRecord* point = nullptr;
};
