#include "bspline_core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace bspline {

namespace {

// Control points of either a curve or one direction of a surface, seen as one linear
// sequence: each "point" is `width` homogeneous values (a whole row for a surface).
struct Seq {
  int order = 0;
  int count = 0;
  int width = 0;
  std::vector<double> cv;
  std::vector<double> knot;

  double* at(int i) { return cv.data() + static_cast<size_t>(i) * width; }
  const double* at(int i) const { return cv.data() + static_cast<size_t>(i) * width; }
};

bool finiteAll(const std::vector<double>& v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

bool knotsValid(int order, int cvCount, const std::vector<double>& knot) {
  if (order < 2 || cvCount < order) return false;
  if (static_cast<int>(knot.size()) != order + cvCount - 2) return false;
  if (!finiteAll(knot)) return false;
  for (size_t i = 1; i < knot.size(); ++i)
    if (knot[i] < knot[i - 1]) return false;
  // Multiplicity at most the degree, and non-empty first and last span.
  for (int i = 0; i + order - 1 < static_cast<int>(knot.size()); ++i)
    if (!(knot[i + order - 1] > knot[i])) return false;
  return knot[order - 2] < knot[order - 1] && knot[cvCount - 2] < knot[cvCount - 1];
}

// Boehm insertion of t once into the span whose compact left-knot index is `left`
// (knot[left] <= t <= knot[left + 1]).
void insertOnce(Seq& s, int left, double t) {
  const int p = s.order - 1;
  const int I = left + 1;  // the same span in the full knot vector
  std::vector<double> cv(static_cast<size_t>(s.count + 1) * s.width);
  auto dst = [&](int i) { return cv.data() + static_cast<size_t>(i) * s.width; };
  for (int i = 0; i <= I - p; ++i) std::copy(s.at(i), s.at(i) + s.width, dst(i));
  for (int i = I - p + 1; i <= I; ++i) {
    // Full-vector knots U[i] and U[i+p] are compact knot[i-1] and knot[i+p-1].
    const double a = s.knot[i - 1], b = s.knot[i + p - 1];
    const double alpha = (b > a) ? (t - a) / (b - a) : 0.0;
    const double* P = s.at(i);
    const double* Q = s.at(i - 1);
    double* R = dst(i);
    for (int k = 0; k < s.width; ++k) R[k] = alpha * P[k] + (1.0 - alpha) * Q[k];
  }
  for (int i = I; i < s.count; ++i) std::copy(s.at(i), s.at(i) + s.width, dst(i + 1));
  s.cv.swap(cv);
  s.knot.insert(s.knot.begin() + I, t);
  ++s.count;
}

int multiplicity(const Seq& s, double t) {
  return static_cast<int>(std::count(s.knot.begin(), s.knot.end(), t));
}

int insertSeq(Seq& s, double t, int times) {
  const int p = s.order - 1;
  int done = 0;
  while (done < times && multiplicity(s, t) < p) {
    const int side = (t >= s.knot[s.count - 1]) ? -1 : 0;
    const int span = findSpan(s.order, s.count, s.knot.data(), t, side);
    insertOnce(s, span + s.order - 2, t);
    ++done;
  }
  return done;
}

// The blossom of one polynomial piece given by its Bezier points b[0..p] (width values
// each) over [a, b], at the p arguments args; extrapolates for arguments outside.
void blossom(const std::vector<double>& bez, int p, int width, double a, double b,
             const double* args, double* out) {
  std::vector<double> work(bez);
  for (int level = 0; level < p; ++level) {
    const double r = (args[level] - a) / (b - a);
    for (int j = 0; j < p - level; ++j)
      for (int k = 0; k < width; ++k) {
        double& x = work[static_cast<size_t>(j) * width + k];
        x = (1.0 - r) * x + r * work[static_cast<size_t>(j + 1) * width + k];
      }
  }
  std::copy(work.begin(), work.begin() + width, out);
}

// Replaces the first (atStart) or last piece's polynomial domain end by t, which lies
// outside the domain, so that the sequence is clamped at t. Expects clamped ends and a
// full-multiplicity knot at the other end of that piece.
void extendEnd(Seq& s, bool atStart, double t) {
  const int p = s.order - 1;
  const int n = s.count;
  // Bezier points and interval of the end piece.
  const int first = atStart ? 0 : n - 1 - p;
  const double a = atStart ? s.knot[0] : s.knot[n - 2];
  const double b = atStart ? s.knot[p] : s.knot[n + p - 2];
  std::vector<double> bez(s.at(first), s.at(first) + static_cast<size_t>(p + 1) * s.width);
  std::vector<double> args(p);
  for (int i = 0; i <= p; ++i) {
    // New Bezier point i over [t, b] (or [a, t]) is the blossom at (lo^(p-i), hi^i).
    const double lo = atStart ? t : a, hi = atStart ? b : t;
    for (int k = 0; k < p; ++k) args[k] = (k < p - i) ? lo : hi;
    blossom(bez, p, s.width, a, b, args.data(), s.at(first + i));
  }
  if (atStart)
    std::fill(s.knot.begin(), s.knot.begin() + p, t);
  else
    std::fill(s.knot.end() - p, s.knot.end(), t);
}

bool subSeq(const Seq& in, double t0, double t1, Seq& out) {
  if (!(t0 < t1) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  Seq s = in;
  const int p = s.order - 1;
  const double dmin = s.knot[s.order - 2];
  const double dmax = s.knot[s.count - 1];
  // Snap ends that differ from a knot only by rounding.
  const double snap = std::sqrt(std::numeric_limits<double>::epsilon()) * (dmax - dmin);
  for (double* t : {&t0, &t1})
    for (double k : s.knot)
      if (std::fabs(*t - k) <= snap) *t = k;
  insertSeq(s, dmin, p);
  insertSeq(s, dmax, p);
  // Drop the knots and points outside the clamped domain.
  {
    const int j = static_cast<int>(std::lower_bound(s.knot.begin(), s.knot.end(), dmin) - s.knot.begin());
    const int k = static_cast<int>(std::lower_bound(s.knot.begin(), s.knot.end(), dmax) - s.knot.begin());
    Seq c;
    c.order = s.order;
    c.width = s.width;
    c.count = k - j + 1;
    c.cv.assign(s.at(j), s.at(k) + s.width);
    c.knot.assign(s.knot.begin() + j, s.knot.begin() + (k + p));
    s = std::move(c);
  }
  if (t0 < dmin) {
    insertSeq(s, s.knot[p], p);
    extendEnd(s, true, t0);
  }
  if (t1 > s.knot[s.count - 1]) {
    insertSeq(s, s.knot[s.count - 2], p);
    extendEnd(s, false, t1);
  }
  insertSeq(s, t0, p);
  insertSeq(s, t1, p);
  const int j = static_cast<int>(std::lower_bound(s.knot.begin(), s.knot.end(), t0) - s.knot.begin());
  const int k = static_cast<int>(std::lower_bound(s.knot.begin(), s.knot.end(), t1) - s.knot.begin());
  if (k - j + 1 < s.order) return false;
  out.order = s.order;
  out.width = s.width;
  out.count = k - j + 1;
  out.cv.assign(s.at(j), s.at(k) + s.width);
  out.knot.assign(s.knot.begin() + j, s.knot.begin() + (k + p));
  return true;
}

Seq toSeq(const Curve& c) {
  Seq s;
  s.order = c.order;
  s.count = c.cvCount;
  s.width = c.stride();
  s.cv = c.cv;
  s.knot = c.knot;
  return s;
}

void fromSeq(Seq&& s, Curve& c) {
  c.order = s.order;
  c.cvCount = s.count;
  c.cv = std::move(s.cv);
  c.knot = std::move(s.knot);
}

// Surface control points as a sequence along direction dir.
Seq toSeq(const Surface& srf, int dir) {
  Seq s;
  s.order = srf.order[dir];
  s.count = srf.cvCount[dir];
  const int other = srf.cvCount[1 - dir];
  const int st = srf.stride();
  s.width = other * st;
  s.knot = srf.knot[dir];
  if (dir == 0) {
    s.cv = srf.cv;
  } else {
    s.cv.resize(srf.cv.size());
    for (int j = 0; j < s.count; ++j)
      for (int i = 0; i < other; ++i)
        std::copy(srf.point(i, j), srf.point(i, j) + st, s.at(j) + static_cast<size_t>(i) * st);
  }
  return s;
}

void fromSeq(Seq&& s, int dir, Surface& srf) {
  const int st = srf.stride();
  const int other = srf.cvCount[1 - dir];
  srf.order[dir] = s.order;
  srf.cvCount[dir] = s.count;
  srf.knot[dir] = std::move(s.knot);
  if (dir == 0) {
    srf.cv = std::move(s.cv);
  } else {
    srf.cv.resize(s.cv.size());
    for (int j = 0; j < s.count; ++j)
      for (int i = 0; i < other; ++i)
        std::copy(s.at(j) + static_cast<size_t>(i) * st, s.at(j) + static_cast<size_t>(i + 1) * st,
                  srf.point(i, j));
  }
}

double binom(int n, int k) {
  double r = 1.0;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Homogeneous derivatives to Euclidean ones (quotient rule, repeatedly).
bool curveFromHomogeneous(int dim, int derCount, const double* aw, int stride, bool rational,
                          double* out) {
  if (!rational) {
    for (int d = 0; d <= derCount; ++d)
      for (int i = 0; i < dim; ++i) out[d * dim + i] = aw[d * stride + i];
    return true;
  }
  const double w0 = aw[dim];
  if (w0 == 0.0 || !std::isfinite(w0)) return false;
  for (int d = 0; d <= derCount; ++d) {
    for (int i = 0; i < dim; ++i) {
      double v = aw[d * stride + i];
      for (int k = 1; k <= d; ++k) v -= binom(d, k) * aw[k * stride + dim] * out[(d - k) * dim + i];
      out[d * dim + i] = v / w0;
    }
  }
  return true;
}

double dist2(const double* a, const double* b, int dim) {
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

double dot(const double* a, const double* b, int dim) {
  double s = 0;
  for (int i = 0; i < dim; ++i) s += a[i] * b[i];
  return s;
}

// Distinct knots inside [a, b], ends included, increasing.
std::vector<double> breakpoints(const std::vector<double>& knot, int order, int cvCount, double a,
                                double b) {
  std::vector<double> bp{a};
  for (int i = order - 1; i < cvCount - 1; ++i)
    if (knot[i] > bp.back() && knot[i] < b) bp.push_back(knot[i]);
  bp.push_back(b);
  return bp;
}

}  // namespace

bool Curve::create(int d, bool rat, int ord, int n) {
  if (d < 1 || ord < 2 || n < ord) return false;
  dim = d;
  rational = rat;
  order = ord;
  cvCount = n;
  cv.assign(static_cast<size_t>(n) * stride(), 0.0);
  if (rat)
    for (int i = 0; i < n; ++i) point(i)[dim] = 1.0;
  knot.assign(static_cast<size_t>(knotCount()), 0.0);
  return true;
}

bool Curve::isValid() const {
  if (dim < 1 || static_cast<int>(cv.size()) != cvCount * stride()) return false;
  if (!knotsValid(order, cvCount, knot) || !finiteAll(cv)) return false;
  if (rational)
    for (int i = 0; i < cvCount; ++i)
      if (point(i)[dim] == 0.0) return false;
  return true;
}

bool Surface::create(int d, bool rat, int ou, int ov, int nu, int nv) {
  if (d < 1 || ou < 2 || ov < 2 || nu < ou || nv < ov) return false;
  dim = d;
  rational = rat;
  order[0] = ou;
  order[1] = ov;
  cvCount[0] = nu;
  cvCount[1] = nv;
  cv.assign(static_cast<size_t>(nu) * nv * stride(), 0.0);
  if (rat)
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j) point(i, j)[dim] = 1.0;
  knot[0].assign(static_cast<size_t>(knotCount(0)), 0.0);
  knot[1].assign(static_cast<size_t>(knotCount(1)), 0.0);
  return true;
}

bool Surface::isValid() const {
  if (dim < 1 || static_cast<int>(cv.size()) != cvCount[0] * cvCount[1] * stride()) return false;
  if (!knotsValid(order[0], cvCount[0], knot[0]) || !knotsValid(order[1], cvCount[1], knot[1]))
    return false;
  if (!finiteAll(cv)) return false;
  if (rational)
    for (int i = 0; i < cvCount[0]; ++i)
      for (int j = 0; j < cvCount[1]; ++j)
        if (point(i, j)[dim] == 0.0) return false;
  return true;
}

int findSpan(int order, int cvCount, const double* knot, double t, int side) {
  const double* lo = knot + (order - 2);
  const double* hi = knot + (cvCount - 1);
  const double* it = (side < 0) ? std::lower_bound(lo, hi + 1, t) : std::upper_bound(lo, hi + 1, t);
  int i = static_cast<int>(it - knot) - 1;
  i = std::clamp(i, order - 2, cvCount - 2);
  // Skip empty spans (repeated knots) at the clamped ends.
  while (i > order - 2 && !(knot[i] < knot[i + 1])) --i;
  while (i < cvCount - 2 && !(knot[i] < knot[i + 1])) ++i;
  return i - (order - 2);
}

namespace {

// The basis on scratch tables of rows `width` apart (the stack's fixed width, or the order
// when 0): order rows (ndu) and 2 rows (a).
template <int kWidth>
inline void basisOn(int order, const double* knot, int span, double t, int derCount, double* out,
                    double* ndu, double* left, double* right, double* a) {
  const int width = kWidth ? kWidth : order;
  const int p = order - 1;
  const int I = p + span;  // left end of the span in the full knot vector
  auto N = [ndu, width](int j, int r) -> double& { return ndu[j * width + r]; };
  N(0, 0) = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knot[I - j];      // t - U[I+1-j]
    right[j] = knot[I + j - 1] - t;  // U[I+j] - t
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      N(j, r) = right[r + 1] + left[j - r];
      const double tmp = N(r, j - 1) / N(j, r);
      N(r, j) = saved + right[r + 1] * tmp;
      saved = left[j - r] * tmp;
    }
    N(j, j) = saved;
  }
  for (int j = 0; j <= p; ++j) out[j] = N(j, p);
  for (int d = 1; d <= derCount; ++d)
    for (int j = 0; j <= p; ++j) out[d * order + j] = 0.0;
  const int n = std::min(derCount, p);
  auto A = [a, width](int s, int j) -> double& { return a[s * width + j]; };
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    A(0, 0) = 1.0;
    for (int k = 1; k <= n; ++k) {
      double d = 0.0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        A(s2, 0) = A(s1, 0) / N(pk + 1, rk);
        d = A(s2, 0) * N(rk, pk);
      }
      const int j1 = (rk >= -1) ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        A(s2, j) = (A(s1, j) - A(s1, j - 1)) / N(pk + 1, rk + j);
        d += A(s2, j) * N(rk + j, pk);
      }
      if (r <= pk) {
        A(s2, k) = -A(s1, k - 1) / N(pk + 1, r);
        d += A(s2, k) * N(r, pk);
      }
      out[k * order + r] = d;
      std::swap(s1, s2);
    }
  }
  double f = p;
  for (int k = 1; k <= n; ++k) {
    for (int j = 0; j <= p; ++j) out[k * order + j] *= f;
    f *= (p - k);
  }
}

}  // namespace

void basisDerivatives(int order, const double* knot, int span, double t, int derCount,
                      double* out) {
  if (order <= kMaxOrder) {
    double ndu[kMaxOrder * kMaxOrder], left[kMaxOrder], right[kMaxOrder], a[2 * kMaxOrder];
    basisOn<kMaxOrder>(order, knot, span, t, derCount, out, ndu, left, right, a);
    return;
  }
  // Orders past the stack tables come from data (an iso-curve, a closest-point grid of a
  // surface nobody checked): their tables go on the heap.
  std::vector<double> ndu(static_cast<size_t>(order) * order), left(order), right(order),
      a(2 * static_cast<size_t>(order));
  basisOn<0>(order, knot, span, t, derCount, out, ndu.data(), left.data(), right.data(), a.data());
}

bool evaluateCurve(const Curve& c, double t, int derCount, double* out, int side) {
  if (c.order < 2 || c.order > kMaxOrder || c.cvCount < c.order || derCount < 0) return false;
  if (static_cast<int>(c.knot.size()) != c.knotCount() ||
      static_cast<int>(c.cv.size()) != c.cvCount * c.stride())
    return false;
  const int span = findSpan(c.order, c.cvCount, c.knot.data(), t, side);
  const int st = c.stride();
  // Stack buffers for the usual small cases; evaluation is on every hot path.
  const size_t nN = static_cast<size_t>(derCount + 1) * c.order;
  const size_t nA = static_cast<size_t>(derCount + 1) * st;
  double smallN[4 * kMaxOrder], smallA[4 * 8];
  std::vector<double> bigN, bigA;
  double* N = smallN;
  double* aw = smallA;
  if (nN > sizeof(smallN) / sizeof(double)) {
    bigN.resize(nN);
    N = bigN.data();
  }
  if (nA > sizeof(smallA) / sizeof(double)) {
    bigA.resize(nA);
    aw = bigA.data();
  }
  std::fill(aw, aw + nA, 0.0);
  basisDerivatives(c.order, c.knot.data(), span, t, derCount, N);
  for (int d = 0; d <= derCount; ++d)
    for (int j = 0; j < c.order; ++j) {
      const double b = N[d * c.order + j];
      const double* P = c.point(span + j);
      for (int i = 0; i < st; ++i) aw[d * st + i] += b * P[i];
    }
  return curveFromHomogeneous(c.dim, derCount, aw, st, c.rational, out);
}

bool evaluateSurface(const Surface& s, double u, double v, int derCount, double* out, int sideU,
                     int sideV) {
  if (s.order[0] < 2 || s.order[1] < 2 || s.order[0] > kMaxOrder || s.order[1] > kMaxOrder ||
      s.cvCount[0] < s.order[0] || s.cvCount[1] < s.order[1] || derCount < 0)
    return false;
  if (static_cast<int>(s.knot[0].size()) != s.knotCount(0) ||
      static_cast<int>(s.knot[1].size()) != s.knotCount(1) ||
      static_cast<int>(s.cv.size()) != s.cvCount[0] * s.cvCount[1] * s.stride())
    return false;
  const int ou = s.order[0], ov = s.order[1];
  const int su = findSpan(ou, s.cvCount[0], s.knot[0].data(), u, sideU);
  const int sv = findSpan(ov, s.cvCount[1], s.knot[1].data(), v, sideV);
  const int nd = derCount + 1;
  double Nu[kMaxOrder * 4], Nv[kMaxOrder * 4];
  std::vector<double> NuBig, NvBig;
  double* nu = Nu;
  double* nv = Nv;
  if (nd > 4) {
    NuBig.resize(static_cast<size_t>(nd) * ou);
    NvBig.resize(static_cast<size_t>(nd) * ov);
    nu = NuBig.data();
    nv = NvBig.data();
  }
  basisDerivatives(ou, s.knot[0].data(), su, u, derCount, nu);
  basisDerivatives(ov, s.knot[1].data(), sv, v, derCount, nv);
  const int st = s.stride();
  const int dim = s.dim;
  // aw[k][l]: homogeneous d^(k+l) / du^k dv^l, for k + l <= derCount.
  const size_t nA = static_cast<size_t>(nd) * nd * st, nS = static_cast<size_t>(nd) * nd * dim;
  const size_t nR = static_cast<size_t>(nd) * ou * st;
  double smallA[64], smallS[64], smallR[256];
  std::vector<double> bigA, bigS, bigR;
  double* aw = smallA;
  double* skl = smallS;
  double* rows = smallR;
  if (nA > 64) {
    bigA.resize(nA);
    aw = bigA.data();
  }
  if (nS > 64) {
    bigS.resize(nS);
    skl = bigS.data();
  }
  if (nR > 256) {
    bigR.resize(nR);
    rows = bigR.data();
  }
  std::fill(aw, aw + nA, 0.0);
  std::fill(skl, skl + nS, 0.0);
  auto A = [&](int k, int l) { return aw + (static_cast<size_t>(k) * nd + l) * st; };
  // Row sums first, rows[l][i] = sum over j of Nv[l][j] P(su + i, sv + j): they serve every
  // u derivative. Sums run in registers; the v neighbours of a row are contiguous.
  for (int l = 0; l <= derCount; ++l)
    for (int i = 0; i < ou; ++i) {
      const double* row = s.point(su + i, sv);
      double* r = rows + (static_cast<size_t>(l) * ou + i) * st;
      for (int c = 0; c < st; ++c) {
        double sum = 0.0;
        for (int j = 0; j < ov; ++j) sum += nv[l * ov + j] * row[j * st + c];
        r[c] = sum;
      }
    }
  for (int k = 0; k <= derCount; ++k)
    for (int l = 0; l + k <= derCount; ++l) {
      double* dst = A(k, l);
      for (int c = 0; c < st; ++c) {
        double sum = 0.0;
        for (int i = 0; i < ou; ++i) sum += nu[k * ou + i] * rows[(static_cast<size_t>(l) * ou + i) * st + c];
        dst[c] = sum;
      }
    }
  auto S = [&](int k, int l) { return skl + (static_cast<size_t>(k) * nd + l) * dim; };
  if (!s.rational) {
    for (int k = 0; k <= derCount; ++k)
      for (int l = 0; l + k <= derCount; ++l)
        for (int c = 0; c < dim; ++c) S(k, l)[c] = A(k, l)[c];
  } else {
    const double w0 = A(0, 0)[dim];
    if (w0 == 0.0 || !std::isfinite(w0)) return false;
    for (int k = 0; k <= derCount; ++k)
      for (int l = 0; l + k <= derCount; ++l)
        for (int c = 0; c < dim; ++c) {
          double val = A(k, l)[c];
          for (int j = 1; j <= l; ++j) val -= binom(l, j) * A(0, j)[dim] * S(k, l - j)[c];
          for (int i = 1; i <= k; ++i) {
            val -= binom(k, i) * A(i, 0)[dim] * S(k - i, l)[c];
            double sub = 0.0;
            for (int j = 1; j <= l; ++j) sub += binom(l, j) * A(i, j)[dim] * S(k - i, l - j)[c];
            val -= binom(k, i) * sub;
          }
          S(k, l)[c] = val / w0;
        }
  }
  // S, Su, Sv, Suu, Suv, Svv, ...: total order d, then u-order from d down to 0.
  int idx = 0;
  for (int d = 0; d <= derCount; ++d)
    for (int l = 0; l <= d; ++l, ++idx)
      for (int c = 0; c < dim; ++c) out[idx * dim + c] = S(d - l, l)[c];
  return true;
}

int insertKnot(Curve& c, double t, int times) {
  if (!c.isValid() || !(t >= c.domainMin() && t <= c.domainMax())) return 0;
  Seq s = toSeq(c);
  const int n = insertSeq(s, t, times);
  fromSeq(std::move(s), c);
  return n;
}

int insertKnot(Surface& srf, int dir, double t, int times) {
  if (dir < 0 || dir > 1 || !srf.isValid()) return 0;
  if (!(t >= srf.domainMin(dir) && t <= srf.domainMax(dir))) return 0;
  Seq s = toSeq(srf, dir);
  const int n = insertSeq(s, t, times);
  fromSeq(std::move(s), dir, srf);
  return n;
}

bool subCurve(const Curve& c, double t0, double t1, Curve& out) {
  if (!c.isValid()) return false;
  Seq s;
  if (!subSeq(toSeq(c), t0, t1, s)) return false;
  Curve r;
  r.dim = c.dim;
  r.rational = c.rational;
  fromSeq(std::move(s), r);
  out = std::move(r);
  return true;
}

bool subSurface(const Surface& srf, int dir, double t0, double t1, Surface& out) {
  if (dir < 0 || dir > 1 || !srf.isValid()) return false;
  Seq s;
  if (!subSeq(toSeq(srf, dir), t0, t1, s)) return false;
  Surface r = srf;
  fromSeq(std::move(s), dir, r);
  out = std::move(r);
  return true;
}

void reverse(Curve& c) {
  std::reverse(c.knot.begin(), c.knot.end());
  for (double& k : c.knot) k = -k;
  const int st = c.stride();
  for (int i = 0, j = c.cvCount - 1; i < j; ++i, --j)
    std::swap_ranges(c.point(i), c.point(i) + st, c.point(j));
}

bool setDomain(Curve& c, double t0, double t1) {
  if (!(t0 < t1) || c.knot.empty()) return false;
  const double a = c.domainMin(), b = c.domainMax();
  if (!(a < b)) return false;
  if (a == t0 && b == t1) return true;
  const double scale = (t1 - t0) / (b - a);
  for (double& k : c.knot) k = t0 + (k - a) * scale;
  // Keep the ends exact despite rounding.
  c.knot[c.order - 2] = t0;
  c.knot[c.cvCount - 1] = t1;
  return true;
}

namespace {

// 8-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kGx[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                           0.9602898564975363};
constexpr double kGw[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                           0.1012285362903763};

// The middle and the half width are formed as 0.5 a + 0.5 b and 0.5 b - 0.5 a, and each
// term is weighted before it is added, so that nothing overflows on the way to an
// integral that a double holds.
double gauss8(const std::function<double(double)>& f, double a, double b) {
  const double m = 0.5 * a + 0.5 * b, h = 0.5 * b - 0.5 * a;
  double s = 0.0;
  for (int i = 0; i < 4; ++i) {
    const double w = kGw[i] * h;
    s += w * f(m - h * kGx[i]);
    s += w * f(m + h * kGx[i]);
  }
  return s;
}

// Evaluations that one integral may take. Enough for a corner or a near-pole of the
// integrand some thirty halvings deep; it also ends integrands whose rounding noise never
// lets the error estimate fall below the tolerance, with the best estimate so far.
constexpr int kMaxEvaluations = 4096;
constexpr int kGaussPoints = 8;
// The error that no longer matters, as a share of the integral: well above the rounding
// of a sum of doubles and well below any drawing tolerance.
constexpr double kRelativeTolerance = 1e-12;

// One piece of [a, b]: the rule on its two halves, and their difference from the rule on
// the whole piece as the error estimate.
struct Piece {
  double a, b;
  double left, right;
  double error;
  double value() const { return left + right; }
};

Piece makePiece(const std::function<double(double)>& f, double a, double b, double whole) {
  const double m = 0.5 * a + 0.5 * b;
  Piece p{a, b, gauss8(f, a, m), gauss8(f, m, b), 0.0};
  p.error = std::fabs(p.value() - whole);
  // A piece that cannot be halved any more, or whose values are not finite, gains
  // nothing from halving.
  if (!(m != a && m != b) || !std::isfinite(p.error)) p.error = 0.0;
  return p;
}

}  // namespace

double integrate(const std::function<double(double)>& f, double a, double b, double tol) {
  if (a == b) return 0.0;
  if (!(tol > 0.0)) tol = 1e-12;
  // Global adaptive scheme: the piece with the largest error is halved next, until the
  // errors add up to the tolerance (absolute, or relative to the integral) or the
  // evaluations run out.
  auto larger = [](const Piece& x, const Piece& y) { return x.error < y.error; };
  std::vector<Piece> pieces{makePiece(f, a, b, gauss8(f, a, b))};
  int evaluations = 3 * kGaussPoints;
  double total = pieces.front().value();
  for (;;) {
    double error = 0.0;
    total = 0.0;
    for (const Piece& p : pieces) {
      error += p.error;
      total += p.value();
    }
    if (error <= std::max(tol, kRelativeTolerance * std::fabs(total))) break;
    if (evaluations + 4 * kGaussPoints > kMaxEvaluations) break;
    std::pop_heap(pieces.begin(), pieces.end(), larger);
    const Piece worst = pieces.back();
    if (worst.error == 0.0) break;
    const double m = 0.5 * worst.a + 0.5 * worst.b;
    pieces.back() = makePiece(f, worst.a, m, worst.left);
    std::push_heap(pieces.begin(), pieces.end(), larger);
    pieces.push_back(makePiece(f, m, worst.b, worst.right));
    std::push_heap(pieces.begin(), pieces.end(), larger);
    evaluations += 4 * kGaussPoints;
  }
  return total;
}

double scaledNorm(const double* v, int dim) {
  double m = 0.0;
  for (int i = 0; i < dim; ++i) {
    if (std::isnan(v[i])) return v[i];
    m = std::max(m, std::fabs(v[i]));
  }
  if (m == 0.0 || std::isinf(m)) return m;
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += (v[i] / m) * (v[i] / m);
  return m * std::sqrt(s);
}

double arcLength(const Curve& c, double t0, double t1, double tol) {
  if (t0 > t1) std::swap(t0, t1);
  if (t0 == t1 || !c.isValid()) return 0.0;
  const int dim = c.dim;
  std::vector<double> buf(static_cast<size_t>(2) * dim);
  auto speed = [&](double t) {
    if (!evaluateCurve(c, t, 1, buf.data())) return 0.0;
    return norm(buf.data() + dim, dim);
  };
  const std::vector<double> bp = breakpoints(c.knot, c.order, c.cvCount, t0, t1);
  const double spanTol = tol / static_cast<double>(bp.size() - 1);
  double len = 0.0;
  for (size_t i = 0; i + 1 < bp.size(); ++i) len += integrate(speed, bp[i], bp[i + 1], spanTol);
  return len;
}

namespace {

// n doubles, zeroed: on the stack for the few a search of a small curve needs, which it
// asks for on every call.
class Scratch {
 public:
  explicit Scratch(size_t n) {
    if (n > kSmall) {
      big_.assign(n, 0.0);
      data_ = big_.data();
    } else {
      std::fill(small_, small_ + n, 0.0);
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  double* data() { return data_; }
  double& operator[](size_t i) { return data_[i]; }

 private:
  static constexpr size_t kSmall = 72;
  double small_[kSmall];
  std::vector<double> big_;
  double* data_ = small_;
};

// The last few squared distances found, by the exact bits of their parameter: a search
// that stops where its last step landed asks for the same point again.
class RecentDistances {
 public:
  bool find(double t, double& d) const {
    for (int i = 0; i < count_; ++i)
      if (std::memcmp(&ts_[i], &t, sizeof t) == 0) {
        d = ds_[i];
        return true;
      }
    return false;
  }
  void add(double t, double d) {
    ts_[next_] = t;
    ds_[next_] = d;
    next_ = (next_ + 1) % kSize;
    count_ = std::min(count_ + 1, kSize);
  }

 private:
  static constexpr int kSize = 8;
  double ts_[kSize] = {}, ds_[kSize] = {};
  int count_ = 0, next_ = 0;
};

}  // namespace

double closestParamBySamples(const CurveEvaluator& eval, int dim, const double* p,
                             const std::vector<double>& ts, double tol,
                             const std::vector<double>& corners) {
  if (ts.empty()) return 0.0;
  const double t0 = ts.front(), t1 = ts.back();
  Scratch buf(static_cast<size_t>(3) * dim), r(static_cast<size_t>(dim)),
      q(static_cast<size_t>(dim));
  RecentDistances recent;
  // A point that cannot be evaluated, or whose distance is no number, is never nearer.
  auto distAt = [&](double t) {
    double d = 0.0;
    if (recent.find(t, d)) return d;
    d = eval(t, 0, 0, q.data()) ? dist2(q.data(), p, dim)
                                : std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(d)) d = std::numeric_limits<double>::infinity();
    recent.add(t, d);
    return d;
  };
  Scratch ds(ts.size());
  bool measured = false;
  for (size_t i = 0; i < ts.size(); ++i) measured |= std::isfinite(ds[i] = distAt(ts[i]));
  // No sample at a distance one can compare (a curve of overflowing weights, a point far
  // beyond the range of a squared distance): there is no nearest point to find.
  if (!measured) return std::numeric_limits<double>::quiet_NaN();
  // Newton on f(t) = C'(t) . (C(t) - p) kept inside [lo, hi]; derivatives are taken from
  // inside, so that a corner at either bound does not send the search past it.
  auto newton = [&](double t, double lo, double hi) {
    for (int it = 0; it < 50; ++it) {
      const int side = (t >= hi) ? -1 : 1;
      if (!eval(t, 2, side, buf.data())) break;
      for (int i = 0; i < dim; ++i) r[i] = buf[i] - p[i];
      const double* d1 = buf.data() + dim;
      const double* d2 = buf.data() + 2 * dim;
      const double f = dot(d1, r.data(), dim);
      double fp = dot(d2, r.data(), dim) + dot(d1, d1, dim);
      if (!(fp > 0.0)) fp = dot(d1, d1, dim);
      if (!(fp > 0.0)) break;  // no tangent (a degenerate spot): keep the sample
      double nt = std::clamp(t - f / fp, lo, hi);
      // Only steps that bring the point nearer are taken.
      const double cur = dot(r.data(), r.data(), dim);
      for (int h = 0; h < 20 && distAt(nt) > cur; ++h) nt = 0.5 * (nt + t);
      const double step = std::fabs(nt - t) * std::sqrt(dot(d1, d1, dim));
      t = nt;
      if (step <= 1e-3 * tol) break;
    }
    return t;
  };
  // Every local minimum of the samples is a basin of its own: two of them can be nearly
  // equally near, and the nearest sample need not lie in the right one. The three nearest
  // are followed.
  // A sample at a corner ends the piece before it and starts the one after it: it is a
  // minimum of either piece on its own.
  std::vector<size_t> minima;
  for (size_t i = 0; i < ts.size(); ++i) {
    const bool leftOk = i == 0 || ds[i] <= ds[i - 1];
    const bool rightOk = i + 1 == ts.size() || ds[i] <= ds[i + 1];
    const bool corner = std::binary_search(corners.begin(), corners.end(), ts[i]);
    if ((leftOk && rightOk) || (corner && (leftOk || rightOk))) minima.push_back(i);
  }
  std::sort(minima.begin(), minima.end(), [&](size_t a, size_t b) { return ds[a] < ds[b]; });
  if (minima.size() > 3) minima.resize(3);
  double best = ts[minima[0]], bestD = ds[minima[0]];
  auto follow = [&](double start, double lo, double hi) {
    const double t = newton(start, lo, hi);
    const double d = distAt(t);
    if (d < bestD) {
      bestD = d;
      best = t;
    }
  };
  for (size_t m : minima) {
    follow(ts[m], t0, t1);
    // The minimum may lie on either side of the sample, past a corner that the free
    // search would not cross back over: search each neighbouring interval on its own.
    if (m > 0) follow(0.5 * (ts[m - 1] + ts[m]), ts[m - 1], ts[m]);
    if (m + 1 < ts.size()) follow(0.5 * (ts[m] + ts[m + 1]), ts[m], ts[m + 1]);
  }
  // On a closed curve both ends are the same point: a search stopped at one end goes on
  // from the other.
  if (best == t0 || best == t1) {
    std::vector<double> a(static_cast<size_t>(dim)), b(static_cast<size_t>(dim));
    if (eval(t0, 0, 0, a.data()) && eval(t1, 0, 0, b.data()) && dist2(a.data(), b.data(), dim) <= tol * tol)
      follow(best == t0 ? t1 : t0, t0, t1);
  }
  return best;
}

double closestParam(const Curve& c, const double* p, double t0, double t1, double tol) {
  if (t0 > t1) std::swap(t0, t1);
  if (!c.isValid()) return t0;
  // A few samples in every span locate the basins.
  const std::vector<double> bp = breakpoints(c.knot, c.order, c.cvCount, t0, t1);
  const int per = std::max(2 * c.order, 4);
  std::vector<double> ts;
  ts.reserve((bp.size() - 1) * per + 1);
  for (size_t i = 0; i + 1 < bp.size(); ++i)
    for (int k = (i == 0 ? 0 : 1); k <= per; ++k)
      ts.push_back(k == per ? bp[i + 1] : bp[i] + (bp[i + 1] - bp[i]) * k / per);
  // Knots of full multiplicity may be corners.
  std::vector<double> corners;
  for (size_t i = 1; i + 1 < bp.size(); ++i)
    if (std::count(c.knot.begin(), c.knot.end(), bp[i]) >= c.order - 1) corners.push_back(bp[i]);
  const CurveEvaluator eval = [&c](double t, int derCount, int side, double* out) {
    return evaluateCurve(c, t, derCount, out, side);
  };
  return closestParamBySamples(eval, c.dim, p, ts, tol, corners);
}

namespace {

// Grid lines of one direction of [a, b] for the coarse search: breakpoints and span
// middles, or 13 even lines where there would be more (six breakpoints inside or more).
// The knots are searched from a and read only up to the sixth, so that a search costs the
// same on a surface of any number of spans.
std::vector<double> searchLines(const Surface& s, int dir, double a, double b) {
  const std::vector<double>& knot = s.knot[dir];
  const int order = s.order[dir], cvCount = s.cvCount[dir];
  std::vector<double> bp{a};
  const auto first = std::upper_bound(knot.begin() + (order - 1), knot.begin() + (cvCount - 1), a);
  for (auto k = first; k != knot.begin() + (cvCount - 1) && *k < b && bp.size() < 7; ++k)
    if (*k > bp.back()) bp.push_back(*k);
  std::vector<double> l;
  if (bp.size() == 7) {
    for (int i = 0; i < 13; ++i) l.push_back(a + (b - a) * i / 12.0);
    return l;
  }
  bp.push_back(b);
  for (size_t i = 0; i + 1 < bp.size(); ++i) {
    l.push_back(bp[i]);
    l.push_back(0.5 * (bp[i] + bp[i + 1]));
  }
  l.push_back(b);
  return l;
}

// One search of closestParams: a coarse grid of surface points, Newton descents from the
// grid's best point and from a second start, each continued across a closed surface's
// seam. The best parameters met so far are bestU, bestV at the squared distance bestD.
class ClosestSearch {
 public:
  ClosestSearch(const Surface& s, const double* p, const double box[4], double tol)
      : s_(s), p_(p), u0_(box[0]), u1_(box[1]), v0_(box[2]), v1_(box[3]), tol_(tol), dim_(s.dim) {
    if (dim_ > 4) {
      big_.resize(static_cast<size_t>(6) * dim_);
      out_ = big_.data();
    }
  }

  void run(double& u, double& v) {
    gu_ = searchLines(s_, 0, u0_, u1_);
    gv_ = searchLines(s_, 1, v0_, v1_);
    nu_ = static_cast<int>(gu_.size());
    nv_ = static_cast<int>(gv_.size());
    evaluateGrid();
    best_ = 0;
    for (size_t g = 1; g < gridD_.size(); ++g)
      if (gridD_[g] < gridD_[best_]) best_ = g;
    bestU_ = gu_[best_ / nv_];
    bestV_ = gv_[best_ % nv_];
    bestD_ = distAt(bestU_, bestV_);
    descend(bestU_, bestV_);
    acrossSeam();
    // A start that already lies on the surface point cannot be bettered.
    if (bestD_ > tol_ * tol_) {
      const size_t second = secondStart(std::sqrt(bestD_));
      if (second != best_) {
        descend(gu_[second / nv_], gv_[second % nv_]);
        acrossSeam();
      }
    }
    u = bestU_;
    v = bestV_;
  }

 private:
  // The Newton step of the squared distance at (u, v) and what the step's checks use.
  struct Step {
    double du, dv;      // the step
    double a, d;        // the diagonal of the matrix it was solved with
    double gu, gv;      // the gradient, halved: Su . r and Sv . r
    double euu, euv, evv;  // the metric
    double hu, hv;      // the second derivatives along u and along v alone
  };

  double distAt(double u, double v) {
    if (!evaluateSurface(s_, u, v, 0, out_)) return std::numeric_limits<double>::infinity();
    return dist2(out_, p_, dim_);
  }

  // Every grid point and its squared distance. The basis functions of every grid line are
  // taken once; per u line the control points of its iso-curve in v, then each grid point
  // from the order[1] of them its v span needs.
  void evaluateGrid() {
    const int st = s_.stride();
    const int ou = s_.order[0], ov = s_.order[1];
    std::vector<double> bu(static_cast<size_t>(nu_) * ou), bv(static_cast<size_t>(nv_) * ov);
    std::vector<int> spu(nu_), spv(nv_);
    for (int a = 0; a < nu_; ++a) {
      spu[a] = findSpan(ou, s_.cvCount[0], s_.knot[0].data(), gu_[a]);
      basisDerivatives(ou, s_.knot[0].data(), spu[a], gu_[a], 0, bu.data() + static_cast<size_t>(a) * ou);
    }
    for (int b = 0; b < nv_; ++b) {
      spv[b] = findSpan(ov, s_.cvCount[1], s_.knot[1].data(), gv_[b]);
      basisDerivatives(ov, s_.knot[1].data(), spv[b], gv_[b], 0, bv.data() + static_cast<size_t>(b) * ov);
    }
    // Only the iso-curve's control points the grid's v spans use are made: runs of order[1]
    // from each span, kept in order, the run of span spv[b] starting at row at[b].
    std::vector<int> rows;
    std::vector<size_t> at(nv_);
    for (int b = 0; b < nv_; ++b)
      for (int j = 0; j < ov; ++j) rows.push_back(spv[b] + j);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int b = 0; b < nv_; ++b)
      at[b] = static_cast<size_t>(std::lower_bound(rows.begin(), rows.end(), spv[b]) - rows.begin());
    std::vector<double> iso(rows.size() * st);
    gridPt_.assign(static_cast<size_t>(nu_) * nv_ * dim_, 0.0);
    gridD_.assign(static_cast<size_t>(nu_) * nv_, 0.0);
    std::vector<double> acc(static_cast<size_t>(st));
    for (int a = 0; a < nu_; ++a) {
      const double* na = bu.data() + static_cast<size_t>(a) * ou;
      std::fill(iso.begin(), iso.end(), 0.0);
      for (int i = 0; i < ou; ++i) {
        const double w = na[i];
        for (size_t r = 0; r < rows.size(); ++r) {
          const double* row = s_.point(spu[a] + i, rows[r]);
          double* q = iso.data() + r * st;
          for (int k = 0; k < st; ++k) q[k] += w * row[k];
        }
      }
      for (int b = 0; b < nv_; ++b) {
        const double* nb = bv.data() + static_cast<size_t>(b) * ov;
        const double* q = iso.data() + at[b] * st;
        for (int c = 0; c < st; ++c) {
          double sum = 0.0;
          for (int j = 0; j < ov; ++j) sum += nb[j] * q[j * st + c];
          acc[c] = sum;
        }
        const size_t g = static_cast<size_t>(a) * nv_ + b;
        const double hw = s_.rational ? acc[dim_] : 1.0;
        for (int c = 0; c < dim_; ++c) gridPt_[g * dim_ + c] = acc[c] / hw;
        gridD_[g] = hw != 0.0 ? dist2(gridPt_.data() + g * dim_, p_, dim_)
                              : std::numeric_limits<double>::infinity();
      }
    }
  }

  // Reach of a grid point: its largest distance to a grid neighbour. Surface points of the
  // cells around it lie about that close to it.
  double reach(size_t g) const {
    const int ga = static_cast<int>(g) / nv_, gb = static_cast<int>(g) % nv_;
    double r2 = 0.0;
    const int da[4] = {-1, 1, 0, 0}, db[4] = {0, 0, -1, 1};
    for (int k = 0; k < 4; ++k) {
      const int na = ga + da[k], nb = gb + db[k];
      if (na < 0 || na >= nu_ || nb < 0 || nb >= nv_) continue;
      r2 = std::max(r2, dist2(gridPt_.data() + g * dim_,
                              gridPt_.data() + (static_cast<size_t>(na) * nv_ + nb) * dim_, dim_));
    }
    return std::sqrt(r2);
  }

  // A second start at the best grid point away from the first (not a grid neighbour, not
  // the same point in space) whose cells could still hold a point nearer than `found`:
  // where the best one sits on a pole or a collapsed edge Newton cannot leave it, and a
  // coarse grid may pick the wrong basin. The first itself when there is none.
  size_t secondStart(double found) const {
    const int ba = static_cast<int>(best_) / nv_, bb = static_cast<int>(best_) % nv_;
    size_t second = best_;
    for (size_t g = 0; g < gridD_.size(); ++g) {
      const int ga = static_cast<int>(g) / nv_, gb = static_cast<int>(g) % nv_;
      if (std::abs(ga - ba) <= 1 && std::abs(gb - bb) <= 1) continue;
      if (second != best_ && gridD_[g] >= gridD_[second]) continue;
      if (dist2(gridPt_.data() + g * dim_, gridPt_.data() + best_ * dim_, dim_) <= tol_ * tol_) continue;
      if (std::sqrt(gridD_[g]) - reach(g) >= found) continue;
      second = g;
    }
    return second;
  }

  // Newton's step on the squared distance at (u, v), Gauss-Newton where the surface is not
  // convex there, along the gradient where the metric is singular (a pole or a degenerate
  // edge). False when the surface cannot be evaluated or there is nowhere to move.
  bool stepAt(double u, double v, Step& st) {
    if (!evaluateSurface(s_, u, v, 2, out_)) return false;
    const int dim = dim_;
    const double* S = out_;
    const double* Su = out_ + dim;
    const double* Sv = out_ + 2 * dim;
    const double* Suu = out_ + 3 * dim;
    const double* Suv = out_ + 4 * dim;
    const double* Svv = out_ + 5 * dim;
    double r[8];
    std::vector<double> rbig;
    double* rr = r;
    if (dim > 8) {
      rbig.resize(dim);
      rr = rbig.data();
    }
    for (int c = 0; c < dim; ++c) rr[c] = S[c] - p_[c];
    st.gu = dot(Su, rr, dim);
    st.gv = dot(Sv, rr, dim);
    st.euu = dot(Su, Su, dim);
    st.euv = dot(Su, Sv, dim);
    st.evv = dot(Sv, Sv, dim);
    st.a = st.euu + dot(Suu, rr, dim);
    double b = st.euv + dot(Suv, rr, dim);
    st.d = st.evv + dot(Svv, rr, dim);
    st.hu = st.a;
    st.hv = st.d;
    double det = st.a * st.d - b * b;
    if (!(st.a > 0.0 && det > 0.0)) {  // not convex here: fall back to Gauss-Newton
      st.a = st.euu;
      b = st.euv;
      st.d = st.evv;
      det = st.a * st.d - b * b;
    }
    const double scale = std::max(st.euu, st.evv);
    if (det > 1e-14 * scale * scale && scale > 0.0) {
      st.du = -(st.d * st.gu - b * st.gv) / det;
      st.dv = -(st.a * st.gv - b * st.gu) / det;
      return true;
    }
    st.du = st.euu > 0.0 ? -st.gu / st.euu : 0.0;
    st.dv = st.evv > 0.0 ? -st.gv / st.evv : 0.0;
    return !(st.du == 0.0 && st.dv == 0.0);
  }

  // Newton steps from (u, v), clamped to the box and halved until they do not move away;
  // the end point replaces the best when it is nearer.
  void descend(double uu, double vv) {
    double cur = distAt(uu, vv);
    for (int it = 0; it < 40; ++it) {
      Step st;
      if (!stepAt(uu, vv, st)) break;
      // At a bound with the step pointing out, keep that parameter and redo the other, by
      // its own second derivative where that is convex though the whole is not (far off).
      double nu = std::clamp(uu + st.du, u0_, u1_), nv = std::clamp(vv + st.dv, v0_, v1_);
      const double hu = st.hu > 0.0 ? st.hu : st.a, hv = st.hv > 0.0 ? st.hv : st.d;
      if (nu != uu + st.du && hv > 0.0) nv = std::clamp(vv - st.gv / hv, v0_, v1_);
      if (nv != vv + st.dv && hu > 0.0) nu = std::clamp(uu - st.gu / hu, u0_, u1_);
      // Near the foot the squared distance is flat to rounding: a step that changes it by
      // no more than that is still taken, or off-surface points stop short of the foot.
      const double worse = cur * (1.0 + 1e-12);
      double nd = distAt(nu, nv);
      for (int h = 0; h < 30 && nd > worse; ++h) {
        nu = 0.5 * (nu + uu);
        nv = 0.5 * (nv + vv);
        nd = distAt(nu, nv);
      }
      if (nd > worse) break;
      const double moved = std::sqrt(std::max(0.0, st.euu * (nu - uu) * (nu - uu) +
                                                       2 * st.euv * (nu - uu) * (nv - vv) +
                                                       st.evv * (nv - vv) * (nv - vv)));
      uu = nu;
      vv = nv;
      cur = nd;
      if (moved <= 1e-3 * tol_) break;
    }
    if (cur < bestD_) {
      bestD_ = cur;
      bestU_ = uu;
      bestV_ = vv;
    }
  }

  // On a closed surface the seam is one curve at both ends of the box: a search stopped
  // at one end goes on from the other.
  void acrossSeam() {
    double here[4], there[4];
    std::vector<double> h2, t2;
    double* ph = here;
    double* pt = there;
    if (dim_ > 4) {
      h2.resize(dim_);
      t2.resize(dim_);
      ph = h2.data();
      pt = t2.data();
    }
    const double uu = bestU_, vv = bestV_;
    auto tryOther = [&](double ou, double ov) {
      if (!evaluateSurface(s_, uu, vv, 0, ph) || !evaluateSurface(s_, ou, ov, 0, pt)) return;
      if (dist2(ph, pt, dim_) <= tol_ * tol_) descend(ou, ov);
    };
    if (uu == u0_ || uu == u1_) tryOther(uu == u0_ ? u1_ : u0_, vv);
    if (vv == v0_ || vv == v1_) tryOther(uu, vv == v0_ ? v1_ : v0_);
  }

  const Surface& s_;
  const double* p_;
  const double u0_, u1_, v0_, v1_, tol_;
  const int dim_;
  // Evaluation scratch: S and its five partials up to the second order.
  double buf_[6 * 4];
  std::vector<double> big_;
  double* out_ = buf_;
  std::vector<double> gu_, gv_;
  int nu_ = 0, nv_ = 0;
  std::vector<double> gridPt_, gridD_;
  size_t best_ = 0;
  double bestU_ = 0.0, bestV_ = 0.0, bestD_ = 0.0;
};

}  // namespace

void closestParams(const Surface& s, const double* p, const double box[4], double tol, double& u,
                   double& v, bool checked) {
  u = box[0];
  v = box[2];
  if (!checked && !s.isValid()) return;
  ClosestSearch(s, p, box, tol).run(u, v);
}

}  // namespace bspline
