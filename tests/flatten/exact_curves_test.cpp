// Curved edges on cones, cylinders and extrusions develop to curves that follow the exact
// development of the edge between its samples, not only at them: every drawn curve lies on
// the closed form of the development computed here, the drawn outline covers the whole of
// it, and the pattern keeps the face's area; a closed extrusion develops to a closed
// rectangle, seam lines and all, as wide as its profile is long. The closed forms, lengths
// and areas come from this file's own quadrature of the faces' construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbspline.h"
#include "flatten_fixtures.h"
#include "gekvec.h"
#include "gesent3d.h"
#include "outline_sides.h"
#include "sat_run.h"

using flatfix::curvesOf;
using flatfix::kPi;
using flatfix::leastAngle;
using flatfix::leastX;
using satfix::SharedEdge;
using satfix::Use;

namespace {

// A drawn curve against the exact development, and the development against the drawn
// outline, as a share of the pattern's size.
constexpr double kCurveShare = 1e-6;
// The pattern's area against the face's, relative.
constexpr double kAreaShare = 1e-8;
// A closed extrusion's width against its profile's length, relative.
constexpr double kWidthShare = 1e-9;
// Ends of drawn curves that meet, as a share of the pattern's size.
constexpr double kJointShare = 1e-9;

// ---- Quadrature ---------------------------------------------------------------------------

// 8-point Gauss-Legendre on [-1, 1]: nodes and weights of the positive half.
const double kGaussX[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                           0.9602898564975363};
const double kGaussW[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                           0.1012285362903763};

// The integral of f over [a, b] in `panels` equal panels of 8-point Gauss-Legendre: exact
// for polynomials up to degree 15 on each panel, far below 1e-13 relative for the smooth
// integrands here.
double gauss(const std::function<double(double)>& f, double a, double b, int panels = 64) {
  const double step = (b - a) / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = a + (p + 0.5) * step, half = 0.5 * step;
    for (int q = 0; q < 4; ++q) sum += kGaussW[q] * half * (f(mid - half * kGaussX[q]) + f(mid + half * kGaussX[q]));
  }
  return sum;
}

// Length of a NURBS curve: the integral of its speed over every span.
double nurbsLength(const ON_NurbsCurve& c) {
  std::vector<double> spans(static_cast<size_t>(c.SpanCount()) + 1);
  c.GetSpanVector(spans.data());
  double length = 0.0;
  for (size_t k = 0; k + 1 < spans.size(); ++k)
    length += gauss(
        [&](double t) {
          double v[6];
          c.Evaluate(t, 1, 3, v);
          return std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
        },
        spans[k], spans[k + 1], 16);
  return length;
}

// ---- Distances to curves ------------------------------------------------------------------

// A curve given by its points over [a, b], sampled densely; the distance of a point to it
// is found at the nearest sample and refined between that sample's neighbours.
struct Track {
  std::function<AcGePoint3d(double)> at;
  std::vector<double> t;
  std::vector<AcGePoint3d> p;

  Track(std::function<AcGePoint3d(double)> f, double a, double b, int n) : at(std::move(f)) {
    for (int k = 0; k <= n; ++k) {
      t.push_back(a + (b - a) * k / n);
      p.push_back(at(t.back()));
    }
  }

  // The sample nearest to q, and its distance: looked for among every tenth sample, then
  // beside the best of those (a sample farther than the true nearest one only makes the
  // distance found larger).
  size_t nearest(const AcGePoint3d& q, double& d) const {
    auto d2 = [&](size_t k) {
      const double x = p[k].x - q.x, y = p[k].y - q.y, z = p[k].z - q.z;
      return x * x + y * y + z * z;
    };
    const size_t stride = 10;
    size_t best = 0;
    double bestD = d2(0);
    for (size_t k = stride; k < p.size(); k += stride)
      if (d2(k) < bestD) bestD = d2(best = k);
    const size_t lo = best > stride ? best - stride : 0, hi = std::min(best + stride, p.size() - 1);
    for (size_t k = lo; k <= hi; ++k)
      if (d2(k) < bestD) bestD = d2(best = k);
    d = std::sqrt(bestD);
    return best;
  }

  // The distance from q to the curve between the neighbours of sample k, by golden-section
  // search: never more than the true distance to that stretch by more than rounding.
  double refined(const AcGePoint3d& q, size_t k) const {
    const double lo = t[k > 0 ? k - 1 : 0], hi = t[std::min(k + 1, t.size() - 1)];
    return std::min(flatfix::goldenMinimum([&](double u) { return q.distanceTo(at(u)); }, lo, hi, 24),
                    q.distanceTo(p[k]));
  }
};

// The distance from q to the nearest of the curves: refined on the curve whose samples
// come nearest, so at most the true distance to the curves.
double distanceTo(const std::vector<Track>& tracks, const AcGePoint3d& q) {
  size_t which = 0, at = 0;
  double best = HUGE_VAL;
  for (size_t i = 0; i < tracks.size(); ++i) {
    double d = 0.0;
    const size_t k = tracks[i].nearest(q, d);
    if (d < best) {
      best = d;
      which = i;
      at = k;
    }
  }
  return tracks.empty() ? HUGE_VAL : tracks[which].refined(q, at);
}

Track drawnTrack(const AcGeCurve3d* c, int n) {
  AcGeInterval interval;
  c->getInterval(interval);
  return Track([c](double u) { return c->evalPoint(u); }, interval.lowerBound(),
               interval.upperBound(), n);
}

// ---- The drawn outline as closed loops ----------------------------------------------------

// One drawn curve as the loop runs along it.
struct Run {
  const AcGeCurve3d* curve;
  bool reversed;
};

// The curves joined end to end into closed loops, each curve once; false when an end meets
// no other curve's end within `tolerance`.
bool closedLoops(const std::vector<const AcGeCurve3d*>& curves, double tolerance,
                 std::vector<std::vector<Run>>& loops) {
  std::vector<bool> used(curves.size(), false);
  auto ends = [](const AcGeCurve3d* c, AcGePoint3d& s, AcGePoint3d& e) {
    return c->hasStartPoint(s) && c->hasEndPoint(e);
  };
  for (size_t first = 0; first < curves.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    std::vector<Run> loop{{curves[first], false}};
    AcGePoint3d start, at;
    if (!ends(curves[first], start, at)) return false;
    while (at.distanceTo(start) >= tolerance) {
      bool found = false;
      for (size_t k = 0; k < curves.size() && !found; ++k) {
        AcGePoint3d s, e;
        if (used[k] || !ends(curves[k], s, e)) continue;
        if (s.distanceTo(at) < tolerance) {
          loop.push_back({curves[k], false});
          at = e;
        } else if (e.distanceTo(at) < tolerance) {
          loop.push_back({curves[k], true});
          at = s;
        } else {
          continue;
        }
        used[k] = found = true;
      }
      if (!found) return false;
    }
    loops.push_back(loop);
  }
  return true;
}

// Signed area inside a loop: half the integral of x dy - y dx along it, over every span of
// every curve (exact for the polynomial curves the pattern is drawn with).
double loopArea(const std::vector<Run>& loop) {
  double area = 0.0;
  for (const Run& r : loop) {
    AcGeInterval interval;
    r.curve->getInterval(interval);
    std::vector<double> breaks = {interval.lowerBound(), interval.upperBound()};
    if (const auto* spline = dynamic_cast<const AcGeSplineEnt3d*>(r.curve)) {
      AcGeDoubleArray knots;
      spline->knots().getDistinctKnots(knots);
      breaks.assign(knots.asArrayPtr(), knots.asArrayPtr() + knots.length());
    }
    double part = 0.0;
    for (size_t k = 0; k + 1 < breaks.size(); ++k)
      part += gauss(
          [&](double u) {
            AcGeVector3dArray d;
            const AcGePoint3d p = r.curve->evalPoint(u, 1, d);
            return 0.5 * (p.x * d[0].y - p.y * d[0].x);
          },
          breaks[k], breaks[k + 1], 1);
    area += r.reversed ? -part : part;
  }
  return area;
}

// The pattern against the exact development: `sides` map the face's boundary, each over its
// own parameter, into the plane. Every drawn curve lies on the sides and the drawn outline
// covers every side (within kCurveShare of `size`), the curves close into one loop, and it
// holds `area`.
void expectDevelopment(const std::vector<std::vector<AcGeEntity3d*>>& outline,
                       const std::vector<Track>& sides, double area, double size) {
  const std::vector<const AcGeCurve3d*> curves = curvesOf(outline);
  for (const AcGeCurve3d* c : curves) ASSERT_NE(c, nullptr);
  std::vector<Track> drawn;
  for (const AcGeCurve3d* c : curves) drawn.push_back(drawnTrack(c, 300));
  double off = 0.0, missed = 0.0;
  for (const Track& d : drawn)
    for (size_t k = 0; k < d.p.size(); k += 3) off = std::max(off, distanceTo(sides, d.p[k]));
  for (const Track& s : sides)
    for (size_t k = 0; k < s.p.size(); k += 5) missed = std::max(missed, distanceTo(drawn, s.p[k]));
  EXPECT_LE(off, kCurveShare * size) << "a drawn curve strays from the development";
  EXPECT_LE(missed, kCurveShare * size) << "the drawn outline misses part of the development";
  std::vector<std::vector<Run>> loops;
  ASSERT_TRUE(closedLoops(curves, kJointShare * size, loops)) << "the outline is open";
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_NEAR(std::fabs(loopArea(loops[0])), area, kAreaShare * area);
}

// ---- SAT records --------------------------------------------------------------------------

std::string number(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// A cylinder (sine 0) or cone about z, its base circle of the given radius at z = 0.
std::string coneRecord(double radius, double sine, double cosine) {
  return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + number(radius) + " 0 0 1 I I " + number(sine) +
         " " + number(cosine) + " " + number(radius) + " forward I I I I";
}

// The circle about z of the given radius at height z, counterclockwise from the angle 0,
// as an edge over the angles a to b; stored clockwise (its parameter the negated angle)
// when `flipped`.
SharedEdge circleEdge(double radius, double z, double a, double b, bool flipped) {
  return flipped ? SharedEdge{satfix::ellipse(0, 0, z, 0, 0, -1, radius, 0, 0, 1), -b, -a}
                 : SharedEdge{satfix::ellipse(0, 0, z, 0, 0, 1, radius, 0, 0, 1), a, b};
}

// A NURBS curve as an edge over its whole domain, stored reversed when `flipped`.
SharedEdge nurbsEdge(const ON_NurbsCurve& curve, bool flipped) {
  ON_NurbsCurve c(curve);
  if (flipped) c.Reverse();
  return {satfix::intcurve(c), c.Domain()[0], c.Domain()[1]};
}

SharedEdge lineEdge(const ON_3dPoint& a, const ON_3dPoint& b, bool flipped) {
  const ON_3dPoint from = flipped ? b : a, to = flipped ? a : b;
  ON_3dVector d = to - from;
  const double length = d.Length();
  d.Unitize();
  return {satfix::straight(from.x, from.y, from.z, d.x, d.y, d.z), 0.0, length};
}

// The circular arc about z at height z from the angle a to b, as a rational NURBS.
ON_NurbsCurve arcCurve(double radius, double z, double a, double b) {
  const ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)), radius),
                   ON_Interval(a, b));
  ON_NurbsCurve c;
  arc.GetNurbForm(c);
  return c;
}

// The loop's uses from `start` on.
std::vector<Use> rotated(const std::vector<Use>& loop, size_t start) {
  std::vector<Use> out;
  for (size_t k = 0; k < loop.size(); ++k) out.push_back(loop[(start + k) % loop.size()]);
  return out;
}

// ---- A cone cut parallel to its axis ------------------------------------------------------

// The cone of radius R at z = 0 with its apex at z = H, between z = 0 and z = z1, where
// x >= d: bounded by the base arc, the top arc and the two branches of the hyperbola in
// which the plane x = d cuts it, each branch one span of a rational quadratic.
struct HyperbolaPatch {
  double d = 10.0;
  const double R = 40.0, H = 80.0, z1 = 40.0;
  const double slant = std::hypot(R, H), sine = R / slant;
  double radiusAt(double z) const { return R * (1.0 - z / H); }
  double r1() const { return radiusAt(z1); }
  // Half the angle each arc spans, and the hyperbola's y at the base and at the top.
  double alpha0() const { return std::acos(d / R); }
  double alpha1() const { return std::acos(d / r1()); }
  double Y0() const { return std::sqrt(R * R - d * d); }
  double Y1() const { return std::sqrt(r1() * r1() - d * d); }
  // The hyperbola: the point of the cone above (d, y).
  ON_3dPoint onHyperbola(double y) const {
    return ON_3dPoint(d, y, H * (1.0 - std::hypot(d, y) / R));
  }
  // The branch from y = ya to y = yb as the rational quadratic through both ends, tangent
  // there, its middle weight set by the point where the line from the chord's middle to
  // the tangents' meeting point crosses the cone.
  ON_NurbsCurve branch(double ya, double yb) const {
    const ON_3dPoint P0 = onHyperbola(ya), P2 = onHyperbola(yb);
    auto slope = [&](double y) { return -H / R * y / std::hypot(d, y); };  // dz/dy
    // z = z0 + s0 (y - y0) = z2 + s2 (y - y2)
    const double s0 = slope(ya), s2 = slope(yb);
    const double ym = (P2.z - P0.z + s0 * ya - s2 * yb) / (s0 - s2);
    const ON_3dPoint P1(d, ym, P0.z + s0 * (ym - ya));
    const ON_3dPoint M = 0.5 * (P0 + P2);
    auto offCone = [&](double f) {
      const ON_3dPoint q = M + f * (P1 - M);
      return std::hypot(q.x, q.y) - radiusAt(q.z);
    };
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
      const double m = 0.5 * (lo + hi);
      if ((offCone(m) > 0.0) == (offCone(lo) > 0.0)) lo = m; else hi = m;
    }
    const double f = 0.5 * (lo + hi), w = f / (1.0 - f);
    ON_NurbsCurve c(3, true, 3, 3);
    c.SetKnot(0, 0.0);
    c.SetKnot(1, 0.0);
    c.SetKnot(2, 1.0);
    c.SetKnot(3, 1.0);
    c.SetCV(0, ON_4dPoint(P0.x, P0.y, P0.z, 1.0));
    c.SetCV(1, ON_4dPoint(w * P1.x, w * P1.y, w * P1.z, w));
    c.SetCV(2, ON_4dPoint(P2.x, P2.y, P2.z, 1.0));
    return c;
  }
  // The face's surface area: the integral over the height of the ring's width there.
  double area() const {
    return gauss([&](double z) { return radiusAt(z) * 2.0 * std::acos(d / radiusAt(z)) * slant / H; },
                 0.0, z1);
  }
  // The development of a point of the cone: its distance from the apex, at the polar
  // angle a0 + sine (alpha0 - its angle about the axis), a0 the pattern's least angle.
  AcGePoint3d flat(const ON_3dPoint& p, double a0) const {
    const double rho = p.DistanceTo(ON_3dPoint(0, 0, H));
    const double angle = a0 + sine * (alpha0() - std::atan2(p.y, p.x));
    return AcGePoint3d(rho * std::cos(angle), rho * std::sin(angle), 0.0);
  }
  std::vector<Track> sides(double a0) const {
    auto flat = [=](const ON_3dPoint& p) { return this->flat(p, a0); };
    const int n = 600;
    return {Track([=](double t) { return flat(ON_3dPoint(R * std::cos(t), R * std::sin(t), 0)); },
                  -alpha0(), alpha0(), n),
            Track([=](double t) { return flat(ON_3dPoint(r1() * std::cos(t), r1() * std::sin(t), z1)); },
                  -alpha1(), alpha1(), n),
            Track([=](double y) { return flat(onHyperbola(y)); }, Y1(), Y0(), n),
            Track([=](double y) { return flat(onHyperbola(-y)); }, Y1(), Y0(), n)};
  }
};

// ---- Faces of one loop of four edges, in every storage -----------------------------------

// An edge as its loop runs along it: its record, and whether its coedge uses it reversed.
struct LoopEdge {
  SharedEdge edge;
  bool reversed;
};

// The arc about z at height z that the loop runs along from the angle `from` to `to`,
// stored counterclockwise or, when `clockwise`, clockwise; an ellipse record or a NURBS.
LoopEdge arcAlong(double r, double z, double from, double to, bool clockwise, bool nurbs) {
  const double lo = std::min(from, to), hi = std::max(from, to);
  return {nurbs ? nurbsEdge(arcCurve(r, z, lo, hi), clockwise) : circleEdge(r, z, lo, hi, clockwise),
          clockwise == (from < to)};
}

// A NURBS curve that the loop runs along, stored the other way when `flipped`.
LoopEdge curveAlong(const ON_NurbsCurve& c, bool flipped) { return {nurbsEdge(c, flipped), flipped}; }

LoopEdge lineAlong(const ON_3dPoint& a, const ON_3dPoint& b, bool flipped) {
  return {lineEdge(a, b, flipped), flipped};
}

// The face of one loop of four edges on the surface, in every storage: each loop start, each
// edge stored either way (`edges` builds them for the mask of edges stored the other way),
// developed as the command does and handed to `check`.
void forEveryStorage(const std::string& surface, int kind,
                     const std::function<std::vector<LoopEdge>(int)>& edges,
                     const std::function<void(const SurfaceFlattener&)>& check) {
  for (size_t start = 0; start < 4; ++start)
    for (int mask = 0; mask < 16; ++mask) {
      SCOPED_TRACE("loop from " + std::to_string(start) + ", stored " + std::to_string(mask));
      std::vector<SharedEdge> records;
      std::vector<Use> uses;
      for (const LoopEdge& e : edges(mask)) {
        uses.push_back({static_cast<int>(records.size()), e.reversed});
        records.push_back(e.edge);
      }
      flatfix::SatRun run(satfix::sharedFaceText(surface, records, {rotated(uses, start)}));
      ASSERT_TRUE(run.ok);
      ASSERT_EQ(run.f->getSurfaceKind(), kind);
      check(*run.f);
    }
}

// The hyperbola patch on the surface: every drawn curve on its closed form, its area kept.
void expectHyperbolaPatch(const std::string& surface, int kind, bool nurbsArcs) {
  const HyperbolaPatch patch;
  const ON_NurbsCurve rising = patch.branch(patch.Y0(), patch.Y1());     // y > 0, z 0 -> z1
  const ON_NurbsCurve falling = patch.branch(-patch.Y1(), -patch.Y0());  // y < 0, z1 -> 0
  const double a0 = patch.alpha0(), a1 = patch.alpha1();
  forEveryStorage(
      surface, kind,
      [&](int mask) {
        return std::vector<LoopEdge>{arcAlong(patch.R, 0, -a0, a0, mask & 1, nurbsArcs),
                                     curveAlong(rising, mask & 2),
                                     arcAlong(patch.r1(), patch.z1, a1, -a1, mask & 4, nurbsArcs),
                                     curveAlong(falling, mask & 8)};
      },
      [&](const SurfaceFlattener& f) {
        expectDevelopment(f.outline(), patch.sides(leastAngle(curvesOf(f.outline()))), patch.area(),
                          patch.slant);
      });
}

std::string hyperbolaConeRecord() {
  const HyperbolaPatch patch;
  return coneRecord(patch.R, -patch.sine, patch.H / patch.slant);
}

TEST(ExactCurves, ConeCutParallelToItsAxisArcsAsEllipses) {
  expectHyperbolaPatch(hyperbolaConeRecord(), kKindConeDescription, false);
}

TEST(ExactCurves, ConeCutParallelToItsAxisArcsAsNurbs) {
  expectHyperbolaPatch(hyperbolaConeRecord(), kKindConeDescription, true);
}

TEST(ExactCurves, RuledFrustumCutParallelToItsAxis) {
  // The ruled B-spline frustum between the two circles, a little wider than the face.
  const HyperbolaPatch patch;
  const double a0 = patch.alpha0() + 0.2;
  std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(
      arcCurve(patch.R, 0, -a0, a0), arcCurve(patch.r1(), patch.z1, -a0, a0)));
  expectHyperbolaPatch(satfix::splineSurface(*ruled), kKindConeFromBoundaries, true);
}

TEST(ExactCurves, PickedSplineOnTheConeFollowsItsDevelopment) {
  // A spline picked on the face: the branch of the hyperbola in which the plane x = 15 cuts
  // the cone, from the base to z1, drawn as a rational quadratic spline. Mapped onto the
  // pattern it lies on the development of that branch, and covers it.
  const HyperbolaPatch patch;
  HyperbolaPatch inner;
  inner.d = 15.0;
  const ON_NurbsCurve branch = inner.branch(inner.Y0(), inner.Y1());
  AcGePoint3dArray points;
  AcGeDoubleArray knots, weights;
  for (int i = 0; i < branch.CVCount(); ++i) {
    ON_3dPoint q;
    branch.GetCV(i, q);
    points.append(AcGePoint3d(q.x, q.y, q.z));
    weights.append(branch.Weight(i));
  }
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  AcDbSpline spline(2, true, false, false, points, knots, weights);
  const double a0 = patch.alpha0(), a1 = patch.alpha1();
  const std::vector<SharedEdge> edges = {
      circleEdge(patch.R, 0, -a0, a0, false), nurbsEdge(patch.branch(patch.Y0(), patch.Y1()), false),
      circleEdge(patch.r1(), patch.z1, -a1, a1, false),
      nurbsEdge(patch.branch(-patch.Y1(), -patch.Y0()), false)};
  flatfix::SatRun run(satfix::sharedFaceText(hyperbolaConeRecord(), edges,
                                             {{{0, false}, {1, false}, {2, true}, {3, false}}}));
  ASSERT_TRUE(run.ok);
  std::vector<AcGeCurve3d*> pieces;
  ASSERT_TRUE(run.f->mapCurvePieces(&spline, pieces));
  std::vector<std::unique_ptr<AcGeCurve3d>> owned(pieces.begin(), pieces.end());
  ASSERT_EQ(pieces.size(), 1u);
  const double least = leastAngle(curvesOf(run.f->outline()));
  const std::vector<Track> exact = {Track(
      [&](double y) { return patch.flat(inner.onHyperbola(y), least); }, inner.Y1(), inner.Y0(), 600)};
  const std::vector<Track> drawn = {drawnTrack(pieces[0], 300)};
  double off = 0.0, missed = 0.0;
  for (const AcGePoint3d& q : drawn[0].p) off = std::max(off, distanceTo(exact, q));
  for (const AcGePoint3d& q : exact[0].p) missed = std::max(missed, distanceTo(drawn, q));
  EXPECT_LE(off, kCurveShare * patch.slant);
  EXPECT_LE(missed, kCurveShare * patch.slant);
}

// ---- A cylinder cut by an oblique plane ---------------------------------------------------

// The cylinder of radius R about z over the angles a to b, between z = 0 and the plane
// z = h + m (x cos(beta) + y sin(beta)): bounded by the base arc, the rulings at a and b and
// the cut, an arc of an ellipse held as a rational NURBS (the base arc's NURBS form moved
// onto the plane, which keeps it exact).
struct ObliqueCylinderPatch {
  double a, b;
  double R = 20.0, h = 30.0, m = 0.5, beta = 0.7;
  double height(double phi) const { return h + m * R * std::cos(phi - beta); }
  ON_3dPoint at(double phi, double z) const {
    return ON_3dPoint(R * std::cos(phi), R * std::sin(phi), z);
  }
  // The cut, from the angle b back to a.
  ON_NurbsCurve cut() const {
    ON_NurbsCurve c = arcCurve(R, 0, a, b);
    for (int i = 0; i < c.CVCount(); ++i) {
      ON_4dPoint q;
      c.GetCV(i, q);
      const double x = q.x / q.w, y = q.y / q.w;
      q.z = q.w * (h + m * (x * std::cos(beta) + y * std::sin(beta)));
      c.SetCV(i, q);
    }
    c.Reverse();
    return c;
  }
  double area() const { return gauss([&](double phi) { return R * height(phi); }, a, b); }
  double size() const { return std::max(R * (b - a), h + m * R); }
  // A point at the angle phi and height z develops to (x0 + R (b - phi), z), x0 the
  // pattern's least x.
  std::vector<Track> sides(double x0) const {
    auto flat = [=](double phi, double z) { return AcGePoint3d(x0 + R * (b - phi), z, 0.0); };
    const int n = 600;
    return {Track([=](double t) { return flat(t, 0.0); }, a, b, n),
            Track([=](double t) { return flat(t, height(t)); }, a, b, n),
            Track([=](double z) { return flat(a, z); }, 0.0, height(a), n),
            Track([=](double z) { return flat(b, z); }, 0.0, height(b), n)};
  }
};

void expectObliqueCylinder(const ObliqueCylinderPatch& patch, bool record, bool severalSpans) {
  const ON_NurbsCurve cut = patch.cut();
  ASSERT_EQ(cut.SpanCount() > 1, severalSpans);
  // The ruled B-spline cylinder between two arcs, a little wider and higher than the face.
  std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(
      arcCurve(patch.R, 0, patch.a - 0.2, patch.b + 0.2),
      arcCurve(patch.R, 2 * patch.h, patch.a - 0.2, patch.b + 0.2)));
  forEveryStorage(
      record ? coneRecord(patch.R, 0, 1) : satfix::splineSurface(*ruled),
      record ? kKindConeDescription : kKindCylinderFromArcs,
      [&](int mask) {
        const double a = patch.a, b = patch.b;
        return std::vector<LoopEdge>{arcAlong(patch.R, 0, a, b, mask & 1, !record),
                                     lineAlong(patch.at(b, 0), patch.at(b, patch.height(b)), mask & 2),
                                     curveAlong(cut, mask & 4),
                                     lineAlong(patch.at(a, patch.height(a)), patch.at(a, 0), mask & 8)};
      },
      [&](const SurfaceFlattener& f) {
        expectDevelopment(f.outline(), patch.sides(leastX(curvesOf(f.outline()))), patch.area(),
                          patch.size());
      });
}

TEST(ExactCurves, CylinderRecordCutObliquelyInOneSpan) {
  expectObliqueCylinder({0.2, 1.6}, true, false);
}

TEST(ExactCurves, CylinderRecordCutObliquelyInSeveralSpans) {
  expectObliqueCylinder({-2.0, 2.5}, true, true);
}

TEST(ExactCurves, RuledCylinderCutObliquelyInOneSpan) {
  expectObliqueCylinder({0.2, 1.6}, false, false);
}

TEST(ExactCurves, RuledCylinderCutObliquelyInSeveralSpans) {
  expectObliqueCylinder({-2.0, 2.5}, false, true);
}

// ---- Closed extrusions ---------------------------------------------------------------

// Curves of one order joined end to end, each piece's knots moved on to start where the one
// before ends; the joints become knots of full multiplicity. The pieces meet at control
// points of weight 1.
ON_NurbsCurve joined(const std::vector<const ON_NurbsCurve*>& pieces) {
  const int order = pieces.front()->Order();
  std::vector<ON_4dPoint> cvs;
  std::vector<double> knots;
  for (size_t k = 0; k < pieces.size(); ++k) {
    const ON_NurbsCurve& c = *pieces[k];
    const double offset = k == 0 ? 0.0 : knots.back() - c.Knot(0);
    for (int i = k == 0 ? 0 : order - 1; i < c.KnotCount(); ++i) knots.push_back(c.Knot(i) + offset);
    for (int i = k == 0 ? 0 : 1; i < c.CVCount(); ++i) {
      ON_4dPoint q;
      c.GetCV(i, q);
      cvs.push_back(q);
    }
  }
  ON_NurbsCurve out(3, true, order, static_cast<int>(cvs.size()));
  for (size_t i = 0; i < knots.size(); ++i) out.SetKnot(static_cast<int>(i), knots[i]);
  for (size_t i = 0; i < cvs.size(); ++i) out.SetCV(static_cast<int>(i), cvs[i]);
  return out;
}

// The closed curve run from its parameter t round to t again.
ON_NurbsCurve startingAt(const ON_NurbsCurve& closed, double t) {
  ON_Curve* left = nullptr;
  ON_Curve* right = nullptr;
  if (!closed.Split(t, left, right)) return closed;
  std::unique_ptr<ON_Curve> l(left), r(right);
  return joined({ON_NurbsCurve::Cast(right), ON_NurbsCurve::Cast(left)});
}

// The straight line from a to b as a curve of order 3.
ON_NurbsCurve straightPiece(const ON_3dPoint& a, const ON_3dPoint& b) {
  ON_NurbsCurve c(3, true, 3, 3);
  const double knots[] = {0, 0, 1, 1};
  for (int k = 0; k < 4; ++k) c.SetKnot(k, knots[k]);
  c.SetCV(0, ON_4dPoint(a.x, a.y, a.z, 1));
  c.SetCV(1, ON_4dPoint(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.5 * (a.z + b.z), 1));
  c.SetCV(2, ON_4dPoint(b.x, b.y, b.z, 1));
  return c;
}

ON_NurbsCurve arcAbout(double cx, double cy, double r, double a0, double a1) {
  const ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(cx, cy, 0), ON_3dVector(0, 0, 1)), r),
                   ON_Interval(a0, a1));
  ON_NurbsCurve c;
  arc.GetNurbForm(c);
  return c;
}

// A closed profile in the plane z = 0 and what the test knows of it.
struct Profile {
  const char* name;
  ON_NurbsCurve curve;
  double length;  // by this file's quadrature
  // Parameters where a closed edge on the profile may start instead.
  std::vector<double> starts;
};

// The rectangle of half sides a and b with corners rounded to the radius r: lines and
// quarter circles, from the start of its lower line.
Profile roundedRectangle() {
  const double a = 6.0, b = 3.0, r = 1.5, h = kPi / 2;
  const std::vector<ON_NurbsCurve> pieces = {
      straightPiece({-a + r, -b, 0}, {a - r, -b, 0}), arcAbout(a - r, -b + r, r, -h, 0),
      straightPiece({a, -b + r, 0}, {a, b - r, 0}),   arcAbout(a - r, b - r, r, 0, h),
      straightPiece({a - r, b, 0}, {-a + r, b, 0}),   arcAbout(-a + r, b - r, r, h, 2 * h),
      straightPiece({-a, b - r, 0}, {-a, -b + r, 0}), arcAbout(-a + r, -b + r, r, 2 * h, 3 * h)};
  std::vector<const ON_NurbsCurve*> list;
  for (const ON_NurbsCurve& p : pieces) list.push_back(&p);
  Profile p{"lines and arcs", joined(list), 0.0, {}};
  const ON_Interval d = p.curve.Domain();
  p.starts = {d.ParameterAt(0.3), d.ParameterAt(0.61)};
  return p;
}

// A smooth closed cubic: one turn of the periodic B-spline on a polygon of seven points
// round the origin, clamped where the turn starts.
Profile closedSpline() {
  const int m = 7;
  ON_NurbsCurve periodic(3, false, 4, m + 4);
  for (int k = 0; k < periodic.KnotCount(); ++k) periodic.SetKnot(k, k);
  for (int i = 0; i < m + 4; ++i) {
    const double t = 2 * kPi * (i % m) / m, r = 5.0 + 1.5 * std::cos(2 * t) + 0.7 * std::sin(3 * t);
    periodic.SetCV(i, ON_3dPoint(r * std::cos(t), 0.8 * r * std::sin(t), 0));
  }
  ON_NurbsCurve c(periodic);
  c.Trim(ON_Interval(2.0, 2.0 + m));
  Profile p{"a closed B-spline", c, 0.0, {}};
  const ON_Interval d = c.Domain();
  p.starts = {d.ParameterAt(0.27), d.ParameterAt(0.7)};
  return p;
}

// The ellipse of radii 6 and 2.5 with its major axis turned by 0.3.
ON_Ellipse profileEllipse() {
  const ON_Plane plane(ON_3dPoint(0.5, -0.2, 0), ON_3dVector(std::cos(0.3), std::sin(0.3), 0),
                       ON_3dVector(-std::sin(0.3), std::cos(0.3), 0));
  return ON_Ellipse(plane, 6.0, 2.5);
}

// The same ellipse as its NURBS form.
Profile ellipseProfile() {
  ON_NurbsCurve c;
  profileEllipse().GetNurbForm(c);
  Profile p{"an ellipse as NURBS", c, 0.0, {}};
  const ON_Interval d = c.Domain();
  p.starts = {d.ParameterAt(0.13), d.ParameterAt(0.58)};
  return p;
}

// The profile moved up to the height z.
ON_NurbsCurve movedUp(const ON_NurbsCurve& c, double z) {
  ON_NurbsCurve out(c);
  out.Transform(ON_Xform::TranslationTransformation(0, 0, z));
  return out;
}

// The rectangle of width w and height h whose left side stands at x0, as four sides.
std::vector<Track> rectangleSides(double x0, double w, double h) {
  auto segment = [](AcGePoint3d p, AcGePoint3d q) {
    return Track([=](double t) { return p + (q - p) * t; }, 0.0, 1.0, 400);
  };
  const AcGePoint3d A(x0, 0, 0), B(x0 + w, 0, 0), C(x0 + w, h, 0), D(x0, h, 0);
  return {segment(A, B), segment(B, C), segment(D, C), segment(A, D)};
}

// The extrusion of the profile, as tall as `kHeight`, develops to the rectangle as wide as
// the profile is long: a closed outline with both seam lines, its width to kWidthShare.
constexpr double kHeight = 7.0;

void expectRectangle(const SurfaceFlattener& f, const Profile& profile) {
  ASSERT_EQ(f.getSurfaceKind(), kKindExtrusion);
  const std::vector<const AcGeCurve3d*> curves = curvesOf(f.outline());
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const AcGeCurve3d* c : curves) {
    AcGePoint3d s, e;
    ASSERT_TRUE(c && c->hasStartPoint(s) && c->hasEndPoint(e));
    lo = std::min({lo, s.x, e.x});
    hi = std::max({hi, s.x, e.x});
  }
  EXPECT_NEAR(hi - lo, profile.length, kWidthShare * profile.length) << "the width is not the profile's length";
  expectDevelopment(f.outline(), rectangleSides(lo, profile.length, kHeight),
                    profile.length * kHeight, std::max(profile.length, kHeight));
}

Profile measured(Profile p) {
  p.length = nurbsLength(p.curve);
  return p;
}

std::vector<Profile> profiles() {
  return {measured(roundedRectangle()), measured(closedSpline()), measured(ellipseProfile())};
}

TEST(ExactCurves, ProfilesOfTheClosedExtrusions) {
  // The profiles are what they say: closed, smooth where the turn starts, as long as their
  // closed forms where these are known.
  const std::vector<Profile> list = profiles();
  EXPECT_NEAR(list[0].length, 2 * (12 - 3) + 2 * (6 - 3) + 2 * kPi * 1.5, 1e-12);
  for (const Profile& p : list) {
    SCOPED_TRACE(p.name);
    EXPECT_LT(p.curve.PointAtStart().DistanceTo(p.curve.PointAtEnd()), 1e-12);
    double a[6], b[6];
    p.curve.Evaluate(p.curve.Domain()[0], 1, 3, a);
    p.curve.Evaluate(p.curve.Domain()[1], 1, 3, b);
    const ON_3dVector ta(a[3], a[4], a[5]), tb(b[3], b[4], b[5]);
    EXPECT_GT(ta * tb / (ta.Length() * tb.Length()), 1 - 1e-12);
    for (double t : p.starts) EXPECT_NEAR(nurbsLength(startingAt(p.curve, t)), p.length, 1e-11 * p.length);
  }
}

TEST(ExactCurves, ClosedExtrusionsWithASeamEdge) {
  // The profile at z = 0 and at z = kHeight, and the ruling between their starts used once
  // each way; every loop start, each edge stored either way.
  for (const Profile& p : profiles()) {
    SCOPED_TRACE(p.name);
    const ON_NurbsCurve top = movedUp(p.curve, kHeight);
    std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(p.curve, top));
    const ON_3dPoint foot = p.curve.PointAtStart(), head = top.PointAtStart();
    for (size_t start = 0; start < 4; ++start)
      for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("loop from " + std::to_string(start) + ", stored " + std::to_string(mask));
        const bool seamFlipped = mask & 4;
        const std::vector<SharedEdge> edges = {nurbsEdge(p.curve, mask & 1), lineEdge(foot, head, seamFlipped),
                                               nurbsEdge(top, mask & 2)};
        const std::vector<Use> loop = {{0, (mask & 1) != 0}, {1, seamFlipped}, {2, !(mask & 2)},
                                       {1, !seamFlipped}};
        flatfix::SatRun run(
            satfix::sharedFaceText(satfix::splineSurface(*surface), edges, {rotated(loop, start)}));
        ASSERT_TRUE(run.ok);
        expectRectangle(*run.f, p);
      }
  }
}

TEST(ExactCurves, ClosedExtrusionsWithoutASeamEdge) {
  // Two loops, each the profile at one height as one closed edge, starting where the
  // surface's own seam is or elsewhere, stored either way, either loop first: cut open at
  // the surface's seam, with a seam line on each side.
  for (const Profile& p : profiles()) {
    SCOPED_TRACE(p.name);
    const ON_NurbsCurve top = movedUp(p.curve, kHeight);
    std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(p.curve, top));
    std::vector<double> starts = {p.curve.Domain()[0]};
    starts.insert(starts.end(), p.starts.begin(), p.starts.end());
    for (size_t i = 0; i < starts.size(); ++i)
      for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE("bottom from " + number(starts[i]) + ", top from " +
                     number(starts[(i + 1) % starts.size()]) + ", stored " + std::to_string(mask));
        const std::vector<SharedEdge> edges = {
            nurbsEdge(startingAt(p.curve, starts[i]), mask & 1),
            nurbsEdge(startingAt(top, starts[(i + 1) % starts.size()]), mask & 2)};
        std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
        if (mask & 4) std::swap(loops[0], loops[1]);
        kvhost::clearTranscript();
        flatfix::SatRun run(satfix::sharedFaceText(satfix::splineSurface(*surface), edges, loops));
        ASSERT_TRUE(run.ok);
        EXPECT_TRUE(kvhost::transcript().empty());
        expectRectangle(*run.f, p);
      }
  }
}

TEST(ExactCurves, CylinderCutByTwoPlanesInOneEdgeWithACorner) {
  // The cut of the patch from the angle 1.6 to 0.9 on the plane above, and from 0.9 on to
  // 0.2 on a steeper plane through the same point at 0.9: one rational NURBS edge whose
  // tangent turns at a knot of full multiplicity. Its development has a corner there.
  const double corner = 0.9;
  const ObliqueCylinderPatch first{0.2, 1.6}, upper{corner, 1.6};
  ObliqueCylinderPatch lower{0.2, corner};
  lower.m = 1.2;
  lower.h = first.height(corner) - lower.m * lower.R * std::cos(corner - lower.beta);
  const ON_NurbsCurve a = upper.cut(), b = lower.cut();
  const ON_NurbsCurve cut = joined({&a, &b});
  auto height = [&](double phi) { return phi >= corner ? upper.height(phi) : lower.height(phi); };
  const double R = first.R, x0 = 0.2, x1 = 1.6;
  const double area = gauss([&](double phi) { return R * height(phi); }, x0, corner) +
                      gauss([&](double phi) { return R * height(phi); }, corner, x1);
  forEveryStorage(
      coneRecord(R, 0, 1), kKindConeDescription,
      [&](int mask) {
        return std::vector<LoopEdge>{arcAlong(R, 0, x0, x1, mask & 1, false),
                                     lineAlong(first.at(x1, 0), first.at(x1, height(x1)), mask & 2),
                                     curveAlong(cut, mask & 4),
                                     lineAlong(first.at(x0, height(x0)), first.at(x0, 0), mask & 8)};
      },
      [&](const SurfaceFlattener& f) {
        const double left = leastX(curvesOf(f.outline()));
        auto flat = [=](double phi, double z) { return AcGePoint3d(left + R * (x1 - phi), z, 0.0); };
        const std::vector<Track> sides = {
            Track([=](double t) { return flat(t, 0.0); }, x0, x1, 600),
            Track([=](double t) { return flat(t, height(t)); }, x0, x1, 600),
            Track([=](double z) { return flat(x0, z); }, 0.0, height(x0), 600),
            Track([=](double z) { return flat(x1, z); }, 0.0, height(x1), 600)};
        expectDevelopment(f.outline(), sides, area, R * (x1 - x0));
      });
}

// The cut of the extruded profile ellipse by the plane z = 0.3 x + 0.2 y, as an ellipse
// record: the ellipse's conjugate radii lifted onto the plane, turned to its principal axes.
// Its range runs once round from the point where the profile's NURBS form has the
// parameter `start`; stored the other way round when `flipped`.
SharedEdge cutAsEllipseRecord(const ON_NurbsCurve& nurbs, double start, bool flipped) {
  const ON_Ellipse e = profileEllipse();
  auto lift = [](const ON_3dVector& v) { return ON_3dVector(v.x, v.y, 0.3 * v.x + 0.2 * v.y); };
  const ON_3dPoint o = e.plane.origin;
  const ON_3dPoint centre(o.x, o.y, 0.3 * o.x + 0.2 * o.y);
  const ON_3dVector p = lift(e.plane.xaxis * e.radius[0]), q = lift(e.plane.yaxis * e.radius[1]);
  // centre + p cos t + q sin t is the cut at the ellipse's angle t; its axes at t0.
  double t0 = 0.5 * std::atan2(2 * (p * q), p * p - q * q);
  auto axis = [&](double t) { return p * std::cos(t) + q * std::sin(t); };
  if (axis(t0).Length() < axis(t0 + kPi / 2).Length()) t0 += kPi / 2;
  const ON_3dVector major = axis(t0), minor = axis(t0 + kPi / 2);
  ON_3dVector normal = ON_CrossProduct(major, minor);
  normal.Unitize();
  ON_3dPoint local;
  e.plane.ClosestPointTo(nurbs.PointAt(start), &local.x, &local.y);
  const double from = std::atan2(local.y / e.radius[1], local.x / e.radius[0]) - t0;
  const double ratio = minor.Length() / major.Length();
  if (flipped) normal = -normal;
  return {satfix::ellipse(centre.x, centre.y, centre.z, normal.x, normal.y, normal.z, major.x,
                          major.y, major.z, ratio),
          flipped ? -from - 2 * kPi : from, flipped ? -from : from + 2 * kPi};
}

TEST(ExactCurves, ClosedExtrusionsCutObliquely) {
  // Each closed profile extruded from z = -4 to z = kHeight, the face between the profile at
  // z = kHeight and the cut by the plane z = 0.3 x + 0.2 y, the profile's NURBS moved onto
  // the plane (which keeps it exact), starting elsewhere than the surface's seam, which it
  // crosses; the ellipse's cut also as an ellipse record. A point of the cut at the length
  // s along the profile develops to (s, its height above the surface's own boundary at
  // z = -4).
  for (const Profile& p : profiles()) {
    SCOPED_TRACE(p.name);
    auto onPlane = [](ON_NurbsCurve c) {
      for (int i = 0; i < c.CVCount(); ++i) {
        ON_4dPoint q;
        c.GetCV(i, q);
        q.z = 0.3 * q.x + 0.2 * q.y;  // homogeneous: w z = 0.3 w x + 0.2 w y
        c.SetCV(i, q);
      }
      return c;
    };
    const ON_NurbsCurve top = movedUp(p.curve, kHeight);
    std::unique_ptr<ON_NurbsSurface> surface(
        flatfix::ruledSurface(movedUp(p.curve, -4.0), top));
    const ON_Interval d = p.curve.Domain();
    // The profile's length up to each parameter, by quadrature over every span.
    std::vector<double> spans(static_cast<size_t>(p.curve.SpanCount()) + 1);
    p.curve.GetSpanVector(spans.data());
    auto speed = [&](double t) {
      double v[6];
      p.curve.Evaluate(t, 1, 3, v);
      return std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
    };
    std::vector<double> before(spans.size(), 0.0);  // the length up to each span
    for (size_t k = 0; k + 1 < spans.size(); ++k)
      before[k + 1] = before[k] + gauss(speed, spans[k], spans[k + 1], 4);
    auto lengthTo = [&](double t) {
      size_t k = 0;
      while (k + 2 < spans.size() && spans[k + 1] <= t) ++k;
      return before[k] + gauss(speed, spans[k], t, 2);
    };
    double area = 0.0;
    for (size_t k = 0; k + 1 < spans.size(); ++k)
      area += gauss(
          [&](double t) {
            const ON_3dPoint q = p.curve.PointAt(t);
            return (kHeight - (0.3 * q.x + 0.2 * q.y)) * speed(t);
          },
          spans[k], spans[k + 1], 16);
    // The ellipse's cut is an ellipse, as a modeller stores it too.
    const bool ellipse = p.name == ellipseProfile().name;
    for (double start : p.starts)
      for (int mask = 0; mask < (ellipse ? 8 : 4); ++mask) {
        SCOPED_TRACE("cut from " + number(start) + ", stored " + std::to_string(mask));
        const std::vector<SharedEdge> edges = {
            mask & 4 ? cutAsEllipseRecord(p.curve, start, mask & 1)
                     : nurbsEdge(onPlane(startingAt(p.curve, start)), mask & 1),
            nurbsEdge(top, mask & 2)};
        flatfix::SatRun run(
            satfix::sharedFaceText(satfix::splineSurface(*surface), edges, {{{0, false}}, {{1, false}}}));
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
        const double x0 = leastX(curvesOf(run.f->outline()));
        auto cut = [&](double t) {
          const ON_3dPoint q = p.curve.PointAt(t);
          return AcGePoint3d(x0 + lengthTo(t), 0.3 * q.x + 0.2 * q.y + 4.0, 0.0);
        };
        const double y0 = cut(d[0]).y, y1 = kHeight + 4.0;
        const std::vector<Track> sides = {
            Track(cut, d[0], d[1], 600),
            Track([&](double u) { return AcGePoint3d(x0 + u * p.length, y1, 0.0); }, 0, 1, 400),
            Track([&](double u) { return AcGePoint3d(x0, y0 + u * (y1 - y0), 0.0); }, 0, 1, 400),
            Track([&](double u) { return AcGePoint3d(x0 + p.length, y0 + u * (y1 - y0), 0.0); },
                  0, 1, 400)};
        expectDevelopment(run.f->outline(), sides, area, p.length);
      }
  }
}

}  // namespace
