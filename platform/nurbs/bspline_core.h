// B-spline arithmetic shared by the NURBS library and the host geometry library.
//
// Knot vectors use the compact convention throughout: a curve of order k (degree k-1)
// with n control points has n + k - 2 knots; the domain is [knot[k-2], knot[n-1]].
// The two end knots that other systems store never influence a point in the domain,
// so they are not kept here. Control points are homogeneous when rational:
// (x*w, y*w, z*w, w), dim + 1 values each.
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace bspline {

// Owning curve data. cv holds cvCount * stride() values.
struct Curve {
  int dim = 3;
  bool rational = false;
  int order = 0;
  int cvCount = 0;
  std::vector<double> cv;
  std::vector<double> knot;

  int stride() const { return dim + (rational ? 1 : 0); }
  int knotCount() const { return order + cvCount - 2; }
  double* point(int i) { return cv.data() + static_cast<size_t>(i) * stride(); }
  const double* point(int i) const { return cv.data() + static_cast<size_t>(i) * stride(); }
  double domainMin() const { return knot[order - 2]; }
  double domainMax() const { return knot[cvCount - 1]; }
  // Sizes the arrays; values are zero (weights 1 when rational).
  bool create(int dim, bool rational, int order, int cvCount);
  // Structure and numbers are finite, knots non-decreasing with multiplicity <= degree,
  // the domain not empty.
  bool isValid() const;
};

// Owning surface data. Direction 0 is u, 1 is v. Control point (i, j) lives at
// cv[(i * cvCount[1] + j) * stride()]: u is the outer index.
struct Surface {
  int dim = 3;
  bool rational = false;
  int order[2] = {0, 0};
  int cvCount[2] = {0, 0};
  std::vector<double> cv;
  std::vector<double> knot[2];

  int stride() const { return dim + (rational ? 1 : 0); }
  int knotCount(int dir) const { return order[dir] + cvCount[dir] - 2; }
  double* point(int i, int j) { return cv.data() + (static_cast<size_t>(i) * cvCount[1] + j) * stride(); }
  const double* point(int i, int j) const {
    return cv.data() + (static_cast<size_t>(i) * cvCount[1] + j) * stride();
  }
  double domainMin(int dir) const { return knot[dir][order[dir] - 2]; }
  double domainMax(int dir) const { return knot[dir][cvCount[dir] - 1]; }
  bool create(int dim, bool rational, int orderU, int orderV, int cvCountU, int cvCountV);
  bool isValid() const;
};

// The highest order evaluateCurve and evaluateSurface take (degree 31); readers of
// spline data refuse higher degrees, which nothing here could evaluate.
constexpr int kMaxOrder = 32;

// Span index s in [0, cvCount - order] with knot[order-2+s] <= t < knot[order-1+s]
// (side < 0: the span that ends at t when t is a knot). Parameters outside the domain
// give the first or the last span, so evaluation there extrapolates.
int findSpan(int order, int cvCount, const double* knot, double t, int side = 0);

// The order non-zero basis functions on span s and their derivatives at t:
// out[d * order + j] is the d-th derivative of the function of control point s + j,
// d = 0 .. derCount. out needs (derCount + 1) * order values. Any order.
void basisDerivatives(int order, const double* knot, int span, double t, int derCount, double* out);

// Euclidean point and derivatives of a curve at t: out[d * dim + i], d = 0 .. derCount.
// False when the curve is not valid enough to evaluate (no control points, a zero weight).
bool evaluateCurve(const Curve& c, double t, int derCount, double* out, int side = 0);

// Euclidean point and partial derivatives of a surface at (u, v), in the order
// S, Su, Sv, Suu, Suv, Svv, Suuu, ... (all partials of total order d before d + 1):
// out needs (derCount + 1)(derCount + 2) / 2 * dim values.
bool evaluateSurface(const Surface& s, double u, double v, int derCount, double* out,
                     int sideU = 0, int sideV = 0);

// Inserts t up to `times` times, never past a multiplicity of order - 1 (degree);
// returns how many were inserted. t must lie inside the domain (ends included).
int insertKnot(Curve& c, double t, int times);
int insertKnot(Surface& s, int dir, double t, int times);

// The piece of c over [t0, t1] (t0 < t1), clamped at both ends, same parametrisation.
// Parameters outside the domain extend the curve by extrapolation of the end spans.
bool subCurve(const Curve& c, double t0, double t1, Curve& out);
// The piece of s over [t0, t1] in direction dir, clamped.
bool subSurface(const Surface& s, int dir, double t0, double t1, Surface& out);

// Reverses the direction: knots k_i -> -k_(n-1-i), control points in reverse order.
void reverse(Curve& c);
// Maps the knots affinely so that the domain becomes [t0, t1]; needs t0 < t1.
bool setDomain(Curve& c, double t0, double t1);

// Adaptive Gauss-Legendre quadrature of f over [a, b] to the absolute tolerance tol, or
// to a relative one where that is larger. The number of evaluations of f is bounded:
// where rounding keeps the error estimate above the tolerance, the best estimate found
// within the bound is returned.
double integrate(const std::function<double(double)>& f, double a, double b, double tol);

// Euclidean length of dim values, also where their squares would overflow or underflow.
double scaledNorm(const double* v, int dim);
inline double norm(const double* v, int dim) {
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += v[i] * v[i];
  if (s > std::numeric_limits<double>::min() && s < std::numeric_limits<double>::max())
    return std::sqrt(s);
  return scaledNorm(v, dim);
}

// Arc length of c between t0 and t1 (any order of the two), to the tolerance tol,
// integrated span by span.
double arcLength(const Curve& c, double t0, double t1, double tol);

// Point and derivatives of some curve at t, as evaluateCurve gives them (side < 0: from
// below at a corner); false where it cannot be evaluated.
using CurveEvaluator = std::function<bool(double t, int derCount, int side, double* out)>;

// Parameter of the point nearest to p (dim values) on the curve that eval describes,
// within [ts.front(), ts.back()]. The increasing sample parameters ts locate the basins;
// Newton steps then run from the nearest ones, on each side of a sample so that a corner
// does not hide the foot, and across the ends of a closed curve. corners (increasing,
// each one of the samples) are where the curve may turn sharply. NaN when no sample lies
// at a distance that can be compared (points that are no numbers, p so far off that the
// squared distance overflows): there is then no nearest point, and the caller must say so.
double closestParamBySamples(const CurveEvaluator& eval, int dim, const double* p,
                             const std::vector<double>& ts, double tol,
                             const std::vector<double>& corners = {});

// Parameter of the point of c closest to p (dim values) within [t0, t1]: a coarse
// search over every span, then Newton steps clamped to the interval. NaN as
// closestParamBySamples.
double closestParam(const Curve& c, const double* p, double t0, double t1, double tol);

// Parameters (u, v) of the point of s closest to p within the parameter box
// [u0,u1] x [v0,v1]: a coarse grid search, then Newton steps clamped to the box.
// The result is correct to the point tolerance tol, also off the surface and near
// seams and poles. `checked`: the caller has found s valid, and it has not changed since
// (a search then costs the same on a surface of any number of spans).
void closestParams(const Surface& s, const double* p, const double box[4], double tol,
                   double& u, double& v, bool checked = false);

}  // namespace bspline
