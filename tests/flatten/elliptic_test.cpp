// Cones and cylinders whose cross-section is an ellipse develop by their true metric: a
// cylinder by the arc length along the section, a cone by the angle its rulings sweep on
// the surface. Expected values come from this file's own quadrature of the closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "flatten_fixtures.h"
#include "gelnsg3d.h"
#include "geometry_converters.h"
#include "sat_run.h"
#include "section_measure.h"

using flatfix::kPi;
using flatfix::SatRun;
using satfix::Edge;

namespace {

// Composite Simpson rule with n (even) panels: with n = 20000 its error on these smooth
// integrands is below 1e-12 relative.
double simpson(const std::function<double(double)>& f, double a, double b, int n = 20000) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

// Arc length of the ellipse with radii a (along x) and b from parameter t0 to t1.
double ellipseArc(double a, double b, double t0, double t1) {
  return simpson([&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); }, t0, t1);
}

// |r x r'| for r from the apex (0, 0, h) to the base point (R cos t, R k sin t, 0).
double sweptArea(double R, double k, double h, double t) {
  const ON_3dVector r(R * std::cos(t), R * k * std::sin(t), -h);
  const ON_3dVector d(-R * std::sin(t), R * k * std::cos(t), 0.0);
  return ON_CrossProduct(r, d).Length();
}

// The angle the rulings sweep on the cone from t0 to t1: integral of |r x r'| / |r|^2.
double sweptAngle(double R, double k, double h, double t0, double t1) {
  return simpson(
      [&](double t) {
        const ON_3dVector r(R * std::cos(t), R * k * std::sin(t), -h);
        return sweptArea(R, k, h, t) / (r * r);
      },
      t0, t1);
}

TEST(SectionMeasure, AgreesWithQuadratureOfItsRate) {
  struct Case {
    const char* name;
    double R, k, h;
  };
  const Case cases[] = {{"circle", 3.0, 1.0, 0.0},       {"ellipse", 10.0, 0.5, 0.0},
                        {"flat ellipse", 4.0, 0.05, 0.0}, {"circular cone", 10.0, 1.0, 20.0},
                        {"elliptic cone", 10.0, 0.6, 15.0}, {"steep flat cone", 2.0, 0.1, 40.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SectionMeasure m(c.R, c.k, c.h);
    auto exact = [&](double t0, double t1) {
      return c.h == 0.0 ? ellipseArc(c.R, c.R * c.k, t0, t1) : sweptAngle(c.R, c.k, c.h, t0, t1);
    };
    const double full = exact(0.0, 2 * kPi);
    EXPECT_NEAR(m.fullTurn(), full, 1e-12 * full);
    for (double t : {0.3, 1.2, kPi / 2, 2.0, 4.0, 2 * kPi - 0.1}) {
      EXPECT_NEAR(m.upTo(t), exact(0.0, t), 1e-12 * full) << t;
      EXPECT_NEAR(m.upTo(-t), -exact(0.0, t), 1e-12 * full) << t;
      EXPECT_NEAR(m.upTo(t + 2 * kPi) - m.upTo(t), full, 1e-12 * full) << t;
    }
    // The section point seen at polar angle psi: its direction is psi, on the same turn.
    for (double psi : {-4.0, -0.7, 0.0, 0.9, kPi / 2, 3.0, 7.5}) {
      const double t = m.parameterAt(psi);
      EXPECT_NEAR(std::atan2(c.k * std::sin(t), std::cos(t)),
                  std::remainder(psi, 2 * kPi), 1e-12)
          << psi;
      EXPECT_LT(std::fabs(t - psi), kPi / 2) << psi;
    }
  }
}

// Carlson's symmetric integrals by the duplication theorem, carried until the three
// arguments agree to 1e-10, where the leading term is exact to far below double rounding.
long double carlsonRF(long double x, long double y, long double z) {
  for (;;) {
    const long double mu = (x + y + z) / 3;
    const long double spread = std::max({std::fabs(x - mu), std::fabs(y - mu), std::fabs(z - mu)});
    if (spread <= 1e-10L * mu) return 1 / std::sqrt(mu);
    const long double l = std::sqrt(x * y) + std::sqrt(y * z) + std::sqrt(z * x);
    x = (x + l) / 4;
    y = (y + l) / 4;
    z = (z + l) / 4;
  }
}

long double carlsonRD(long double x, long double y, long double z) {
  long double sum = 0, scale = 1;
  for (;;) {
    const long double mu = (x + y + 3 * z) / 5;
    const long double spread = std::max({std::fabs(x - mu), std::fabs(y - mu), std::fabs(z - mu)});
    if (spread <= 1e-10L * mu) return 3 * sum + scale / (mu * std::sqrt(mu));
    const long double l = std::sqrt(x * y) + std::sqrt(y * z) + std::sqrt(z * x);
    sum += scale / (std::sqrt(z) * (z + l));
    scale /= 4;
    x = (x + l) / 4;
    y = (y + l) / 4;
    z = (z + l) / 4;
  }
}

// The incomplete elliptic integral of the second kind E(phi | m), phi in [0, pi/2].
long double ellipticE(long double phi, long double m) {
  const long double s = std::sin(phi), c = std::cos(phi);
  const long double y = 1 - m * s * s;
  return s * carlsonRF(c * c, y, 1) - m * s * s * s * carlsonRD(c * c, y, 1) / 3;
}

// Arc length of the ellipse (a cos t, b sin t) from 0 to t, t in [0, pi/2], in closed form.
long double ellipseArcClosed(long double a, long double b, long double t) {
  const long double halfPi = std::acos(-1.0L) / 2;
  if (b >= a) return b * ellipticE(t, 1 - (a / b) * (a / b));
  const long double m = 1 - (b / a) * (b / a);
  return a * (ellipticE(halfPi, m) - ellipticE(halfPi - t, m));
}

// Twenty-point Gauss-Legendre rule in extended precision, nodes found by Newton's method.
struct DeepGauss {
  static const int kCount = 20;
  long double node[kCount], weight[kCount];
  DeepGauss() {
    const long double pi = std::acos(-1.0L);
    for (int i = 0; i < kCount; ++i) {
      long double x = std::cos(pi * (i + 0.75L) / (kCount + 0.5L)), dp = 1;
      for (int step = 0; step < 100; ++step) {
        long double p0 = 1, p1 = x;
        for (int n = 2; n <= kCount; ++n) {
          const long double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
          p0 = p1;
          p1 = p2;
        }
        dp = kCount * (x * p1 - p0) / (x * x - 1);
        const long double dx = p1 / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-21L) break;
      }
      node[i] = x;
      weight[i] = 2 / ((1 - x * x) * dp * dp);
    }
  }
};

// The integral over [0, t], t in [0, pi/2], on panels that halve towards both ends of the
// quarter turn, where the rates of very flat sections rise steeply.
long double integrateQuarter(const std::function<long double(long double)>& f, long double t) {
  static const DeepGauss g;
  const long double halfPi = std::acos(-1.0L) / 2;
  std::vector<long double> cuts{0, t};
  for (int j = 1; j <= 80; ++j) {
    const long double d = std::ldexp(halfPi, -j);
    for (long double x : {d, halfPi - d})
      if (x > 0 && x < t) cuts.push_back(x);
  }
  std::sort(cuts.begin(), cuts.end());
  long double sum = 0;
  for (size_t k = 0; k + 1 < cuts.size(); ++k)
    for (int part = 0; part < 4; ++part) {
      const long double a = cuts[k] + (cuts[k + 1] - cuts[k]) * part / 4;
      const long double b = cuts[k] + (cuts[k + 1] - cuts[k]) * (part + 1) / 4;
      const long double mid = (a + b) / 2, half = (b - a) / 2;
      for (int i = 0; i < DeepGauss::kCount; ++i) sum += half * g.weight[i] * f(mid + half * g.node[i]);
    }
  return sum;
}

// The rate of the angle a cone's rulings sweep, |r x r'| / |r|^2, in extended precision;
// for a cylinder (h = 0) the rate of arc length, |r'|.
long double deepRate(long double R, long double k, long double h, long double u) {
  const long double c = std::cos(u), s = std::sin(u);
  if (h == 0) return R * std::sqrt(s * s + k * k * c * c);
  // r = (R c, R k s, -h), r' = (-R s, R k c, 0).
  const long double x = R * k * c * h, y = R * s * h, z = R * R * k;
  return std::sqrt(x * x + y * y + z * z) / (R * R * (c * c + k * k * s * s) + h * h);
}

TEST(SectionMeasure, FollowsClosedFormsAtExtremeRatios) {
  struct Case {
    const char* name;
    double R, k, h;
  };
  const Case cases[] = {{"cylinder, ratio 1e6", 20.0, 1e6, 0.0},
                        {"cylinder, ratio 1e-6", 20.0, 1e-6, 0.0},
                        {"cylinder, ratio 1e3", 2.0, 1e3, 0.0},
                        {"cylinder, ratio 1e-3", 2.0, 1e-3, 0.0},
                        {"cone, ratio 1e6", 20.0, 1e6, 40.0},
                        {"cone, ratio 1e-6", 20.0, 1e-6, 40.0},
                        {"flat cone, ratio 1e-4", 20.0, 1e-4, 0.5},
                        {"steep cone, ratio 1e4", 1.0, 1e4, 300.0},
                        {"circular cone", 3.0, 1.0, 4.0}};
  const long double pi = std::acos(-1.0L);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SectionMeasure m(c.R, c.k, c.h);
    // The measure over [0, t] for t in [0, pi/2]: the closed form of the arc length, or the
    // cone's rate integrated in extended precision.
    auto quarterUpTo = [&](long double t) {
      if (c.h == 0.0) return ellipseArcClosed(c.R, c.R * c.k, t);
      return integrateQuarter([&](long double u) { return deepRate(c.R, c.k, c.h, u); }, t);
    };
    const long double quarter = quarterUpTo(pi / 2);
    // Any parameter by the symmetries of the section: period pi, mirrored about pi/2.
    auto exactUpTo = [&](double x) {
      const long double turns = std::floor(x / pi);
      const long double r = x - turns * pi;
      const long double part = r <= pi / 2 ? quarterUpTo(r) : 2 * quarter - quarterUpTo(pi - r);
      return static_cast<double>(2 * turns * quarter + part);
    };
    const double full = static_cast<double>(4 * quarter);
    if (c.k == 1.0) {
      EXPECT_NEAR(full, 2 * kPi * c.R / std::hypot(c.R, c.h), 1e-14);
    }
    EXPECT_NEAR(m.fullTurn(), full, 1e-13 * full);
    // Points crowded where the rate is steep, at the major axis (ratio above 1) or at the
    // minor axis (ratio below 1), and in every quarter. Near a steep rate, the rounding of
    // the parameter itself (a few units of |x| + pi) moves the measure by that much times
    // the rate.
    const double halfPi = kPi / 2;
    for (double t : {1e-9, 3e-7, 1e-6, 2e-5, 1e-3, 0.1, 0.7, 1.2, 1.5, halfPi - 1e-3,
                     halfPi - 2e-5, halfPi - 1e-6, halfPi - 1e-8})
      for (double x : {t, kPi - t, kPi + t, -t, t - 6 * kPi, 2 * kPi - t}) {
        const double rounding = 4 * DBL_EPSILON * (std::fabs(x) + kPi) *
                                static_cast<double>(deepRate(c.R, c.k, c.h, x));
        EXPECT_NEAR(m.upTo(x), exactUpTo(x), 1e-13 * full + rounding) << x;
      }
    // Ordered everywhere, also across the ends of the pieces it is made of.
    double last = m.upTo(0.0);
    for (int i = 1; i <= 4000; ++i) {
      const double t = 2 * kPi * i / 4000;
      const double v = m.upTo(t);
      EXPECT_GE(v, last) << t;
      last = v;
    }
  }
}

std::string ellipseEdgeCurve(double z, double R, double k, bool clockwise) {
  return satfix::ellipse(0, 0, z, 0, 0, clockwise ? -1 : 1, R, 0, 0, k);
}

std::string coneRecord(double R, double k, double sine) {
  std::ostringstream s;
  s.precision(17);
  s << "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " << R << " 0 0 " << k << " I I " << sine << " "
    << std::sqrt(1 - sine * sine) << " " << R << " forward I I I I";
  return s.str();
}

// One boundary edge of a patch: an elliptic arc over [t0, t1] about the z axis at height z
// with major radius R along x, or the straight segment from a to b.
struct Side {
  bool arc;
  double z, R, k, t0, t1;
  ON_3dPoint a, b;
  // The edge as stored, running from its start to its end or, `backwards`, from its end to
  // its start (a clockwise ellipse over the negated range, a line from b to a).
  Edge stored(bool backwards) const {
    if (arc)
      return backwards ? Edge(ellipseEdgeCurve(z, R, k, true), -t1, -t0)
                       : Edge(ellipseEdgeCurve(z, R, k, false), t0, t1);
    const ON_3dPoint p = backwards ? b : a, q = backwards ? a : b;
    ON_3dVector d = q - p;
    const double len = d.Length();
    d.Unitize();
    return Edge(satfix::straight(p.x, p.y, p.z, d.x, d.y, d.z), 0.0, len);
  }
};

ON_3dPoint onEllipse(double z, double R, double k, double t) {
  return ON_3dPoint(R * std::cos(t), R * k * std::sin(t), z);
}

// A patch between the ellipse arcs at heights 0 and H over [t0, t1]: base arc, ruling up,
// top arc back, ruling down, with the top's major radius Rtop.
std::vector<Side> patchSides(double R, double Rtop, double k, double H, double t0, double t1) {
  return {{true, 0, R, k, t0, t1, {}, {}},
          {false, 0, 0, 0, 0, 0, onEllipse(0, R, k, t1), onEllipse(H, Rtop, k, t1)},
          {true, H, Rtop, k, t0, t1, {}, {}},
          {false, 0, 0, 0, 0, 0, onEllipse(H, Rtop, k, t0), onEllipse(0, R, k, t0)}};
}

// The ways a modeller may store one loop: which coedge comes first, which edges run
// against the loop, and the loop itself run the other way round.
struct Storage {
  std::string name;
  std::vector<Edge> loop;
};

std::vector<Storage> storageVariants(const std::vector<Side>& sides) {
  std::vector<Storage> out;
  const size_t n = sides.size();
  const char* mixes[] = {"as drawn", "arcs stored backwards", "lines stored backwards"};
  for (size_t start = 0; start < n; ++start)
    for (int mix = 0; mix < 3; ++mix) {
      for (bool reverse : {false, true}) {
        Storage s;
        s.name = "start " + std::to_string(start) + ", " + mixes[mix] +
                 (reverse ? ", loop reversed" : "");
        for (size_t i = 0; i < n; ++i) {
          const size_t at = reverse ? (start + n - i) % n : (start + i) % n;
          const Side& side = sides[at];
          const bool backwards = (mix == 1 && side.arc) || (mix == 2 && !side.arc);
          s.loop.push_back(side.stored(backwards != reverse));
        }
        out.push_back(s);
      }
    }
  return out;
}

// Every point of the sampled outline.
std::vector<AcGePoint3d> outlinePoints(const SurfaceFlattener& f, int n = 200) {
  std::vector<AcGePoint3d> pts;
  for (const auto& row : f.outline())
    for (const AcGeEntity3d* e : row)
      for (const AcGePoint3d& p : flatfix::samples(e, n)) pts.push_back(p);
  return pts;
}

TEST(EllipticCylinder, PatchDevelopsToArcLengthByHeight) {
  struct Case {
    const char* name;
    double R, k, H, t0, t1;
  };
  const Case cases[] = {
      {"quarter turn of a 10 x 5 ellipse", 10.0, 0.5, 8.0, 0.0, kPi / 2},
      {"across the major axis", 10.0, 0.5, 8.0, -0.5, 1.2},
      {"across the minor axis, flat ellipse", 6.0, 0.2, 3.0, 1.0, 2.5},
      {"three quarters", 4.0, 0.75, 12.0, 0.3, 0.3 + 1.5 * kPi},
  };
  for (const Case& c : cases) {
    const double width = ellipseArc(c.R, c.R * c.k, c.t0, c.t1);
    for (const Storage& s : storageVariants(patchSides(c.R, c.R, c.k, c.H, c.t0, c.t1))) {
      SCOPED_TRACE(std::string(c.name) + ": " + s.name);
      SatRun run(satfix::faceText(coneRecord(c.R, c.k, 0.0), {s.loop}));
      ASSERT_TRUE(run.ok);
      ASSERT_EQ(run.f->getSurfaceKind(), kKindConeDescription);
      const flatfix::Box b = flatfix::outlineBox(run.f->outline());
      EXPECT_NEAR(b.x1 - b.x0, width, 1e-9 * width);
      EXPECT_NEAR(b.y1 - b.y0, c.H, 1e-9 * c.H);
      // Every outline point lies on the rectangle's border.
      for (const AcGePoint3d& p : outlinePoints(*run.f)) {
        const double d = std::min(std::min(std::fabs(p.x - b.x0), std::fabs(p.x - b.x1)),
                                  std::min(std::fabs(p.y - b.y0), std::fabs(p.y - b.y1)));
        ASSERT_LT(d, 1e-9 * width) << p.x << " " << p.y;
      }
      // A point on the surface keeps its arc length from the rulings and its height.
      const double tm = 0.4 * c.t0 + 0.6 * c.t1;
      AcGePoint3d flat;
      ASSERT_TRUE(run.f->mapPoint(toAcGePoint3d(onEllipse(0.25 * c.H, c.R, c.k, tm)), flat));
      const double fromStart = ellipseArc(c.R, c.R * c.k, c.t0, tm);
      EXPECT_NEAR(std::min(flat.x - b.x0, b.x1 - flat.x), std::min(fromStart, width - fromStart),
                  1e-9 * width);
      EXPECT_NEAR(flat.y - b.y0, 0.25 * c.H, 1e-9 * c.H);
    }
  }
}

TEST(EllipticCylinder, FullCylinderIsRectangleOfThePerimeter) {
  struct Case {
    const char* name;
    double start;      // where the bottom ellipse's range begins
    double topStart;   // where the top ellipse's range begins
    bool clockwise;    // ellipses stored with the normal against the axis
    bool topFirst;     // the loop of the top ellipse comes first
  };
  const Case cases[] = {{"ranges from the major axis", 0.0, 0.0, false, false},
                        {"ranges from 1 rad", 1.0, 1.0, false, false},
                        {"ranges over -pi..pi", -kPi, -kPi, false, false},
                        {"clockwise ellipses", 0.0, 0.0, true, false},
                        {"top loop first, ranges from 2 rad", 2.0, 2.0, false, true},
                        {"the two ranges begin at different angles", 0.0, 1.3, false, false}};
  const double R = 10.0, k = 0.5, H = 30.0;
  const double perimeter = ellipseArc(R, R * k, 0.0, 2 * kPi);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto range = [&](double start) { return c.clockwise ? -start - 2 * kPi : start; };
    const double b0 = range(c.start), t0 = range(c.topStart);
    const Edge bottom(ellipseEdgeCurve(0, R, k, c.clockwise), b0, b0 + 2 * kPi);
    const Edge top(ellipseEdgeCurve(H, R, k, c.clockwise), t0, t0 + 2 * kPi);
    SatRun run(satfix::faceText(coneRecord(R, k, 0.0),
                                c.topFirst ? std::vector<std::vector<Edge>>{{top}, {bottom}}
                                           : std::vector<std::vector<Edge>>{{bottom}, {top}}));
    ASSERT_TRUE(run.ok);
    const flatfix::Box b = flatfix::outlineBox(run.f->outline());
    EXPECT_NEAR(b.x1 - b.x0, perimeter, 1e-9 * perimeter);
    EXPECT_NEAR(b.y1 - b.y0, H, 1e-9 * H);
    // Both ellipses develop to the full horizontal sides, the seam lines to the vertical.
    for (const AcGePoint3d& p : outlinePoints(*run.f)) {
      const bool side = std::fabs(p.y - b.y0) < 1e-9 * H || std::fabs(p.y - b.y1) < 1e-9 * H ||
                        std::fabs(p.x - b.x0) < 1e-9 * perimeter ||
                        std::fabs(p.x - b.x1) < 1e-9 * perimeter;
      ASSERT_TRUE(side) << p.x << " " << p.y;
    }
    // Two mapped points keep the arc length between them along the section.
    AcGePoint3d p1, p2;
    ASSERT_TRUE(run.f->mapPoint(toAcGePoint3d(onEllipse(5, R, k, c.start + 0.7)), p1));
    ASSERT_TRUE(run.f->mapPoint(toAcGePoint3d(onEllipse(9, R, k, c.start + 2.9)), p2));
    EXPECT_NEAR(std::fabs(p2.x - p1.x), ellipseArc(R, R * k, c.start + 0.7, c.start + 2.9),
                1e-9 * perimeter);
    EXPECT_NEAR(std::fabs(p2.y - p1.y), 4.0, 1e-9);
  }
}

// The signed area that the outline's curves enclose (Green's theorem over n + 1 samples of
// each curve; the chords lose about 1e-7 of a curved edge's area at n = 1000).
double outlineArea(const SurfaceFlattener& f, int n = 1000) {
  double twice = 0.0;
  for (const auto& row : f.outline())
    for (const AcGeEntity3d* e : row) {
      const auto pts = flatfix::samples(e, n);
      for (size_t i = 1; i < pts.size(); ++i)
        twice += pts[i - 1].x * pts[i].y - pts[i].x * pts[i - 1].y;
    }
  return 0.5 * twice;
}

double curveLength(const AcGeEntity3d* e) { return flatfix::sampledLength(e, 1000); }

TEST(EllipticCone, PatchKeepsEdgeLengthsAndArea) {
  struct Case {
    const char* name;
    double R, k, sine, H, t0, t1;
  };
  const Case cases[] = {
      {"quarter of a 10 x 6 cone", 10.0, 0.6, -0.4, 6.0, 0.0, kPi / 2},
      {"across the major axis", 10.0, 0.6, -0.4, 6.0, -0.8, 0.9},
      {"wide flat cone across the minor axis", 8.0, 0.3, -0.7, 2.0, 1.2, 2.6},
      {"widening along its normal: apex below the base", 10.0, 0.5, 0.35, 5.0, -0.3, 1.4},
  };
  for (const Case& c : cases) {
    const double h = c.R * std::sqrt(1 - c.sine * c.sine) / std::fabs(c.sine);
    // A negative sine narrows the cone along the record's normal (+z): apex above the base.
    const ON_3dPoint apex(0, 0, c.sine < 0 ? h : -h);
    const double lambda = (apex.z - c.H) / apex.z;  // the top's share of the ruling
    const std::vector<Side> sides = patchSides(c.R, lambda * c.R, c.k, c.H, c.t0, c.t1);
    // Lengths of the four edges in 3D and the face's area, from the closed forms.
    const double base = ellipseArc(c.R, c.R * c.k, c.t0, c.t1);
    const double lengths[] = {base, sides[1].a.DistanceTo(sides[1].b), lambda * base,
                              sides[3].a.DistanceTo(sides[3].b)};
    const double area = 0.5 * std::fabs(1 - lambda * lambda) *
                        simpson([&](double t) { return sweptArea(c.R, c.k, h, t); }, c.t0, c.t1);
    for (const Storage& s : storageVariants(sides)) {
      SCOPED_TRACE(std::string(c.name) + ": " + s.name);
      SatRun run(satfix::faceText(coneRecord(c.R, c.k, c.sine), {s.loop}));
      ASSERT_TRUE(run.ok);
      ASSERT_EQ(run.f->outline().size(), 1u);
      const auto& row = run.f->outline()[0];
      ASSERT_EQ(row.size(), 4u);
      // Each developed edge keeps its length: match them up by length, in any order.
      std::vector<double> flat;
      for (const AcGeEntity3d* e : row) flat.push_back(curveLength(e));
      std::vector<double> want(std::begin(lengths), std::end(lengths));
      std::sort(flat.begin(), flat.end());
      std::sort(want.begin(), want.end());
      for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(flat[i], want[i], 1e-6 * want[i]) << i;
      EXPECT_NEAR(std::fabs(outlineArea(*run.f)), area, 1e-6 * area);
      // A surface point keeps its distance from the apex, whose image is the origin.
      const ON_3dPoint p =
          apex + 0.5 * (1 + lambda) * (onEllipse(0, c.R, c.k, 0.5 * (c.t0 + c.t1)) - apex);
      AcGePoint3d f;
      ASSERT_TRUE(run.f->mapPoint(toAcGePoint3d(p), f));
      EXPECT_NEAR(std::hypot(f.x, f.y), p.DistanceTo(apex), 1e-9 * h);
    }
  }
}

TEST(EllipticCone, FullConeSweepsTheAngleMeasuredOnTheSurface) {
  const double R = 10.0, k = 0.5, sine = -0.45;
  const double h = R * std::sqrt(1 - sine * sine) / std::fabs(sine);
  SatRun run(satfix::faceText(coneRecord(R, k, sine),
                              {{Edge(ellipseEdgeCurve(0, R, k, false), 0, 2 * kPi)}, {Edge()}}));
  ASSERT_TRUE(run.ok);
  const auto& row = run.f->outline()[0];
  ASSERT_EQ(row.size(), 3u);  // the base and the two seam lines from the apex image
  const double perimeter = ellipseArc(R, R * k, 0, 2 * kPi);
  EXPECT_NEAR(curveLength(row[0]), perimeter, 1e-6 * perimeter);
  // The seam lines are the ruling through the major axis' end, at angles 0 and the sweep.
  const auto a = flatfix::samples(row[1], 1), b = flatfix::samples(row[2], 1);
  const double sweep = sweptAngle(R, k, h, 0, 2 * kPi);
  const double e1 = std::atan2(a.back().y, a.back().x), e2 = std::atan2(b.front().y, b.front().x);
  EXPECT_NEAR(std::fabs(std::remainder(e2 - e1, 2 * kPi)),
              std::fabs(std::remainder(sweep, 2 * kPi)), 1e-9);
  EXPECT_NEAR(a.back().distanceTo(AcGePoint3d(0, 0, 0)), std::hypot(R, h), 1e-9 * h);
  const double area = 0.5 * simpson([&](double t) { return sweptArea(R, k, h, t); }, 0, 2 * kPi);
  EXPECT_NEAR(std::fabs(outlineArea(*run.f, 4000)), area, 1e-6 * area);
}


TEST(EllipticCone, FullFrustumIsAnAnnularSectorOfTheSweptAngle) {
  const double R = 10.0, k = 0.6, sine = -0.4, H = 6.0;
  const double h = R * std::sqrt(1 - sine * sine) / std::fabs(sine);
  const double lambda = (h - H) / h;
  const double perimeter = ellipseArc(R, R * k, 0, 2 * kPi);
  const double area = 0.5 * (1 - lambda * lambda) *
                      simpson([&](double t) { return sweptArea(R, k, h, t); }, 0, 2 * kPi);
  struct Case {
    const char* name;
    double bottomStart, topStart;
    bool clockwise;
  };
  const Case cases[] = {{"ranges from the major axis", 0.0, 0.0, false},
                        {"ranges from 1 rad", 1.0, 1.0, false},
                        {"clockwise, over -pi..pi", -kPi, -kPi, true},
                        {"ranges beginning at different angles", 0.5, 2.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto range = [&](double start) { return c.clockwise ? -start - 2 * kPi : start; };
    const double b0 = range(c.bottomStart), t0 = range(c.topStart);
    SatRun run(satfix::faceText(
        coneRecord(R, k, sine),
        {{Edge(ellipseEdgeCurve(0, R, k, c.clockwise), b0, b0 + 2 * kPi)},
         {Edge(ellipseEdgeCurve(H, lambda * R, k, c.clockwise), t0, t0 + 2 * kPi)}}));
    ASSERT_TRUE(run.ok);
    // The curved sides keep the ellipses' lengths; the two seam sides are the same ruling.
    // The apex develops to the origin, so the sector between the origin and the base's
    // image less the one of the top's image is the face.
    std::vector<double> straight;
    double curved = 0.0, outer = 0.0, inner = 0.0;
    for (const auto& row : run.f->outline())
      for (const AcGeEntity3d* e : row) {
        if (dynamic_cast<const AcGeLineSeg3d*>(e)) {
          straight.push_back(curveLength(e));
          continue;
        }
        curved += curveLength(e);
        const auto pts = flatfix::samples(e, 4000);
        double twice = 0.0;
        for (size_t i = 1; i < pts.size(); ++i)
          twice += pts[i - 1].x * pts[i].y - pts[i].x * pts[i - 1].y;
        const AcGePoint3d mid = pts[pts.size() / 2];
        (std::hypot(mid.x, mid.y) > 0.5 * (1 + lambda) * h ? outer : inner) += 0.5 * twice;
      }
    EXPECT_NEAR(curved, (1 + lambda) * perimeter, 1e-6 * perimeter);
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_NEAR(straight[0], straight[1], 1e-9 * h);
    EXPECT_NEAR(std::fabs(outer) - std::fabs(inner), area, 1e-6 * area);
  }
}

}  // namespace
