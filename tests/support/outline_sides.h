// Developed outlines against their exact sides: every curve lies on one side of the closed
// form, and the curves on each side cover it once, corners and joints meeting.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flatten_fixtures.h"
#include "gecurv3d.h"
#include "gekvec.h"
#include "gesent3d.h"

namespace flatfix {

// Corners and joints of an outline against the closed form, relative to the pattern's size:
// what double precision leaves of exact formulas.
constexpr double kCornerTol = 1e-9;
// Fitted curves against the exact flat curve, relative to the pattern's size: what a
// development must keep to.
constexpr double kCurveTol = 1e-6;

// One side of an exact outline: dense points along it, from its first corner to its last,
// at equal steps of its parameter when it is curved.
struct Side {
  Side(std::string n, std::vector<AcGePoint3d> p) : name(std::move(n)), points(std::move(p)) {}
  std::string name;
  std::vector<AcGePoint3d> points;
  bool curved = false;
  // Balls round runs of kRun segments, made on first use: a run whose ball lies farther
  // than the nearest segment found so far is passed over.
  static constexpr size_t kRun = 16;
  mutable std::vector<std::pair<AcGePoint3d, double>> balls;
  const std::vector<std::pair<AcGePoint3d, double>>& runs() const {
    if (balls.empty() && points.size() > 1)
      for (size_t k = 0; k + 1 < points.size(); k += kRun) {
        const size_t last = std::min(k + kRun, points.size() - 1);
        const AcGePoint3d c = points[k] + (points[last] - points[k]) * 0.5;
        double r = 0.0;
        for (size_t i = k; i <= last; ++i) r = std::max(r, c.distanceTo(points[i]));
        balls.push_back({c, r});
      }
    return balls;
  }
};

inline Side segmentSide(const std::string& name, const AcGePoint3d& a, const AcGePoint3d& b) {
  return {name, {a, b}};
}

inline Side curveSide(const std::string& name, const std::function<AcGePoint3d(double)>& f, double t0,
               double t1, int n = 400) {
  Side s{name, {}};
  s.curved = true;
  for (int k = 0; k <= n; ++k) s.points.push_back(f(t0 + (t1 - t0) * k / n));
  return s;
}

// Arc about the flat origin from polar angle a0 to a1.
inline Side arcSide(const std::string& name, double radius, double a0, double a1) {
  return curveSide(name, [radius](double a) { return AcGePoint3d(radius * std::cos(a), radius * std::sin(a), 0); },
                   a0, a1);
}

// The least value of f over [lo, hi] met by `steps` steps of golden-section search, the ends
// included: the least value there when f has one minimum on the stretch.
inline double goldenMinimum(const std::function<double(double)>& f, double lo, double hi, int steps) {
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = f(x1), f2 = f(x2);
  const double ends = std::min(f(lo), f(hi));
  for (int i = 0; i < steps; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min({f1, f2, ends});
}

// The least distance from p to the cubic through four points of a curve at equal steps of
// its parameter, between the steps lo and hi (within [0, 3]). The cubic follows a smooth
// curve sampled at 400 steps to about 1e-9 of its size, where the chords between the points
// miss it by 1e-5.
inline double nearestOnCubic(const AcGePoint3d* q, const AcGePoint3d& p, double lo, double hi) {
  const auto at = [q](double u) {
    const double l0 = -(u - 1) * (u - 2) * (u - 3) / 6, l1 = u * (u - 2) * (u - 3) / 2,
                 l2 = -u * (u - 1) * (u - 3) / 2, l3 = u * (u - 1) * (u - 2) / 6;
    return AcGePoint3d(l0 * q[0].x + l1 * q[1].x + l2 * q[2].x + l3 * q[3].x,
                       l0 * q[0].y + l1 * q[1].y + l2 * q[2].y + l3 * q[3].y,
                       l0 * q[0].z + l1 * q[1].z + l2 * q[2].z + l3 * q[3].z);
  };
  return goldenMinimum([&](double u) { return p.distanceTo(at(u)); }, lo, hi, 40);
}

// Distance from p to the side, and the length along the side to p's foot.
inline double toSide(const AcGePoint3d& p, const Side& side, double* along = nullptr) {
  double best = 1e300, bestT = 0.0;
  size_t bestK = 0;
  const auto& runs = side.runs();
  // The runs nearest first, until a run's ball lies farther than the nearest segment found.
  std::vector<std::pair<double, size_t>> order;
  order.reserve(runs.size());
  for (size_t r = 0; r < runs.size(); ++r)
    order.push_back({std::max(0.0, p.distanceTo(runs[r].first) - runs[r].second), r});
  std::sort(order.begin(), order.end());
  for (const auto& [gap, r] : order) {
    if (gap * gap >= best) break;
    for (size_t k = r * Side::kRun; k < (r + 1) * Side::kRun && k + 1 < side.points.size(); ++k) {
      const AcGeVector3d d = side.points[k + 1] - side.points[k];
      const double l2 = d.lengthSqrd();
      double t = l2 > 0 ? (p - side.points[k]).dotProduct(d) / l2 : 0.0;
      t = std::min(1.0, std::max(0.0, t));
      const double d2 = (p - (side.points[k] + d * t)).lengthSqrd();
      if (d2 < best) {
        best = d2;
        bestK = k;
        bestT = t;
      }
    }
  }
  double distance = std::sqrt(best);
  // On a curved side the distance is measured on the curve about the chord nearest p, and
  // its neighbours: a chord lies nearer than the curve to a point on its inside.
  if (side.curved && side.points.size() >= 4) {
    const size_t first = std::min(bestK > 0 ? bestK - 1 : 0, side.points.size() - 4);
    const double u = static_cast<double>(bestK - first);
    distance = nearestOnCubic(&side.points[first], p, std::max(0.0, u - 1), std::min(3.0, u + 2));
  }
  if (along) {
    double run = 0.0;
    for (size_t k = 0; k < bestK; ++k) run += side.points[k].distanceTo(side.points[k + 1]);
    *along = bestK + 1 < side.points.size()
                 ? run + bestT * side.points[bestK].distanceTo(side.points[bestK + 1])
                 : run;
  }
  return distance;
}

inline std::vector<const AcGeCurve3d*> curvesOf(const std::vector<std::vector<AcGeEntity3d*>>& outline) {
  std::vector<const AcGeCurve3d*> out;
  for (const auto& row : outline)
    for (const AcGeEntity3d* e : row) out.push_back(dynamic_cast<const AcGeCurve3d*>(e));
  return out;
}

// Points of a drawn curve dense enough to meet where a fit strays most between its knots:
// the quarters of every span of a spline, 60 equal steps of a curve of few spans.
inline std::vector<AcGePoint3d> spanSamples(const AcGeCurve3d* curve) {
  const auto* spline = dynamic_cast<const AcGeSplineEnt3d*>(curve);
  AcGeDoubleArray knots;
  if (spline) spline->knots().getDistinctKnots(knots);
  if (knots.length() < 8) return flatfix::samples(curve, 60);
  std::vector<AcGePoint3d> out;
  for (int k = 0; k + 1 < knots.length(); ++k)
    for (int j = 0; j < 4; ++j) out.push_back(curve->evalPoint(knots[k] + j * (knots[k + 1] - knots[k]) / 4));
  out.push_back(curve->evalPoint(knots.last()));
  return out;
}

// Every curve lies on one side (within kCurveTol), and the curves on each side cover it
// once: its corners and the joints between them meet within kCornerTol; both relative to
// `scale`, with `slack` added (what the input's own numbers leave).
inline void expectOutline(const std::vector<const AcGeCurve3d*>& curves, const std::vector<Side>& sides,
                   double scale, double slack = 0.0) {
  const double curveTol = kCurveTol * scale + slack, cornerTol = kCornerTol * scale + slack;
  struct OnSide {
    double lo, hi;
    AcGePoint3d low, high;
  };
  std::vector<std::vector<OnSide>> covered(sides.size());
  for (size_t i = 0; i < curves.size(); ++i) {
    ASSERT_NE(curves[i], nullptr) << "curve " << i;
    const auto pts = spanSamples(curves[i]);
    // The side nearest five of its points, then all its points against that side.
    size_t best = sides.size();
    double bestDist = 1e300;
    for (size_t s = 0; s < sides.size(); ++s) {
      double worst = 0.0;
      for (size_t k = 0; k < pts.size() && worst < bestDist; k += (pts.size() - 1) / 4)
        worst = std::max(worst, toSide(pts[k], sides[s]));
      if (worst < bestDist) {
        bestDist = worst;
        best = s;
      }
    }
    for (const AcGePoint3d& p : pts) bestDist = std::max(bestDist, toSide(p, sides[best]));
    EXPECT_LE(bestDist, curveTol)
        << "curve " << i << " from (" << pts.front().x << ", " << pts.front().y << ") to ("
        << pts.back().x << ", " << pts.back().y << ") lies on no side";
    if (bestDist > curveTol) continue;
    double a = 0, b = 0;
    toSide(pts.front(), sides[best], &a);
    toSide(pts.back(), sides[best], &b);
    covered[best].push_back(a <= b ? OnSide{a, b, pts.front(), pts.back()}
                                   : OnSide{b, a, pts.back(), pts.front()});
  }
  for (size_t s = 0; s < sides.size(); ++s) {
    SCOPED_TRACE(sides[s].name);
    auto& list = covered[s];
    ASSERT_FALSE(list.empty()) << "side not drawn";
    std::sort(list.begin(), list.end(), [](const OnSide& x, const OnSide& y) { return x.lo < y.lo; });
    EXPECT_LE(list.front().low.distanceTo(sides[s].points.front()), cornerTol);
    EXPECT_LE(list.back().high.distanceTo(sides[s].points.back()), cornerTol);
    for (size_t k = 1; k < list.size(); ++k)
      EXPECT_LE(list[k - 1].high.distanceTo(list[k].low), cornerTol)
          << "drawn twice or with a gap between pieces " << k - 1 << " and " << k;
  }
}

// The free placement a seam leaves: the least x, or the least polar angle, of the curves' ends.
inline double leastX(const std::vector<const AcGeCurve3d*>& curves) {
  double x = 1e300;
  for (const AcGeCurve3d* c : curves) {
    AcGePoint3d s, e;
    if (c && c->hasStartPoint(s) && c->hasEndPoint(e)) x = std::min({x, s.x, e.x});
  }
  return x;
}

inline double leastAngle(const std::vector<const AcGeCurve3d*>& curves) {
  double a = 1e300;
  for (const AcGeCurve3d* c : curves) {
    AcGePoint3d ends[2];
    if (!c || !c->hasStartPoint(ends[0]) || !c->hasEndPoint(ends[1])) continue;
    for (const AcGePoint3d& p : ends)
      if (std::hypot(p.x, p.y) > 1e-9) a = std::min(a, std::atan2(p.y, p.x));
  }
  return a;
}

// A rectangle of width w and height h whose left side stands at x0.
inline std::vector<Side> rectangle(double x0, double w, double h) {
  const AcGePoint3d a(x0, 0, 0), b(x0 + w, 0, 0), c(x0 + w, h, 0), d(x0, h, 0);
  return {segmentSide("bottom", a, b), segmentSide("right", b, c), segmentSide("top", d, c),
          segmentSide("left", a, d)};
}

// An annular sector about the flat origin: radii r0 < r1, polar angles from a0 over sweep.
inline std::vector<Side> sector(double r0, double r1, double a0, double sweep) {
  const auto ray = [](double a, double r) { return AcGePoint3d(r * std::cos(a), r * std::sin(a), 0); };
  return {arcSide("outer arc", r1, a0, a0 + sweep), arcSide("inner arc", r0, a0, a0 + sweep),
          segmentSide("seam at the start", ray(a0, r0), ray(a0, r1)),
          segmentSide("seam at the end", ray(a0 + sweep, r0), ray(a0 + sweep, r1))};
}

}  // namespace flatfix
