/*
 * Checks how SAT text records resolve their $ references into record pointers, and which error
 * codes they set. make builds a record object from its keyword. Model builds a seventeen-record
 * sample in the version 7 or the older layout, optionally with one record's text swapped, and
 * link(i) resolves record i against the whole list. entities keeps the texts' order, so a
 * reference $n and the position of the record it names are both n. Each test therefore compares
 * pos() of the linked fields with expected positions, writing a null link as -1.
 */
#include "sat_records.h"

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "sat_text.h"

namespace {

// Record objects of the topology classes, made by keyword as the reader's factory does;
// geometry records stand in as plain surface or curve records of their type.
std::unique_ptr<EntityRecord> make(const std::string& text) {
  // Pieces are split on blanks; the keyword is the second piece, after the "-N" number, or the
  // only piece of a one-word text.
  std::vector<std::string> pieces = sat::blankPieces(text);
  const std::string& kw = pieces.size() > 1 ? pieces[1] : pieces[0];
  int index = 0;
  sat::indexRule(text, index);
  if (kw == "body") return std::make_unique<acis_body>(index, text);
  if (kw == "lump") return std::make_unique<acis_lump>(index, text);
  if (kw == "shell") return std::make_unique<acis_shell>(index, text);
  if (kw == "face") return std::make_unique<acis_face>(index, text);
  if (kw == "wire") return std::make_unique<acis_wire>(index, text);
  if (kw == "loop") return std::make_unique<acis_loop>(index, text);
  if (kw == "coedge") return std::make_unique<acis_coedge>(index, text);
  if (kw == "edge") return std::make_unique<acis_edge>(index, text);
  if (kw == "vertex") return std::make_unique<acis_vertex>(index, text);
  if (kw == "tvertex-vertex") return std::make_unique<acis_t_vertex>(index, text);
  if (kw == "APATTERN") return std::make_unique<acis_pattern>(index, text);
  if (kw == "cone-surface") return std::make_unique<acis_surface>(index, text, 4);
  if (kw == "ellipse-curve") return std::make_unique<acis_curve>(index, text, 2);
  // Point, transform and pcurve records get a bare local subclass that only carries the matching
  // type code, so references to them can be checked by type.
  if (kw == "point" || kw == "transform" || kw == "pcurve") {
    struct Typed : EntityRecord {
      Typed(int i, const std::string& t, int ty) : EntityRecord(i, t, ty) {}
    };
    int ty = kw == "point" ? kPointType : kw == "transform" ? kTransformType : kPcurveType;
    return std::make_unique<Typed>(index, text, ty);
  }
  // Every other keyword, such as name_attrib-gen-attrib, becomes an attribute record.
  return std::make_unique<acis_attrib>(index, text);
}

// A small model: one face with one loop of one coedge, and records of every kind that
// the link rules refer to. `replace` swaps the record at a position for another text.
class Model {
 public:
  // Versions 7 and above take the v7 texts; the version is set on each record after construction
  // and before any linking.
  Model(int version, std::vector<std::pair<int, std::string>> replace = {}) {
    std::vector<std::string> texts = version >= 7 ? v7() : v6();
    // Replacement positions must lie in 0 to 16; a swapped text keeps its place, so references to
    // that position still reach it.
    for (auto& r : replace) texts[r.first] = r.second;
    for (const std::string& t : texts) {
      owned.push_back(make(t));
      owned.back()->version = version;
      entities.push_back(owned.back().get());
    }
  }
  template <class T>
  T& at(int i) {
    // Unchecked downcast: the caller must name the class that make built for that position.
    return *static_cast<T*>(entities[i]);
  }
  // Linear search; returns -1 both for null and for a pointer outside the model, which is how Refs
  // writes a null link.
  int pos(const EntityRecord* r) const {
    for (size_t i = 0; i < entities.size(); ++i)
      if (entities[i] == r) return static_cast<int>(i);
    return -1;
  }
  // Links record i and returns its error code.
  int link(int i) {
    entities[i]->link(entities);
    return entities[i]->error;
  }

  static std::vector<std::string> v7() {
    // In this layout each record opens with its attribute reference, an id number (-1) and a
    // pattern reference. Face 3 and attribute 4 refer to each other, coedge 7 is its own next and
    // previous, and edge 8 runs from vertex 9 at 0 to tvertex 13 at 6.5. No base reference reaches
    // records 12, 14 or 16.
    return {
        "-0 body $-1 -1 $-1 $1 $-1 $-1 #",                                  // 0
        "-1 lump $-1 -1 $-1 $-1 $2 $0 #",                                   // 1
        "-2 shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #",                          // 2
        "-3 face $4 -1 $-1 $-1 $5 $2 $-1 $6 forward single #",              // 3
        "-4 name_attrib-gen-attrib $-1 -1 $-1 $-1 $3 #",                    // 4
        "-5 loop $-1 -1 $-1 $-1 $7 $3 #",                                   // 5
        "-6 cone-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward I I I I #",  // 6
        "-7 coedge $-1 -1 $-1 $7 $7 $-1 $8 forward $5 $15 #",               // 7
        "-8 edge $-1 -1 $-1 $9 0 $13 6.5 $7 $10 forward @7 unknown #",      // 8
        "-9 vertex $-1 -1 $-1 $8 $11 #",                                    // 9
        "-10 ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 1 0 0 1 I I #",           // 10
        "-11 point $-1 -1 $-1 1 0 0 #",                                     // 11
        "-12 APATTERN $-1 -1 $-1 1 #",                                      // 12
        "-13 tvertex-vertex $-1 -1 $-1 $8 $11 0 #",                         // 13
        "-14 wire $-1 -1 $-1 $-1 $7 $0 $-1 #",                              // 14
        "-15 pcurve $-1 -1 $-1 0 forward { exppc } #",                      // 15
        "-16 transform $-1 -1 1 0 0 0 1 0 0 0 1 0 0 0 1 #",                 // 16
    };
  }
  // The same model in the layout before version 7 (no id number, no pattern reference).
  static std::vector<std::string> v6() {
    // Same references in the same order, so the expected positions hold for both layouts.
    return {
        "-0 body $-1 $1 $-1 $-1 #",
        "-1 lump $-1 $-1 $2 $0 #",
        "-2 shell $-1 $-1 $-1 $3 $-1 $1 #",
        "-3 face $4 $-1 $5 $2 $-1 $6 forward single #",
        "-4 name_attrib-gen-attrib $-1 $-1 $3 #",
        "-5 loop $-1 $-1 $7 $3 #",
        "-6 cone-surface $-1 0 0 0 0 0 1 1 0 0 1 I I 0 1 1 forward I I I I #",
        "-7 coedge $-1 $7 $7 $-1 $8 forward $5 $15 #",
        "-8 edge $-1 $9 0 $13 6.5 $7 $10 forward #",
        "-9 vertex $-1 $8 $11 #",
        "-10 ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #",
        "-11 point $-1 1 0 0 #",
        "-12 APATTERN $-1 1 #",
        "-13 tvertex-vertex $-1 $8 $11 0 #",
        "-14 wire $-1 $-1 $7 $0 $-1 #",
        "-15 pcurve $-1 0 forward { exppc } #",
        "-16 transform $-1 1 0 0 0 1 0 0 0 1 0 0 0 1 #",
    };
  }

  // owned keeps the records alive for the Model's lifetime; entities lends the same records out as
  // raw pointers.
  std::vector<std::unique_ptr<EntityRecord>> owned;
  EntityList entities;
};

// Expected references of one record, as positions (-1: null).
typedef std::vector<int> Refs;

}  // namespace

// Several codes share a number (5, 7, 8, 17 and 20), so a test that compares by name cannot tell,
// say, a face error from a loop error.
TEST(SatRecordErrors, CodesKeepTheirValues) {
  // The tests compare record codes by name; their numbers are pinned once, here.
  struct Case {
    const char* name;
    int code;
    int value;
  } cases[] = {
      {"ok", kRecordOk, 0},
      {"body", kBodyError, 1},
      {"lump", kLumpError, 2},
      {"wire lookup", kWireLookupError, 3},
      {"transform", kTransformError, 5},
      {"point", kPointError, 5},
      {"straight curve", kStraightError, 5},
      {"coedge", kCoedgeError, 6},
      {"edge", kEdgeError, 7},
      {"wire pointer count", kWireCountError, 7},
      {"face", kFaceError, 8},
      {"loop", kLoopError, 8},
      {"shell", kShellError, 9},
      {"vertex", kVertexError, 13},
      {"plane surface", kPlaneError, 17},
      {"spline surface", kSplineSurfaceError, 17},
      {"cone surface", kConeError, 18},
      {"torus surface", kTorusError, 19},
      {"sphere surface", kSphereError, 20},
      {"edge parameters", kEdgeParamsError, 20},
      {"ellipse curve", kEllipseError, 21},
      {"tvertex", kTVertexError, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.code, c.value);
  }
}

// pos indexes into p: $5 names loop 5, $-1 is null, $99 lies past the seventeen records, $x cannot
// be read, and $-5 is below -1.
TEST(SatReferences, FindEntity) {
  Model m(7);
  std::vector<std::string> p = {"$5", "$-1", "$99", "$x", "$-5"};
  // flagBefore and flagAfter track the failure flag, which findEntity sets on a bad reference;
  // once it is set, findEntity skips the lookup and returns null.
  struct Case {
    const char* name;
    int type;
    long long pos;
    bool flagBefore;
    int found;
    bool flagAfter;
  } cases[] = {
      {"right type", kLoopType, 0, false, 5, false},
      {"flag already set: no lookup", kLoopType, 0, true, -1, true},
      {"null reference leaves the flag", kLoopType, 1, false, -1, false},
      {"other type", kFaceType, 0, false, -1, true},
      {"beyond the records", kLoopType, 2, false, -1, true},
      {"unreadable reference counts as none", kLoopType, 3, false, -1, false},
      {"below -1", kLoopType, 4, false, -1, true},
      {"position beyond the pointer tokens", kLoopType, 5, false, -1, true},
      {"negative position", kLoopType, -1, false, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool flag = c.flagBefore;
    // Standard output is captured and dropped around the call, so anything it prints stays out of
    // the log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.pos(findEntity(c.type, p, c.pos, m.entities, flag)), c.found);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(flag, c.flagAfter);
  }
  // getPointerType gives the type of the record a token names, and kNoType for a null reference,
  // for a record past the list, or for a position past the tokens.
  EXPECT_EQ(getPointerType(p, 0, m.entities), kLoopType);
  EXPECT_EQ(getPointerType(p, 1, m.entities), kNoType);
  EXPECT_EQ(getPointerType(p, 2, m.entities), kNoType);
  EXPECT_EQ(getPointerType(p, 9, m.entities), kNoType);
}

// A pointer token is a piece starting with $, split at spaces or tabs. a$3 is skipped, a lone $
// and $12$4 are kept whole, and bare numbers are dropped. New tokens are appended after what out
// already holds, as the leading "keep" shows.
TEST(SatReferences, PointerTokens) {
  typedef std::vector<std::string> S;
  struct Case {
    const char* text;
    S pointers;
  } cases[] = {
      {"-3 x $1\t$2 a$3 $ $-1 12 #", S{"keep", "$1", "$2", "$", "$-1"}},
      {"-3 x $1 a$3b c $", S{"keep", "$1", "$"}},
      {"-3 x $1 a$3b\tc d", S{"keep", "$1"}},
      {"-3 x $12$4 { 1 2 3 }", S{"keep", "$12$4"}},
      {"-3 x 1 2", S{"keep"}},
      {"", S{"keep"}},
      {"-3 x $0 $1 $2 $3 $4 $5 $6 $7 $8 $9 $10 $11 $12 $13 $14 $15 $16 $17 w $18\t$19 #",
       S{"keep", "$0", "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$9", "$10", "$11", "$12",
         "$13", "$14", "$15", "$16", "$17", "$18", "$19"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    acis_attrib r(0, c.text);
    S out = {"keep"};
    getPointerTokens(r, out);
    EXPECT_EQ(out, c.pointers);
  }
}

// The v7 layout needs eight pointers (attribute, pattern and six links) and the older one seven. A
// wrong count, or a reference below -1, fails before any link is made. The owner is filed as loop
// or wire according to its type; an owner of neither type stays null without error. A wrong-typed
// link ends the rule there: previous names vertex 9, so only next is kept.
TEST(SatLinkRules, Coedge) {
  struct Case {
    const char* name;
    int version;
    const char* text;
    int error;
    Refs refs;  // next, previous, partner, edge, loop, wire, pcurve
  } cases[] = {
      {"v7 well formed", 7, nullptr, kRecordOk, {7, 7, -1, 8, 5, -1, 15}},
      {"v6 well formed", 6, nullptr, kRecordOk, {7, 7, -1, 8, 5, -1, 15}},
      {"v7 with 7 pointers", 7, "-7 coedge $-1 -1 $7 $7 $-1 $8 forward $5 $15 #", kCoedgeError,
       {-1, -1, -1, -1, -1, -1, -1}},
      {"v6 with 8 pointers", 6, "-7 coedge $-1 $-1 $7 $7 $-1 $8 forward $5 $15 #", kCoedgeError,
       {-1, -1, -1, -1, -1, -1, -1}},
      {"wire owner", 7, "-7 coedge $-1 -1 $-1 $7 $7 $-1 $8 forward $14 $-1 #", kRecordOk,
       {7, 7, -1, 8, -1, 14, -1}},
      {"owner of another type is no failure", 7,
       "-7 coedge $-1 -1 $-1 $7 $7 $-1 $8 forward $3 $15 #", kRecordOk, {7, 7, -1, 8, -1, -1, 15}},
      {"next of wrong type stops the rule", 7,
       "-7 coedge $-1 -1 $-1 $7 $9 $-1 $8 forward $5 $15 #",
       kCoedgeError, {7, -1, -1, -1, -1, -1, -1}},
      {"reference below -1", 7, "-7 coedge $-1 -1 $-1 $-5 $7 $-1 $8 forward $5 $15 #", kCoedgeError,
       {-1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.version, c.text ? std::vector<std::pair<int, std::string>>{{7, c.text}}
                              : std::vector<std::pair<int, std::string>>{});
    EXPECT_EQ(m.link(7), c.error);
    acis_coedge& r = m.at<acis_coedge>(7);
    EXPECT_EQ(Refs({m.pos(r.next), m.pos(r.previous), m.pos(r.partner), m.pos(r.edge),
                    m.pos(r.loop), m.pos(r.wire), m.pos(r.pcurve)}),
              c.refs);
  }
}

// Each vertex reference is tried as a vertex, then as a tvertex, which fills startTVertex or
// endTVertex instead. Point 11 fails both tries and leaves the edge with no links. A curve
// reference to cone 6 fails on its own, so the vertices and the coedge stay linked. Six pointers
// are needed in v7; with five, nothing is linked.
TEST(SatLinkRules, Edge) {
  struct Case {
    const char* name;
    int version;
    const char* text;
    int error;
    Refs refs;  // startVertex, endVertex, startTVertex, endTVertex, coedge, curve
  } cases[] = {
      {"v7 start vertex, end tvertex", 7, nullptr, kRecordOk, {9, -1, -1, 13, 7, 10}},
      {"v6 layout", 6, nullptr, kRecordOk, {9, -1, -1, 13, 7, 10}},
      {"start tvertex", 7, "-8 edge $-1 -1 $-1 $13 0 $9 1 $7 $10 forward #", kRecordOk,
       {-1, 9, 13, -1, 7, 10}},
      {"v7 with 5 pointers", 7, "-8 edge $-1 -1 $9 0 $9 1 $7 $10 forward #", kEdgeError,
       {-1, -1, -1, -1, -1, -1}},
      {"vertex reference to a point fails twice", 7,
       "-8 edge $-1 -1 $-1 $11 0 $9 1 $7 $10 forward #", kEdgeError, {-1, -1, -1, -1, -1, -1}},
      {"curve reference to a surface", 7, "-8 edge $-1 -1 $-1 $9 0 $9 1 $7 $6 forward #",
       kEdgeError, {9, 9, -1, -1, 7, -1}},
      {"null curve", 7, "-8 edge $-1 -1 $-1 $9 0 $9 1 $7 $-1 forward #", kRecordOk,
       {9, 9, -1, -1, 7, -1}},
      // The tvertex retry clears a flag that an earlier lookup set.
      {"bad attribute is cleared by the tvertex retry", 7,
       "-8 edge $9 -1 $-1 $13 0 $9 1 $7 $10 forward #", kRecordOk, {-1, 9, 13, -1, 7, 10}},
      {"bad attribute and plain vertices: every lookup fails", 7,
       "-8 edge $9 -1 $-1 $9 0 $9 1 $7 $10 forward #", kEdgeError, {-1, -1, -1, -1, -1, -1}},
  };
  // When the attribute lookup sets the flag and no tvertex retry clears it, every later lookup is
  // skipped, as the last case shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.version, c.text ? std::vector<std::pair<int, std::string>>{{8, c.text}}
                              : std::vector<std::pair<int, std::string>>{});
    EXPECT_EQ(m.link(8), c.error);
    acis_edge& r = m.at<acis_edge>(8);
    EXPECT_EQ(Refs({m.pos(r.startVertex), m.pos(r.endVertex), m.pos(r.startTVertex),
                    m.pos(r.endTVertex), m.pos(r.coedge), m.pos(r.curve)}),
              c.refs);
  }
}

// Vertices and tvertices need an exact pointer count (four in v7, three before) and link nothing
// on a wrong count or a reference below -1. Loops and faces keep what they linked before a fault:
// a loop missing its face keeps its coedge. A face keeps its loop and shell, and also its surface
// when only the subshell is at fault.
TEST(SatLinkRules, VerticesLoopsAndFaces) {
  struct Case {
    const char* name;
    int version;
    int at;
    const char* text;
    int error;
    Refs refs;
  } cases[] = {
      // vertex / tvertex: edge, point
      {"vertex v7", 7, 9, nullptr, kRecordOk, {8, 11}},
      {"vertex v6", 6, 9, nullptr, kRecordOk, {8, 11}},
      {"vertex v7 with 3 pointers", 7, 9, "-9 vertex $-1 -1 $8 $11 #", kVertexError, {-1, -1}},
      {"vertex v6 with 4 pointers", 6, 9, "-9 vertex $-1 $-1 $8 $11 #", kVertexError, {-1, -1}},
      {"vertex reference below -1", 7, 9, "-9 vertex $-1 -1 $-1 $-5 $11 #", kVertexError, {-1, -1}},
      {"tvertex v7", 7, 13, nullptr, kRecordOk, {8, 11}},
      {"tvertex wrong point type", 7, 13, "-13 tvertex-vertex $-1 -1 $-1 $8 $9 0 #", kTVertexError,
       {8, -1}},
      // loop: nextLoop, coedge, face
      {"loop v7", 7, 5, nullptr, kRecordOk, {-1, 7, 3}},
      {"loop v6", 6, 5, nullptr, kRecordOk, {-1, 7, 3}},
      {"loop with too few pointers", 7, 5, "-5 loop $-1 -1 $-1 $-1 $7 #", kLoopError, {-1, 7, -1}},
      {"loop reference beyond the records", 7, 5, "-5 loop $-1 -1 $-1 $-1 $70 $3 #", kLoopError,
       {-1, -1, -1}},
      // face: nextFace, loop, shell, subshell, surface
      {"face v7", 7, 3, nullptr, kRecordOk, {-1, 5, 2, -1, 6}},
      {"face v6", 6, 3, nullptr, kRecordOk, {-1, 5, 2, -1, 6}},
      {"face surface is an attribute", 7, 3, "-3 face $4 -1 $-1 $-1 $5 $2 $-1 $4 forward #",
       kFaceError, {-1, 5, 2, -1, -1}},
      {"face with too few pointers", 7, 3, "-3 face $4 -1 $-1 $-1 $5 $2 #", kFaceError,
       {-1, 5, 2, -1, -1}},
      {"face reference below -1", 7, 3, "-3 face $4 -1 $-1 $-5 $5 $2 $-1 $6 forward #", kFaceError,
       {-1, -1, -1, -1, -1}},
      {"face in a subshell keeps its surface", 7, 3,
       "-3 face $4 -1 $-1 $-1 $5 $2 $4 $6 forward #", kFaceError, {-1, 5, 2, -1, 6}},
      {"face in a subshell, v6", 6, 3, "-3 face $4 $-1 $5 $2 $4 $6 forward #", kFaceError,
       {-1, 5, 2, -1, 6}},
      {"subshell reference beyond the records", 7, 3,
       "-3 face $4 -1 $-1 $-1 $5 $2 $70 $6 forward #", kFaceError, {-1, 5, 2, -1, 6}},
      {"face pattern shift of 2", 7, 3, "-3 face $4 -1 $12 $3 2 $3 $-1 $5 $2 $-1 $6 forward #",
       0, {-1, 5, 2, -1, 6}},
      {"face pattern shift past the first sixteen references", 7, 3,
       "-3 face $4 -1 $12 $3 20 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3 $3"
       " $-1 $5 $2 $-1 $6 forward #", 0,
       {-1, 5, 2, -1, 6}},
      {"face pattern shift unreadable", 7, 3, "-3 face $4 -1 $12 x y $5 $2 $-1 $6 forward #",
       8, {-1, -1, -1, -1, -1}},
      {"face pattern shift missing", 7, 3, "-3 face $4 -1 $12 #", kFaceError, {-1, -1, -1, -1, -1}},
      {"no pattern shift before version 7", 6, 3, "-3 face $4 $-1 $5 $2 $-1 $6 2 x #", kRecordOk,
       {-1, 5, 2, -1, 6}},
  };
  // For a face, the number after the first reference past pattern 12 gives how many references to
  // skip, that first one included. A 2 skips "$3 2 $3" and a 20 skips twenty $3; the face's own
  // links then read as in the base text. A count that is unreadable or missing links nothing, and
  // before version 7 the extra tokens are ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.version, c.text ? std::vector<std::pair<int, std::string>>{{c.at, c.text}}
                              : std::vector<std::pair<int, std::string>>{});
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.link(c.at), c.error);
    testing::internal::GetCapturedStdout();
    Refs got;
    EntityRecord* r = m.entities[c.at];
    // Only the four record types in the table are read back; any other type leaves got empty.
    switch (r->type) {
      case kVertexType: got = {m.pos(m.at<acis_vertex>(c.at).edge), m.pos(m.at<acis_vertex>(c.at).point)}; break;
      case kTVertexType:
        got = {m.pos(m.at<acis_t_vertex>(c.at).edge), m.pos(m.at<acis_t_vertex>(c.at).point)};
        break;
      case kLoopType: {
        acis_loop& l = m.at<acis_loop>(c.at);
        got = {m.pos(l.nextLoop), m.pos(l.coedge), m.pos(l.face)};
        break;
      }
      case kFaceType: {
        acis_face& f = m.at<acis_face>(c.at);
        got = {m.pos(f.nextFace), m.pos(f.loop), m.pos(f.shell), m.pos(f.subshell),
               m.pos(f.surface)};
        break;
      }
    }
    EXPECT_EQ(got, c.refs);
  }
}

// A wire needs six pointers from version 7, five before, and four at version 0, which has no
// subshell, so its fourth pointer is the owner: $2 files as shell and $0 as body. A wrong count or
// a coedge of the wrong type links nothing. A subshell naming face 3 fails after the coedge and
// body are kept.
TEST(SatLinkRules, Wire) {
  struct Case {
    const char* name;
    int version;
    const char* text;
    int error;
    Refs refs;  // nextWire, coedge, body, shell
  } cases[] = {
      {"v7: 6 pointers", 7, nullptr, kRecordOk, {-1, 7, 0, -1}},
      {"v6: 5 pointers", 6, nullptr, kRecordOk, {-1, 7, 0, -1}},
      {"v0: 4 pointers, no subshell", 0, "-14 wire $-1 $-1 $7 $2 #", kRecordOk, {-1, 7, -1, 2}},
      {"v0 with 5 pointers", 0, "-14 wire $-1 $-1 $7 $2 $-1 #", kWireCountError, {-1, -1, -1, -1}},
      {"v7 with 5 pointers", 7, "-14 wire $-1 -1 $-1 $7 $0 $-1 #",
       kWireCountError, {-1, -1, -1, -1}},
      {"owner of another type links nothing", 7, "-14 wire $-1 -1 $-1 $-1 $7 $3 $-1 #", kRecordOk,
       {-1, 7, -1, -1}},
      {"coedge of wrong type", 7, "-14 wire $-1 -1 $-1 $-1 $8 $0 $-1 #",
       kWireLookupError, {-1, -1, -1, -1}},
      {"subshell reference cannot resolve", 7, "-14 wire $-1 -1 $-1 $-1 $7 $0 $3 #",
       kWireLookupError, {-1, 7, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.version >= 7 ? 7 : 6,
            c.text ? std::vector<std::pair<int, std::string>>{{14, c.text}}
                   : std::vector<std::pair<int, std::string>>{});
    // The wire's own version is set after the model is built, because version 0 is covered by
    // neither layout.
    m.entities[14]->version = c.version;
    EXPECT_EQ(m.link(14), c.error);
    acis_wire& r = m.at<acis_wire>(14);
    EXPECT_EQ(Refs({m.pos(r.nextWire), m.pos(r.coedge), m.pos(r.body), m.pos(r.shell)}), c.refs);
  }
}

// Body, lump and shell file each reference by the type of the record it names, in any order, so a
// repeated type keeps the later one. A type with no slot, a reference below -1 or one past the
// records sets the error but leaves the others filed. These pieces split on blanks only, so
// $1\t$14 reads as lump 1, unlike getPointerTokens, which splits at tabs.
TEST(SatLinkRules, BodyLumpShellFileByType) {
  struct Case {
    const char* name;
    int at;
    const char* text;
    int error;
    Refs refs;
  } cases[] = {
      // body: lump, wire, transform, shell, attribute, pattern
      {"body", 0, "-0 body $4 -1 $12 $1 $14 $16 $2 #", kRecordOk, {1, 14, 16, 2, 4, 12}},
      {"body refers to a face: error, others still filed", 0, "-0 body $-1 -1 $3 $1 $16 #",
       kBodyError, {1, -1, 16, -1, -1, -1}},
      {"body reference below -1", 0, "-0 body $-5 $1 #", kBodyError, {1, -1, -1, -1, -1, -1}},
      {"body reference beyond the records", 0, "-0 body $99 $1 #",
       kBodyError, {1, -1, -1, -1, -1, -1}},
      {"a tab joins two references into one piece", 0, "-0 body $1\t$14 #", kRecordOk,
       {1, -1, -1, -1, -1, -1}},
      // lump: shell, body, nextLump, attribute, pattern
      {"lump", 1, "-1 lump $4 -1 $12 $1 $2 $0 #", kRecordOk, {2, 0, 1, 4, 12}},
      {"lump refers to a face", 1, "-1 lump $3 $2 $0 #", kLumpError, {2, 0, -1, -1, -1}},
      {"later reference of a type replaces", 1, "-1 lump $-1 $0 $-1 $0 $1 #", kRecordOk,
       {-1, 0, 1, -1, -1}},
      // shell: nextShell, face, lump, wire, attribute, pattern
      {"shell", 2, "-2 shell $4 -1 $12 $2 $-1 $3 $14 $1 #", kRecordOk, {2, 3, 1, 14, 4, 12}},
      {"shell refers to a loop", 2, "-2 shell $5 $3 #", kShellError, {-1, 3, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(7, {{c.at, c.text}});
    EXPECT_EQ(m.link(c.at), c.error);
    EntityRecord* r = m.entities[c.at];
    Refs got;
    if (c.at == 0) {
      acis_body& b = m.at<acis_body>(0);
      got = {m.pos(b.lump), m.pos(b.wire), m.pos(b.transform), m.pos(b.shell),
             m.pos(r->attribute), m.pos(r->pattern)};
    } else if (c.at == 1) {
      acis_lump& l = m.at<acis_lump>(1);
      got = {m.pos(l.shell), m.pos(l.body), m.pos(l.nextLump), m.pos(r->attribute),
             m.pos(r->pattern)};
    } else {
      acis_shell& s = m.at<acis_shell>(2);
      got = {m.pos(s.nextShell), m.pos(s.face), m.pos(s.lump), m.pos(s.wire),
             m.pos(r->attribute), m.pos(r->pattern)};
    }
    EXPECT_EQ(got, c.refs);
  }
}

// linkSurfaceReferences needs two pointers from version 7 (attribute, pattern) and one before. A
// wrong count sets the code passed in and links nothing. A reference of the wrong type, such as
// face 3 given as the attribute, is left unlinked without error.
TEST(SatLinkRules, SurfaceReferenceCheck) {
  struct Case {
    const char* name;
    int version;
    const char* text;
    int error;
    int attribute;
    int pattern;
  } cases[] = {
      {"v7 two pointers", 7, "-6 cone-surface $4 -1 $12 0 #", kRecordOk, 4, 12},
      {"v6 one pointer", 6, "-6 cone-surface $4 0 #", kRecordOk, 4, -1},
      {"v7 one pointer", 7, "-6 cone-surface $4 -1 0 #", kConeError, -1, -1},
      {"v6 two pointers", 6, "-6 cone-surface $4 $12 0 #", kConeError, -1, -1},
      {"failed lookup is no error", 7, "-6 cone-surface $3 -1 $-1 0 #", kRecordOk, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m(c.version, {{6, c.text}});
    linkSurfaceReferences(*m.entities[6], m.entities, kConeError);
    EXPECT_EQ(m.entities[6]->error, c.error);
    EXPECT_EQ(m.pos(m.entities[6]->attribute), c.attribute);
    EXPECT_EQ(m.pos(m.entities[6]->pattern), c.pattern);
  }
}

// With the base texts, every record links with kRecordOk in both layouts, null references
// included.
TEST(SatLinkRules, NullReferencesNeverFail) {
  for (int version : {6, 7}) {
    SCOPED_TRACE(version);
    Model m(version);
    for (size_t i = 0; i < m.entities.size(); ++i) {
      SCOPED_TRACE(m.entities[i]->text);
      EXPECT_EQ(m.link(static_cast<int>(i)), kRecordOk);
    }
  }
}

// readParams takes t0 and t1 from the seventh and ninth blank-separated pieces in either layout:
// -1.5 and 2.5 in the v7 text, 3 and 4 in the v6 one. A text that ends early rereads its last
// piece, so "... $9 7" gives 7 and 7. An unreadable piece sets kEdgeParamsError and keeps what was
// already read. An error set beforehand makes it read nothing and return false.
TEST(SatEdgeParams, ReadParams) {
  struct Case {
    const char* name;
    const char* text;
    int errorBefore;
    bool ok;
    int error;
    double t0, t1;
  } cases[] = {
      {"v7 positions", "-8 edge $-1 -1 $-1 $9 -1.5 $9 2.5 $7 $10 forward #", kRecordOk, true,
       kRecordOk, -1.5, 2.5},
      {"v6 layout reads the same tokens", "-8 edge $-1 $9 $9 $7 3 x 4 #", kRecordOk, true,
       kRecordOk, 3, 4},
      {"first unreadable", "-8 edge $-1 -1 $-1 $9 x $9 2.5 $7 $10 #", kRecordOk, false,
       kEdgeParamsError, 0, 0},
      {"second unreadable keeps the first", "-8 edge $-1 -1 $-1 $9 1 $9 y $7 $10 #", kRecordOk,
       false, kEdgeParamsError, 1, 0},
      {"short text rereads the last token", "-8 edge $-1 -1 $-1 $9 7", kRecordOk, true,
       kRecordOk, 7, 7},
      {"error set: nothing read", "-8 edge $-1 -1 $-1 $9 1 $9 2 $7 $10 #", kEdgeError, false,
       kEdgeError, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh edge for each case; t0 and t1 stay 0 where nothing is read, as the failing cases
    // expect.
    acis_edge e(8, c.text);
    e.error = c.errorBefore;
    testing::internal::CaptureStdout();
    EXPECT_EQ(e.readParams(), c.ok);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.error, c.error);
    EXPECT_EQ(e.t0, c.t0);
    EXPECT_EQ(e.t1, c.t1);
  }
}
