#include "sat_spline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

using sat::TokenCursor;

namespace {

// Tokens after the cursor's current one.
long long tokensAfter(const TokenCursor& cur) {
  return cur.remaining() > 0 ? static_cast<long long>(cur.remaining()) - 1 : 0;
}

bool nextInt(TokenCursor& cur, int& v) {
  cur.advance();
  return sat::getIntNum(cur.current(), v);
}

bool nextReal(TokenCursor& cur, double& v) {
  cur.advance();
  return sat::getRealNum(cur.current(), v);
}

// An order or count that overflowed an int in the writer's arithmetic is refused by the
// library like any other invalid value; 0 gives that refusal without the overflow.
int toLibraryInt(long long v) { return v > INT_MAX || v < INT_MIN ? 0 : static_cast<int>(v); }

// The NURBS library evaluates degrees up to 31 only: a block of a higher degree is refused
// as unreadable, before its counts are looked at.
constexpr int kMaxDegree = 31;

struct Knot {
  double value;
  int multiplicity;
};

// The count k in the token after the cursor's, then k (knot, multiplicity) pairs.
// Counts that the rest of the record cannot hold fail like an unreadable number, so that
// hostile text cannot make the reader allocate without bound.
bool readKnots(TokenCursor& cur, std::vector<Knot>& knots, long long& sum) {
  int k = 0;
  if (!nextInt(cur, k)) return false;
  if (k > 0 && k > tokensAfter(cur) / 2) return false;
  if (k > 0) knots.reserve(static_cast<size_t>(k));
  sum = 0;
  for (int i = 0; i < k; ++i) {
    Knot kn{0.0, 0};
    if (!nextReal(cur, kn.value) || !nextInt(cur, kn.multiplicity)) return false;
    if (kn.multiplicity > tokensAfter(cur)) return false;
    sum += kn.multiplicity;
    knots.push_back(kn);
  }
  return true;
}

// Writes every distinct knot as often as its multiplicity, from knot index 0. Knots past
// the curve's count are refused by the library, so the loop stops there.
template <class SetFn>
void writeKnots(const std::vector<Knot>& knots, int knotCount, SetFn set) {
  int idx = 0;
  for (const Knot& kn : knots)
    for (int m = 0; m < kn.multiplicity && idx < knotCount; ++m) set(idx++, kn.value);
}

// Reads `count` points of `coords` numbers each (plus a weight when rational) and hands
// each to `put` (its index and (w x, w y, w z, w)); a missing coordinate is 0. False at
// the first number that does not read.
template <class PutFn>
bool readPoints(TokenCursor& cur, long long count, int coords, bool rational, PutFn put) {
  for (long long i = 0; i < count; ++i) {
    double c[3] = {0.0, 0.0, 0.0};
    double w = 1.0;
    for (int j = 0; j < coords; ++j)
      if (!nextReal(cur, c[j])) return false;
    if (rational && !nextReal(cur, w)) return false;
    put(i, ON_4dPoint(w * c[0], w * c[1], w * c[2], w));
  }
  return true;
}

// The block readers put the points straight into the new curve or surface, which is
// dropped again when a number does not read: a block is never held twice over. Counts are
// first checked against the tokens left, so that hostile counts allocate nothing.
bool readCurveBlock(TokenCursor& cur, ON_NurbsCurve*& out, bool rational, int coords) {
  int d = 0;
  if (!sat::getIntNum(cur.current(), d) || d > kMaxDegree) return false;
  cur.advance();  // closure word
  std::vector<Knot> knots;
  long long sum = 0;
  if (!readKnots(cur, knots, sum)) return false;
  const long long n = sum - d + 1;
  const int stride = coords + (rational ? 1 : 0);
  if (n > 0 && n > tokensAfter(cur) / stride) return false;

  std::unique_ptr<ON_NurbsCurve> c(
      ON_NurbsCurve::New(3, true, toLibraryInt(static_cast<long long>(d) + 1), toLibraryInt(n)));
  ON_NurbsCurve& curve = *c;
  auto put = [&curve](long long i, const ON_4dPoint& p) {
    if (i < curve.CVCount()) curve.SetCV(static_cast<int>(i), p);
  };
  const bool read = readPoints(cur, n, coords, rational, put);
  if (!read) return false;
  writeKnots(knots, curve.KnotCount(), [&curve](int i, double v) { curve.SetKnot(i, v); });
  out = c.release();
  return true;
}

bool readSurfaceBlock(TokenCursor& cur, ON_NurbsSurface*& out, bool rational) {
  int du = 0, dv = 0;
  if (!sat::getIntNum(cur.current(), du) || !nextInt(cur, dv)) return false;
  if (du > kMaxDegree || dv > kMaxDegree) return false;
  cur.advance(rational ? 5 : 4);  // words without meaning here
  int ku = 0, kv = 0;
  if (!nextInt(cur, ku) || !nextInt(cur, kv)) return false;
  if ((ku > 0 ? ku : 0) + static_cast<long long>(kv > 0 ? kv : 0) > tokensAfter(cur) / 2)
    return false;
  std::vector<Knot> knots[2];
  long long sum[2] = {0, 0};
  const int counts[2] = {ku, kv};
  for (int dir = 0; dir < 2; ++dir) {
    if (counts[dir] > 0) knots[dir].reserve(static_cast<size_t>(counts[dir]));
    for (int i = 0; i < counts[dir]; ++i) {
      Knot kn{0.0, 0};
      if (!nextReal(cur, kn.value) || !nextInt(cur, kn.multiplicity)) return false;
      if (kn.multiplicity > tokensAfter(cur)) return false;
      sum[dir] += kn.multiplicity;
      knots[dir].push_back(kn);
    }
  }
  const long long nu = sum[0] - du + 1;
  const long long nv = sum[1] - dv + 1;
  // No row is read when nv is not positive, no point of a row when nu is not positive.
  const long long rows = nv > 0 ? nv : 0;
  const long long perRow = nu > 0 ? nu : 0;
  const long long avail = tokensAfter(cur) / (rational ? 4 : 3);
  if (rows > 0 && perRow > 0 && (rows > avail || perRow > avail || rows * perRow > avail))
    return false;

  std::unique_ptr<ON_NurbsSurface> s(ON_NurbsSurface::New(
      3, true, toLibraryInt(static_cast<long long>(du) + 1),
      toLibraryInt(static_cast<long long>(dv) + 1), toLibraryInt(nu), toLibraryInt(nv)));
  ON_NurbsSurface& surface = *s;
  auto put = [&surface, perRow](long long k, const ON_4dPoint& p) {
    const long long i = k % perRow, j = k / perRow;
    if (i < surface.CVCount(0) && j < surface.CVCount(1))
      surface.SetCV(static_cast<int>(i), static_cast<int>(j), p);
  };
  if (!readPoints(cur, rows * perRow, 3, rational, put)) return false;
  for (int dir = 0; dir < 2; ++dir)
    writeKnots(knots[dir], surface.KnotCount(dir),
               [&surface, dir](int i, double v) { surface.SetKnot(dir, i, v); });
  out = s.release();
  return true;
}

// The cursor over the text after the first "{" character: on the sub-type word, it passes
// over the next word and stops on the block's type word. The text is the record's own.
TokenCursor blockCursor(const std::string& text) {
  const size_t brace = text.find('{');
  const std::string_view after =
      brace == std::string::npos ? std::string_view() : std::string_view(text).substr(brace + 1);
  TokenCursor cur(after);
  cur.advance(2);
  return cur;
}

}  // namespace

bool getSubType(TokenCursor& cur, std::string& out) {
  for (;;) {
    const std::string_view t = cur.current();
    if (!t.empty() && t[0] == '{') {
      cur.advance();
      out += cur.current();
      return true;
    }
    if (!cur.hasNext()) return false;
    cur.advance();
  }
}

bool readSplineCurve3d(TokenCursor& cur, ON_NurbsCurve*& out, bool rational) {
  return readCurveBlock(cur, out, rational, 3);
}

bool readSplineCurve2d(TokenCursor& cur, ON_NurbsCurve*& out, bool rational) {
  return readCurveBlock(cur, out, rational, 2);
}

bool readSplineSurface(TokenCursor& cur, ON_NurbsSurface*& out) {
  return readSurfaceBlock(cur, out, false);
}

bool readRationalSplineSurface(TokenCursor& cur, ON_NurbsSurface*& out) {
  return readSurfaceBlock(cur, out, true);
}

// ---- intcurve ------------------------------------------------------------------------

acis_intcurveCurve::acis_intcurveCurve(int index_, const std::string& text_)
    : acis_curve(index_, text_, kIntcurve) {}

acis_intcurveCurve::~acis_intcurveCurve() { delete holder; }

bool acis_intcurveCurve::readCurve(std::vector<CurveHolder*>& curves) {
  TokenCursor cur(text, true);
  std::string sub;
  if (!getSubType(cur, sub)) return false;
  // Curves on surfaces carry their 3D curve in the same block.
  if (sub == "exactcur" || sub == "surfcur" || sub == "surfintcur") return readSplineData(curves);
  return true;
}

bool acis_intcurveCurve::readSplineData(std::vector<CurveHolder*>& curves) {
  TokenCursor cur = blockCursor(text);
  const std::string_view type = cur.current();
  if (type != "nubs" && type != "nurbs") return true;
  cur.advance();
  ON_NurbsCurve* c = nullptr;
  bool ok = readSplineCurve3d(cur, c, type == "nurbs");
  if (c) {
    holder = new CurveHolder;
    holder->nurbs = c;
    curves.push_back(holder);
  }
  return ok;
}

namespace {

// The edge's range within this of the curve's domain counts as the whole curve.
constexpr double kSameEnd = 1e-6;

bool coversDomain(const ON_NurbsCurve& curve, double t0, double t1) {
  const ON_Interval dom = curve.Domain();
  return std::fabs(dom[0] - t0) <= kSameEnd && std::fabs(dom[1] - t1) <= kSameEnd;
}

// Limits the curve to an edge's range unless the range covers it; false when the library
// refuses the range, which leaves the curve whole.
bool limitToRange(ON_NurbsCurve& curve, double t0, double t1) {
  if (coversDomain(curve, t0, t1)) return true;
  return curve.Trim(ON_Interval(t0, t1));
}

// The spans of the curve that the range [t0, t1] inside its domain meets: `first` is the
// first of their control points and `count` how many they use. A range that begins or
// ends on a knot takes the span before or after it too, so that the limit is a real cut
// there, as it is on the whole curve. False for a range not inside the domain.
bool spansOver(const ON_NurbsCurve& curve, double t0, double t1, int& first, int& count) {
  const int order = curve.Order(), n = curve.CVCount();
  const ON_Interval dom = curve.Domain();
  if (order < 2 || n < order || !(dom[0] <= t0 && t0 < t1 && t1 <= dom[1])) return false;
  // Span i runs from knot order - 2 + i to knot order - 1 + i and uses the control points
  // i to i + order - 1.
  const double* knot = curve.Knot();
  const int spans = n - order + 1;
  const double* starts = knot + order - 2;
  const double* ends = knot + order - 1;
  int s0 = static_cast<int>(std::lower_bound(ends, ends + spans, t0) - ends);
  int s1 = static_cast<int>(std::upper_bound(starts, starts + spans, t1) - starts) - 1;
  s0 = std::min(std::max(s0, 0), spans - 1);
  s1 = std::min(std::max(s1, s0), spans - 1);
  first = s0;
  count = s1 - s0 + order;
  return true;
}

// The control points first to first + count - 1 of the curve with their knots.
ON_NurbsCurve* copySpans(const ON_NurbsCurve& curve, int first, int count) {
  ON_NurbsCurve* piece = ON_NurbsCurve::New(curve.Dimension(), curve.IsRational(), curve.Order(), count);
  const int size = curve.CVSize();
  for (int i = 0; i < count; ++i) std::copy(curve.CV(first + i), curve.CV(first + i) + size, piece->CV(i));
  for (int k = 0; k < piece->KnotCount(); ++k) piece->SetKnot(k, curve.Knot(first + k));
  return piece;
}

}  // namespace

bool acis_intcurveCurve::setRange(double t0, double t1) {
  if (error || !holder || !holder->nurbs) return false;
  limitToRange(*holder->nurbs, t0, t1);  // a refused range leaves the curve whole
  return true;
}

CurveHolder* acis_intcurveCurve::makeEdgeHolder(double t0, double t1, size_t& pointBudget) {
  if (!holder || !holder->nurbs) return nullptr;
  const ON_NurbsCurve& whole = *holder->nurbs;
  // A record with a code is not limited by setRange either.
  const bool limit = !error && !coversDomain(whole, t0, t1);
  // The spans the range meets are all a limited copy needs: it costs what the edge
  // covers, not the whole curve. Their control points bound the limited curve's.
  int first = 0, count = whole.CVCount();
  const bool spans = limit && spansOver(whole, t0, t1, first, count);
  if (static_cast<size_t>(count) > pointBudget) return nullptr;
  std::unique_ptr<ON_NurbsCurve> copy(spans ? copySpans(whole, first, count) : new ON_NurbsCurve(whole));
  // Where the library refuses the range on the spans it leaves the whole curve, as on
  // the record's own.
  if (limit && !limitToRange(*copy, t0, t1) && spans) copy.reset(new ON_NurbsCurve(whole));
  const size_t points = static_cast<size_t>(copy->CVCount());
  if (points > pointBudget) return nullptr;
  pointBudget -= points;
  CurveHolder* h = new CurveHolder;
  h->nurbs = copy.release();
  edgeHolders.push_back(h);
  return h;
}

// ---- pcurve --------------------------------------------------------------------------

acis_pcurve::acis_pcurve(int index_, const std::string& text_)
    : EntityRecord(index_, text_, kPcurveType) {}

acis_pcurve::~acis_pcurve() {
  if (ownsHolder_) delete holder;
}

void acis_pcurve::link(const EntityList& entities) {
  const PointerTokens p(text);
  const int v = version >= kPatternVersion ? 1 : 0;
  bool failed = false;
  attribute = findEntity(kAttribType, p, 0, entities, failed);
  if (v) pattern = findEntity(kPatternType, p, 1, entities, failed);
  // The form token tells a pcurve that refers to a curve record from one with data; a
  // shorter text is read from its last token, as every cursor read is.
  TokenCursor cur(text);
  cur.advance(v ? 7 : 4);
  shared = !cur.current().empty() && cur.current()[0] == '$';
}

bool acis_pcurve::readCurve(std::vector<CurveHolder*>& curves) {
  if (shared) return true;
  TokenCursor cur(text);
  std::string sub;
  if (!getSubType(cur, sub)) return false;
  if (sub == "ref") {
    int m = 0;
    if (!nextInt(cur, m)) return false;
    if (m < 0 || m >= static_cast<int>(curves.size())) return false;
    holder = curves[m];
    ownsHolder_ = false;
    return true;
  }
  if (sub != "exppc") return true;
  cur.advance();
  const std::string_view type = cur.current();
  if (type != "nubs" && type != "nurbs") return true;
  cur.advance();
  ON_NurbsCurve* c = nullptr;
  bool ok = readSplineCurve2d(cur, c, type == "nurbs");
  if (c) {
    holder = new CurveHolder;
    holder->nurbs = c;
    ownsHolder_ = true;
    curves.push_back(holder);
  }
  return ok;
}

// ---- spline surface ------------------------------------------------------------------

acis_splineSurface::acis_splineSurface(int index_, const std::string& text_)
    : acis_surface(index_, text_, kSpline) {}

acis_splineSurface::~acis_splineSurface() { delete holder; }

void acis_splineSurface::link(const EntityList& entities) {
  linkSurfaceReferences(*this, entities, kSplineSurfaceError);
}

bool acis_splineSurface::readSurface(std::vector<SurfaceHolder*>& surfaces) {
  TokenCursor cur(text, true);
  std::string sub;
  if (!getSubType(cur, sub)) return false;
  if (sub == "exactsur") return readSplineData(surfaces);
  return true;
}

bool acis_splineSurface::readSplineData(std::vector<SurfaceHolder*>& surfaces) {
  TokenCursor cur = blockCursor(text);
  const std::string_view type = cur.current();
  if (type != "nubs" && type != "nurbs") return true;
  cur.advance();
  ON_NurbsSurface* s = nullptr;
  bool ok = type == "nubs" ? readSplineSurface(cur, s) : readRationalSplineSurface(cur, s);
  if (s) {
    holder = new SurfaceHolder;
    holder->surface = s;
    surfaces.push_back(holder);
  }
  return ok;
}
