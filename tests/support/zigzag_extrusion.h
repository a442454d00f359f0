// The extrusion of a zigzag: a section of one degree-1 B-spline of many spans, swept
// straight along z. It develops to a rectangle as wide as the zigzag is long; the engine's
// tests check that on a few hundred spans, the benchmarks time it on tens of thousands.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "flatten_fixtures.h"
#include "sat_fixtures.h"

namespace zigzag {

constexpr double kStep = 1.0;     // along x, per span
constexpr double kRise = 0.5;     // y of every other corner
constexpr double kHeight = 10.0;  // along z, the rulings' length

// The developed width: every span is as long as the hypotenuse of its step and rise.
inline double length(int spans) { return spans * std::hypot(kStep, kRise); }

// The zigzag at height z through (k kStep, (k % 2) kRise + lift, z), k = 0 to spans, its
// knots 0 to spans; `backwards` runs it from its last corner to its first.
inline ON_NurbsCurve* section(int spans, double z, bool backwards = false, double lift = 0.0) {
  auto* c = ON_NurbsCurve::New(3, true, 2, spans + 1);
  for (int k = 0; k <= spans; ++k) {
    const int at = backwards ? spans - k : k;
    c->SetKnot(k, k);
    c->SetCV(k, ON_3dPoint(at * kStep, (at % 2) * kRise + lift, z));
  }
  return c;
}

// SAT text of the face bounded by the lower zigzag, the ruling up at its end, the upper
// zigzag back and the ruling down at its start, each edge stored the way the loop runs.
// A `lift` moves the upper edge off the surface, that far across the rulings.
inline std::string face(int spans, double lift = 0.0) {
  std::unique_ptr<ON_NurbsCurve> bottom(section(spans, 0.0)), top(section(spans, kHeight));
  std::unique_ptr<ON_NurbsCurve> back(section(spans, kHeight, true, lift));
  std::unique_ptr<ON_NurbsSurface> surface(flatfix::ruledSurface(*bottom, *top));
  const ON_3dPoint end = bottom->PointAtEnd();
  return satfix::faceText(satfix::splineSurface(*surface),
                          {{satfix::Edge(satfix::intcurve(*bottom), 0, spans),
                            satfix::Edge(satfix::straight(end.x, end.y, 0, 0, 0, 1), 0, kHeight),
                            satfix::Edge(satfix::intcurve(*back), 0, spans),
                            satfix::Edge(satfix::straight(0, 0, kHeight, 0, 0, -1), 0, kHeight)}});
}

}  // namespace zigzag
