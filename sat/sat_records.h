// Record objects of the SAT boundary model: the common base, the intermediate surface
// and curve bases, the topology records and the lookup of references ("$n" designates
// the n-th record object in file order).
#pragma once

#include <string>
#include <vector>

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

class EntityRecord {
 public:
  EntityRecord(int index, const std::string& text, int type);
  virtual ~EntityRecord();
  virtual void link(const EntityList& entities);
  virtual bool readSurface(std::vector<SurfaceHolder*>& surfaces);
  virtual bool readCurve(std::vector<CurveHolder*>& curves);
  virtual bool readParams();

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

// Appends every token of the record's text that begins with "$".
void getPointerTokens(const EntityRecord& record, std::vector<std::string>& out);

// The record that pointer token `pos` designates, when it has the expected type. A
// failed lookup sets `failed`; once set, every later lookup gives null. "$-1" gives
// null without touching the flag.
EntityRecord* findEntity(int expectedType, const std::vector<std::string>& pointers, long long pos,
                         const EntityList& entities, bool& failed);

// The type of the record that pointer token `pos` designates; 0 when there is none.
int getPointerType(const std::vector<std::string>& pointers, long long pos,
                   const EntityList& entities);

// The reference check that every surface record shares: 1 pointer token before
// version 7, 2 from version 7; the class's error code otherwise.
void linkSurfaceReferences(EntityRecord& record, const EntityList& entities, RecordError errorCode);

// ---- Intermediate bases ----------------------------------------------------------

class acis_surface : public EntityRecord {
 public:
  // Subtypes.
  enum { kSpline = 1, kPlane = 2, kCone = 4, kSphere = 5, kTorus = 6 };
  acis_surface(int index, const std::string& text, int subtype);
  int getSubtype() const { return subtype; }
  int subtype;
};

class acis_curve : public EntityRecord {
 public:
  enum { kIntcurve = 1, kEllipse = 2, kStraight = 3 };
  acis_curve(int index, const std::string& text, int subtype);
  virtual CurveHolder* getCurve();
  virtual bool setRange(double t0, double t1);
  int getSubtype() const { return subtype; }
  int subtype;
};

// ---- Records without data --------------------------------------------------------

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

class acis_placeHolder : public EntityRecord {
 public:
  acis_placeHolder(int index, const std::string& text);
};

// ---- Topology records ------------------------------------------------------------

class acis_body : public EntityRecord {
 public:
  acis_body(int index, const std::string& text);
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
  void link(const EntityList& entities) override;
  bool readParams() override;
  acis_vertex* startVertex = nullptr;
  acis_vertex* endVertex = nullptr;
  acis_t_vertex* startTVertex = nullptr;
  acis_t_vertex* endTVertex = nullptr;
  acis_coedge* coedge = nullptr;
  acis_curve* curve = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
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
