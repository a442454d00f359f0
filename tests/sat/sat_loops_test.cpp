#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "acadhost.h"
#include "sat_fixtures.h"

using satfix::Edge;
using satfix::ellipse;
using satfix::faceText;
using satfix::readText;
using satfix::straight;

namespace {

const double kPi = 3.14159265358979323846;
// Points read from short decimal text and evaluated on lines and circles.
const double kTol = 1e-9;

std::string closureMessage(double tol) {
  char buf[128];
  std::snprintf(buf, sizeof buf, " the boundary for the sruface is not closed within the tolerance: %f \n",
                tol);
  return buf;
}

std::string transcript() {
  std::wstring w = kvhost::transcript();
  return std::string(w.begin(), w.end());
}

std::vector<bool> flags(const std::vector<CurveHolder*>& loop) {
  std::vector<bool> f;
  for (const CurveHolder* h : loop) f.push_back(h->reversed);
  return f;
}

// Every curve of the loop starts where the one before it ends, in traversal order.
double largestGap(const std::vector<CurveHolder*>& loop) {
  double gap = 0;
  for (size_t i = 1; i < loop.size(); ++i) {
    ON_3dPoint s0, e0, s1, e1;
    getSegmentEnds(loop[i - 1], s0, e0);
    getSegmentEnds(loop[i], s1, e1);
    gap = std::max(gap, e0.DistanceTo(s1));
  }
  return gap;
}

// A flat spline square of side 4 and the parameter-space line from (u0, v0) to (u1, v1).
const char* const kSquare =
    "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none none 2 2 0 1 1 1 0 "
    "1 1 1 0 0 0 4 0 0 0 4 0 4 4 0 } I I I I";

std::string pcurve(double u0, double v0, double u1, double v1) {
  std::ostringstream s;
  s << "pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 " << u0 << " " << v0 << " " << u1
    << " " << v1 << " } 0 0";
  return s.str();
}

// The boundary of the spline square, with its parameter-space curves.
std::vector<Edge> squareEdges() {
  std::vector<Edge> edges = satfix::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  edges[0].pcurve = pcurve(0, 0, 1, 0);
  edges[1].pcurve = pcurve(1, 0, 1, 1);
  edges[2].pcurve = pcurve(1, 1, 0, 1);
  edges[3].pcurve = pcurve(0, 1, 0, 0);
  return edges;
}

class SatLoops : public testing::Test {
 protected:
  void SetUp() override {
    kvhost::setTranscriptEcho(false);
    kvhost::clearTranscript();
  }
};

}  // namespace

TEST_F(SatLoops, ClosureOfStraightLoops) {
  // A square of side 4: the closure tolerance is 0.01 x 4.
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    std::vector<bool> reversed;
    bool closed;
  } cases[] = {
      {"in order",
       {{straight(0, 0, 0, 1, 0, 0), 0, 4},
        {straight(4, 0, 0, 0, 1, 0), 0, 4},
        {straight(4, 4, 0, -1, 0, 0), 0, 4},
        {straight(0, 4, 0, 0, -1, 0), 0, 4}},
       {false, false, false, false},
       true},
      {"second stored backwards",
       {{straight(0, 0, 0, 1, 0, 0), 0, 4},
        {straight(4, 4, 0, 0, -1, 0), 0, 4},
        {straight(4, 4, 0, -1, 0, 0), 0, 4},
        {straight(0, 4, 0, 0, -1, 0), 0, 4}},
       {false, true, false, false},
       true},
      {"first stored backwards",
       {{straight(4, 0, 0, -1, 0, 0), 0, 4},
        {straight(4, 0, 0, 0, 1, 0), 0, 4},
        {straight(4, 4, 0, -1, 0, 0), 0, 4},
        {straight(0, 4, 0, 0, -1, 0), 0, 4}},
       {true, false, false, false},
       true},
      {"gap below the tolerance",
       {{straight(0, 0, 0, 1, 0, 0), 0, 4},
        {straight(4.03, 0, 0, 0, 1, 0), 0, 4},
        {straight(4.03, 4, 0, -1, 0, 0), 0, 4.03},
        {straight(0, 4, 0, 0, -1, 0), 0, 4}},
       {false, false, false, false},
       true},
      {"gap above the tolerance",
       {{straight(0, 0, 0, 1, 0, 0), 0, 4},
        {straight(4.05, 0, 0, 0, 1, 0), 0, 4},
        {straight(4.05, 4, 0, -1, 0, 0), 0, 4.05},
        {straight(0, 4, 0, 0, -1, 0), 0, 4}},
       {false, true, false, false},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    auto r = readText(faceText(satfix::kPlane, {c.edges}));
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 4u);
    EXPECT_EQ(flags(loops[0]), c.reversed);
    EXPECT_EQ(transcript(), c.closed ? "" : closureMessage(0.04));
    if (c.closed) {
      EXPECT_LT(largestGap(loops[0]), 0.04);
    }
    EXPECT_FALSE(r->apexLoop);
  }
}

TEST_F(SatLoops, ClosureOfArcs) {
  {
    SCOPED_TRACE("two half circles: both turned");
    auto r = readText(faceText(satfix::kPlane, {{{ellipse(0, 0, 0, 0, 0, 1, 2, 0, 0, 1), 0, kPi},
                                                 {ellipse(0, 0, 0, 0, 0, 1, 2, 0, 0, 1), kPi, 2 * kPi}}}));
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_EQ(loops[0].size(), 2u);
    EXPECT_EQ(flags(loops[0]), std::vector<bool>({true, true}));
    EXPECT_LT(largestGap(loops[0]), kTol);
    EXPECT_EQ(transcript(), "");
  }
  {
    SCOPED_TRACE("one coedge: one curve, nothing turned");
    auto r = readText(faceText(satfix::kPlane, {{{ellipse(0, 0, 0, 0, 0, 1, 2, 0, 0, 1), 0, 2 * kPi}}}));
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_EQ(loops[0].size(), 1u);
    EXPECT_FALSE(loops[0][0]->reversed);
    EXPECT_EQ(loops[0][0]->t1, 2 * kPi);
  }
}

TEST_F(SatLoops, SegmentLengthsAndEnds) {
  ON_Plane xy;
  CurveHolder el;
  el.ellipse = new ON_Ellipse(xy, 2, 3);
  el.t0 = 0;
  el.t1 = 3.14159;
  EXPECT_NEAR(getSegmentLength(&el), 9.424785, 1e-9);

  CurveHolder line;
  line.nurbs = new ON_NurbsCurve;
  ON_LineCurve(ON_3dPoint(1, 1, 1), ON_3dPoint(4, 5, 1)).GetNurbForm(*line.nurbs);
  EXPECT_NEAR(getSegmentLength(&line), 5, 1e-9);
  CurveHolder empty;
  EXPECT_EQ(getSegmentLength(&empty), 10000);

  ON_3dPoint s(7, 7, 7), e(7, 7, 7);
  EXPECT_FALSE(getSegmentEnds(&empty, s, e));
  EXPECT_EQ(s, ON_3dPoint(7, 7, 7));
  line.reversed = true;
  ASSERT_TRUE(getSegmentEnds(&line, s, e));
  EXPECT_EQ(s, ON_3dPoint(4, 5, 1));
  ASSERT_TRUE(getSegmentEndsUnturned(&line, s, e));
  EXPECT_EQ(s, ON_3dPoint(1, 1, 1));
}

TEST_F(SatLoops, NegativeLengthMakesTheToleranceNegative) {
  // The second arc runs from 1 down to 0: its length is negative.
  auto r = readText(faceText(satfix::kPlane, {{{ellipse(0, 0, 0, 0, 0, 1, 1, 0, 0, 1), 0, 1},
                                               {ellipse(0, 0, 0, 0, 0, 1, 1, 0, 0, 1), 1, 0}}}));
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  const double tol = ((0.0 - 1.0) / 3.14159 * 0.5) * (1 * 6.28319) * 0.01;
  EXPECT_EQ(flags(loops[0]), std::vector<bool>({false, true}));
  EXPECT_EQ(transcript(), closureMessage(tol));
}

TEST_F(SatLoops, ApexLoops) {
  const std::vector<Edge> apex = {{"", 0, 0}};
  const std::vector<Edge> base = {{ellipse(0, 0, 0, 0, 0, 1, 3, 0, 0, 1), 0, 2 * kPi}};
  {
    SCOPED_TRACE("cone face: the apex loop is an empty entry");
    auto r = readText(faceText(satfix::coneSurface(3, 0.6, 0.8), {apex, base}));
    ASSERT_TRUE(r->cone);
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_TRUE(loops[0].empty());
    EXPECT_EQ(loops[1].size(), 1u);
    EXPECT_TRUE(r->apexLoop);
    EXPECT_TRUE(r->getApexLoop());
  }
  {
    SCOPED_TRACE("no cone: an edge without curve fails the loops");
    auto r = readText(faceText(satfix::kPlane, {base, apex}));
    LoopList loops;
    EXPECT_FALSE(r->getEdgeLoops(loops));
    EXPECT_EQ(loops.size(), 1u) << "the loops read before the failure stay";
    EXPECT_FALSE(r->apexLoop);
  }
}

TEST_F(SatLoops, BrokenLoops) {
  const std::string badEllipse = "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 x 0 0 1 I I";
  struct Case {
    const char* name;
    std::string surface;
    std::vector<Edge> edges;
    bool ok;
    std::vector<bool> read;  // per entry of the loop: a holder, or null for an unread curve
  } cases[] = {
      {"a later edge without curve", satfix::kPlane,
       {{straight(0, 0, 0, 1, 0, 0), 0, 1}, {"", 0, 0}}, false, {}},
      {"a later curve without holder keeps its place", satfix::kPlane,
       {{straight(0, 0, 0, 1, 0, 0), 0, 1}, {badEllipse, 0, 1}, {straight(1, 0, 0, -1, 0, 0), 0, 1}},
       true, {true, false, true}},
      {"first curve without holder, no cone", satfix::kPlane,
       {{badEllipse, 0, 1}, {straight(0, 0, 0, 1, 0, 0), 0, 1}}, false, {}},
      {"first curve without holder, with a cone", satfix::coneSurface(1, 0, 1),
       {{badEllipse, 0, 1}, {straight(0, 0, 0, 1, 0, 0), 0, 1}}, true, {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = readText(faceText(c.surface, {c.edges}));
    LoopList loops;
    EXPECT_EQ(r->getEdgeLoops(loops), c.ok);
    if (c.ok) {
      ASSERT_EQ(loops.size(), 1u);
      ASSERT_EQ(loops[0].size(), c.read.size());
      for (size_t k = 0; k < c.read.size(); ++k) EXPECT_EQ(loops[0][k] != nullptr, c.read[k]) << k;
    } else {
      EXPECT_TRUE(loops.empty());
    }
  }
}

TEST_F(SatLoops, UnreadCurveLeavesTheClosureTestToTheCurvesAroundIt) {
  // The square (0, 0) (4, 0) (4, 4) (0, 4): its second side on an ellipse record that does
  // not read, its fourth stored from (0, 0) to (0, 4). Across the unread side there is no
  // gap to report; the curves after it, round to the first, still meet end to start.
  const std::string badEllipse = "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 x 0 0 1 I I";
  auto r = readText(faceText(satfix::kPlane, {{{straight(0, 0, 0, 1, 0, 0), 0, 4},
                                               {badEllipse, 0, 1},
                                               {straight(4, 4, 0, -1, 0, 0), 0, 4},
                                               {straight(0, 0, 0, 0, 1, 0), 0, 4}}}));
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 4u);
  EXPECT_EQ(loops[0][1], nullptr);
  std::vector<CurveHolder*> read = {loops[0][2], loops[0][3], loops[0][0]};
  EXPECT_EQ(flags(read), std::vector<bool>({false, true, false}));
  EXPECT_LT(largestGap(read), kTol);
  EXPECT_EQ(transcript(), "");
}

TEST_F(SatLoops, RingsAsLongAsTheTextMakesThem) {
  // A polygon on a circle, one coedge per side: a ring of any length is read whole, also
  // past the 10,001 coedges after the first that the walk once followed at most.
  const int n = 10004;
  std::vector<ON_3dPoint> pts;
  for (int i = 0; i < n; ++i)
    pts.emplace_back(100 * std::cos(2 * kPi * i / n), 100 * std::sin(2 * kPi * i / n), 0);
  auto r = readText(faceText(satfix::kPlane, {satfix::polygon(pts)}));
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].size(), static_cast<size_t>(n));
  EXPECT_LT(largestGap(loops[0]), kTol);
}

TEST_F(SatLoops, RingsThatNeverReturn) {
  // The triangle's coedges are records 6, 7, 8; the last one's next is changed.
  struct Case {
    const char* name;
    const char* next;
  } cases[] = {
      {"the last coedge names itself", "$8"},
      {"the last coedge names the second, which the walk passed", "$7"},
      {"the last coedge names no next coedge", "$-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = faceText(satfix::kPlane, {satfix::polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})});
    const std::string from = "coedge $-1 -1 $-1 $6 $7";
    const std::string to = std::string("coedge $-1 -1 $-1 ") + c.next + " $7";
    text.replace(text.find(from), from.size(), to);
    auto r = readText(text);
    LoopList loops;
    EXPECT_FALSE(r->getEdgeLoops(loops));
  }
}

TEST_F(SatLoops, CoedgeBelongsToOneLoop) {
  // Two loops of the spline square, records 5 and 22, their coedges 6 to 9 and 23 to 26;
  // each coedge names its loop as its owner. The edits make the second loop name the
  // first loop's ring, or take the owner away, or give a coedge another loop.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    bool ok;
  } cases[] = {
      {"each loop its own ring", {}, true},
      {"the second loop names the first one's ring",
       {{"loop $-1 -1 $-1 $-1 $23 $3", "loop $-1 -1 $-1 $-1 $6 $3"}}, false},
      {"the second loop names the first one's ring, whose coedges name no owner",
       {{"loop $-1 -1 $-1 $-1 $23 $3", "loop $-1 -1 $-1 $-1 $6 $3"}, {" forward $5 ", " forward $-1 "}},
       false},
      {"a coedge of the first ring names the second loop", {{"$11 forward $5 ", "$11 forward $22 "}}, false},
      {"coedges that name no owner", {{" forward $5 ", " forward $-1 "}, {" forward $22 ", " forward $-1 "}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = faceText(kSquare, {squareEdges(), squareEdges()});
    for (const auto& e : c.edits) {
      ASSERT_NE(text.find(e.first), std::string::npos) << e.first;
      for (size_t at = text.find(e.first); at != std::string::npos; at = text.find(e.first, at))
        text.replace(at, e.first.size(), e.second);
    }
    auto r = readText(text);
    LoopList loops, params;
    EXPECT_EQ(r->getEdgeLoops(loops), c.ok);
    EXPECT_EQ(r->getParamLoops(params), c.ok);
    if (c.ok) {
      EXPECT_EQ(loops.size(), 2u);
      EXPECT_EQ(params.size(), 2u);
    } else {
      EXPECT_LE(loops.size(), 1u) << "only the first loop is read";
      EXPECT_LE(params.size(), 1u);
    }
  }
}

TEST_F(SatLoops, EdgeBordersTheFaceAtMostTwice) {
  // Two loops of the spline square as above, the first loop's edges records 10 to 13.
  // The edits make coedges name an edge of the first loop instead of their own: an edge
  // may border the face twice, in one loop (a seam) or in two, but never a third time,
  // wherever the uses stand.
  const auto uses = [](int coedge, int edge) {
    const int at = coedge < 22 ? 6 : 23, k = coedge - at, n = 4, loop = at - 1;
    const std::string head = "coedge $-1 -1 $-1 $" + std::to_string(at + (k + 1) % n) + " $" +
                             std::to_string(at + (k + n - 1) % n) + " $-1 $";
    return std::make_pair(head + std::to_string(loop + 1 + n + k) + " forward $" + std::to_string(loop),
                          head + std::to_string(edge) + " forward $" + std::to_string(loop));
  };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    size_t loops;  // the loops read before the first that fails: 2 when none fails
  } cases[] = {
      {"every edge once", {}, 2},
      {"an edge twice in its own loop", {uses(8, 10)}, 2},
      {"an edge once in each loop", {uses(23, 10)}, 2},
      {"an edge three times in its own loop", {uses(7, 10), uses(8, 10)}, 0},
      {"an edge once in its own loop and twice in the second", {uses(23, 10), uses(25, 10)}, 1},
      {"an edge twice in its own loop and again in the second", {uses(8, 10), uses(24, 10)}, 1},
      {"a second loop of four coedges on the first loop's edge",
       {uses(23, 10), uses(24, 10), uses(25, 10), uses(26, 10)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = faceText(kSquare, {squareEdges(), squareEdges()});
    for (const auto& e : c.edits) {
      ASSERT_NE(text.find(e.first), std::string::npos) << e.first;
      text.replace(text.find(e.first), e.first.size(), e.second);
    }
    auto r = readText(text);
    LoopList loops, params;
    EXPECT_EQ(r->getEdgeLoops(loops), c.loops == 2);
    EXPECT_EQ(r->getParamLoops(params), c.loops == 2);
    EXPECT_EQ(loops.size(), c.loops);
    EXPECT_EQ(params.size(), c.loops);
  }
}

TEST_F(SatLoops, LoopChainThatComesBackEndsThere) {
  // Loops of the spline square are 17 records apart, the first at record 5; the last loop
  // of the chain names loop `back` as its next loop.
  struct Case {
    const char* name;
    int loops;
    int back;
  } cases[] = {
      {"the only loop names itself", 1, 0},
      {"the second loop names the first", 2, 0},
      {"the second loop names itself", 2, 1},
      {"the third loop names the second", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = faceText(kSquare, std::vector<std::vector<Edge>>(c.loops, squareEdges()));
    const int last = 5 + 17 * (c.loops - 1);
    const std::string from = "loop $-1 -1 $-1 $-1 $" + std::to_string(last + 1) + " $3";
    const std::string to = "loop $-1 -1 $-1 $" + std::to_string(5 + 17 * c.back) + " $" +
                           std::to_string(last + 1) + " $3";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
    auto r = readText(text);
    LoopList loops, params;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_TRUE(r->getParamLoops(params));
    // Every loop of the chain once, each with its four sides.
    ASSERT_EQ(loops.size(), static_cast<size_t>(c.loops));
    ASSERT_EQ(params.size(), static_cast<size_t>(c.loops));
    for (int l = 0; l < c.loops; ++l) {
      EXPECT_EQ(loops[l].size(), 4u);
      EXPECT_EQ(params[l].size(), 4u);
      EXPECT_LT(largestGap(loops[l]), kTol);
    }
  }
}

TEST_F(SatLoops, NumberBeyondADoubleIsNoEdgeParameter) {
  // Two half circles of radius 2; the second edge's end "1e999" does not read, so the edge
  // keeps the end it had (0) instead of an infinite angle.
  std::string text = faceText(satfix::kPlane, {{{ellipse(0, 0, 0, 0, 0, 1, 2, 0, 0, 1), 0, kPi},
                                                 {ellipse(0, 0, 0, 0, 0, 1, 2, 0, 0, 1), kPi, 12345}}});
  text.replace(text.find("12345"), 5, "1e999");
  auto r = readText(text);
  const acis_edge* second = dynamic_cast<const acis_edge*>(r->entities.at(9));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->error, kEdgeParamsError);
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops[0].size(), 2u);
  EXPECT_EQ(loops[0][1]->t0, kPi);
  EXPECT_EQ(loops[0][1]->t1, 0.0);
  for (const CurveHolder* h : loops[0]) {
    ON_3dPoint s, e;
    ASSERT_TRUE(getSegmentEnds(h, s, e));
    EXPECT_NEAR(s.DistanceTo(ON_3dPoint(0, 0, 0)), 2.0, kTol);
    EXPECT_NEAR(e.DistanceTo(ON_3dPoint(0, 0, 0)), 2.0, kTol);
  }
}

TEST_F(SatLoops, LengthsOfExtremeCurves) {
  // A cubic whose control points lie on the x axis at 0, 1e7, 1 and 2 runs out and back
  // along the axis: its length is the total variation of x(t), taken between the zeros of
  // x'(t) = 3 (a t^2 + b t + c).
  const double P[4] = {0, 1e7, 1, 2};
  auto x = [&](double t) {
    const double u = 1 - t;
    return P[0] * u * u * u + 3 * P[1] * u * u * t + 3 * P[2] * u * t * t + P[3] * t * t * t;
  };
  const double A = P[1] - P[0], B = P[2] - P[1], C = P[3] - P[2];
  const double a = A - 2 * B + C, b = 2 * (B - A), c = A;
  const double q = -0.5 * (b - std::sqrt(b * b - 4 * a * c));  // b < 0
  const double r1 = std::min(q / a, c / q), r2 = std::max(q / a, c / q);
  ASSERT_TRUE(0 < r1 && r1 < r2 && r2 < 1);
  const double variation =
      std::fabs(x(r1) - x(0)) + std::fabs(x(r2) - x(r1)) + std::fabs(x(1) - x(r2));
  std::ostringstream cubic;
  cubic.precision(17);
  cubic << "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 2 0 3 1 3";
  for (double p : P) cubic << " " << p << " 0 0";
  cubic << " } I I I I";

  struct Case {
    const char* name;
    Edge edge;
    double length;
  } cases[] = {
      {"straight edge over 0 to -1e308", {straight(0, 0, 0, 1, 0, 0), 0, -1e308}, 1e308},
      {"cubic with a control point at 1e7", {cubic.str(), 0, 1}, variation},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The closure test measures every curve after the first.
    auto r = readText(faceText(satfix::kPlane, {{{straight(0, 0, 0, 1, 0, 0), 0, 1}, k.edge}}));
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    ASSERT_EQ(loops[0].size(), 2u);
    EXPECT_NEAR(getSegmentLength(loops[0][1]), k.length, 1e-9 * k.length);
  }
}

TEST_F(SatLoops, ParamLoops) {
  const std::string square = kSquare;
  const std::vector<Edge> edges = squareEdges();
  {
    SCOPED_TRACE("spline face with its own pcurves");
    auto r = readText(faceText(square, {edges}));
    ASSERT_TRUE(r->getSurfaceHolder());
    LoopList loops;
    ASSERT_TRUE(r->getEdgeLoops(loops));
    LoopList params;
    ASSERT_TRUE(r->getParamLoops(params));
    ASSERT_EQ(params.size(), 1u);
    ASSERT_EQ(params[0].size(), 4u);
    // Each parameter-space curve maps onto its 3D edge.
    const ON_NurbsSurface* s = r->getSurfaceHolder()->surface;
    for (size_t i = 0; i < 4; ++i) {
      ON_3dPoint uv = params[0][i]->nurbs->PointAtStart();
      ON_3dPoint p3 = loops[0][i]->nurbs->PointAtStart();
      EXPECT_LT(s->PointAt(uv.x, uv.y).DistanceTo(p3), kTol) << i;
      EXPECT_EQ(uv.z, 0);
      EXPECT_EQ(params[0][i]->t1, 0);
    }
  }
  {
    SCOPED_TRACE("a coedge without pcurve");
    std::vector<Edge> missing = edges;
    missing[2].pcurve.clear();
    auto r = readText(faceText(square, {missing}));
    LoopList params;
    EXPECT_FALSE(r->getParamLoops(params));
  }
  {
    SCOPED_TRACE("a cone in the text: no parameter loops, although a spline surface is there");
    int base = 0;
    faceText(satfix::coneSurface(1, 0, 1), {edges}, {}, &base);
    auto r = readText(faceText(satfix::coneSurface(1, 0, 1), {edges}, {square}));
    EXPECT_EQ(r->surfaces.size(), 1u);
    ASSERT_TRUE(r->cone);
    LoopList params;
    EXPECT_FALSE(r->getParamLoops(params));
    EXPECT_TRUE(params.empty());
  }
  {
    SCOPED_TRACE("no spline surface at all");
    auto r = readText(faceText(satfix::kPlane, {edges}));
    LoopList params;
    EXPECT_FALSE(r->getParamLoops(params));
  }
}

TEST_F(SatLoops, NoFace) {
  auto r = readText(std::string(satfix::header(7)) + "body $-1 -1 $-1 $-1 $-1 $-1 #\n");
  LoopList loops;
  EXPECT_FALSE(r->getEdgeLoops(loops));
  EXPECT_FALSE(r->getParamLoops(loops));
  auto faceless = readText(faceText(satfix::kPlane, {}));
  EXPECT_TRUE(faceless->getEdgeLoops(loops));
  EXPECT_TRUE(loops.empty());
}

// A band of a cylinder cut open along one seam ruling that two coedges of its loop use, up
// and then down: the loop closes, whichever coedge it starts with, whichever way it runs
// and however its curves are stored, so the closure test has nothing to say.
TEST_F(SatLoops, SeamEdgeUsedTwiceClosesTheLoop) {
  const double R = 3, H = 6;
  for (int stored = 0; stored < 8; ++stored)
    for (int start = 0; start < 4; ++start)
      for (bool backwards : {false, true}) {
        const bool bottomDown = stored & 1, topDown = stored & 2, seamDown = stored & 4;
        SCOPED_TRACE(testing::Message() << "stored " << stored << ", start " << start
                                        << (backwards ? ", run backwards" : ""));
        const std::vector<satfix::SharedEdge> edges = {
            {ellipse(0, 0, 0, 0, 0, bottomDown ? -1 : 1, R, 0, 0, 1), 0, 2 * kPi},
            {ellipse(0, 0, H, 0, 0, topDown ? -1 : 1, R, 0, 0, 1), 0, 2 * kPi},
            {seamDown ? straight(R, 0, H, 0, 0, -1) : straight(R, 0, 0, 0, 0, 1), 0, H}};
        std::vector<satfix::Use> ring = {{0, false}, {2, false}, {1, true}, {2, true}};
        if (backwards) {
          std::reverse(ring.begin(), ring.end());
          for (satfix::Use& u : ring) u.reversed = !u.reversed;
        }
        std::rotate(ring.begin(), ring.begin() + start, ring.end());
        kvhost::clearTranscript();
        auto r = readText(satfix::sharedFaceText(satfix::coneSurface(R, 0, 1), edges, {ring}));
        LoopList loops;
        ASSERT_TRUE(r->getEdgeLoops(loops));
        ASSERT_EQ(loops.size(), 1u);
        ASSERT_EQ(loops[0].size(), 4u);
        EXPECT_EQ(transcript(), "");
      }
}
