// Faces whose values reach beyond the range of a double once they are used, although each
// number of the text reads: the engine's, the command's and the host program's tests
// share them, and the whole-road fuzzer's corpus holds them as named seeds.
#pragma once

#include <cmath>
#include <memory>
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

// A cone whose axis and radius are finite but whose apex height, R / |sine| squared,
// overflows: R = 1e154, sine -1e-3.
inline std::string coneWhoseApexHeightOverflows() {
  return satfix::faceText(coneRecord("0 0 1", "1e154 0 0", "1", "-1e-3"), twoCircles());
}

}  // namespace hostile
