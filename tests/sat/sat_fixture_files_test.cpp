// Whole SAT files in the layouts other modellers write, made for these tests (the list
// of what each one stands for is in tests/fixtures/sat/README.md).
#include <gtest/gtest.h>

#include <cmath>

#include "acadhost.h"
#include "sat_file_checks.h"
#include "sat_fixtures.h"

namespace {

// Reads each SAT file made for these tests from the fixtures folder and checks what the reader
// builds from it. The file-wide tests check every file's face count, the first face's coedges per
// loop, its surface subtype, its header version and its record count. The tests after them follow
// single files through the cone, the spline surface and the edge loops. Each test reads the whole
// file through satfix::readText, with transcript echo turned off in SetUp. Files whose spline
// blocks carry a number after the subtype are read twice: as written, and after
// withoutNumberAfterExactsur rewrites the first such block.
const std::string kDir = KV_SOURCE_DIR "/tests/fixtures/sat";

using satfiles::firstFace;
using satfiles::slurp;

// Joins the name to the fixtures folder and reads the whole file as text; the caller owns the
// returned reader.
std::unique_ptr<SatReader> readFixture(const std::string& name) {
  return satfix::readText(slurp(kDir + "/" + name));
}

class SatFixtureFiles : public testing::Test {
 protected:
  void SetUp() override { kvhost::setTranscriptEcho(false); }
};

}  // namespace

TEST_F(SatFixtureFiles, CountsOfEveryFile) {
  // expectCounts also fails when the folder holds a .sat file with no entry here, since it
  // compares the number of .sat files with the number of cases. The torus entry's empty list means
  // its first face has no loop at all.
  satfiles::expectCounts(kDir, {
      {"numbered-can.sat", 3, {1, 1}, acis_surface::kCone},
      {"plane-beside-a-cylinder.sat", 2, {3}, acis_surface::kPlane},
      {"torus-without-loop.sat", 1, {}, acis_surface::kTorus},
      {"asm-cylinder-patches.sat", 2, {4}, acis_surface::kCone},
      {"asm-ellipse-plane.sat", 1, {1}, acis_surface::kPlane},
      {"exactsur-exppc.sat", 1, {4}, acis_surface::kSpline},
      {"nurbs-intcurves.sat", 1, {4}, acis_surface::kSpline},
      {"version4-rectangle.sat", 1, {4}, acis_surface::kPlane},
      {"two-tags-cylinder.sat", 2, {1, 1}, acis_surface::kCone},
  });
}

TEST_F(SatFixtureFiles, VersionsAndRecordsOfEveryFile) {
  const struct {
    const char* file;
    int version;
  } cases[] = {{"numbered-can.sat", 7},          {"plane-beside-a-cylinder.sat", 7},
               {"torus-without-loop.sat", 7},    {"asm-cylinder-patches.sat", 208},
               {"asm-ellipse-plane.sat", 208},   {"exactsur-exppc.sat", 30},
               {"nurbs-intcurves.sat", 31},      {"version4-rectangle.sat", 4},
               {"two-tags-cylinder.sat", 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = slurp(kDir + "/" + c.file);
    auto r = satfix::readText(text);
    EXPECT_EQ(r->version, c.version);
    // One record object per record, whether or not an end marker follows the last.
    size_t records = 0;
    // Each record ends in '#', so counting them gives the number of records; a reader that dropped
    // the last record when no end marker follows would fall one short.
    for (char ch : text) records += ch == '#';
    EXPECT_EQ(r->entities.size(), records);
  }
}

TEST_F(SatFixtureFiles, NumberedRecordsAndSingleCoedgeLoops) {
  auto r = readFixture("numbered-can.sat");
  // The records keep the indices the file gives them.
  ASSERT_EQ(r->entities.size(), 28u);
  // The k-th entity carries index k, so the numbered records land in file order with no gaps or
  // shifts.
  for (size_t k = 0; k < r->entities.size(); ++k) EXPECT_EQ(r->entities[k]->getIndex(), static_cast<int>(k));
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 2u);
  // The can's base circle lies at z 0 and its top at z 30; each loop is one full ellipse from 0 to
  // 2π, starting at (10, 0, height).
  const double heights[] = {0, 30};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(loops[i].size(), 1u);
    const CurveHolder* h = loops[i][0];
    ASSERT_TRUE(h && h->ellipse);
    EXPECT_EQ(h->t0, 0);
    EXPECT_DOUBLE_EQ(h->t1, 2 * std::acos(-1.0));
    ON_3dPoint s, e;
    getSegmentEnds(h, s, e);
    EXPECT_NEAR(s.DistanceTo(ON_3dPoint(10, 0, heights[i])), 0, 1e-12);
  }
  ASSERT_TRUE(r->cone);
  EXPECT_EQ(r->cone->majorAxis, ON_3dVector(10, 0, 0));
}

TEST_F(SatFixtureFiles, ModellerHeaderRecordAndNoEndMarker) {
  auto r = readFixture("asm-cylinder-patches.sat");
  ASSERT_TRUE(r->cone);
  const ConeDescription& c = *r->cone;
  // Ratio 1, sine 0 and cosine 1 give a circular cylinder about (100, 50) with its axis pointing
  // down; uScale 25 equals the length of majorAxis.
  EXPECT_EQ(c.root, ON_3dPoint(100, 50, 40));
  EXPECT_EQ(c.normal, ON_3dVector(0, 0, -1));
  EXPECT_EQ(c.majorAxis, ON_3dVector(25, 0, 0));
  EXPECT_EQ(c.ratio, 1);
  EXPECT_EQ(c.sine, 0);
  EXPECT_EQ(c.cosine, 1);
  EXPECT_EQ(c.uScale, 25);
  // A face on a cone yields no spline surface holder.
  EXPECT_EQ(r->getSurfaceHolder(), nullptr);
  // The first face's loop: two arcs of 0.8 radians on its cylinder and two rulings.
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 4u);
  int arcs = 0;
  for (CurveHolder* h : loops[0]) {
    ASSERT_TRUE(h);
    ON_3dPoint s, e;
    getSegmentEnds(h, s, e);
    if (h->ellipse) {
      ++arcs;
      EXPECT_NEAR(h->t1 - h->t0, 0.8, 1e-15);
    } else {
      EXPECT_NEAR(s.DistanceTo(e), 40, 1e-12);
    }
    // Every end of every curve, arc or ruling, lies 25 from the axis through (100, 50), whatever
    // its height.
    for (const ON_3dPoint& p : {s, e})
      EXPECT_NEAR(std::hypot(p.x - 100, p.y - 50), 25, 1e-12);
  }
  EXPECT_EQ(arcs, 2);
}

TEST_F(SatFixtureFiles, APlaneBoundedByOneClosedEllipse) {
  auto r = readFixture("asm-ellipse-plane.sat");
  LoopList loops;
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 1u);
  const CurveHolder* h = loops[0][0];
  ASSERT_TRUE(h && h->ellipse);
  EXPECT_NEAR(h->t1 - h->t0, 2 * std::acos(-1.0), 1e-15);
  // The semi-axes are 20 and 12, so the closed ellipse is not a circle.
  EXPECT_DOUBLE_EQ(h->ellipse->Radius(0), 20);
  EXPECT_DOUBLE_EQ(h->ellipse->Radius(1), 12);
}

TEST_F(SatFixtureFiles, SplineFaceWithANumberAfterItsSubtype) {
  const std::string text = slurp(kDir + "/exactsur-exppc.sat");
  {
    SCOPED_TRACE("as written: the number before \"full\" is outside the layout read");
    auto r = satfix::readText(text);
    // Nothing is read in place of the unreadable block: no holder and no stored surface.
    EXPECT_EQ(r->getSurfaceHolder(), nullptr);
    EXPECT_TRUE(r->surfaces.empty());
  }
  {
    SCOPED_TRACE("the same block in the layout read: the file's net");
    auto r = satfix::readText(satfiles::withoutNumberAfterExactsur(text));
    SurfaceHolder* h = r->getSurfaceHolder();
    ASSERT_TRUE(h && h->surface);
    const ON_NurbsSurface& s = *h->surface;
    EXPECT_EQ(s.Degree(0), 1);
    EXPECT_EQ(s.Degree(1), 1);
    ASSERT_EQ(s.CVCount(0), 2);
    ASSERT_EQ(s.CVCount(1), 2);
    // A degree-1 net of four corners; only the corner at (10, 6) is lifted, to z 3. The knots
    // checked give the u range 0 to 10 and a v range ending at 6.
    const ON_3dPoint corners[2][2] = {{{0, 0, 0}, {0, 6, 0}}, {{10, 0, 0}, {10, 6, 3}}};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        ON_3dPoint p;
        s.GetCV(i, j, p);
        EXPECT_EQ(p, corners[i][j]) << i << " " << j;
      }
    EXPECT_EQ(s.Knot(0, 0), 0);
    EXPECT_EQ(s.Knot(0, 1), 10);
    EXPECT_EQ(s.Knot(1, 1), 6);
  }
}

TEST_F(SatFixtureFiles, RationalSplineFaceBoundedByIntcurvesOfNewerLayouts) {
  const std::string text = slurp(kDir + "/nurbs-intcurves.sat");
  auto r = satfix::readText(text);
  EXPECT_EQ(r->getSurfaceHolder(), nullptr);
  // The intcurves, with a number after their sub-types, give no boundary.
  LoopList loops;
  EXPECT_FALSE(r->getEdgeLoops(loops));
  // Laid out as read, the net is the quarter cylinder's, weights included.
  auto again = satfix::readText(satfiles::withoutNumberAfterExactsur(text));
  SurfaceHolder* h = again->getSurfaceHolder();
  ASSERT_TRUE(h && h->surface);
  const ON_NurbsSurface& s = *h->surface;
  ASSERT_TRUE(s.IsRational());
  ASSERT_EQ(s.CVCount(0), 3);
  ASSERT_EQ(s.CVCount(1), 2);
  // The middle u row has weight √0.5 = cos(π/4), the weight of a rational quarter-circle arc.
  // Samples at u up to π/2 and v from 0 to 5 stay at radius 3 with z equal to v.
  EXPECT_DOUBLE_EQ(s.Weight(1, 0), std::sqrt(0.5));
  for (double u : {0.0, 0.4, 1.1, std::acos(-1.0) / 2})
    for (double v : {0.0, 2.5, 5.0}) {
      const ON_3dPoint p = s.PointAt(u, v);
      EXPECT_NEAR(std::hypot(p.x, p.y), 3, 1e-12);
      EXPECT_NEAR(p.z, v, 1e-12);
    }
}

TEST_F(SatFixtureFiles, TwoIntegersAfterTheAttributeGiveNothingMadeUp) {
  // The shifted analytic values must leave no cone built from zeros.
  satfiles::expectCylinderNotMadeUp(*readFixture("two-tags-cylinder.sat"));
}

TEST_F(SatFixtureFiles, TorusFaceWithoutLoop) {
  // A loopless face gives a successful but empty loop list.
  satfiles::expectFaceWithoutLoop(*readFixture("torus-without-loop.sat"));
}
