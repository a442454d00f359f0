// SAT texts written by other programs, read from the shared folder beside the project.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "acadhost.h"
#include "sat_file_checks.h"
#include "sat_fixtures.h"

namespace {

// The folder is one level above the source directory that the build passes in as KV_SOURCE_DIR;
// the two string literals join at compile time.
const std::string kRealDir = KV_SOURCE_DIR "/../shared/realsat";

// SetUp checks this, so every test of the fixture is skipped, not failed, when the folder is
// absent.
bool haveRealFiles() { return std::filesystem::is_directory(kRealDir); }

using satfiles::firstFace;
using satfiles::slurp;

// Reads the whole file into memory and parses the text with satfix::readText; the caller owns the
// returned reader.
std::unique_ptr<SatReader> readReal(const std::string& name) {
  return satfix::readText(slurp(kRealDir + "/" + name));
}

class SatRealFiles : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveRealFiles()) GTEST_SKIP() << "no real SAT files at " << kRealDir
                   << ": they stay outside the repository (tests/fixtures/sat stands in)";
    kvhost::setTranscriptEcho(false);
  }
};

}  // namespace

TEST_F(SatRealFiles, CountsOfEveryFile) {
  // Each row names a file in kRealDir with the figures and the surface subtype that
  // satfiles::expectCounts checks it against.
  satfiles::expectCounts(kRealDir, {
      {"InventorLoader_Dice.sat", 47, {1}, acis_surface::kSphere},
      {"ezdxf_3dsolids_3DSOLID_A5.sat", 8, {3}, acis_surface::kPlane},
      {"ezdxf_torus_r2007_3DSOLID_9C.sat", 1, {}, acis_surface::kTorus},
      {"libredwg_Surface2004_SWEPTSURFACE_411.sat", 4, {4}, acis_surface::kCone},
      {"libredwg_Surface2004_PLANESURFACE_50A.sat", 1, {1}, acis_surface::kPlane},
      {"adapy_bsplinesurfacewithknots.sat", 1, {4}, acis_surface::kSpline},
      {"adapy_hullskin_face_0.sat", 1, {4}, acis_surface::kSpline},
      {"libredwg_example2000_REGION_176.sat", 1, {4}, acis_surface::kPlane},
      {"cgma_test_hollow.sat", 5, {1, 1}, acis_surface::kCone},
  });
}

TEST_F(SatRealFiles, SweptSurfaceGivesItsFirstFacesCylinder) {
  auto r = readReal("libredwg_Surface2004_SWEPTSURFACE_411.sat");
  EXPECT_EQ(r->version, 208);
  // An assertion, not an expectation, because the next line dereferences the cone.
  ASSERT_TRUE(r->cone);
  const ConeDescription& c = *r->cone;
  EXPECT_DOUBLE_EQ(c.root.x, 2100.514961990956635);
  EXPECT_DOUBLE_EQ(c.root.y, 1788.613415522735522);
  EXPECT_DOUBLE_EQ(c.root.z, 175.2425754417727148);
  EXPECT_EQ(c.normal, ON_3dVector(0, 0, -1));
  EXPECT_DOUBLE_EQ(c.majorAxis.x, 35.64299492654436108);
  EXPECT_DOUBLE_EQ(c.majorAxis.y, 519.4755382225539506);
  EXPECT_EQ(c.majorAxis.z, 0);
  // Ratio 1 makes the base a circle and sine 0 makes the cone a cylinder.
  EXPECT_EQ(c.ratio, 1);
  EXPECT_EQ(c.sine, 0);
  EXPECT_EQ(c.cosine, 1);
  // The scale equals the radius: the major axis (35.64, 519.48, 0) has length sqrt(1270.4 +
  // 269854.8), about 520.70.
  EXPECT_DOUBLE_EQ(c.uScale, 520.6968963792138538);
  EXPECT_EQ(r->getSurfaceHolder(), nullptr);
  // The first face's loop: two arcs of its own circle and two straight rulings.
  LoopList loops;
  kvhost::clearTranscript();
  ASSERT_TRUE(r->getEdgeLoops(loops));
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 4u);
  // The axis runs along z (normal 0, 0, -1), so the radius is the major axis's length and
  // distances from the axis can be taken in the xy plane.
  const double radius = c.majorAxis.Length();
  int arcs = 0;
  for (CurveHolder* h : loops[0]) {
    // The straight rulings carry no ellipse and are not counted.
    if (!h->ellipse) continue;
    ++arcs;
    ON_3dPoint s, e;
    getSegmentEnds(h, s, e);
    // Both ends lie on the face's own cylinder.
    for (const ON_3dPoint& p : {s, e}) {
      ON_3dVector d = p - c.root;
      // Dropping z projects onto the plane normal to the axis, leaving the distance from the axis
      // line through root.
      d.z = 0;
      EXPECT_NEAR(d.Length(), radius, 1e-6);
    }
  }
  EXPECT_EQ(arcs, 2);
}

TEST_F(SatRealFiles, SplineFaces) {
  // Control points of bsplinesurfacewithknots.sat: two rows of four, u running fastest.
  const double cv[2][4][3] = {
      {{-0.5, 0.5, 0},
       {-0.56100423396400001, 0.27232909936900002, 0.33333333333300003},
       {-0.62200846792800002, 0.044658198738519998, 0.66666666666700003},
       {-0.68301270189200003, -0.183012701892, 1}},
      {{-0.5, -0.5, 0},
       {-0.27232909936900002, -0.56100423396400001, 0.33333333333300003},
       {-0.044658198738519998, -0.62200846792800002, 0.66666666666700003},
       {0.183012701892, -0.68301270189200003, 1}}};
  // Read once and parsed twice: once as written, once with the sub-record number removed.
  const std::string text = slurp(kRealDir + "/adapy_bsplinesurfacewithknots.sat");
  {
    SCOPED_TRACE("as written: the sub-record number before \"full\" is outside the layout read");
    auto r = satfix::readText(text);
    ASSERT_EQ(firstFace(*r)->surface->subtype, acis_surface::kSpline);
    EXPECT_EQ(r->getSurfaceHolder(), nullptr);
    EXPECT_TRUE(r->surfaces.empty());
  }
  {
    SCOPED_TRACE("the same block in the layout read: the file's control points");
    // withoutNumberAfterExactsur strips that number so that the block matches the layout the
    // reader parses.
    auto r = satfix::readText(satfiles::withoutNumberAfterExactsur(text));
    SurfaceHolder* h = r->getSurfaceHolder();
    ASSERT_TRUE(h && h->surface);
    const ON_NurbsSurface& s = *h->surface;
    // Degree 3 in u and 1 in v, with four by two control points, matching the shape of the cv
    // table.
    EXPECT_EQ(s.Degree(0), 3);
    EXPECT_EQ(s.Degree(1), 1);
    ASSERT_EQ(s.CVCount(0), 4);
    ASSERT_EQ(s.CVCount(1), 2);
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 4; ++i) {
        ON_3dPoint p;
        // GetCV takes the u index first, so the point is compared with row j, column i of cv.
        s.GetCV(i, j, p);
        EXPECT_DOUBLE_EQ(p.x, cv[j][i][0]) << i << " " << j;
        EXPECT_DOUBLE_EQ(p.y, cv[j][i][1]) << i << " " << j;
        EXPECT_DOUBLE_EQ(p.z, cv[j][i][2]) << i << " " << j;
        EXPECT_EQ(s.Weight(i, j), 1);
      }
    EXPECT_DOUBLE_EQ(s.Knot(0, 0), 0);
    // The u knots run from 0 to about 1224.74, and the first two v knots are 3 and 4.
    EXPECT_DOUBLE_EQ(s.Knot(0, s.KnotCount(0) - 1), 1224.7448713920001);
    EXPECT_DOUBLE_EQ(s.Knot(1, 0), 3);
    EXPECT_DOUBLE_EQ(s.Knot(1, 1), 4);
  }
}

TEST_F(SatRealFiles, HollowCylinderGivesNothingMadeUp) {
  auto r = readReal("cgma_test_hollow.sat");
  EXPECT_EQ(r->version, 16);
  satfiles::expectCylinderNotMadeUp(*r);
}

TEST_F(SatRealFiles, TorusFaceWithoutLoop) {
  auto r = readReal("ezdxf_torus_r2007_3DSOLID_9C.sat");
  satfiles::expectFaceWithoutLoop(*r);
}
