/*
 * Resolves the "$n" pointer tokens in each record's text to record objects in the file-order list,
 * storing typed pointers in the record's fields and a class error code when a rule fails. Body,
 * lump and shell file every reference by the type of its target. The other topology classes read
 * references at fixed pointer positions, shifted by one from kPatternVersion on, where the pattern
 * follows the attribute. Their lookups share one `failed` flag, so after the first failure every
 * later lookup in the same rule gives null. An edge's readParams reads nothing once link has left
 * a code.
 */
#include "sat_records.h"

#include "sat_holders.h"
#include "sat_text.h"

namespace {

// Where a record's own references begin after the attribute (and the pattern).
int patternOffset(const EntityRecord& r) { return r.version >= kPatternVersion ? 1 : 0; }

// From this version on a wire also refers to its subshell.
constexpr int kWireSubshellVersion = 1;

// findEntity returns a record only when its type equals `expectedType`, so the type code fixes the
// class. The field is overwritten with null on any failure or "$-1".
template <class T>
void lookup(T*& field, int expectedType, const PointerTokens& pointers, long long pos,
            const EntityList& entities, bool& failed) {
  // The type code decides the class, so the cast cannot go wrong.
  field = static_cast<T*>(findEntity(expectedType, pointers, pos, entities, failed));
}

// Attribute at pointer 0 and, from the pattern version on, the pattern at pointer 1.
void lookupHead(EntityRecord& r, const PointerTokens& pointers,
                const EntityList& entities, bool& failed) {
  lookup(r.attribute, kAttribType, pointers, 0, entities, failed);
  // Below kPatternVersion the pattern field is not looked up and stays null.
  if (patternOffset(r)) lookup(r.pattern, kPatternType, pointers, 1, entities, failed);
}

// A negative number other than the null reference, or one at or past the list's size, designates
// no record.
bool isPosition(long long n, const EntityList& entities) {
  return n >= 0 && n < static_cast<long long>(entities.size());
}

// Body, lump and shell file their references by the type of the target. `fileByType`
// stores the target and returns false when the type has no field.
template <class FileFn>
void linkByType(EntityRecord& r, const EntityList& entities, RecordError errorCode,
                FileFn fileByType) {
  // Walked piece by piece: a record of millions of references costs no list of them.
  for (std::string_view piece : sat::pieceTokenizer(r.text, " ", false)) {
    // Tokens that do not begin with "$" are data, not references.
    if (piece[0] != '$') continue;
    int n = sat::getIndxNum(piece);
    if (n == sat::kNullReference) continue;
    // The code is set but the walk goes on, so the remaining references are still filed.
    if (!isPosition(n, entities)) {
      r.error = errorCode;
      continue;
    }
    // A target whose type the class has no field for sets the code, and the field stays as it was.
    if (!fileByType(entities[n])) r.error = errorCode;
  }
}

}  // namespace

// ---- Base ------------------------------------------------------------------------

EntityRecord::EntityRecord(int index_, const std::string& text_, int type_)
    : text(text_), index(index_), type(type_) {}

EntityRecord::~EntityRecord() = default;

// Classes that do not override link keep no references beyond their defaults.
void EntityRecord::link(const EntityList&) {}

bool EntityRecord::readSurface(std::vector<SurfaceHolder*>&) { return true; }

bool EntityRecord::readCurve(std::vector<CurveHolder*>&) { return true; }

bool EntityRecord::readParams() { return true; }

PointerTokens::PointerTokens(const std::string& text) {
  // No token after the one holding the last "$" can begin with "$", so the walk ends
  // with that token: the data blocks behind the references are never cut.
  const size_t last = text.rfind('$');
  if (last == std::string::npos) return;
  // For "body $1 $-1 7 8" the last "$" is at 8 and the next blank at 11, so text_ is "body $1 $-1"
  // with two pointer tokens. When the last token ends the text, find_first_of gives npos and the
  // whole text is kept.
  text_ = std::string_view(text).substr(0, text.find_first_of(" \t", last));
  for (std::string_view t : sat::pieceTokenizer(text_, " \t", false)) {
    if (t[0] != '$') continue;
    // All pointer tokens are counted, but only the first kKept views are stored.
    if (count_ < kKept) first_[count_] = t;
    ++count_;
  }
}

std::string_view PointerTokens::operator[](size_t pos) const {
  // A position below kKept but at or past size() yields the empty view stored by default.
  if (pos < kKept) return first_[pos];
  size_t n = 0;
  // Positions from kKept on cost a fresh walk from the start of text_ for each call.
  for (std::string_view t : sat::pieceTokenizer(text_, " \t", false))
    if (t[0] == '$' && n++ == pos) return t;
  return std::string_view();  // beyond the last: the callers ask below size()
}

// Appends without clearing `out`, so earlier contents stay in front.
void getPointerTokens(const EntityRecord& record, std::vector<std::string>& out) {
  const PointerTokens p(record.text);
  for (size_t i = 0; i < p.size(); ++i) out.emplace_back(p[i]);
}

void linkSurfaceReferences(EntityRecord& r, const EntityList& entities, RecordError errorCode) {
  const PointerTokens p(r.text);
  const int v = patternOffset(r);
  // At version 7 the record must hold exactly two pointer tokens, and below it one. Any other
  // count leaves both references null.
  if (static_cast<int>(p.size()) != 1 + v) {
    r.error = errorCode;
    return;
  }
  // A failed lookup here leaves the reference null and is no error.
  bool failed = false;
  lookupHead(r, p, entities, failed);
}

acis_surface::acis_surface(int index_, const std::string& text_, int subtype_)
    : EntityRecord(index_, text_, kSurfaceType), subtype(subtype_) {}

acis_curve::acis_curve(int index_, const std::string& text_, int subtype_)
    : EntityRecord(index_, text_, kCurveType), subtype(subtype_) {}

// Only the holders made for edges are released. The records referred to are not.
acis_curve::~acis_curve() {
  for (CurveHolder* h : edgeHolders) delete h;
}

CurveHolder* acis_curve::getCurve() { return nullptr; }

bool acis_curve::setRange(double, double) { return true; }

CurveHolder* acis_curve::makeEdgeHolder(double, double, size_t&) { return nullptr; }

acis_pattern::acis_pattern(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kPatternType) {}

acis_attrib::acis_attrib(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kAttribType) {}

acis_placeHolder::acis_placeHolder(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kPlaceHolderType) {}

// ---- Body, lump, shell -------------------------------------------------------------

acis_body::acis_body(int index_, const std::string& text_) : EntityRecord(index_, text_, kBodyType) {}

void acis_body::link(const EntityList& entities) {
  linkByType(*this, entities, kBodyError, [this](EntityRecord* t) {
    switch (t->type) {
      // The case label checks the type code, so each cast matches the record's class.
      case kLumpType: lump = static_cast<acis_lump*>(t); return true;
      case kShellType: shell = static_cast<acis_shell*>(t); return true;
      case kTransformType: transform = t; return true;
      case kWireType: wire = static_cast<acis_wire*>(t); return true;
      // A pattern reference is filed here whatever the version, unlike the fixed-position rules.
      case kPatternType: pattern = t; return true;
      case kAttribType: attribute = t; return true;
      default: return false;
    }
  });
}

acis_lump::acis_lump(int index_, const std::string& text_) : EntityRecord(index_, text_, kLumpType) {}

void acis_lump::link(const EntityList& entities) {
  linkByType(*this, entities, kLumpError, [this](EntityRecord* t) {
    switch (t->type) {
      case kBodyType: body = static_cast<acis_body*>(t); return true;
      // A reference to another lump is taken as the next lump.
      case kLumpType: nextLump = static_cast<acis_lump*>(t); return true;
      case kShellType: shell = static_cast<acis_shell*>(t); return true;
      case kPatternType: pattern = t; return true;
      case kAttribType: attribute = t; return true;
      default: return false;
    }
  });
}

acis_shell::acis_shell(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kShellType) {}

void acis_shell::link(const EntityList& entities) {
  linkByType(*this, entities, kShellError, [this](EntityRecord* t) {
    switch (t->type) {
      case kLumpType: lump = static_cast<acis_lump*>(t); return true;
      // A reference to another shell is taken as the next shell. The subshell field is not filed
      // by this rule.
      case kShellType: nextShell = static_cast<acis_shell*>(t); return true;
      case kFaceType: face = static_cast<acis_face*>(t); return true;
      case kWireType: wire = static_cast<acis_wire*>(t); return true;
      case kPatternType: pattern = t; return true;
      case kAttribType: attribute = t; return true;
      default: return false;
    }
  });
}

// ---- Wire, face, loop, coedge, edge, vertices ------------------------------------

acis_wire::acis_wire(int index_, const std::string& text_) : EntityRecord(index_, text_, kWireType) {}

void acis_wire::link(const EntityList& entities) {
  const PointerTokens p(text);
  const int v = patternOffset(*this);
  // At version 7, v is 1 and the subshell adds one, so 6 pointer tokens are expected. At version 0
  // it is 4.
  const int expected = 4 + v + (version >= kWireSubshellVersion ? 1 : 0);
  if (static_cast<int>(p.size()) != expected) {
    error = kWireCountError;
    return;
  }
  bool failed = false;
  lookupHead(*this, p, entities, failed);
  lookup(nextWire, kWireType, p, v + 1, entities, failed);
  lookup(coedge, kCoedgeType, p, v + 2, entities, failed);
  // getPointerType never touches `failed`, and an owner of another type leaves both body and shell
  // null.
  switch (getPointerType(p, v + 3, entities)) {
    case kBodyType: lookup(body, kBodyType, p, v + 3, entities, failed); break;
    case kShellType: lookup(shell, kShellType, p, v + 3, entities, failed); break;
    default: break;
  }
  if (version >= kWireSubshellVersion) lookup(subshell, kSubshellType, p, v + 4, entities, failed);
  // Every failure after a correct count gets kWireLookupError, distinct from the count code.
  if (failed) error = kWireLookupError;
}

acis_face::acis_face(int index_, const std::string& text_) : EntityRecord(index_, text_, kFaceType) {}

void acis_face::link(const EntityList& entities) {
  // Without a count check, a short record fails when a position reaches size().
  const PointerTokens p(text);
  const int v = patternOffset(*this);
  bool failed = false;
  lookupHead(*this, p, entities, failed);
  long long m = 0;
  // The pattern is non-null only when its lookup succeeded, which requires version 7 or later.
  if (v && pattern) {
    // A pattern moves the later references by the count in blank piece 6.
    int shift = 0;
    // If blank piece 6 reads "2", then m is 2 and the next face is taken from pointer 3 + m, that
    // is pointer 5 at version 7.
    if (!sat::getIntNum(sat::blankPiece(text, 6), shift)) {
      error = kFaceError;
      return;
    }
    m = shift;
  }
  lookup(nextFace, kFaceType, p, v + 1 + m, entities, failed);
  lookup(loop, kLoopType, p, v + 2 + m, entities, failed);
  lookup(shell, kShellType, p, v + 3 + m, entities, failed);
  // No record class is a subshell, so a face inside one would lose its surface if this
  // lookup's failure stopped the next one.
  bool subshellFailed = failed;
  lookup(subshell, kSubshellType, p, v + 4 + m, entities, subshellFailed);
  lookup(surface, kSurfaceType, p, v + 5 + m, entities, failed);
  if (failed || subshellFailed) error = kFaceError;
}

acis_loop::acis_loop(int index_, const std::string& text_) : EntityRecord(index_, text_, kLoopType) {}

void acis_loop::link(const EntityList& entities) {
  const PointerTokens p(text);
  const int v = patternOffset(*this);
  bool failed = false;
  lookupHead(*this, p, entities, failed);
  lookup(nextLoop, kLoopType, p, v + 1, entities, failed);
  lookup(coedge, kCoedgeType, p, v + 2, entities, failed);
  lookup(face, kFaceType, p, v + 3, entities, failed);
  if (failed) error = kLoopError;
}

acis_coedge::acis_coedge(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kCoedgeType) {}

void acis_coedge::link(const EntityList& entities) {
  const PointerTokens p(text);
  const int v = patternOffset(*this);
  // At version 7 this is 8 pointer tokens: attribute, pattern, three coedges, edge, owner and
  // pcurve.
  if (static_cast<int>(p.size()) != 7 + v) {
    error = kCoedgeError;
    return;
  }
  bool failed = false;
  lookupHead(*this, p, entities, failed);
  lookup(next, kCoedgeType, p, v + 1, entities, failed);
  lookup(previous, kCoedgeType, p, v + 2, entities, failed);
  lookup(partner, kCoedgeType, p, v + 3, entities, failed);
  lookup(edge, kEdgeType, p, v + 4, entities, failed);
  switch (getPointerType(p, v + 5, entities)) {
    case kLoopType: lookup(loop, kLoopType, p, v + 5, entities, failed); break;
    case kWireType: lookup(wire, kWireType, p, v + 5, entities, failed); break;
    default: break;  // an owner of another type is no failure
  }
  lookup(pcurve, kPcurveType, p, v + 6, entities, failed);
  if (failed) error = kCoedgeError;
}

acis_edge::acis_edge(int index_, const std::string& text_) : EntityRecord(index_, text_, kEdgeType) {}

void acis_edge::link(const EntityList& entities) {
  const PointerTokens p(text);
  const int v = patternOffset(*this);
  // At version 7 six pointer tokens are needed, and at version 0 five.
  if (static_cast<int>(p.size()) != 5 + v) {
    error = kEdgeError;
    return;
  }
  bool failed = false;
  lookupHead(*this, p, entities, failed);
  // A vertex reference may designate a tvertex instead.
  lookup(startVertex, kVertexType, p, v + 1, entities, failed);
  // If the attribute lookup failed, the vertex lookup returns null without looking. Resetting the
  // flag here lets the tvertex lookup actually run.
  if (failed) {
    failed = false;
    lookup(startTVertex, kTVertexType, p, v + 1, entities, failed);
  }
  lookup(endVertex, kVertexType, p, v + 2, entities, failed);
  if (failed) {
    failed = false;
    lookup(endTVertex, kTVertexType, p, v + 2, entities, failed);
  }
  lookup(coedge, kCoedgeType, p, v + 3, entities, failed);
  lookup(curve, kCurveType, p, v + 4, entities, failed);
  // Only the coedge and curve lookups, or a failed tvertex retry, can still set the code here.
  if (failed) error = kEdgeError;
}

bool acis_edge::readParams() {
  // Expects link to have run first, and a linking failure blocks the range read.
  if (error) return false;
  sat::TokenCursor cur(text);
  // Moves to token 6, then two further to token 8, counting tokens of the record text through
  // TokenCursor.
  cur.advance(6);
  if (!sat::getRealNum(cur.current(), t0)) {
    error = kEdgeParamsError;
    return false;
  }
  cur.advance(2);
  if (!sat::getRealNum(cur.current(), t1)) {
    error = kEdgeParamsError;
    return false;
  }
  return true;
}

namespace {

// Shared by vertex and tvertex, which both keep an edge and a point. At version 7 four pointer
// tokens are expected.
template <class V>
void linkVertex(V& r, const EntityList& entities, RecordError errorCode) {
  const PointerTokens p(r.text);
  const int v = patternOffset(r);
  if (static_cast<int>(p.size()) != 3 + v) {
    r.error = errorCode;
    return;
  }
  bool failed = false;
  lookupHead(r, p, entities, failed);
  lookup(r.edge, kEdgeType, p, v + 1, entities, failed);
  lookup(r.point, kPointType, p, v + 2, entities, failed);
  // Each failure, whether from the count or a lookup, leaves the one code passed in by the caller.
  if (failed) r.error = errorCode;
}

}  // namespace

acis_vertex::acis_vertex(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kVertexType) {}

// A vertex failure is recorded as kVertexError.
void acis_vertex::link(const EntityList& entities) { linkVertex(*this, entities, kVertexError); }

acis_t_vertex::acis_t_vertex(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kTVertexType) {}

// A tvertex failure is recorded as kTVertexError.
void acis_t_vertex::link(const EntityList& entities) { linkVertex(*this, entities, kTVertexError); }
