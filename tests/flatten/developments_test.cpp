// Whole surfaces flattened through the classification: the developed shapes and where
// picked points land.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "acadhost.h"
#include "flatten_fixtures.h"
#include "gelnsg3d.h"

using flatfix::kPi;

namespace {

// Fitted curves through dense samples of exact developments agree to well below this.
constexpr double kShapeTol = 1e-3;

TEST(Developments, CylinderPatchIsRectangleOfArcLengthByHeight) {
  struct Case {
    const char* name;
    double radius, angle, height;
  };
  const Case cases[] = {
      {"quarter turn", 10.0, kPi / 2, 30.0},
      {"half turn", 10.0, kPi, 30.0},
      {"three quarters, small radius", 2.5, 1.5 * kPi, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, c.radius, c.angle));
    std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, c.height}, c.radius, c.angle));
    flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
    auto f = face.flattener();
    ASSERT_TRUE(f->flatten());
    EXPECT_EQ(f->getSurfaceKind(), kKindCylinderFromArcs);
    ASSERT_EQ(f->outline().size(), 1u);
    EXPECT_EQ(f->outline()[0].size(), 4u);
    const flatfix::Box b = flatfix::outlineBox(f->outline());
    EXPECT_NEAR(b.x1 - b.x0, c.radius * c.angle, kShapeTol);
    EXPECT_NEAR(b.y1 - b.y0, c.height, kShapeTol);
    EXPECT_NEAR(b.z0, 0.0, 1e-9);
    EXPECT_NEAR(b.z1, 0.0, 1e-9);
  }
}

TEST(Developments, PointOnHalfCylinderMapsToRadiusTimesAngle) {
  // Half circle of radius 10 from world angle 0 to pi: the frame's x points away from the
  // arc's middle, so the world angle phi has the development angle 3 pi / 2 - phi.
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, kPi));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 50}, 10.0, kPi));
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->getSurfaceKind(), kKindCylinderFromArcs);
  for (double phi : {0.0, 0.3, kPi / 2, 2.0, kPi}) {
    for (double z : {0.0, 17.0, 50.0}) {
      SCOPED_TRACE(phi);
      AcGePoint3d flat;
      ASSERT_TRUE(f->mapPoint(AcGePoint3d(10 * std::cos(phi), 10 * std::sin(phi), z), flat));
      EXPECT_NEAR(flat.x, 10 * (1.5 * kPi - phi), 1e-9);
      EXPECT_NEAR(flat.y, z, 1e-9);
      EXPECT_EQ(flat.z, 0.0);
    }
  }
}

TEST(Developments, HalfCylinderRulingsLineUpWithTheArcs) {
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, kPi));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 50}, 10.0, kPi));
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->getSurfaceKind(), kKindCylinderFromArcs);
  // x points away from the arcs' middle: the patch spans 5 pi to 15 pi, off the seam.
  const flatfix::Box box = flatfix::outlineBox(f->outline());
  EXPECT_NEAR(box.x0, 5 * kPi, kShapeTol);
  EXPECT_NEAR(box.x1, 15 * kPi, kShapeTol);
  // Loop order: ruling, top arc, ruling, bottom arc. The first ruling takes its x from the
  // start of the piece after it, the other from the end of the piece before it.
  const auto& row = f->outline()[0];
  ASSERT_EQ(row.size(), 4u);
  std::vector<std::vector<AcGePoint3d>> ends;
  for (const AcGeEntity3d* e : row) ends.push_back(flatfix::samples(e, 1));
  EXPECT_NEAR(ends[0].front().x, ends[0].back().x, 1e-9);
  EXPECT_NEAR(ends[0].front().x, ends[1].front().x, 1e-9);
  EXPECT_NEAR(ends[2].front().x, ends[2].back().x, 1e-9);
  EXPECT_NEAR(ends[2].front().x, ends[1].back().x, 1e-9);
  EXPECT_NEAR(std::fabs(ends[0].front().x - ends[2].front().x), 10 * kPi, kShapeTol);
}

// Distance of every sample of a curve from the flat origin, as min and max.
void radiusRange(const AcGeEntity3d* e, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  for (const AcGePoint3d& p : flatfix::samples(e, 40)) {
    const double r = std::hypot(p.x, p.y);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
}

TEST(Developments, ConeFrustumPatchArcsHaveSlantRadiiAndSectorAngle) {
  // Radii 10 at z = 0 and 5 at z = 10: apex at z = 20, slant lengths sqrt(500), sqrt(125).
  const double angle = kPi / 2;
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, angle));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 10}, 5.0, angle));
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getSurfaceKind(), kKindConeFromBoundaries);
  ASSERT_NE(f->cone, nullptr);
  EXPECT_NEAR(f->cone->sine, -5.0 / std::sqrt(125.0), 1e-12);
  EXPECT_NEAR(f->apexHeight, 20.0, 1e-9);
  EXPECT_NEAR(f->baseRadius, 10.0, 1e-9);
  ASSERT_EQ(f->outline().size(), 1u);
  const auto& row = f->outline()[0];
  ASSERT_EQ(row.size(), 4u);
  // Edges in loop order: ruling, top arc, ruling, bottom arc.
  const double slant[2] = {std::sqrt(500.0), std::sqrt(125.0)};
  const int arcAt[2] = {3, 1};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    double lo = 0, hi = 0;
    radiusRange(row[arcAt[k]], lo, hi);
    EXPECT_NEAR(lo, slant[k], kShapeTol);
    EXPECT_NEAR(hi, slant[k], kShapeTol);
    const auto pts = flatfix::samples(row[arcAt[k]], 2);
    const double sector = std::fabs(std::atan2(pts.back().y, pts.back().x) -
                                    std::atan2(pts.front().y, pts.front().x));
    EXPECT_NEAR(sector, angle * 10.0 / std::sqrt(500.0), 1e-4);
  }
  // The rulings run along rays from the apex image.
  for (int k : {0, 2}) {
    const auto pts = flatfix::samples(row[k], 2);
    const double cross = pts.front().x * pts.back().y - pts.front().y * pts.back().x;
    EXPECT_NEAR(cross, 0.0, 1e-6);
  }
}

TEST(Developments, ConeToApexPatch) {
  // The top boundary collapses to the apex.
  std::unique_ptr<ON_NurbsCurve> bottom(flatfix::arcCurve({0, 0, 0}, 10.0, kPi / 2));
  std::unique_ptr<ON_NurbsCurve> top(flatfix::arcCurve({0, 0, 20}, 10.0, kPi / 2));
  for (int j = 0; j < top->CVCount(); ++j) {
    const double w = top->Weight(j);
    top->SetCV(j, ON_4dPoint(0, 0, 20 * w, w));
  }
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getSurfaceKind(), kKindConeFromBoundaries);
  EXPECT_TRUE(f->collapsedA);
  EXPECT_NEAR(f->apexHeight, 20.0, 1e-9);
  // The collapsed edge fits no curve: ruling, ruling, base arc.
  ASSERT_EQ(f->outline()[0].size(), 3u);
  double lo = 0, hi = 0;
  radiusRange(f->outline()[0][2], lo, hi);
  EXPECT_NEAR(lo, std::sqrt(500.0), kShapeTol);
  EXPECT_NEAR(hi, std::sqrt(500.0), kShapeTol);
}

// Quadratic NURBS of a profile: line (0,0)-(a,0), quarter arc of radius R about (a, R)
// to (a + R, R), line up to (a + R, R + b); knots of full multiplicity at the joints.
ON_NurbsCurve* profile(double a, double R, double b, double z) {
  auto* c = ON_NurbsCurve::New(3, true, 3, 7);
  const double knots[] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int k = 0; k < 8; ++k) c->SetKnot(k, knots[k]);
  const double w = std::sqrt(0.5);
  const ON_3dPoint pts[] = {{0, 0, z},     {a / 2, 0, z}, {a, 0, z},           {a + R, 0, z},
                            {a + R, R, z}, {a + R, R + b / 2, z}, {a + R, R + b, z}};
  const double weights[] = {1, 1, 1, w, 1, 1, 1};
  for (int j = 0; j < 7; ++j)
    c->SetCV(j, ON_4dPoint(pts[j].x * weights[j], pts[j].y * weights[j], pts[j].z * weights[j],
                           weights[j]));
  return c;
}

TEST(Developments, ExtrusionDevelopsToProfileLength) {
  const double a = 4.0, R = 3.0, b = 5.0, H = 7.0;
  std::unique_ptr<ON_NurbsCurve> bottom(profile(a, R, b, 0.0));
  std::unique_ptr<ON_NurbsCurve> top(profile(a, R, b, H));
  flatfix::Face face(flatfix::ruledSurface(*bottom, *top));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->getSurfaceKind(), kKindExtrusion);
  EXPECT_EQ(f->sectionSegments.size(), 3u);
  const flatfix::Box box = flatfix::outlineBox(f->outline());
  const double length = a + R * kPi / 2 + b;
  EXPECT_NEAR(box.x1 - box.x0, length, kShapeTol);
  EXPECT_NEAR(box.y1 - box.y0, H, kShapeTol);

  struct Pick {
    const char* name;
    AcGePoint3d point;
    double s;
  };
  const Pick picks[] = {
      {"profile start", {0, 0, 2}, 0.0},
      {"on the first line", {1.5, 0, 2}, 1.5},
      {"end of the first piece", {a, 0, 2}, a},
      {"middle of the arc", {a + R * std::sqrt(0.5), R - R * std::sqrt(0.5), 2}, a + R * kPi / 4},
      {"on the last line", {a + R, R + 2, 2}, a + R * kPi / 2 + 2},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    AcGePoint3d flat;
    ASSERT_TRUE(f->mapPoint(p.point, flat));
    EXPECT_NEAR(flat.x, p.s, 1e-6);
    EXPECT_NEAR(flat.y, 2.0, 1e-9);
  }
}

TEST(Developments, SplitAtFullKnots) {
  struct Case {
    const char* name;
    ON_NurbsCurve* curve;
    size_t pieces;
  };
  // Degree 1 through four points: the last interior knot is not a split point.
  auto* polyline = ON_NurbsCurve::New(3, false, 2, 4);
  for (int k = 0; k < 4; ++k) {
    polyline->SetKnot(k, k);
    polyline->SetCV(k, ON_3dPoint(k, k % 2, 0));
  }
  auto* smooth = ON_NurbsCurve::New(3, false, 4, 4);
  for (int k = 0; k < 6; ++k) smooth->SetKnot(k, k < 3 ? 0.0 : 1.0);
  for (int k = 0; k < 4; ++k) smooth->SetCV(k, ON_3dPoint(k, k * k, 0));
  Case cases[] = {{"lines and an arc joined at full knots", profile(4, 3, 5, 0), 3},
                  {"degree-1 profile of three segments", polyline, 2},
                  {"one smooth span", smooth, 1}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ON_3dPoint start = c.curve->PointAtStart(), end = c.curve->PointAtEnd();
    std::vector<ON_Curve*> pieces;
    ASSERT_TRUE(splitAtFullKnots(c.curve, pieces));
    EXPECT_EQ(c.curve, nullptr);
    ASSERT_EQ(pieces.size(), c.pieces);
    EXPECT_EQ(pieces.front()->PointAtStart().DistanceTo(start), 0.0);
    EXPECT_LT(pieces.back()->PointAtEnd().DistanceTo(end), 1e-12);
    for (size_t k = 1; k < pieces.size(); ++k)
      EXPECT_LT(pieces[k - 1]->PointAtEnd().DistanceTo(pieces[k]->PointAtStart()), 1e-12);
    for (ON_Curve* p : pieces) delete p;
  }
}

// The curve split at the knots given, one after the other, as ON_Curve::Split leaves it:
// null when a split fails.
std::vector<std::unique_ptr<ON_NurbsCurve>> splitOneByOne(const ON_NurbsCurve& curve,
                                                          const std::vector<double>& at) {
  std::vector<std::unique_ptr<ON_NurbsCurve>> pieces;
  auto rest = std::make_unique<ON_NurbsCurve>(curve);
  for (double t : at) {
    ON_Curve* left = nullptr;
    ON_Curve* right = nullptr;
    if (!rest->Split(t, left, right)) return {};
    pieces.emplace_back(ON_NurbsCurve::Cast(left));
    rest.reset(ON_NurbsCurve::Cast(right));
  }
  pieces.push_back(std::move(rest));
  return pieces;
}

TEST(Developments, SplitAtFullKnotsCutsAsSplittingDoes) {
  // The pieces are, to the bit, what splitting the rest again at every cut gives: every
  // control point and knot.
  struct Case {
    const char* name;
    ON_NurbsCurve* curve;
    std::vector<double> cuts;
  };
  auto* zig = ON_NurbsCurve::New(3, true, 2, 51);
  for (int k = 0; k <= 50; ++k) {
    zig->SetKnot(k, 0.1 * k);
    zig->SetCV(k, ON_4dPoint(0.1 * k * 0.7, (k % 2) * 0.3, 1, 0.7));
  }
  std::vector<double> zigCuts;
  for (int k = 1; k < 49; ++k) zigCuts.push_back(zig->Knot(k));
  // Unclamped: its first split clamps the ends of both parts.
  auto* open = ON_NurbsCurve::New(3, false, 3, 6);
  const double openKnots[] = {-1, 0, 1, 1, 2, 3, 4};
  for (int k = 0; k < 7; ++k) open->SetKnot(k, openKnots[k]);
  for (int j = 0; j < 6; ++j) open->SetCV(j, ON_3dPoint(j, j * j % 3, 0));
  // Two knots a hair apart: a split there snaps onto the first of them.
  auto* close = ON_NurbsCurve::New(3, false, 2, 5);
  const double closeKnots[] = {0, 1, 1 + 1e-12, 2, 3};
  for (int k = 0; k < 5; ++k) close->SetKnot(k, closeKnots[k]);
  for (int j = 0; j < 5; ++j) close->SetCV(j, ON_3dPoint(j, j % 2, 0));
  Case cases[] = {{"lines and an arc joined at full knots", profile(4, 3, 5, 0), {1, 2}},
                  {"rational degree-1 zigzag of 50 spans", zig, zigCuts},
                  {"unclamped quadratic", open, {1}},
                  {"degree 1 with two knots 1e-12 apart", close, {1, 1 + 1e-12}}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_NurbsCurve> original(new ON_NurbsCurve(*c.curve));
    const auto expected = splitOneByOne(*original, c.cuts);
    std::vector<ON_Curve*> pieces;
    const bool split = splitAtFullKnots(c.curve, pieces);
    std::vector<std::unique_ptr<ON_Curve>> owned(pieces.begin(), pieces.end());
    std::unique_ptr<ON_NurbsCurve> rest(c.curve);
    ASSERT_EQ(split, !expected.empty());
    if (!split) continue;
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      const ON_NurbsCurve* got = ON_NurbsCurve::Cast(pieces[k]);
      const ON_NurbsCurve& want = *expected[k];
      ASSERT_NE(got, nullptr);
      ASSERT_EQ(got->Order(), want.Order()) << k;
      ASSERT_EQ(got->IsRational(), want.IsRational()) << k;
      ASSERT_EQ(got->CVCount(), want.CVCount()) << k;
      for (int i = 0; i < want.KnotCount(); ++i) EXPECT_EQ(got->Knot(i), want.Knot(i)) << k << " " << i;
      for (int i = 0; i < want.CVCount(); ++i)
        for (int d = 0; d < want.CVSize(); ++d) EXPECT_EQ(got->CV(i)[d], want.CV(i)[d]) << k << " " << i;
    }
  }
}

TEST(Developments, StraightProfileIsNoExtrusion) {
  // Lines only: no curved piece; the general method takes over.
  // A profile of two lines at a right angle: (0,0)-(4,0)-(4,5) in degree 2.
  auto* b = ON_NurbsCurve::New(3, false, 3, 5);
  auto* t = ON_NurbsCurve::New(3, false, 3, 5);
  const double knots[] = {0, 0, 1, 1, 2, 2};
  for (int k = 0; k < 6; ++k) {
    b->SetKnot(k, knots[k]);
    t->SetKnot(k, knots[k]);
  }
  const ON_3dPoint pts[] = {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2.5, 0}, {4, 5, 0}};
  for (int j = 0; j < 5; ++j) {
    b->SetCV(j, pts[j]);
    t->SetCV(j, pts[j] + ON_3dVector(0, 0, 3));
  }
  flatfix::Face face(flatfix::ruledSurface(*b, *t));
  delete b;
  delete t;
  auto f = face.flattener(12);
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getSurfaceKind(), kKindGeneral);
}

double dome(double x, double y) { return 0.04 * (x * x - 0.5 * y * y) + 0.02 * x * y; }

TEST(Developments, DoublyCurvedPatchKeepsGridEdgeLengths) {
  flatfix::Face face(flatfix::bezierPatch(10.0, dome));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getSurfaceKind(), kKindGeneral);
  EXPECT_EQ(f->getErrorCode(), kErrorNone);
  ASSERT_EQ(f->flatGrid.size(), 89u);
  ASSERT_EQ(f->surfaceGrid.size(), 89u);
  // Every row and column edge keeps its surface length: the layout places nodes on
  // circles of those radii, so only the arc-versus-chord difference of a short edge and
  // the near misses of the circles remain. Stated tolerance: 0.1 % of the edge.
  double worst = 0.0;
  for (size_t i = 0; i < 89; ++i)
    for (size_t j = 0; j < 89; ++j) {
      if (j + 1 < 89) {
        const double s = f->surfaceGrid[i][j].DistanceTo(f->surfaceGrid[i][j + 1]);
        const double d = f->flatGrid[i][j].DistanceTo(f->flatGrid[i][j + 1]);
        worst = std::max(worst, std::fabs(d - s) / s);
      }
      if (i + 1 < 89) {
        const double s = f->surfaceGrid[i][j].DistanceTo(f->surfaceGrid[i + 1][j]);
        const double d = f->flatGrid[i][j].DistanceTo(f->flatGrid[i + 1][j]);
        worst = std::max(worst, std::fabs(d - s) / s);
      }
    }
  EXPECT_LT(worst, 1e-3);
  // The centre node is the origin, every flat node lies in z = 0.
  EXPECT_NEAR(f->flatGrid[44][44].DistanceTo(ON_3dPoint::Origin), 0.0, 1e-12);
  ASSERT_EQ(f->outline().size(), 1u);
  EXPECT_EQ(f->outline()[0].size(), 4u);
  // The boundary curves join in the flat pattern as they do on the surface.
  const auto& row = f->outline()[0];
  for (size_t k = 0; k < row.size(); ++k) {
    const auto a = flatfix::samples(row[k], 1), b = flatfix::samples(row[(k + 1) % 4], 1);
    EXPECT_LT(a.back().distanceTo(b.front()), 1e-6) << k;
  }
  // A surface point maps onto the flat node of its parameters.
  AcGePoint3d flat;
  const ON_3dPoint p = face.surface->PointAt(f->uParams[30], f->vParams[60]);
  ASSERT_TRUE(f->mapPoint(AcGePoint3d(p.x, p.y, p.z), flat));
  EXPECT_LT(flat.distanceTo(AcGePoint3d(f->flatGrid[30][60].x, f->flatGrid[30][60].y, 0)), 1e-6);
}

TEST(Developments, DoublyCurvedPatchIsTheScaledPatternAtEverySizeAndPlace) {
  // The dome patch made 1e-3, 1 and 1e6 across, at the origin and 1e7 from it: its flat
  // grid is the grid of the patch 10 across, scaled, node for node (the grid is centred on
  // its middle node and starts along +x, whatever the place). Coordinates that far out are
  // written to their last place, and the layout carries that over 88 steps from node to
  // node: some tens of such places are allowed besides (about 32 seen).
  flatfix::Face unit(flatfix::bezierPatch(10.0, dome));
  auto reference = unit.flattener();
  ASSERT_TRUE(reference->flatten());
  for (double side : {1e-3, 1.0, 1e6})
    for (double distance : {0.0, 1e7}) {
      SCOPED_TRACE(std::to_string(side) + " across, " + std::to_string(distance) + " away");
      const double k = side / 10.0;
      ON_NurbsSurface* s =
          flatfix::bezierPatch(side, [k](double x, double y) { return k * dome(x / k, y / k); });
      const ON_3dVector away = ON_3dVector(0.6, 0.8, 0.3) * (distance / std::sqrt(1.09));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          ON_3dPoint p;
          s->GetCV(i, j, p);
          s->SetCV(i, j, p + away);
        }
      flatfix::Face face(s);
      auto f = face.flattener();
      ASSERT_TRUE(f->flatten());
      ASSERT_EQ(f->getSurfaceKind(), kKindGeneral);
      ASSERT_EQ(f->flatGrid.size(), reference->flatGrid.size());
      double worst = 0.0;
      for (size_t i = 0; i < f->flatGrid.size(); ++i)
        for (size_t j = 0; j < f->flatGrid[i].size(); ++j)
          worst = std::max(worst, (f->flatGrid[i][j] - reference->flatGrid[i][j] * k).Length());
      EXPECT_LT(worst, 1e-9 * side + 64 * DBL_EPSILON * distance);
    }
}

TEST(Developments, FlatPointAtParameterEdges) {
  flatfix::Face face(flatfix::bezierPatch(10.0, dome));
  auto f = face.flattener(16);
  ASSERT_TRUE(f->flatten());
  ON_3dPoint p;
  ASSERT_TRUE(f->flatPointAtParam(0.0, 0.0, p));
  EXPECT_EQ(p, f->flatGrid[0][0]);
  struct Case {
    const char* name;
    double u, v;
    bool ok;
  };
  const Case cases[] = {{"just above the last u: snapped", 1 + 5e-7, 0.5, true},
                        {"too far above", 1 + 2e-6, 0.5, false},
                        {"just below the first v", 0.5, -5e-7, true},
                        {"too far below", 0.5, -2e-6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f->flatPointAtParam(c.u, c.v, p), c.ok);
  }
  // On an inner grid value both neighbouring cells give the node itself.
  ASSERT_TRUE(f->flatPointAtParam(f->uParams[5], f->vParams[7], p));
  EXPECT_LT(p.DistanceTo(f->flatGrid[5][7]), 1e-12);
}

TEST(Developments, OutlineFromTheGridBorder) {
  flatfix::Face face(flatfix::bezierPatch(10.0, dome));
  auto f = face.flattener(16);
  f->outlineFromGrid = true;
  ASSERT_TRUE(f->flatten());
  ASSERT_EQ(f->outline().size(), 1u);
  ASSERT_EQ(f->outline()[0].size(), 4u);
  // First column, last row, last column, first row, each by increasing index.
  const auto firstColumn = flatfix::samples(f->outline()[0][0], 1);
  EXPECT_LT(firstColumn.front().distanceTo(AcGePoint3d(f->flatGrid[0][0].x, f->flatGrid[0][0].y, 0)),
            1e-9);
  EXPECT_LT(firstColumn.back().distanceTo(AcGePoint3d(f->flatGrid[16][0].x, f->flatGrid[16][0].y, 0)),
            1e-9);
}

TEST(Developments, PlanarPatchGivesNoOutline) {
  flatfix::Face face(flatfix::bezierPatch(5.0, [](double, double) { return 1.0; }));
  auto f = face.flattener();
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getSurfaceKind(), kKindPlanar);
  EXPECT_EQ(f->getRulingClass(), kRulingPlanar);
  EXPECT_TRUE(f->outline().empty());
  AcGePoint3d flat;
  EXPECT_FALSE(f->mapPoint(AcGePoint3d(1, 1, 1), flat));
}

TEST(Developments, TwistedBilinearPatchGoesToGeneralMethod) {
  auto* s = ON_NurbsSurface::New(3, false, 2, 2, 2, 2);
  for (int dir = 0; dir < 2; ++dir) {
    s->SetKnot(dir, 0, 0.0);
    s->SetKnot(dir, 1, 1.0);
  }
  s->SetCV(0, 0, ON_3dPoint(0, 0, 0));
  s->SetCV(1, 0, ON_3dPoint(4, 0, 0));
  s->SetCV(0, 1, ON_3dPoint(0, 4, 0));
  s->SetCV(1, 1, ON_3dPoint(4, 4, 2));
  flatfix::Face face(s);
  auto f = face.flattener(16);
  ASSERT_TRUE(f->flatten());
  EXPECT_EQ(f->getRulingClass(), kRulingBoth);
  EXPECT_EQ(f->getSurfaceKind(), kKindGeneral);
  EXPECT_EQ(flatfix::curveCount(f->outline()), 4u);
}

TEST(Developments, FreshFlattenerStartsFromIdentityFramesAndNoKind) {
  LoopList none;
  SurfaceFlattener f(88, 88, nullptr, none, none);
  EXPECT_EQ(f.tolerance, 1e-6);
  EXPECT_EQ(f.flatOrigin, ON_3dPoint(0, 0, 0));
  EXPECT_EQ(f.getSurfaceKind(), kKindNone);
  EXPECT_EQ(f.getErrorCode(), kErrorNone);
  EXPECT_EQ(f.apexHeight, 0.0);
  EXPECT_FALSE(f.apexLoop);
  EXPECT_FALSE(f.coneFromBoundaries);
  EXPECT_FALSE(f.outlineFromGrid);
  EXPECT_TRUE(f.localFrame.isEqualTo(AcGeMatrix3d::kIdentity));
  // A point moved by the untouched centring stays where it is.
  ON_3dPoint p(3, -4, 5);
  p.Transform(f.centring);
  EXPECT_EQ(p, ON_3dPoint(3, -4, 5));
  EXPECT_TRUE(f.centring.IsIdentity());
}

TEST(Developments, NoSurfaceAndNoConeIsRefusedWithMessage) {
  kvhost::clearTranscript();
  LoopList none;
  SurfaceFlattener f(88, 88, nullptr, none, none);
  EXPECT_EQ(f.acgeSurface, nullptr);
  f.setConeDescription(nullptr);
  EXPECT_EQ(f.getSurfaceKind(), kKindNone);
  AcGePoint3d flat;
  EXPECT_FALSE(f.mapPoint(AcGePoint3d(0, 0, 0), flat));
  EXPECT_FALSE(f.flatten());
  EXPECT_EQ(kvhost::transcript(),
            L"\n error: The type of selected surface may be Torus or Sphere, it can not be unfolded!");
}

TEST(Developments, HolderWithoutSurfaceIsRefusedWithMessage) {
  kvhost::clearTranscript();
  SurfaceHolder empty;
  LoopList none;
  SurfaceFlattener f(88, 88, &empty, none, none);
  EXPECT_EQ(f.acgeSurface, nullptr);
  EXPECT_FALSE(f.flatten());
  EXPECT_EQ(kvhost::transcript(),
            L"\n error: The spline data of the selected surface can not be read, it can not be unfolded!");
}

TEST(Developments, FaceWithoutParameterCurvesIsRefused) {
  flatfix::Face face(flatfix::bezierPatch(10.0, dome));
  LoopList none;
  SurfaceFlattener f(88, 88, &face.holder, face.edges, none);
  EXPECT_FALSE(f.flatten());
  EXPECT_EQ(f.getErrorCode(), kErrorParamBox);
  EXPECT_EQ(f.getSurfaceKind(), kKindGeneral);
  EXPECT_TRUE(f.outline().empty());
}

}  // namespace
