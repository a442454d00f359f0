/*
 * Tests helpers that work on chains of 3D curves: reading a curve's two ends, checking whether one
 * curve lies on another or touches it at an end, deciding whether a chain closes, turning curves
 * so each starts where the previous one ends, gathering loose curves into closed chains, and
 * cutting a single closed curve in two. A second group covers NURBS-library loops (reversal,
 * sampling, clockwise test) and copying a curve by kind. Chains hold raw pointers, so the Curves
 * and OnLoop helpers own the curves for the length of a test. A curve whose ends cannot be read
 * produces a fixed message on standard output, which tests capture and compare.
 */
#include "curve_chains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "acadhost.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "gepoly3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Ends of the curves below are exact or one trigonometric evaluation away.
constexpr double kTol = 1e-9;

// Printed once for each curve whose ends cannot be read; tests compare captured output with one or
// more copies of it.
const std::string kUnknown = "getEntityEnds: the entity is not known\n";

// Curves made for one test and freed with it; the chain holds raw pointers.
struct Curves {
  // chain is declared after owned, so it is destroyed first and never outlives the curves it
  // points to.
  std::vector<std::unique_ptr<AcGeCurve3d>> owned;
  CurveChain chain;
  // The pointer is returned so a test can keep a handle on one curve after a helper reorders the
  // chain or turns curves in place.
  AcGeCurve3d* add(AcGeCurve3d* c) {
    owned.emplace_back(c);
    chain.append(c);
    return c;
  }
  AcGeCurve3d* seg(const AcGePoint3d& a, const AcGePoint3d& b) { return add(new AcGeLineSeg3d(a, b)); }
};

void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want) {
  EXPECT_NEAR(got.distanceTo(want), 0.0, kTol) << "(" << got.x << ", " << got.y << ", " << got.z << ")";
}

// Each curve of the chain starts where the previous one ends.
bool headToTail(const CurveChain& chain, bool closed) {
  const int n = chain.length();
  // An open chain checks pairs 0 to n - 2; a closed chain adds the pair (n - 1, 0) through the
  // modulo, so with n = 4 the last pair checked is curve 3 against curve 0. An empty chain checks
  // nothing and counts as head to tail.
  for (int i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    AcGePoint3d s0, e0, s1, e1;
    getEntityEnds(chain[i], s0, e0);
    getEntityEnds(chain[(i + 1) % n], s1, e1);
    if (e0.distanceTo(s1) > 1e-9) return false;
  }
  return true;
}

TEST(GetEntityEnds, EndsByKind) {
  AcGePoint3dArray pl;
  pl.append(AcGePoint3d(0, 0, 0));
  pl.append(AcGePoint3d(1, 2, 0));
  pl.append(AcGePoint3d(3, 2, 1));
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) k.append(x);
  struct Case {
    const char* name;
    std::unique_ptr<AcGeCurve3d> c;
    AcGePoint3d s, e;
  };
  std::vector<Case> cases;
  cases.push_back({"line segment", std::make_unique<AcGeLineSeg3d>(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)),
                   {1, 2, 3}, {4, 5, 6}});
  // A full circle starts and ends at the centre plus the radius along the reference axis: (1 + 2,
  // 1, 0).
  cases.push_back({"full circle", std::make_unique<AcGeCircArc3d>(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0),
                   {3, 1, 0}, {3, 1, 0}});
  cases.push_back({"quarter arc",
                   std::make_unique<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0,
                                                   0.0, kPi / 2),
                   {2, 0, 0}, {0, 2, 0}});
  // Major radius 3 along x, swept from 0 to pi, so it runs from (3, 0, 0) to (-3, 0, 0).
  cases.push_back({"half ellipse",
                   std::make_unique<AcGeEllipArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 3.0,
                                                    1.0, 0.0, kPi),
                   {3, 0, 0}, {-3, 0, 0}});
  cases.push_back({"polyline", std::make_unique<AcGePolyline3d>(pl), {0, 0, 0}, {3, 2, 1}});
  // Degree 2 with the clamped knots {0, 0, 0, 1, 1, 1} passes through the first and last control
  // points, so its ends match the polyline's.
  cases.push_back({"NURBS curve", std::make_unique<AcGeNurbCurve3d>(2, k, pl), {0, 0, 0}, {3, 2, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3d s, e;
    ASSERT_TRUE(getEntityEnds(c.c.get(), s, e));
    expectPoint(s, c.s);
    expectPoint(e, c.e);
  }
}

TEST(GetEntityEnds, UnboundedLineIsNotKnown) {
  const AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
  // s and e are only seeded; the test checks the return value and the printed message.
  AcGePoint3d s(5, 5, 5), e(5, 5, 5);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(getEntityEnds(&line, s, e));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kUnknown);
}

TEST(CurveOnCurve, SamplesOfTheSecondLieOnTheFirst) {
  const AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2.0);
  const AcGeCircArc3d arc(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 2.0, 0.3, 1.9);
  const AcGeCircArc3d wider(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 2.001, 0.3, 1.9);
  const AcGeLineSeg3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  const AcGeLineSeg3d part(AcGePoint3d(2, 0, 0), AcGePoint3d(7, 0, 0));
  const AcGeLineSeg3d beyond(AcGePoint3d(2, 0, 0), AcGePoint3d(12, 0, 0));
  // Samples of the second curve are tested against the first, so argument order matters: the short
  // segment does not contain the long line, and an arc of radius 2.001 is off the circle of radius
  // 2.
  EXPECT_TRUE(curveOnCurve(&circle, &arc));
  EXPECT_FALSE(curveOnCurve(&circle, &wider));
  EXPECT_TRUE(curveOnCurve(&line, &part));
  EXPECT_FALSE(curveOnCurve(&line, &beyond));
  EXPECT_FALSE(curveOnCurve(&part, &line));
}

TEST(CurveEndOnCurve, ChosenEndWithinTolerance) {
  const AcGeLineSeg3d a(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  const AcGeLineSeg3d touching(AcGePoint3d(5, 0.0005, 0), AcGePoint3d(5, 3, 0));  // start 0.0005 off a
  const AcGeLineSeg3d lying(AcGePoint3d(1, 0, 0), AcGePoint3d(4, 0, 0));          // both ends on a
  struct Case {
    const char* name;
    const AcGeCurve3d* b;
    bool end;
    double tol;
    bool endOn, onlyEnd;
  };
  // touching starts 0.0005 from a, so its start counts within 0.001 but not within 0.0001;
  // onlyEndOnCurve is false for lying because both of its ends are on a.
  const Case cases[] = {
      {"start within 0.001", &touching, false, 0.001, true, true},
      {"start not within 0.0001", &touching, false, 0.0001, false, false},
      {"end far off", &touching, true, 0.001, false, false},
      {"both ends on a: start", &lying, false, 0.001, true, false},
      {"both ends on a: end", &lying, true, 0.001, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(curveEndOnCurve(&a, c.b, c.end, c.tol), c.endOn);
    EXPECT_EQ(onlyEndOnCurve(&a, c.b, c.end, c.tol), c.onlyEnd);
  }
}

TEST(CurveEndOnCurve, CurveWithoutEndsIsNeverOn) {
  // The unbounded line has no ends to test, even though it passes through a's points.
  const AcGeLineSeg3d a(AcGePoint3d(-1, 0, 0), AcGePoint3d(1, 0, 0));
  const AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis);
  // Each of the two calls reads the ends of line, so the message appears twice.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(curveEndOnCurve(&a, &line, true, 0.001));
  EXPECT_FALSE(onlyEndOnCurve(&a, &line, true, 0.001));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), kUnknown + kUnknown);
}

TEST(EndOnSurfaceCorner, CornerChosenByThePoleCodes) {
  // Bilinear patch: S(u, v) = (4u, 2v, 0) over [0, 1] x [0, 1].
  const AcGePoint3d quad[4] = {{0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}};
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 1.0, 1.0}) k.append(x);
  AcGeNurbSurface patch(1, 1, 9, 9, 2, 2, quad, nullptr, k, k);
  const AcGeLineSeg3d toLow(AcGePoint3d(1, 1, 1), AcGePoint3d(0, 0, 0));
  const AcGeLineSeg3d toHigh(AcGePoint3d(1, 1, 1), AcGePoint3d(4, 2.000005, 0));
  const AcGeLineSeg3d nearHigh(AcGePoint3d(1, 1, 1), AcGePoint3d(4, 2.00002, 0));
  struct Case {
    const char* name;
    int uCode, vCode;
    const AcGeCurve3d* c;
    bool expected;
  };
  // The curve's end at (0, 0, 0) passes for u code 1 or v code 3, the end near (4, 2, 0) for u
  // code 2 or v code 4; a nonzero u code is used ahead of the v code, and toHigh ends 0.000005
  // from the corner while nearHigh ends 0.00002 from it.
  const Case cases[] = {
      {"u code 1, low corner", 1, 0, &toLow, true},
      {"u code 1 decides over v code 4", 1, 4, &toHigh, false},
      {"u code 2, high corner within 0.00001", 2, 0, &toHigh, true},
      {"u code 2, 0.00002 off", 2, 0, &nearHigh, false},
      {"v code 3, low corner", 0, 3, &toLow, true},
      {"v code 4, high corner", 0, 4, &toHigh, true},
      {"v code 4, low corner", 0, 4, &toLow, false},
      {"no codes", 0, 0, &toLow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SurfacePoleRecord rec;
    rec.uPoleCode = c.uCode;
    rec.vPoleCode = c.vCode;
    rec.surface = &patch;
    EXPECT_EQ(endOnSurfaceCorner(rec, c.c), c.expected);
  }
}

TEST(IsChainClosed, Cases) {
  struct Case {
    const char* name;
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segs;
    bool closed;
  };
  // Tolerance 0.5: curves close whichever way they run, but the last case leaves a gap of exactly
  // 0.5 from (0, 0, 0.5) to the start, which counts as open, so the gap must be below the
  // tolerance. An empty chain and a single segment are open.
  const Case cases[] = {
      {"empty", {}, false},
      {"two curves whose far ends meet", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}}, true},
      {"two curves meeting at both ends, one backwards", {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}, true},
      {"two curves joined at one end only", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}}, false},
      {"last curve backwards", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}}}, true},
      {"open polyline", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 2, 0}}}, false},
      {"gap of exactly tol is open", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0.5, 0, 0.5}}, {{0.5, 0, 0.5}, {0, 0, 0.5}}}, false},
      {"single open segment", {{{0, 0, 0}, {1, 0, 0}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curves cv;
    for (const auto& s : c.segs) cv.seg(s.first, s.second);
    EXPECT_EQ(isChainClosed(cv.chain, 0.5), c.closed);
  }
  Curves circle;
  circle.add(new AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
  // A single full circle closes on itself.
  EXPECT_TRUE(isChainClosed(circle.chain, 1e-6));
}

TEST(OrientCurveChain, TurnsBackwardCurves) {
  struct Case {
    const char* name;
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segs;
    AcGePoint3d start;  // where the oriented chain starts
  };
  // Every case must end head to tail and start at (0, 0, 0), even when the first curve itself runs
  // backwards.
  const Case cases[] = {
      {"second runs backwards", {{{0, 0, 0}, {1, 0, 0}}, {{2, 1, 0}, {1, 0, 0}}, {{2, 1, 0}, {3, 1, 0}}}, {0, 0, 0}},
      {"first runs backwards", {{{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {3, 1, 0}}}, {0, 0, 0}},
      {"all run backwards", {{{1, 0, 0}, {0, 0, 0}}, {{2, 1, 0}, {1, 0, 0}}, {{3, 1, 0}, {2, 1, 0}}}, {0, 0, 0}},
      {"already in order", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 1, 0}}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curves cv;
    for (const auto& s : c.segs) cv.seg(s.first, s.second);
    ASSERT_TRUE(orientCurveChain(cv.chain, 1e-6));
    EXPECT_TRUE(headToTail(cv.chain, false));
    AcGePoint3d s, e;
    getEntityEnds(cv.chain[0], s, e);
    expectPoint(s, c.start);
  }
}

TEST(OrientCurveChain, GapIsReportedOnTheCommandLine) {
  // The transcript is cleared so the comparison sees only this call's message; the gap of 0.1 is
  // well over the tolerance of 0.01.
  kvhost::clearTranscript();
  Curves cv;
  cv.seg({0, 0, 0}, {1, 0, 0});
  cv.seg({1.1, 0, 0}, {2, 0, 0});
  EXPECT_FALSE(orientCurveChain(cv.chain, 0.01));
  EXPECT_EQ(kvhost::transcript(), L" the curves are not well connected: within the tolerance: 5f \n");

  Curves one;
  one.seg({0, 0, 0}, {1, 0, 0});
  // A single curve is accepted, an empty chain is not.
  EXPECT_TRUE(orientCurveChain(one.chain, 0.01));
  CurveChain empty;
  EXPECT_FALSE(orientCurveChain(empty, 0.01));
}

TEST(OrientLoop, MakesLoopsHeadToTail) {
  struct Case {
    const char* name;
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segs;
  };
  // The loop must also wrap from its last curve to its first; in "two sides" the two segments are
  // identical, so one of them has to be turned.
  const Case cases[] = {
      {"square with a backward side", {{{0, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {1, 0, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}},
      {"square with two backward sides", {{{0, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}},
      {"triangle with a backward first side", {{{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}},
      {"two sides", {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Curves cv;
    for (const auto& s : c.segs) cv.seg(s.first, s.second);
    orientLoop(cv.chain);
    EXPECT_TRUE(headToTail(cv.chain, true));
  }
}

TEST(OrientLoop, ClosedCurveNextToAnOpenOne) {
  // Curve b closed: c turned so that its end is the farther one from b's end.
  Curves cv;
  cv.add(new AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0));  // at (1, 0, 0)
  AcGeCurve3d* tail = cv.seg({3, 0, 0}, {1, 0, 0});
  cv.seg({3, 0, 0}, {5, 0, 0});
  orientLoop(cv.chain);
  AcGePoint3d s, e;
  getEntityEnds(tail, s, e);
  // The circle ends at (1, 0, 0); tail's point (3, 0, 0) is 2 away from it and (1, 0, 0) is 0
  // away, so tail ends at (3, 0, 0) and starts at (1, 0, 0).
  expectPoint(s, AcGePoint3d(1, 0, 0));
}

TEST(GroupClosedChains, Cases) {
  const AcGePoint3d a0(0, 0, 0), a1(1, 0, 0), a2(0, 1, 0);
  const AcGePoint3d b0(5, 5, 0), b1(6, 5, 0), b2(5, 6, 0);
  {
    SCOPED_TRACE("two triangles in mixed order");
    Curves cv;
    AcGeCurve3d* t1[3];
    AcGeCurve3d* t2[3];
    t1[0] = cv.seg(a0, a1);
    t2[0] = cv.seg(b1, b0);
    t2[1] = cv.seg(b1, b2);
    t1[1] = cv.seg(a2, a1);
    t1[2] = cv.seg(a2, a0);
    t2[2] = cv.seg(b2, b0);
    CurveChainList chains;
    // chains[0] holds t1, whose first curve leads the input, and chains[1] holds t2, each found
    // among curves given in mixed order and directions.
    EXPECT_EQ(groupClosedChains(cv.chain, chains, 1e-6), 0);
    ASSERT_EQ(chains.length(), 2);
    for (int k = 0; k < 2; ++k) {
      AcGeCurve3d** tri = k == 0 ? t1 : t2;
      EXPECT_EQ(chains[k].length(), 3);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(chains[k].contains(tri[i]));
      EXPECT_TRUE(isChainClosed(chains[k], 1e-6));
    }
  }
  {
    SCOPED_TRACE("open polyline of three segments");
    Curves cv;
    cv.seg(a1, a2);
    cv.seg(a0, a1);
    cv.seg(a2, b0);
    CurveChainList chains;
    // The three segments link end to end but never close, so no chain is produced.
    EXPECT_EQ(groupClosedChains(cv.chain, chains, 1e-6), 0);
    EXPECT_EQ(chains.length(), 0);
  }
  {
    SCOPED_TRACE("two segments apart");
    Curves cv;
    cv.seg(a0, a1);
    cv.seg(b0, b1);
    CurveChainList chains;
    EXPECT_EQ(groupClosedChains(cv.chain, chains, 1e-6), 2);
    EXPECT_EQ(chains.length(), 0);
  }
  {
    SCOPED_TRACE("closed triangle then a stray segment");
    Curves cv;
    cv.seg(a0, a1);
    cv.seg(a1, a2);
    cv.seg(a2, a0);
    cv.seg(b0, b1);
    CurveChainList chains;
    // New chains are appended after what the list already holds, so the triangle lands at index 1.
    chains.append(CurveChain());  // what is there stays in front
    EXPECT_EQ(groupClosedChains(cv.chain, chains, 1e-6), 2);
    ASSERT_EQ(chains.length(), 2);
    EXPECT_EQ(chains[1].length(), 3);
  }
  {
    SCOPED_TRACE("a curve without ends");
    Curves cv;
    cv.seg(a0, a1);
    cv.add(new AcGeLine3d(b0, b1));
    CurveChainList chains;
    testing::internal::CaptureStdout();
    // The unbounded line's ends are read once, giving one message.
    EXPECT_EQ(groupClosedChains(cv.chain, chains, 1e-6), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), kUnknown);
  }
  CurveChainList none;
  EXPECT_EQ(groupClosedChains(CurveChain(), none, 1e-6), 0);
}

// The cut falls at 0.66 of the interval, so 2 pi gives 1.32 pi; the two pieces must meet at both
// ends. loop owns nothing, so the pieces are deleted by hand.
TEST(SplitSingleCurveLoop, ClosedCurveCutAtTwoThirds) {
  {
    SCOPED_TRACE("full circle over [0, 2 pi]");
    CurveChain loop;
    loop.append(new AcGeCircArc3d(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 2.0));
    splitSingleCurveLoop(loop);
    ASSERT_EQ(loop.length(), 2);
    AcGeInterval i0, i1;
    loop[0]->getInterval(i0);
    loop[1]->getInterval(i1);
    EXPECT_NEAR(i0.lowerBound(), 0.0, 1e-12);
    EXPECT_NEAR(i0.upperBound(), 1.32 * kPi, 1e-12);
    EXPECT_NEAR(i1.lowerBound(), 1.32 * kPi, 1e-12);
    EXPECT_NEAR(i1.upperBound(), 2 * kPi, 1e-12);
    AcGePoint3d s0, e0, s1, e1;
    getEntityEnds(loop[0], s0, e0);
    getEntityEnds(loop[1], s1, e1);
    expectPoint(e0, s1);
    expectPoint(e1, s0);
    for (AcGeCurve3d* c : loop) delete c;
  }
  {
    // The cut lies 66 % along the interval wherever the interval starts.
    SCOPED_TRACE("closed square over [10, 11]");
    AcGePoint3dArray pts;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0),
                                 AcGePoint3d(0, 0, 0)})
      pts.append(p);
    AcGeKnotVector k;
    for (double x : {10.0, 10.0, 10.25, 10.5, 10.75, 11.0, 11.0}) k.append(x);
    CurveChain loop;
    loop.append(new AcGeNurbCurve3d(1, k, pts));
    splitSingleCurveLoop(loop);
    ASSERT_EQ(loop.length(), 2);
    AcGePoint3d s, e;
    getEntityEnds(loop[0], s, e);
    expectPoint(e, AcGePoint3d(0.36, 1, 0));  // 10.66: 0.16 along the third side, from (1, 1)
    for (AcGeCurve3d* c : loop) delete c;
  }
}

TEST(SplitSingleCurveLoop, OtherLoopsStayAsTheyAre) {
  // Only a chain of exactly one closed curve is cut: one open segment, two circles and an empty
  // chain keep their lengths.
  Curves open;
  open.seg({0, 0, 0}, {1, 0, 0});
  splitSingleCurveLoop(open.chain);
  EXPECT_EQ(open.chain.length(), 1);
  Curves two;
  two.add(new AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0));
  two.add(new AcGeCircArc3d(AcGePoint3d(5, 0, 0), AcGeVector3d::kZAxis, 1.0));
  splitSingleCurveLoop(two.chain);
  EXPECT_EQ(two.chain.length(), 2);
  CurveChain empty;
  splitSingleCurveLoop(empty);
  EXPECT_EQ(empty.length(), 0);
}

// NURBS-library loops.
struct OnLoop {
  // owned is declared before loop, so loop is destroyed first and never outlives its curves.
  std::vector<std::unique_ptr<ON_Curve>> owned;
  ONCurveLoop loop;
  void add(ON_Curve* c) {
    owned.emplace_back(c);
    loop.append(c);
  }
  void polygon(std::initializer_list<ON_3dPoint> pts) {
    const std::vector<ON_3dPoint> v(pts);
    // Side i runs from v[i] to v[(i + 1) % n], so the last side returns to v[0] and the polygon is
    // closed.
    for (size_t i = 0; i < v.size(); ++i) add(new ON_LineCurve(v[i], v[(i + 1) % v.size()]));
  }
};

TEST(ReverseLoop, CurvesAndOrderReversed) {
  OnLoop l;
  l.polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  ON_Curve* first = l.loop[0];
  // Reversal flips the order, putting the first curve at index 2, and turns each curve, so the
  // loop now runs (0, 0) to (1, 1) to (1, 0) and back to (0, 0).
  reverseLoop(l.loop);
  EXPECT_EQ(l.loop[2], first);
  EXPECT_TRUE(l.loop[0]->PointAtStart() == ON_3dPoint(0, 0, 0));
  EXPECT_TRUE(l.loop[0]->PointAtEnd() == ON_3dPoint(1, 1, 0));
  EXPECT_TRUE(l.loop[1]->PointAtEnd() == ON_3dPoint(1, 0, 0));
  EXPECT_TRUE(l.loop[2]->PointAtEnd() == ON_3dPoint(0, 0, 0));
}

TEST(SampleCurvePoints, ElevenPointsOverTheDomainAppended) {
  ON_LineCurve line(ON_3dPoint(0, 0, 0), ON_3dPoint(10, 0, 0));
  AcArray<ON_3dPoint> pts;
  pts.append(ON_3dPoint(-1, -1, -1));
  // Points are appended after the existing entry; the line's domain spans x = 0 to 10, so the
  // eleven samples land at x = 0, 1, ..., 10.
  sampleCurvePoints(&line, pts);
  ASSERT_EQ(pts.length(), 12);
  EXPECT_TRUE(pts[0] == ON_3dPoint(-1, -1, -1));
  for (int k = 0; k <= 10; ++k) EXPECT_NEAR(pts[k + 1].x, k, 1e-12);
}

TEST(IsLoopClockwise, Cases) {
  {
    SCOPED_TRACE("clockwise square");
    OnLoop l;
    // Going (0, 0), (0, 1), (1, 1), (1, 0) turns clockwise seen from +z; the reversed loop must
    // then read counterclockwise.
    l.polygon({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_TRUE(isLoopClockwise(l.loop));
    reverseLoop(l.loop);
    EXPECT_FALSE(isLoopClockwise(l.loop));
  }
  {
    // One closed counterclockwise curve whose first tenth is a small clockwise bump:
    // the whole curve decides, not its start.
    SCOPED_TRACE("counterclockwise curve starting with a bump");
    const ON_3dPoint v[7] = {{0, 0, 0}, {0.2, 0.3, 0}, {0.4, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    // Dimension 3, non-rational, order 2 with seven control points: a polyline through v whose
    // seven knots are set to 0 to 6 below.
    auto* c = new ON_NurbsCurve(3, false, 2, 7);
    for (int i = 0; i < 7; ++i) {
      c->SetCV(i, v[i]);
      c->SetKnot(i, i);
    }
    OnLoop l;
    l.add(c);
    EXPECT_FALSE(isLoopClockwise(l.loop));
  }
}

TEST(CopyCurve, SameKindSameGeometry) {
  AcGePoint3dArray pl;
  pl.append(AcGePoint3d(0, 0, 0));
  pl.append(AcGePoint3d(1, 2, 0));
  pl.append(AcGePoint3d(3, 2, 1));
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) k.append(x);
  std::vector<std::unique_ptr<AcGeCurve3d>> kinds;
  kinds.emplace_back(new AcGeCircArc3d(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.5, 2.0));
  kinds.emplace_back(new AcGeEllipArc3d(AcGePoint3d(0, 0, 1), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 3.0, 1.0, 0.2, 4.0));
  kinds.emplace_back(new AcGeLineSeg3d(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)));
  kinds.emplace_back(new AcGeNurbCurve3d(2, k, pl));
  kinds.emplace_back(new AcGePolyline3d(pl));
  for (const auto& c : kinds) {
    SCOPED_TRACE(c->type());
    // Each copy is a new object of the same kind whose seven sample points match the original's;
    // an unbounded line and null both give nullptr.
    std::unique_ptr<AcGeCurve3d> copy(copyCurve(c.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), c.get());
    EXPECT_EQ(copy->type(), c->type());
    AcGePoint3dArray a, b;
    c->getSamplePoints(7, a);
    copy->getSamplePoints(7, b);
    ASSERT_EQ(a.length(), b.length());
    for (int i = 0; i < a.length(); ++i) expectPoint(b[i], a[i]);
  }
  const AcGeLine3d line(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
  EXPECT_EQ(copyCurve(&line), nullptr);
  EXPECT_EQ(copyCurve(nullptr), nullptr);
}

}  // namespace
