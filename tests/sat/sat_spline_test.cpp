/*
 * Tests the SAT spline readers, from bare number blocks up to whole records. Curve and surface
 * blocks go through a TokenCursor into readSplineCurve2d/3d, readSplineSurface and
 * readRationalSplineSurface. Each of these hands back a new openNURBS object, which the test takes
 * into a unique_ptr and then checks for knots, homogeneous control points, validity and evaluated
 * points traced by hand. Record tests build acis_intcurveCurve, acis_pcurve and acis_splineSurface
 * from text and set the version or call link first. They then call readCurve or readSurface and
 * check which holder is made, borrowed or appended to the shared list. Anything printed while
 * reading is captured and dropped, so failing inputs leave the test output quiet.
 */
#include "sat_spline.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sat_fixtures.h"

using sat::TokenCursor;

namespace {

// Values written in short decimal text read back exactly or to rounding.
const double kTol = 1e-12;

// Gathers every knot in index order, so a whole knot vector can be compared with one EXPECT_EQ.
std::vector<double> knotsOf(const ON_NurbsCurve& c) {
  std::vector<double> k;
  for (int i = 0; i < c.KnotCount(); ++i) k.push_back(c.Knot(i));
  return k;
}

// Reads each control point in homogeneous form with its weight, so rational cases check the stored
// weighted coordinates rather than the Euclidean point.
std::vector<ON_4dPoint> cvsOf(const ON_NurbsCurve& c) {
  std::vector<ON_4dPoint> p;
  for (int i = 0; i < c.CVCount(); ++i) {
    ON_4dPoint q;
    c.GetCV(i, q);
    p.push_back(q);
  }
  return p;
}

}  // namespace

// Each block gives the degree, a closure word, the count of distinct knots, then knot and
// multiplicity pairs and the points. For example, 0 3 1 3 is expected to expand to knots 0 0 0 1 1
// 1. In the nurbs case the point (1, 2, 0) with weight 0.5 is expected back as (0.5, 1, 0, 0.5),
// its coordinates multiplied by the weight.
TEST(SatSplineBlocks, CurveBlocks) {
  typedef std::vector<ON_4dPoint> P;
  typedef std::vector<double> K;
  struct Case {
    const char* name;
    const char* block;
    bool twoD;
    bool rational;
    bool ok;
    int cvCount;  // -1: no curve expected
    K knots;
    P cvs;
  } cases[] = {
      {"cubic Bezier, nubs", "3 open 2 0 3 1 3 0 0 0 1 2 0 3 2 0 4 0 0", false, false, true, 4,
       K{0, 0, 0, 1, 1, 1}, P{{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}}},
      {"cubic Bezier, nurbs points are homogeneous", "3 open 2 0 3 1 3 0 0 0 1 1 2 0 0.5 3 2 0 0.5 4 0 0 1",
       false, true, true, 4, K{0, 0, 0, 1, 1, 1},
       P{{0, 0, 0, 1}, {0.5, 1, 0, 0.5}, {1.5, 1, 0, 0.5}, {4, 0, 0, 1}}},
      {"2D points lie in z = 0", "1 open 2 0 1 1 1 0.5 0.25 1 2", true, false, true, 2, K{0, 1},
       P{{0.5, 0.25, 0, 1}, {1, 2, 0, 1}}},
      {"2D rational", "1 open 2 0 1 1 1 1 1 2 3 4 1", true, true, true, 2, K{0, 1},
       P{{2, 2, 0, 2}, {3, 4, 0, 1}}},
      {"a closing brace after the points is not read", "1 open 2 0 1 1 1 0 0 0 1 1 1 } I I", false,
       false, true, 2, K{0, 1}, P{{0, 0, 0, 1}, {1, 1, 1, 1}}},
      {"multiplicity 0 or less adds no knot", "1 open 3 0 1 7 0 1 1 0 0 0 1 1 1", false, false, true,
       2, K{0, 1}, P{{0, 0, 0, 1}, {1, 1, 1, 1}}},
      {"fewer points than the order: a curve without points", "3 open 2 0 1 1 1 0 0 0 1 1 1", false,
       false, true, 0, K{}, P{}},
      {"word among the knots", "3 open 2 0 3 x 3 0 0 0 1 2 0 3 2 0 4 0 0", false, false, false, -1,
       K{}, P{}},
      {"unreadable degree", "cubic open 2 0 3 1 3", false, false, false, -1, K{}, P{}},
      {"knot count beyond the record", "1 open 1000000000 0 1", false, false, false, -1, K{}, P{}},
      {"multiplicity beyond the record", "1 open 2 0 2000000000 1 1 0 0 0", false, false, false, -1,
       K{}, P{}},
      {"negative degree asks for more points than the record holds", "-2000000000 open 1 0 1 0 0 0",
       false, false, false, -1, K{}, P{}},
      {"a block one number short", "3 open 2 0 3 1 3 0 0 0 1 2 0 3 2 0 4 0", false, false, false,
       -1, K{}, P{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TokenCursor cur(c.block);
    ON_NurbsCurve* curve = nullptr;
    // Whatever the reader prints for a bad block is captured and thrown away, and the capture is
    // ended before the next case starts its own.
    testing::internal::CaptureStdout();
    bool ok = c.twoD ? readSplineCurve2d(cur, curve, c.rational)
                     : readSplineCurve3d(cur, curve, c.rational);
    testing::internal::GetCapturedStdout();
    // Ownership is taken before any expectation runs, so a curve made by a case that fails is
    // still freed.
    std::unique_ptr<ON_NurbsCurve> owned(curve);
    EXPECT_EQ(ok, c.ok);
    // Failing cases must leave the pointer null, so no half-built curve is handed back.
    if (c.cvCount < 0) {
      EXPECT_EQ(curve, nullptr);
      continue;
    }
    ASSERT_TRUE(curve);
    // Points from 2D blocks also come back as three-dimensional, with z set to 0.
    EXPECT_EQ(curve->Dimension(), 3);
    // Only a curve without points is excused from the rational check. Even nubs input is expected
    // to come back rational, with weight 1 on each point.
    EXPECT_TRUE(curve->IsRational() || c.cvCount == 0);
    EXPECT_EQ(curve->CVCount(), c.cvCount);
    EXPECT_EQ(knotsOf(*curve), c.knots);
    P cvs = cvsOf(*curve);
    ASSERT_EQ(cvs.size(), c.cvs.size());
    for (size_t i = 0; i < cvs.size(); ++i) EXPECT_EQ(cvs[i], c.cvs[i]) << i;
  }
}

TEST(SatSplineBlocks, SurfaceBlocks) {
  {
    SCOPED_TRACE("flat unit square");
    // Degrees in u and v, two closure words, two more words, knot counts 2 2, then the u and v
    // knot pairs. The four points follow with u running fastest, so the second point (1, 0, 0)
    // lands at GetCV(1, 0).
    TokenCursor cur("1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0");
    ON_NurbsSurface* s = nullptr;
    ASSERT_TRUE(readSplineSurface(cur, s));
    std::unique_ptr<ON_NurbsSurface> owned(s);
    EXPECT_TRUE(s->IsRational());
    EXPECT_EQ(s->CVCount(0), 2);
    EXPECT_EQ(s->CVCount(1), 2);
    for (int dir = 0; dir < 2; ++dir) {
      ASSERT_EQ(s->KnotCount(dir), 2);
      EXPECT_EQ(s->Knot(dir, 0), 0);
      EXPECT_EQ(s->Knot(dir, 1), 1);
    }
    const ON_3dPoint expect[2][2] = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        ON_3dPoint p;
        s->GetCV(i, j, p);
        EXPECT_EQ(p, expect[i][j]) << i << j;
      }
    // The surface is the square itself.
    EXPECT_TRUE(s->PointAt(0.25, 0.75).DistanceTo(ON_3dPoint(0.25, 0.75, 0)) < kTol);
  }
  {
    SCOPED_TRACE("rational: five words, weights, u running fastest in a row");
    // The rational form has a fifth word before the knot counts and four numbers per point. The
    // second point (2, 0, 0) with weight 2 is therefore expected as (4, 0, 0, 2) at u index 1.
    TokenCursor cur(
        "1 1 both open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 2 0 0 2 0 1 0 1 1 1 0 1");
    ON_NurbsSurface* s = nullptr;
    ASSERT_TRUE(readRationalSplineSurface(cur, s));
    std::unique_ptr<ON_NurbsSurface> owned(s);
    ON_4dPoint p;
    s->GetCV(1, 0, p);
    EXPECT_EQ(p, ON_4dPoint(4, 0, 0, 2));
    EXPECT_EQ(s->Weight(1, 0), 2);
    s->GetCV(0, 1, p);
    EXPECT_EQ(p, ON_4dPoint(0, 1, 0, 1));
  }
  // Counts that ask for more numbers than the text holds must fail the block. For example,
  // multiplicities 100000 and 1000000 would need 10^11 points.
  struct Case {
    const char* name;
    const char* block;
  } failures[] = {
      {"word among the knots", "1 1 open open none none 2 2 0 1 1 x 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0"},
      {"knot counts beyond the record", "1 1 open open none none 900000000 2 0 1 1 1"},
      {"rows beyond the record", "1 1 open open none none 1 1 0 100000 0 1000000 0 0 0"},
      {"negative rows and columns do not multiply", "5 5 open open none none 1 1 0 1 0 1 0 0 0"},
      {"negative rows: a row longer than the record is not read",
       "-1000000 5 open open none none 1 1 0 1 0 1 0 0 0"},
      {"point count one short", "1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    TokenCursor cur(c.block);
    ON_NurbsSurface* s = nullptr;
    testing::internal::CaptureStdout();
    bool ok = readSplineSurface(cur, s);
    testing::internal::GetCapturedStdout();
    std::unique_ptr<ON_NurbsSurface> owned(s);
    // Negative counts read no point and make a surface without points.
    if (std::string(c.name).find("negative") != std::string::npos) {
      EXPECT_TRUE(ok);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->CVCount(), 0);
    } else {
      // Every case without negative counts must return false and leave the pointer null.
      EXPECT_FALSE(ok);
      EXPECT_EQ(s, nullptr);
    }
  }
}

namespace {

// A well-formed Bezier block of degree d after its type word: the curve's points on the
// x axis, or d by 1 surface points (i, j, 0).
std::string bezierCurveBlock(int d, bool twoD) {
  // For d = 2 this builds "2 open 2 0 2 1 2 0 0 0 1 0 0 2 0 0": knots 0 and 1 each with
  // multiplicity d, then d + 1 points.
  std::string b = std::to_string(d) + " open 2 0 " + std::to_string(d) + " 1 " + std::to_string(d);
  for (int i = 0; i <= d; ++i) b += " " + std::to_string(i) + (twoD ? " 0" : " 0 0");
  return b;
}

std::string bezierSurfaceBlock(int du, int dv) {
  std::string b = std::to_string(du) + " " + std::to_string(dv) + " open open none none 2 2 0 " +
                  std::to_string(du) + " 1 " + std::to_string(du) + " 0 " + std::to_string(dv) +
                  " 1 " + std::to_string(dv);
  // v is the outer loop, so u runs fastest, and point (i, j, 0) is meant to land at CV (i, j).
  for (int j = 0; j <= dv; ++j)
    for (int i = 0; i <= du; ++i) b += " " + std::to_string(i) + " " + std::to_string(j) + " 0";
  return b;
}

}  // namespace

TEST(SatSplineBlocks, DegreesPast31AreUnreadable) {
  // The library evaluates degree 31 at most: a higher degree fails the block like a word
  // in place of a number, and nothing is made.
  struct Case {
    int degree;
    bool ok;
  } cases[] = {{1, true}, {31, true}, {32, false}, {33, false}, {50, false}, {100, false}, {200, false}};
  for (const Case& c : cases) {
    // Each degree is tried as a 3D and a 2D curve, and as a surface carrying it first in u and
    // then in v, so the limit must hold on all four paths.
    for (bool twoD : {false, true}) {
      SCOPED_TRACE(testing::Message() << "curve of degree " << c.degree << (twoD ? ", 2D" : ""));
      const std::string block = bezierCurveBlock(c.degree, twoD);
      TokenCursor cur(block);
      ON_NurbsCurve* curve = nullptr;
      const bool ok = twoD ? readSplineCurve2d(cur, curve, false) : readSplineCurve3d(cur, curve, false);
      std::unique_ptr<ON_NurbsCurve> owned(curve);
      EXPECT_EQ(ok, c.ok);
      // Success and a non-null result must go together at every degree, 31 included.
      EXPECT_EQ(curve != nullptr, c.ok);
      if (curve) {
        EXPECT_EQ(curve->Degree(), c.degree);
        // IsValid checks that a curve built at the highest readable degree is usable and not just
        // non-null.
        EXPECT_TRUE(curve->IsValid());
      }
    }
    for (bool acrossU : {true, false}) {
      SCOPED_TRACE(testing::Message() << "surface of degree " << c.degree << (acrossU ? " in u" : " in v"));
      const std::string block = acrossU ? bezierSurfaceBlock(c.degree, 1) : bezierSurfaceBlock(1, c.degree);
      TokenCursor cur(block);
      ON_NurbsSurface* s = nullptr;
      const bool ok = readSplineSurface(cur, s);
      std::unique_ptr<ON_NurbsSurface> owned(s);
      EXPECT_EQ(ok, c.ok);
      EXPECT_EQ(s != nullptr, c.ok);
      if (s) {
        EXPECT_EQ(s->Degree(acrossU ? 0 : 1), c.degree);
        EXPECT_TRUE(s->IsValid());
      }
    }
  }
}

// The cases expect the word after the token that starts with a brace, or an empty word when only a
// blank follows it. When the brace ends the text the brace itself is expected, and with no brace
// the result is false and the word is left untouched.
TEST(SatSplineRecords, SubType) {
  struct Case {
    const char* text;
    bool ok;
    const char* word;
  } cases[] = {
      {"-1 intcurve-curve $-1 -1 $-1 forward { exactcur full nubs", true, "exactcur"},
      {"-1 x {a b", true, "b"},
      {"-1 x { ", true, ""},
      {"-1 x no brace", false, ""},
      {"-1 x {", true, "{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TokenCursor cur(c.text, true);
    std::string word = "";
    EXPECT_EQ(getSubType(cur, word), c.ok);
    EXPECT_EQ(word, c.word);
  }
}

TEST(SatSplineRecords, IntcurveSubTypesAndRange) {
  // The shared block is a degree 1 nubs line from (0, 0, 0) to (4, 0, 0), which is why each
  // holder's end point is compared with (4, 0, 0).
  const std::string block = " full nubs 1 open 2 0 1 1 1 0 0 0 4 0 0 } I I";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    bool holder;
  } cases[] = {
      {"exactcur", "-1 intcurve-curve $-1 -1 $-1 forward { exactcur" + block, true, true},
      {"surfcur", "-1 intcurve-curve $-1 -1 $-1 forward { surfcur" + block, true, true},
      {"surfintcur", "-1 intcurve-curve $-1 -1 $-1 forward { surfintcur" + block, true, true},
      {"other sub-type", "-1 intcurve-curve $-1 -1 $-1 forward { lawintcur" + block, true, false},
      {"rational block", "-1 intcurve-curve $-1 -1 $-1 forward { exactcur full nurbs 1 open 2 0 1 1 1 0 0 0 1 4 0 0 1",
       true, true},
      {"other block type", "-1 intcurve-curve $-1 -1 $-1 forward { exactcur full bs3 1 open", true,
       false},
      {"no sub-record", "-1 intcurve-curve $-1 -1 $-1 forward I I", false, false},
      {"two blanks after the brace", "-1 intcurve-curve $-1 -1 $-1 forward {  exactcur" + block, true,
       false},
      {"a word in the block", "-1 intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 1 open 2 0 1 1 1 0 0 z 4 0 0",
       false, false},
  };
  // exactcur, surfcur and surfintcur are expected to build a holder. Other sub-types, other block
  // types and an extra blank after the brace read true but build none, while a missing brace or a
  // word among the numbers returns false.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acis_intcurveCurve r(1, c.text);
    r.version = 7;
    std::vector<CurveHolder*> curves;
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.readCurve(curves), c.ok);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.getCurve() != nullptr, c.holder);
    // A holder that is made must also be appended to the list, exactly once.
    EXPECT_EQ(curves.size(), c.holder ? 1u : 0u);
    if (c.holder) {
      EXPECT_TRUE(r.getCurve()->nurbs->PointAtEnd().DistanceTo(ON_3dPoint(4, 0, 0)) < kTol);
    }
  }
}

TEST(SatSplineRecords, IntcurveTrimmedToTheEdge) {
  // A cubic over [0, 1].
  const std::string text =
      "-1 intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 2 0 3 1 3 0 0 0 1 2 0 3 2 0 4 0 0 } I I";
  struct Case {
    const char* name;
    double t0, t1;
    bool changed;
  } cases[] = {
      {"range within 1e-6 of the domain", 5e-7, 1 - 5e-7, false},
      {"inner range", 0.25, 0.75, true},
      {"range from the larger to the smaller value is refused", 0.75, 0.25, false},
  };
  // A range within 1e-6 of both domain ends counts as the whole curve and leaves it alone. A
  // reversed range is not applied, yet setRange still returns true.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acis_intcurveCurve r(1, text);
    std::vector<CurveHolder*> curves;
    ASSERT_TRUE(r.readCurve(curves));
    // Copies the curve before setRange, so the trimmed result can be compared with the curve as
    // read.
    std::unique_ptr<ON_NurbsCurve> whole(new ON_NurbsCurve(*r.getCurve()->nurbs));
    EXPECT_TRUE(r.setRange(c.t0, c.t1));
    const ON_NurbsCurve& got = *r.getCurve()->nurbs;
    // The holder's t0 is expected to stay 0 whatever range is given.
    EXPECT_EQ(r.getCurve()->t0, 0);
    if (!c.changed) {
      EXPECT_EQ(got.Domain(), whole->Domain());
      EXPECT_EQ(knotsOf(got), knotsOf(*whole));
      continue;
    }
    EXPECT_NEAR(got.Domain()[0], c.t0, kTol);
    EXPECT_NEAR(got.Domain()[1], c.t1, kTol);
    // The trimmed curve runs along the same points.
    for (double t : {0.25, 0.4, 0.6, 0.75})
      EXPECT_LT(got.PointAt(t).DistanceTo(whole->PointAt(t)), 1e-9);
  }
  {
    SCOPED_TRACE("no holder or an error code: false");
    acis_intcurveCurve none(1, text);
    // Before readCurve there is no holder to trim, so setRange returns false.
    EXPECT_FALSE(none.setRange(0, 1));
    acis_intcurveCurve bad(1, text);
    std::vector<CurveHolder*> curves;
    bad.readCurve(curves);
    bad.error = kWireLookupError;  // intcurves set no code of their own; any code counts
    EXPECT_FALSE(bad.setRange(0.25, 0.5));
  }
}

// A pcurve naming another record by a $ number is expected to be shared and to read true without a
// holder. "ref n" borrows holder n counted from 0, and exppc blocks build a holder appended as the
// third entry.
TEST(SatSplineRecords, Pcurves) {
  CurveHolder first, second;
  std::vector<CurveHolder*> curves = {&first, &second};
  struct Case {
    const char* name;
    int version;
    const char* text;
    bool shared;
    bool ok;
    CurveHolder* borrowed;  // expected holder when borrowed
    bool own;               // expected a holder of its own
  } cases[] = {
      {"version 7 refers to a curve record", 7, "-2 pcurve $-1 -1 $-1 0 forward $5 0 0 #", true, true,
       nullptr, false},
      {"version 6 refers to a curve record", 6, "-2 pcurve $-1 0 $5 0 0 #", true, true, nullptr,
       false},
      {"a text ending before the form token reads its last token", 7,
       "-2 pcurve $-1 -1 $-1 0 $5", true, true, nullptr, false},
      {"a text ending before the form token on a number", 6, "-2 pcurve $-1 0", false, false,
       nullptr, false},
      {"ref borrows a holder", 7, "-2 pcurve $-1 -1 $-1 0 forward { ref 1 } 0 0 #", false, true,
       &second, false},
      {"ref outside the holders", 7, "-2 pcurve $-1 -1 $-1 0 forward { ref 2 } 0 0 #", false,
       false, nullptr, false},
      {"ref without number", 7, "-2 pcurve $-1 -1 $-1 0 forward { ref x } 0 0 #", false, false,
       nullptr, false},
      {"exppc nubs", 7, "-2 pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 0 0 1 1 } 0 0 #",
       false, true, nullptr, true},
      {"exppc nurbs", 7,
       "-2 pcurve $-1 -1 $-1 0 forward { exppc nurbs 1 open 2 0 1 1 1 0 0 1 1 1 1 } 0 0 #", false,
       true, nullptr, true},
      {"exppc with another word", 7, "-2 pcurve $-1 -1 $-1 0 forward { exppc 1 nubs 1 open } #",
       false, true, nullptr, false},
      {"other sub-type", 7, "-2 pcurve $-1 -1 $-1 0 forward { imppc x } #", false, true, nullptr,
       false},
      {"no sub-record", 7, "-2 pcurve $-1 -1 $-1 0 forward #", false, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    acis_pcurve p(2, c.text);
    // Version 6 text carries fewer fields before the curve reference than version 7, and the
    // version is set before link and readCurve run.
    p.version = c.version;
    // link is given no records, so the shared flag checked next can only come from the pcurve's
    // own text and version.
    p.link({});
    EXPECT_EQ(p.shared, c.shared);
    // Each case works on a fresh copy, so holders appended by earlier cases do not change the
    // expected sizes.
    std::vector<CurveHolder*> list = curves;
    testing::internal::CaptureStdout();
    EXPECT_EQ(p.readCurve(list), c.ok);
    testing::internal::GetCapturedStdout();
    if (c.own) {
      ASSERT_TRUE(p.getHolder());
      ASSERT_EQ(list.size(), 3u);
      EXPECT_EQ(list[2], p.getHolder());
      // The exppc block's second point (1, 1) is expected back as (1, 1, 0), since 2D points lie
      // in z = 0.
      EXPECT_TRUE(p.getHolder()->nurbs->PointAtEnd().DistanceTo(ON_3dPoint(1, 1, 0)) < kTol);
    } else {
      // Without a holder of its own, the list keeps its two entries and the holder is either the
      // borrowed one or null.
      EXPECT_EQ(p.getHolder(), c.borrowed);
      EXPECT_EQ(list.size(), 2u);
    }
  }
}

TEST(SatSplineRecords, SplineSurfaces) {
  const std::string square =
      " full nubs 1 1 open open none none 2 2 0 1 1 1 0 1 1 1 0 0 0 1 0 0 0 1 0 1 1 0 } I I I I";
  {
    SCOPED_TRACE("two spline surfaces: both held, the first face's handed on");
    int base = 0;
    // This call only fills base; its text is discarded, and base is used to number the extra
    // records built next.
    satfix::faceText("spline-surface $-1 -1 $-1 forward { exactsur" + square, {}, {}, &base);
    auto r = satfix::readText(satfix::faceText(
        "spline-surface $-1 -1 $-1 forward { exactsur" + square, {},
        {"face $-1 -1 $-1 $-1 $-1 $2 $-1 $" + std::to_string(base + 1) + " forward single",
         "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none none 2 2 0 1 1 "
         "1 0 1 1 1 5 5 5 1 0 0 0 1 0 1 1 0 } I I I I"}));
    ASSERT_EQ(r->surfaces.size(), 2u);
    SurfaceHolder* h = r->getSurfaceHolder();
    ASSERT_TRUE(h);
    // The holder handed on is the first face's, surfaces[0], even though a second surface was
    // read.
    EXPECT_EQ(h, r->surfaces[0]);
    ON_3dPoint p;
    h->surface->GetCV(0, 0, p);
    EXPECT_EQ(p, ON_3dPoint(0, 0, 0));
    r->surfaces[1]->surface->GetCV(0, 0, p);
    EXPECT_EQ(p, ON_3dPoint(5, 5, 5));
  }
  {
    SCOPED_TRACE("a first face on a plane hands on no spline surface");
    int base = 0;
    satfix::faceText(satfix::kPlane, {}, {}, &base);
    auto r = satfix::readText(satfix::faceText(
        satfix::kPlane, {},
        {"face $-1 -1 $-1 $-1 $-1 $2 $-1 $" + std::to_string(base + 1) + " forward single",
         "spline-surface $-1 -1 $-1 forward { exactsur" + square}));
    EXPECT_EQ(r->surfaces.size(), 1u);
    // With a plane on the first face nothing is handed on, even though a spline surface was read.
    EXPECT_EQ(r->getSurfaceHolder(), nullptr);
  }
  {
    SCOPED_TRACE("a wrong pointer count still reads the data");
    // The header has one $-1 pointer fewer than the others. link flags kSplineSurfaceError, yet
    // readSurface still builds one holder from the block.
    acis_splineSurface s(0, "-0 spline-surface $-1 -1 forward { exactsur" + square);
    s.version = 7;
    s.link({});
    EXPECT_EQ(s.error, kSplineSurfaceError);
    std::vector<SurfaceHolder*> surfaces;
    EXPECT_TRUE(s.readSurface(surfaces));
    EXPECT_EQ(surfaces.size(), 1u);
  }
  {
    SCOPED_TRACE("other sub-type, other block type, no sub-record");
    std::vector<SurfaceHolder*> surfaces;
    // rotsur and bs3 read true but add no holder, while a record without a brace returns false, so
    // the list stays empty across all three.
    acis_splineSurface a(0, "-0 spline-surface $-1 -1 $-1 forward { rotsur full nubs 1 1 } #");
    EXPECT_TRUE(a.readSurface(surfaces));
    acis_splineSurface b(0, "-0 spline-surface $-1 -1 $-1 forward { exactsur full bs3 } #");
    EXPECT_TRUE(b.readSurface(surfaces));
    acis_splineSurface c(0, "-0 spline-surface $-1 -1 $-1 forward I I #");
    EXPECT_FALSE(c.readSurface(surfaces));
    EXPECT_TRUE(surfaces.empty());
  }
}
