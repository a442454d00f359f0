// Several edges on one curve record, as modellers write a circle cut into arcs: every edge
// develops over its own range and turns on its own, whoever else uses its curve, and the
// faces go the whole road to the same outlines as faces whose edges have curves of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "acadhost.h"
#include "flatten_fixtures.h"
#include "outline_sides.h"
#include "sat_run.h"

using flatfix::kCornerTol;
using flatfix::kCurveTol;
using flatfix::kPi;
using flatfix::Side;

namespace {

// ---- Faces whose edges share curve records ------------------------------------------

// One edge: the name of its curve record and its range on it.
struct EdgeOn {
  std::string curve;
  double t0, t1;
};

std::string number(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// A version 7 text of records given with names; "<name>" in a record stands for the
// reference to the record of that name.
std::string namedText(const std::vector<std::pair<std::string, std::string>>& records) {
  std::map<std::string, size_t> at;
  for (size_t i = 0; i < records.size(); ++i) at[records[i].first] = i;
  std::string text = satfix::header(7);
  for (const auto& r : records) {
    const std::string& s = r.second;
    size_t pos = 0;
    for (size_t open = s.find('<'); open != std::string::npos; open = s.find('<', pos)) {
      const size_t close = s.find('>', open);
      text += s.substr(pos, open - pos) + "$" + std::to_string(at.at(s.substr(open + 1, close - open - 1)));
      pos = close + 1;
    }
    text += s.substr(pos) + " #\n";
  }
  return text + "End-of-ACIS-data\n";
}

// One face on `surface` bounded by `loops` (edges in coedge order) whose edges name the
// curve records of `curves`; `before` and `after` are edges of no loop on the same curves,
// written in front of and after the loops' edges.
std::string sharedCurveText(const std::string& surface, const std::vector<std::vector<EdgeOn>>& loops,
                            const std::map<std::string, std::string>& curves,
                            const std::vector<EdgeOn>& before = {},
                            const std::vector<EdgeOn>& after = {}) {
  std::vector<std::pair<std::string, std::string>> rec = {
      {"body", "body $-1 -1 $-1 <lump> $-1 $-1"},
      {"lump", "lump $-1 -1 $-1 $-1 <shell> <body>"},
      {"shell", "shell $-1 -1 $-1 $-1 $-1 <face> $-1 <lump>"},
      {"face", "face $-1 -1 $-1 $-1 " + std::string(loops.empty() ? "$-1" : "<L0>") +
                   " <shell> $-1 <surface> forward single"},
      {"surface", surface}};
  auto name = [](const char* kind, size_t l, size_t k) {
    return std::string(kind) + std::to_string(l) + "." + std::to_string(k);
  };
  auto edge = [](const EdgeOn& e, const std::string& coedge) {
    return "edge $-1 -1 $-1 $-1 " + number(e.t0) + " $-1 " + number(e.t1) + " " + coedge + " <" +
           e.curve + "> forward @7 unknown";
  };
  for (size_t l = 0; l < loops.size(); ++l) {
    const size_t n = loops[l].size();
    rec.push_back({"L" + std::to_string(l),
                   "loop $-1 -1 $-1 " +
                       (l + 1 < loops.size() ? "<L" + std::to_string(l + 1) + ">" : std::string("$-1")) +
                       " <" + name("C", l, 0) + "> <face>"});
    for (size_t k = 0; k < n; ++k)
      rec.push_back({name("C", l, k), "coedge $-1 -1 $-1 <" + name("C", l, (k + 1) % n) + "> <" +
                                          name("C", l, (k + n - 1) % n) + "> $-1 <" + name("E", l, k) +
                                          "> forward <L" + std::to_string(l) + "> $-1"});
  }
  for (size_t k = 0; k < before.size(); ++k) rec.push_back({name("B", 0, k), edge(before[k], "$-1")});
  for (size_t l = 0; l < loops.size(); ++l)
    for (size_t k = 0; k < loops[l].size(); ++k)
      rec.push_back({name("E", l, k), edge(loops[l][k], "<" + name("C", l, k) + ">")});
  for (size_t k = 0; k < after.size(); ++k) rec.push_back({name("A", 0, k), edge(after[k], "$-1")});
  for (const auto& c : curves) rec.push_back(c);
  return namedText(rec);
}

// A cylinder (sine 0) or cone about z through the origin, every number in full.
std::string coneSurface(double radius, double sine, double cosine) {
  return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + number(radius) + " 0 0 1 I I " + number(sine) +
         " " + number(cosine) + " " + number(radius) + " forward I I I I";
}

// A circle about z at height z whose parameter 0 lies at the angle `start`, running
// counterclockwise seen from +z, or clockwise.
std::string circle(double radius, double z, double start, bool clockwise) {
  return satfix::ellipse(0, 0, z, 0, 0, clockwise ? -1 : 1, radius * std::cos(start),
                         radius * std::sin(start), 0, 1);
}

// The angle about z of the circle's point at parameter t.
double angleAt(double start, bool clockwise, double t) { return clockwise ? start - t : start + t; }

// An angle taken into [0, 2 pi).
double turn(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// ---- Joints along a side -----------------------------------------------------------

// Where the curves that lie on `side` begin and end, measured along it by `along` (exact,
// where the side's own points are only dense); the side's own corners left out.
std::vector<double> jointsOn(const std::vector<const AcGeCurve3d*>& curves, const Side& side,
                             const std::function<double(const AcGePoint3d&)>& along, double length,
                             double scale) {
  std::vector<double> joints;
  for (const AcGeCurve3d* c : curves) {
    if (!c) continue;
    const auto pts = flatfix::samples(c, 60);
    double worst = 0.0;
    for (const AcGePoint3d& p : pts) worst = std::max(worst, flatfix::toSide(p, side));
    if (worst > kCurveTol * scale) continue;
    for (const AcGePoint3d& p : {pts.front(), pts.back()}) {
      const double at = along(p);
      if (at > kCornerTol * scale && at < length - kCornerTol * scale) joints.push_back(at);
    }
  }
  std::sort(joints.begin(), joints.end());
  return joints;
}

// Along a side parallel to x from x0.
std::function<double(const AcGePoint3d&)> alongX(double x0) {
  return [x0](const AcGePoint3d& p) { return p.x - x0; };
}

// Along an arc of radius r about the flat origin from the polar angle a0.
std::function<double(const AcGePoint3d&)> alongArc(double r, double a0) {
  return [r, a0](const AcGePoint3d& p) {
    const double c = std::cos(a0), s = std::sin(a0);
    return r * std::atan2(c * p.y - s * p.x, c * p.x + s * p.y);
  };
}

// The joints on a side of length `length` that develops the circle of `radius`: each cut
// at the angle a lies at radius x (a - from) along it, or at the side's length less that
// when the pattern runs the other way; every joint twice, once for each curve that meets
// there. Where the pattern begins is its seam's choice, at one of the angles `seams`.
void expectJoints(const std::vector<double>& got, double radius, const std::vector<double>& seams,
                  double length, const std::vector<double>& cuts, double scale) {
  double best = 1e300;
  for (double seam : seams) {
    std::vector<double> forward, backward;
    for (double a : cuts) {
      const double x = radius * turn(a - seam);
      if (x <= 1e-6 * scale || x >= length - 1e-6 * scale) continue;  // a cut at a corner
      for (int twice = 0; twice < 2; ++twice) {
        forward.push_back(x);
        backward.push_back(length - x);
      }
    }
    if (forward.size() != got.size()) continue;
    std::sort(forward.begin(), forward.end());
    std::sort(backward.begin(), backward.end());
    double offForward = 0.0, offBackward = 0.0;
    for (size_t i = 0; i < got.size(); ++i) {
      offForward = std::max(offForward, std::fabs(got[i] - forward[i]));
      offBackward = std::max(offBackward, std::fabs(got[i] - backward[i]));
    }
    best = std::min({best, offForward, offBackward});
  }
  std::ostringstream at;
  for (double g : got) at << " " << g;
  EXPECT_LE(best, kCornerTol * scale) << "joints at" << at.str() << " of " << length << ", none where the cuts put them";
}

// ---- Storage variants of a circle cut into arcs on one record ------------------------

// The edges of a circle record cut at the parameters `cuts` (increasing, the first 0 and
// the last 2 pi, moved on by `base`), in the loop's order: forward or backward along the
// record, starting at the arc `start`.
std::vector<EdgeOn> arcsOf(const std::string& curve, const std::vector<double>& cuts, double base,
                           bool backward, size_t start) {
  std::vector<EdgeOn> arcs;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) arcs.push_back({curve, base + cuts[k], base + cuts[k + 1]});
  if (backward) std::reverse(arcs.begin(), arcs.end());
  std::rotate(arcs.begin(), arcs.begin() + static_cast<long>(start % arcs.size()), arcs.end());
  return arcs;
}

struct Storage {
  std::vector<double> cuts;  // parameters where the circle is cut, from 0 to 2 pi
  double start;              // angle of the record's parameter 0
  double base;               // the edges' ranges run from base to base + 2 pi
  bool clockwise;            // the record runs clockwise seen from +z
  bool backward;             // the loop runs against the record
  size_t first;              // the arc the loop starts with
  std::string name() const {
    std::ostringstream s;
    s << cuts.size() - 1 << " arcs, parameter 0 at " << start << ", ranges from " << base
      << (clockwise ? ", clockwise" : ", counterclockwise") << (backward ? ", loop against it" : "")
      << ", loop starts at arc " << first;
    return s.str();
  }
  // The angles about z at which the circle is cut; the last cut is the first again.
  std::vector<double> cutAngles() const {
    std::vector<double> a;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) a.push_back(angleAt(start, clockwise, base + cuts[k]));
    return a;
  }
  // Where a face bounded all round by these arcs may be cut open: at the surface's own
  // seam (angle 0) or at one of the arcs' corners.
  std::vector<double> seams() const {
    std::vector<double> a = cutAngles();
    a.push_back(0.0);
    return a;
  }
};

std::vector<Storage> storages() {
  const std::vector<std::vector<double>> cutSets = {{0, 2.5, 2 * kPi}, {0, 1.5, 4, 2 * kPi}};
  const double starts[][2] = {{0, 0}, {0.7, -kPi}};  // parameter 0's angle, range base
  std::vector<Storage> out;
  for (const auto& cuts : cutSets)
    for (const auto& sb : starts)
      for (bool clockwise : {false, true})
        for (bool backward : {false, true})
          for (size_t first = 0; first + 1 < cuts.size(); ++first)
            out.push_back({cuts, sb[0], sb[1], clockwise, backward, first});
  return out;
}

class SharedCurves : public testing::Test {
 protected:
  void SetUp() override {
    kvhost::setTranscriptEcho(false);
    kvhost::clearTranscript();
  }
};

}  // namespace

// ---- The reader ----------------------------------------------------------------------

TEST_F(SharedCurves, EachEdgeHasItsOwnHolderOverItsOwnRange) {
  // A circle of radius 2 cut into three arcs on one record, the arcs in loop order.
  const std::vector<std::vector<EdgeOn>> loops = {{{"c", 0, 1.5}, {"c", 1.5, 4}, {"c", 4, 2 * kPi}}};
  auto r = satfix::readText(sharedCurveText(satfix::kPlane, loops, {{"c", circle(2, 0, 0, false)}}));
  LoopList out;
  ASSERT_TRUE(r->getEdgeLoops(out));
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 3u);
  // The record lists its own holder once, for the pcurves that refer to it by number.
  EXPECT_EQ(r->curves.size(), 1u);
  const double ranges[3][2] = {{0, 1.5}, {1.5, 4}, {4, 2 * kPi}};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(out[0][k], nullptr);
    for (size_t j = 0; j < k; ++j) EXPECT_NE(out[0][k], out[0][j]);
    EXPECT_EQ(out[0][k]->t0, ranges[k][0]);
    EXPECT_EQ(out[0][k]->t1, ranges[k][1]);
    EXPECT_FALSE(out[0][k]->reversed);
  }
  // The last edge in file order has the record's own holder.
  EXPECT_EQ(out[0][2], r->curves[0]);
}

TEST_F(SharedCurves, EachEdgeTurnsOnItsOwn) {
  // Two half circles on one record, the loop running against the record: both turn, each
  // its own flag; the ends then meet round the loop.
  const std::vector<std::vector<EdgeOn>> loops = {{{"c", kPi, 2 * kPi}, {"c", 0, kPi}}};
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise record" : "counterclockwise record");
    auto r = satfix::readText(sharedCurveText(satfix::kPlane, loops, {{"c", circle(2, 0, 0, clockwise)}}));
    LoopList out;
    ASSERT_TRUE(r->getEdgeLoops(out));
    ASSERT_EQ(out[0].size(), 2u);
    EXPECT_EQ(kvhost::transcript(), L"");
    ON_3dPoint s[2], e[2];
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(getSegmentEnds(out[0][k], s[k], e[k]));
    EXPECT_LT(e[0].DistanceTo(s[1]), 1e-12);
    EXPECT_LT(e[1].DistanceTo(s[0]), 1e-12);
    EXPECT_LT(s[0].DistanceTo(ON_3dPoint(2, 0, 0)), 1e-12) << "the first arc starts where its range ends";
  }
}

TEST_F(SharedCurves, SharedIntcurveIsLimitedOncePerEdge) {
  // A cubic over [0, 1] used by three edges, the last of them over the whole curve.
  const std::string cubic =
      "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 2 0 3 1 3 0 0 0 1 2 0 3 2 0 4 0 0 } I I";
  const ON_3dPoint P[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
  auto bezier = [&](double t) {
    const double u = 1 - t;
    return u * u * u * P[0] + 3 * u * u * t * P[1] + 3 * u * t * t * P[2] + t * t * t * P[3];
  };
  const double ranges[3][2] = {{0.25, 0.5}, {0.5, 0.9}, {0, 1}};
  auto r = satfix::readText(sharedCurveText(
      satfix::kPlane, {{{"c", ranges[0][0], ranges[0][1]}, {"c", ranges[1][0], ranges[1][1]}, {"c", 0, 1}}},
      {{"c", cubic}}));
  LoopList out;
  ASSERT_TRUE(r->getEdgeLoops(out));
  ASSERT_EQ(out[0].size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(out[0][k] && out[0][k]->nurbs);
    const ON_Interval d = out[0][k]->nurbs->Domain();
    EXPECT_NEAR(d[0], ranges[k][0], 1e-12);
    EXPECT_NEAR(d[1], ranges[k][1], 1e-12);
    for (double f : {0.0, 0.3, 1.0}) {
      const double t = ranges[k][0] + f * (ranges[k][1] - ranges[k][0]);
      EXPECT_LT(out[0][k]->nurbs->PointAt(t).DistanceTo(bezier(t)), 1e-12) << t;
    }
  }
}

TEST_F(SharedCurves, EdgesOnAManySpanIntcurveTakeTheirOwnSpans) {
  // A cubic B-spline of four spans over [0, 4] (knots at 1, 2, 3), used last over its
  // whole domain: that edge keeps the curve as read, which the others are measured on.
  const std::string spline =
      "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 5 0 3 1 1 2 1 3 1 4 3 "
      "0 0 0 1 2 0 2 -1 1 3 1 2 4 3 -1 5 0 0 6 2 1 } I I";
  const double ranges[][2] = {{0.5, 2.5}, {1, 3}, {0, 1}, {3, 4}, {2.2, 2.7}, {1, 1.5}, {0, 4}};
  std::vector<EdgeOn> loop;
  for (const auto& r : ranges) loop.push_back({"c", r[0], r[1]});
  auto r = satfix::readText(sharedCurveText(satfix::kPlane, {loop}, {{"c", spline}}));
  LoopList out;
  ASSERT_TRUE(r->getEdgeLoops(out));
  ASSERT_EQ(out[0].size(), loop.size());
  const ON_NurbsCurve* whole = out[0].back()->nurbs;
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->CVCount(), 7);
  for (size_t k = 0; k + 1 < loop.size(); ++k) {
    SCOPED_TRACE("range " + number(ranges[k][0]) + " to " + number(ranges[k][1]));
    const ON_NurbsCurve* c = out[0][k] ? out[0][k]->nurbs : nullptr;
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsClamped(2));
    EXPECT_EQ(c->Domain(), ON_Interval(ranges[k][0], ranges[k][1]));
    // One control point per knot inside the range, and the order's.
    int inside = 0;
    for (double knot : {1.0, 2.0, 3.0}) inside += ranges[k][0] < knot && knot < ranges[k][1];
    EXPECT_EQ(c->CVCount(), 4 + inside);
    for (int j = 0; j <= 8; ++j) {
      const double t = ranges[k][0] + j * (ranges[k][1] - ranges[k][0]) / 8;
      EXPECT_LT(c->PointAt(t).DistanceTo(whole->PointAt(t)), 1e-12) << t;
    }
  }
}

TEST_F(SharedCurves, CopiesOfASharedSplineStayWithinTheText) {
  // One long polyline curve named by many edges over nearly all of it: each edge but the
  // last would need a copy of almost the whole curve. The copies hold at most one control
  // point per 8 bytes of text; the edges beyond that have no curve the engine could take.
  const int points = 2000, edges = 60;
  std::ostringstream curve;
  curve << "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 1 open " << points;
  for (int k = 0; k < points; ++k) curve << " " << k << " 1";
  for (int k = 0; k < points; ++k) curve << " " << k << " " << k % 2 << " 0";
  curve << " } I I";
  std::vector<EdgeOn> unrelated;
  for (int k = 0; k < edges; ++k) unrelated.push_back({"c", 0.5 + 1e-3 * k, points - 1.5});
  auto r = satfix::readText(sharedCurveText(satfix::kPlane, {}, {{"c", curve.str()}}, {}, unrelated));
  size_t textBytes = 0, copied = 0, without = 0;
  for (const EntityRecord* e : r->entities) textBytes += e->text.size();
  for (const EntityRecord* e : r->entities) {
    if (e->type != kEdgeType) continue;
    const acis_edge* edge = static_cast<const acis_edge*>(e);
    if (!edge->holder)
      ++without;
    else if (edge->holder != edge->curve->getCurve())
      copied += static_cast<size_t>(edge->holder->nurbs->CVCount());
  }
  EXPECT_GT(copied, 0u);
  EXPECT_LE(copied, textBytes / 8);
  EXPECT_GT(without, 0u);
}

// ---- The whole road ------------------------------------------------------------------

TEST_F(SharedCurves, CylinderBandOfArcsOnOneRecordIsTheWholeRectangle) {
  // Radius 4, height 9: both circles cut into arcs on a record of their own.
  const double R = 4.0, H = 9.0, width = 2 * kPi * R, scale = std::max(width, H);
  for (const Storage& s : storages()) {
    SCOPED_TRACE(s.name());
    const std::vector<std::vector<EdgeOn>> loops = {arcsOf("bottom", s.cuts, s.base, s.backward, s.first),
                                                    arcsOf("top", s.cuts, s.base, !s.backward, s.first)};
    flatfix::SatRun run(sharedCurveText(coneSurface(R, 0, 1), loops,
                                        {{"bottom", circle(R, 0, s.start, s.clockwise)},
                                         {"top", circle(R, H, s.start, s.clockwise)}}));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.f->getSurfaceKind(), kKindConeDescription);
    const auto curves = flatfix::curvesOf(run.f->outline());
    const double x0 = flatfix::leastX(curves);
    const std::vector<Side> sides = flatfix::rectangle(x0, width, H);
    flatfix::expectOutline(curves, sides, scale);
    for (int k : {0, 2}) {
      SCOPED_TRACE(sides[k].name);
      expectJoints(jointsOn(curves, sides[k], alongX(x0), width, scale), R, s.seams(), width, s.cutAngles(),
                   scale);
    }
  }
}

TEST_F(SharedCurves, FrustumOfArcsOnOneRecordIsTheWholeSector) {
  // Radii 10 at z = 0 and 5 at z = 10: slant radii sqrt 500 and sqrt 125 about the apex's
  // image, the sector's angle 2 pi 10 / sqrt 500.
  const double R0 = 10, R1 = 5, H = 10;
  const double rho0 = std::sqrt(500.0), rho1 = std::sqrt(125.0), sweep = 2 * kPi * R0 / rho0;
  const double sine = -5.0 / rho1, cosine = 10.0 / rho1;
  for (const Storage& s : storages()) {
    SCOPED_TRACE(s.name());
    const std::vector<std::vector<EdgeOn>> loops = {arcsOf("bottom", s.cuts, s.base, s.backward, s.first),
                                                    arcsOf("top", s.cuts, s.base, !s.backward, s.first)};
    flatfix::SatRun run(sharedCurveText(coneSurface(R0, sine, cosine), loops,
                                        {{"bottom", circle(R0, 0, s.start, s.clockwise)},
                                         {"top", circle(R1, H, s.start, s.clockwise)}}));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.f->getSurfaceKind(), kKindConeDescription);
    const auto curves = flatfix::curvesOf(run.f->outline());
    const double a0 = flatfix::leastAngle(curves);
    const std::vector<Side> sides = flatfix::sector(rho1, rho0, a0, sweep);
    flatfix::expectOutline(curves, sides, rho0);
    // Along each arc the pattern keeps the circle's own arc length.
    for (int k : {0, 1}) {
      SCOPED_TRACE(sides[k].name);
      const double rho = k ? rho1 : rho0, r = k ? R1 : R0;
      expectJoints(jointsOn(curves, sides[k], alongArc(rho, a0), 2 * kPi * r, rho0), r, s.seams(),
                   2 * kPi * r, s.cutAngles(), rho0);
    }
  }
}

TEST_F(SharedCurves, CylinderBandWithAnIntcurveCutIntoEdges) {
  // The top circle as one exact NURBS circle (its knots are its angles) used by edges over
  // different ranges; the bottom circle one ellipse edge.
  const double R = 3.0, H = 5.0, width = 2 * kPi * R, scale = std::max(width, H);
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve(ON_3dPoint(0, 0, H), R, 2 * kPi));
  const std::vector<std::vector<double>> cutSets = {
      {0, kPi, 2 * kPi}, {0, kPi / 2, 2 * kPi}, {0, kPi / 2, 3 * kPi / 2, 2 * kPi}};
  for (const auto& cuts : cutSets)
    for (bool backward : {false, true})
      for (size_t first = 0; first + 1 < cuts.size(); ++first) {
        Storage s{cuts, 0, 0, false, backward, first};
        SCOPED_TRACE(s.name());
        const std::vector<std::vector<EdgeOn>> loops = {{{"bottom", 0, 2 * kPi}},
                                                        arcsOf("top", cuts, 0, backward, first)};
        flatfix::SatRun run(sharedCurveText(coneSurface(R, 0, 1), loops,
                                            {{"bottom", circle(R, 0, 0, false)}, {"top", satfix::intcurve(*top)}}));
        ASSERT_TRUE(run.ok);
        const auto curves = flatfix::curvesOf(run.f->outline());
        const double x0 = flatfix::leastX(curves);
        const std::vector<Side> sides = flatfix::rectangle(x0, width, H);
        flatfix::expectOutline(curves, sides, scale);
        SCOPED_TRACE(sides[2].name);
        expectJoints(jointsOn(curves, sides[2], alongX(x0), width, scale), R, s.seams(), width, s.cutAngles(),
                     scale);
      }
}

TEST_F(SharedCurves, CylinderPatchWithAnUnrelatedEdgeOnOneOfItsCurves) {
  // A patch of the cylinder of radius 10 from the angle 0 to 2, height 20: its base and its
  // top each two arcs on one record, between two rulings. A fifth edge, in no loop, uses
  // one of those records over another range, in front of the patch's edges or after them.
  const double R = 10, H = 20, angle = 2.0, width = R * angle, scale = std::max(width, H);
  double lUp = 0, lDown = 0;
  const ON_3dPoint b0(R, 0, 0), b1(R * std::cos(angle), R * std::sin(angle), 0);
  const ON_3dPoint t0 = b0 + ON_3dVector(0, 0, H), t1 = b1 + ON_3dVector(0, 0, H);
  auto line = [](const ON_3dPoint& a, const ON_3dPoint& b, double& length) {
    ON_3dVector d = b - a;
    length = d.Length();
    d.Unitize();
    return satfix::straight(a.x, a.y, a.z, d.x, d.y, d.z);
  };
  const std::map<std::string, std::string> curves = {{"base", circle(R, 0, 0, false)},
                                                     {"top", circle(R, H, 0, false)},
                                                     {"up", line(b1, t1, lUp)},
                                                     {"down", line(t0, b0, lDown)}};
  const std::vector<EdgeOn> patch = {{"base", 0, 0.8},       {"base", 0.8, angle}, {"up", 0, lUp},
                                     {"top", 1.3, angle},    {"top", 0, 1.3},      {"down", 0, lDown}};
  const struct {
    const char* name;
    EdgeOn unrelated;
  } fifth[] = {{"on the base over the rest of the circle", {"base", angle, 2 * kPi}},
               {"on the base over a range inside the patch's", {"base", 0.2, 1.1}},
               {"on the top over the whole circle", {"top", 0, 2 * kPi}}};
  for (const auto& f : fifth)
    for (bool first : {true, false})
      for (size_t start = 0; start < patch.size(); ++start) {
        SCOPED_TRACE(std::string(f.name) + (first ? ", written first" : ", written last") +
                     ", loop starts at edge " + std::to_string(start));
        std::vector<EdgeOn> loop = patch;
        std::rotate(loop.begin(), loop.begin() + static_cast<long>(start), loop.end());
        flatfix::SatRun run(sharedCurveText(coneSurface(R, 0, 1), {loop}, curves,
                                            first ? std::vector<EdgeOn>{f.unrelated} : std::vector<EdgeOn>{},
                                            first ? std::vector<EdgeOn>{} : std::vector<EdgeOn>{f.unrelated}));
        ASSERT_TRUE(run.ok);
        const auto out = flatfix::curvesOf(run.f->outline());
        EXPECT_EQ(out.size(), patch.size());
        const double x0 = flatfix::leastX(out);
        const std::vector<Side> sides = flatfix::rectangle(x0, width, H);
        flatfix::expectOutline(out, sides, scale);
        for (int k : {0, 2}) {
          SCOPED_TRACE(sides[k].name);
          // The patch is cut open along one of its rulings, at the angle 0 or 2.
          expectJoints(jointsOn(out, sides[k], alongX(x0), width, scale), R, {0.0}, width, {k ? 1.3 : 0.8},
                       scale);
        }
      }
}
