// Exact developments depend only on the surface and its boundary: faces written the way
// modellers write them (a seam edge used by two coedges, loops starting at any coedge, edges
// stored either way, closed curves starting anywhere) develop to the same outline with every
// side drawn once, and picks across and beside the seam land where the face is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbents.h"
#include "flatten_fixtures.h"
#include "gekvec.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "gesent3d.h"
#include "outline_sides.h"
#include "sat_run.h"

using flatfix::arcSide;
using flatfix::curveSide;
using flatfix::curvesOf;
using flatfix::expectOutline;
using flatfix::kPi;
using flatfix::leastAngle;
using flatfix::leastX;
using flatfix::rectangle;
using flatfix::sector;
using flatfix::segmentSide;
using flatfix::Side;

namespace {

// ---- SAT text of one face whose coedges may share edges ----------------------------------

typedef satfix::SharedEdge EdgeRecord;
using satfix::Use;

std::string number(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

std::string faceText(const std::string& surface, const std::vector<EdgeRecord>& edges,
                     const std::vector<std::vector<Use>>& loops) {
  return satfix::sharedFaceText(surface, edges, loops);
}

// Distinct knots with their multiplicities: "count value multiplicity ...".
std::string knotText(const std::vector<double>& knots) {
  std::vector<std::pair<double, int>> distinct;
  for (double k : knots) {
    if (!distinct.empty() && distinct.back().first == k)
      ++distinct.back().second;
    else
      distinct.push_back({k, 1});
  }
  std::string s = std::to_string(distinct.size());
  for (const auto& d : distinct) s += " " + number(d.first) + " " + std::to_string(d.second);
  return s;
}

std::string pointText(const ON_4dPoint& p) {
  return number(p.x / p.w) + " " + number(p.y / p.w) + " " + number(p.z / p.w) + " " + number(p.w);
}

std::string intcurveText(const ON_NurbsCurve& c) {
  std::vector<double> knots;
  for (int k = 0; k < c.KnotCount(); ++k) knots.push_back(c.Knot(k));
  std::string s = "intcurve-curve $-1 -1 $-1 forward { exactcur full nurbs " +
                  std::to_string(c.Degree()) + " open " + knotText(knots);
  for (int i = 0; i < c.CVCount(); ++i) {
    ON_4dPoint p;
    c.GetCV(i, p);
    s += " " + pointText(p);
  }
  return s + " } I I";
}

std::string splineSurfaceText(const ON_NurbsSurface& surface) {
  std::vector<double> knots[2];
  for (int dir = 0; dir < 2; ++dir)
    for (int k = 0; k < surface.KnotCount(dir); ++k) knots[dir].push_back(surface.Knot(dir, k));
  const std::string ku = knotText(knots[0]), kv = knotText(knots[1]);
  std::string s = "spline-surface $-1 -1 $-1 forward { exactsur full nurbs " +
                  std::to_string(surface.Degree(0)) + " " + std::to_string(surface.Degree(1)) +
                  " rational open open none none " + ku.substr(0, ku.find(' ')) + " " +
                  kv.substr(0, kv.find(' ')) + ku.substr(ku.find(' ')) + kv.substr(kv.find(' '));
  for (int j = 0; j < surface.CVCount(1); ++j)
    for (int i = 0; i < surface.CVCount(0); ++i) {
      ON_4dPoint p;
      surface.GetCV(i, j, p);
      s += " " + pointText(p);
    }
  return s + " } I I I I";
}

// A cylinder (sine 0) or cone about the z axis through the origin, every number in full.
std::string coneSurface(double radius, double sine, double cosine) {
  return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + number(radius) + " 0 0 1 I I " + number(sine) +
         " " + number(cosine) + " " + number(radius) + " forward I I I I";
}

std::string line(const ON_3dPoint& a, const ON_3dPoint& b, double& length) {
  ON_3dVector d = b - a;
  length = d.Length();
  d.Unitize();
  return satfix::straight(a.x, a.y, a.z, d.x, d.y, d.z);
}

// Where a face written about the origin is put: its origin and its axes.
struct Placement {
  std::string name;
  ON_3dPoint origin{0, 0, 0};
  ON_3dVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  ON_3dPoint at(const ON_3dPoint& p) const { return origin + x * p.x + y * p.y + z * p.z; }
  ON_3dVector along(const ON_3dVector& v) const { return x * v.x + y * v.y + z * v.z; }
};

// A circle about z of the given radius at height z, its parameter 0 at the angle `start`,
// running counterclockwise seen from +z, or clockwise when `clockwise`.
std::string circle(double radius, double z, double start, bool clockwise = false) {
  return satfix::ellipse(0, 0, z, 0, 0, clockwise ? -1 : 1, radius * std::cos(start),
                         radius * std::sin(start), 0, 1);
}

// A full circle as a rational quadratic NURBS about z at height z, starting at angle `start`.
ON_NurbsCurve* nurbsCircle(double radius, double z, double start,
                           const Placement& place = Placement()) {
  const ON_Plane plane(place.at(ON_3dPoint(0, 0, z)),
                       place.along(ON_3dVector(std::cos(start), std::sin(start), 0)),
                       place.along(ON_3dVector(-std::sin(start), std::cos(start), 0)));
  const ON_Arc arc(plane, radius, 2 * kPi);
  auto* c = new ON_NurbsCurve();
  arc.GetNurbForm(*c);
  return c;
}

// The loop's coedges from `start` on, in order.
std::vector<Use> rotate(const std::vector<Use>& loop, size_t start) {
  std::vector<Use> out;
  for (size_t k = 0; k < loop.size(); ++k) out.push_back(loop[(start + k) % loop.size()]);
  return out;
}

std::string variantName(size_t start, int mask) {
  return "loop starts at coedge " + std::to_string(start) + ", stored directions " +
         std::to_string(mask);
}

// ---- A full face with a seam edge used twice ----------------------------------------------

TEST(SeamEdge, FullReadersCylinderIsTheWholeRectangle) {
  const double R = 4.0, H = 9.0, at = 0.7;  // the seam edge stands at the angle `at`
  const ON_3dPoint foot(R * std::cos(at), R * std::sin(at), 0), head = foot + ON_3dVector(0, 0, H);
  for (size_t start = 0; start < 4; ++start)
    for (int mask = 0; mask < 8; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      double l = 0;
      const std::string seam = (mask & 4) ? line(head, foot, l) : line(foot, head, l);
      const std::vector<EdgeRecord> edges = {{circle(R, 0, at, mask & 1), 0, 2 * kPi},
                                             {seam, 0, H},
                                             {circle(R, H, at, mask & 2), 0, 2 * kPi}};
      const std::vector<Use> loop = {{0, false}, {1, false}, {2, true}, {1, true}};
      flatfix::SatRun run(faceText(coneSurface(R, 0, 1), edges, {rotate(loop, start)}));
      ASSERT_TRUE(run.ok);
      EXPECT_EQ(run.f->getSurfaceKind(), kKindConeDescription);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, rectangle(leastX(curves), 2 * kPi * R, H), std::max(2 * kPi * R, H));
    }
}

// A closed profile of lines and quarter arcs joined at knots of full multiplicity: the
// stadium of straight length a and radius r at height z, starting at the start (0, -r) of
// its lower line.
ON_NurbsCurve* stadium(double a, double r, double z) {
  const double w = std::sqrt(0.5);
  const struct {
    double x, y, w;
  } cv[] = {{0, -r, 1},     {a / 2, -r, 1}, {a, -r, 1},  {a + r, -r, w}, {a + r, 0, 1},
            {a + r, r, w},  {a, r, 1},      {a / 2, r, 1}, {0, r, 1},    {-r, r, w},
            {-r, 0, 1},     {-r, -r, w},    {0, -r, 1}};
  auto* c = ON_NurbsCurve::New(3, true, 3, 13);
  for (int k = 0; k < 14; ++k) c->SetKnot(k, k / 2);
  for (int j = 0; j < 13; ++j)
    c->SetCV(j, ON_4dPoint(cv[j].x * cv[j].w, cv[j].y * cv[j].w, z * cv[j].w, cv[j].w));
  return c;
}

TEST(SeamEdge, FullRuledBsplineFacesAreTheWholeRectangle) {
  // Ruled B-spline surfaces closed round, each bounded by its two closing curves and the
  // seam ruling between their starts, used once each way.
  const double R = 6.0, at = -1.2, a = 5.0, r = 2.0;
  struct Case {
    const char* name;
    std::unique_ptr<ON_NurbsCurve> bottom, top;
    int kind;
    double width, height;
  };
  const Case cases[] = {
      {"cylinder", std::unique_ptr<ON_NurbsCurve>(nurbsCircle(R, 0, at)),
       std::unique_ptr<ON_NurbsCurve>(nurbsCircle(R, 5, at)), kKindCylinderFromArcs, 2 * kPi * R, 5},
      {"closed extrusion of lines and arcs", std::unique_ptr<ON_NurbsCurve>(stadium(a, r, 0)),
       std::unique_ptr<ON_NurbsCurve>(stadium(a, r, 7)), kKindExtrusion, 2 * a + 2 * kPi * r, 7},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*c.bottom, *c.top));
    const ON_3dPoint foot = c.bottom->PointAtStart(), head = c.top->PointAtStart();
    for (size_t start = 0; start < 4; ++start)
      for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(std::string(c.name) + ", " + variantName(start, mask));
        ON_NurbsCurve b(*c.bottom), t(*c.top);
        if (mask & 1) b.Reverse();
        if (mask & 2) t.Reverse();
        double l = 0;
        const std::string seam = (mask & 4) ? line(head, foot, l) : line(foot, head, l);
        const std::vector<EdgeRecord> edges = {{intcurveText(b), b.Domain()[0], b.Domain()[1]},
                                               {seam, 0, l},
                                               {intcurveText(t), t.Domain()[0], t.Domain()[1]}};
        const std::vector<Use> loop = {{0, false}, {1, false}, {2, true}, {1, true}};
        flatfix::SatRun run(faceText(splineSurfaceText(*surface), edges, {rotate(loop, start)}));
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.f->getSurfaceKind(), c.kind);
        const auto curves = curvesOf(run.f->outline());
        expectOutline(curves, rectangle(leastX(curves), c.width, c.height),
                      std::max(c.width, c.height));
      }
  }
}

TEST(SeamEdge, FullEllipticCylinderIsTheWholeRectangle) {
  // Cross-section an ellipse of radii 5 and 2.5 about z, the seam edge where its parameter
  // is 0.9; the pattern is as wide as the ellipse is long, found here by Simpson's rule.
  const double R = 5.0, k = 0.5, H = 6.0, at = 0.9;
  const int n = 20000;
  double perimeter = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double t = 2 * kPi * i / n;
    const double f = R * std::sqrt(std::sin(t) * std::sin(t) + k * k * std::cos(t) * std::cos(t));
    perimeter += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
  }
  perimeter *= 2 * kPi / n / 3;
  const ON_3dPoint foot(R * std::cos(at), k * R * std::sin(at), 0), head = foot + ON_3dVector(0, 0, H);
  const std::string surface = "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + number(R) + " 0 0 " +
                              number(k) + " I I 0 1 " + number(R) + " forward I I I I";
  for (size_t start = 0; start < 4; ++start)
    for (int mask = 0; mask < 8; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      auto ellipse = [&](double z, bool clockwise) {
        return satfix::ellipse(0, 0, z, 0, 0, clockwise ? -1 : 1, R, 0, 0, k);
      };
      // Parameter `at` from the major axis, either way round.
      const double t0 = (mask & 1) ? -at : at, t1 = (mask & 2) ? -at : at;
      double l = 0;
      const std::string seam = (mask & 4) ? line(head, foot, l) : line(foot, head, l);
      const std::vector<EdgeRecord> edges = {{ellipse(0, mask & 1), t0, t0 + 2 * kPi},
                                             {seam, 0, H},
                                             {ellipse(H, mask & 2), t1, t1 + 2 * kPi}};
      const std::vector<Use> loop = {{0, false}, {1, false}, {2, true}, {1, true}};
      flatfix::SatRun run(faceText(surface, edges, {rotate(loop, start)}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, rectangle(leastX(curves), perimeter, H), perimeter);
    }
}

// ---- Circles that start anywhere --------------------------------------------------------

// The frustum of radius 10 at z = 0 and 5 at z = 10 (apex at z = 20) develops to the
// annular sector of radii sqrt(125) and sqrt(500) over 2 pi 10 / sqrt(500).
const double kFrustumSine = -5.0 / std::sqrt(125.0);
const double kFrustumCosine = 10.0 / std::sqrt(125.0);
const double kInner = std::sqrt(125.0), kOuter = std::sqrt(500.0);
const double kSweep = 2 * kPi * 10.0 / std::sqrt(500.0);

std::string frustumSurface() { return coneSurface(10, kFrustumSine, kFrustumCosine); }

TEST(SeamEdge, FullFrustumIsTheWholeSector) {
  // The frustum's two circles and the seam ruling between their points at the angle `at`,
  // used once each way, on the cone record and on a ruled B-spline surface. The same face
  // in every storage: each edge's curve either way with its coedges' senses to match, the
  // loop from any coedge, and the loop run either way.
  const double at = 0.7;
  const ON_3dPoint foot(10 * std::cos(at), 10 * std::sin(at), 0);
  const ON_3dPoint head(5 * std::cos(at), 5 * std::sin(at), 10);
  std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(10, 0, at)), top(nurbsCircle(5, 10, at));
  std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(*bottom, *top));
  // The circle of the given radius and height, its curve run either way.
  auto recordCircle = [at](double r, double z, bool flipped) -> EdgeRecord {
    return {circle(r, z, at, flipped), 0, 2 * kPi};
  };
  auto nurbsEdge = [](const ON_NurbsCurve& c, bool flipped) -> EdgeRecord {
    ON_NurbsCurve copy(c);
    if (flipped) copy.Reverse();
    return {intcurveText(copy), copy.Domain()[0], copy.Domain()[1]};
  };
  struct Case {
    const char* name;
    std::string surface;
    int kind;
    std::function<EdgeRecord(bool)> bottom, top;
  };
  const Case cases[] = {
      {"cone record", frustumSurface(), kKindConeDescription,
       [&](bool f) { return recordCircle(10, 0, f); }, [&](bool f) { return recordCircle(5, 10, f); }},
      {"ruled B-spline cone", splineSurfaceText(*ruled), kKindConeFromBoundaries,
       [&](bool f) { return nurbsEdge(*bottom, f); }, [&](bool f) { return nurbsEdge(*top, f); }},
  };
  for (const Case& c : cases)
    for (size_t start = 0; start < 4; ++start)
      for (int mask = 0; mask < 16; ++mask) {
        SCOPED_TRACE(std::string(c.name) + ", " + variantName(start, mask));
        const bool bottomFlipped = mask & 1, topFlipped = mask & 2, seamFlipped = mask & 4;
        double l = 0;
        const std::string seam = seamFlipped ? line(head, foot, l) : line(foot, head, l);
        const std::vector<EdgeRecord> edges = {c.bottom(bottomFlipped), {seam, 0, l}, c.top(topFlipped)};
        std::vector<Use> loop = {{0, bottomFlipped}, {1, seamFlipped}, {2, !topFlipped},
                                 {1, !seamFlipped}};
        if (mask & 8) {
          std::reverse(loop.begin(), loop.end());
          for (Use& u : loop) u.reversed = !u.reversed;
        }
        flatfix::SatRun run(faceText(c.surface, edges, {rotate(loop, start)}));
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.f->getSurfaceKind(), c.kind);
        const auto curves = curvesOf(run.f->outline());
        expectOutline(curves, sector(kInner, kOuter, leastAngle(curves), kSweep), kOuter);
      }
}

TEST(SeamCut, FullFrustumIsTheSameSectorWhereverItsCirclesStart) {
  // Parameter ranges as modellers write circles: from -pi (a sample then lies exactly on
  // the seam half-plane), shifted by 0.3, and from 0.
  const double starts[] = {-kPi, -kPi + 0.3, 0.0};
  for (double b : starts)
    for (double t : starts)
      for (int mask = 0; mask < 4; ++mask) {
        SCOPED_TRACE("bottom from " + number(b) + ", top from " + number(t) + ", clockwise " +
                     std::to_string(mask));
        const std::vector<EdgeRecord> edges = {{circle(10, 0, 0, mask & 1), b, b + 2 * kPi},
                                               {circle(5, 10, 0, mask & 2), t, t + 2 * kPi}};
        flatfix::SatRun run(faceText(frustumSurface(), edges, {{{0, false}}, {{1, true}}}));
        ASSERT_TRUE(run.ok);
        const auto curves = curvesOf(run.f->outline());
        expectOutline(curves, sector(kInner, kOuter, leastAngle(curves), kSweep), kOuter);
      }
}

TEST(SeamCut, NurbsCirclesCutByTheSeamKeepTheirShape) {
  // Circles given as NURBS edges are sampled four times per quarter span. Starting at
  // different angles, no seam meets nothing and the frame's own seam cuts both: every
  // sample stays, and a short piece at a cut is filled in from the circle.
  const double starts[][2] = {{1.0, -2.0}, {0.05, 3.0}, {-0.3, 0.2}};
  for (const auto& st : starts)
    for (int mask = 0; mask < 4; ++mask) {
      SCOPED_TRACE("from " + number(st[0]) + " and " + number(st[1]) + ", reversed " +
                   std::to_string(mask));
      std::unique_ptr<ON_NurbsCurve> b(nurbsCircle(10, 0, st[0])), t(nurbsCircle(5, 10, st[1]));
      if (mask & 1) b->Reverse();
      if (mask & 2) t->Reverse();
      const std::vector<EdgeRecord> edges = {{intcurveText(*b), b->Domain()[0], b->Domain()[1]},
                                             {intcurveText(*t), t->Domain()[0], t->Domain()[1]}};
      flatfix::SatRun run(faceText(frustumSurface(), edges, {{{0, false}}, {{1, true}}}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, sector(kInner, kOuter, leastAngle(curves), kSweep), kOuter);
    }
}

TEST(SeamCut, CircleOfTwoEdgesCutByTheSeam) {
  // The base circle is two half circles from 0.5; the top circle runs from -pi. No seam
  // meets nothing, so the frame's own seam cuts the second half circle: the seam lines
  // join the ends of the cut, not the ends of the row.
  const double s = 0.5;
  for (size_t start = 0; start < 2; ++start)
    for (int mask = 0; mask < 4; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      std::vector<EdgeRecord> edges = {
          (mask & 1) ? EdgeRecord{circle(10, 0, s + kPi, true), 0, kPi} : EdgeRecord{circle(10, 0, s), 0, kPi},
          (mask & 2) ? EdgeRecord{circle(10, 0, s, true), 0, kPi} : EdgeRecord{circle(10, 0, s + kPi), 0, kPi},
          {circle(5, 10, 0), -kPi, kPi}};
      const std::vector<Use> base = {{0, false}, {1, false}};
      flatfix::SatRun run(faceText(frustumSurface(), edges, {rotate(base, start), {{2, true}}}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, sector(kInner, kOuter, leastAngle(curves), kSweep), kOuter);
    }
}

TEST(SeamCut, FullCylinderWhoseCirclesStartAtDifferentAngles) {
  const double R = 3.0, H = 8.0;
  struct Case {
    const char* name;
    double bottom, top;
  };
  const Case cases[] = {{"0 and 1", 0.0, 1.0}, {"2 and -0.5", 2.0, -0.5}, {"-pi and 0.3", -kPi, 0.3}};
  for (const Case& c : cases)
    for (int mask = 0; mask < 4; ++mask) {
      SCOPED_TRACE(std::string(c.name) + ", clockwise " + std::to_string(mask));
      kvhost::clearTranscript();
      const std::vector<EdgeRecord> edges = {{circle(R, 0, c.bottom, mask & 1), 0, 2 * kPi},
                                             {circle(R, H, c.top, mask & 2), 0, 2 * kPi}};
      flatfix::SatRun run(faceText(coneSurface(R, 0, 1), edges, {{{0, false}}, {{1, true}}}));
      ASSERT_TRUE(run.ok);
      EXPECT_TRUE(kvhost::transcript().empty());
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, rectangle(leastX(curves), 2 * kPi * R, H), 2 * kPi * R);
    }
}

// ---- Faces all round the axis with no straight edge ---------------------------------------

// A closed planar curve about the z axis: centre + major cos t + minor sin t, or with the
// minor axis turned over (its normal reversed) when stored clockwise.
struct Conic {
  ON_3dPoint centre;
  ON_3dVector major, minor;
  ON_3dPoint at(double t, bool clockwise) const {
    return centre + major * std::cos(t) + minor * ((clockwise ? -1.0 : 1.0) * std::sin(t));
  }
  std::string record(bool clockwise, const Placement& place = Placement()) const {
    const ON_3dPoint c = place.at(centre);
    const ON_3dVector m = place.along(major);
    ON_3dVector n = place.along(ON_CrossProduct(major, minor));
    n.Unitize();
    if (clockwise) n = -n;
    return satfix::ellipse(c.x, c.y, c.z, n.x, n.y, n.z, m.x, m.y, m.z,
                           minor.Length() / major.Length());
  }
  // The parameter where the curve passes the half-plane of the z axis at the world angle psi.
  double paramAt(double psi, bool clockwise) const {
    auto off = [&](double t) {
      const ON_3dPoint p = at(t, clockwise);
      return std::sin(std::atan2(p.y, p.x) - psi);
    };
    auto ahead = [&](double t) {
      const ON_3dPoint p = at(t, clockwise);
      return std::cos(std::atan2(p.y, p.x) - psi) > 0.0;
    };
    const int n = 720;
    for (int i = 0; i < n; ++i) {
      double a = 2 * kPi * i / n, b = 2 * kPi * (i + 1) / n;
      if (!(off(a) * off(b) <= 0.0) || !ahead(a)) continue;
      for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (a + b);
        if (off(a) * off(m) <= 0.0) b = m; else a = m;
      }
      return 0.5 * (a + b);
    }
    return 0.0;
  }
};

// The part of a conic from the parameter ta to tb (counterclockwise), stored either way.
EdgeRecord part(const Conic& c, double ta, double tb, bool clockwise,
                const Placement& place = Placement()) {
  return clockwise ? EdgeRecord{c.record(true, place), -tb, -ta}
                   : EdgeRecord{c.record(false, place), ta, tb};
}

Conic circleAbout(double r, double z) {
  return {ON_3dPoint(0, 0, z), ON_3dVector(r, 0, 0), ON_3dVector(0, r, 0)};
}

// Where the plane z = h + tan(a) (x cos(beta) + y sin(beta)) cuts the cylinder of radius R
// about z: at the angle q the height h + R tan(a) cos(q - beta).
Conic cylinderSection(double R, double h, double a, double beta) {
  return {ON_3dPoint(0, 0, h), ON_3dVector(std::cos(beta), std::sin(beta), std::tan(a)) * R,
          ON_3dVector(-std::sin(beta), std::cos(beta), 0) * R};
}

// Where the plane z = c + b u, u the distance along the direction beta across z, cuts the
// cone of base radius R at z = 0 with its apex at z = H: with k = R / H and d = H - c the
// section's foot is the ellipse m (u - u0)^2 + w^2 = (k d)^2 / m, m = 1 - (k b)^2,
// u0 = -k^2 b d / m.
Conic coneSection(double R, double H, double b, double c, double beta) {
  const double k = R / H, d = H - c, m = 1.0 - k * k * b * b;
  const double au = k * d / m, aw = k * d / std::sqrt(m), u0 = -k * k * b * d / m;
  const ON_3dVector u(std::cos(beta), std::sin(beta), 0), w(-std::sin(beta), std::cos(beta), 0);
  return {ON_3dPoint(0, 0, c + b * u0) + u * u0, (u + ON_3dVector(0, 0, b)) * au, w * aw};
}

// A cone or cylinder record about z whose own seam (its major axis) stands at the angle psi;
// its section an ellipse of the given ratio, minor over major radius.
std::string coneSurfaceAt(double radius, double sine, double cosine, double psi, double ratio = 1.0) {
  return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + number(radius * std::cos(psi)) + " " +
         number(radius * std::sin(psi)) + " 0 " + number(ratio) + " I I " + number(sine) + " " +
         number(cosine) + " " + number(radius) + " forward I I I I";
}

// A face bounded by closed curves only, each a loop by itself, or one closed curve and the
// cone's apex: no corner names a seam, so the surface's own seam cuts it, wherever the
// curves' parameter ranges begin, whichever way they run and whichever loop comes first.
struct AllRoundFace {
  const char* name;
  std::string surface;
  int kind;
  std::vector<const Conic*> curves;  // one curve: the other loop is the apex
  std::vector<Side> sides;
  double scale;
};

// The surface's own seam, in every face below: its record's major axis, or the start of the
// B-spline surface's boundary rows.
const double kSurfaceSeam = 0.4;

void expectSameForEveryStart(const AllRoundFace& face) {
  // Where each curve's range begins: 0, on the surface's seam, across the axis from it,
  // -pi, 2.2.
  const bool two = face.curves.size() == 2;
  typedef std::vector<std::array<int, 2>> Starts;
  const Starts starts = two ? Starts{{{0, 0}}, {{1, 1}}, {{2, 2}}, {{1, 3}}, {{3, 4}}, {{4, 2}}}
                            : Starts{{{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}, {{4, 0}}};
  for (const auto& st : starts)
    for (int mask = 0; mask < (two ? 4 : 2); ++mask)
      for (bool swapLoops : {false, true}) {
        SCOPED_TRACE(std::string(face.name) + ", starts " + std::to_string(st[0]) + " " +
                     std::to_string(st[1]) + ", clockwise " + std::to_string(mask) +
                     (swapLoops ? ", loops swapped" : ""));
        std::vector<EdgeRecord> edges;
        for (size_t i = 0; i < face.curves.size(); ++i) {
          const Conic& curve = *face.curves[i];
          const bool clockwise = (mask >> i) & 1;
          const double t0[] = {0.0, curve.paramAt(kSurfaceSeam, clockwise),
                               curve.paramAt(kSurfaceSeam + kPi, clockwise), -kPi, 2.2};
          const double from = t0[st[i]];
          edges.push_back({curve.record(clockwise), from, from + 2 * kPi});
        }
        if (!two) edges.push_back({"", 0, 0});  // the apex
        std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
        if (swapLoops) std::swap(loops[0], loops[1]);
        kvhost::clearTranscript();
        flatfix::SatRun run(faceText(face.surface, edges, loops));
        ASSERT_TRUE(run.ok);
        EXPECT_TRUE(kvhost::transcript().empty());
        ASSERT_EQ(run.f->getSurfaceKind(), face.kind);
        expectOutline(curvesOf(run.f->outline()), face.sides, face.scale);
      }
}

// The mitred pipe: radius 3 between the circle z = 0 and the cut z = 6 + 3 tan(0.5)
// cos(angle - 1). Cut open at the angle `seam`, a point at the angle seam - t develops to
// (3 t, z), the cut to a sine curve.
struct MitredPipe {
  explicit MitredPipe(double radius = 3.0) : R(radius), h(2 * radius) {}
  const double R, h, a = 0.5, beta = 1.0;
  const Conic base = circleAbout(R, 0), mitre = cylinderSection(R, h, a, beta);
  // The pattern with its seam at the start x0.
  std::vector<Side> sides(double seam, double x0 = 0.0) const {
    auto cut = [this, seam, x0](double t) {
      return AcGePoint3d(x0 + R * t, h + R * std::tan(a) * std::cos(t - (seam - beta)), 0);
    };
    return {segmentSide("base", AcGePoint3d(x0, 0, 0), AcGePoint3d(x0 + 2 * kPi * R, 0, 0)),
            curveSide("mitre", cut, 0, 2 * kPi),
            segmentSide("seam at the start", AcGePoint3d(x0, 0, 0), cut(0)),
            segmentSide("seam at the end", AcGePoint3d(x0 + 2 * kPi * R, 0, 0), cut(2 * kPi))};
  }
};

TEST(SeamAllRound, MitredPipe) {
  const MitredPipe pipe;
  const double R = pipe.R;
  std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(R, 0, kSurfaceSeam)),
      top(nurbsCircle(R, 12, kSurfaceSeam));
  std::unique_ptr<ON_NurbsSurface> spline(flatfix::ruledSurface(*bottom, *top));
  expectSameForEveryStart({"cylinder record", coneSurfaceAt(R, 0, 1, kSurfaceSeam),
                           kKindConeDescription, {&pipe.base, &pipe.mitre},
                           pipe.sides(kSurfaceSeam), 2 * kPi * R});
  expectSameForEveryStart({"B-spline cylinder", splineSurfaceText(*spline), kKindCylinderFromArcs,
                           {&pipe.base, &pipe.mitre}, pipe.sides(kSurfaceSeam), 2 * kPi * R});
}

// The cone of radius 10 at z = 0 with its apex at z = 20, cut by z = 8 + 0.3 u, u along the
// angle 1: a point at the angle seam - t and height z develops to the distance
// (20 - z) sqrt(500) / 20 from the apex, at the polar angle t sine.
struct ObliqueCone {
  const double R0 = 10.0, H = 20.0, b = 0.3, c = 8.0, beta = 1.0;
  const double slant = std::sqrt(R0 * R0 + H * H), sine = R0 / slant, k = R0 / H;
  const Conic base = circleAbout(R0, 0), cut = coneSection(R0, H, b, c, beta);
  AcGePoint3d onCut(double t) const {
    const double q = std::cos(kSurfaceSeam - t - beta);
    const double z = (c + b * k * H * q) / (1 + b * k * q), rho = (H - z) / H * slant;
    return AcGePoint3d(rho * std::cos(t * sine), rho * std::sin(t * sine), 0);
  }
  Side cutSide() const {
    return curveSide("cut", [this](double t) { return onCut(t); }, 0, 2 * kPi);
  }
  std::string record() const { return coneSurfaceAt(R0, -sine, H / slant, kSurfaceSeam); }
};

TEST(SeamAllRound, ObliqueCutFrustum) {
  const ObliqueCone cone;
  const double turn = 2 * kPi * cone.sine;
  const AcGePoint3d foot(cone.slant, 0, 0),
      footEnd(cone.slant * std::cos(turn), cone.slant * std::sin(turn), 0);
  const std::vector<Side> sides = {arcSide("base", cone.slant, 0, turn), cone.cutSide(),
                                   segmentSide("seam at the start", foot, cone.onCut(0)),
                                   segmentSide("seam at the end", footEnd, cone.onCut(2 * kPi))};
  std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(cone.R0, 0, kSurfaceSeam)),
      top(nurbsCircle(cone.R0 / 2, cone.H / 2, kSurfaceSeam));
  std::unique_ptr<ON_NurbsSurface> spline(flatfix::ruledSurface(*bottom, *top));
  expectSameForEveryStart({"cone record", cone.record(), kKindConeDescription,
                           {&cone.base, &cone.cut}, sides, cone.slant});
  expectSameForEveryStart({"B-spline cone", splineSurfaceText(*spline), kKindConeFromBoundaries,
                           {&cone.base, &cone.cut}, sides, cone.slant});
}

// The elliptic cone whose section at z = 0 has the radii R0 along the angle psi (its
// record's major axis, the surface's seam) and k R0 across, its apex at z = H, cut by the
// plane z = c + b u, u along psi. The affine map that shrinks y' (across psi) by k takes
// the circular cone of radius R0 and its section by the same plane to them. A point on the
// ruling through the section point at the parameter -t (clockwise from the seam) develops
// at its distance from the apex, at the angle the rulings sweep on the surface from the
// seam: the integral of |d x d'| / |d|^2 over [0, t], d the ruling from the apex to the
// section point.
struct EllipticCone {
  EllipticCone() {
    // The swept angle at the ends of kPanels equal panels of the turn, each by 8-point
    // Gauss-Legendre: far below 1e-13 of the turn for this ratio.
    swept.push_back(0.0);
    for (int i = 0; i < kPanels; ++i) swept.push_back(swept.back() + sweptOver(i * step(), (i + 1) * step()));
  }
  static constexpr int kPanels = 1024;
  const double R0 = 10.0, k = 0.6, H = 20.0, b = 0.3, c = 8.0, psi = kSurfaceSeam;
  const double slant = std::sqrt(R0 * R0 + H * H), sine = R0 / slant;
  std::vector<double> swept;
  double step() const { return 2 * kPi / kPanels; }
  // The ruling from the apex to the section point at the parameter t, in the frame of psi.
  ON_3dVector ruling(double t) const { return ON_3dVector(R0 * std::cos(t), k * R0 * std::sin(t), -H); }
  double rate(double t) const {
    const ON_3dVector d = ruling(t), dd(-R0 * std::sin(t), k * R0 * std::cos(t), 0);
    return ON_CrossProduct(d, dd).Length() / (d * d);
  }
  double sweptOver(double a, double e) const {
    static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                0.9602898564975363};
    static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                0.1012285362903763};
    const double mid = 0.5 * (a + e), half = 0.5 * (e - a);
    double sum = 0.0;
    for (int q = 0; q < 4; ++q) sum += w[q] * half * (rate(mid - half * x[q]) + rate(mid + half * x[q]));
    return sum;
  }
  double sweptTo(double t) const {
    const int i = std::min(kPanels - 1, std::max(0, static_cast<int>(t / step())));
    return swept[static_cast<size_t>(i)] + sweptOver(i * step(), t);
  }
  // The flat point of the ruling at -t, `share` of the way from the apex to the section.
  AcGePoint3d developed(double t, double share) const {
    const double rho = share * ruling(t).Length(), a = sweptTo(t);
    return AcGePoint3d(rho * std::cos(a), rho * std::sin(a), 0);
  }
  // The cut's share of the ruling at -t: where H - s H = c + b s R0 cos t.
  double cutShare(double t) const { return (H - c) / (H + b * R0 * std::cos(t)); }
  // The section and the cut as conics about z: the circular cone's section by the plane
  // (coneSection across psi = 0), shrunk across by k, turned to psi.
  Conic turned(const Conic& q) const {
    auto turn = [this](const ON_3dVector& v) {
      return ON_3dVector(v.x * std::cos(psi) - k * v.y * std::sin(psi),
                         v.x * std::sin(psi) + k * v.y * std::cos(psi), v.z);
    };
    return {ON_3dPoint(0, 0, 0) + turn(q.centre - ON_3dPoint(0, 0, 0)), turn(q.major), turn(q.minor)};
  }
  const Conic base = turned(circleAbout(R0, 0)), cut = turned(coneSection(R0, H, b, c, 0.0));
  std::vector<Side> sides() const {
    return {curveSide("base", [this](double t) { return developed(t, 1.0); }, 0, 2 * kPi),
            curveSide("cut", [this](double t) { return developed(t, cutShare(t)); }, 0, 2 * kPi),
            segmentSide("seam at the start", developed(0, 1.0), developed(0, cutShare(0))),
            segmentSide("seam at the end", developed(2 * kPi, 1.0), developed(2 * kPi, cutShare(2 * kPi)))};
  }
};

TEST(SeamAllRound, ObliqueCutEllipticFrustum) {
  const EllipticCone cone;
  expectSameForEveryStart({"elliptic cone record",
                           coneSurfaceAt(cone.R0, -cone.sine, cone.H / cone.slant, cone.psi, cone.k),
                           kKindConeDescription, {&cone.base, &cone.cut}, cone.sides(), cone.slant});
}

TEST(SeamAllRound, ObliqueCutConeUpToItsApex) {
  const ObliqueCone cone;
  const AcGePoint3d apex(0, 0, 0);
  expectSameForEveryStart({"cone record", cone.record(), kKindConeDescription, {&cone.cut},
                           {cone.cutSide(), segmentSide("seam at the start", apex, cone.onCut(0)),
                            segmentSide("seam at the end", apex, cone.onCut(2 * kPi))},
                           cone.slant});
}

TEST(SeamAllRound, CornersOnTwoRulingsTheFirstFromTheSurfaceSeamIsCut) {
  // The mitred pipe with its circle and its cut each made of two edges that meet on the
  // rulings at the angles 2 and 2 + pi: both rulings meet the boundary only at corners.
  // The seam runs along the one that a turn from the surface's own seam (0.4, the way the
  // development angle grows) meets first, 2 + pi, whatever loop or edge comes first and
  // whichever way the edges run.
  const MitredPipe pipe;
  const double gamma = 2.0, R = pipe.R;
  const std::vector<Side> sides = pipe.sides(gamma + kPi);
  // The cut's parameter runs from its major axis at the angle beta.
  const double b0 = gamma, m0 = gamma - pipe.beta;
  for (int rotation = 0; rotation < 4; ++rotation)
    for (int mask : {0, 15, 6, 9})
      for (bool swapLoops : {false, true}) {
        SCOPED_TRACE("loop starts " + std::to_string(rotation) + ", stored directions " +
                     std::to_string(mask) + (swapLoops ? ", loops swapped" : ""));
        const std::vector<EdgeRecord> edges = {part(pipe.base, b0, b0 + kPi, mask & 1),
                                               part(pipe.base, b0 + kPi, b0 + 2 * kPi, mask & 2),
                                               part(pipe.mitre, m0, m0 + kPi, mask & 4),
                                               part(pipe.mitre, m0 + kPi, m0 + 2 * kPi, mask & 8)};
        std::vector<std::vector<Use>> loops = {rotate({{0, false}, {1, false}}, rotation & 1),
                                               rotate({{2, false}, {3, false}}, rotation >> 1)};
        if (swapLoops) std::swap(loops[0], loops[1]);
        flatfix::SatRun run(faceText(coneSurfaceAt(R, 0, 1, kSurfaceSeam), edges, loops));
        ASSERT_TRUE(run.ok);
        expectOutline(curvesOf(run.f->outline()), sides, 2 * kPi * R);
      }
}

TEST(SeamAllRound, ManyCornersOnlyOneRulingMeetsNothingElse) {
  // The mitred pipe with its circle and its cut each made of 24 edges. The circle's edges
  // meet on the rulings at gamma + 2 pi j / 24, the cut's at gamma and half-way between the
  // circle's others: the seam along any corner's ruling but gamma's crosses the other
  // curve. Every other corner is refused and the seam runs along gamma, whichever edge
  // each loop starts with and whichever way the edges run.
  const MitredPipe pipe;
  const double gamma = 2.0, R = pipe.R;
  const int n = 24;
  const std::vector<Side> sides = pipe.sides(gamma);
  std::vector<double> baseCorners, mitreCorners;
  for (int j = 0; j <= n; ++j) {
    baseCorners.push_back(gamma + 2 * kPi * j / n);
    // The cut's parameter runs from its major axis at the angle beta.
    const double between = j == 0 || j == n ? j : j + 0.5;
    mitreCorners.push_back(gamma - pipe.beta + 2 * kPi * between / n);
  }
  for (size_t start : {size_t(0), size_t(7)})
    for (int mask : {0, 1, 3})
      for (bool swapLoops : {false, true}) {
        SCOPED_TRACE("loops start " + std::to_string(start) + ", stored directions " +
                     std::to_string(mask) + (swapLoops ? ", loops swapped" : ""));
        std::vector<EdgeRecord> edges;
        std::vector<Use> base, mitre;
        for (int j = 0; j < n; ++j) {
          // Mask bit 0: every other edge runs against its loop (its coedge reversed); bit 1:
          // every edge of the cut does.
          const bool against = (mask & 1) && j % 2;
          base.push_back({static_cast<int>(edges.size()), against});
          edges.push_back(part(pipe.base, baseCorners[j], baseCorners[j + 1], against));
        }
        for (size_t j = 0; j + 1 < mitreCorners.size(); ++j) {
          const bool against = (mask & 2) || ((mask & 1) && j % 2);
          mitre.push_back({static_cast<int>(edges.size()), against});
          edges.push_back(part(pipe.mitre, mitreCorners[j], mitreCorners[j + 1], against));
        }
        std::vector<std::vector<Use>> loops = {rotate(base, start), rotate(mitre, start)};
        if (swapLoops) std::swap(loops[0], loops[1]);
        kvhost::clearTranscript();
        flatfix::SatRun run(faceText(coneSurfaceAt(R, 0, 1, kSurfaceSeam), edges, loops));
        ASSERT_TRUE(run.ok);
        EXPECT_TRUE(kvhost::transcript().empty());
        expectOutline(curvesOf(run.f->outline()), sides, 2 * kPi * R);
      }
}

// ---- Patches, for every loop start and stored direction -----------------------------------

// A patch of the cone or cylinder about z: the base arc of radius r0 from the angle a over
// the angle w, a ruling up at its end, the top arc of radius r1 at height h back, a ruling
// down at its start. Mask bits store base arc, first ruling, top arc, second ruling the
// other way.
std::vector<EdgeRecord> patchEdges(double r0, double r1, double h, double a, double w, int mask) {
  auto at = [](double r, double angle, double z) { return ON_3dPoint(r * std::cos(angle), r * std::sin(angle), z); };
  double l1 = 0, l2 = 0;
  const std::string up = (mask & 2) ? line(at(r1, a + w, h), at(r0, a + w, 0), l1)
                                    : line(at(r0, a + w, 0), at(r1, a + w, h), l1);
  const std::string down = (mask & 8) ? line(at(r0, a, 0), at(r1, a, h), l2)
                                      : line(at(r1, a, h), at(r0, a, 0), l2);
  return {(mask & 1) ? EdgeRecord{circle(r0, 0, a + w, true), 0, w} : EdgeRecord{circle(r0, 0, a), 0, w},
          {up, 0, l1},
          (mask & 4) ? EdgeRecord{circle(r1, h, a + w, true), 0, w} : EdgeRecord{circle(r1, h, a), 0, w},
          {down, 0, l2}};
}

const std::vector<Use> kPatchLoop = {{0, false}, {1, false}, {2, true}, {3, false}};

TEST(SeamPatch, CylinderPatchIsTheSameRectangleForEveryStorage) {
  const double R = 10.0, H = 20.0, a = 2.5, w = kPi;
  for (size_t start = 0; start < 4; ++start)
    for (int mask = 0; mask < 16; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      flatfix::SatRun run(faceText(coneSurface(R, 0, 1), patchEdges(R, R, H, a, w, mask),
                             {rotate(kPatchLoop, start)}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, rectangle(leastX(curves), R * w, H), R * w);
    }
}

TEST(SeamPatch, ConePatchIsTheSameSectorForEveryStorage) {
  const double a = -0.4, w = kPi / 2;
  for (size_t start = 0; start < 4; ++start)
    for (int mask = 0; mask < 16; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      flatfix::SatRun run(faceText(frustumSurface(), patchEdges(10, 5, 10, a, w, mask),
                             {rotate(kPatchLoop, start)}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      expectOutline(curves, sector(kInner, kOuter, leastAngle(curves), w * 10 / kOuter), kOuter);
    }
}

TEST(SeamPatch, ConePatchBoundedByCurvedEdgesAcrossTheSeam) {
  // The cone of base radius 10 at z = 0 with its apex at z = 20, cut by the plane
  // z = x - 6: the face between the base and the plane is bounded by a base arc and an
  // arc of the section ellipse only, and straddles the record's own seam (its +x axis).
  const double R = 10.0, h = 20.0, k = R / h, b = 1.0, c = -6.0;
  const double m = 1.0 - k * k * b * b;
  const double ax = k * (h - c) / m, ay = k * (h - c) / std::sqrt(m), xc = -k * k * b * (h - c) / m;
  const ON_3dPoint centre(xc, 0, c + b * xc);
  const ON_3dVector major = ON_3dVector(1, 0, b) * ax;
  const double ratio = ay / major.Length();
  const double phi0 = std::acos(-centre.z / major.z), theta0 = std::acos(-c / b / R);
  const ON_3dVector n = ON_CrossProduct(major, ON_3dVector(0, 1, 0)) * (1.0 / major.Length());
  auto section = [&](double phi) { return centre + major * std::cos(phi) + ON_3dVector(0, ay, 0) * std::sin(phi); };
  const double sine = R / std::sqrt(R * R + h * h), slant = std::sqrt(R * R + h * h);
  for (size_t start = 0; start < 2; ++start)
    for (int mask = 0; mask < 4; ++mask) {
      SCOPED_TRACE(variantName(start, mask));
      const double sn = (mask & 2) ? -1.0 : 1.0;
      const std::vector<EdgeRecord> edges = {
          {circle(R, 0, 0, mask & 1), -theta0, theta0},
          {satfix::ellipse(centre.x, centre.y, centre.z, sn * n.x, sn * n.y, sn * n.z, major.x,
                           major.y, major.z, ratio),
           -phi0, phi0}};
      const std::vector<Use> loop = {{0, false}, {1, false}};
      flatfix::SatRun run(faceText(coneSurface(R, -sine, h / slant), edges, {rotate(loop, start)}));
      ASSERT_TRUE(run.ok);
      const auto curves = curvesOf(run.f->outline());
      const double a0 = leastAngle(curves);
      // A surface point develops to its distance from the apex, at |sine| times its angle
      // from the seam, which the least flat angle puts at the world angle theta0.
      auto develop = [&](const ON_3dPoint& p) {
        const double rho = p.DistanceTo(ON_3dPoint(0, 0, h));
        const double angle = a0 + (theta0 - std::atan2(p.y, p.x)) * sine;
        return AcGePoint3d(rho * std::cos(angle), rho * std::sin(angle), 0);
      };
      const std::vector<Side> sides = {
          arcSide("base arc", slant, a0, a0 + 2 * theta0 * sine),
          curveSide("section arc", [&](double phi) { return develop(section(phi)); }, -phi0, phi0)};
      expectOutline(curves, sides, slant);
    }
}

// ---- The same face scaled and moved -------------------------------------------------------

// Sizes from 1e-3 to 1e6, about the origin, tilted, and as far as 1e7 from it.
const double kSizes[] = {1e-3, 1.0, 1e6};

std::vector<Placement> placements() {
  const ON_3dVector z(1.0 / 3, -2.0 / 3, 2.0 / 3);  // a tilted axis
  ON_3dVector x = ON_CrossProduct(ON_3dVector(0, 0, 1), z);
  x.Unitize();
  const ON_3dVector y = ON_CrossProduct(z, x);
  const ON_3dPoint away(0.6 / 1.05, 0.8 / 1.05, 0.3 / 1.05), other(-0.48, 0.64, -0.6);
  return {{"at the origin"},
          {"tilted", ON_3dPoint(0, 0, 0), x, y, z},
          {"1e6 away", away * 1e6},
          {"1e7 away, tilted", other * 1e7, x, y, z}};
}

// What the text's own numbers leave of a face that far out: its coordinates are written to
// their last place, and its pattern can be no nearer its closed form than a few such places
// (about 4 at 1e7 for the faces below).
double placementSlack(const Placement& place) {
  return 8 * DBL_EPSILON * place.origin.DistanceTo(ON_3dPoint(0, 0, 0));
}

// A cone or cylinder record about the placement's z axis through its origin, its own seam
// (its major axis) at the angle psi.
std::string coneRecord(const Placement& place, double radius, double sine, double cosine,
                       double psi) {
  const ON_3dPoint& o = place.origin;
  const ON_3dVector n = place.z, m = place.along(ON_3dVector(std::cos(psi), std::sin(psi), 0) * radius);
  return "cone-surface $-1 -1 $-1 " + number(o.x) + " " + number(o.y) + " " + number(o.z) + " " +
         number(n.x) + " " + number(n.y) + " " + number(n.z) + " " + number(m.x) + " " +
         number(m.y) + " " + number(m.z) + " 1 I I " + number(sine) + " " + number(cosine) + " " +
         number(radius) + " forward I I I I";
}

// A face closed round the axis by a seam edge at the angle `at`, in every storage: the loop
// from any coedge, each curve and the seam's line stored either way (mask), and (other) the
// lower circle's record starting off the seam and the upper curve's range a turn on.
// `lower` and `upper` give the two closed curves of one storage; the seam runs from foot to
// head.
struct SeamEdgeFace {
  std::string name;
  std::string surface;
  int kind;
  std::function<EdgeRecord(bool clockwise, bool other)> lower, upper;
  ON_3dPoint foot, head;
};

// Runs every storage of the face and checks its outline against `sides`, placed by the
// least x (`byAngle` false) or the least polar angle of the drawn curves; the rounding of
// the text's numbers, amplified by `conditioning`, is allowed besides.
void expectEveryStorage(const SeamEdgeFace& face, const Placement& place,
                        const std::function<std::vector<Side>(double)>& sides, bool byAngle,
                        double scale, double conditioning = 1.0) {
  for (int other = 0; other < 2; ++other)
    for (int mask = 0; mask < 8; ++mask)
      for (size_t start = 0; start < 4; ++start) {
        SCOPED_TRACE(face.name + ", " + place.name + ", " + variantName(start, mask) +
                     (other ? ", curves starting elsewhere" : ""));
        const bool lowerCw = mask & 1, upperCw = mask & 2, seamFlipped = mask & 4;
        double l = 0;
        const ON_3dPoint foot = place.at(face.foot), head = place.at(face.head);
        const std::string seam = seamFlipped ? line(head, foot, l) : line(foot, head, l);
        const std::vector<EdgeRecord> edges = {face.lower(lowerCw, other), {seam, 0, l},
                                               face.upper(upperCw, other)};
        const std::vector<Use> loop = {{0, lowerCw}, {1, seamFlipped}, {2, !upperCw}, {1, !seamFlipped}};
        kvhost::clearTranscript();
        flatfix::SatRun run(faceText(face.surface, edges, {rotate(loop, start)}));
        ASSERT_TRUE(run.ok);
        // The loop closes: the reader has nothing to say of it.
        EXPECT_TRUE(kvhost::transcript().empty());
        EXPECT_EQ(run.f->getSurfaceKind(), face.kind);
        const auto curves = curvesOf(run.f->outline());
        expectOutline(curves, sides(byAngle ? leastAngle(curves) : leastX(curves)), scale,
                      conditioning * placementSlack(place));
      }
}

// The circle of radius r at height z whose record's axis stands at the angle psi: its range
// from the angle `at` once round, either way.
EdgeRecord circleFrom(double r, double z, double psi, double at, bool clockwise,
                      const Placement& place) {
  const Conic c{ON_3dPoint(0, 0, z), ON_3dVector(std::cos(psi), std::sin(psi), 0) * r,
                ON_3dVector(-std::sin(psi), std::cos(psi), 0) * r};
  return part(c, at - psi, at - psi + 2 * kPi, clockwise, place);
}

// The mitred pipe of radius `size`, cut open along its seam edge at the angle 0.7: a
// rectangle 2 pi R wide under the sine curve of the cut, its seam lines h + R tan(a)
// cos(0.7 - beta) high; on the cylinder record, or on a ruled B-spline cylinder.
void expectMitredPipeEverywhere(bool spline) {
  const double at = 0.7;
  for (double size : kSizes)
    for (const Placement& place : placements()) {
      const MitredPipe pipe(size);
      const double R = pipe.R;
      std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(R, 0, at, place)),
          top(nurbsCircle(R, 4 * R, at, place));
      std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(*bottom, *top));
      auto lower = [&](bool cw, bool other) {
        return circleFrom(R, 0, other ? at + 2.0 : at, at, cw, place);
      };
      auto upper = [&](bool cw, bool other) {
        const double m0 = at - pipe.beta + (other ? 2 * kPi : 0.0);
        return part(pipe.mitre, m0, m0 + 2 * kPi, cw, place);
      };
      const ON_3dPoint foot(R * std::cos(at), R * std::sin(at), 0);
      const ON_3dPoint head =
          foot + ON_3dVector(0, 0, pipe.h + R * std::tan(pipe.a) * std::cos(at - pipe.beta));
      const SeamEdgeFace face =
          spline ? SeamEdgeFace{"B-spline cylinder", splineSurfaceText(*ruled), kKindCylinderFromArcs,
                                lower, upper, foot, head}
                 : SeamEdgeFace{"cylinder record", coneRecord(place, R, 0, 1, kSurfaceSeam),
                                kKindConeDescription, lower, upper, foot, head};
      expectEveryStorage(face, place, [&](double x0) { return pipe.sides(at, x0); }, false,
                         2 * kPi * R);
    }
}

// The frustum of radius `size` at z = 0 and q times that at z = size, cut open along its
// seam edge at the angle 0.7: with its apex at a = size / (1 - q) and the slant s =
// sqrt(size^2 + a^2), the annular sector of radii q s and s over 2 pi size / s; on the cone
// record, or on a ruled B-spline cone. A ruled cone has its apex from the difference of
// its circles' radii, known to the rounding of the radii: its pattern is as good as that
// rounding times 1 / (1 - q)^2.
void expectFrustumEverywhere(bool spline, double q) {
  const double at = 0.7;
  for (double size : kSizes)
    for (const Placement& place : placements()) {
      const double R = size, r = q * size, H = size, apex = size / (1 - q);
      const double outer = std::hypot(R, apex), sine = R / outer;
      std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(R, 0, at, place)),
          top(nurbsCircle(r, H, at, place));
      std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(*bottom, *top));
      auto lower = [&](bool cw, bool other) {
        return circleFrom(R, 0, other ? at + 2.0 : at, at, cw, place);
      };
      auto upper = [&](bool cw, bool other) {
        return circleFrom(r, H, other ? at - 2.5 : at, at, cw, place);
      };
      const ON_3dPoint foot(R * std::cos(at), R * std::sin(at), 0),
          head(r * std::cos(at), r * std::sin(at), H);
      const SeamEdgeFace face =
          spline ? SeamEdgeFace{"B-spline cone", splineSurfaceText(*ruled), kKindConeFromBoundaries,
                                lower, upper, foot, head}
                 : SeamEdgeFace{"cone record", coneRecord(place, R, -sine, apex / outer, kSurfaceSeam),
                                kKindConeDescription, lower, upper, foot, head};
      expectEveryStorage(face, place,
                         [&](double a0) { return sector(q * outer, outer, a0, 2 * kPi * sine); },
                         true, outer, spline ? 1 / ((1 - q) * (1 - q)) : 1.0);
    }
}

TEST(SeamPlace, MitredPipeOnTheCylinderRecordAtEverySizeAndPlace) { expectMitredPipeEverywhere(false); }
TEST(SeamPlace, MitredPipeOnABsplineCylinderAtEverySizeAndPlace) { expectMitredPipeEverywhere(true); }
TEST(SeamPlace, FrustumOnTheConeRecordAtEverySizeAndPlace) { expectFrustumEverywhere(false, 0.5); }
TEST(SeamPlace, FrustumOnABsplineConeAtEverySizeAndPlace) { expectFrustumEverywhere(true, 0.5); }
// Radii 1 % apart: a cone at every size, never a cylinder.
TEST(SeamPlace, SlenderFrustumOnABsplineConeAtEverySizeAndPlace) {
  expectFrustumEverywhere(true, 0.99);
}

// ---- Holes in faces all round the axis ---------------------------------------------------

// A window in a face all round the z axis: the arcs at the heights z1 < z2 from the angle a
// over the angle w, and the rulings between their ends.
struct Window {
  double a, w, z1, z2;
};

// A face between the circles at z = 0 and z = H of the cylinder or cone about z of base
// radius R and apex height A (0: a cylinder), its surface's own seam at kSurfaceSeam.
struct RoundFace {
  std::string name;
  std::string surface;
  int kind;
  double R, A, H;
  bool cone() const { return A > 0; }
  double radius(double z) const { return cone() ? R * (A - z) / A : R; }
  double slant() const { return std::hypot(R, A); }
  // Distance from the flat apex of a point at the height z.
  double rho(double z) const { return slant() * (A - z) / A; }
  double outerArea() const {
    return cone() ? kPi * R * (rho(0) * rho(0) - rho(H) * rho(H)) / slant() : 2 * kPi * R * H;
  }
  // The window's perimeter and area, on the surface and so in the pattern.
  double perimeter(const Window& h) const {
    return h.w * (radius(h.z1) + radius(h.z2)) +
           2 * (cone() ? rho(h.z1) - rho(h.z2) : h.z2 - h.z1);
  }
  double area(const Window& h) const {
    return cone() ? 0.5 * h.w * R / slant() * (rho(h.z1) * rho(h.z1) - rho(h.z2) * rho(h.z2))
                  : h.w * R * (h.z2 - h.z1);
  }
  std::vector<Side> outline(double start) const {
    return cone() ? sector(rho(H), rho(0), start, 2 * kPi * R / slant())
                  : rectangle(start, 2 * kPi * R, H);
  }
  // The window's four edges, the way patchEdges stores a patch (mask: each edge reversed).
  std::vector<EdgeRecord> windowEdges(const Window& h, int mask,
                                      const Placement& place = Placement()) const {
    auto at = [](double r, double angle, double z) {
      return ON_3dPoint(r * std::cos(angle), r * std::sin(angle), z);
    };
    const double r1 = radius(h.z1), r2 = radius(h.z2), b = h.a + h.w;
    double l1 = 0, l2 = 0;
    const ON_3dPoint b1 = place.at(at(r1, b, h.z1)), b2 = place.at(at(r2, b, h.z2));
    const ON_3dPoint a1 = place.at(at(r1, h.a, h.z1)), a2 = place.at(at(r2, h.a, h.z2));
    const std::string up = (mask & 2) ? line(b2, b1, l1) : line(b1, b2, l1);
    const std::string down = (mask & 8) ? line(a1, a2, l2) : line(a2, a1, l2);
    return {part(circleAbout(r1, h.z1), h.a, b, mask & 1, place), {up, 0, l1},
            part(circleAbout(r2, h.z2), h.a, b, mask & 4, place), {down, 0, l2}};
  }
};

// Signed area swept by a flat curve about the origin, (x dy - y dx) / 2, by five-point Gauss
// rules on every span: exact for the cubic pieces of a fitted curve.
double sweptArea(const AcGeCurve3d* c) {
  AcGeInterval iv;
  c->getInterval(iv);
  std::vector<double> breaks;
  if (const auto* spline = dynamic_cast<const AcGeSplineEnt3d*>(c)) {
    AcGeDoubleArray knots;
    spline->knots().getDistinctKnots(knots);
    for (int k = 0; k < knots.length(); ++k) breaks.push_back(knots[k]);
  } else {
    for (int k = 0; k <= 8; ++k)
      breaks.push_back(iv.lowerBound() + (iv.upperBound() - iv.lowerBound()) * k / 8);
  }
  const double x[] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                      0.9061798459386640};
  const double wt[] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                      0.2369268850561891, 0.2369268850561891};
  double area = 0.0;
  for (size_t k = 0; k + 1 < breaks.size(); ++k) {
    const double m = 0.5 * (breaks[k] + breaks[k + 1]), h = 0.5 * (breaks[k + 1] - breaks[k]);
    for (int g = 0; g < 5; ++g) {
      AcGeVector3dArray d;
      const AcGePoint3d p = c->evalPoint(m + h * x[g], 1, d);
      area += wt[g] * h * 0.5 * (p.x * d[0].y - p.y * d[0].x);
    }
  }
  return area;
}

double curveLength(const AcGeCurve3d* c) {
  AcGeInterval iv;
  c->getInterval(iv);
  return c->length(iv.lowerBound(), iv.upperBound());
}

// A hole's perimeter and area, on the surface and so in the pattern.
struct HoleForm {
  double length, area;
};

// The outline is the outer pattern with every hole drawn whole inside it: the curves on no
// outer side join into one closed chain per hole, as long as the hole's edges (1e-6) and
// enclosing its area (1e-8 of the face's).
void expectWholeHoles(const RoundFace& face, const std::vector<const AcGeCurve3d*>& curves,
                      std::vector<HoleForm> holes) {
  const double scale = face.cone() ? face.rho(0) : 2 * kPi * face.R;
  std::vector<const AcGeCurve3d*> outer, inner;
  {
    // A first placement from every curve, then the curves on its sides.
    const std::vector<Side> sides =
        face.outline(face.cone() ? leastAngle(curves) : leastX(curves));
    for (const AcGeCurve3d* c : curves) {
      ASSERT_NE(c, nullptr);
      double worst = 0.0;
      for (const AcGePoint3d& p : flatfix::samples(c, 8)) {
        double best = 1e300;
        for (const Side& side : sides) best = std::min(best, toSide(p, side));
        worst = std::max(worst, best);
      }
      (worst <= flatfix::kCurveTol * scale ? outer : inner).push_back(c);
    }
  }
  expectOutline(outer, face.outline(face.cone() ? leastAngle(outer) : leastX(outer)), scale);
  // Chains of the hole curves, each curve taken forwards or backwards.
  const double joint = flatfix::kCornerTol * scale;
  std::vector<bool> used(inner.size(), false);
  struct Chain {
    double length = 0.0, area = 0.0;
    bool closed = false;
  };
  std::vector<Chain> chains;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Chain chain;
    AcGePoint3d start, end;
    inner[i]->hasStartPoint(start);
    inner[i]->hasEndPoint(end);
    chain.length = curveLength(inner[i]);
    chain.area = sweptArea(inner[i]);
    for (bool more = true; more;) {
      more = false;
      for (size_t k = 0; k < inner.size(); ++k) {
        if (used[k]) continue;
        AcGePoint3d s, e;
        inner[k]->hasStartPoint(s);
        inner[k]->hasEndPoint(e);
        const bool forwards = s.distanceTo(end) < joint, backwards = e.distanceTo(end) < joint;
        if (!forwards && !backwards) continue;
        used[k] = true;
        chain.length += curveLength(inner[k]);
        chain.area += forwards ? sweptArea(inner[k]) : -sweptArea(inner[k]);
        end = forwards ? e : s;
        more = true;
      }
    }
    chain.closed = end.distanceTo(start) < joint;
    chain.area = std::fabs(chain.area);
    chains.push_back(chain);
  }
  ASSERT_EQ(chains.size(), holes.size()) << "each hole one chain";
  std::sort(holes.begin(), holes.end(),
            [](const HoleForm& a, const HoleForm& b) { return a.length < b.length; });
  std::sort(chains.begin(), chains.end(),
            [](const Chain& a, const Chain& b) { return a.length < b.length; });
  for (size_t k = 0; k < chains.size(); ++k) {
    SCOPED_TRACE("hole " + std::to_string(k));
    EXPECT_TRUE(chains[k].closed) << "drawn whole";
    EXPECT_NEAR(chains[k].length, holes[k].length, 1e-6 * holes[k].length);
    EXPECT_NEAR(chains[k].area, holes[k].area, 1e-8 * face.outerArea());
  }
}

// A full face with no seam edge and one or two windows, the first centred at the angle c:
// the windows stored from any coedge and with their edges either way, the circles either
// way and starting on the surface's seam, inside the first window or across the axis from
// it, and the windows' loops before or after the circles'.
void expectHolesWhole(const RoundFace& face, double c, bool two) {
  // The second window three eighths of a turn on: across the surface's seam when the first
  // is five eighths from it.
  const std::vector<Window> holes = {{c - 0.4, 0.8, 0.3 * face.H, 0.6 * face.H},
                                     {c + 0.75 * kPi - 0.3, 0.6, 0.55 * face.H, 0.8 * face.H}};
  const size_t count = two ? 2 : 1;
  const std::pair<size_t, int> storages[] = {{0, 0}, {1, 15}, {2, 5}, {3, 10}};
  for (const auto& storage : storages)
    for (int circles = 0; circles < 2; ++circles)
      for (bool holesFirst : {false, true}) {
        SCOPED_TRACE(face.name + ", window at " + number(c) + (two ? ", two windows" : "") + ", " +
                     variantName(storage.first, storage.second) +
                     (circles ? ", circles clockwise from the window and across" : "") +
                     (holesFirst ? ", windows first" : ""));
        const double top = face.radius(face.H);
        std::vector<EdgeRecord> edges = {
            circleFrom(face.R, 0, kSurfaceSeam, circles ? c : kSurfaceSeam, circles, Placement()),
            circleFrom(top, face.H, kSurfaceSeam, circles ? c + kPi : c, circles, Placement())};
        std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
        for (size_t h = 0; h < count; ++h) {
          const int at = static_cast<int>(edges.size());
          for (const EdgeRecord& e : face.windowEdges(holes[h], storage.second)) edges.push_back(e);
          std::vector<Use> loop = kPatchLoop;
          for (Use& u : loop) u.edge += at;
          loops.insert(holesFirst ? loops.begin() + static_cast<std::ptrdiff_t>(h) : loops.end(),
                       rotate(loop, storage.first));
        }
        flatfix::SatRun run(faceText(face.surface, edges, loops));
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.f->getSurfaceKind(), face.kind);
        std::vector<HoleForm> forms;
        for (size_t h = 0; h < count; ++h)
          forms.push_back({face.perimeter(holes[h]), face.area(holes[h])});
        expectWholeHoles(face, curvesOf(run.f->outline()), forms);
      }
}

// Windows all round the turn, the first across the surface's own seam.
void expectHolesWholeAllRound(const RoundFace& face) {
  for (int k = 0; k < 8; ++k)
    for (bool two : {false, true}) expectHolesWhole(face, kSurfaceSeam + 2 * kPi * k / 8, two);
}

RoundFace cylinderFace(bool spline) {
  const double R = 3.0, H = 8.0;
  std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(R, 0, kSurfaceSeam)),
      top(nurbsCircle(R, H, kSurfaceSeam));
  std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(*bottom, *top));
  return spline ? RoundFace{"B-spline cylinder", splineSurfaceText(*ruled), kKindCylinderFromArcs, R, 0, H}
                : RoundFace{"cylinder record", coneSurfaceAt(R, 0, 1, kSurfaceSeam),
                            kKindConeDescription, R, 0, H};
}

RoundFace frustumFace(bool spline) {
  std::unique_ptr<ON_NurbsCurve> bottom(nurbsCircle(10, 0, kSurfaceSeam)),
      top(nurbsCircle(5, 10, kSurfaceSeam));
  std::unique_ptr<ON_NurbsSurface> ruled(flatfix::ruledSurface(*bottom, *top));
  return spline ? RoundFace{"B-spline cone", splineSurfaceText(*ruled), kKindConeFromBoundaries, 10, 20, 10}
                : RoundFace{"cone record", coneSurfaceAt(10, kFrustumSine, kFrustumCosine, kSurfaceSeam),
                            kKindConeDescription, 10, 20, 10};
}

// Where a pipe of radius rho, its axis level at the height z0 and towards the angle phi,
// meets the cylinder of radius R about z: at the angle t round the pipe, s = rho cos t
// across, sqrt(R^2 - s^2) along and z0 + rho sin t up.
struct Branch {
  double R, rho, z0, phi;
  ON_3dPoint at(double t) const {
    const double s = rho * std::cos(t), u = std::sqrt(R * R - s * s);
    return ON_3dPoint(u * std::cos(phi) - s * std::sin(phi), u * std::sin(phi) + s * std::cos(phi),
                      z0 + rho * std::sin(t));
  }
  ON_3dVector tangent(double t) const {
    const double s = rho * std::cos(t), u = std::sqrt(R * R - s * s), ds = -rho * std::sin(t);
    const double du = -s * ds / u;
    return ON_3dVector(du * std::cos(phi) - ds * std::sin(phi), du * std::sin(phi) + ds * std::cos(phi),
                       rho * std::cos(t));
  }
  // Its length, and the area it encloses on the cylinder: in the development (R theta, z)
  // with theta = phi + asin(s / R). Smooth and periodic in t: the trapezoid rule converges
  // fast.
  HoleForm form() const {
    const int n = 4000;
    double length = 0.0, area = 0.0;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * kPi * k / n, s = rho * std::cos(t), ds = -rho * std::sin(t);
      length += tangent(t).Length();
      area += (z0 + rho * std::sin(t)) * R * ds / std::sqrt(R * R - s * s);
    }
    return {length * 2 * kPi / n, std::fabs(area) * 2 * kPi / n};
  }
  // A cubic through n + 1 points of it, closing with the tangent it has there, run either
  // way.
  ON_NurbsCurve* curve(int n, bool reversed) const {
    AcGePoint3dArray points;
    for (int k = 0; k <= n; ++k) points.append(toAcGePoint3d(at(2 * kPi * k / n)));
    const AcGeNurbCurve3d fitted(points, toAcGeVector3d(tangent(0)), toAcGeVector3d(tangent(0)));
    ON_NurbsCurve* c = toONNurbsCurve(fitted);
    if (reversed) c->Reverse();
    return c;
  }
};

TEST(SeamClearOfHoles, FullCylinderWithABranch) {
  // A full cylinder without seam edge and the hole a branch pipe leaves, one closed spline
  // edge, all round the turn: across the surface's own seam the face must not be cut
  // through it.
  for (bool spline : {false, true}) {
    const RoundFace face = cylinderFace(spline);
    for (int k = 0; k < 8; ++k)
      for (int storage = 0; storage < 4; ++storage) {
        const Branch branch{face.R, 0.3 * face.R, 0.5 * face.H, kSurfaceSeam + 2 * kPi * k / 8};
        const bool reversed = storage & 1, first = storage & 2;
        SCOPED_TRACE(face.name + ", branch at " + number(branch.phi) +
                     (reversed ? ", its curve reversed" : "") + (first ? ", its loop first" : ""));
        std::unique_ptr<ON_NurbsCurve> hole(branch.curve(200, reversed));
        const std::vector<EdgeRecord> edges = {
            circleFrom(face.R, 0, kSurfaceSeam, first ? branch.phi : kSurfaceSeam, false, Placement()),
            circleFrom(face.R, face.H, kSurfaceSeam, branch.phi, reversed, Placement()),
            {intcurveText(*hole), hole->Domain()[0], hole->Domain()[1]}};
        std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
        loops.insert(first ? loops.begin() : loops.end(), std::vector<Use>{{2, false}});
        flatfix::SatRun run(faceText(face.surface, edges, loops));
        ASSERT_TRUE(run.ok);
        EXPECT_EQ(run.f->getSurfaceKind(), face.kind);
        expectWholeHoles(face, curvesOf(run.f->outline()), {branch.form()});
      }
  }
}

TEST(SeamClearOfHoles, WhenEveryRulingMeetsAHoleTheCutGoesThroughOne) {
  // Three windows whose angles overlap all round the turn: every ruling meets one, so the
  // face is cut at the surface's own seam, through the window across it. The pattern is
  // still the face developed: every edge drawn at its length, the seam lines at both ends
  // standing only where the face is.
  const RoundFace face = cylinderFace(false);
  const double H = face.H, R = face.R;
  const std::vector<Window> holes = {{kSurfaceSeam - 1.2, 2.4, 0.1 * H, 0.3 * H},
                                     {kSurfaceSeam + 0.9, 2.4, 0.4 * H, 0.6 * H},
                                     {kSurfaceSeam + 3.0, 2.4, 0.7 * H, 0.9 * H}};
  std::vector<EdgeRecord> edges = {circleFrom(R, 0, kSurfaceSeam, kSurfaceSeam, false, Placement()),
                                   circleFrom(R, H, kSurfaceSeam, kSurfaceSeam, false, Placement())};
  std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
  double perimeters = 0.0;
  for (const Window& h : holes) {
    const int at = static_cast<int>(edges.size());
    for (const EdgeRecord& e : face.windowEdges(h, 0)) edges.push_back(e);
    std::vector<Use> loop = kPatchLoop;
    for (Use& u : loop) u.edge += at;
    loops.push_back(loop);
    perimeters += face.perimeter(h);
  }
  flatfix::SatRun run(faceText(face.surface, edges, loops));
  ASSERT_TRUE(run.ok);
  double drawn = 0.0;
  for (const AcGeCurve3d* c : curvesOf(run.f->outline())) drawn += curveLength(c);
  // The two circles, the windows, and at each end the seam line less the first window.
  const double expected = 4 * kPi * R + perimeters + 2 * (H - 0.2 * H);
  EXPECT_NEAR(drawn, expected, 1e-6 * expected);
}

TEST(SeamClearOfHoles, FullCylinderRecord) { expectHolesWholeAllRound(cylinderFace(false)); }
TEST(SeamClearOfHoles, FullBsplineCylinder) { expectHolesWholeAllRound(cylinderFace(true)); }
TEST(SeamClearOfHoles, FullFrustumRecord) { expectHolesWholeAllRound(frustumFace(false)); }
TEST(SeamClearOfHoles, FullBsplineFrustum) { expectHolesWholeAllRound(frustumFace(true)); }

// ---- A closed section cut between samples ------------------------------------------------

// A closed profile of lines and circular arcs about z = 0 as one rational quadratic curve,
// each piece one span, joined at knots of full multiplicity.
struct ProfilePiece {
  ON_3dPoint centre;  // arcs: centre, radius, angles from a0 to a1 (counterclockwise)
  double radius, a0, a1;
  ON_3dPoint from, to;  // lines: radius 0
};

ProfilePiece arcPiece(double cx, double cy, double r, double a0, double a1) {
  return {ON_3dPoint(cx, cy, 0), r, a0, a1, ON_3dPoint(), ON_3dPoint()};
}

ProfilePiece linePiece(double x0, double y0, double x1, double y1) {
  return {ON_3dPoint(), 0.0, 0.0, 0.0, ON_3dPoint(x0, y0, 0), ON_3dPoint(x1, y1, 0)};
}

ON_NurbsCurve* profileCurve(const std::vector<ProfilePiece>& pieces, double z) {
  const int n = static_cast<int>(pieces.size());
  auto* c = ON_NurbsCurve::New(3, true, 3, 2 * n + 1);
  for (int k = 0; k < 2 * n + 2; ++k) c->SetKnot(k, k / 2);
  auto put = [&](int j, double x, double y, double w) {
    c->SetCV(j, ON_4dPoint(x * w, y * w, z * w, w));
  };
  for (int i = 0; i < n; ++i) {
    const ProfilePiece& p = pieces[static_cast<size_t>(i)];
    if (p.radius == 0.0) {
      put(2 * i, p.from.x, p.from.y, 1);
      put(2 * i + 1, 0.5 * (p.from.x + p.to.x), 0.5 * (p.from.y + p.to.y), 1);
      put(2 * i + 2, p.to.x, p.to.y, 1);
      continue;
    }
    // The middle control point where the end tangents meet, weighted by the cosine of half
    // the arc's angle.
    const double half = 0.5 * (p.a1 - p.a0), mid = 0.5 * (p.a0 + p.a1), w = std::cos(half);
    const double r = p.radius;
    put(2 * i, p.centre.x + r * std::cos(p.a0), p.centre.y + r * std::sin(p.a0), 1);
    put(2 * i + 1, p.centre.x + r / w * std::cos(mid), p.centre.y + r / w * std::sin(mid), w);
    put(2 * i + 2, p.centre.x + r * std::cos(p.a1), p.centre.y + r * std::sin(p.a1), 1);
  }
  return c;
}

// The curve moved to the placement, control point by control point.
ON_NurbsCurve* placed(ON_NurbsCurve* c, const Placement& place) {
  for (int j = 0; j < c->CVCount(); ++j) {
    ON_4dPoint h;
    c->GetCV(j, h);
    const ON_3dPoint p = place.at(ON_3dPoint(h.x / h.w, h.y / h.w, h.z / h.w));
    c->SetCV(j, ON_4dPoint(p.x * h.w, p.y * h.w, p.z * h.w, h.w));
  }
  return c;
}

// The extrusion along z of a rounded slot: lines from (0, -2) to (5, -2) and from (5, 2) to
// (0, 2), half circles of radius 2 about (5, 0) and (0, 0), all `size` times as large and
// put at `place`. Its profile starts at the angle 140 degrees on the left half circle,
// where the pattern is cut open. The face lies between the cut z = 2 + 0.3 x, made of two
// lines and two half ellipses, and the profile at z = 8, one closed curve starting at
// (0, -2). The seam falls between two samples of the left half ellipse: the pattern's
// corners there take the cut's height on the seam. Each storage: the cut's loop from that
// coedge, its edges stored either way (mask), and (other) the top profile reversed and the
// loops swapped.
struct SlotStorage {
  size_t rotation;
  int mask, other;
};

void expectObliqueSlot(double size, const Placement& place, const std::vector<SlotStorage>& storages) {
  const double a = 5.0 * size, r = 2.0 * size, h0 = 2.0 * size, slope = 0.3, top = 8.0 * size;
  const double d = kPi / 180, start = 140 * d, L = 2 * a + 2 * kPi * r;
  const std::vector<ProfilePiece> section = {
      arcPiece(0, 0, r, start, 205 * d), arcPiece(0, 0, r, 205 * d, 270 * d),
      linePiece(0, -r, a, -r),           arcPiece(a, 0, r, -90 * d, 0),
      arcPiece(a, 0, r, 0, 90 * d),      linePiece(a, r, 0, r),
      arcPiece(0, 0, r, 90 * d, start)};
  std::unique_ptr<ON_NurbsCurve> foot(placed(profileCurve(section, 0), place)),
      head(placed(profileCurve(section, 10 * size), place));
  std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*foot, *head));
  // The x of the profile at the length s from its start.
  auto xAt = [&](double s) {
    const double left1 = r * (270 * d - start);
    if (s <= left1) return r * std::cos(start + s / r);
    if ((s -= left1) <= a) return s;
    if ((s -= a) <= kPi * r) return a + r * std::cos(-kPi / 2 + s / r);
    if ((s -= kPi * r) <= a) return a - s;
    return r * std::cos(kPi / 2 + (s - a) / r);
  };
  auto cutAt = [&](double s) { return AcGePoint3d(s, h0 + slope * xAt(s), 0); };
  const std::vector<Side> sides = {
      curveSide("cut", cutAt, 0, L, 600),
      segmentSide("top", AcGePoint3d(0, top, 0), AcGePoint3d(L, top, 0)),
      segmentSide("seam at the start", cutAt(0), AcGePoint3d(0, top, 0)),
      segmentSide("seam at the end", cutAt(L), AcGePoint3d(L, top, 0))};

  auto at = [&](double x, double y) { return place.at(ON_3dPoint(x, y, h0 + slope * x)); };
  const Conic right{ON_3dPoint(a, 0, h0 + slope * a), ON_3dVector(r, 0, r * slope), ON_3dVector(0, r, 0)};
  const Conic left{ON_3dPoint(0, 0, h0), ON_3dVector(r, 0, r * slope), ON_3dVector(0, r, 0)};
  for (const SlotStorage& st : storages) {
    SCOPED_TRACE(number(size) + ", " + place.name + ", " + variantName(st.rotation, st.mask) +
                 (st.other ? ", top reversed, loops swapped" : ""));
    double l0 = 0, l1 = 0;
    std::unique_ptr<ON_NurbsCurve> profile(placed(stadium(a, r, top), place));
    if (st.other & 1) profile->Reverse();
    const std::vector<EdgeRecord> edges = {
        {(st.mask & 1) ? line(at(a, -r), at(0, -r), l0) : line(at(0, -r), at(a, -r), l0), 0, l0},
        part(right, -kPi / 2, kPi / 2, st.mask & 2, place),
        {(st.mask & 4) ? line(at(0, r), at(a, r), l1) : line(at(a, r), at(0, r), l1), 0, l1},
        part(left, kPi / 2, 3 * kPi / 2, st.mask & 8, place),
        {intcurveText(*profile), profile->Domain()[0], profile->Domain()[1]}};
    std::vector<std::vector<Use>> loops = {
        rotate({{0, false}, {1, false}, {2, false}, {3, false}}, st.rotation), {{4, false}}};
    if (st.other & 2) std::swap(loops[0], loops[1]);
    flatfix::SatRun run(faceText(splineSurfaceText(*surface), edges, loops));
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
    expectOutline(curvesOf(run.f->outline()), sides, L, placementSlack(place));
  }
}

TEST(SeamSection, ClosedExtrusionCutBetweenSamplesOfACurvedEdge) {
  std::vector<SlotStorage> storages;
  for (size_t rotation = 0; rotation < 4; ++rotation)
    for (int mask : {0, 15, 5, 10})
      for (int other : {0, 3}) storages.push_back({rotation, mask, other});
  expectObliqueSlot(1.0, Placement(), storages);
}

TEST(SeamSection, ClosedExtrusionCutBetweenSamplesAtEverySizeAndPlace) {
  for (double size : kSizes)
    for (const Placement& place : placements())
      expectObliqueSlot(size, place, {{0, 0, 0}, {1, 15, 3}, {2, 5, 0}, {3, 10, 3}});
}

// The part of a profile from the length s1 to s2 along it (0 <= s1 < its length, s2 - s1
// below it), as edges at the height z running the profile's way: lines as straight
// records, arcs as circle records.
std::vector<EdgeRecord> profilePart(const std::vector<ProfilePiece>& pieces, double s1, double s2,
                                    double z) {
  std::vector<EdgeRecord> out;
  double total = 0.0;
  for (const ProfilePiece& p : pieces)
    total += p.radius > 0 ? p.radius * (p.a1 - p.a0) : p.from.DistanceTo(p.to);
  double before = 0.0;
  for (int lap = 0; lap < 2; ++lap)
    for (const ProfilePiece& p : pieces) {
      const double length = p.radius > 0 ? p.radius * (p.a1 - p.a0) : p.from.DistanceTo(p.to);
      const double from = std::max(s1, before) - before, to = std::min(s2, before + length) - before;
      before += length;
      if (to - from <= 1e-12 * total) continue;
      if (p.radius > 0) {
        out.push_back({satfix::ellipse(p.centre.x, p.centre.y, z, 0, 0, 1, p.radius, 0, 0, 1),
                       p.a0 + from / p.radius, p.a0 + to / p.radius});
      } else {
        const ON_3dVector d = (p.to - p.from) / length;
        double l = 0;
        out.push_back({line(p.from + d * from + ON_3dVector(0, 0, z), p.from + d * to + ON_3dVector(0, 0, z), l), 0, l});
      }
    }
  return out;
}

TEST(SeamSection, ClosedExtrusionWithHolesIsCutClearOfThem) {
  // The stadium of straight length 5 and radius 2 starting half way along its lower line,
  // extruded 7, without seam edge, with one or two windows all round it: the surface's own
  // seam, where the profile starts, is moved off a window that lies across it. Every
  // window is drawn whole, and a pick at its corner maps onto the pattern's corner there.
  const double a = 5, r = 2, h = 7;
  const std::vector<ProfilePiece> section = {
      linePiece(a / 2, -r, a, -r),  arcPiece(a, 0, r, -kPi / 2, 0),
      arcPiece(a, 0, r, 0, kPi / 2), linePiece(a, r, 0, r),
      arcPiece(0, 0, r, kPi / 2, kPi), arcPiece(0, 0, r, kPi, 3 * kPi / 2),
      linePiece(0, -r, a / 2, -r)};
  const double P = 2 * a + 2 * kPi * r;
  std::unique_ptr<ON_NurbsCurve> bottom(profileCurve(section, 0)), top(profileCurve(section, h));
  std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*bottom, *top));
  const RoundFace face{"closed extrusion", splineSurfaceText(*surface), kKindExtrusion,
                       P / (2 * kPi), 0, h};
  // The profile's point at the length s, at the height z.
  auto at = [&](double s, double z) {
    double before = 0.0;
    s -= P * std::floor(s / P);
    for (const ProfilePiece& p : section) {
      const double length = p.radius > 0 ? p.radius * (p.a1 - p.a0) : p.from.DistanceTo(p.to);
      if (s <= before + length) {
        const double u = s - before;
        const ON_3dPoint q = p.radius > 0
                                 ? p.centre + ON_3dVector(std::cos(p.a0 + u / p.radius),
                                                          std::sin(p.a0 + u / p.radius), 0) * p.radius
                                 : p.from + (p.to - p.from) * (u / length);
        return ON_3dPoint(q.x, q.y, z);
      }
      before += length;
    }
    return ON_3dPoint(0, 0, z);
  };
  for (int k = 0; k < 8; ++k)
    for (bool two : {false, true})
      for (int storage = 0; storage < 4; ++storage) {
        const double c = P * k / 8;
        const bool reversed = storage & 1, holesFirst = storage & 2;
        SCOPED_TRACE("window at " + number(c) + (two ? ", two windows" : "") +
                     (reversed ? ", profiles reversed, window from its second coedge" : "") +
                     (holesFirst ? ", windows first" : ""));
        struct Window2 {
          double s1, s2, z1, z2;
        };
        std::vector<Window2> windows = {{c - 0.8, c + 0.8, 2, 4}};
        if (two) windows.push_back({c + 3 * P / 8 - 0.5, c + 3 * P / 8 + 0.5, 4.5, 6});
        ON_NurbsCurve b(*bottom), t(*top);
        if (reversed) {
          b.Reverse();
          t.Reverse();
        }
        std::vector<EdgeRecord> edges = {{intcurveText(b), b.Domain()[0], b.Domain()[1]},
                                         {intcurveText(t), t.Domain()[0], t.Domain()[1]}};
        std::vector<std::vector<Use>> loops = {{{0, false}}, {{1, false}}};
        std::vector<HoleForm> forms;
        for (const Window2& w : windows) {
          const double s1 = w.s1 - P * std::floor(w.s1 / P), s2 = s1 + (w.s2 - w.s1);
          std::vector<Use> loop;
          for (const EdgeRecord& e : profilePart(section, s1, s2, w.z1)) {
            loop.push_back({static_cast<int>(edges.size()), false});
            edges.push_back(e);
          }
          double l = 0;
          loop.push_back({static_cast<int>(edges.size()), false});
          edges.push_back({line(at(s2, w.z1), at(s2, w.z2), l), 0, l});
          std::vector<Use> upper;
          for (const EdgeRecord& e : profilePart(section, s1, s2, w.z2)) {
            upper.insert(upper.begin(), Use{static_cast<int>(edges.size()), true});
            edges.push_back(e);
          }
          loop.insert(loop.end(), upper.begin(), upper.end());
          loop.push_back({static_cast<int>(edges.size()), false});
          edges.push_back({line(at(s1, w.z2), at(s1, w.z1), l), 0, l});
          loops.insert(holesFirst ? loops.begin() : loops.end(), rotate(loop, reversed ? 1 : 0));
          forms.push_back({2 * (s2 - s1) + 2 * (w.z2 - w.z1), (s2 - s1) * (w.z2 - w.z1)});
        }
        flatfix::SatRun run(faceText(face.surface, edges, loops));
        ASSERT_TRUE(run.ok);
        ASSERT_EQ(run.f->getSurfaceKind(), kKindExtrusion);
        const auto curves = curvesOf(run.f->outline());
        expectWholeHoles(face, curves, forms);
        AcGePoint3d flat;
        ASSERT_TRUE(run.f->mapPoint(toAcGePoint3d(at(windows[0].s1, windows[0].z1)), flat));
        double nearest = 1e300;
        for (const AcGeCurve3d* curve : curves) {
          AcGePoint3d e[2];
          if (curve->hasStartPoint(e[0]) && curve->hasEndPoint(e[1]))
            nearest = std::min({nearest, flat.distanceTo(e[0]), flat.distanceTo(e[1])});
        }
        EXPECT_LT(nearest, 1e-9 * P) << "the window's corner maps onto the pattern's";
      }
}

// ---- Picks across and beside the seam -----------------------------------------------------

// The curves mapped from one pick; the flattener keeps nothing of them.
struct Mapped {
  std::vector<AcGeCurve3d*> pieces;
  ~Mapped() {
    for (AcGeCurve3d* c : pieces) delete c;
  }
  std::vector<const AcGeCurve3d*> curves() const { return {pieces.begin(), pieces.end()}; }
};

TEST(SeamPicks, CurvesAcrossTheSeamAreCutAndEveryPieceMapped) {
  const double R = 4.0, H = 9.0, at = 0.7, W = 2 * kPi * R;
  const ON_3dPoint foot(R * std::cos(at), R * std::sin(at), 0), head = foot + ON_3dVector(0, 0, H);
  double l = 0;
  const std::vector<EdgeRecord> edges = {{circle(R, 0, at), 0, 2 * kPi},
                                         {line(foot, head, l), 0, H},
                                         {circle(R, H, at), 0, 2 * kPi}};
  flatfix::SatRun cylinder(faceText(coneSurface(R, 0, 1), edges,
                              {{{0, false}, {1, false}, {2, true}, {1, true}}}));
  ASSERT_TRUE(cylinder.ok);
  const double x0 = leastX(curvesOf(cylinder.f->outline()));
  flatfix::SatRun frustum(faceText(frustumSurface(),
                             {{circle(10, 0, 0), -kPi, kPi}, {circle(5, 10, 0), -kPi, kPi}},
                             {{{0, false}}, {{1, true}}}));
  ASSERT_TRUE(frustum.ok);
  const double a0 = leastAngle(curvesOf(frustum.f->outline()));
  // A circle at height 4 on the frustum has radius 8 and lies sqrt(320) from the apex.
  const double rho = std::sqrt(16.0 * 16.0 + 8.0 * 8.0);
  // Where the frustum's seam stands: the surface's own seam, along its record's major axis
  // (+x), not where its circles begin (-pi).
  const double seamAt = 0.0;

  AcDbCircle ring(AcGePoint3d(0, 0, 3), AcGeVector3d(0, 0, 1), R);
  AcDbArc shortArc(AcGePoint3d(0, 0, 5), R, at - 0.1, at + 0.1);
  AcDbCircle coneRing(AcGePoint3d(0, 0, 4), AcGeVector3d(0, 0, 1), 8.0);
  AcDbArc coneArc(AcGePoint3d(0, 0, 4), 8.0, seamAt - 0.2, seamAt + 0.1);
  struct Case {
    const char* name;
    SurfaceFlattener* f;
    const AcDbCurve* pick;
    std::vector<Side> sides;
    double scale;
  };
  const Case cases[] = {
      {"circle round the cylinder", cylinder.f.get(), &ring,
       {segmentSide("ring", AcGePoint3d(x0, 3, 0), AcGePoint3d(x0 + W, 3, 0))}, W},
      {"short arc across the cylinder's seam", cylinder.f.get(), &shortArc,
       {segmentSide("before the seam", AcGePoint3d(x0 + W - 0.1 * R, 5, 0), AcGePoint3d(x0 + W, 5, 0)),
        segmentSide("after the seam", AcGePoint3d(x0, 5, 0), AcGePoint3d(x0 + 0.1 * R, 5, 0))},
       W},
      {"circle round the frustum", frustum.f.get(), &coneRing,
       {arcSide("ring", rho, a0, a0 + kSweep)}, kOuter},
      {"arc across the frustum's seam", frustum.f.get(), &coneArc,
       {arcSide("after the seam", rho, a0, a0 + 0.2 * 10 / kOuter),
        arcSide("before the seam", rho, a0 + kSweep - 0.1 * 10 / kOuter, a0 + kSweep)},
       kOuter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mapped mapped;
    ASSERT_TRUE(c.f->mapCurvePieces(c.pick, mapped.pieces));
    expectOutline(mapped.curves(), c.sides, c.scale);
    // The single-curve form still gives the first piece.
    std::unique_ptr<AcGeCurve3d> first(c.f->mapCurve(c.pick));
    EXPECT_NE(first, nullptr);
  }
}

TEST(SeamPicks, PointsJustOutsideASeamRulingMapBesideIt) {
  // Patches whose seam runs along one of their rulings, whichever the storage chose: a
  // point a hair outside either ruling maps beside that ruling's flat image.
  const double a = 2.5, w = kPi, eps = 1e-7;
  for (int mask : {0, 2, 8, 10}) {
    SCOPED_TRACE("stored directions " + std::to_string(mask));
    flatfix::SatRun cyl(faceText(coneSurface(10, 0, 1), patchEdges(10, 10, 20, a, w, mask),
                           {kPatchLoop}));
    ASSERT_TRUE(cyl.ok);
    flatfix::SatRun cone(faceText(frustumSurface(), patchEdges(10, 5, 10, a, w / 2, mask), {kPatchLoop}));
    ASSERT_TRUE(cone.ok);
    // A wide cone, |sine| 0.8: its pattern turns by more than a half turn. Base radius 10,
    // apex 7.5 above; at height 1.5 the radius is 8, 10 from the apex.
    flatfix::SatRun wide(faceText(coneSurface(10, -0.8, 0.6), patchEdges(10, 5, 3.75, a, w / 2, mask),
                                  {kPatchLoop}));
    ASSERT_TRUE(wide.ok);
    const double x0 = leastX(curvesOf(cyl.f->outline()));
    const double a0 = leastAngle(curvesOf(cone.f->outline()));
    const double w0 = leastAngle(curvesOf(wide.f->outline()));
    const double s = 10 / kOuter;  // |sine| of the frustum
    // At height 4 the frustum has radius 8, sqrt(320) from the apex.
    const double rho = std::sqrt(16.0 * 16.0 + 8.0 * 8.0);
    auto polar = [](double r, double angle) { return AcGePoint3d(r * std::cos(angle), r * std::sin(angle), 0); };
    struct Case {
      const char* name;
      SurfaceFlattener* f;
      AcGePoint3d point;
      AcGePoint3d flat;
    };
    const Case cases[] = {
        {"beyond the cylinder's first ruling", cyl.f.get(),
         AcGePoint3d(10 * std::cos(a - eps), 10 * std::sin(a - eps), 2), AcGePoint3d(x0 + 10 * (w + eps), 2, 0)},
        {"beyond the cylinder's second ruling", cyl.f.get(),
         AcGePoint3d(10 * std::cos(a + w + eps), 10 * std::sin(a + w + eps), 2), AcGePoint3d(x0 - 10 * eps, 2, 0)},
        {"beyond the cone's first ruling", cone.f.get(),
         AcGePoint3d(8 * std::cos(a - eps), 8 * std::sin(a - eps), 4), polar(rho, a0 + (w / 2 + eps) * s)},
        {"beyond the cone's second ruling", cone.f.get(),
         AcGePoint3d(8 * std::cos(a + w / 2 + eps), 8 * std::sin(a + w / 2 + eps), 4), polar(rho, a0 - eps * s)},
        {"beyond the wide cone's first ruling", wide.f.get(),
         AcGePoint3d(8 * std::cos(a - eps), 8 * std::sin(a - eps), 1.5), polar(10, w0 + (w / 2 + eps) * 0.8)},
        {"beyond the wide cone's second ruling", wide.f.get(),
         AcGePoint3d(8 * std::cos(a + w / 2 + eps), 8 * std::sin(a + w / 2 + eps), 1.5), polar(10, w0 - eps * 0.8)},
        {"on the cylinder, inside", cyl.f.get(), AcGePoint3d(10 * std::cos(a + 1), 10 * std::sin(a + 1), 2),
         AcGePoint3d(x0 + 10 * (w - 1), 2, 0)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      AcGePoint3d flat;
      ASSERT_TRUE(c.f->mapPoint(c.point, flat));
      EXPECT_LT(flat.distanceTo(c.flat), 1e-9 * 10 * w);
    }
  }
}

TEST(SeamPicks, PointsBesideASeamRulingAtEverySizeAndPlace) {
  // A cylinder patch and a frustum patch of every size and place: a point a millionth of a
  // radian outside either ruling maps beside that ruling's flat image, one inside where
  // its angle puts it.
  const double a = 2.5, w = kPi / 2, eps = 1e-6, sine = 1 / std::sqrt(5.0);
  auto polar = [](double r, double angle) {
    return AcGePoint3d(r * std::cos(angle), r * std::sin(angle), 0);
  };
  for (double size : kSizes)
    for (const Placement& place : placements())
      for (int mask : {0, 2, 8, 10}) {
        SCOPED_TRACE(number(size) + ", " + place.name + ", stored directions " + std::to_string(mask));
        const RoundFace cyl{"cylinder", coneRecord(place, size, 0, 1, kSurfaceSeam),
                            kKindConeDescription, size, 0, 2 * size};
        const RoundFace cone{"frustum", coneRecord(place, size, -sine, 2 * sine, kSurfaceSeam),
                             kKindConeDescription, size, 2 * size, size};
        flatfix::SatRun cylRun(faceText(cyl.surface, cyl.windowEdges({a, w, 0, cyl.H}, mask, place),
                                        {kPatchLoop}));
        flatfix::SatRun coneRun(faceText(cone.surface,
                                         cone.windowEdges({a, w, 0, cone.H}, mask, place), {kPatchLoop}));
        ASSERT_TRUE(cylRun.ok);
        ASSERT_TRUE(coneRun.ok);
        const double x0 = leastX(curvesOf(cylRun.f->outline()));
        const double a0 = leastAngle(curvesOf(coneRun.f->outline()));
        // Half way up each patch.
        const double zc = size, zf = size / 2, rf = cone.radius(zf), rho = cone.rho(zf);
        auto onCylinder = [&](double angle) {
          return toAcGePoint3d(place.at(ON_3dPoint(size * std::cos(angle), size * std::sin(angle), zc)));
        };
        auto onCone = [&](double angle) {
          return toAcGePoint3d(place.at(ON_3dPoint(rf * std::cos(angle), rf * std::sin(angle), zf)));
        };
        struct Case {
          const char* name;
          SurfaceFlattener* f;
          AcGePoint3d point, flat;
        };
        const Case cases[] = {
            {"beyond the cylinder's first ruling", cylRun.f.get(), onCylinder(a - eps),
             AcGePoint3d(x0 + size * (w + eps), zc, 0)},
            {"beyond the cylinder's second ruling", cylRun.f.get(), onCylinder(a + w + eps),
             AcGePoint3d(x0 - size * eps, zc, 0)},
            {"inside the cylinder patch", cylRun.f.get(), onCylinder(a + 1),
             AcGePoint3d(x0 + size * (w - 1), zc, 0)},
            {"beyond the frustum's first ruling", coneRun.f.get(), onCone(a - eps),
             polar(rho, a0 + (w + eps) * sine)},
            {"beyond the frustum's second ruling", coneRun.f.get(), onCone(a + w + eps),
             polar(rho, a0 - eps * sine)},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.name);
          AcGePoint3d flat;
          ASSERT_TRUE(c.f->mapPoint(c.point, flat));
          EXPECT_LT(flat.distanceTo(c.flat), 1e-9 * size + placementSlack(place));
        }
      }
}

}  // namespace
