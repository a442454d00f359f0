// Ruled B-spline faces between two arcs or two profiles, read from SAT text: only right
// cylinders, cones about the arcs' common axis and extrusions perpendicular to their
// profiles develop exactly; oblique and twisted ones go to the general method. Either way
// every boundary edge keeps its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "flatten_fixtures.h"
#include "sat_run.h"

using flatfix::kPi;
using flatfix::SatRun;
using satfix::Edge;

namespace {

// An arc of the circle about `centre` in a plane parallel to xy, from angle a0 to a1.
ON_NurbsCurve* arc(const ON_3dPoint& centre, double radius, double a0, double a1) {
  const ON_Arc a(ON_Circle(ON_Plane(centre, ON_3dVector(0, 0, 1)), radius), ON_Interval(a0, a1));
  auto* c = new ON_NurbsCurve();
  a.GetNurbForm(*c);
  return c;
}

// Quadratic profile in the plane z = 0: line (0,0)-(a,0), quarter arc of radius R about
// (a, R) to (a + R, R), line up to (a + R, R + b); knots of full multiplicity at the joints.
ON_NurbsCurve* profile(double a, double R, double b) {
  auto* c = ON_NurbsCurve::New(3, true, 3, 7);
  const double knots[] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int k = 0; k < 8; ++k) c->SetKnot(k, knots[k]);
  const double w = std::sqrt(0.5);
  const ON_3dPoint pts[] = {{0, 0, 0},     {a / 2, 0, 0},         {a, 0, 0},        {a + R, 0, 0},
                            {a + R, R, 0}, {a + R, R + b / 2, 0}, {a + R, R + b, 0}};
  const double weights[] = {1, 1, 1, w, 1, 1, 1};
  for (int j = 0; j < 7; ++j)
    c->SetCV(j, ON_4dPoint(pts[j].x * weights[j], pts[j].y * weights[j], pts[j].z * weights[j],
                           weights[j]));
  return c;
}

ON_NurbsCurve* moved(ON_NurbsCurve* c, const ON_3dVector& by) {
  c->Transform(ON_Xform::TranslationTransformation(by));
  return c;
}

std::string line(const ON_3dPoint& a, const ON_3dPoint& b, double& length) {
  ON_3dVector d = b - a;
  length = d.Length();
  d.Unitize();
  return satfix::straight(a.x, a.y, a.z, d.x, d.y, d.z);
}

// The face of the ruled surface between `bottom` (u = 0) and `top` (u = 1), bounded by its
// four iso-curves: the ruling at the first v, the top, the ruling at the last v, the bottom.
// `start` rotates the loop; `backwards` stores every 3D curve against the loop.
std::string ruledFace(const ON_NurbsCurve& bottom, const ON_NurbsCurve& top, int start,
                      bool backwards) {
  std::unique_ptr<ON_NurbsSurface> s(flatfix::ruledSurface(bottom, top));
  const ON_Interval v = s->Domain(1);
  const ON_3dPoint b0 = bottom.PointAtStart(), b1 = bottom.PointAtEnd();
  const ON_3dPoint t0 = top.PointAtStart(), t1 = top.PointAtEnd();
  auto curve = [&](const ON_NurbsCurve& c, bool reverse) {
    ON_NurbsCurve copy(c);
    if (reverse) copy.Reverse();
    const ON_Interval d = copy.Domain();
    return Edge(satfix::intcurve(copy), d[0], d[1]);
  };
  auto ruling = [&](const ON_3dPoint& a, const ON_3dPoint& b, bool reverse) {
    double len = 0.0;
    const std::string text = reverse ? line(b, a, len) : line(a, b, len);
    return Edge(text, 0.0, len);
  };
  std::vector<Edge> loop = {ruling(b0, t0, backwards), curve(top, backwards),
                            ruling(t1, b1, backwards), curve(bottom, !backwards)};
  const char* pcs[4][4] = {{"0", "v0", "1", "v0"}, {"1", "v0", "1", "v1"},
                           {"1", "v1", "0", "v1"}, {"0", "v1", "0", "v0"}};
  for (int k = 0; k < 4; ++k) {
    auto at = [&](const char* w) { return w[0] == 'v' ? (w[1] == '0' ? v[0] : v[1]) : std::atof(w); };
    loop[k].pcurve = satfix::pcurveLine(at(pcs[k][0]), at(pcs[k][1]), at(pcs[k][2]), at(pcs[k][3]));
  }
  std::rotate(loop.begin(), loop.begin() + start, loop.end());
  return satfix::faceText(satfix::splineSurface(*s), {loop});
}

// Length of a curve of the outline, from dense samples of it.
double flatLength(const AcGeEntity3d* e) { return flatfix::sampledLength(e, 2000); }

// The general method keeps every boundary length within this share; the exact developments
// are held to the same bound here.
constexpr double kLengthTol = 1e-4;

struct Case {
  const char* name;
  std::shared_ptr<ON_NurbsCurve> bottom, top;
  double bottomLength, topLength;  // 3D lengths, from the closed forms
  int kind;
};

std::vector<Case> cases() {
  const double h = 10.0, a = 4.0, R = 3.0, b = 5.0;
  const double profileLength = a + R * kPi / 2 + b;
  auto c = [](ON_NurbsCurve* p) { return std::shared_ptr<ON_NurbsCurve>(p); };
  return {
      {"right cylinder", c(arc({0, 0, 0}, 10, 0, kPi)), c(arc({0, 0, h}, 10, 0, kPi)), 10 * kPi,
       10 * kPi, kKindCylinderFromArcs},
      {"twisted loft between equal coaxial arcs", c(arc({0, 0, 0}, 10, 0, kPi / 2)),
       c(arc({0, 0, h}, 10, 0.3, 0.3 + kPi / 2)), 10 * kPi / 2, 10 * kPi / 2, kKindGeneral},
      {"oblique cylinder", c(arc({0, 0, 0}, 10, 0, kPi)), c(arc({2, 0, h}, 10, 0, kPi)), 10 * kPi,
       10 * kPi, kKindGeneral},
      {"coaxial frustum", c(arc({0, 0, 0}, 10, 0, kPi)), c(arc({0, 0, h}, 5, 0, kPi)), 10 * kPi,
       5 * kPi, kKindConeFromBoundaries},
      {"frustum off its axis by 5e-5", c(arc({0, 0, 0}, 10, 0, kPi)),
       c(arc({5e-5, 0, h}, 5, 0, kPi)), 10 * kPi, 5 * kPi, kKindConeFromBoundaries},
      {"eccentric reducer", c(arc({0, 0, 0}, 10, 0, kPi)), c(arc({3, 0, h}, 5, 0, kPi)), 10 * kPi,
       5 * kPi, kKindGeneral},
      {"reducer off its axis by 3e-4", c(arc({0, 0, 0}, 10, 0, kPi)),
       c(arc({3e-4, 0, h}, 5, 0, kPi)), 10 * kPi, 5 * kPi, kKindGeneral},
      {"twisted frustum", c(arc({0, 0, 0}, 10, 0, kPi)), c(arc({0, 0, h}, 5, 0.4, 0.4 + kPi)),
       10 * kPi, 5 * kPi, kKindGeneral},
      {"right extrusion", c(profile(a, R, b)), c(moved(profile(a, R, b), {0, 0, 7})),
       profileLength, profileLength, kKindExtrusion},
      {"oblique extrusion", c(profile(a, R, b)), c(moved(profile(a, R, b), {2, 1, 7})),
       profileLength, profileLength, kKindGeneral},
  };
}

TEST(RuledFaces, OnlyRightAndCoaxialFacesDevelopExactlyAndEveryEdgeKeepsItsLength) {
  for (const Case& c : cases()) {
    const double ruling0 = c.bottom->PointAtStart().DistanceTo(c.top->PointAtStart());
    const double ruling1 = c.bottom->PointAtEnd().DistanceTo(c.top->PointAtEnd());
    // Edge lengths in the loop's own order: ruling, top, ruling, bottom.
    const double lengths[4] = {ruling0, c.topLength, ruling1, c.bottomLength};
    struct Storage {
      const char* name;
      int start;
      bool backwards;
    };
    const Storage storages[] = {{"as drawn", 0, false},
                                {"starting at the top", 1, false},
                                {"starting at the bottom, curves against the loop", 3, true}};
    for (const Storage& s : storages) {
      SCOPED_TRACE(std::string(c.name) + ", " + s.name);
      SatRun run(ruledFace(*c.bottom, *c.top, s.start, s.backwards));
      ASSERT_TRUE(run.ok);
      EXPECT_EQ(run.f->getSurfaceKind(), c.kind);
      const auto& out = run.f->outline();
      ASSERT_EQ(out.size(), 1u);
      ASSERT_EQ(out[0].size(), 4u);
      for (int k = 0; k < 4; ++k) {
        const double want = lengths[(k + s.start) % 4];
        EXPECT_NEAR(flatLength(out[0][k]), want, kLengthTol * want) << k;
      }
    }
  }
}


}  // namespace
