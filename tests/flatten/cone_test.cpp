// Cones and cylinders given by the reader's description: the frame, the point rule, the
// seam, and whole faces read from small SAT texts.
#include <gtest/gtest.h>

#include <cmath>

#include "acadhost.h"
#include "flatten_fixtures.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "hostile_fixtures.h"
#include "sat_run.h"

using flatfix::kPi;
using flatfix::SatRun;
using satfix::Edge;

namespace {

constexpr double kTol = 1e-9;
// Fitted outline curves against exact developments.
constexpr double kShapeTol = 1e-3;

struct Described {
  ConeDescription cone;
  LoopList none;
  SurfaceFlattener f{88, 88, nullptr, none, none};
  Described(double radius, double sine) {
    cone.root = ON_3dPoint(0, 0, 0);
    cone.normal = ON_3dVector(0, 0, 1);
    cone.majorAxis = ON_3dVector(radius, 0, 0);
    cone.ratio = 1.0;
    cone.sine = sine;
    f.setConeDescription(&cone);
  }
};

TEST(ConeFrame, CylinderPointRule) {
  Described d(10.0, 0.0);
  EXPECT_EQ(d.f.getSurfaceKind(), kKindConeDescription);
  ASSERT_TRUE(d.f.setFrameFromCone());
  EXPECT_EQ(d.f.baseRadius, 10.0);
  EXPECT_EQ(d.f.apexHeight, 0.0);
  struct Case {
    AcGePoint3d local;
    AcGePoint3d flat;
  };
  const Case cases[] = {
      {{10, 0, 5}, {0, 5, 0}},
      {{0, -10, 5}, {5 * kPi, 5, 0}},
      {{-10, 0, 5}, {10 * kPi, 5, 0}},
      {{0, 10, 5}, {15 * kPi, 5, 0}},
  };
  for (const Case& c : cases) {
    AngleList angles;
    AcGePoint3d out, alt;
    d.f.developPoint(c.local, AcGePoint3d::kOrigin, false, out, angles, alt);
    EXPECT_NEAR(out.distanceTo(c.flat), 0.0, 1e-12);
    EXPECT_EQ(angles.size(), 1u);
  }
}

TEST(ConeFrame, ConePointRuleAndSeamAlternate) {
  Described d(10.0, -5.0 / std::sqrt(125.0));
  ASSERT_TRUE(d.f.setFrameFromCone());
  EXPECT_NEAR(d.f.apexHeight, 20.0, kTol);
  const double L = std::sqrt(500.0);
  AngleList angles;
  AcGePoint3d out, alt(-1, -1, -1);
  d.f.developPoint(AcGePoint3d(10, 0, 0), AcGePoint3d::kOrigin, false, out, angles, alt);
  EXPECT_NEAR(out.distanceTo(AcGePoint3d(L, 0, 0)), 0.0, kTol);
  EXPECT_NEAR(std::atan2(alt.y, alt.x), 2 * kPi * 10 / L, 1e-6);  // about 2.81 rad
  EXPECT_NEAR(std::hypot(alt.x, alt.y), L, kTol);
  // Base and half-height points a quarter turn on lie at pi/2 |sine| from the x axis.
  for (double z : {0.0, 10.0}) {
    AcGePoint3d q(0, -10 * (20 - z) / 20, z);
    d.f.developPoint(q, AcGePoint3d::kOrigin, false, out, angles, alt);
    EXPECT_NEAR(std::atan2(out.y, out.x), kPi / 2 * 5 / std::sqrt(125.0), 1e-9);
    EXPECT_NEAR(std::hypot(out.x, out.y), std::sqrt((20 - z) * (20 - z) / 4 + (20 - z) * (20 - z)),
                kTol);
  }
  // The apex develops to the origin and leaves the alternate alone.
  alt.set(7, 7, 7);
  d.f.developPoint(AcGePoint3d(0, 0, 20), AcGePoint3d::kOrigin, false, out, angles, alt);
  EXPECT_EQ(out, AcGePoint3d(0, 0, 0));
  EXPECT_EQ(alt, AcGePoint3d(7, 7, 7));
}

TEST(ConeFrame, ArcLengthIsExactBesideTheSeamAndAtTheFullTurn) {
  // Base radius 10, apex 20 above: a base point lies sqrt(500) from the apex and develops
  // at |sine| = 10 / sqrt(500) times its development angle.
  Described d(10.0, -5.0 / std::sqrt(125.0));
  ASSERT_TRUE(d.f.setFrameFromCone());
  const double L = std::sqrt(500.0), s = 10.0 / L;
  auto at = [](double t) { return AcGePoint3d(10 * std::cos(t), -10 * std::sin(t), 0.0); };
  struct Case {
    const char* name;
    double angle;       // development angle of the point
    AngleList before;   // angles of the points before it, when the turn runs on
    double flatAngle;
  };
  const Case cases[] = {
      {"a hair past the seam", 1e-5, {}, 1e-5 * s},
      {"a hair before the end of the turn", 2 * kPi - 1e-5, {}, (2 * kPi - 1e-5) * s},
      {"on the seam, carried to the end of the turn", 0.0, {6.2}, 2 * kPi * s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AngleList angles = c.before;
    AcGePoint3d out, alt;
    d.f.developPoint(at(c.angle), at(c.angle), !c.before.empty(), out, angles, alt);
    EXPECT_NEAR(std::hypot(out.x, out.y), L, 1e-12 * L);
    double a = std::atan2(out.y, out.x);
    if (a < -1e-3) a += 2 * kPi;
    EXPECT_NEAR(a, c.flatAngle, 1e-13);
  }
}

TEST(ConeFrame, PositiveSineTurnsTheAxis) {
  Described d(10.0, 0.4472);
  ASSERT_TRUE(d.f.setFrameFromCone());
  AcGePoint3d p(0, 0, 5);
  p.transformBy(d.f.localFrame);
  EXPECT_NEAR(p.z, -5.0, kTol);
}

TEST(ConeFrame, ContinuityAcrossTheSeam) {
  Described d(1.0, 0.0);
  ASSERT_TRUE(d.f.setFrameFromCone());
  auto at = [](double t) { return AcGePoint3d(std::cos(-t), std::sin(-t), 0.0); };
  struct Case {
    const char* name;
    std::vector<double> raw;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"carried past the seam", {6.20, 6.27, 0.01, 0.05}, {6.20, 6.27, 6.28318530717958, 0.05}},
      {"first point judged by the second", {0.01, 6.25}, {6.28318530717958, 6.25}},
      {"on the seam after a small angle", {1.0, 6.28318}, {1.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointList pts, out;
    for (double t : c.raw) pts.push_back(at(t));
    AngleList angles;
    d.f.developPoints(pts, 0.001, out, angles);
    ASSERT_EQ(angles.size(), c.kept.size());
    for (size_t k = 0; k < angles.size(); ++k) EXPECT_NEAR(angles[k], c.kept[k], 1e-6) << k;
  }
}

TEST(ConeFrame, WorldPointsAreDevelopedInTheFrame) {
  // A cylinder of radius 2 about the world's y axis through (1, 2, 3): its frame's x axis
  // is the world's x axis, its y axis the world's -z, so the point at development angle t
  // and height h is (1 + 2 cos t, 2 + h, 3 + 2 sin t) and develops to (2 t, h).
  Described d(2.0, 0.0);
  d.cone.root = ON_3dPoint(1, 2, 3);
  d.cone.normal = ON_3dVector(0, 1, 0);
  ASSERT_TRUE(d.f.setFrameFromCone());
  auto world = [](double t, double h) {
    return AcGePoint3d(1 + 2 * std::cos(t), 2 + h, 3 + 2 * std::sin(t));
  };
  const double t[] = {0.5, 1.5, 3.0, 6.0}, h[] = {0.0, 1.0, -2.0, 3.0};
  PointList pts;
  for (int i = 0; i < 4; ++i) pts.push_back(world(t[i], h[i]));
  PointList out{AcGePoint3d(9, 9, 9)};
  AngleList angles;
  EXPECT_TRUE(d.f.developPointsCylinder(pts, 0.001, out, angles));
  ASSERT_EQ(out.size(), 5u) << "appended behind what the list held";
  ASSERT_EQ(angles.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(angles[i], t[i], 1e-12);
    EXPECT_NEAR(out[i + 1].distanceTo(AcGePoint3d(2 * t[i], h[i], 0)), 0.0, 1e-12);
  }

  // The turn runs on across the seam within one list of angles: a point just past the
  // seam after one near the end of the turn ends the turn. A fresh list starts it again.
  const AcGePoint3d pastSeam = world(0.01, 0.0);
  out.clear();
  EXPECT_TRUE(d.f.developPointsCylinder({pastSeam}, 0.001, out, angles));
  EXPECT_NEAR(out.back().x, 2 * 2 * kPi, 1e-12);
  out.clear();
  d.f.developPointsInFrame({pastSeam}, 0.001, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out.back().x, 2 * 0.01, 1e-12);
}

TEST(ConeSeam, CutAtSeam) {
  Described d(1.0, 0.0);
  ASSERT_TRUE(d.f.setFrameFromCone());
  // A full circle from the development angle pi/2 round to pi/2: it crosses the seam
  // half-plane once, where one piece ends and the next starts; across the far side of the
  // axis the angle runs on and nothing is cut.
  PointList circle;
  for (int k = 0; k <= 40; ++k) {
    const double a = -kPi / 2 - 2 * kPi * k / 40 + 0.01;
    circle.emplace_back(std::cos(a), std::sin(a), 0);
  }
  std::vector<PointList> pieces;
  d.f.cutAtSeam(circle, 0.001, pieces);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size() + pieces[1].size(), circle.size() + 2) << "every sample kept";
  // The seam point, where the chord between two samples crosses the half-plane.
  EXPECT_EQ(pieces[0].back().y, 0.0);
  EXPECT_GT(pieces[0].back().x, 0.99);
  EXPECT_EQ(pieces[1].front(), pieces[0].back());
  pieces.clear();
  d.f.cutAtSeam({AcGePoint3d(1, -1, 0), AcGePoint3d(1, 1, 0)}, 0.001, pieces);
  EXPECT_EQ(pieces.size(), 1u) << "a straight segment stays whole";
  pieces.clear();
  d.f.cutAtSeam({AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, -0.5, 0)}, 0.001,
                pieces);
  EXPECT_EQ(pieces.size(), 1u) << "starts on the seam half-plane";

  // The pieces themselves, every sample kept: the seam point ends one piece and starts the
  // next.
  using P = AcGePoint3d;
  struct Case {
    const char* name;
    PointList points;
    std::vector<PointList> pieces;
  };
  const P x(1, 0, 0);
  const Case cases[] = {
      {"crossing inside a segment",
       {P(1, -2, 0), P(1, -1, 0), P(1, 1, 0), P(1, 2, 0)},
       {{P(1, -2, 0), P(1, -1, 0), x}, {x, P(1, 1, 0), P(1, 2, 0)}}},
      {"crossing inside a later segment, the samples before it kept",
       {P(1, -3, 0), P(1, -2, 0), P(1, -1, 0), P(1, 1, 0), P(1, 2, 0)},
       {{P(1, -3, 0), P(1, -2, 0), P(1, -1, 0), x}, {x, P(1, 1, 0), P(1, 2, 0)}}},
      {"crossing right at a segment's end: the sample moves onto the seam",
       {P(1, -2, 0), P(1, -1, 0), P(1, 0.0005, 0), P(1, 1, 0), P(1, 2, 0)},
       {{P(1, -2, 0), P(1, -1, 0), x}, {x, P(1, 1, 0), P(1, 2, 0)}}},
      {"a sample on the seam half-plane cuts there",
       {P(1, -1, 0), P(1, 0, 0), P(1, 1, 0)},
       {{P(1, -1, 0), P(1, 0, 0)}, {P(1, 0, 0), P(1, 1, 0)}}},
      {"crossing right at a segment's start: that sample moves onto the seam",
       {P(1, -2, 0), P(1, -0.0005, 0), P(1, 1, 0), P(1, 2, 0)},
       {{P(1, -2, 0), x}, {x, P(1, 1, 0), P(1, 2, 0)}}},
      {"a zigzag across the seam: a piece between every two crossings",
       {P(1, -1, 0), P(1, 1, 0), P(2, -1, 0), P(2, 1, 0)},
       {{P(1, -1, 0), x}, {x, P(1, 1, 0), P(1.5, 0, 0)}, {P(1.5, 0, 0), P(2, -1, 0), P(2, 0, 0)},
        {P(2, 0, 0), P(2, 1, 0)}}},
      {"samples on the seam in a row stay in the piece they start",
       {P(1, -1, 0), P(1, 0, 0), P(2, 0, 0), P(2, 1, 0)},
       {{P(1, -1, 0), P(1, 0, 0)}, {P(1, 0, 0), P(2, 0, 0), P(2, 1, 0)}}},
      {"a crossing on the far side of the axis does not cut",
       {P(-1, -1, 0), P(-1, 0, 0), P(-1, 1, 0), P(-1, 2, 0)},
       {{P(-1, -1, 0), P(-1, 0, 0), P(-1, 1, 0), P(-1, 2, 0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pieces.clear();
    d.f.cutAtSeam(c.points, 0.001, pieces);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      ASSERT_EQ(pieces[k].size(), c.pieces[k].size()) << k;
      for (size_t i = 0; i < pieces[k].size(); ++i)
        EXPECT_LT(pieces[k][i].distanceTo(c.pieces[k][i]), 1e-12) << k << " " << i;
    }
  }
}

TEST(ConeSeam, SeamFreeness) {
  const std::vector<PointList> lines = {
      {AcGePoint3d(2, -1, 0), AcGePoint3d(2, 1, 0), AcGePoint3d(3, 1, 0)},  // crosses y = 0 at x = 2
      {AcGePoint3d(-2, -1, 0), AcGePoint3d(-2, 1, 0), AcGePoint3d(-3, 1, 0)},  // far side
  };
  EXPECT_FALSE(isSeamFree(lines, 1e-4, AcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(isSeamFree(lines, 1e-4, AcGePoint3d(0, 5, 0)));
  EXPECT_TRUE(isSeamFree({lines[1]}, 1e-4, AcGePoint3d(5, 0, 0)));
  // A short segment never counts.
  EXPECT_TRUE(isSeamFree({{AcGePoint3d(2, -1e-5, 0), AcGePoint3d(2, 1e-5, 0), AcGePoint3d(3, 1, 0)}},
                         1e-4, AcGePoint3d(5, 0, 0)));

  // Polylines that begin or end on the seam plane of the candidate (5, 0, 0).
  using P = AcGePoint3d;
  struct Case {
    const char* name;
    PointList line;
    bool free;
  };
  const Case cases[] = {
      {"begins on the seam", {P(2, 0, 0), P(2, 1, 0), P(3, 1, 0)}, true},
      {"ends on the seam", {P(3, 1, 0), P(2, 1, 0), P(2, 0, 0)}, true},
      {"begins and ends on it", {P(2, 0, 0), P(2, 1, 0), P(3, 1, 0), P(3, 0, 0)}, true},
      {"two points, the first on the seam", {P(2, 0, 0), P(2, 1, 0)}, true},
      {"two points, only the last on the seam", {P(2, 1, 0), P(2, 0, 0)}, false},
      {"begins on it and comes back through it",
       {P(2, 0, 0), P(2, 1, 0), P(3, 1, 0), P(3, -1, 0), P(4, -1, 0)}, false},
      {"an end point on the seam in the middle", {P(2, 1, 0), P(3, 0, 0), P(4, 1, 0)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSeamFree({c.line}, 1e-4, P(5, 0, 0)), c.free);
  }
}

TEST(ConeFace, GapsAndChainExtremes) {
  using P = AcGePoint3d;
  std::vector<AcGeEntity3d*> row = {new AcGeLineSeg3d(P(0, 0, 0), P(1, 0, 0)),
                                    new AcGeLineSeg3d(P(1.5, 0, 0), P(1.5, 1, 0)),
                                    new AcGeLineSeg3d(P(1, 1, 0), P(0, 0, 0))};
  closeGaps(row, 1);
  auto* seg = dynamic_cast<AcGeLineSeg3d*>(row[1]);
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->startPoint(), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(seg->endPoint(), AcGePoint3d(1, 1, 0));
  AcGePoint3d e1(9, 9, 9), e2(9, 9, 9);
  EXPECT_FALSE(chainExtremesByX(row, e1, e2)) << "a closed chain has no extremes";
  std::vector<AcGeEntity3d*> open = {row[0], row[1]};
  ASSERT_TRUE(chainExtremesByX(open, e1, e2));
  EXPECT_EQ(e1, AcGePoint3d(0, 0, 0));
  EXPECT_EQ(e2, AcGePoint3d(1, 0, 0));
  for (AcGeEntity3d* e : row) delete e;
}

TEST(ConeFace, GapsAtRulingsFollowTheCurvedNeighbours) {
  using P = AcGePoint3d;
  const AngleList curved = {0.1, 0.2, 0.3}, straight = {0.1, 0.2};
  struct Case {
    const char* name;
    P rulingStart, rulingEnd;
    AngleList previous, next;
    bool replaced;
  };
  // Row: previous curve ends at (1, 0), the ruling, the next curve starts at (1, 1).
  const Case cases[] = {
      {"curved before, open start joint", P(1.5, 0, 0), P(1, 1, 0), curved, curved, true},
      {"curved before, closed start joint, open end", P(1, 0, 0), P(1.5, 1, 0), curved, curved,
       false},
      {"straight before, curved after, open end joint", P(1, 0, 0), P(1.5, 1, 0), straight, curved,
       true},
      {"straight before, curved after, closed end joint", P(1.5, 0, 0), P(1, 1, 0), straight, curved,
       false},
      {"between two rulings", P(1.5, 0, 0), P(1.5, 1, 0), straight, straight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AcGeEntity3d*> row = {new AcGeLineSeg3d(P(0, 0, 0), P(1, 0, 0)),
                                      new AcGeLineSeg3d(c.rulingStart, c.rulingEnd),
                                      new AcGeLineSeg3d(P(1, 1, 0), P(0, 0, 0))};
    const std::vector<AngleList> angles = {c.previous, straight, c.next};
    closeGapsAtRulings(1, row, angles);
    auto* seg = dynamic_cast<AcGeLineSeg3d*>(row[1]);
    ASSERT_NE(seg, nullptr);
    const P s = c.replaced ? P(1, 0, 0) : c.rulingStart, e = c.replaced ? P(1, 1, 0) : c.rulingEnd;
    EXPECT_EQ(seg->startPoint(), s);
    EXPECT_EQ(seg->endPoint(), e);
    for (AcGeEntity3d* x : row) delete x;
  }
  // A row of two curves is never changed.
  std::vector<AcGeEntity3d*> two = {new AcGeLineSeg3d(P(0, 0, 0), P(1, 0, 0)),
                                    new AcGeLineSeg3d(P(5, 5, 0), P(6, 6, 0))};
  const AcGeEntity3d* kept = two[1];
  closeGaps(two, 1);
  closeGapsAtRulings(1, two, {curved, straight});
  EXPECT_EQ(two[1], kept);
  for (AcGeEntity3d* x : two) delete x;
}

TEST(ConeFace, ExtremesOfAChainOnTheFlatXAxis) {
  using P = AcGePoint3d;
  // Every end on the +x axis (angle 0) or just below a full turn: E1 is the first start,
  // E2 keeps what the caller gave.
  std::vector<AcGeEntity3d*> row = {new AcGeLineSeg3d(P(1, 0, 0), P(2, 0, 0)),
                                    new AcGeLineSeg3d(P(2, 0, 0), P(3, 0.001, 0))};
  P e1(9, 9, 9), e2(9, 9, 9);
  ASSERT_TRUE(chainExtremesByAngle(row, e1, e2));
  EXPECT_EQ(e1, P(1, 0, 0));
  EXPECT_EQ(e2, P(9, 9, 9));
  for (AcGeEntity3d* x : row) delete x;
}

TEST(ConeFace, BoundaryEdgeSamples) {
  CurveHolder line, spline, ellipse, empty;
  line.nurbs = flatfix::lineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0));
  // A quadratic with distinct knots 0, 0.5, 1: two spans of four samples and the end.
  spline.nurbs = ON_NurbsCurve::New(3, false, 3, 4);
  const double knots[] = {0, 0, 0.5, 1, 1};
  for (int k = 0; k < 5; ++k) spline.nurbs->SetKnot(k, knots[k]);
  for (int k = 0; k < 4; ++k) spline.nurbs->SetCV(k, ON_3dPoint(k, k * k, 0));
  ellipse.ellipse = new ON_Ellipse(ON_Plane::World_xy, 4.0, 2.0);
  ellipse.t0 = 0.5;
  ellipse.t1 = 2.0;
  PointList pts;
  EXPECT_FALSE(sampleEdge(nullptr, pts));
  EXPECT_FALSE(sampleEdge(&empty, pts));
  EXPECT_TRUE(pts.empty());

  ASSERT_TRUE(sampleEdge(&line, pts));
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], AcGePoint3d(0, 0, 0));
  EXPECT_EQ(pts[1], AcGePoint3d(4, 0, 0));

  pts.clear();
  ASSERT_TRUE(sampleEdge(&spline, pts));
  ASSERT_EQ(pts.size(), 9u);
  for (int k = 0; k <= 8; ++k)
    EXPECT_LT(pts[k].distanceTo(toAcGePoint3d(spline.nurbs->PointAt(k * 0.125))), 1e-12) << k;

  // An ellipse's range at 100 steps a turn, at least three: a boundary of many short arcs
  // costs what its length does, not a whole turn's samples each.
  struct Range {
    const char* name;
    double t0, t1;
    size_t count;
  };
  const Range ranges[] = {{"a whole turn", -1.0, 2 * kPi - 1.0, 101},
                          {"more than a turn", 0.0, 7.0, 101},
                          {"1.5 of a turn's 2 pi: 24 steps", 0.5, 2.0, 25},
                          {"a thousandth of a radian: the least, three steps", 2.0, 2.001, 4},
                          {"run backwards", 2.0, 0.5, 25}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    ellipse.t0 = r.t0;
    ellipse.t1 = r.t1;
    pts.clear();
    ASSERT_TRUE(sampleEdge(&ellipse, pts));
    ASSERT_EQ(pts.size(), r.count);
    const size_t n = r.count - 1;
    for (size_t i = 0; i <= n; i += n / 2)
      EXPECT_LT(pts[i].distanceTo(
                    toAcGePoint3d(ellipse.ellipse->PointAt(r.t0 + (r.t1 - r.t0) * i / n))),
                1e-12)
          << i;
  }
}

TEST(ConeFace, ReversedEdgeIsSampledAndDevelopedFromItsEnd) {
  // A cylinder of radius 10 about z bounded by two full circles; the top one is traversed
  // from its end to its start.
  ConeDescription cone;
  cone.root = ON_3dPoint(0, 0, 0);
  cone.normal = ON_3dVector(0, 0, 1);
  cone.majorAxis = ON_3dVector(10, 0, 0);
  cone.ratio = 1.0;
  CurveHolder bottom, top;
  for (CurveHolder* h : {&bottom, &top}) {
    ON_Plane plane = ON_Plane::World_xy;
    if (h == &top) plane.origin = ON_3dPoint(0, 0, 9);
    h->ellipse = new ON_Ellipse(plane, 10.0, 10.0);
    h->t0 = 0.0;
    h->t1 = 2 * kPi;
  }
  top.reversed = true;
  const LoopList loops = {{&bottom}, {&top}}, none;
  SurfaceFlattener f(88, 88, nullptr, loops, none);
  f.setConeDescription(&cone);
  ASSERT_TRUE(f.flatten());
  // The samples the development takes of the reversed edge run from its end.
  seam::Polyline line;
  ASSERT_TRUE(sampleEdgeLine(&top, line));
  ASSERT_EQ(line.points.size(), 101u);
  for (int i : {0, 1, 100})
    EXPECT_LT(line.points[static_cast<size_t>(i)].distanceTo(
                  toAcGePoint3d(top.ellipse->PointAt(2 * kPi * (100 - i) / 100))),
              1e-9)
        << i;
  // The bottom circle turns counterclockwise and develops from the end of the turn back to
  // its start; the reversed top one runs the other way.
  const auto& out = f.outline();
  ASSERT_EQ(out.size(), 2u);
  ASSERT_FALSE(out[0].empty());
  ASSERT_FALSE(out[1].empty());
  const auto b = flatfix::samples(out[0][0], 1), t = flatfix::samples(out[1][0], 1);
  EXPECT_NEAR(b.front().x, 20 * kPi, 1e-6);
  EXPECT_NEAR(b.back().x, 0.0, 1e-6);
  EXPECT_NEAR(t.front().x, 0.0, 1e-6);
  EXPECT_NEAR(t.back().x, 20 * kPi, 1e-6);
  EXPECT_NEAR(t.front().y, 9.0, 1e-9);
}

std::string circle(double z, double r) { return satfix::ellipse(0, 0, z, 0, 0, 1, r, 0, 0, 1); }

TEST(ConeFace, FrustumFromDescription) {
  // Radii 10 at z = 0 and 5 at z = 10: narrowing along the axis, negative sine.
  const double sine = -5.0 / std::sqrt(125.0), cosine = 10.0 / std::sqrt(125.0);
  SatRun run(satfix::faceText(satfix::coneSurface(10, sine, cosine),
                              {{Edge(circle(0, 10), 0, 2 * kPi)}, {Edge(circle(10, 5), 0, 2 * kPi)}}));
  ASSERT_TRUE(run.ok);
  const auto& out = run.f->outline();
  EXPECT_EQ(run.f->getSurfaceKind(), kKindConeDescription);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].size(), 3u);  // the base arc and the two seam lines
  ASSERT_EQ(out[1].size(), 1u);
  const double slant[2] = {std::sqrt(500.0), std::sqrt(125.0)};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto pts = flatfix::samples(out[k][0], 60);
    double sweep = 0.0;
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), slant[k], kShapeTol);
      if (i) sweep += std::fabs(std::atan2(pts[i - 1].x * pts[i].y - pts[i - 1].y * pts[i].x,
                                           pts[i - 1].x * pts[i].x + pts[i - 1].y * pts[i].y));
    }
    EXPECT_NEAR(sweep, 2 * kPi * 10.0 / std::sqrt(500.0), 1e-3);
  }
  // The seam lines run along rays from the apex image, from arc end to arc end.
  for (int s = 1; s <= 2; ++s) {
    auto* seg = dynamic_cast<AcGeLineSeg3d*>(out[0][s]);
    ASSERT_NE(seg, nullptr);
    EXPECT_NEAR(seg->length(), slant[0] - slant[1], 1e-3);
  }
}

TEST(ConeFace, ManyShortArcsCostWhatTheirLengthDoes) {
  // A frustum and a cylinder band whose circles are each split into 400 arcs: each arc is
  // drawn as its share of a circle, by a handful of control points (on the cylinder, where
  // it develops straight, by two), not by a whole circle's hundred each; and still exact.
  const int n = 400;
  struct Case {
    const char* name;
    std::string text;
    double slant[2];  // the flat radius of each circle's image about the apex's; 0: a cylinder
    int mostPoints;   // control points of one arc's curve
  };
  const Case cases[] = {
      {"frustum of radii 10 and 5", hostile::arcRing(hostile::frustumRecord(), 10, 10, 5, n),
       {std::sqrt(500.0), std::sqrt(125.0)}, 4},
      {"cylinder of radius 10", hostile::arcRing(satfix::coneSurface(10, 0, 1), 10, 9, 10, n),
       {0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SatRun run(c.text);
    ASSERT_TRUE(run.ok);
    const auto& out = run.f->outline();
    ASSERT_EQ(out.size(), 2u);
    for (int loop = 0; loop < 2; ++loop) {
      SCOPED_TRACE(loop);
      size_t curves = 0;
      for (const AcGeEntity3d* e : out[static_cast<size_t>(loop)]) {
        const auto* curve = dynamic_cast<const AcGeNurbCurve3d*>(e);
        if (!curve) continue;  // the seam lines
        ++curves;
        EXPECT_LE(curve->numControlPoints(), c.mostPoints);
        for (const AcGePoint3d& p : flatfix::samples(curve, 8)) {
          if (c.slant[loop] > 0)
            EXPECT_NEAR(std::hypot(p.x, p.y), c.slant[loop], 1e-6 * c.slant[0]);
          else
            EXPECT_NEAR(p.y, loop == 0 ? 0.0 : 9.0, 1e-9);
        }
      }
      EXPECT_EQ(curves, static_cast<size_t>(n));
    }
  }
}

TEST(ConeFace, ManyHardCurvesDrawNoMoreThanTheirTextHolds) {
  // A cone of section ratio 1e6 bounded by many copies of its own base section, an
  // ellipse of ratio 1e6 whose ends turn sharper than the fit's tolerance: refined to the
  // tolerance each would take hundreds of control points. Each copy is drawn, and the
  // drawing, at about 75 bytes a control point, stays within 20 times its text.
  const int n = 60;
  const double pi = std::acos(-1.0);
  const std::vector<satfix::Edge> loop(
      n, satfix::Edge(satfix::ellipse(0, 0, 0, 0, 0, 1, 20, 0, 0, 1e6), 0, 2 * pi));
  const std::string text = satfix::faceText(
      "cone-surface $-1 -1 $-1 0 0 0 0 0 1 20 0 0 1000000 I I -0.4472135954999579 "
      "0.8944271909999159 20 forward I I I I",
      {loop});
  SatRun run(text);
  ASSERT_TRUE(run.ok);
  const auto& out = run.f->outline();
  ASSERT_EQ(out.size(), 1u);
  size_t curves = 0, points = 0;
  for (const AcGeEntity3d* e : out[0])
    if (const auto* curve = dynamic_cast<const AcGeNurbCurve3d*>(e)) {
      ++curves;
      points += static_cast<size_t>(curve->numControlPoints());
    }
  EXPECT_GE(curves, static_cast<size_t>(n));
  EXPECT_LE(points * 75, 20 * text.size());
}

TEST(ConeFace, FullConeWithApexLoop) {
  const double sine = -10.0 / std::sqrt(500.0), cosine = 20.0 / std::sqrt(500.0);
  SatRun run(satfix::faceText(satfix::coneSurface(10, sine, cosine),
                              {{Edge(circle(0, 10), 0, 2 * kPi)}, {Edge()}}));
  ASSERT_TRUE(run.ok);
  ASSERT_TRUE(run.reader->apexLoop);
  const auto& out = run.f->outline();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[1].empty());
  ASSERT_EQ(out[0].size(), 3u);
  auto* a = dynamic_cast<AcGeLineSeg3d*>(out[0][1]);
  auto* b = dynamic_cast<AcGeLineSeg3d*>(out[0][2]);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->startPoint(), AcGePoint3d(0, 0, 0));
  EXPECT_EQ(b->endPoint(), AcGePoint3d(0, 0, 0));
  // The text keeps the sine to six digits: the slant length to about 1e-6 relative.
  EXPECT_NEAR(a->length(), std::sqrt(500.0), 1e-4);
  EXPECT_NEAR(b->length(), std::sqrt(500.0), 1e-4);
  // A point on the cone's surface keeps its distance from the apex.
  AcGePoint3d flat;
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(0, 5, 10), flat));
  EXPECT_NEAR(std::hypot(flat.x, flat.y), std::sqrt(125.0), 1e-4);
}

TEST(ConeFace, CylinderFromDescriptionIsRectangle) {
  SatRun run(satfix::faceText(satfix::coneSurface(4, 0, 1),
                              {{Edge(circle(0, 4), 0, 2 * kPi)}, {Edge(circle(9, 4), 0, 2 * kPi)}}));
  ASSERT_TRUE(run.ok);
  const auto& out = run.f->outline();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(flatfix::curveCount(out), 4u);
  const flatfix::Box b = flatfix::outlineBox(out);
  EXPECT_NEAR(b.x1 - b.x0, 2 * kPi * 4, kShapeTol);
  EXPECT_NEAR(b.y1 - b.y0, 9.0, kShapeTol);
  // A point on the cylinder: radius times its development angle against its height.
  AcGePoint3d flat;
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(0, -4, 3), flat));
  EXPECT_NEAR(flat.x, 4 * kPi / 2, 1e-9);
  EXPECT_NEAR(flat.y, 3.0, 1e-9);
}

std::string line(const ON_3dPoint& a, const ON_3dPoint& b, double& len) {
  ON_3dVector d = b - a;
  len = d.Length();
  d.Unitize();
  return satfix::straight(a.x, a.y, a.z, d.x, d.y, d.z);
}

// A partial face of a cone or cylinder about z: base arc of radius r0 at z = 0 over
// [0, angle], a ruling up, the top arc of radius r1 at height h back, a ruling down.
std::vector<Edge> patch(double r0, double r1, double h, double angle) {
  const ON_3dPoint b0(r0, 0, 0), b1(r0 * std::cos(angle), r0 * std::sin(angle), 0);
  const ON_3dPoint t0(r1, 0, h), t1(r1 * std::cos(angle), r1 * std::sin(angle), h);
  double l1 = 0, l2 = 0;
  const std::string up = line(b1, t1, l1), down = line(t0, b0, l2);
  return {Edge(circle(0, r0), 0, angle), Edge(up, 0, l1),
          Edge(satfix::ellipse(0, 0, h, 0, 0, 1, r1, 0, 0, 1), 0, angle), Edge(down, 0, l2)};
}

TEST(ConeFace, FrustumPatchFromDescription) {
  const double sine = -5.0 / std::sqrt(125.0), cosine = 10.0 / std::sqrt(125.0);
  const double angle = kPi / 2;
  SatRun run(satfix::faceText(satfix::coneSurface(10, sine, cosine), {patch(10, 5, 10, angle)}));
  ASSERT_TRUE(run.ok);
  const auto& out = run.f->outline();
  // One loop, no seam lines and no stray curves: the seam runs along the first ruling.
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].size(), 4u);
  const double slant[2] = {std::sqrt(500.0), std::sqrt(125.0)};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto pts = flatfix::samples(out[0][2 * k], 40);
    for (const AcGePoint3d& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), slant[k], 1e-4);
    const double sweep = std::fabs(std::atan2(pts.back().y, pts.back().x) -
                                   std::atan2(pts.front().y, pts.front().x));
    EXPECT_NEAR(sweep, angle * 10 / std::sqrt(500.0), 1e-4);
  }
  // The rulings lie on rays from the apex image and meet the arcs.
  for (int k : {1, 3}) {
    const auto pts = flatfix::samples(out[0][k], 1);
    EXPECT_NEAR(pts[0].x * pts[1].y - pts[0].y * pts[1].x, 0.0, 1e-6);
  }
  for (int k = 0; k < 4; ++k) {
    const auto a = flatfix::samples(out[0][k], 1), b = flatfix::samples(out[0][(k + 1) % 4], 1);
    EXPECT_LT(a.back().distanceTo(b.front()), 1e-3) << k;
  }
}

TEST(ConeFace, HalfCylinderPatchFromDescription) {
  SatRun run(satfix::faceText(satfix::coneSurface(10, 0, 1), {patch(10, 10, 20, kPi)}));
  ASSERT_TRUE(run.ok);
  const auto& out = run.f->outline();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 4u);
  const flatfix::Box b = flatfix::outlineBox(out);
  EXPECT_NEAR(b.x1 - b.x0, 10 * kPi, kShapeTol);
  EXPECT_NEAR(b.y1 - b.y0, 20.0, kShapeTol);
  // The seam runs along the first straight edge found: points keep R times their angle
  // from it against their height.
  AcGePoint3d a, c;
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(10, 0, 5), a));
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(0, 10, 5), c));
  EXPECT_NEAR(std::fabs(a.x - c.x), 10 * kPi / 2, 1e-9);
  EXPECT_NEAR(a.y, 5.0, 1e-9);
}

TEST(ConeFace, PointOnTheSeamOfAFullConeGoesToTheFarSide) {
  const double sine = -10.0 / std::sqrt(500.0), cosine = 20.0 / std::sqrt(500.0);
  SatRun run(satfix::faceText(satfix::coneSurface(10, sine, cosine),
                              {{Edge(circle(0, 10), 0, 2 * kPi)}, {Edge()}}));
  ASSERT_TRUE(run.ok);
  // No outline edge is straight: the seam point takes the far end of the turn.
  AcGePoint3d flat;
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(5, 0, 10), flat));
  EXPECT_NEAR(std::atan2(flat.y, flat.x), 2 * kPi * 10 / std::sqrt(500.0), 1e-4);
  // Off the seam a point keeps its own angle.
  ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(0, -5, 10), flat));
  EXPECT_NEAR(std::atan2(flat.y, flat.x), kPi / 2 * 10 / std::sqrt(500.0), 1e-4);
}

TEST(ConeFace, TorusTextIsRefused) {
  kvhost::clearTranscript();
  SatRun run(satfix::faceText(
      "torus-surface $-1 -1 $-1 0 0 0 0 0 1 10 2 1 0 0 forward_v I I I I",
      {{Edge(circle(0, 12), 0, 2 * kPi)}}));
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(kvhost::transcript(),
            L"\n error: The type of selected surface may be Torus or Sphere, it can not be unfolded!");
}

}  // namespace
