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
#include "zigzag_extrusion.h"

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

// The ruled surface with its rulings along v: u runs along the curves, v from `bottom`
// (v = 0) to `top` (v = 1).
ON_NurbsSurface* ruledAlongV(const ON_NurbsCurve& bottom, const ON_NurbsCurve& top) {
  auto* s = ON_NurbsSurface::New(3, true, bottom.Order(), 2, bottom.CVCount(), 2);
  for (int k = 0; k < bottom.KnotCount(); ++k) s->SetKnot(0, k, bottom.Knot(k));
  s->SetKnot(1, 0, 0.0);
  s->SetKnot(1, 1, 1.0);
  for (int j = 0; j < bottom.CVCount(); ++j) {
    ON_4dPoint p, q;
    bottom.GetCV(j, p);
    top.GetCV(j, q);
    s->SetCV(j, 0, p);
    s->SetCV(j, 1, q);
  }
  return s;
}

// The face of the ruled surface between `bottom` and `top`, bounded by its four iso-curves:
// the ruling at the curves' start, the top, the ruling at their end, the bottom. `start`
// rotates the loop; `backwards` stores every 3D curve against the loop; `alongV` gives the
// surface its rulings along v instead of u.
std::string ruledFace(const ON_NurbsCurve& bottom, const ON_NurbsCurve& top, int start,
                      bool backwards, bool alongV) {
  std::unique_ptr<ON_NurbsSurface> s(alongV ? ruledAlongV(bottom, top)
                                            : flatfix::ruledSurface(bottom, top));
  // w: the parameter along the curves; the ruling parameter runs from 0 to 1.
  const ON_Interval v = s->Domain(alongV ? 0 : 1);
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
    const int u0 = alongV ? 1 : 0, v0 = alongV ? 0 : 1;  // (u, v) of each end
    loop[k].pcurve = satfix::pcurveLine(at(pcs[k][u0]), at(pcs[k][v0]), at(pcs[k][u0 + 2]),
                                        at(pcs[k][v0 + 2]));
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
      bool alongV;
    };
    const Storage storages[] = {{"as drawn", 0, false, false},
                                {"starting at the top", 1, false, false},
                                {"starting at the bottom, curves against the loop", 3, true, false},
                                {"rulings along v", 2, false, true}};
    for (const Storage& s : storages) {
      SCOPED_TRACE(std::string(c.name) + ", " + s.name);
      SatRun run(ruledFace(*c.bottom, *c.top, s.start, s.backwards, s.alongV));
      ASSERT_TRUE(run.ok);
      EXPECT_EQ(run.f->getSurfaceKind(), c.kind);
      EXPECT_EQ(run.f->getRulingClass(), s.alongV ? kRulingDir1 : kRulingDir0);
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


// An arc of radius R about `centre` from angle a0 to a1 as an ellipse-curve record whose
// major axis points at angle `axis`; `backwards` stores it clockwise, from a1 to a0.
Edge arcEdge(const ON_3dPoint& centre, double R, double a0, double a1, double axis,
             bool backwards) {
  const std::string text = satfix::ellipse(centre.x, centre.y, centre.z, 0, 0, backwards ? -1 : 1,
                                           R * std::cos(axis), R * std::sin(axis), 0, 1);
  return backwards ? Edge(text, axis - a1, axis - a0) : Edge(text, a0 - axis, a1 - axis);
}

TEST(RuledFaces, ExtrusionWhoseLoopHoldsArcEdges) {
  const double a = 4.0, R = 3.0, b = 5.0, H = 7.0;
  const double L = a + R * kPi / 2 + b;
  std::unique_ptr<ON_NurbsCurve> bottom(profile(a, R, b));
  std::unique_ptr<ON_NurbsCurve> top(moved(profile(a, R, b), {0, 0, H}));
  std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*bottom, *top));
  struct Storage {
    const char* name;
    double axis;     // where the arcs' parameter ranges begin
    bool backwards;  // arcs stored clockwise
    int start;       // loop rotation
  };
  const Storage storages[] = {{"arcs ranged from their circle's +x", 0.0, false, 0},
                              {"arcs ranged from 1 rad", 1.0, false, 0},
                              {"arcs stored clockwise", 0.0, true, 0},
                              {"arcs ranged from pi, clockwise, loop from the top", kPi, true, 4},
                              {"loop from the second ruling", 2.0, false, 7}};
  for (const Storage& s : storages) {
    SCOPED_TRACE(s.name);
    std::vector<Edge> loop;
    std::vector<double> lengths;
    auto lineEdge = [&](const ON_3dPoint& p, const ON_3dPoint& q) {
      double len = 0.0;
      const std::string text = line(p, q, len);
      loop.push_back(Edge(text, 0.0, len));
      lengths.push_back(len);
    };
    // Bottom profile forward, ruling up at its end, top profile back, ruling down.
    const ON_3dVector up(0, 0, H);
    const ON_3dPoint p0(0, 0, 0), p1(a, 0, 0), p2(a + R, R, 0), p3(a + R, R + b, 0);
    lineEdge(p0, p1);
    loop.push_back(arcEdge({a, R, 0}, R, -kPi / 2, 0.0, s.axis, s.backwards));
    lengths.push_back(R * kPi / 2);
    lineEdge(p2, p3);
    lineEdge(p3, p3 + up);
    lineEdge(p3 + up, p2 + up);
    loop.push_back(arcEdge({a, R, H}, R, -kPi / 2, 0.0, s.axis, s.backwards));
    lengths.push_back(R * kPi / 2);
    lineEdge(p1 + up, p0 + up);
    lineEdge(p0 + up, p0);
    // Pcurves along the loop: v runs 0..3 over the three pieces, u from bottom to top.
    const double pc[8][4] = {{0, 0, 0, 1}, {0, 1, 0, 2}, {0, 2, 0, 3}, {0, 3, 1, 3},
                             {1, 3, 1, 2}, {1, 2, 1, 1}, {1, 1, 1, 0}, {1, 0, 0, 0}};
    for (int k = 0; k < 8; ++k)
      loop[k].pcurve = satfix::pcurveLine(pc[k][0], pc[k][1], pc[k][2], pc[k][3]);
    std::rotate(loop.begin(), loop.begin() + s.start, loop.end());
    std::rotate(lengths.begin(), lengths.begin() + s.start, lengths.end());

    SatRun run(satfix::faceText(satfix::splineSurface(*surface), {loop}));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
    const auto& row = run.f->outline()[0];
    ASSERT_EQ(row.size(), 8u);
    const flatfix::Box box = flatfix::outlineBox(run.f->outline());
    EXPECT_NEAR(box.x1 - box.x0, L, 1e-6 * L);
    EXPECT_NEAR(box.y1 - box.y0, H, 1e-6 * H);
    for (size_t k = 0; k < 8; ++k) {
      EXPECT_NEAR(flatLength(row[k]), lengths[k], 1e-6 * lengths[k]) << k;
      // Each curve lies on the rectangle's border: the arcs along the bottom and the top.
      for (const AcGePoint3d& p : flatfix::samples(row[k], 40)) {
        const double d = std::min(std::min(std::fabs(p.x - box.x0), std::fabs(p.x - box.x1)),
                                  std::min(std::fabs(p.y - box.y0), std::fabs(p.y - box.y1)));
        EXPECT_LT(d, 1e-6 * L) << k;
      }
      // Every end meets the end of another curve: the outline has no gap.
      for (const AcGePoint3d& end : flatfix::samples(row[k], 1)) {
        int meets = 0;
        for (size_t j = 0; j < 8; ++j)
          for (const AcGePoint3d& other : flatfix::samples(row[j], 1))
            if (j != k && end.distanceTo(other) < 1e-6 * L) ++meets;
        EXPECT_EQ(meets, 1) << k;
      }
    }
  }
}

TEST(RuledFaces, ZigzagSectionDevelopsToItsLength) {
  // One degree-1 B-spline of 200 spans swept along z: cut at every corner but the last
  // (the last two spans stay one piece, measured on the curve itself), the face develops to
  // the rectangle as wide as the zigzag is long, and every point lies at its length along it.
  const int spans = 200;
  const double hypot = std::hypot(zigzag::kStep, zigzag::kRise), L = zigzag::length(spans);
  SatRun run(zigzag::face(spans));
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
  ASSERT_EQ(run.f->segmentsB.size(), static_cast<size_t>(spans - 1));
  for (int k = 0; k + 1 < spans - 1; ++k) {
    const ON_3dPoint corner(k * zigzag::kStep, (k % 2) * zigzag::kRise, 0);
    const ON_3dPoint next((k + 1) * zigzag::kStep, ((k + 1) % 2) * zigzag::kRise, 0);
    ASSERT_EQ(run.f->segmentsB[k]->PointAtStart().DistanceTo(corner), 0.0) << k;
    ASSERT_EQ(run.f->segmentsB[k]->PointAtEnd().DistanceTo(next), 0.0) << k;
  }
  const flatfix::Box box = flatfix::outlineBox(run.f->outline());
  EXPECT_NEAR(box.x1 - box.x0, L, 1e-9 * L);
  EXPECT_NEAR(box.y1 - box.y0, zigzag::kHeight, 1e-9 * L);

  struct Pick {
    const char* name;
    double along;  // spans from the start, fractions inside a span
    double z;
  };
  const Pick picks[] = {{"the section's start", 0.0, 0.0},
                        {"a third into the first span", 1.0 / 3, 2.0},
                        {"a corner half way", 100.0, 5.0},
                        {"a quarter into a span half way", 100.25, 7.5},
                        {"the corner inside the last piece", spans - 1.0, 3.0},
                        {"inside the last piece", spans - 0.4, 9.0},
                        {"the section's end", double(spans), zigzag::kHeight}};
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    const int k = std::min(static_cast<int>(p.along), spans - 1);
    const double f = p.along - k;
    const double y0 = (k % 2) * zigzag::kRise, y1 = ((k + 1) % 2) * zigzag::kRise;
    const AcGePoint3d point(p.along * zigzag::kStep, y0 + f * (y1 - y0), p.z);
    AcGePoint3d flat;
    ASSERT_TRUE(run.f->mapPoint(point, flat));
    EXPECT_NEAR(flat.x, p.along * hypot, 1e-9 * L);
    EXPECT_NEAR(flat.y, p.z, 1e-9 * L);
  }
}

TEST(RuledFaces, PointsOffALongSectionLandAtTheirNearestPoint) {
  // A point that no piece of the section takes lies off the surface; it is measured at its
  // nearest point on the section, found among the pieces around it (2,000 spans here: a
  // curve off the surface brings as many such points as the section has pieces).
  const int spans = 2000;
  const double hypot = std::hypot(zigzag::kStep, zigzag::kRise), L = zigzag::length(spans);
  SatRun run(zigzag::face(spans));
  ASSERT_TRUE(run.ok);
  struct Pick {
    const char* name;
    double x, y;   // in the section's plane
    double along;  // spans from the start to the nearest point
  };
  const Pick picks[] = {{"far above a peak", 1201.2, 40.0, 1201.0},
                        {"far below a valley", 600.0 - 0.3, -25.0, 600.0},
                        {"before the start", -30.0, -2.0, 0.0},
                        {"past the end", spans + 12.0, 1.0, double(spans)},
                        {"beside a slope, off by a tenth", 300.5 - 0.1 * zigzag::kRise / hypot,
                         0.25 + 0.1 * zigzag::kStep / hypot, 300.5}};
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.name);
    AcGePoint3d flat;
    ASSERT_TRUE(run.f->mapPoint(AcGePoint3d(p.x, p.y, 4.0), flat));
    EXPECT_NEAR(flat.x, p.along * hypot, 1e-9 * L);
    EXPECT_NEAR(flat.y, 4.0, 1e-9 * L);
  }
}

}  // namespace
