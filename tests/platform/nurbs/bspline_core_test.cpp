/*
 * Checks the bspline curve and surface routines against answers worked out independently of them.
 * Those answers come from a Cox-de Boor recursion on the knot vector padded at both ends, finite
 * differences of evaluated derivatives, exact conics, known integrals and Bernstein polynomials.
 * Seeded generators build the random curves and surfaces, so every run sees the same data. eval
 * and evalS wrap evaluation into vectors and record a failure if evaluation returns false. Most
 * tests change a copy (knot insertion, sub-curve, reverse, new domain) and compare it with the
 * original at evenly spaced parameters.
 */
#include "bspline_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using bspline::Curve;
using bspline::Surface;

// Cox-de Boor recursion on the full knot vector: an independent reference.
double coxDeBoor(const std::vector<double>& U, int i, int p, double t) {
  // At degree zero each basis function is the indicator of its knot span, so exactly one nonzero
  // span gets 1 for t inside the knots.
  if (p == 0) {
    // Half-open spans; the last non-empty span also takes its right end.
    if (U[i] <= t && t < U[i + 1]) return 1.0;
    // Without this, t equal to the last knot falls in no half-open span and every basis function
    // would be zero at the domain end.
    if (t == U.back() && U[i] < U[i + 1] && U[i + 1] == U.back()) return 1.0;
    return 0.0;
  }
  // Terms whose knot difference is zero are left at 0, taking 0/0 as 0 for repeated knots; e.g. U
  // = {0,0,0,1,...}, i = 0, p = 1 gives U[1] - U[0] = 0, so a stays 0.
  double a = 0.0, b = 0.0;
  if (U[i + p] > U[i]) a = (t - U[i]) / (U[i + p] - U[i]) * coxDeBoor(U, i, p - 1, t);
  if (U[i + p + 1] > U[i + 1])
    b = (U[i + p + 1] - t) / (U[i + p + 1] - U[i + 1]) * coxDeBoor(U, i + 1, p - 1, t);
  return a + b;
}

// Reference point of a curve from the full knot vector (end knots duplicated).
std::vector<double> referencePoint(const Curve& c, double t) {
  // Curve stores order + cvCount - 2 knots, while the textbook recursion needs order + cvCount, so
  // the first and last knots are each repeated once; order 4 with 7 control points turns 9 stored
  // knots into 11.
  std::vector<double> U;
  U.push_back(c.knot.front());
  U.insert(U.end(), c.knot.begin(), c.knot.end());
  U.push_back(c.knot.back());
  const int p = c.order - 1;
  // Sums the stored (homogeneous, weight last) coordinates, then divides by the summed weight in
  // h[dim]; a non-rational curve has stride dim and divides by 1.
  std::vector<double> h(c.stride(), 0.0);
  for (int i = 0; i < c.cvCount; ++i) {
    const double b = coxDeBoor(U, i, p, t);
    for (int k = 0; k < c.stride(); ++k) h[k] += b * c.point(i)[k];
  }
  std::vector<double> out(c.dim);
  const double w = c.rational ? h[c.dim] : 1.0;
  for (int k = 0; k < c.dim; ++k) out[k] = h[k] / w;
  return out;
}

// With clamping, the first and last order - 1 knots are equal, i.e. multiplicity equals the degree
// in this shorter knot convention. Unclamped knots strictly increase by gaps in [0.2, 1.5).
Curve randomCurve(std::mt19937& rng, int order, int cvCount, bool rational, bool clamped) {
  std::uniform_real_distribution<double> val(-5.0, 5.0), wt(0.5, 2.0), gap(0.2, 1.5);
  Curve c;
  c.create(3, rational, order, cvCount);
  double k = 0.0;
  for (int i = 0; i < c.knotCount(); ++i) {
    const bool endClamp = clamped && (i < order - 1 || i >= c.knotCount() - (order - 1));
    // Trace for order 4, knotCount 11: indices 0-2 stay 0, 3-8 each add a gap, 9-10 repeat knot 8.
    // The first comparison uses >= and the second uses >, so index knotCount - (order - 1) still
    // advances.
    if (i > 0 && !(endClamp && (i < order - 1 || i > c.knotCount() - (order - 1)))) k += gap(rng);
    c.knot[i] = k;
  }
  for (int i = 0; i < cvCount; ++i) {
    const double w = rational ? wt(rng) : 1.0;
    // Rational control points are stored premultiplied by their weight in (0.5, 2), so the
    // Euclidean point is still in [-5, 5).
    for (int d = 0; d < 3; ++d) c.point(i)[d] = val(rng) * w;
    if (rational) c.point(i)[3] = w;
  }
  return c;
}

std::vector<double> eval(const Curve& c, double t, int der = 0) {
  // Holds der + 1 points of dim coordinates each: the point, then each derivative in order.
  std::vector<double> out(static_cast<size_t>(der + 1) * c.dim);
  // EXPECT rather than ASSERT: an evaluation failure is reported, and the caller still gets a
  // zero-filled vector to compare.
  EXPECT_TRUE(bspline::evaluateCurve(c, t, der, out.data()));
  return out;
}

double dist(const double* a, const double* b, int dim) {
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(s);
}

// Exact quarter circle of radius R in XY as a rational quadratic.
Curve quarterCircle(double R) {
  // One Bezier span with knots {0,0,1,1}; the middle weight sqrt(1/2) and middle point (R,R)
  // stored premultiplied make the span an exact 90-degree arc from (R,0) to (0,R).
  Curve c;
  c.create(3, true, 3, 3);
  c.knot = {0, 0, 1, 1};
  const double w = std::sqrt(0.5);
  const double pts[3][4] = {{R, 0, 0, 1}, {R * w, R * w, 0, w}, {0, R, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) c.point(i)[k] = pts[i][k];
  return c;
}

}  // namespace

TEST(BsplineCore, EvaluationMatchesCoxDeBoorRecursion) {
  struct Case {
    const char* name;
    int order, cvCount;
    bool rational, clamped;
  } cases[] = {
      {"linear", 2, 5, false, true},         {"quadratic clamped", 3, 6, false, true},
      {"cubic clamped", 4, 9, false, true},  {"cubic unclamped", 4, 8, false, false},
      {"rational quintic", 6, 10, true, true}, {"rational cubic unclamped", 4, 7, true, false},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve crv = randomCurve(rng, c.order, c.cvCount, c.rational, c.clamped);
    ASSERT_TRUE(crv.isValid());
    // 41 samples include both domain ends, where the end-of-knots rule in coxDeBoor matters; the
    // tolerance is 1e-11.
    for (int k = 0; k <= 40; ++k) {
      const double t = crv.domainMin() + (crv.domainMax() - crv.domainMin()) * k / 40.0;
      const auto ref = referencePoint(crv, t);
      const auto got = eval(crv, t);
      EXPECT_LT(dist(ref.data(), got.data(), 3), 1e-12 * 10) << "t=" << t;
    }
  }
}

TEST(BsplineCore, CurveDerivativesAgreeWithFiniteDifferences) {
  std::mt19937 rng(11);
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    const Curve c = randomCurve(rng, 4, 8, rational, true);
    // Central differences with step 1e-5: first derivatives from points, second derivatives from
    // differences of first derivatives. Sampling k = 1..19 keeps t ± h inside the domain.
    const double h = 1e-5;
    for (int k = 1; k < 20; ++k) {
      const double t = c.domainMin() + (c.domainMax() - c.domainMin()) * k / 20.0;
      const auto d = eval(c, t, 2);
      const auto pm = eval(c, t - h, 1), pp = eval(c, t + h, 1);
      for (int i = 0; i < 3; ++i) {
        // Offsets 3 and 6 pick the first and second derivative from the packed point, D1, D2
        // layout.
        EXPECT_NEAR(d[3 + i], (pp[i] - pm[i]) / (2 * h), 1e-5 * (1 + std::fabs(d[3 + i])));
        EXPECT_NEAR(d[6 + i], (pp[3 + i] - pm[3 + i]) / (2 * h), 1e-4 * (1 + std::fabs(d[6 + i])));
      }
    }
  }
}

TEST(BsplineCore, RationalQuarterCircleIsExactAndHasItsLength) {
  const double R = 3.5;
  const Curve c = quarterCircle(R);
  for (int k = 0; k <= 50; ++k) {
    const auto p = eval(c, k / 50.0);
    // Every sample must lie at distance R from the origin, which only holds if the weights make
    // the curve exactly circular.
    EXPECT_NEAR(std::hypot(p[0], p[1]), R, 1e-13 * R);
  }
  // For R = 3.5 the quarter length is pi * 3.5 / 2, about 5.4978.
  EXPECT_NEAR(bspline::arcLength(c, 0.0, 1.0, 1e-12), M_PI * R / 2, 1e-10);
  // Swapped limits are expected to give the same positive length.
  EXPECT_NEAR(bspline::arcLength(c, 1.0, 0.0, 1e-12), M_PI * R / 2, 1e-10);
}

TEST(BsplineCore, KnotInsertionKeepsTheCurve) {
  std::mt19937 rng(3);
  Curve c = randomCurve(rng, 4, 7, true, true);
  const Curve before = c;
  // An interior parameter at 63 percent of the domain, so the inserted knots fall inside a span.
  const double mid = 0.37 * c.domainMin() + 0.63 * c.domainMax();
  EXPECT_EQ(bspline::insertKnot(c, mid, 5), 3);  // never past the degree
  // Each inserted knot adds one control point, so three knots give cvCount + 3.
  EXPECT_EQ(c.cvCount, before.cvCount + 3);
  EXPECT_TRUE(c.isValid());
  for (int k = 0; k <= 30; ++k) {
    const double t = before.domainMin() + (before.domainMax() - before.domainMin()) * k / 30.0;
    EXPECT_LT(dist(eval(before, t).data(), eval(c, t).data(), 3), 1e-12 * 10);
  }
}

TEST(BsplineCore, SubCurveKeepsPointsAndExtrapolatesOutsideTheDomain) {
  std::mt19937 rng(5);
  // Rational and unclamped, so the sub-curve must clamp its ends and can be compared with
  // extrapolated end spans.
  const Curve c = randomCurve(rng, 4, 8, true, false);
  const double a = c.domainMin(), b = c.domainMax(), L = b - a;
  struct Case {
    const char* name;
    double t0, t1;
  } cases[] = {
      {"inside", a + 0.2 * L, a + 0.7 * L}, {"whole domain", a, b},
      {"inside one span", a + 0.01 * L, a + 0.02 * L},
      {"beyond both ends", a - 0.3 * L, b + 0.2 * L}, {"beyond the start only", a - 0.1 * L, a + 0.5 * L},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curve s;
    ASSERT_TRUE(bspline::subCurve(c, k.t0, k.t1, s));
    EXPECT_TRUE(s.isValid());
    EXPECT_DOUBLE_EQ(s.domainMin(), k.t0);
    EXPECT_DOUBLE_EQ(s.domainMax(), k.t1);
    for (int i = 0; i <= 25; ++i) {
      // The range may run past the parent's domain, where both curves continue their end
      // polynomials; the looser 1e-9 allows for that extrapolation.
      const double t = k.t0 + (k.t1 - k.t0) * i / 25.0;
      // Evaluation past the domain extrapolates the end spans, as the piece must.
      EXPECT_LT(dist(eval(c, t).data(), eval(s, t).data(), 3), 1e-9) << "t=" << t;
    }
    // The piece is clamped: its ends are its first and last control points.
    const auto p0 = eval(s, k.t0);
    // On a clamped rational piece the start point is the first control point divided by its
    // weight, stored at index 3.
    const double w0 = s.point(0)[3];
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(p0[d], s.point(0)[d] / w0, 1e-12 * 100);
  }
  Curve s;
  // A zero-length range and a reversed range both make subCurve return false.
  EXPECT_FALSE(bspline::subCurve(c, a + 0.5 * L, a + 0.5 * L, s));
  EXPECT_FALSE(bspline::subCurve(c, b, a, s));
}

TEST(BsplineCore, ReverseAndSetDomain) {
  std::mt19937 rng(9);
  const Curve c = randomCurve(rng, 3, 6, false, true);
  Curve r = c;
  bspline::reverse(r);
  EXPECT_DOUBLE_EQ(r.domainMin(), -c.domainMax());
  EXPECT_DOUBLE_EQ(r.domainMax(), -c.domainMin());
  for (int k = 0; k <= 10; ++k) {
    const double t = c.domainMin() + (c.domainMax() - c.domainMin()) * k / 10.0;
    // Reversal negates the domain, so the reversed curve at -t must give the original point at t.
    EXPECT_LT(dist(eval(c, t).data(), eval(r, -t).data(), 3), 1e-12 * 10);
  }
  Curve d = c;
  ASSERT_TRUE(bspline::setDomain(d, 10.0, 12.0));
  EXPECT_EQ(d.domainMin(), 10.0);
  EXPECT_EQ(d.domainMax(), 12.0);
  // setDomain maps the parameter affinely, so the old domain end now sits at 12.
  EXPECT_LT(dist(eval(c, c.domainMax()).data(), eval(d, 12.0).data(), 3), 1e-12 * 10);
  // A zero-length domain is refused.
  EXPECT_FALSE(bspline::setDomain(d, 1.0, 1.0));
}

namespace {

// Control points jitter around the grid (i, j), so the surface is a bumpy sheet. Domain: u in [0,
// 3] (cubic, end knots tripled) and v in [1, 3] (quadratic, end knots doubled).
Surface randomSurface(std::mt19937& rng, bool rational) {
  std::uniform_real_distribution<double> val(-1.0, 1.0), wt(0.6, 1.7);
  Surface s;
  // Knot counts follow order + count - 2: 4 + 7 - 2 = 9 in u and 3 + 5 - 2 = 6 in v, matching the
  // arrays below.
  s.create(3, rational, 4, 3, 7, 5);
  s.knot[0] = {0, 0, 0, 0.5, 1.25, 2, 3, 3, 3};
  s.knot[1] = {1, 1, 1.5, 2.5, 3, 3};
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 5; ++j) {
      const double w = rational ? wt(rng) : 1.0;
      const double P[3] = {i + 0.3 * val(rng), j + 0.3 * val(rng), val(rng)};
      for (int d = 0; d < 3; ++d) s.point(i, j)[d] = P[d] * w;
      if (rational) s.point(i, j)[3] = w;
    }
  return s;
}

std::vector<double> evalS(const Surface& s, double u, double v, int der) {
  // Partials up to total order der: 1 point for der 0, 3 (S, Su, Sv) for der 1, 6 (S, Su, Sv, Suu,
  // Suv, Svv) for der 2.
  std::vector<double> out(static_cast<size_t>((der + 1) * (der + 2) / 2) * s.dim);
  EXPECT_TRUE(bspline::evaluateSurface(s, u, v, der, out.data()));
  return out;
}

}  // namespace

TEST(BsplineCore, SurfacePartialsAgreeWithFiniteDifferences) {
  std::mt19937 rng(21);
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    const Surface s = randomSurface(rng, rational);
    ASSERT_TRUE(s.isValid());
    const double h = 1e-5;
    for (double u : {0.1, 0.8, 1.6, 2.9})
      for (double v : {1.2, 2.0, 2.8}) {
        const auto d = evalS(s, u, v, 2);
        // Su and Sv come from stepping u and v; the second partials come from stepping the first
        // partials returned at der = 1.
        const auto up = evalS(s, u + h, v, 1), um = evalS(s, u - h, v, 1);
        const auto vp = evalS(s, u, v + h, 1), vm = evalS(s, u, v - h, 1);
        for (int c = 0; c < 3; ++c) {
          const double tolD = 1e-5, tolDD = 1e-4;
          EXPECT_NEAR(d[3 + c], (up[c] - um[c]) / (2 * h), tolD * (1 + std::fabs(d[3 + c])));   // Su
          EXPECT_NEAR(d[6 + c], (vp[c] - vm[c]) / (2 * h), tolD * (1 + std::fabs(d[6 + c])));   // Sv
          EXPECT_NEAR(d[9 + c], (up[3 + c] - um[3 + c]) / (2 * h), tolDD * (1 + std::fabs(d[9 + c])));   // Suu
          // Suv is the v-difference of Su; it could also come from the u-difference of Sv.
          EXPECT_NEAR(d[12 + c], (vp[3 + c] - vm[3 + c]) / (2 * h), tolDD * (1 + std::fabs(d[12 + c])));  // Suv
          EXPECT_NEAR(d[15 + c], (vp[6 + c] - vm[6 + c]) / (2 * h), tolDD * (1 + std::fabs(d[15 + c])));  // Svv
        }
      }
  }
}

TEST(BsplineCore, SubSurfaceAndKnotInsertionKeepTheSurface) {
  std::mt19937 rng(4);
  const Surface s = randomSurface(rng, true);
  for (int dir : {0, 1}) {
    SCOPED_TRACE(dir);
    Surface piece;
    const double a = s.domainMin(dir), b = s.domainMax(dir);
    // The piece covers 30 to 80 percent of the domain in direction dir.
    const double t0 = a + 0.3 * (b - a), t1 = a + 0.8 * (b - a);
    ASSERT_TRUE(bspline::subSurface(s, dir, t0, t1, piece));
    Surface ins = s;
    // A single knot at the middle of that range must report one inserted knot.
    EXPECT_EQ(bspline::insertKnot(ins, dir, 0.5 * (t0 + t1), 1), 1);
    for (int i = 0; i <= 6; ++i)
      for (int j = 0; j <= 6; ++j) {
        double uv[2] = {s.domainMin(0) + (s.domainMax(0) - s.domainMin(0)) * i / 6.0,
                        s.domainMin(1) + (s.domainMax(1) - s.domainMin(1)) * j / 6.0};
        EXPECT_LT(dist(evalS(s, uv[0], uv[1], 0).data(), evalS(ins, uv[0], uv[1], 0).data(), 3), 1e-12 * 10);
        // After the full-domain comparison with the refined surface, only coordinate dir is moved
        // into [t0, t1] to compare with the piece.
        uv[dir] = t0 + (t1 - t0) * (dir == 0 ? i : j) / 6.0;
        EXPECT_LT(dist(evalS(s, uv[0], uv[1], 0).data(), evalS(piece, uv[0], uv[1], 0).data(), 3), 1e-11);
      }
  }
}

TEST(BsplineCore, ClosestParametersRecoverSurfacePointsAndFeet) {
  std::mt19937 rng(8);
  const Surface s = randomSurface(rng, false);
  // Search box ordered as umin, umax, vmin, vmax.
  const double box[4] = {s.domainMin(0), s.domainMax(0), s.domainMin(1), s.domainMax(1)};
  std::uniform_real_distribution<double> U(box[0], box[1]), V(box[2], box[3]);
  for (int k = 0; k < 40; ++k) {
    const double u = U(rng), v = V(rng);
    const auto d = evalS(s, u, v, 1);
    // Off the surface along the normal by a small distance: the foot is the same point.
    double n[3] = {d[4] * d[8] - d[5] * d[7], d[5] * d[6] - d[3] * d[8], d[3] * d[7] - d[4] * d[6]};
    // The normal is Su x Sv from the der = 1 output (Su at 3..5, Sv at 6..8), made unit length
    // here.
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double off : {0.0, 0.01}) {
      const double p[3] = {d[0] + off * n[0] / nl, d[1] + off * n[1] / nl, d[2] + off * n[2] / nl};
      double gu, gv;
      bspline::closestParams(s, p, box, 1e-10, gu, gv);
      const auto foot = evalS(s, gu, gv, 0);
      // At offset 0 the point is on the surface; at 0.01 along the normal it should project back
      // onto the same foot.
      EXPECT_LT(dist(foot.data(), d.data(), 3), 1e-8) << "u=" << u << " v=" << v << " off=" << off;
    }
  }
}

TEST(BsplineCore, ClosestParametersFarOffFindTheFootOnTheSide) {
  // The biquadratic patch x = 100 u, y = 100 v, z = 10 u + 5 u^2 - 20 (v - 0.3)^2 on the unit
  // box (its Bernstein coefficients summed), and points high above (150, 30): the squared
  // distance falls beyond the side u = 1 and is not convex there, but along that side it has
  // its least value at v = 0.3, where z is highest.
  Surface s;
  s.create(3, false, 3, 3, 3, 3);
  s.knot[0] = {0, 0, 1, 1};
  s.knot[1] = {0, 0, 1, 1};
  // Bernstein coefficients: 10u + 5u^2 gives 0, 5, 15. -20(v - 0.3)^2 = -1.8 + 12v - 20v^2 gives
  // -1.8, -1.8 + 6 = 4.2 and -1.8 + 12 - 20 = -9.8.
  const double g[3] = {0, 5, 15}, h[3] = {-1.8, 4.2, -9.8};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      s.point(i, j)[0] = 50.0 * i;
      s.point(i, j)[1] = 50.0 * j;
      s.point(i, j)[2] = g[i] + h[j];
    }
  const double box[4] = {0, 1, 0, 1};
  for (double height : {1e3, 1e5, 1e7}) {
    SCOPED_TRACE(height);
    const double p[3] = {150, 30, height};
    double u = 0.0, v = 0.0;
    bspline::closestParams(s, p, box, 1e-10, u, v);
    // An exact 1.0 means the search ends on the box edge rather than near it.
    EXPECT_EQ(u, 1.0);
    EXPECT_NEAR(v, 0.3, 1e-9);
  }
}

TEST(BsplineCore, ClosestParameterOnACurve) {
  // With radius 2, the expected angle tells where the closest point landed.
  const Curve c = quarterCircle(2.0);
  struct Case {
    const char* name;
    double p[3];
    double expectAngle;
  } cases[] = {
      {"on the arc", {2 * std::cos(0.3), 2 * std::sin(0.3), 0}, 0.3},
      {"outside the arc", {3 * std::cos(1.1), 3 * std::sin(1.1), 0.5}, 1.1},
      {"beyond the start clamps to it", {3, -1, 0}, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The third case lies before the start (negative y), so the nearest point is the arc's start
    // at angle 0.
    const double t = bspline::closestParam(c, k.p, 0.0, 1.0, 1e-10);
    const auto q = eval(c, t);
    EXPECT_NEAR(std::atan2(q[1], q[0]), k.expectAngle, 1e-9);
  }
}

TEST(BsplineCore, IntegrateIsAccurateOnSmoothFunctions) {
  EXPECT_NEAR(bspline::integrate([](double x) { return std::sin(x); }, 0, M_PI, 1e-13), 2.0, 1e-12);
  // sqrt has an infinite slope at 0, so this checks accuracy near a singular endpoint.
  EXPECT_NEAR(bspline::integrate([](double x) { return std::sqrt(x); }, 0, 1, 1e-12), 2.0 / 3, 1e-10);
  // An empty interval must give exactly zero.
  EXPECT_EQ(bspline::integrate([](double) { return 1.0; }, 2, 2, 1e-12), 0.0);
}

TEST(BsplineCore, IntegrateEndsWhereRoundingHidesTheError) {
  // Integrands whose rounding alone exceeds an absolute tolerance of 1e-10, or whose
  // values overflow when added up carelessly: each returns its integral.
  struct Case {
    const char* name;
    std::function<double(double)> f;
    double a, b, integral, accuracy;
  } cases[] = {
      {"rounding noise of 1e-9", [](double x) { return (1e7 + x) - 1e7; }, 0, 1, 0.5, 1e-8},
      {"a constant over a range of 1e308", [](double) { return 1.0; }, -1e308, 0, 1e308, 1e294},
      {"a speed of 1e308", [](double) { return 1e308; }, 0, 1, 1e308, 1e294},
      {"a large value with a corner", [](double x) { return 1e7 * std::fabs(x - 1.0 / 3); }, 0, 1,
       1e7 * (1.0 / 18 + 2.0 / 9), 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each accuracy is relative to its answer's size; 1e294 against 1e308 is about 1e-14.
    EXPECT_NEAR(bspline::integrate(c.f, c.a, c.b, 1e-10), c.integral, c.accuracy);
  }
}

TEST(BsplineCore, ClosestParameterFindsPointsNextToACorner) {
  // A cubic with a full-multiplicity knot at t = 1: a corner whose other branch has a
  // nearer local minimum for points just before it.
  Curve c;
  c.create(3, false, 4, 7);
  // Knot 1 has multiplicity 3, equal to the degree, so the curve passes through control point
  // (3,0,0) with a corner there.
  c.knot = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const double P[7][3] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, -1, 0}, {6, 0, 0}};
  for (int i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) c.point(i)[k] = P[i][k];
  for (int k = 0; k <= 200; ++k) {
    const double t = 2.0 * k / 200;
    const auto q = eval(c, t);
    const double got = bspline::closestParam(c, q.data(), 0.0, 2.0, 1e-10);
    // Only the distance to the sample is checked, so any parameter reaching the same point passes.
    EXPECT_LT(dist(eval(c, got).data(), q.data(), 3), 1e-9) << "t=" << t;
  }
}

TEST(BsplineCore, BasisOfAnyOrderIsBernsteinOnOneBezierSpan) {
  // Knots 0 (p times) and 1 (p times): one span, whose basis is Bernstein's of degree p.
  // Orders past the stack tables take the same values.
  auto bernstein = [](int p, int j, double t) {
    if (j < 0 || j > p) return 0.0;
    // The binomial coefficient is computed in logarithms, so degree 200 needs no large factorials.
    // t of 0 or 1 would give 0 * log 0 = NaN, so the samples avoid them.
    const double logC = std::lgamma(p + 1.0) - std::lgamma(j + 1.0) - std::lgamma(p - j + 1.0);
    return std::exp(logC + j * std::log(t) + (p - j) * std::log1p(-t));
  };
  for (int order : {2, 4, 32, 33, 51, 101, 201}) {
    SCOPED_TRACE("order " + std::to_string(order));
    const int p = order - 1;
    // order + cvCount - 2 knots with cvCount = order gives 2p; the first p are 0 and the rest 1.
    std::vector<double> knot(static_cast<size_t>(2 * p));
    for (int k = 0; k < 2 * p; ++k) knot[k] = k < p ? 0.0 : 1.0;
    for (double t : {0.1, 0.37, 0.5, 0.93}) {
      // Output layout: values in out[0..order) and first derivatives in out[order..2*order).
      std::vector<double> out(static_cast<size_t>(2 * order));
      bspline::basisDerivatives(order, knot.data(), 0, t, 1, out.data());
      for (int j = 0; j <= p; ++j) {
        EXPECT_NEAR(out[j], bernstein(p, j, t), 1e-13) << "t=" << t << " j=" << j;
        // The Bernstein derivative is p(B[j-1, p-1] - B[j, p-1]); the lambda returns 0 for j = -1
        // and j = p, which covers both ends.
        const double slope = p * (bernstein(p - 1, j - 1, t) - bernstein(p - 1, j, t));
        EXPECT_NEAR(out[order + j], slope, 1e-11 * p) << "t=" << t << " j=" << j;
      }
    }
  }
}
