// Spline curves on the shared B-spline core: AcGeSplineEnt3d, AcGeNurbCurve3d, AcGePolyline3d.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "bspline_core.h"
#include "cv_transform.h"
#include "entity_kinds.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"

using acge_detail::kTwoPi;

namespace {

// The host's full knot vector carries one more knot at each end than the core keeps.
void fullToCompact(const AcGeKnotVector& full, std::vector<double>& compact) {
  // Drops the first and last knot. For example, the full cubic vector [0,0,0,0,1,1,1,1] becomes
  // [0,0,0,1,1,1], whose length is order + n - 2. Fewer than three knots give an empty result.
  compact.clear();
  for (int i = 1; i + 1 < full.length(); ++i) compact.push_back(full[i]);
}

// Repeats the end knots to rebuild the full form; an empty compact vector leaves full empty.
void compactToFull(const std::vector<double>& compact, AcGeKnotVector& full) {
  full.setLogicalLength(0);
  if (compact.empty()) return;
  full.append(compact.front());
  for (double k : compact) full.append(k);
  full.append(compact.back());
}

// Stored points are weighted (x w, y w, z w, w), so dividing by the weight recovers the Euclidean
// point.
AcGePoint3d euclid(const bspline::Curve& c, int i) {
  const double* p = c.point(i);
  const double w = c.rational ? p[3] : 1.0;
  return AcGePoint3d(p[0] / w, p[1] / w, p[2] / w);
}

// Fills c from Euclidean points and optional weights (empty: not rational).
bool fillCurve(bspline::Curve& c, int order, const AcGePoint3dArray& pts, const AcGeDoubleArray& weights,
               const std::vector<double>& compactKnots) {
  const bool rational = !weights.isEmpty();
  const int n = pts.length();
  if (rational && weights.length() != n) return false;
  // A cubic with 5 points needs 4 + 5 - 2 = 7 compact knots; any other count is refused.
  if (static_cast<int>(compactKnots.size()) != order + n - 2) return false;
  if (!c.create(3, rational, order, n)) return false;
  for (int i = 0; i < n; ++i) {
    const double w = rational ? weights[i] : 1.0;
    double* p = c.point(i);
    // Points are stored premultiplied by their weight; non-rational curves use weight 1 and store
    // no fourth value.
    p[0] = pts[i].x * w;
    p[1] = pts[i].y * w;
    p[2] = pts[i].z * w;
    if (rational) p[3] = w;
  }
  c.knot = compactKnots;
  return true;
}

// Solves the dense square system a x = b in place (rows of b are 3D points).
bool solve(std::vector<double>& a, std::vector<AcGeVector3d>& b) {
  // a is row-major n x n, with n taken from b. Rows of b swap with rows of a, then back
  // substitution fills b with the solution. A pivot below 1e-14 returns false and leaves both
  // arrays partly reduced.
  const int n = static_cast<int>(b.size());
  for (int col = 0; col < n; ++col) {
    int piv = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[piv * n + col])) piv = r;
    if (std::fabs(a[piv * n + col]) < 1e-14) return false;
    if (piv != col) {
      for (int c = 0; c < n; ++c) std::swap(a[piv * n + c], a[col * n + c]);
      std::swap(b[piv], b[col]);
    }
    for (int r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      if (f == 0.0) continue;
      for (int c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
      b[r] -= b[col] * f;
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    AcGeVector3d s = b[r];
    for (int c = r + 1; c < n; ++c) s -= b[c] * a[r * n + c];
    b[r] = s / a[r * n + r];
  }
  return true;
}

}  // namespace

// ---- AcGeSplineEnt3d

AcGeSplineEnt3d::AcGeSplineEnt3d() : mCurve(new bspline::Curve) {}
AcGeSplineEnt3d::~AcGeSplineEnt3d() = default;

// The core curve is deep-copied, so the copy and the source never share it.
AcGeSplineEnt3d::AcGeSplineEnt3d(const AcGeSplineEnt3d& src)
    : AcGeCurve3d(src), mCurve(new bspline::Curve(*src.mCurve)), mKnots(src.mKnots), mPeriodic(src.mPeriodic) {}

// Copies into this object's own core curve rather than pointing at the source's.
AcGeSplineEnt3d& AcGeSplineEnt3d::operator=(const AcGeSplineEnt3d& src) {
  if (this != &src) {
    *mCurve = *src.mCurve;
    mKnots = src.mKnots;
    mPeriodic = src.mPeriodic;
  }
  return *this;
}

// A periodic curve keeps the caller's knots in mKnots (see set), so only non-periodic curves
// rebuild mKnots from the core.
void AcGeSplineEnt3d::syncKnots() {
  if (!mPeriodic) compactToFull(mCurve->knot, mKnots);
}

// Core data set here is always treated as unwrapped, so the periodic flag is dropped before mKnots
// is rebuilt.
void AcGeSplineEnt3d::setCurveData(const bspline::Curve& c) {
  *mCurve = c;
  mPeriodic = false;
  syncKnots();
}

bool AcGeSplineEnt3d::isRational() const { return mCurve->rational; }
int AcGeSplineEnt3d::degree() const { return mCurve->order - 1; }
int AcGeSplineEnt3d::order() const { return mCurve->order; }

// The core holds the wrapped points, so a periodic cubic with 5 distinct points stores 8 and
// reports 5.
int AcGeSplineEnt3d::numControlPoints() const {
  // A periodic curve shows its distinct control points, not the wrapped ones.
  return mPeriodic ? mCurve->cvCount - degree() : mCurve->cvCount;
}

// On a periodic curve only mKnots changes and the core knots stay as they were. Otherwise the core
// is rebuilt from the full vector.
AcGeSplineEnt3d& AcGeSplineEnt3d::setKnotAt(int idx, double val) {
  if (idx < 0 || idx >= mKnots.length()) return *this;
  mKnots[idx] = val;
  if (!mPeriodic) {
    std::vector<double> compact;
    fullToCompact(mKnots, compact);
    mCurve->knot = compact;
  }
  return *this;
}

// Indices run up to the core's count, which on a periodic curve includes the wrapped copies. An
// out-of-range index gives the origin.
AcGePoint3d AcGeSplineEnt3d::controlPointAt(int idx) const {
  if (idx < 0 || idx >= mCurve->cvCount) return AcGePoint3d();
  return euclid(*mCurve, idx);
}

AcGeSplineEnt3d& AcGeSplineEnt3d::setControlPointAt(int idx, const AcGePoint3d& pnt) {
  if (idx < 0 || idx >= numControlPoints()) return *this;
  // Writes the point at the weight already stored, so the weight is kept.
  auto put = [&](int i) {
    double* p = mCurve->point(i);
    const double w = mCurve->rational ? p[3] : 1.0;
    p[0] = pnt.x * w;
    p[1] = pnt.y * w;
    p[2] = pnt.z * w;
  };
  put(idx);
  // The first degree points of a periodic curve repeat after the m distinct ones, so both copies
  // are written. For example, with m=5 and degree 3, index 1 also writes 6.
  if (mPeriodic && idx < degree()) put(idx + numControlPoints());
  return *this;
}

double AcGeSplineEnt3d::startParam() const { return mCurve->cvCount > 0 ? mCurve->domainMin() : 0.0; }
double AcGeSplineEnt3d::endParam() const { return mCurve->cvCount > 0 ? mCurve->domainMax() : 0.0; }
AcGePoint3d AcGeSplineEnt3d::startPoint() const { return evalPoint(startParam()); }
AcGePoint3d AcGeSplineEnt3d::endPoint() const { return evalPoint(endParam()); }

// Only the control points are transformed; the knots and the parameter range stay the same.
AcGeEntity3d& AcGeSplineEnt3d::transformBy(const AcGeMatrix3d& xfm) {
  acge_detail::transformControlPoints(mCurve->cv, mCurve->rational, xfm);
  return *this;
}

void AcGeSplineEnt3d::getInterval(AcGeInterval& intrvl) const { intrvl.set(startParam(), endParam()); }

// Up to 8 rows (the point and 7 derivatives) fit in the stack buffer, and more go to the heap. On
// an empty curve or a failed evaluation the origin comes back with nd zero vectors, so derivArray
// always holds nd entries.
AcGePoint3d AcGeSplineEnt3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const {
  derivArray.setLogicalLength(0);
  const int nd = std::max(numDeriv, 0);
  double buf[3 * 8];
  std::vector<double> big;
  double* out = buf;
  if (nd + 1 > 8) {
    big.resize(static_cast<size_t>(3) * (nd + 1));
    out = big.data();
  }
  if (mCurve->cvCount == 0 || !bspline::evaluateCurve(*mCurve, param, nd, out)) {
    for (int i = 0; i < nd; ++i) derivArray.append(AcGeVector3d());
    return AcGePoint3d();
  }
  // Row 0 of out is the point and row i is the i-th derivative, three values each.
  for (int i = 1; i <= nd; ++i) derivArray.append(AcGeVector3d(out[3 * i], out[3 * i + 1], out[3 * i + 2]));
  return AcGePoint3d(out[0], out[1], out[2]);
}

double AcGeSplineEnt3d::length(double fromParam, double toParam, double tol) const {
  const bspline::Curve& c = *mCurve;
  constexpr int kMaxCoef = 16;
  // Degrees above 16, dimensions other than 3 and invalid curves go to the core's general arc
  // length.
  if (c.order - 1 > kMaxCoef || c.dim != 3 || !c.isValid()) return bspline::arcLength(c, fromParam, toParam, tol);
  const double a = std::min(fromParam, toParam), b = std::max(fromParam, toParam);
  // The ends are sorted first, so swapped arguments give the same positive length.
  if (a == b) return 0.0;
  std::vector<double> bp{a};
  // The breakpoints are the distinct knots strictly inside (a, b). For example, knots
  // [0,0,0,1,2,2,2] from 0.5 to 2 give [0.5, 1, 2]. The check against bp.back() skips repeats in
  // sorted knots.
  for (double k : c.knot)
    if (k > a && k < b && k > bp.back()) bp.push_back(k);
  bp.push_back(b);
  // On one span the curve is a polynomial (or, when rational, a quotient A / w of two):
  // take the Taylor coefficients at the span's middle from one evaluation of the core, so
  // that the quadrature's many speed samples cost a few multiplications each. Equal
  // weights (the converters always give weights) leave the curve polynomial.
  bool rational = c.rational;
  // If every weight equals the first, the quotient is a polynomial and the cheaper path is used.
  if (rational) {
    const double w0 = c.point(0)[3];
    rational = false;
    for (int i = 1; i < c.cvCount && !rational; ++i) rational = c.point(i)[3] != w0;
  }
  // A rational curve is evaluated as the non-rational curve of its homogeneous points.
  bspline::Curve homogeneous;
  // Copies the weighted points as a plain 4-D curve, so the core returns derivatives of (A, w)
  // rather than of the quotient.
  if (rational) {
    homogeneous.dim = 4;
    homogeneous.order = c.order;
    homogeneous.cvCount = c.cvCount;
    homogeneous.cv = c.cv;
    homogeneous.knot = c.knot;
  }
  const int p = c.order - 1;
  double coef[kMaxCoef + 1][4] = {};
  double mid = 0.0;
  // Polynomial: |C'| from the coefficients of C' (degree p - 1).
  const std::function<double(double)> speed = [&](double t) {
    const double x = t - mid;
    double v0 = coef[p - 1][0], v1 = coef[p - 1][1], v2 = coef[p - 1][2];
    for (int k = p - 2; k >= 0; --k) {
      v0 = coef[k][0] + x * v0;
      v1 = coef[k][1] + x * v1;
      v2 = coef[k][2] + x * v2;
    }
    const double v[3] = {v0, v1, v2};
    return bspline::norm(v, 3);
  };
  // Rational: C' = (A' w - A w') / w^2 from the coefficients of (A, w) (degree p).
  const std::function<double(double)> rationalSpeed = [&](double t) {
    const double x = t - mid;
    double v[4], d[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) v[i] = coef[p][i];
    // One Horner pass yields both the value v and its derivative d for all four components.
    for (int k = p - 1; k >= 0; --k)
      for (int i = 0; i < 4; ++i) {
        d[i] = v[i] + x * d[i];
        v[i] = coef[k][i] + x * v[i];
      }
    // Quotient rule: the speed is |A' w - A w'| / w^2.
    const double w2 = v[3] * v[3];
    const double c[3] = {d[0] * v[3] - v[0] * d[3], d[1] * v[3] - v[1] * d[3], d[2] * v[3] - v[2] * d[3]};
    return bspline::norm(c, 3) / w2;
  };
  // The tolerance is shared equally among spans; for example, 1e-6 over 4 spans gives 2.5e-7 each.
  const double spanTol = tol / static_cast<double>(bp.size() - 1);
  double total = 0.0;
  double out[4 * (kMaxCoef + 2)];
  for (size_t s = 0; s + 1 < bp.size(); ++s) {
    mid = 0.5 * (bp[s] + bp[s + 1]);
    // fact builds k! as k rises, so k=3 divides by 6.
    double fact = 1.0;
    if (rational) {
      // A(mid + x) = sum over k of A^(k)(mid) x^k / k!.
      bspline::evaluateCurve(homogeneous, mid, p, out);
      for (int k = 0; k <= p; ++k) {
        if (k > 0) fact *= k;
        for (int i = 0; i < 4; ++i) coef[k][i] = out[4 * k + i] / fact;
      }
      total += bspline::integrate(rationalSpeed, bp[s], bp[s + 1], spanTol);
    } else {
      // C'(mid + x) = sum over k of C^(k+1)(mid) x^k / k!.
      bspline::evaluateCurve(c, mid, p, out);
      for (int k = 0; k < p; ++k) {
        if (k > 0) fact *= k;
        for (int i = 0; i < 3; ++i) coef[k][i] = out[3 * (k + 1) + i] / fact;
      }
      total += bspline::integrate(speed, bp[s], bp[s + 1], spanTol);
    }
  }
  return total;
}

bool AcGeSplineEnt3d::hasStartPoint(AcGePoint3d& startPnt) const {
  if (mCurve->cvCount == 0) return false;
  startPnt = startPoint();
  return true;
}

bool AcGeSplineEnt3d::hasEndPoint(AcGePoint3d& endPnt) const {
  if (mCurve->cvCount == 0) return false;
  endPnt = endPoint();
  return true;
}

// Every control point must lie within tolerance of the chord's line, and none may fall back along
// it by more than tolerance. For example, with chord (0,0,0) to (2,0,0), the points at x = 3 then
// x = 2 fail.
bool AcGeSplineEnt3d::isLinear(AcGeLine3d& line, const AcGeTol& tol) const {
  // Straight when every control point lies on the chord's line, in order along it.
  const int n = mCurve->cvCount;
  if (n < 2) return false;
  const AcGePoint3d s = startPoint(), e = endPoint();
  const AcGeVector3d d = e - s;
  const double len = d.length();
  // A chord of zero length, as on a closed curve, is not counted as linear.
  if (len <= tol.equalPoint()) return false;
  const AcGeVector3d u = d / len;
  // last starts at minus the tolerance so the first point, at 0 along the chord, passes.
  double last = -tol.equalPoint();
  for (int i = 0; i < n; ++i) {
    const AcGeVector3d w = controlPointAt(i) - s;
    if (w.crossProduct(u).length() > tol.equalPoint()) return false;
    const double along = w.dotProduct(u);
    if (along < last - tol.equalPoint()) return false;
    last = std::max(last, along);
  }
  line.set(s, d);
  return true;
}

bool AcGeSplineEnt3d::isPeriodic(double& period) const {
  if (!mPeriodic) return false;
  // The period is the whole domain length.
  period = endParam() - startParam();
  return true;
}

AcGeCurve3d& AcGeSplineEnt3d::reverseParam() {
  // Keep the parameter range: reverse, then map [-b, -a] back onto [a, b].
  const double a = startParam(), b = endParam();
  // The core reversal turns [a, b] into [-b, -a], and setDomain maps it back; for example, [1,3]
  // goes to [-3,-1] and back to [1,3].
  bspline::reverse(*mCurve);
  if (mCurve->cvCount > 0) bspline::setDomain(*mCurve, a, b);
  // Dropping the periodic flag makes syncKnots rebuild mKnots from the reversed core.
  if (mPeriodic) {
    mKnots.reverse();
    // The wrapped form is not worth keeping in step: unwrap into a plain curve.
    mPeriodic = false;
  }
  syncKnots();
  return *this;
}

double AcGeSplineEnt3d::closestParam(const AcGePoint3d& pnt, double tol) const {
  // An empty curve answers 0.
  if (mCurve->cvCount == 0) return 0.0;
  const double p[3] = {pnt.x, pnt.y, pnt.z};
  return bspline::closestParam(*mCurve, p, startParam(), endParam(), tol);
}

// ---- AcGeNurbCurve3d

AcGeNurbCurve3d::AcGeNurbCurve3d() = default;
AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGeNurbCurve3d& src) = default;
AcGeNurbCurve3d& AcGeNurbCurve3d::operator=(const AcGeNurbCurve3d& src) = default;

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 bool isPeriodic) {
  set(degree, knots, controlPoints, AcGeDoubleArray(), isPeriodic);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                 const AcGeDoubleArray& weights, bool isPeriodic) {
  set(degree, knots, controlPoints, weights, isPeriodic);
}

// mKnots takes the given knots before any check, so rejected input leaves them next to an empty
// core. For a non-periodic curve the full vector must hold n + degree + 1 knots; for example,
// degree 3 with 5 points needs 9.
AcGeNurbCurve3d& AcGeNurbCurve3d::set(int degree, const AcGeKnotVector& knots, const AcGePoint3dArray& controlPoints,
                                      const AcGeDoubleArray& weights, bool isPeriodic) {
  *mCurve = bspline::Curve();
  mKnots = knots;
  mPeriodic = false;
  mFitPoints.setLogicalLength(0);
  const int order = degree + 1;
  const int n = controlPoints.length();
  if (degree < 1 || n < 1) return *this;
  if (!isPeriodic) {
    std::vector<double> compact;
    fullToCompact(knots, compact);
    fillCurve(*mCurve, order, controlPoints, weights, compact);
    return *this;
  }
  // Periodic: n + 1 knots, or n knots when the last point repeats the first. Unwrap into
  // the m distinct points followed by the first `degree` again, knots extended by the period.
  int m = n;
  // With n knots and equal first and last points, the last point is treated as a repeat and
  // dropped.
  if (knots.length() == n && n > 1 && controlPoints[0].isEqualTo(controlPoints[n - 1])) m = n - 1;
  if (knots.length() != m + 1 || m < 1) return *this;
  const double period = knots[m] - knots[0];
  if (!(period > 0.0)) return *this;
  // Extends the knots by whole periods. For example, with m=4 and knots [0,1,2,3,4], k(-1) = 3-4 =
  // -1 and k(5) = 1+4 = 5.
  auto k = [&](int i) {
    int q = i, shift = 0;
    while (q < 0) { q += m; --shift; }
    while (q >= m) { q -= m; ++shift; }
    return knots[q] + shift * period;
  };
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  // Holds m + degree points; for example, m=4 at degree 3 gives P0..P3 followed by P0, P1, P2.
  for (int i = 0; i < m + degree; ++i) {
    pts.append(controlPoints[i % m]);
    if (!weights.isEmpty()) w.append(weights[i % m]);
  }
  std::vector<double> compact;
  // Gives m + 2 degree - 1 knots, which is order + (m + degree) - 2. For m=4 and degree 3, i runs
  // from -2 to 6, giving 9.
  for (int i = -degree + 1; i <= m + degree - 1; ++i) compact.push_back(k(i));
  if (!fillCurve(*mCurve, order, pts, w, compact)) return *this;
  mPeriodic = true;
  // mKnots keeps only the caller's m + 1 knots, matching the distinct points that numControlPoints
  // reports.
  AcGeKnotVector given(knots);
  given.setLogicalLength(m + 1);
  mKnots = given;
  return *this;
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                                 const AcGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                                 const AcGeTol& fitTolerance) {
  fit(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined, AcGe::kChord, fitTolerance);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeTol& fitTolerance) {
  fit(fitPoints, AcGeVector3d(), AcGeVector3d(), false, false, AcGe::kChord, fitTolerance);
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGePoint3dArray& fitPoints, const AcGeVector3d& startTangent,
                                 const AcGeVector3d& endTangent, bool startTangentDefined, bool endTangentDefined,
                                 AcGe::KnotParameterization knotParam, const AcGeTol& fitTolerance) {
  fit(fitPoints, startTangent, endTangent, startTangentDefined, endTangentDefined, knotParam, fitTolerance);
}

// Consecutive points within fitTolerance are merged, but the fit data keeps the points as given.
// Fewer than two distinct points leave the core unchanged.
void AcGeNurbCurve3d::fit(const AcGePoint3dArray& fitPointsIn, const AcGeVector3d& startTangent,
                          const AcGeVector3d& endTangent, bool startDefined, bool endDefined,
                          AcGe::KnotParameterization knotParam, const AcGeTol& fitTolerance) {
  // Cubic interpolation with end derivatives: control points n + 2 for n fit points,
  // the interior parameters as interior knots.
  AcGePoint3dArray q;
  for (const AcGePoint3d& p : fitPointsIn)
    if (q.isEmpty() || !p.isEqualTo(q.last(), fitTolerance)) q.append(p);
  mFitPoints = fitPointsIn;
  mFitStartTangent = startTangent;
  mFitEndTangent = endTangent;
  mFitTolerance = fitTolerance;
  mFitKnotParam = knotParam;
  const int n = q.length();
  if (n < 2) return;

  std::vector<double> u(static_cast<size_t>(n), 0.0);
  double chordSum = 0.0;
  for (int i = 1; i < n; ++i) {
    const double c = q[i].distanceTo(q[i - 1]);
    chordSum += c;
    // For example, (0,0,0), (3,0,0), (3,4,0) give u = [0,3,7] for chord, [0, 1.73, 3.73] for
    // square-root chord and [0,1,2] for uniform.
    const double step = knotParam == AcGe::kUniform ? 1.0 : (knotParam == AcGe::kSqrtChord ? std::sqrt(c) : c);
    u[i] = u[i - 1] + step;
  }
  const double span = u.back();
  // Derivatives with respect to this parameter: unit tangents scaled by chord per parameter.
  const double scale = chordSum / span;

  auto endDerivative = [&](bool atStart) {
    // Free end: the parabola through the three end points (the chord for two).
    const int i0 = atStart ? 0 : n - 1, i1 = atStart ? 1 : n - 2, i2 = atStart ? 2 : n - 3;
    if (n == 2) return (q[1] - q[0]) / (u[1] - u[0]);
    const double h1 = u[i1] - u[i0], h2 = u[i2] - u[i1];
    const AcGeVector3d d1 = (q[i1] - q[i0]) / h1, d2 = (q[i2] - q[i1]) / h2;
    // One-sided derivative of the parabola through three points. With equal steps this is 1.5 d1 -
    // 0.5 d2.
    return d1 * ((2.0 * h1 + h2) / (h1 + h2)) - d2 * (h1 / (h1 + h2));
  };
  AcGeVector3d d0 = startDefined && !startTangent.isZeroLength() ? startTangent.normal() * scale : endDerivative(true);
  AcGeVector3d dn = endDefined && !endTangent.isZeroLength() ? endTangent.normal() * scale : endDerivative(false);

  // The compact vector holds 3 zeros, the n-2 interior parameters and 3 copies of span, which is n
  // + 4 = order + cvs - 2.
  const int order = 4, cvs = n + 2;
  std::vector<double> compact;  // n + 4 knots
  for (int i = 0; i < 3; ++i) compact.push_back(0.0);
  for (int i = 1; i < n - 1; ++i) compact.push_back(u[i]);
  for (int i = 0; i < 3; ++i) compact.push_back(span);

  std::vector<AcGePoint3d> P(static_cast<size_t>(cvs));
  P[0] = q[0];
  P[cvs - 1] = q[n - 1];
  // A clamped cubic has C'(0) = 3 (P1 - P0) / u[1], since u[1] is the first knot after 0; this
  // holds also for n = 2, where u[1] = span.
  P[1] = q[0] + d0 * (u[1] / 3.0);
  // The same relation at the other end uses the last knot before span.
  P[cvs - 2] = q[n - 1] - dn * ((span - u[n - 2]) / 3.0);
  // Interior fit points give equations for P[2] .. P[n - 1].
  const int m = n - 2;
  if (m > 0) {
    std::vector<double> a(static_cast<size_t>(m) * m, 0.0);
    std::vector<AcGeVector3d> b(static_cast<size_t>(m));
    double basis[4];
    for (int r = 0; r < m; ++r) {
      const double t = u[r + 1];
      const int s = bspline::findSpan(order, cvs, compact.data(), t);
      bspline::basisDerivatives(order, compact.data(), s, t, 0, basis);
      AcGeVector3d rhs = q[r + 1].asVector();
      for (int j = 0; j < order; ++j) {
        const int idx = s + j;
        // Basis terms for the unknown points fill the matrix. Terms for P0, P1 and the last two
        // points are known, so they move to the right side.
        if (idx >= 2 && idx <= n - 1)
          a[r * m + (idx - 2)] += basis[j];
        else
          rhs -= P[idx].asVector() * basis[j];
      }
      b[r] = rhs;
    }
    // If the system is singular the core keeps its previous data, though the fit data above is
    // already stored.
    if (!solve(a, b)) return;
    for (int r = 0; r < m; ++r) P[r + 2] = AcGePoint3d::kOrigin + b[r];
  }
  AcGePoint3dArray pts;
  for (const AcGePoint3d& p : P) pts.append(p);
  fillCurve(*mCurve, order, pts, AcGeDoubleArray(), compact);
  mPeriodic = false;
  syncKnots();
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGeEllipArc3d& ell, int numSpans) {
  // Quadratic rational arcs of at most a quarter turn each; knots in radians.
  const double a0 = ell.startAng(), a1 = ell.endAng();
  const double sweep = a1 - a0;
  // Spans of at most a quarter turn, with a small slack so an exact quarter stays one span. For
  // example, a sweep of pi gives 2.
  int spans = numSpans > 0 ? numSpans : std::max(1, static_cast<int>(std::ceil(sweep / (0.25 * kTwoPi) - 1e-9)));
  const double h = sweep / spans;
  // A quarter-turn span gives cos(pi/4) = 0.7071 as the middle weight.
  const double wMid = std::cos(0.5 * h);
  const AcGePoint3d c = ell.center();
  const AcGeVector3d x = ell.majorAxis() * ell.majorRadius(), y = ell.minorAxis() * ell.minorRadius();
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  std::vector<double> compact;
  for (int i = 0; i <= spans; ++i) {
    const double t = a0 + h * i;
    if (i > 0) {
      // Tangent intersection of the span ends, in the ellipse's affine frame.
      const double tm = t - 0.5 * h;
      // On a unit circle with h = pi/2, this point lies at distance sqrt 2 from the centre, where
      // the end tangents meet.
      pts.append(c + (x * std::cos(tm) + y * std::sin(tm)) / wMid);
      w.append(wMid);
    }
    pts.append(c + x * std::cos(t) + y * std::sin(t));
    w.append(1.0);
    // Each breakpoint is doubled, so the compact vector has 2 (spans + 1) entries, which is 3 + (2
    // spans + 1) - 2.
    compact.push_back(t);
    compact.push_back(t);
  }
  fillCurve(*mCurve, 3, pts, w, compact);
  syncKnots();
}

AcGeNurbCurve3d::AcGeNurbCurve3d(const AcGeLineSeg3d& linSeg) {
  AcGePoint3dArray pts;
  pts.append(linSeg.startPoint());
  pts.append(linSeg.endPoint());
  // A linear curve over [0, 1], whose full knots are [0,0,1,1].
  fillCurve(*mCurve, 2, pts, AcGeDoubleArray(), {0.0, 1.0});
  syncKnots();
}

bool AcGeNurbCurve3d::getFitPointAt(int index, AcGePoint3d& point) const {
  if (index < 0 || index >= mFitPoints.length()) return false;
  point = mFitPoints[index];
  return true;
}

bool AcGeNurbCurve3d::getFitTolerance(AcGeTol& fitTolerance) const {
  if (!hasFitData()) return false;
  fitTolerance = mFitTolerance;
  return true;
}

bool AcGeNurbCurve3d::getFitTangents(AcGeVector3d& startTangent, AcGeVector3d& endTangent) const {
  if (!hasFitData()) return false;
  startTangent = mFitStartTangent;
  endTangent = mFitEndTangent;
  return true;
}

bool AcGeNurbCurve3d::getFitKnotParameterization(AcGe::KnotParameterization& knotParam) const {
  if (!hasFitData()) return false;
  knotParam = mFitKnotParam;
  return true;
}

AcGeNurbCurve3d& AcGeNurbCurve3d::purgeFitData() {
  mFitPoints.setLogicalLength(0);
  return *this;
}

void AcGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, AcGeKnotVector& knots,
                                        AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights) const {
  degree = this->degree();
  rational = isRational();
  periodic = mPeriodic;
  knots = mKnots;
  controlPoints.setLogicalLength(0);
  weights.setLogicalLength(0);
  // A periodic curve returns its m distinct points, matching the m + 1 knots kept in mKnots.
  for (int i = 0; i < numControlPoints(); ++i) {
    controlPoints.append(controlPointAt(i));
    if (rational) weights.append(weightAt(i));
  }
}

int AcGeNurbCurve3d::numWeights() const { return isRational() ? numControlPoints() : 0; }

double AcGeNurbCurve3d::weightAt(int idx) const {
  // A non-rational curve and an out-of-range index both report weight 1.
  if (!isRational() || idx < 0 || idx >= mCurve->cvCount) return 1.0;
  return mCurve->point(idx)[3];
}

AcGeNurbCurve3d& AcGeNurbCurve3d::setWeightAt(int idx, double val) {
  if (idx < 0 || idx >= numControlPoints()) return *this;
  if (!isRational()) makeRational();
  auto put = [&](int i) {
    double* p = mCurve->point(i);
    const double w = p[3];
    // The stored coordinates are rescaled so the Euclidean point stays put. For example, (2,0,0)
    // at weight 1 set to 3 stores (6,0,0,3).
    for (int k = 0; k < 3; ++k) p[k] = p[k] / w * val;
    p[3] = val;
  };
  put(idx);
  if (mPeriodic && idx < degree()) put(idx + numControlPoints());
  return *this;
}

// Every point gets the same weight, so the curve's shape and Euclidean points are unchanged.
AcGeNurbCurve3d& AcGeNurbCurve3d::makeRational(double weight) {
  if (isRational() || mCurve->cvCount == 0) return *this;
  bspline::Curve r;
  r.create(3, true, mCurve->order, mCurve->cvCount);
  for (int i = 0; i < mCurve->cvCount; ++i) {
    const double* p = mCurve->point(i);
    double* o = r.point(i);
    for (int k = 0; k < 3; ++k) o[k] = p[k] * weight;
    o[3] = weight;
  }
  r.knot = mCurve->knot;
  *mCurve = r;
  return *this;
}

AcGeNurbCurve3d& AcGeNurbCurve3d::insertKnot(double newKnot) {
  // A knot outside the domain is ignored. A periodic curve is first turned into its unwrapped
  // form, and mKnots is rebuilt from the core.
  if (mCurve->cvCount == 0 || newKnot < startParam() || newKnot > endParam()) return *this;
  if (mPeriodic) mPeriodic = false;
  bspline::insertKnot(*mCurve, newKnot, 1);
  syncKnots();
  return *this;
}

AcGeNurbCurve3d& AcGeNurbCurve3d::hardTrimByParams(double newStartParam, double newEndParam) {
  // Needs start < end; anything else, or an empty curve, leaves the curve unchanged.
  if (mCurve->cvCount == 0 || !(newStartParam < newEndParam)) return *this;
  bspline::Curve out;
  if (bspline::subCurve(*mCurve, newStartParam, newEndParam, out)) setCurveData(out);
  return *this;
}

// Returns a new heap object owned by the caller, or null when the core cannot cut the piece.
AcGeCurve3d* AcGeNurbCurve3d::piece(double t0, double t1) const {
  bspline::Curve out;
  if (!bspline::subCurve(*mCurve, t0, t1, out)) return nullptr;
  AcGeNurbCurve3d* c = new AcGeNurbCurve3d;
  c->setCurveData(out);
  return c;
}

// ---- AcGePolyline3d

AcGePolyline3d::AcGePolyline3d() = default;
AcGePolyline3d::AcGePolyline3d(const AcGePolyline3d& src) = default;
AcGePolyline3d& AcGePolyline3d::operator=(const AcGePolyline3d& src) = default;

AcGePolyline3d::AcGePolyline3d(const AcGePoint3dArray& points) {
  std::vector<double> compact;
  // Vertices sit at parameters 0..n-1. At order 2 that takes n compact knots.
  for (int i = 0; i < points.length(); ++i) compact.push_back(i);
  if (fillCurve(*mCurve, 2, points, AcGeDoubleArray(), compact)) syncKnots();
}

AcGePolyline3d::AcGePolyline3d(int numPoints, const AcGePoint3d* points)
    : AcGePolyline3d(AcGePoint3dArray(points, numPoints)) {}

AcGePolyline3d::AcGePolyline3d(const AcGeKnotVector& knots, const AcGePoint3dArray& points) {
  std::vector<double> compact;
  fullToCompact(knots, compact);
  // The full vector must hold n + 2 knots; only then is it kept as given.
  if (fillCurve(*mCurve, 2, points, AcGeDoubleArray(), compact)) mKnots = knots;
}

AcGePolyline3d::AcGePolyline3d(const AcGeCurve3d& crv, double apprEps) {
  // Double the sample count until every chord's midpoint stays within apprEps.
  AcGePoint3dArray pts;
  AcGeDoubleArray params;
  // The sample counts run 2, 3, 5, 9, ... 2^k + 1. The loop stops at 32769 samples even if the
  // test still fails.
  for (int n = 2; n <= (1 << 16); n = 2 * n - 1) {
    crv.getSamplePoints(n, pts, params);
    bool ok = true;
    for (int i = 0; ok && i + 1 < pts.length(); ++i) {
      const AcGePoint3d mid = crv.evalPoint(0.5 * (params[i] + params[i + 1]));
      // The curve at the parameter midpoint is compared with the midpoint of the chord.
      ok = mid.distanceTo(pts[i] + (pts[i + 1] - pts[i]) * 0.5) <= apprEps;
    }
    if (ok) break;
  }
  // The sample parameters become knots, so each vertex keeps the parameter it had on crv.
  std::vector<double> compact(params.begin(), params.end());
  if (fillCurve(*mCurve, 2, pts, AcGeDoubleArray(), compact)) syncKnots();
}

AcGeCurve3d* AcGePolyline3d::piece(double t0, double t1) const {
  bspline::Curve out;
  // The caller owns the result; null comes back when the core cannot cut the range.
  if (!bspline::subCurve(*mCurve, t0, t1, out)) return nullptr;
  AcGePolyline3d* c = new AcGePolyline3d;
  c->setCurveData(out);
  return c;
}
