// Faces whose values reach beyond the range of a double once they are used, although each
// number of the text reads: the engine's, the command's and the host program's tests
// share them, and the whole-road fuzzer's corpus holds them as named seeds.
#pragma once

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flatten_fixtures.h"
#include "sat_fixtures.h"

namespace hostile {

// The closed profile of an extrusion at height z: a slot of straight length 5 and radius
// 2, lines and quarter arcs as a rational quadratic B-spline starting and ending at
// (0, -2, z), its fifth control point (7, 0, z) weighted w (1 on the exact slot).
inline std::vector<ON_4dPoint> slotProfile(double z, double w) {
  const double q = std::sqrt(0.5);
  return {{0, -2, z, 1},  {2.5, -2, z, 1}, {5, -2, z, 1}, {7, -2, z, q}, {7, 0, z, w},
          {7, 2, z, q},   {5, 2, z, 1},    {2.5, 2, z, 1}, {0, 2, z, 1},  {-2, 2, z, q},
          {-2, 0, z, 1},  {-2, -2, z, q},  {0, -2, z, 1}};
}
inline const std::vector<double> kSlotKnots = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};

inline ON_NurbsCurve* slotCurve(double z) {
  const std::vector<ON_4dPoint> cv = slotProfile(z, 1.0);
  auto* c = ON_NurbsCurve::New(3, true, 3, static_cast<int>(cv.size()));
  for (size_t i = 0; i < cv.size(); ++i) {
    const ON_4dPoint& p = cv[i];
    c->SetCV(static_cast<int>(i), ON_4dPoint(p.x * p.w, p.y * p.w, p.z * p.w, p.w));
  }
  for (size_t k = 0; k < kSlotKnots.size(); ++k) c->SetKnot(static_cast<int>(k), kSlotKnots[k]);
  return c;
}

// The closed extrusion of the slot from z = 0 to z = 7, bounded by its two profiles; the
// lower one weighs its fifth control point `weight`. At 1e308 every point of that edge is
// a NaN: the weighted coordinate overflows.
inline std::string closedExtrusion(double weight) {
  std::unique_ptr<ON_NurbsCurve> bottom(slotCurve(0)), top(slotCurve(7));
  std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*bottom, *top));
  return satfix::faceText(
      satfix::splineSurface(*surface),
      {{satfix::Edge(satfix::intcurveRecord(2, kSlotKnots, slotProfile(0, weight)), 0, 6)},
       {satfix::Edge(satfix::intcurve(*top), 0, 6)}});
}

// The cone of base radius 10 about z whose apex lies at height 20, bounded by its base
// circle and the circle of radius 5 half way up; the base edge's range starts at t0. From
// -1e308 on, the edge's sample parameters overflow.
inline std::string coneWithBaseFrom(double t0) {
  const double pi = std::acos(-1.0), s = 10 / std::sqrt(500.0);
  return satfix::faceText(
      satfix::coneSurface(10, -s, 2 * s),
      {{satfix::Edge(satfix::ellipse(0, 0, 0, 0, 0, 1, 10, 0, 0, 1), t0, 2 * pi)},
       {satfix::Edge(satfix::ellipse(0, 0, 10, 0, 0, 1, 5, 0, 0, 1), 0, 2 * pi)}});
}

// A cone-surface record about z through the origin with every value the engine reads given
// as text.
inline std::string coneRecord(const std::string& normal, const std::string& majorAxis,
                              const std::string& ratio, const std::string& sine) {
  return "cone-surface $-1 -1 $-1 0 0 0 " + normal + " " + majorAxis + " " + ratio + " I I " +
         sine + " 1 10 forward I I I I";
}

// Two full circles of radius 10 about z, at heights 0 and 9.
inline std::vector<std::vector<satfix::Edge>> twoCircles() {
  const double pi = std::acos(-1.0);
  return {{satfix::Edge(satfix::ellipse(0, 0, 0, 0, 0, 1, 10, 0, 0, 1), 0, 2 * pi)},
          {satfix::Edge(satfix::ellipse(0, 0, 9, 0, 0, 1, 10, 0, 0, 1), 0, 2 * pi)}};
}

// A face on `surface` between the circle of radius r0 at height 0 and the circle of radius
// r1 at height z1 about z, each split into n arcs: a boundary of many short edges.
inline std::string arcRing(const std::string& surface, double r0, double z1, double r1, int n) {
  const double pi = std::acos(-1.0);
  auto arcs = [&](double z, double r) {
    std::vector<satfix::Edge> loop;
    for (int k = 0; k < n; ++k)
      loop.push_back(satfix::Edge(satfix::ellipse(0, 0, z, 0, 0, 1, r, 0, 0, 1), 2 * pi * k / n,
                                  2 * pi * (k + 1) / n));
    return loop;
  };
  return satfix::faceText(surface, {arcs(0, r0), arcs(z1, r1)});
}

// The frustum of radii 10 at height 0 and 5 at height 10 (its apex at height 20), its
// sine written to the last digit.
inline std::string frustumRecord() {
  std::ostringstream sine;
  sine.precision(17);
  sine << -5.0 / std::sqrt(125.0);
  return coneRecord("0 0 1", "10 0 0", "1", sine.str());
}

// A cone whose axis and radius are finite but whose apex height, R / |sine| squared,
// overflows: R = 1e154, sine -1e-3.
inline std::string coneWhoseApexHeightOverflows() {
  return satfix::faceText(coneRecord("0 0 1", "1e154 0 0", "1", "-1e-3"), twoCircles());
}

// The parabola z = 1.6 x - 0.16 x^2, 0 <= x <= 10, in the plane at y, as one Bezier span
// of degree d >= 2: the quadratic's control points (0, y, 0), (5, y, 8), (10, y, 0) raised to
// degree d, which leaves the curve as it is.
inline std::vector<ON_3dPoint> parabolaPoints(int d, double y) {
  const ON_3dPoint p0(0, y, 0), p1(5, y, 8), p2(10, y, 0);
  std::vector<ON_3dPoint> out;
  for (int i = 0; i <= d; ++i) {
    const double a = double(d - i) * (d - i - 1), b = 2.0 * i * (d - i), c = double(i) * (i - 1);
    const double n = double(d) * (d - 1);
    out.push_back(ON_3dPoint((a * p0.x + b * p1.x + c * p2.x) / n, y, (a * p0.z + b * p1.z + c * p2.z) / n));
  }
  return out;
}

inline ON_NurbsCurve* parabola(int d, double y) {
  const std::vector<ON_3dPoint> cv = parabolaPoints(d, y);
  auto* c = ON_NurbsCurve::New(3, false, d + 1, d + 1);
  for (int i = 0; i <= d; ++i) c->SetCV(i, cv[static_cast<size_t>(i)]);
  for (int k = 0; k < 2 * d; ++k) c->SetKnot(k, k < d ? 0.0 : 1.0);
  return c;
}

// Its length, in closed form: with s = 1.6 - 0.32 x, the integral of sqrt(1 + s^2).
inline double parabolaLength() {
  const double s = 1.6;
  return 2.0 / 0.32 * 0.5 * (s * std::sqrt(1 + s * s) + std::asinh(s));
}

// The parabola extruded from y = 0 to y = 6: a surface of degree `surfaceDegree` along the
// parabola (u) by 1 (v), bounded by the parabola of degree `edgeDegree` at either end and
// the two straight rulings. It develops to a rectangle of the parabola's length by 6.
inline std::string parabolaExtrusion(int surfaceDegree, int edgeDegree) {
  const int d = surfaceDegree;
  const std::vector<ON_3dPoint> near = parabolaPoints(d, 0), far = parabolaPoints(d, 6);
  std::unique_ptr<ON_NurbsSurface> s(ON_NurbsSurface::New(3, false, d + 1, 2, d + 1, 2));
  for (int k = 0; k < 2 * d; ++k) s->SetKnot(0, k, k < d ? 0.0 : 1.0);
  s->SetKnot(1, 0, 0.0);
  s->SetKnot(1, 1, 1.0);
  for (int i = 0; i <= d; ++i) {
    s->SetCV(i, 0, near[static_cast<size_t>(i)]);
    s->SetCV(i, 1, far[static_cast<size_t>(i)]);
  }
  std::unique_ptr<ON_NurbsCurve> a(parabola(edgeDegree, 0)), b(parabola(edgeDegree, 6));
  return satfix::faceText(satfix::splineSurface(*s),
                          {{satfix::Edge(satfix::intcurve(*a), 0, 1),
                            satfix::Edge(satfix::straight(10, 0, 0, 0, 1, 0), 0, 6),
                            satfix::Edge(satfix::intcurve(*b), 0, 1),
                            satfix::Edge(satfix::straight(0, 6, 0, 0, -1, 0), 0, 6)}});
}

// The full cylinder of radius 20 about z from height 0 to 40, cut open along the ruling at
// the angle 0 (its seam, run up and down), with a round hole of radius 5 about the middle
// of the opposite ruling: one closed cubic of `spans` spans through points on the
// cylinder. The hole's loop names that edge 1 + `repeats` times, each by a coedge of its
// own; each further name costs some 50 bytes of text.
inline std::string cylinderWithRepeatedHole(int repeats, int spans = 512) {
  const double pi = std::acos(-1.0), R = 20, H = 40, r = 5;
  const int points = spans + 3;
  std::vector<double> knots(3, 0.0);
  for (int k = 1; k < spans; ++k) knots.push_back(k);
  knots.insert(knots.end(), 3, spans);
  std::vector<ON_4dPoint> hole;
  for (int k = 0; k < points; ++k) {
    // The last point is the first: the cubic closes.
    const double a = 2 * pi * (k % (points - 1)) / (points - 1), angle = pi + r / R * std::cos(a);
    hole.emplace_back(R * std::cos(angle), R * std::sin(angle), H / 2 + r * std::sin(a), 1.0);
  }
  const std::vector<satfix::SharedEdge> edges = {
      {satfix::ellipse(0, 0, 0, 0, 0, 1, R, 0, 0, 1), 0, 2 * pi},
      {satfix::ellipse(0, 0, H, 0, 0, 1, R, 0, 0, 1), 0, 2 * pi},
      {satfix::straight(R, 0, 0, 0, 0, 1), 0, H},
      {satfix::intcurveRecord(3, knots, hole), 0, static_cast<double>(spans)}};
  const std::vector<satfix::Use> outer = {{0, false}, {2, false}, {1, true}, {2, true}};
  const std::vector<satfix::Use> ring(1 + static_cast<size_t>(repeats), satfix::Use{3, false});
  return satfix::sharedFaceText(satfix::coneSurface(R, 0, 1), edges, {outer, ring});
}

}  // namespace hostile
