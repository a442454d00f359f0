// Faces the engine cannot develop: flatten answers false, draws nothing and says why on the
// command line, one line per refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "acadhost.h"
#include "flatten_fixtures.h"
#include "flatten_messages.h"
#include "hostile_fixtures.h"
#include "sat_run.h"

using flatfix::kPi;
using flatfix::SatRun;
using satfix::Edge;

namespace {

using hostile::coneRecord;

// Two full circles of radius 10 at heights 0 and 9 about the z axis.
const std::vector<std::vector<Edge>> kTwoCircles = hostile::twoCircles();

// Every cone refusal must leave exactly this text in the transcript and nothing more, so a second
// line or a different message fails the comparison.
const std::wstring kBadCone = flatmsg::kBadCone;

// Each record varies the axis, major axis, ratio or sine until it describes no cone: sine outside
// (-1, 1), a zero axis or radius, a major axis parallel to the axis, a ratio not above zero, or
// finite values whose products overflow, e.g. 1e200 squared is 1e400, beyond the largest double of
// about 1.8e308.
TEST(Refusals, ConeRecordThatDescribesNoCone) {
  struct Case {
    const char* name;
    std::string record;
  };
  const Case cases[] = {
      {"sine above one", coneRecord("0 0 1", "10 0 0", "1", "2")},
      {"sine below minus one", coneRecord("0 0 1", "10 0 0", "1", "-1.5")},
      {"sine one: the apex lies in the base plane", coneRecord("0 0 1", "10 0 0", "1", "1")},
      {"no axis", coneRecord("0 0 0", "10 0 0", "1", "0")},
      {"no radius", coneRecord("0 0 1", "0 0 0", "1", "0")},
      {"major axis along the axis", coneRecord("0 0 1", "0 0 10", "1", "-0.4")},
      {"zero ratio", coneRecord("0 0 1", "10 0 0", "0", "0")},
      {"negative ratio", coneRecord("0 0 1", "10 0 0", "-0.5", "0")},
      // Finite values whose products overflow where the development uses them.
      {"apex height beyond the numbers", coneRecord("0 0 1", "1e154 0 0", "1", "-1e-3")},
      {"radius whose length overflows", coneRecord("0 0 1", "1.5e308 1.5e308 0", "1", "0")},
      {"radius whose turn overflows", coneRecord("0 0 1", "1e308 0 0", "1", "0")},
      {"radius whose square overflows", coneRecord("0 0 1", "1e200 0 0", "1", "0")},
      {"minor radius beyond the numbers", coneRecord("0 0 1", "10 0 0", "1e308", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so the transcript holds only the message of this run.
    kvhost::clearTranscript();
    SatRun run(satfix::faceText(c.record, kTwoCircles));
    // The run still yields a flattener for a refused face; only its ok flag is false, which lets
    // the outline be inspected.
    ASSERT_TRUE(run.f);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(kvhost::transcript(), kBadCone);
    // A refusal draws nothing: the outline holds no curves.
    EXPECT_EQ(flatfix::curveCount(run.f->outline()), 0u);
  }
}

// Builds the description in code, skipping the reader, and checks both that describesCone rejects
// it and that flatten repeats the check and refuses with the same message.
TEST(Refusals, ConeDescriptionWithNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    ON_3dPoint root;
    double ratio, sine;
  };
  const Case cases[] = {
      {"root", ON_3dPoint(nan, 0, 0), 1.0, -0.4},
      {"ratio", ON_3dPoint(0, 0, 0), nan, -0.4},
      {"sine", ON_3dPoint(0, 0, 0), 1.0, nan},
      // The reader refuses a number beyond a double, so an infinite sine comes only from
      // a description made in code.
      {"infinite sine", ON_3dPoint(0, 0, 0), 1.0, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the case's field is not a number; the axis (0,0,1) and major axis (10,0,0) are valid,
    // so the refusal comes from the root, ratio or sine alone.
    ConeDescription cone;
    cone.root = c.root;
    cone.normal = ON_3dVector(0, 0, 1);
    cone.majorAxis = ON_3dVector(10, 0, 0);
    cone.ratio = c.ratio;
    cone.sine = c.sine;
    EXPECT_FALSE(describesCone(cone));
    CurveHolder base;
    // The boundary is one full circle of radius 10, held as an ellipse over 0..2π.
    base.ellipse = new ON_Ellipse(ON_Plane::World_xy, 10.0, 10.0);
    base.t1 = 2 * kPi;
    const LoopList loops = {{&base}}, none;
    SurfaceFlattener f(88, 88, nullptr, loops, none);
    f.setConeDescription(&cone);
    kvhost::clearTranscript();
    // setConeDescription hands over the rejected description; flatten must answer false rather
    // than develop from it.
    EXPECT_FALSE(f.flatten());
    EXPECT_EQ(kvhost::transcript(), kBadCone);
    EXPECT_TRUE(f.outline().empty());
  }
}

// A flat square as a spline surface, its four edges and, optionally, their pcurves.
std::vector<Edge> squareEdges(bool pcurves) {
  // The corners match the four control points of the surface records below, so each edge runs
  // along the surface boundary.
  std::vector<Edge> edges = satfix::polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {0, 4, 0}});
  // Each pcurve is a degree-1 segment between unit-square corners, going (0,0), (1,0), (1,1),
  // (0,1) and back in loop order.
  const char* pcs[] = {"0 0 1 0", "1 0 1 1", "1 1 0 1", "0 1 0 0"};
  if (pcurves)
    for (int k = 0; k < 4; ++k)
      edges[k].pcurve = std::string("pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 ") +
                        pcs[k] + " } 0 0";
  return edges;
}
// A bilinear patch, degree 1 in both directions, with one corner raised to height 1.
const char* kTwistedSquare =
    "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none none 2 2 0 1 1 1 "
    "0 1 1 1 0 0 0 4 0 0 0 4 0 4 4 1 } I I I I";
// One of the four closure words is missing: the block is read out of step.
const char* kMisreadSquare =
    "spline-surface $-1 -1 $-1 forward { exactsur full nubs 1 1 open open none 2 2 0 1 1 1 "
    "0 1 1 1 0 0 0 4 0 0 0 4 0 4 4 1 } I I I I";

// Each case names the one message the engine must print when it draws nothing.
TEST(Refusals, EngineSaysWhyNothingWasDrawn) {
  // Left empty, so the edge built from it has no curve the engine can read.
  CurveHolder unreadable;  // neither a NURBS curve nor an ellipse
  ConeDescription cylinder;
  cylinder.normal = ON_3dVector(0, 0, 1);
  cylinder.majorAxis = ON_3dVector(10, 0, 0);
  cylinder.ratio = 1.0;

  struct Case {
    const char* name;
    std::string text;  // empty: the cylinder above bounded by the unreadable edge
    std::wstring message;
  };
  const Case cases[] = {
      {"spline data read out of step", satfix::faceText(kMisreadSquare, {squareEdges(true)}),
       flatmsg::kUnreadableSpline},
      {"spline face without parameter-space curves",
       satfix::faceText(kTwistedSquare, {squareEdges(false)}), flatmsg::kNoParameterBoundary},
      {"cone face bounded only by its apex",
       satfix::faceText(satfix::coneSurface(10, -10 / std::sqrt(500.0), 20 / std::sqrt(500.0)),
                        {{Edge()}}),
       flatmsg::kNothingDeveloped},
      {"cylinder edge without a curve", "", flatmsg::kUnreadableEdge},
      // Every point of the lower profile is a NaN: the extrusion gives the face up, and the
      // general method finds no parameter-space curves.
      {"closed extrusion whose profile weighs 1e308", hostile::closedExtrusion(1e308),
       flatmsg::kNoParameterBoundary},
      {"cone edge whose range starts at -1e308", hostile::coneWithBaseFrom(-1e308),
       flatmsg::kUnreadableEdge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    // An empty text selects the flattener built here, bounded by the unreadable edge, instead of a
    // face read from SAT text.
    if (c.text.empty()) {
      const LoopList loops = {{&unreadable}}, none;
      SurfaceFlattener f(88, 88, nullptr, loops, none);
      f.setConeDescription(&cylinder);
      EXPECT_FALSE(f.flatten());
      EXPECT_EQ(flatfix::curveCount(f.outline()), 0u);
    } else {
      SatRun run(c.text);
      ASSERT_TRUE(run.f);
      EXPECT_FALSE(run.ok);
      EXPECT_EQ(flatfix::curveCount(run.f->outline()), 0u);
    }
    EXPECT_EQ(kvhost::transcript(), c.message);
  }
}

// The same fixtures as the refusals, with sane values, must develop silently, so the earlier
// refusals come from the values and not from the face shapes.
TEST(Refusals, TheHostileFacesWithSaneValuesDevelop) {
  struct Case {
    const char* name;
    std::string text;
    int kind;
  };
  const Case cases[] = {
      {"closed extrusion, every weight 1", hostile::closedExtrusion(1.0), kKindExtrusion},
      {"cone, base edge from 0", hostile::coneWithBaseFrom(0.0), kKindConeDescription},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    SatRun run(c.text);
    ASSERT_TRUE(run.f);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.f->getSurfaceKind(), c.kind);
    EXPECT_GT(flatfix::curveCount(run.f->outline()), 0u);
    EXPECT_EQ(kvhost::transcript(), L"");
  }
}

// Degrees 32 and above fail on the surface or on the boundary; each has its own message, and
// degree 31 still develops in the next test.
TEST(Refusals, SplinesOfADegreeTheLibraryCannotEvaluateAreUnreadable) {
  // The parabola's extrusion with the surface, or its boundary, raised past degree 31.
  struct Case {
    const char* name;
    int surfaceDegree, edgeDegree;
    std::wstring message;
  };
  const Case cases[] = {
      {"surface of degree 32", 32, 2, flatmsg::kUnreadableSpline},
      {"surface of degree 33", 33, 2, flatmsg::kUnreadableSpline},
      {"surface of degree 50", 50, 2, flatmsg::kUnreadableSpline},
      {"surface of degree 100", 100, 2, flatmsg::kUnreadableSpline},
      {"surface of degree 200", 200, 2, flatmsg::kUnreadableSpline},
      {"boundary of degree 32", 2, 32, flatmsg::kUnreadableBoundary},
      {"boundary of degree 200", 2, 200, flatmsg::kUnreadableBoundary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    SatRun run(hostile::parabolaExtrusion(c.surfaceDegree, c.edgeDegree));
    EXPECT_FALSE(run.ok);
    // The reader may give up before making a flattener, so the outline is checked only when one
    // exists.
    if (run.f) {
      EXPECT_EQ(flatfix::curveCount(run.f->outline()), 0u);
    }
    EXPECT_EQ(kvhost::transcript(), c.message);
  }
}

TEST(Refusals, SplinesUpToDegree31DevelopToTheirClosedForm) {
  struct Case {
    const char* name;
    int surfaceDegree, edgeDegree;
  };
  const Case cases[] = {
      {"quadratic", 2, 2},
      {"surface of degree 31", 31, 2},
      {"boundary of degree 31", 2, 31},
      {"both of degree 31", 31, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvhost::clearTranscript();
    SatRun run(hostile::parabolaExtrusion(c.surfaceDegree, c.edgeDegree));
    ASSERT_TRUE(run.f);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
    EXPECT_EQ(kvhost::transcript(), L"");
    // A rectangle of the parabola's length by the extrusion's 6.
    const flatfix::Box b = flatfix::outlineBox(run.f->outline());
    const double dx = b.x1 - b.x0, dy = b.y1 - b.y0;
    EXPECT_NEAR(std::max(dx, dy), hostile::parabolaLength(), 1e-3);
    EXPECT_NEAR(std::min(dx, dy), 6.0, 1e-3);
  }
}

// The normal here has length 2, so describesCone must accept an axis that is not of unit length;
// the major axis along y is perpendicular to it.
TEST(Refusals, ValidConesAndCylindersAreDescribed) {
  struct Case {
    const char* name;
    double ratio, sine;
  };
  const Case cases[] = {{"circular cylinder", 1.0, 0.0},
                        {"elliptic cylinder", 0.5, 0.0},
                        {"cone narrowing along the axis", 1.0, -0.4472},
                        {"cone widening along the axis", 0.7, 0.3},
                        {"sine within the cylinder threshold", 1.0, 1e-5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConeDescription cone;
    cone.normal = ON_3dVector(0, 0, 2);
    cone.majorAxis = ON_3dVector(0, 10, 0);
    cone.ratio = c.ratio;
    cone.sine = c.sine;
    EXPECT_TRUE(describesCone(cone));
  }
}

}  // namespace
