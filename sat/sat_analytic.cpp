/*
 * Reads the numeric data of analytic SAT entity records (cone, plane, sphere and torus surfaces,
 * ellipse and straight curves, points and transforms) from each record's token text, and turns the
 * curves into the NURBS library's geometry. Parsing starts at a data position that depends on the
 * record's version. The parsers here store the record's error code on a failed read, and the read
 * methods return false at once when an error is already set, so a failure in link stops later
 * reading. An ellipse is parsed in link, built once in readCurve and then shared by every edge
 * holder, so readCurve must run before makeEdgeHolder; a straight curve instead builds a fresh
 * NURBS line segment for each range.
 */
#include "sat_analytic.h"

#include "geline3d.h"
#include "geometry_converters.h"
#include "sat_text.h"

using sat::TokenCursor;

namespace {

// Index, keyword and attribute reference come first; from version 7 also an id number
// and the pattern reference.
int dataPosition(const EntityRecord& r) { return r.version >= kPatternVersion ? 5 : 3; }

// The transform has no pattern reference.
int transformDataPosition(const EntityRecord& r) {
  return r.version >= kPatternVersion ? 4 : 3;
}

// Places the cursor on the first data token; the sat:: readers take the first group from there,
// and the next* helpers below step one token before each later value.
TokenCursor cursorAt(const EntityRecord& r, int position) {
  TokenCursor cur(r.text);
  cur.advance(position);
  return cur;
}

bool nextReal(TokenCursor& cur, double& v) {
  cur.advance();
  return sat::getRealNum(cur.current(), v);
}

bool nextThreeReals(TokenCursor& cur, double& a, double& b, double& c) {
  cur.advance();
  return sat::getThreeReals(cur, a, b, c);
}

// A bound is "F" and its value, or a single other word (unbounded) that leaves it at 0.
bool readBound(TokenCursor& cur, double& value) {
  cur.advance();
  // Any word other than F counts as success and leaves value as it was.
  if (cur.current() != "F") return true;
  return nextReal(cur, value);
}

}  // namespace

// ---- Cone ----------------------------------------------------------------------------

acis_coneSurface::acis_coneSurface(int index_, const std::string& text_)
    : acis_surface(index_, text_, kCone) {}

void acis_coneSurface::link(const EntityList& entities) {
  linkSurfaceReferences(*this, entities, kConeError);
}

bool acis_coneSurface::readSurface(std::vector<SurfaceHolder*>&) {
  if (error) return false;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  bool ok = true;
  if (pattern) {
    // A pattern puts a count of m + 2 tokens in front of the data.
    int m = 0;
    ok = sat::getIntNum(cur.current(), m);
    // The sum is taken in long long so that a large count cannot overflow int; a count of 3 skips
    // 5 tokens.
    if (ok) cur.advance(static_cast<long long>(m) + 2);
  }
  // Fields come in a fixed order: root, normal and major axis, ratio, the two u bounds, sine,
  // cosine and u scale; && stops at the first failure.
  ok = ok && sat::getThreeVectors(cur, root, normal, majorAxis) && nextReal(cur, ratio) &&
       readBound(cur, uLow) && readBound(cur, uHigh) && nextReal(cur, sine) &&
       nextReal(cur, cosine) && nextReal(cur, uScale);
  if (!ok) {
    error = kConeError;
    return false;
  }
  cur.advance();
  // The sense is the raw text of the token after the last number.
  sense = cur.current();
  return true;
}

// ---- Plane, sphere, torus ------------------------------------------------------------

acis_planeSurface::acis_planeSurface(int index_, const std::string& text_)
    : acis_surface(index_, text_, kPlane) {}

void acis_planeSurface::link(const EntityList& entities) {
  linkSurfaceReferences(*this, entities, kPlaneError);
}

bool acis_planeSurface::readSurface(std::vector<SurfaceHolder*>&) {
  if (error) return false;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  // A plane carries only its three vectors and no sense token.
  if (!sat::getThreeVectors(cur, root, normal, uDirection)) {
    error = kPlaneError;
    return false;
  }
  return true;
}

acis_sphereSurface::acis_sphereSurface(int index_, const std::string& text_)
    : acis_surface(index_, text_, kSphere) {}

void acis_sphereSurface::link(const EntityList& entities) {
  linkSurfaceReferences(*this, entities, kSphereError);
}

bool acis_sphereSurface::readSurface(std::vector<SurfaceHolder*>&) {
  if (error) return false;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  // Order: centre, radius, uv origin, pole, then the sense token.
  bool ok = sat::getThreeReals(cur, centre.x, centre.y, centre.z) && nextReal(cur, radius) &&
            nextThreeReals(cur, uvOrigin.x, uvOrigin.y, uvOrigin.z) &&
            nextThreeReals(cur, pole.x, pole.y, pole.z);
  if (!ok) {
    error = kSphereError;
    return false;
  }
  cur.advance();
  sense = cur.current();
  return true;
}

acis_torusSurface::acis_torusSurface(int index_, const std::string& text_)
    : acis_surface(index_, text_, kTorus) {}

void acis_torusSurface::link(const EntityList& entities) {
  linkSurfaceReferences(*this, entities, kTorusError);
}

bool acis_torusSurface::readSurface(std::vector<SurfaceHolder*>&) {
  if (error) return false;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  // Order: centre, normal, major and minor radius, uv origin, then the sense token.
  bool ok = sat::getThreeReals(cur, centre.x, centre.y, centre.z) &&
            nextThreeReals(cur, normal.x, normal.y, normal.z) && nextReal(cur, majorRadius) &&
            nextReal(cur, minorRadius) && nextThreeReals(cur, uvOrigin.x, uvOrigin.y, uvOrigin.z);
  if (!ok) {
    error = kTorusError;
    return false;
  }
  cur.advance();
  sense = cur.current();
  return true;
}

// ---- Ellipse -------------------------------------------------------------------------

acis_ellipseCurve::acis_ellipseCurve(int index_, const std::string& text_)
    : acis_curve(index_, text_, kEllipse) {
  // The radii stay zero until link parses the record.
  ellipse.radius[0] = ellipse.radius[1] = 0.0;
}

acis_ellipseCurve::~acis_ellipseCurve() {
  // The edges' holders share the ellipse of the record's own, released with it.
  for (CurveHolder* h : edgeHolders) h->ellipse = nullptr;
  delete holder;
}

void acis_ellipseCurve::link(const EntityList&) {
  if (error) return;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  ON_3dPoint centre;
  ON_3dVector n, major;
  double ratio = 0.0;
  if (!sat::getThreeVectors(cur, centre, n, major) || !nextReal(cur, ratio)) {
    error = kEllipseError;
    return;
  }
  // The parameter is the angle from the major axis, counter-clockwise about the normal.
  const double r0 = major.Length();
  ON_3dVector a = major;
  a.Unitize();
  // The second axis is normal x major, which makes the angle run counter-clockwise. Example: major
  // (0, 3, 0) with ratio 0.5 and normal (0, 0, 1) gives radii 3 and 1.5 and a second axis of (-1,
  // 0, 0).
  ON_3dVector b = ON_CrossProduct(n, a);
  b.Unitize();
  ellipse.plane = ON_Plane(centre, a, b);
  ellipse.radius[0] = r0;
  ellipse.radius[1] = ratio * r0;
}

bool acis_ellipseCurve::readCurve(std::vector<CurveHolder*>& curves) {
  if (error) return false;
  // The record keeps this holder and deletes it in its destructor, although the pointer is also
  // handed to curves.
  holder = new CurveHolder;
  holder->ellipse = new ON_Ellipse;
  holder->ellipse->Create(ellipse.plane, ellipse.radius[0], ellipse.radius[1]);
  curves.push_back(holder);
  return true;
}

bool acis_ellipseCurve::setRange(double t0_, double t1_) {
  t0 = t0_;
  t1 = t1_;
  // Before readCurve there is no holder, so only the record's own range changes.
  if (holder) {
    holder->t0 = t0_;
    holder->t1 = t1_;
  }
  return true;
}

CurveHolder* acis_ellipseCurve::makeEdgeHolder(double t0_, double t1_, size_t&) {
  // Returns null until readCurve has built the shared ellipse.
  if (!holder || !holder->ellipse) return nullptr;
  // Only the range is the edge's own: the ellipse is shared, so that a circle cut into
  // thousands of arcs is held once.
  CurveHolder* h = new CurveHolder;
  h->ellipse = holder->ellipse;
  h->t0 = t0_;
  h->t1 = t1_;
  edgeHolders.push_back(h);
  return h;
}

// ---- Straight ------------------------------------------------------------------------

acis_straightCurve::acis_straightCurve(int index_, const std::string& text_)
    : acis_curve(index_, text_, kStraight) {}

acis_straightCurve::~acis_straightCurve() { delete holder; }

void acis_straightCurve::link(const EntityList&) {
  if (error) return;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  if (!sat::getThreeReals(cur, root.x, root.y, root.z) ||
      !nextThreeReals(cur, direction.x, direction.y, direction.z))
    error = kStraightError;
}

// Builds an exact NURBS form (tolerance 0) of the line between its points at parameters from and
// to, in a new holder for the caller to keep.
CurveHolder* acis_straightCurve::segment(double from, double to) const {
  AcGeLine3d line(toAcGePoint3d(root), toAcGeVector3d(direction));
  ON_3dPoint p0 = toON3dPoint(line.evalPoint(from));
  ON_3dPoint p1 = toON3dPoint(line.evalPoint(to));
  ON_LineCurve piece(p0, p1);
  ON_NurbsCurve* nurbs = new ON_NurbsCurve;
  piece.GetNurbForm(*nurbs, 0.0, nullptr);
  CurveHolder* h = new CurveHolder;
  h->nurbs = nurbs;
  return h;
}

bool acis_straightCurve::setRange(double t0_, double t1_) {
  t0 = t0_;
  t1 = t1_;
  // t0 and t1 are set first because they are the arguments here, and the new segment is built
  // before the old holder is deleted.
  CurveHolder* h = segment(t0, t1);
  delete holder;
  holder = h;
  return true;
}

CurveHolder* acis_straightCurve::makeEdgeHolder(double t0_, double t1_, size_t&) {
  // Unlike the ellipse, every edge gets its own segment, so nothing is shared between holders.
  CurveHolder* h = segment(t0_, t1_);
  edgeHolders.push_back(h);
  return h;
}

// ---- Point and transform -------------------------------------------------------------

acis_point::acis_point(int index_, const std::string& text_) : EntityRecord(index_, text_, kPointType) {}

void acis_point::link(const EntityList&) {
  if (error) return;
  TokenCursor cur = cursorAt(*this, dataPosition(*this));
  if (!sat::getThreeReals(cur, point.x, point.y, point.z)) error = kPointError;
}

acis_transform::acis_transform(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kTransformType) {}

void acis_transform::link(const EntityList& entities) {
  const PointerTokens p(text);
  // A transform must have exactly one pointer token, its attribute; any other count is an error.
  if (p.size() != 1) {
    error = kTransformError;
    return;
  }
  bool failed = false;
  attribute = findEntity(kAttribType, p, 0, entities, failed);
  if (failed) error = kTransformError;
}

bool acis_transform::readCurve(std::vector<CurveHolder*>&) {
  if (error) return false;
  TokenCursor cur = cursorAt(*this, transformDataPosition(*this));
  // Three axes, then the translation, each a column of the matrix.
  for (int col = 0; col < 4; ++col) {
    double v[3];
    bool ok = col == 0 ? sat::getThreeReals(cur, v[0], v[1], v[2])
                       : nextThreeReals(cur, v[0], v[1], v[2]);
    if (!ok) {
      error = kTransformError;
      return false;
    }
    for (int row = 0; row < 3; ++row) matrix.m_xform[row][col] = v[row];
    // Row 3 becomes (0, 0, 0, 1), so the matrix is affine; a translation (5, 0, 0) in the fourth
    // group lands in m_xform[0][3].
    matrix.m_xform[3][col] = col == 3 ? 1.0 : 0.0;
  }
  // The scale follows the matrix and is kept in its own field rather than multiplied into the
  // matrix.
  if (!nextReal(cur, scale)) {
    error = kTransformError;
    return false;
  }
  return true;
}
