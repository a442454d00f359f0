// The plenvar command's road: prompts, silent ends, messages, the hand-off file and the
// entities written into model space.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acadhost.h"
#include "acdocman.h"
#include "dbtrans.h"
#include "dbents.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drivemap.h"
#include "model_space_ids.h"
#include "entity_writer.h"
#include "flatten_command.h"
#include "flatten_fixtures.h"
#include "gelnsg3d.h"
#include "sat_fixtures.h"

namespace {

// Pi to double precision; the cylinder's developed width is 2 pi times 20.
const double kPi = std::acos(-1.0);
// The first prompt, which every run prints, so each expected transcript starts with it.
const std::wstring kFirst = L"\n Selected A Single Surface For Unfolding:";
// The second prompt, printed only after a surface was picked.
const std::wstring kSecond =
    L"\n Selected Curves/Points For Unfolding (<Enter> to end the selection):";
// The text left in the hand-off file by runs that get past the surface check, replacing whatever
// the file held before.
const std::string kNote = " please don't delete this file. \n";

// A full circle of radius r about the z axis at height z, as an ellipse record.
std::string circle(double z, double r) { return satfix::ellipse(0, 0, z, 0, 0, 1, r, 0, 0, 1); }

// A full cylinder of radius 20 and height 60 about the z axis.
std::string cylinderText() {
  // One face with two loops, each a single full-circle edge: the base at height 0 and the top at
  // 60.
  return satfix::faceText(satfix::coneSurface(20, 0, 1),
                          {{satfix::Edge(circle(0, 20), 0, 2 * kPi)},
                           {satfix::Edge(circle(60, 20), 0, 2 * kPi)}});
}

// A face the command refuses, and the line that says why.
struct Refusal {
  const char* name;
  std::string text;
  std::wstring message;
};

class FlattenCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder under the system temp path, unique per process and per test, so parallel runs and
    // earlier failures share no files; remove_all clears any leftover.
    root = std::filesystem::temp_directory_path() /
           ("kv_plenvar_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    // Builds a folder tree beneath a fake drive root; setHostDriveRoot points the host's drive
    // paths at root, where the command finds this folder and writes buffer.sat.
    folder = root / "C" / "Program Files" / "Morvanta" / "Plenvar For AutoCAD";
    std::filesystem::create_directories(folder);
    setHostDriveRoot(root.string());
    db = kvhost::newDrawing();
    // Each test starts with an empty transcript, no queued selections or modes and zeroed
    // transaction counts, which the assertions compare against.
    kvhost::clearTranscript();
    kvhost::clearSelections();
    kvhost::clearSelectionModes();
    kvhost::resetTransactionCounts();
  }
  void TearDown() override {
    kvhost::closeDrawing();
    std::filesystem::remove_all(root);
  }

  // Appends through the writer and returns the id, which is null if the entity was refused.
  AcDbObjectId add(AcDbEntity* e) {
    AcDbObjectId id;
    appendToModelSpace(id, e);
    return id;
  }
  // Reads buffer.sat whole; an absent file reads as an empty string.
  std::string buffer() const {
    std::ifstream in(folder / "buffer.sat");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<AcDbObjectId> modelSpace() { return modelSpaceIds(db); }
  // The command on a surface of the given SAT text, picking nothing more: it prints the
  // message after its prompts, draws nothing and leaves the hand-off file its note.
  void expectRefused(const std::string& text, const std::wstring& message) {
    kvhost::clearTranscript();
    AcDbObjectId surface = add(new AcDbSurface(text));
    // Counted after the surface is added, so the check below requires that the command draws
    // nothing.
    const size_t before = modelSpace().size();
    kvhost::queueSelection(kvhost::Selection::objects({surface}));
    kvhost::queueSelection(kvhost::Selection::enter());
    // stdout is captured and dropped to keep the command's output out of the test log; only the
    // host transcript is compared.
    testing::internal::CaptureStdout();
    flattenCommand();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(kvhost::transcript(), kFirst + kSecond + message);
    EXPECT_EQ(modelSpace().size(), before);
    EXPECT_EQ(buffer(), kNote);
  }
  // Sample points of every curve written after the first `skip` entities, and the points.
  void written(size_t skip, std::vector<std::vector<AcGePoint3d>>& curves,
               std::vector<AcGePoint3d>& points) {
    std::vector<AcDbObjectId> ids = modelSpace();
    // Walks the entities from index skip on in model space order, which is the order they were
    // written.
    for (size_t k = skip; k < ids.size(); ++k) {
      AcDbEntity* e = nullptr;
      ASSERT_EQ(acdbOpenAcDbEntity(e, ids[k], AcDb::kForRead), Acad::eOk);
      if (const AcDbPoint* p = AcDbPoint::cast(e)) {
        points.push_back(p->position());
      } else if (const AcDbCurve* c = AcDbCurve::cast(e)) {
        double t0 = 0, t1 = 0;
        c->getStartParam(t0);
        c->getEndParam(t1);
        std::vector<AcGePoint3d> pts;
        // Takes 41 evenly spaced parameters from start to end, so lines and curves alike give 41
        // samples.
        for (int i = 0; i <= 40; ++i) {
          AcGePoint3d q;
          c->getPointAtParam(t0 + i * (t1 - t0) / 40, q);
          pts.push_back(q);
        }
        curves.push_back(pts);
      }
      // Each entity is closed again so that later opens for write succeed.
      e->close();
    }
  }

  std::filesystem::path root, folder;
  AcDbDatabase* db = nullptr;
};

// Cancel, an empty set and Enter at the first prompt all end the run before any transaction
// starts, and no selection set is left open.
TEST_F(FlattenCommandTest, CancelOrEmptyFirstSelectionEndsSilently) {
  for (const kvhost::Selection& answer :
       {kvhost::Selection::cancel(), kvhost::Selection::empty(), kvhost::Selection::enter()}) {
    kvhost::clearTranscript();
    kvhost::queueSelection(answer);
    flattenCommand();
    EXPECT_EQ(kvhost::transcript(), kFirst);
    EXPECT_EQ(kvhost::transactionCounts().started, 0);
    EXPECT_EQ(kvhost::openSelectionSets(), 0);
  }
  EXPECT_TRUE(modelSpace().empty());
}

TEST_F(FlattenCommandTest, NotASurfaceIsRefusedAndTheFileKeepsItsText) {
  { std::ofstream(folder / "buffer.sat") << "old"; }
  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  kvhost::queueSelection(kvhost::Selection::objects({line}));
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(), kFirst + L"\n error: You must select surface entity!");
  EXPECT_EQ(buffer(), "old");
  const kvhost::TransactionCounts t = kvhost::transactionCounts();
  // One transaction was started and ended normally and none was aborted, because a refusal is not
  // a transaction failure.
  EXPECT_EQ(t.started, 1);
  EXPECT_EQ(t.ended, 1);
  EXPECT_EQ(t.aborted, 0);
  EXPECT_EQ(modelSpace().size(), 1u);
}

TEST_F(FlattenCommandTest, CylinderDevelopsWithoutPicksAndStartsAtTheOrigin) {
  { std::ofstream(folder / "buffer.sat") << "old"; }
  AcDbObjectId surface = add(new AcDbSurface(cylinderText()));
  AcDbObjectId line = add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  // A window that caught a line and then the surface: the last member is used.
  kvhost::queueSelection(kvhost::Selection::objects({line, surface}));
  kvhost::queueSelection(kvhost::Selection::enter());
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(), kFirst + kSecond);
  // The two prompts pass the modes :S and :E, in that order.
  EXPECT_EQ(kvhost::selectionModes(), (std::vector<std::wstring>{L":S", L":E"}));
  EXPECT_EQ(buffer(), kNote);
  const kvhost::TransactionCounts t = kvhost::transactionCounts();
  EXPECT_EQ(t.started, 1);
  EXPECT_EQ(t.ended, 1);
  EXPECT_EQ(kvhost::openSelectionSets(), 0);

  std::vector<std::vector<AcGePoint3d>> curves;
  std::vector<AcGePoint3d> points;
  // Skips the surface and the line, which were in model space before the run.
  written(2, curves, points);
  ASSERT_EQ(curves.size(), 4u);  // two developed circles and the two seam lines
  EXPECT_TRUE(points.empty());
  // The development is placed so that its first curve starts at the world origin.
  EXPECT_LT(curves[0].front().distanceTo(AcGePoint3d(0, 0, 0)), 1e-12);
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const auto& c : curves)
    for (const AcGePoint3d& p : c) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
      EXPECT_EQ(p.z, 0.0);
    }
  // Unrolled, the circles are 2 pi 20 long, about 125.66, and the seams keep the height 60.
  EXPECT_NEAR(x1 - x0, 2 * kPi * 20, 1e-3);
  EXPECT_NEAR(y1 - y0, 60.0, 1e-3);
}

TEST_F(FlattenCommandTest, PicksAreMappedMovedAndSkippedQuietly) {
  AcDbObjectId surface = add(new AcDbSurface(cylinderText()));
  // The point (0, -20, 30) lies on the cylinder at height 30, a quarter turn from world angle 0.
  AcDbObjectId onSurface = add(new AcDbPoint(AcGePoint3d(0, -20, 30)));
  // A second surface is neither a point nor a curve, so it is skipped without a message.
  AcDbObjectId other = add(new AcDbSurface(cylinderText()));  // neither point nor curve
  AcDbObjectId ruling = add(new AcDbLine(AcGePoint3d(20, 0, 10), AcGePoint3d(20, 0, 50)));
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  // ruling is listed twice to show that each pick is mapped separately, even a repeated one.
  kvhost::queueSelection(kvhost::Selection::objects({onSurface, other, ruling, ruling}));
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(), kFirst + kSecond);

  std::vector<std::vector<AcGePoint3d>> curves;
  std::vector<AcGePoint3d> points;
  // Skips the four entities added before the run.
  written(4, curves, points);
  // Outline (4 curves), then the line picked twice: two straight images.
  ASSERT_EQ(curves.size(), 6u);
  ASSERT_EQ(points.size(), 1u);
  double x0 = 1e300, x1 = -1e300;
  for (size_t k = 0; k < 4; ++k)
    for (const AcGePoint3d& p : curves[k]) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
    }
  // Heights are kept: the first curve, the base circle, starts at y = 0.
  EXPECT_NEAR(points[0].y, 30.0, 1e-9);
  // The point's image falls inside the pattern's width.
  EXPECT_GT(points[0].x, x0);
  EXPECT_LT(points[0].x, x1);
  // Both images of the ruling are vertical and run from height 10 to 50, as on the cylinder.
  for (size_t k = 4; k < 6; ++k) {
    EXPECT_NEAR(curves[k].front().y, 10.0, 1e-9);
    EXPECT_NEAR(curves[k].back().y, 50.0, 1e-9);
    EXPECT_NEAR(curves[k].front().x, curves[k].back().x, 1e-9);
  }
  // The surface picked on line k = 4 of the outline lies a quarter turn from the ruling.
  EXPECT_NEAR(std::fabs(points[0].x - curves[4].front().x), 20 * kPi / 2, 1e-6);
  // Every pick was closed again: each opens for writing now.
  for (AcDbObjectId id : {onSurface, other, ruling}) {
    AcDbObject* pick = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(pick, id, AcDb::kForWrite), Acad::eOk);
    pick->close();
  }
}

TEST_F(FlattenCommandTest, APickedArcAcrossTheSeamIsDrawnInBothPieces) {
  // The cylinder's seam stands where its circles start, at the world angle 0; the arc
  // runs from -0.3 to 0.3 across it, at height 30.
  AcDbObjectId surface = add(new AcDbSurface(cylinderText()));
  // Radius 20 matches the cylinder, so the arc lies on it; its 0.6 radians give 12 units of
  // length.
  AcDbObjectId arc = add(new AcDbArc(AcGePoint3d(0, 0, 30), 20.0, -0.3, 0.3));
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  kvhost::queueSelection(kvhost::Selection::objects({arc}));
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(), kFirst + kSecond);

  std::vector<std::vector<AcGePoint3d>> curves;
  std::vector<AcGePoint3d> points;
  written(2, curves, points);
  ASSERT_EQ(curves.size(), 6u);  // the outline's four curves, then the arc's two pieces
  double x0 = 1e300, x1 = -1e300;
  for (size_t k = 0; k < 4; ++k)
    for (const AcGePoint3d& p : curves[k]) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
    }
  // One piece reaches each end of the pattern; together they are the arc's 0.6 x 20.
  double length = 0.0;
  int atStart = 0, atEnd = 0;
  for (size_t k = 4; k < 6; ++k) {
    for (const AcGePoint3d& p : curves[k]) EXPECT_NEAR(p.y, 30.0, 1e-9);
    const double lo = std::min(curves[k].front().x, curves[k].back().x);
    const double hi = std::max(curves[k].front().x, curves[k].back().x);
    length += hi - lo;
    // Counts the pieces whose left end meets the pattern's left edge and those whose right end
    // meets its right edge.
    atStart += std::fabs(lo - x0) < 1e-9;
    atEnd += std::fabs(hi - x1) < 1e-9;
  }
  // That is 0.3 x 20 = 6 on each side of the seam.
  EXPECT_NEAR(length, 0.6 * 20, 1e-9);
  EXPECT_EQ(atStart, 1);
  EXPECT_EQ(atEnd, 1);
}

// A torus face with one circle edge: the run stops after both prompts with the torus message,
// draws nothing and still leaves kNote in the file.
TEST_F(FlattenCommandTest, TorusPrintsOnlyTheEngineMessage) {
  const std::string torus = satfix::faceText(
      "torus-surface $-1 -1 $-1 0 0 0 0 0 1 10 2 1 0 0 forward_v I I I I",
      {{satfix::Edge(circle(0, 12), 0, 2 * kPi)}});
  AcDbObjectId surface = add(new AcDbSurface(torus));
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(),
            kFirst + kSecond +
                L"\n error: The type of selected surface may be Torus or Sphere, it can not be unfolded!");
  EXPECT_EQ(modelSpace().size(), 1u);
  EXPECT_EQ(buffer(), kNote);
}

TEST_F(FlattenCommandTest, FacesThatCannotBeDevelopedSayWhyAndDrawNothing) {
  const std::vector<satfix::Edge> circles = {satfix::Edge(circle(0, 10), 0, 2 * kPi)};
  // The raised corner (4, 4, 1) keeps the square from being flat.
  std::vector<satfix::Edge> square = satfix::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {0, 4, 0}});
  // Parameter-space curves for the four edges, one per side, in the same order as the polygon.
  const char* pcs[] = {"0 0 1 0", "1 0 1 1", "1 1 0 1", "0 1 0 0"};
  for (int k = 0; k < 4; ++k)
    square[k].pcurve = std::string("pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 ") +
                       pcs[k] + " } 0 0";
  const std::wstring badCone =
      L"\n error: The cone record of the selected surface describes no cone or cylinder, it can "
      L"not be unfolded!";
  const std::wstring badSpline =
      L"\n error: The spline data of the selected surface can not be read, it can not be unfolded!";
  // Each case is one malformed surface record, and each must be refused with its own message while
  // drawing nothing.
  const Refusal cases[] = {
      {"sine above one",
       satfix::faceText("cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I 2 1 10 forward I I I I",
                        {circles}),
       badCone},
      {"a cone value that is no number",
       satfix::faceText("cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I nan 1 10 forward I I I I",
                        {circles}),
       L"\n error: The cone record of the selected surface can not be read, it can not be "
       L"unfolded!"},
      {"spline block that ends early",
       satfix::faceText("spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none "
                        "none 2 2 0 1 1 1 0 1 1 1 0 0 0 4 0 0 0 4 0 4 4 } I I I I",
                        {square}),
       badSpline},
      {"spline block read out of step",
       satfix::faceText("spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none "
                        "2 2 0 1 1 1 0 1 1 1 0 0 0 4 0 0 0 4 0 4 4 1 } I I I I",
                        {square}),
       badSpline},
      {"procedural spline data",
       satfix::faceText("spline-surface $-1 -1 $-1 forward { rotsur full 0 0 1 } I I I I", {square}),
       badSpline},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.text, c.message);
  }
}

TEST_F(FlattenCommandTest, AnEdgeWhoseCurveCannotBeReadIsNamedNotLeftOut) {
  // Faces with one boundary edge on a curve record the reader does not take in: a curve of
  // a kind it does not read, or an ellipse record with a word where a number belongs. The
  // face is not drawn with that side missing: the command says why nothing is drawn.
  const std::string unknown = "intcurve-curve $-1 -1 $-1 forward { lawintcur full 0 } I I";
  const std::string badCircle = "ellipse-curve $-1 -1 $-1 0 0 60 0 0 1 x 0 0 1 I I";
  // Builds an arc of radius 20 at height z, starting at angle a0 and running w radians.
  auto arc = [](double z, double a0, double w) {
    const double x = 20 * std::cos(a0), y = 20 * std::sin(a0);
    return satfix::Edge(satfix::ellipse(0, 0, z, 0, 0, 1, x, y, 0, 1), 0, w);
  };
  // Builds a vertical line at angle a on the radius 20 circle, spanning heights 0 to 60.
  auto ruling = [](double a) {
    return satfix::Edge(satfix::straight(20 * std::cos(a), 20 * std::sin(a), 0, 0, 0, 1), 0, 60);
  };
  // A half cylinder patch: base arc, ruling up, top arc back, ruling down.
  const double w = kPi;
  const satfix::Edge base = arc(0, 0, w), up = ruling(w), top = arc(60, 0, w), down = ruling(0);
  // Two full circle rows, at heights 0 and 60, which ruledSurface joins into a B-spline cylinder.
  std::unique_ptr<ON_NurbsCurve> bottomRow(flatfix::arcCurve(ON_3dPoint(0, 0, 0), 20, 2 * kPi)),
      topRow(flatfix::arcCurve(ON_3dPoint(0, 0, 60), 20, 2 * kPi));
  std::unique_ptr<ON_NurbsSurface> spline(flatfix::ruledSurface(*bottomRow, *topRow));
  const std::wstring unreadableEdge =
      L"\n error: A boundary edge of the selected surface can not be read, it can not be unfolded!";
  // The unreadable edge sits in turn in the middle of a loop, first in a loop and alone in the
  // second loop, so every position is covered.
  const Refusal cases[] = {
      {"a ruling of a cylinder patch on an unknown curve",
       satfix::faceText(satfix::coneSurface(20, 0, 1),
                        {{base, satfix::Edge(unknown, 0, 60), top, down}}),
       unreadableEdge},
      {"the loop's first edge on an unknown curve",
       satfix::faceText(satfix::coneSurface(20, 0, 1),
                        {{satfix::Edge(unknown, 0, w), up, top, down}}),
       unreadableEdge},
      {"the top circle of a full cylinder unreadable",
       satfix::faceText(satfix::coneSurface(20, 0, 1),
                        {{satfix::Edge(circle(0, 20), 0, 2 * kPi)},
                         {satfix::Edge(badCircle, 0, 2 * kPi)}}),
       unreadableEdge},
      // The exact development of the B-spline cylinder is refused; the general method has
      // no curves in the surface's parameters to draw instead.
      {"the top circle of a B-spline cylinder unreadable",
       satfix::faceText(satfix::splineSurface(*spline),
                        {{satfix::Edge(circle(0, 20), 0, 2 * kPi)},
                         {satfix::Edge(badCircle, 0, 2 * kPi)}}),
       L"\n error: The boundary of the selected surface has no curves in its parameter space, it "
       L"can not be unfolded!"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    expectRefused(c.text, c.message);
  }
}

// A flat square spline face with a point on it: the run ends without a message and nothing joins
// model space.
TEST_F(FlattenCommandTest, PlanarSplineSurfaceWritesNothing) {
  const std::string square =
      "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none none 2 2 0 1 1 1 0 "
      "1 1 1 0 0 0 4 0 0 0 4 0 4 4 0 } I I I I";
  std::vector<satfix::Edge> edges = satfix::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  const char* pcs[] = {"0 0 1 0", "1 0 1 1", "1 1 0 1", "0 1 0 0"};
  for (int k = 0; k < 4; ++k)
    edges[k].pcurve = std::string("pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 ") +
                      pcs[k] + " } 0 0";
  AcDbObjectId surface = add(new AcDbSurface(satfix::faceText(square, {edges})));
  AcDbObjectId point = add(new AcDbPoint(AcGePoint3d(1, 1, 0)));
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  kvhost::queueSelection(kvhost::Selection::objects({point}));
  flattenCommand();
  EXPECT_EQ(kvhost::transcript(), kFirst + kSecond);
  // Model space holds only the surface and the point.
  EXPECT_EQ(modelSpace().size(), 2u);
}

// The pick itself succeeds, then afterPick makes the surface unopenable before the command opens
// it.
TEST_F(FlattenCommandTest, APickThatCannotBeOpenedAbortsTheTransaction) {
  struct Case {
    const char* name;
    bool eraseAfterPick;  // else: open for writing by someone else while the command runs
  };
  const Case cases[] = {{"erased after the pick", true}, {"open for writing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    kvhost::resetTransactionCounts();
    std::ofstream(folder / "buffer.sat") << "earlier\n";
    AcDbObjectId surface = add(new AcDbSurface(cylinderText()));
    const size_t before = modelSpace().size();
    AcDbObject* busy = nullptr;
    kvhost::Selection pick = kvhost::Selection::objects({surface});
    // Runs between the pick and the command's open, and either erases the surface or keeps it open
    // for write.
    pick.afterPick = [&] {
      ASSERT_EQ(acdbOpenAcDbObject(busy, surface, AcDb::kForWrite), Acad::eOk);
      if (c.eraseAfterPick) {
        busy->erase();
        busy->close();
        busy = nullptr;
      }
    };
    kvhost::queueSelection(pick);
    flattenCommand();
    // The fixture's open is released only after the command returns, so the command met the
    // surface still open.
    if (busy) busy->close();
    EXPECT_EQ(kvhost::transcript(), kFirst + L"\n Error in open the selected entity ");
    const kvhost::TransactionCounts counts = kvhost::transactionCounts();
    EXPECT_EQ(counts.started, 1);
    // The failed open aborts the transaction instead of ending it, and no transaction stays
    // active.
    EXPECT_EQ(counts.aborted, 1);
    EXPECT_EQ(counts.ended, 0);
    EXPECT_EQ(acDocManagerPtr()->curDocument()->transactionManager()->numActiveTransactions(), 0);
    // Nothing written, nothing exported; the surface is closed again.
    EXPECT_EQ(modelSpace().size(), before - (c.eraseAfterPick ? 1 : 0));
    EXPECT_EQ(buffer(), "earlier\n");
    EXPECT_EQ(db->numOpenObjects(), 0);
  }
}

TEST_F(FlattenCommandTest, AnOutlineWithACurveBeyondTheNumbersIsNotWrittenAtAll) {
  // One curve of the pattern the drawing cannot hold spoils the whole pattern: the writer
  // refuses it and nothing of the outline is written; every curve is let go.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AcGeMatrix3d placement;
  placement.setToTranslation(AcGeVector3d(-1, -2, 0));
  struct Case {
    const char* name;
    AcGePoint3d far;
    int written;
  };
  const Case cases[] = {{"every curve finite", AcGePoint3d(4, 0, 0), 3},
                        {"one end that is no number", AcGePoint3d(4, nan, 0), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = modelSpace().size();
    Outline outline = {{new AcGeLineSeg3d(AcGePoint3d(1, 2, 0), AcGePoint3d(3, 2, 0)),
                        new AcGeLineSeg3d(AcGePoint3d(3, 2, 0), c.far)},
                       {new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0))}};
    EXPECT_EQ(writeOutline(outline, placement), c.written);
    // Either way the outline's curves are handed over and the container is left empty.
    EXPECT_TRUE(outline.empty());
    EXPECT_EQ(modelSpace().size(), before + (c.written > 0 ? c.written : 0));
  }
}

TEST_F(FlattenCommandTest, MissingInstallFolderSaysTheBoundaryCannotBeRead) {
  // Removes the whole fake drive tree, so the folder the command needs is missing.
  std::filesystem::remove_all(root / "C");
  AcDbObjectId surface = add(new AcDbSurface(cylinderText()));
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  testing::internal::CaptureStdout();
  flattenCommand();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(kvhost::transcript(),
            kFirst + kSecond +
                L"\n error: The boundary of the selected surface can not be read, it can not be unfolded!");
  EXPECT_EQ(modelSpace().size(), 1u);
  // The command does not create the folder it needs.
  EXPECT_FALSE(std::filesystem::exists(root / "C"));
  // This refusal still ends the transaction normally.
  EXPECT_EQ(kvhost::transactionCounts().ended, 1);
}

}  // namespace
