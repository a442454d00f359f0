// Hostile texts taken the whole road, each with its outcome: loops that share one coedge
// ring, a ring that names one edge again and again, text of nothing but empty records,
// and a boundary ring longer than the loop walk once followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "acadhost.h"
#include "flatten_fixtures.h"
#include "gecurv3d.h"
#include "hostile_fixtures.h"
#include "sat_run.h"

namespace {

const wchar_t* const kUnreadableBoundary =
    L"\n error: The boundary of the selected surface can not be read, it can not be unfolded!";

const char* const kNoIndex = " getDataStructure: input data is not correct. \n";

class SatHostile : public testing::Test {
 protected:
  void SetUp() override {
    kvhost::setTranscriptEcho(false);
    kvhost::clearTranscript();
  }
};

// One face on a plane with `loops` loops that all name the one ring of a triangle's three
// coedges; the coedges name the first loop as their owner, or no owner.
std::string loopsOnOneRing(int loops, bool owner) {
  std::string t = satfix::header(7);
  const int first = 5, coedge = first + loops, edge = coedge + 3, curve = edge + 3;
  auto ref = [](int i) { return "$" + std::to_string(i); };
  t += "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\n";
  t += "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n";
  t += "face $-1 -1 $-1 $-1 " + ref(first) + " $2 $-1 $4 forward single #\n";
  t += std::string(satfix::kPlane) + " #\n";
  for (int l = 0; l < loops; ++l)
    t += "loop $-1 -1 $-1 " + ref(l + 1 < loops ? first + l + 1 : -1) + " " + ref(coedge) + " $3 #\n";
  const ON_3dPoint p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  for (int k = 0; k < 3; ++k)
    t += "coedge $-1 -1 $-1 " + ref(coedge + (k + 1) % 3) + " " + ref(coedge + (k + 2) % 3) + " $-1 " +
         ref(edge + k) + " forward " + ref(owner ? first : -1) + " $-1 #\n";
  for (int k = 0; k < 3; ++k) {
    const ON_3dVector d = p[(k + 1) % 3] - p[k];
    t += "edge $-1 -1 $-1 $-1 0 $-1 " + std::to_string(d.Length()) + " " + ref(coedge + k) + " " +
         ref(curve + k) + " forward @7 unknown #\n";
  }
  for (int k = 0; k < 3; ++k) {
    ON_3dVector d = p[(k + 1) % 3] - p[k];
    d.Unitize();
    t += satfix::straight(p[k].x, p[k].y, p[k].z, d.x, d.y, d.z) + " #\n";
  }
  return t + "End-of-ACIS-data\n";
}

}  // namespace

TEST_F(SatHostile, LoopsSharingOneRingAreABrokenBoundary) {
  // 75,001 loops naming one ring were once developed and drawn once each. A coedge
  // belongs to one loop: the second loop already is a broken boundary.
  for (bool owner : {true, false}) {
    SCOPED_TRACE(owner ? "the coedges name the first loop" : "the coedges name no owner");
    kvhost::clearTranscript();
    flatfix::SatRun run(loopsOnOneRing(75001, owner));
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.f, nullptr);
    EXPECT_EQ(kvhost::transcript(), kUnreadableBoundary);
  }
}

TEST_F(SatHostile, EdgeNamedAgainAndAgainIsABrokenBoundary) {
  // The hole's loop naming its edge 1,001 times was once drawn as 1,005 curves, a drawing
  // 300 times its text. An edge borders a face on two sides at most, as a seam does: named
  // a third time, the boundary is broken. Up to that the full cylinder of radius 20 and
  // height 40 develops to its rectangle, the hole to the circle of radius 5 in its middle.
  const double R = 20, H = 40, r = 5;
  struct Case {
    const char* name;
    int repeats;
    size_t curves;  // 0: refused
  } cases[] = {
      {"the hole's edge named once", 0, 5},
      {"named twice, as a seam may be", 1, 6},
      {"named three times", 2, 0},
      {"named four times", 3, 0},
      {"named 51 times", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    flatfix::SatRun run(hostile::cylinderWithRepeatedHole(c.repeats));
    if (!c.curves) {
      EXPECT_FALSE(run.ok);
      EXPECT_EQ(run.f, nullptr);
      EXPECT_EQ(kvhost::transcript(), kUnreadableBoundary);
      continue;
    }
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(kvhost::transcript(), L"");
    const auto& out = run.f->outline();
    EXPECT_EQ(flatfix::curveCount(out), c.curves);
    const flatfix::Box b = flatfix::outlineBox(out);
    EXPECT_NEAR(b.x1 - b.x0, 2 * flatfix::kPi * R, 1e-6 * R);
    EXPECT_NEAR(b.y1 - b.y0, H, 1e-6 * H);
    // The cubic's control points lie on the circle: the curve keeps within 1e-4 of it.
    ASSERT_EQ(out.size(), 2u);
    const AcGePoint3d middle((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, 0);
    for (const AcGeEntity3d* e : out[1])
      for (const AcGePoint3d& p : flatfix::samples(e)) EXPECT_NEAR(p.distanceTo(middle), r, 1e-4 * r);
  }
}

TEST_F(SatHostile, EmptyRecordsKeepTheirPlaces) {
  // "$n" counts positions: an empty piece of an unnumbered text has one (the lump is at 3),
  // one of a numbered text has none and is refused (the lump is at 1).
  struct Case {
    const char* name;
    std::string records;
    size_t count;
    int messages;
  } cases[] = {
      {"unnumbered", "body $-1 -1 $-1 $3 $-1 $-1 ## \t#lump $-1 -1 $-1 $-1 $-1 $0 #", 4, 0},
      {"numbered", "-0 body $-1 -1 $-1 $1 $-1 $-1 ## \t#-3 lump $-1 -1 $-1 $-1 $-1 $0 #", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    auto r = satfix::readText(std::string(satfix::header(7)) + c.records + "\nEnd-of-ACIS-data\n", false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(r->entities.size(), c.count);
    const auto* body = dynamic_cast<const acis_body*>(r->entities.front());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->error, kRecordOk);
    EXPECT_EQ(body->lump, r->entities.back());
    EXPECT_EQ(body->lump->body, body);
    for (size_t k = 1; k + 1 < r->entities.size(); ++k) EXPECT_EQ(r->entities[k]->type, kAttribType) << k;
    std::string expected;
    for (int k = 0; k < c.messages; ++k) expected += kNoIndex;
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(r->records.empty()) << "the records hold their own strings";
  }
}

TEST_F(SatHostile, SixMegabytesOfEmptyRecords) {
  // Once 1.09 GB: every piece an attribute record with a copy of its own. Each still has
  // its position; there is no face to develop.
  const size_t count = 6u << 20;
  std::string text = "700 0 1 0\n";
  text.append(count, '#');
  flatfix::SatRun run(text + "\nEnd-of-ACIS-data\n");
  EXPECT_EQ(run.reader->entities.size(), count);
  EXPECT_EQ(run.reader->entities[count / 2]->type, kAttribType);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(kvhost::transcript(), kUnreadableBoundary);
}

TEST_F(SatHostile, BoundaryOfTenThousandAndFourEdgesDevelops) {
  // A cylinder patch of radius 10 from the angle 0 to 2, height 20, its base and top each
  // cut into 5001 arcs: one loop of 10,004 edges, once refused as unreadable. Its pattern
  // is the rectangle 20 by 20, its outline 80 long.
  const double R = 10, H = 20, angle = 2.0;
  flatfix::SatRun run(satfix::faceText(satfix::coneSurface(R, 0, 1), {satfix::cylinderPatchRing(R, H, angle, 5001)}));
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(kvhost::transcript(), L"");
  const auto& out = run.f->outline();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 10004u);
  // Each arc turns by 4e-4: its chord falls short of it by 7e-9 of its length. The
  // outline closes, each curve starting where the one before it ends.
  double length = 0.0, gap = 0.0;
  flatfix::Box b;
  AcGePoint3d end;
  ASSERT_TRUE(dynamic_cast<const AcGeCurve3d*>(out[0].back())->hasEndPoint(end));
  for (const AcGeEntity3d* e : out[0]) {
    const auto* c = dynamic_cast<const AcGeCurve3d*>(e);
    ASSERT_NE(c, nullptr);
    AcGePoint3d s, t;
    ASSERT_TRUE(c->hasStartPoint(s) && c->hasEndPoint(t));
    gap = std::max(gap, end.distanceTo(s));
    length += s.distanceTo(t);
    b.add(s);
    end = t;
  }
  const double L = 2 * R * angle + 2 * H;
  EXPECT_LT(gap, 1e-9 * L);
  EXPECT_NEAR(length, L, 1e-7 * L);
  EXPECT_NEAR(b.x1 - b.x0, R * angle, 1e-9 * R * angle);
  EXPECT_NEAR(b.y1 - b.y0, H, 1e-9 * H);
}
