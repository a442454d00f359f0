/*
 * Exercises the SAT text reader at four levels: the static record factory on single record
 * strings, whole-file builds through readText, per-record link and read calls on analytic surfaces
 * and curves, and the cone description taken from the first face. Build tests inspect the
 * resulting entities, header lines and version. Analytic tests build one record object by hand,
 * set its version, call link with a small entity list and then readSurface, readCurve or setRange,
 * comparing each parsed field and the error code. The version chooses the layout: the tests expect
 * data from token 3 before version 7 and from token 4 from version 7.
 */
#include "sat_reader.h"

#include <gtest/gtest.h>

#include "drivemap.h"

#include "sat_fixtures.h"

using satfix::readText;

namespace {

// Coordinates written in decimal text read back to the last bit or close to it.
const double kReadTol = 1e-12;

// Compares by Euclidean distance rather than per coordinate, so one tolerance covers all three
// axes.
bool near(const ON_3dPoint& a, const ON_3dPoint& b, double tol = kReadTol) {
  return a.DistanceTo(b) <= tol;
}
// Measures the length of the difference vector, matching the point overload above.
bool near(const ON_3dVector& a, const ON_3dVector& b, double tol = kReadTol) {
  return (a - b).Length() <= tol;
}

// Uses at(), so a bad index throws instead of reading past the vector; a record of another class
// gives nullptr, which lets an ASSERT_TRUE catch a wrong factory mapping.
template <class T>
T* as(const SatReader& r, size_t i) {
  return dynamic_cast<T*>(r.entities.at(i));
}

}  // namespace

// Each record string goes through the factory; the test checks the built type, the stored text,
// the parsed index, and the subtype of surfaces and curves.
TEST(SatFactory, KeywordTable) {
  struct Case {
    const char* record;
    int type;
    int subtype;  // -1: not a surface or curve
  } cases[] = {
      {"-0 body $-1", 1, -1},           {"-0 lump $-1", 2, -1},
      {"-0 transform $-1", 11, -1},     {"-0 shell $-1", 3, -1},
      {"-0 face $-1", 4, -1},           {"-0 wire $-1", 14, -1},
      {"-0 loop $-1", 15, -1},          {"-0 cone-surface $-1", 8, 4},
      {"-0 spline-surface $-1", 8, 1},  {"-0 plane-surface $-1", 8, 2},
      {"-0 torus-surface $-1", 8, 6},   {"-0 sphere-surface $-1", 8, 5},
      {"-0 coedge $-1", 6, -1},         {"-0 edge $-1", 5, -1},
      {"-0 pcurve $-1", 12, -1},        {"-0 tvertex-vertex $-1", 27, -1},
      {"-0 vertex $-1", 7, -1},         {"-0 ellipse-curve $-1", 25, 2},
      {"-0 intcurve-curve $-1", 25, 1}, {"-0 straight-curve $-1", 25, 3},
      {"-0 point $-1", 13, -1},         {"-0 APATTERN $-1", 24, -1},
      {"-0 Body $-1", 26, -1},          {"-0 rgb_color-st-attrib $-1", 26, -1},
      {"-0 torus", 26, -1},             {"-0", 26, -1},
      {"-0 ", 26, -1},                  {"-0 End-of-ACIS-data", 26, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // The factory returns a record the caller owns; unique_ptr frees it at the end of each case.
    std::unique_ptr<EntityRecord> e(SatReader::getDataStructure(c.record));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, c.type);
    // The whole string is kept verbatim, leading index token included.
    EXPECT_EQ(e->text, c.record);
    EXPECT_EQ(e->index, 0);
    // For example cone-surface expects type 8 and subtype 4; straight-curve expects type 25 and
    // subtype 3.
    if (auto* s = dynamic_cast<acis_surface*>(e.get())) {
      EXPECT_EQ(s->subtype, c.subtype);
    }
    if (auto* s = dynamic_cast<acis_curve*>(e.get())) {
      EXPECT_EQ(s->subtype, c.subtype);
    }
    // Cases such as "-0 torus" without the suffix must build neither a surface nor a curve.
    if (c.subtype < 0) {
      EXPECT_EQ(dynamic_cast<acis_surface*>(e.get()), nullptr);
      EXPECT_EQ(dynamic_cast<acis_curve*>(e.get()), nullptr);
    }
  }
  // Leading spaces are skipped and the minus sign belongs to the index token, so "-17" yields
  // index 17.
  std::unique_ptr<EntityRecord> numbered(SatReader::getDataStructure("  -17 face $-1"));
  EXPECT_EQ(numbered->index, 17);
  // Each rejected string prints one line, so the two calls below must produce exactly two copies
  // of the message in call order.
  testing::internal::CaptureStdout();
  EXPECT_EQ(SatReader::getDataStructure("body $-1"), nullptr);
  EXPECT_EQ(SatReader::getDataStructure(""), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " getDataStructure: input data is not correct. \n"
            " getDataStructure: input data is not correct. \n");
}

// Keywords are matched whole and case-sensitively: "Body", "vertex-vertex" and "tvertex" get the
// same code as the empty keyword. Geometry keywords have their own codes here (16 to 23), not the
// 8 and 25 the built records carry.
TEST(SatFactory, KeywordCodes) {
  struct Case {
    const char* keyword;
    int code;
  } cases[] = {
      {"body", 1},           {"lump", 2},            {"transform", 11},      {"shell", 3},
      {"face", 4},           {"wire", 14},           {"loop", 15},           {"cone-surface", 16},
      {"spline-surface", 17}, {"plane-surface", 18}, {"torus-surface", 19}, {"sphere-surface", 20},
      {"coedge", 6},         {"edge", 5},            {"pcurve", 12},         {"tvertex-vertex", 27},
      {"vertex", 7},         {"ellipse-curve", 21},  {"intcurve-curve", 22}, {"straight-curve", 23},
      {"point", 13},         {"APATTERN", 24},       {"Body", 26},           {"", 26},
      {"vertex-vertex", 26}, {"tvertex", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(SatReader::getKeywordCode(c.keyword), c.code);
  }
}

TEST(SatBuild, RecordsAndPositions) {
  {
    SCOPED_TRACE("a record without index is skipped and later references move down");
    // The middle line has no leading index token, so only the first and third records become
    // objects.
    auto r = readText(
        "700 0 1 0\n-0 body $-1 -1 $-1 $2 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $-1 $0 #\n"
        "-2 lump $-1 -1 $-1 $-1 $-1 $0 #\n");
    ASSERT_EQ(r->entities.size(), 2u);
    EXPECT_EQ(r->version, 7);
    // The surviving lump keeps its text index 2 but sits at position 1, and takes the version 7
    // from the header's 700.
    EXPECT_EQ(r->entities[1]->index, 2);
    EXPECT_EQ(r->entities[1]->version, 7);
    // $2 pointed at the third record string; there are only two objects now.
    EXPECT_EQ(as<acis_body>(*r, 0)->lump, nullptr);
    // The body's unresolved lump pointer is recorded as kBodyError on the body itself.
    EXPECT_EQ(r->entities[0]->error, kBodyError);
  }
  {
    SCOPED_TRACE("an end marker before the last hash is an attribute record");
    // The text after the body's hash forms its own record up to the last hash; its stored text is
    // expected with a "-1 " prefix and the trailing space kept.
    auto r = readText("700\nbody $-1 -1 $-1 $-1 $-1 $-1 #End-of-ACIS-data #\n");
    ASSERT_EQ(r->entities.size(), 2u);
    EXPECT_EQ(r->entities[1]->type, kAttribType);
    EXPECT_EQ(r->entities[1]->text, "-1 End-of-ACIS-data ");
  }
  {
    SCOPED_TRACE("no header line: nothing is built");
    // Without a header line, version stays 0 and no record is built.
    auto r = readText("-0 body $-1 #\n-1 lump $-1 #\n");
    EXPECT_TRUE(r->headerLines.empty());
    EXPECT_TRUE(r->entities.empty());
    EXPECT_EQ(r->version, 0);
  }
  {
    SCOPED_TRACE("unreadable version: the layout below 7");
    // "abc" gives version -1, and the body's third token $1 is read as its lump pointer, resolving
    // to the second object.
    auto r = readText("abc\nbody $-1 $1 $-1 $-1 #\nlump $-1 $-1 $-1 $0 #\n");
    EXPECT_EQ(r->version, -1);
    ASSERT_EQ(r->entities.size(), 2u);
    EXPECT_EQ(as<acis_body>(*r, 0)->lump, r->entities[1]);
  }
  {
    SCOPED_TRACE("empty file");
    auto r = readText("");
    // Even an empty text leaves 13 header lines, while records and entities stay empty.
    EXPECT_EQ(r->headerLines.size(), 13u);
    EXPECT_TRUE(r->records.empty());
    EXPECT_TRUE(r->entities.empty());
  }
}

TEST(SatBuild, NumberedReferencesCountRecordObjects) {
  // $1 is the second record object, whatever index the text gives it.
  auto r = readText("700 0 1 0\n-0 body $-1 -1 $-1 $1 $-1 $-1 #\n-9 lump $-1 -1 $-1 $-1 $-1 $0 #\n");
  // The lump's text index 9 is kept but does not affect the $1 lookup in the body.
  ASSERT_EQ(r->entities.size(), 2u);
  EXPECT_EQ(r->entities[0]->index, 0);
  EXPECT_EQ(r->entities[1]->index, 9);
  ASSERT_TRUE(as<acis_body>(*r, 0) && as<acis_lump>(*r, 1));
  EXPECT_EQ(as<acis_body>(*r, 0)->lump, r->entities[1]);
  // Links resolve in both directions: the lump's $0 finds the body.
  EXPECT_EQ(as<acis_lump>(*r, 1)->body, r->entities[0]);
}

TEST(SatBuild, WindowsPathThroughTheDriveFolder) {
  namespace fs = std::filesystem;
  // The process id keeps the folder distinct between concurrent test runs.
  const fs::path root = fs::temp_directory_path() / ("kv_sat_drive_" + std::to_string(::getpid()));
  const fs::path dir = root / "C" / "Program Files" / "Morvanta" / "Plenvar For AutoCAD";
  fs::create_directories(dir);
  // One body record after a version 7 header is enough to show the file was found and built.
  std::ofstream(dir / "buffer.sat") << satfix::header(7) << "body $-1 -1 $-1 $-1 $-1 $-1 #\n";
  const std::string before = hostDriveRoot();
  // Drive C is looked up as the folder "C" under this root, so the backslash path with spaces
  // resolves to the file written above.
  setHostDriveRoot(root.string());
  SatReader r("C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat");
  testing::internal::CaptureStdout();
  r.readSatFile();
  // An empty capture means no " can't open file " message was printed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.entities.size(), 1u);
  // The previous root is restored before cleanup; the EXPECTs above are non-fatal, so this line
  // runs even when they fail.
  setHostDriveRoot(before);
  fs::remove_all(root);
}

TEST(SatBuild, MissingFile) {
  SatReader r("/nonexistent/folder/buffer.sat");
  testing::internal::CaptureStdout();
  // The return is expected true here together with the printed message, so only the message and
  // the empty entity list show the failure.
  EXPECT_TRUE(r.readSatFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " can't open file \n");
  EXPECT_TRUE(r.entities.empty());
  // With no entities, the loop and surface queries report false or nullptr rather than throwing.
  LoopList loops;
  EXPECT_FALSE(r.getEdgeLoops(loops));
  EXPECT_FALSE(r.getParamLoops(loops));
  EXPECT_EQ(r.getSurfaceHolder(), nullptr);
  EXPECT_EQ(r.cone, nullptr);
}

// ---- Analytic records --------------------------------------------------------------

TEST(SatAnalytic, ConeSurface) {
  // Expected values for each field; failing cases list what was parsed before the failing token,
  // with zeros after it, so partial reads are pinned down.
  struct Case {
    const char* name;
    int version;
    const char* record;
    bool pattern;  // give the record a pattern reference
    int error;
    ON_3dPoint root;
    ON_3dVector normal, major;
    double ratio, uLow, uHigh, sine, cosine, uScale;
    const char* sense;
  } cases[] = {
      {"cylinder of radius 10", 7,
       "-6 cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I 0 1 10 forward I I I I", false, kRecordOk,
       {0, 0, 0}, {0, 0, 1}, {10, 0, 0}, 1, 0, 0, 0, 1, 10, "forward"},
      {"bounded", 7, "-6 cone-surface $-1 -1 $-1 1 2 3 0 0 1 10 0 0 0.5 F 0 F 3.5 0.6 0.8 7 reversed",
       false, kRecordOk, {1, 2, 3}, {0, 0, 1}, {10, 0, 0}, 0.5, 0, 3.5, 0.6, 0.8, 7, "reversed"},
      {"before version 7 the data begin at token 3", 6,
       "-6 cone-surface $-1 0 0 5 0 0 1 4 0 0 1 I I 0 1 4 forward I I I I", false, kRecordOk, {0, 0, 5},
       {0, 0, 1}, {4, 0, 0}, 1, 0, 0, 0, 1, 4, "forward"},
      {"pattern shift of 1 skips 3 tokens", 7,
       "-6 cone-surface $-1 -1 $0 1 a b 0 0 0 0 0 1 2 0 0 1 I I 0 1 2 forward", true, kRecordOk,
       {0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1, 0, 0, 0, 1, 2, "forward"},
      {"unreadable pattern shift", 7, "-6 cone-surface $-1 -1 $0 x 0 0 0", true, kConeError, {0, 0, 0},
       {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, 0, ""},
      {"ratio unreadable keeps the vectors", 7,
       "-6 cone-surface $-1 -1 $-1 1 1 1 0 0 1 3 0 0 x I I 0 1 3 forward", false, kConeError, {1, 1, 1},
       {0, 0, 1}, {3, 0, 0}, 0, 0, 0, 0, 0, 0, ""},
      {"a sine beyond a double does not read", 7,
       "-6 cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I 1e999 1 10 forward", false, kConeError,
       {0, 0, 0}, {0, 0, 1}, {10, 0, 0}, 1, 0, 0, 0, 0, 0, ""},
      {"one pointer from version 7", 7, "-6 cone-surface $-1 -1 0 0 0 0 0 1 10 0 0 1 I I 0 1 10 f",
       false, kConeError, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, 0, ""},
      {"two pointers before version 7", 6, "-6 cone-surface $-1 $-1 0 0 0 0 0 1 10 0 0 1 I I 0 1 10 f",
       false, 18, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern sits at position 0, so a "$0" in the record's pattern slot resolves to it.
    acis_pattern pattern(0, "-0 APATTERN");
    EntityList entities = {&pattern};
    acis_coneSurface s(6, c.record);
    s.version = c.version;
    testing::internal::CaptureStdout();
    // Failing records print, so stdout is captured around link and readSurface.
    s.link(entities);
    if (c.pattern) {
      EXPECT_EQ(s.pattern, &pattern);
    }
    std::vector<SurfaceHolder*> surfaces;
    // readSurface returns true only for kRecordOk and never adds a holder for a cone, as checked
    // below.
    EXPECT_EQ(s.readSurface(surfaces), c.error == kRecordOk);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(surfaces.empty());
    // "ratio unreadable" shows the reading order: root (1,1,1), normal and major axis are kept,
    // and everything from the ratio on stays 0.
    EXPECT_EQ(s.error, c.error);
    EXPECT_TRUE(near(s.root, c.root));
    EXPECT_TRUE(near(s.normal, c.normal));
    EXPECT_TRUE(near(s.majorAxis, c.major));
    EXPECT_DOUBLE_EQ(s.ratio, c.ratio);
    EXPECT_DOUBLE_EQ(s.uLow, c.uLow);
    EXPECT_DOUBLE_EQ(s.uHigh, c.uHigh);
    EXPECT_DOUBLE_EQ(s.sine, c.sine);
    EXPECT_DOUBLE_EQ(s.cosine, c.cosine);
    EXPECT_DOUBLE_EQ(s.uScale, c.uScale);
    EXPECT_EQ(s.sense, c.sense);
  }
}

TEST(SatAnalytic, PlaneSphereTorusAndPoint) {
  {
    SCOPED_TRACE("plane, both layouts");
    // The version 7 text carries the extra "-1 $-1" tokens after the first pointer; both texts
    // must parse to the same plane.
    for (int v : {6, 7}) {
      acis_planeSurface p(0, v >= 7 ? "-0 plane-surface $-1 -1 $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I"
                                    : "-0 plane-surface $-1 1 2 3 0 0 1 1 0 0 forward_v I I I I");
      p.version = v;
      // An empty entity list is enough when every pointer is $-1.
      p.link({});
      std::vector<SurfaceHolder*> s;
      EXPECT_TRUE(p.readSurface(s));
      EXPECT_EQ(p.error, kRecordOk);
      EXPECT_TRUE(near(p.root, ON_3dPoint(1, 2, 3)));
      EXPECT_TRUE(near(p.normal, ON_3dVector(0, 0, 1)));
      EXPECT_TRUE(near(p.uDirection, ON_3dVector(1, 0, 0)));
    }
  }
  {
    SCOPED_TRACE("sphere");
    // Token order read here: centre (0,65,0), radius 20, uv origin direction (1,0,0), pole
    // (0,0,1), then the sense word.
    acis_sphereSurface s(0, "-10 sphere-surface $-1 -1 $-1 0 65 0 20 1 0 0 0 0 1 forward_v I I I I");
    s.version = 7;
    std::vector<SurfaceHolder*> h;
    EXPECT_TRUE(s.readSurface(h));
    EXPECT_TRUE(near(s.centre, ON_3dPoint(0, 65, 0)));
    EXPECT_EQ(s.radius, 20);
    EXPECT_TRUE(near(s.uvOrigin, ON_3dVector(1, 0, 0)));
    EXPECT_TRUE(near(s.pole, ON_3dVector(0, 0, 1)));
    EXPECT_EQ(s.sense, "forward_v");
  }
  {
    SCOPED_TRACE("torus, and a torus with a word among its numbers");
    // After centre and normal come major radius 32, minor radius 10, then a direction and the
    // sense.
    acis_torusSurface t(0, "-0 torus-surface $-1 -1 $-1 0 0 0 0 0 1 32 10 1 0 0 forward_v I I I I");
    t.version = 7;
    std::vector<SurfaceHolder*> h;
    EXPECT_TRUE(t.readSurface(h));
    EXPECT_EQ(t.majorRadius, 32);
    EXPECT_EQ(t.minorRadius, 10);
    EXPECT_EQ(t.sense, "forward_v");
    // A word where the major radius belongs fails the read with kTorusError.
    acis_torusSurface bad(0, "-0 torus-surface $-1 -1 $-1 0 0 0 0 0 1 x 10 1 0 0 forward_v");
    bad.version = 7;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bad.readSurface(h));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad.error, kTorusError);
  }
  {
    SCOPED_TRACE("a point whose text ends after x rereads x");
    acis_point p(0, "-11 point $-1 -1 $-1 4.5");
    p.version = 7;
    p.link({});
    EXPECT_EQ(p.error, kRecordOk);
    EXPECT_TRUE(near(p.point, ON_3dPoint(4.5, 4.5, 4.5)));
    // Before version 7 the coordinates follow the single pointer directly.
    acis_point q(0, "-11 point $-1 1 2 3");
    q.version = 6;
    q.link({});
    EXPECT_TRUE(near(q.point, ON_3dPoint(1, 2, 3)));
  }
}

TEST(SatAnalytic, Transform) {
  const char* v7 = "-0 transform $-1 -1 0 1 0 -1 0 0 0 0 1 5 6 7 2 no_rotate no_reflect no_shear";
  {
    // After a whole-file build the translation entry and scale are still 0; the record's numbers
    // are only read by readCurve.
    SCOPED_TRACE("the geometry pass does not read a transform");
    auto r = readText(std::string("700 0 1 0\n") + v7 + " #\n");
    auto* t = as<acis_transform>(*r, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->error, kRecordOk);
    EXPECT_EQ(t->scale, 0);
    EXPECT_EQ(t->matrix.m_xform[3][3], 1);
    EXPECT_EQ(t->matrix.m_xform[0][0], 0);
    EXPECT_EQ(t->matrix.m_xform[0][3], 0);
  }
  struct Case {
    const char* name;
    int version;
    const char* record;
    int error;
  } cases[] = {
      {"version 7 from token 4", 7, v7, kRecordOk},
      {"before version 7 from token 3", 6,
       "-3 transform $-1 0 1 0 -1 0 0 0 0 1 5 6 7 2 no_rotate no_reflect no_shear", kRecordOk},
      {"two pointer tokens", 7, "-3 transform $-1 $-1 0 1 0 -1 0 0 0 0 1 5 6 7 2",
       kTransformError},
      {"attribute of wrong type", 7, "-3 transform $0 -1 0 1 0 -1 0 0 0 0 1 5 6 7 2",
       kTransformError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acis_transform t(3, c.record);
    t.version = c.version;
    // The list holds the transform itself at position 0, so "$0" in the attribute slot points at a
    // record of the wrong type and the read fails.
    EntityList entities = {&t};
    t.link(entities);
    std::vector<CurveHolder*> curves;
    // Reading a transform fills its matrix and scale; it returns true only for kRecordOk.
    EXPECT_EQ(t.readCurve(curves), c.error == kRecordOk);
    EXPECT_EQ(t.error, c.error);
    if (c.error != kRecordOk) continue;
    // Columns are the axes and the translation.
    const double expect[4][4] = {{0, -1, 0, 5}, {1, 0, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    // Trace of the record: axis (0,1,0) fills column 0, axis (-1,0,0) column 1, (0,0,1) column 2,
    // translation (5,6,7) column 3, and the 2 goes to scale, not into the matrix.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(t.matrix.m_xform[i][j], expect[i][j]) << i << j;
    EXPECT_EQ(t.scale, 2);
  }
}

TEST(SatAnalytic, EllipseCurve) {
  // r0 is the major axis length and r1 that length times the ratio; for the one-half case 10 gives
  // 10 and 5.
  struct Case {
    const char* name;
    int version;
    const char* record;
    int error;
    ON_3dPoint centre;
    ON_3dVector x, y;
    double r0, r1;
  } cases[] = {
      {"circle of radius 10", 7, "-10 ellipse-curve $-1 -1 $-1 1 2 3 0 0 1 10 0 0 1 I I", kRecordOk,
       {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 10, 10},
      {"ratio one half", 7, "-10 ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 10 0 0 0.5 I I", kRecordOk,
       {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 5},
      {"normal down turns the y direction", 7,
       "-10 ellipse-curve $-1 -1 $-1 0 0 5 -0 -0 -1 0 2 0 1 I I", kRecordOk, {0, 0, 5}, {0, 1, 0},
       {1, 0, 0}, 2, 2},
      {"before version 7", 6, "-10 ellipse-curve $-1 0 0 0 0 0 1 10 0 0 1 I I", kRecordOk, {0, 0, 0},
       {1, 0, 0}, {0, 1, 0}, 10, 10},
      {"a word among the values", 7, "-10 ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 10 0 0 half I I",
       kEllipseError, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The y axis is expected as normal cross x: normal (0,0,-1) with major axis (0,2,0) gives x
    // (0,1,0), y (1,0,0) and radius 2.
    acis_ellipseCurve e(10, c.record);
    e.version = c.version;
    testing::internal::CaptureStdout();
    // link parses the record; the "half" case prints, so output is captured.
    e.link({});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.error, c.error);
    std::vector<CurveHolder*> curves;
    const bool read = c.error == kRecordOk;
    // A successful read adds exactly one holder, and getCurve returns that same holder.
    EXPECT_EQ(e.readCurve(curves), read);
    EXPECT_EQ(curves.size(), read ? 1u : 0u);
    EXPECT_EQ(e.getCurve(), read ? curves[0] : nullptr);
    // Radii are checked even on failure: the "half" case leaves both at 0.
    EXPECT_EQ(e.ellipse.radius[0], c.r0);
    EXPECT_EQ(e.ellipse.radius[1], c.r1);
    if (!read) continue;
    const ON_Ellipse& el = *curves[0]->ellipse;
    EXPECT_TRUE(near(el.plane.origin, c.centre));
    EXPECT_TRUE(near(el.plane.xaxis, c.x));
    EXPECT_TRUE(near(el.plane.yaxis, c.y));
    // The parameter is the angle from the major axis.
    EXPECT_TRUE(near(el.PointAt(ON_PI / 2), c.centre + c.r1 * c.y, 1e-9));
    // setRange stores the range on the holder as t0 and t1.
    EXPECT_TRUE(e.setRange(0.5, 2.0));
    EXPECT_EQ(curves[0]->t0, 0.5);
    EXPECT_EQ(curves[0]->t1, 2.0);
  }
}

TEST(SatAnalytic, StraightCurveSegment) {
  {
    SCOPED_TRACE("range 2 to 5 on the x axis");
    acis_straightCurve s(0, "-18 straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I");
    s.version = 7;
    s.link({});
    // link alone builds no holder; setRange creates it.
    EXPECT_EQ(s.getCurve(), nullptr);
    // The segment runs from root + 2 * direction to root + 5 * direction, (2,0,0) to (5,0,0), as a
    // degree 1 curve with two control points.
    EXPECT_TRUE(s.setRange(2, 5));
    CurveHolder* h = s.getCurve();
    ASSERT_TRUE(h && h->nurbs);
    EXPECT_EQ(h->nurbs->Degree(), 1);
    EXPECT_EQ(h->nurbs->CVCount(), 2);
    EXPECT_FALSE(h->nurbs->IsRational());
    EXPECT_TRUE(near(h->nurbs->PointAtStart(), ON_3dPoint(2, 0, 0)));
    EXPECT_TRUE(near(h->nurbs->PointAtEnd(), ON_3dPoint(5, 0, 0)));
    // The range lives in the control points, so the holder's t0 and t1 stay 0.
    EXPECT_EQ(h->t0, 0);
    EXPECT_EQ(h->t1, 0);
  }
  {
    SCOPED_TRACE("a failed read still gives a segment from the values read");
    // Root (1,2,3) and direction x 1, y 0 are read before "x" fails, leaving z at 0, so range 0 to
    // 1 ends at (2,2,3).
    acis_straightCurve s(0, "-18 straight-curve $-1 -1 $-1 1 2 3 1 0 x I I");
    s.version = 7;
    testing::internal::CaptureStdout();
    s.link({});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.error, kStraightError);
    EXPECT_TRUE(s.setRange(0, 1));
    ASSERT_TRUE(s.getCurve());
    EXPECT_TRUE(near(s.getCurve()->nurbs->PointAtStart(), ON_3dPoint(1, 2, 3)));
    EXPECT_TRUE(near(s.getCurve()->nurbs->PointAtEnd(), ON_3dPoint(2, 2, 3)));
  }
  {
    SCOPED_TRACE("each range given to the record replaces its own holder");
    acis_straightCurve s(0, "-18 straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I");
    s.version = 7;
    s.link({});
    // The second setRange replaces the first holder; its points come from 0.25 and 0.5 alone.
    EXPECT_TRUE(s.setRange(0, 1));
    EXPECT_TRUE(s.setRange(0.25, 0.5));
    CurveHolder* h = s.getCurve();
    EXPECT_TRUE(near(h->nurbs->PointAtStart(), ON_3dPoint(0.25, 0, 0)));
    EXPECT_TRUE(near(h->nurbs->PointAtEnd(), ON_3dPoint(0.5, 0, 0)));
  }
}

// ---- The cone handed on -------------------------------------------------------------

TEST(SatGeometryPass, ConeOfTheFirstFace) {
  // A second face record whose surface pointer is appended below.
  const std::string secondFace = "face $-1 -1 $-1 $-1 $-1 $2 $-1 ";
  {
    SCOPED_TRACE("two cone surfaces: the first face's own");
    int base = 0;
    // This call only fills base, the index where extra records begin, so base + 1 names the cone
    // record that follows the second face.
    satfix::faceText(satfix::coneSurface(3, 0, 1), {}, {}, &base);
    auto r = readText(satfix::faceText(
        satfix::coneSurface(3, 0, 1), {},
        {secondFace + "$" + std::to_string(base + 1) + " forward single",
         satfix::coneSurface(7, 0.6, 0.8)}));
    // Values from coneSurface(3, 0, 1): major axis (3,0,0), sine 0, cosine 1, uScale 3, none from
    // the second face's cone.
    ASSERT_TRUE(r->cone);
    EXPECT_TRUE(near(r->cone->majorAxis, ON_3dVector(3, 0, 0)));
    EXPECT_TRUE(near(r->cone->normal, ON_3dVector(0, 0, 1)));
    EXPECT_EQ(r->cone->ratio, 1);
    EXPECT_EQ(r->cone->sine, 0);
    EXPECT_EQ(r->cone->cosine, 1);
    EXPECT_EQ(r->cone->uScale, 3);
    EXPECT_EQ(r->getCone(), r->cone);
  }
  {
    SCOPED_TRACE("first face on a plane, a cone later: no cone");
    int base = 0;
    // Only the first face is consulted: a plane there means no cone, even with a cone on the
    // second face.
    satfix::faceText(satfix::kPlane, {}, {}, &base);
    auto r = readText(satfix::faceText(
        satfix::kPlane, {},
        {secondFace + "$" + std::to_string(base + 1) + " forward single",
         satfix::coneSurface(7, 0.6, 0.8)}));
    EXPECT_EQ(r->cone, nullptr);
  }
  {
    SCOPED_TRACE("a cone surface whose data do not read gives no description");
    auto r = readText(satfix::faceText(
        "cone-surface $-1 -1 $-1 0 0 0 0 0 1 3 0 0 1 I I x 1 3 forward I I I I", {}));
    // In faceText the surface record is at position 4 and the face at 3.
    EXPECT_EQ(r->entities[4]->error, kConeError);
    EXPECT_EQ(r->cone, nullptr);
  }
  {
    SCOPED_TRACE("a cone surface with a wrong pointer count gives no description");
    // One pointer before the data in a version 7 record fails with kConeError, and the cone is not
    // handed on.
    auto r = readText(satfix::faceText(
        "cone-surface $-1 -1 0 0 0 0 0 1 3 0 0 1 I I 0 1 3 forward I I I I", {}));
    EXPECT_EQ(r->entities[4]->error, kConeError);
    EXPECT_EQ(r->cone, nullptr);
  }
}

TEST(SatGeometryPass, FaceInASubshellKeepsItsSurface) {
  // The subshell record's keyword is none the factory knows; the face names it between
  // its shell and its surface.
  const std::string spline =
      "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none none 2 2 0 1 1 1 0 "
      "1 1 1 0 0 0 4 0 0 0 4 0 4 4 0 } I I I I";
  struct Case {
    const char* name;
    std::string surface;
    bool cone;
    bool spline;
  } cases[] = {
      {"cone", satfix::coneSurface(3, 0.6, 0.8), true, false},
      {"spline surface", spline, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int base = 0;
    std::string text =
        satfix::faceText(c.surface, {}, {"subshell $-1 -1 $-1 $-1 $-1 $3 #"}, &base);
    // The face's shell, middle slot and surface pointers; the middle slot is redirected to the
    // subshell record at base.
    const std::string from = " $2 $-1 $4 ";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), " $2 $" + std::to_string(base) + " $4 ");
    auto r = readText(text);
    const acis_face* face = as<acis_face>(*r, 3);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->surface, r->entities[4]);
    EXPECT_EQ(face->shell, r->entities[2]);
    // The face still reaches its surface at position 4, while its subshell pointer stays null.
    EXPECT_EQ(face->subshell, nullptr);
    EXPECT_EQ(r->cone != nullptr, c.cone);
    if (c.cone) {
      EXPECT_TRUE(near(r->cone->majorAxis, ON_3dVector(3, 0, 0)));
      EXPECT_NEAR(r->cone->sine, 0.6, kReadTol);
    }
    // A spline surface yields a surface holder; a cone yields only the cone description.
    EXPECT_EQ(r->getSurfaceHolder() != nullptr, c.spline);
  }
}
