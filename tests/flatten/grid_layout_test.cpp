// The numeric pieces of the grid layout: circle meets, edge lengths, the layout itself
// and the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "flatten_fixtures.h"
#include "grid_layout.h"

using flatfix::kPi;

namespace {

constexpr double kTol = 1e-9;

TEST(GridLayout, IntersectCircles) {
  struct Case {
    const char* name;
    double r1;
    ON_3dPoint c1;
    double r2;
    ON_3dPoint c2;
    ON_3dPoint ref;
    LayoutCode code;
    int count;
    ON_3dPoint chosen;
  };
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {"two meets, farther from the reference", s2, {0, 0, 0}, s2, {0, 2, 0}, {-5, 1, 0},
       kLayoutOk, 2, {1, 1, 0}},
      {"the other side", s2, {0, 0, 0}, s2, {0, 2, 0}, {5, 1, 0}, kLayoutOk, 2, {-1, 1, 0}},
      {"level centres swap the roles", s2, {0, 0, 3}, s2, {2, 0, 3}, {1, -4, 3}, kLayoutOk, 2,
       {1, 1, 3}},
      {"touching from outside", 1, {0, 0, 0}, 1, {2, 0, 0}, {0, 5, 0}, kLayoutOk, 1, {1, 0, 0}},
      {"touching from inside", 2, {0, 0, 0}, 1, {1, 0, 0}, {0, 5, 0}, kLayoutOk, 1, {2, 0, 0}},
      {"missing each other: middle of the gap", 1, {0, 0, 0}, 1, {3, 0, 0}, {0, 5, 0}, kLayoutOk,
       0, {1.5, 0, 0}},
      {"coincident centres", 1, {0, 0, 0}, 2, {0, 0, 5e-7}, {0, 5, 0}, kLayoutCoincidentCentres, 0,
       {0, 0, 0}},
      {"a tie", s2, {0, 0, 0}, s2, {0, 2, 0}, {0, 1, 0}, kLayoutTie, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    ON_3dPoint chosen, nearer;
    EXPECT_EQ(intersectCircles(c.r1, c.c1, c.r2, c.c2, c.ref, count, chosen, nearer), c.code);
    if (c.code != kLayoutOk) continue;
    EXPECT_EQ(count, c.count);
    EXPECT_LT(chosen.DistanceTo(c.chosen), 1e-6);
  }
}

TEST(GridLayout, NearMissStillGivesTheTangentPoint) {
  // Circles of radius 1 about (0,0) and (0, 2.004): the discriminant is about -0.016.
  int count = -1;
  ON_3dPoint chosen, nearer;
  ASSERT_EQ(intersectCircles(1, {0, 0, 0}, 1, {0, 2.004, 0}, {5, 0, 0}, count, chosen, nearer),
            kLayoutOk);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(chosen.x, 0.0, 1e-9);
  EXPECT_NEAR(chosen.y, 1.002, 1e-9);
}

TEST(GridLayout, EdgeLength) {
  struct Case {
    const char* name;
    ON_3dPoint a, b, c;
    bool ok;
    double length;
  };
  const Case cases[] = {
      {"in line: the chord", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, true, std::sqrt(2.0)},
      {"quarter arcs of a circle", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, true, kPi / 2},
      {"edge shorter than the tolerance", {0, 0, 0}, {1e-7, 0, 0}, {1, 1, 0}, true, 1e-7},
      {"next node on top of the far end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, true, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double len = -1;
    EXPECT_EQ(gridEdgeLength(c.a, c.b, c.c, 1e-6, len), c.ok);
    EXPECT_NEAR(len, c.length, kTol);
  }
}

TEST(GridLayout, AngleBetween) {
  EXPECT_EQ(angleBetween(ON_3dVector(0, 0, 0), ON_3dVector(1, 0, 0)), 0.0);
  EXPECT_NEAR(angleBetween(ON_3dVector(1, 0, 0), ON_3dVector(0, 3, 0)), kPi / 2, kTol);
  EXPECT_NEAR(angleBetween(ON_3dVector(1, 0, 0), ON_3dVector(-2, 0, 0)), kPi, kTol);
}

// A plane sampled on a skew regular grid: every measuring triple is in line, so every
// start type reproduces the grid up to a motion of the plane.
TEST(GridLayout, SkewPlaneIsReproducedFromEveryStart) {
  auto* s = ON_NurbsSurface::New(3, false, 2, 2, 2, 2);
  for (int dir = 0; dir < 2; ++dir) {
    s->SetKnot(dir, 0, 0.0);
    s->SetKnot(dir, 1, 1.0);
  }
  // u along (8, 0, 0), v along (2, 5, 1): the parameter lines meet at an angle.
  s->SetCV(0, 0, ON_3dPoint(0, 0, 0));
  s->SetCV(1, 0, ON_3dPoint(8, 0, 0));
  s->SetCV(0, 1, ON_3dPoint(2, 5, 1));
  s->SetCV(1, 1, ON_3dPoint(10, 5, 1));
  std::unique_ptr<ON_NurbsSurface> surface(s);
  const int n = 8, N = n + 1;
  std::vector<double> uParams, vParams;
  std::vector<ON_3dPoint> nodes;
  PointGrid sampled;
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    PointGrid grid;
    ON_3dPoint start;
    ASSERT_EQ(layoutGrid(n, n, 1e-6, ON_3dPoint::Origin, 0, 1, 0, 1, *surface, uParams, vParams,
                         grid, start, type, nodes, sampled),
              kLayoutOk);
    ASSERT_EQ(grid.size(), static_cast<size_t>(N));
    // Distances between any two nodes equal those on the surface, and all lie in z = 0.
    for (int i = 0; i < N; i += 2)
      for (int j = 0; j < N; j += 3)
        for (int k = 0; k < N; k += 4)
          for (int l = 0; l < N; l += 1) {
            EXPECT_NEAR(grid[i][j].DistanceTo(grid[k][l]), sampled[i][j].DistanceTo(sampled[k][l]),
                        1e-9);
            EXPECT_EQ(grid[i][j].z, 0.0);
          }
  }
  EXPECT_EQ(uParams.size(), static_cast<size_t>(N));
  EXPECT_EQ(nodes.size(), static_cast<size_t>(N * N));
  PointGrid grid;
  ON_3dPoint start;
  EXPECT_EQ(layoutGrid(n, n, 1e-6, ON_3dPoint::Origin, 0, 1, 0, 1, *surface, uParams, vParams, grid,
                       start, 9, nodes, sampled),
            kLayoutStartType);
  EXPECT_TRUE(grid.empty());
}

TEST(GridLayout, LaterStartsWithoutSamplesFail) {
  std::unique_ptr<ON_NurbsSurface> s(flatfix::bezierPatch(1.0, [](double, double) { return 0.0; }));
  std::vector<double> u, v;
  std::vector<ON_3dPoint> nodes;
  PointGrid sampled, grid;
  ON_3dPoint start;
  EXPECT_EQ(layoutGrid(8, 8, 1e-6, ON_3dPoint::Origin, 0, 1, 0, 1, *s, u, v, grid, start, 3, nodes,
                       sampled),
            kLayoutEvaluation);
}

TEST(GridLayout, StartCellAngleComesFromTheSurface) {
  // Parameter lines at 60 degrees: F(1, 0) lies 60 degrees from the +x axis.
  auto* s = ON_NurbsSurface::New(3, false, 2, 2, 2, 2);
  for (int dir = 0; dir < 2; ++dir) {
    s->SetKnot(dir, 0, 0.0);
    s->SetKnot(dir, 1, 1.0);
  }
  const double c = std::cos(kPi / 3), sn = std::sin(kPi / 3);
  s->SetCV(0, 0, ON_3dPoint(0, 0, 0));
  s->SetCV(0, 1, ON_3dPoint(8, 0, 0));
  s->SetCV(1, 0, ON_3dPoint(8 * c, 8 * sn, 0));
  s->SetCV(1, 1, ON_3dPoint(8 + 8 * c, 8 * sn, 0));
  std::unique_ptr<ON_NurbsSurface> surface(s);
  std::vector<double> u, v;
  std::vector<ON_3dPoint> nodes;
  PointGrid sampled, grid;
  ON_3dPoint start;
  ASSERT_EQ(layoutGrid(8, 8, 1e-6, ON_3dPoint::Origin, 0, 1, 0, 1, *surface, u, v, grid, start, 0,
                       nodes, sampled),
            kLayoutOk);
  EXPECT_NEAR(std::atan2(grid[1][0].y, grid[1][0].x), kPi / 3, 1e-12);
  EXPECT_NEAR(grid[0][1].y, 0.0, 1e-12);
}

// The attempts of one flattening share the sampled grid and its row and column lengths;
// each must still give exactly the grid of an attempt of its own, and the flattener keeps
// the grid of the best-scoring start (the earlier one of equal scores), centred.
TEST(GridLayout, SharedAttemptsGiveEachStartsOwnGridAndTheBestIsKept) {
  struct Case {
    const char* name;
    double (*z)(double, double);
  };
  const Case cases[] = {
      {"saddle", [](double x, double y) { return (x * x - y * y) / 7.5; }},
      {"bowl", [](double x, double y) { return (x * x + y * y) / 3.0; }},
      {"twisted dome",
       [](double x, double y) { return 0.04 * (x * x - 0.5 * y * y) + 0.02 * x * y; }},
  };
  const int n = 24, N = n + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flatfix::Face face(flatfix::bezierPatch(10.0, c.z));
    std::vector<double> u, v;
    std::vector<ON_3dPoint> nodes;
    PointGrid sampled;
    std::vector<PointGrid> own(kLayoutStarts);
    std::vector<ON_3dPoint> starts(kLayoutStarts);
    for (int type = 0; type < kLayoutStarts; ++type)
      ASSERT_EQ(layoutGrid(n, n, 1e-6, ON_3dPoint::Origin, 0, 1, 0, 1, *face.surface, u, v,
                           own[type], starts[type], type, nodes, sampled),
                kLayoutOk);
    // Every start in one shared work area, from the rows of the sampled grid.
    GridLayoutWork work;
    for (int type = 0; type < kLayoutStarts; ++type) {
      SCOPED_TRACE(type);
      PointGrid grid;
      ON_3dPoint start;
      ASSERT_EQ(layoutGridNodes(n, n, 1e-6, ON_3dPoint::Origin, start, type, nullptr, sampled,
                                grid, work),
                kLayoutOk);
      EXPECT_TRUE(start == starts[type]);
      for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) ASSERT_TRUE(grid[i][j] == own[type][i][j]) << i << " " << j;
    }
    int best = 0;
    for (int type = 1; type < kLayoutStarts; ++type)
      if (gridScore(own[type]) > gridScore(own[best])) best = type;
    auto f = face.flattener(n);
    ASSERT_TRUE(f->flatten());
    ASSERT_EQ(f->flatGrid.size(), static_cast<size_t>(N));
    EXPECT_TRUE(f->gridStartPoint == starts[best]);
    const ON_3dPoint centre = own[best][n / 2][n / 2];
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j) {
        const ON_3dPoint expected(own[best][i][j].x - centre.x, own[best][i][j].y - centre.y, 0.0);
        ASSERT_LT(f->flatGrid[i][j].DistanceTo(expected), 1e-12) << i << " " << j;
      }
  }
}

// Seeded properties of the circle meet, over circles that cross at 15 degrees or more:
// both solutions lie on both circles, the chosen one is the farther from the reference,
// and they are the two crossings the circles were built through.
TEST(GridLayout, CircleMeetsLieOnBothCirclesAndTheFartherIsChosen) {
  struct Case {
    const char* name;
    double origin;    // distance of the first centre from (0, 0)
    double spacing;   // distance of the centres
    double level;     // > 0: the centres' y differ by at most this
    double radii;     // spread of the first radius about the spacing
  };
  const Case cases[] = {
      {"general", 5.0, 3.0, 0.0, 0.8},
      {"grid cells far from the origin", 200.0, 1.4, 0.0, 0.5},
      {"centres within 1e-6 of level", 10.0, 1.0, 1e-6, 0.5},
      {"centres 1.4e-4 from level", 10.0, 1.0, 1.4e-4, 0.5},
      {"centres within 1e-3 of level", 50.0, 2.0, 1e-3, 0.5},
      {"small first circle", 1.0, 1.0, 0.0, 0.95},
  };
  const int kCasesEach = 2000;  // 12,000 in all
  const double eps = std::numeric_limits<double>::epsilon();
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double worstOnCircle = 0.0, worstPosition = 0.0;
    int wrongCount = 0, notFarther = 0;
    for (int k = 0; k < kCasesEach; ++k) {
      const double turn = 2 * kPi * unit(rng), z = 10 * unit(rng) - 5;
      const ON_3dPoint c1(c.origin * std::cos(turn), c.origin * std::sin(turn), z);
      double dx, dy;
      if (c.level > 0) {
        dy = c.level * (2 * unit(rng) - 1);
        dx = (unit(rng) < 0.5 ? -1 : 1) * std::sqrt(c.spacing * c.spacing - dy * dy);
      } else {
        const double a = 2 * kPi * unit(rng);
        dx = c.spacing * std::cos(a);
        dy = c.spacing * std::sin(a);
      }
      const ON_3dPoint c2(c1.x + dx, c1.y + dy, z);
      // A crossing X on the first circle, the second circle through it; X' its mirror in
      // the line of centres.
      const double r1 = c.spacing * (1 - c.radii + 2 * c.radii * unit(rng));
      const double a = 2 * kPi * unit(rng);
      const ON_3dPoint x(c1.x + r1 * std::cos(a), c1.y + r1 * std::sin(a), z);
      const double r2 = x.DistanceTo(c2);
      const ON_3dVector toX = x - c1, toC2 = (c2 - c1) * (1.0 / c1.DistanceTo(c2));
      const double along = toX * toC2;
      const ON_3dPoint mirror = c1 + toC2 * (2 * along) - toX;
      const ON_3dVector radius1 = x - c1, radius2 = x - c2;
      const double crossing = ON_CrossProduct(radius1, radius2).Length() / (r1 * r2);
      if (crossing < std::sin(kPi / 12) || r2 < 1e-3) {
        --k;  // near tangency the crossings are ill-conditioned: draw again
        continue;
      }
      // The reference lies nearer one of the two crossings.
      const bool nearMirror = unit(rng) < 0.5;
      const ON_3dPoint& side = nearMirror ? mirror : x;
      const double apart = x.DistanceTo(mirror);
      const ON_3dPoint reference(side.x + 0.4 * apart * (unit(rng) - 0.5),
                                 side.y + 0.4 * apart * (unit(rng) - 0.5), z);
      const ON_3dPoint& expected = nearMirror ? x : mirror;
      int count = -1;
      ON_3dPoint chosen, nearer;
      const int code = intersectCircles(r1, c1, r2, c2, reference, count, chosen, nearer);
      if (code != kLayoutOk || count != 2) {
        ++wrongCount;
        continue;
      }
      const double scale = std::max({std::fabs(c1.x), std::fabs(c1.y), std::fabs(c2.x),
                                     std::fabs(c2.y), c.spacing, r1, r2});
      for (const ON_3dPoint* p : {&chosen, &nearer}) {
        const double off = std::max(std::fabs(p->DistanceTo(c1) - r1),
                                    std::fabs(p->DistanceTo(c2) - r2) * r2 / (c.spacing + r1));
        worstOnCircle = std::max(worstOnCircle, off / (eps * scale));
        EXPECT_EQ(p->z, z);
      }
      if (!(chosen.DistanceTo(reference) > nearer.DistanceTo(reference))) ++notFarther;
      worstPosition = std::max(worstPosition, chosen.DistanceTo(expected) / scale);
    }
    EXPECT_EQ(wrongCount, 0);
    EXPECT_EQ(notFarther, 0);
    // A few units in the last place of the problem's size.
    EXPECT_LE(worstOnCircle, 16.0);
    EXPECT_LT(worstPosition, 1e-12);
  }
}

// An exact rational quarter cylinder: the length of a grid edge measured through three
// nodes on its circle is the arc, radius times the angle between them (taken from the
// nodes' positions), whichever way the edge is measured.
TEST(GridLayout, EdgeLengthIsTheExactArcOnARationalCylinder) {
  struct Case {
    const char* name;
    double radius;
    ON_3dPoint centre;
    double smallestStep, largestStep;  // parameter steps between the nodes
  };
  const Case cases[] = {
      {"unit radius, the command's grid", 1.0, {0, 0, 0}, 1.0 / 88, 1.0 / 88},
      {"radius 10, uneven steps", 10.0, {3, -4, 7}, 0.002, 0.05},
      {"radius 250 far from the origin", 250.0, {1500, 1200, -80}, 0.005, 0.02},
      {"radius 0.05", 0.05, {0.2, 0.1, 0}, 0.01, 0.08},
      {"coarse steps", 4.0, {0, 0, 0}, 0.1, 0.3},
  };
  const int kCasesEach = 2000;  // 10,000 in all
  std::mt19937 rng(1307);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double w = std::sqrt(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double R = c.radius;
    auto* s = ON_NurbsSurface::New(3, true, 3, 2, 3, 2);
    const double knots0[4] = {0, 0, 1, 1}, knots1[2] = {0, 1};
    for (int k = 0; k < 4; ++k) s->SetKnot(0, k, knots0[k]);
    for (int k = 0; k < 2; ++k) s->SetKnot(1, k, knots1[k]);
    for (int j = 0; j < 2; ++j) {
      const double z = c.centre.z + 25.0 * j;
      const ON_3dPoint corner[3] = {{c.centre.x + R, c.centre.y, z},
                                    {c.centre.x + R, c.centre.y + R, z},
                                    {c.centre.x, c.centre.y + R, z}};
      for (int i = 0; i < 3; ++i) {
        const double wi = i == 1 ? w : 1.0;
        s->SetCV(i, j, ON_4dPoint(corner[i].x * wi, corner[i].y * wi, corner[i].z * wi, wi));
      }
    }
    std::unique_ptr<ON_NurbsSurface> surface(s);
    double worst = 0.0;
    for (int k = 0; k < kCasesEach; ++k) {
      const double step1 = c.smallestStep + (c.largestStep - c.smallestStep) * unit(rng);
      const double step2 = c.smallestStep + (c.largestStep - c.smallestStep) * unit(rng);
      const double u0 = (1 - step1 - step2) * unit(rng), v = unit(rng);
      const ON_3dPoint n0 = surface->PointAt(u0, v), n1 = surface->PointAt(u0 + step1, v),
                       n2 = surface->PointAt(u0 + step1 + step2, v);
      auto angle = [&](const ON_3dPoint& p) {
        return std::atan2(p.y - c.centre.y, p.x - c.centre.x);
      };
      // Forwards with the next node beyond the far end, or, as at the end of a grid line,
      // backwards from the last node.
      const bool forwards = k % 2 == 0;
      double length = -1;
      ASSERT_TRUE(forwards ? gridEdgeLength(n0, n1, n2, 1e-6, length)
                           : gridEdgeLength(n2, n1, n0, 1e-6, length));
      const double arc =
          R * (forwards ? std::fabs(angle(n1) - angle(n0)) : std::fabs(angle(n2) - angle(n1)));
      worst = std::max(worst, std::fabs(length - arc) / R);
    }
    EXPECT_LT(worst, 1e-11);
  }
}

TEST(GridLayout, ScoreIsTheSharpestBorderTurn) {
  PointGrid straight(5, std::vector<ON_3dPoint>(5));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) straight[i][j] = ON_3dPoint(j, i, 0);
  EXPECT_EQ(gridScore(straight), 3.14159);
  PointGrid kinked = straight;
  // The first column turns by 90 degrees at row 2.
  kinked[2][0] = ON_3dPoint(-1, 2, 0);
  EXPECT_NEAR(gridScore(kinked), kPi / 2, 1e-12);
}

}  // namespace
