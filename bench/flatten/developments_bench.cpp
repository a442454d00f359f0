// Developing cone and cylinder faces of eight edges, read once from SAT text: patches whose
// seam runs along a ruling, and full faces whose circles start at different angles, so
// that the seam cuts one of them and the pieces are joined again. A closed extrusion of
// lines and arcs, and extrusions of a zigzag section of 40 to 40,000 spans, whose cost
// should grow with the section's size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sat_fixtures.h"
#include "sat_flattening.h"
#include "zigzag_extrusion.h"

namespace {

// A circle about z through (r cos a, r sin a, z), counterclockwise from there.
satfix::Edge arc(double r, double z, double a, double w) {
  return satfix::Edge(satfix::ellipse(0, 0, z, 0, 0, 1, r * std::cos(a), r * std::sin(a), 0, 1), 0, w);
}

// The same arc as a rational NURBS intcurve, as modellers write a B-spline edge.
satfix::Edge nurbsArc(double r, double z, double a, double w) {
  const ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)), r),
                   ON_Interval(a, a + w));
  ON_NurbsCurve c;
  arc.GetNurbForm(c);
  return satfix::Edge(satfix::intcurve(c), c.Domain()[0], c.Domain()[1]);
}

typedef satfix::Edge (*ArcFn)(double r, double z, double a, double w);

satfix::Edge ruling(double r0, double r1, double h, double a) {
  const double c = std::cos(a), s = std::sin(a);
  const double dx = (r1 - r0) * c, dy = (r1 - r0) * s, len = std::sqrt(dx * dx + dy * dy + h * h);
  return satfix::Edge(satfix::straight(r0 * c, r0 * s, 0, dx / len, dy / len, h / len), 0, len);
}

// A patch of eight edges: the base and the top arcs each in three pieces, two rulings.
std::string patchText(const std::string& surface, double r0, double r1, double h, ArcFn arc = ::arc) {
  const double a = 2.0, w = 2.4, p = w / 3;
  return satfix::faceText(surface, {{arc(r0, 0, a, p), arc(r0, 0, a + p, p), arc(r0, 0, a + 2 * p, p),
                                     ruling(r0, r1, h, a + w), arc(r1, h, a + 2 * p, p),
                                     arc(r1, h, a + p, p), arc(r1, h, a, p), ruling(r0, r1, h, a)}});
}

// A full face of eight edges: two circles of four arcs each, starting at different angles,
// so that the seam has to cut one of them.
std::string fullText(const std::string& surface, double r0, double r1, double h, ArcFn arc = ::arc) {
  const double q = 2 * 3.141592653589793 / 4;
  std::vector<satfix::Edge> bottom, top;
  for (int k = 0; k < 4; ++k) {
    bottom.push_back(arc(r0, 0, 0.3 + k * q, q));
    top.push_back(arc(r1, h, 1.1 + k * q, q));
  }
  return satfix::faceText(surface, {bottom, top});
}

// The face read once, then developed as the command develops it, with its cone and its
// apex flag.
void developFace(benchmark::State& state, const std::string& text) {
  std::unique_ptr<SatReader> reader = satfix::readText(text);
  SatFace face;
  const bool taken = takeSatFace(*reader, face);
  size_t count = 0;
  for (const auto& loop : face.edgeLoops) count += loop.size();
  if (!taken || !face.cone || count != 8)
    state.SkipWithError("the face is not a cone face of eight edges");
  for (auto _ : state) {
    bool flattened = false;
    std::unique_ptr<SurfaceFlattener> f = flattenSatFace(face, kCommandGridIntervals, flattened);
    if (!flattened) state.SkipWithError("the face did not develop");
    benchmark::DoNotOptimize(f->outline().data());
  }
}

const double kSine = -5.0 / std::sqrt(125.0), kCosine = 10.0 / std::sqrt(125.0);

void BM_DevelopConePatchOfEightEdges(benchmark::State& state) {
  developFace(state, patchText(satfix::coneSurface(10, kSine, kCosine), 10, 5, 10));
}
BENCHMARK(BM_DevelopConePatchOfEightEdges)->Unit(benchmark::kMillisecond);

void BM_DevelopFullConeOfEightEdges(benchmark::State& state) {
  developFace(state, fullText(satfix::coneSurface(10, kSine, kCosine), 10, 5, 10));
}
BENCHMARK(BM_DevelopFullConeOfEightEdges)->Unit(benchmark::kMillisecond);

void BM_DevelopCylinderPatchOfEightEdges(benchmark::State& state) {
  developFace(state, patchText(satfix::coneSurface(10, 0, 1), 10, 10, 20));
}
BENCHMARK(BM_DevelopCylinderPatchOfEightEdges)->Unit(benchmark::kMillisecond);

void BM_DevelopFullCylinderOfEightEdges(benchmark::State& state) {
  developFace(state, fullText(satfix::coneSurface(10, 0, 1), 10, 10, 20));
}
BENCHMARK(BM_DevelopFullCylinderOfEightEdges)->Unit(benchmark::kMillisecond);

// The same faces with their arcs as NURBS edges, whose development is followed between
// the samples.
void BM_DevelopConePatchOfEightSplineEdges(benchmark::State& state) {
  developFace(state, patchText(satfix::coneSurface(10, kSine, kCosine), 10, 5, 10, nurbsArc));
}
BENCHMARK(BM_DevelopConePatchOfEightSplineEdges)->Unit(benchmark::kMillisecond);

void BM_DevelopFullConeOfEightSplineEdges(benchmark::State& state) {
  developFace(state, fullText(satfix::coneSurface(10, kSine, kCosine), 10, 5, 10, nurbsArc));
}
BENCHMARK(BM_DevelopFullConeOfEightSplineEdges)->Unit(benchmark::kMillisecond);

void BM_DevelopFullCylinderOfEightSplineEdges(benchmark::State& state) {
  developFace(state, fullText(satfix::coneSurface(10, 0, 1), 10, 10, 20, nurbsArc));
}
BENCHMARK(BM_DevelopFullCylinderOfEightSplineEdges)->Unit(benchmark::kMillisecond);

// The face taken from the text read, developed as the command does, as an extrusion.
void developExtrusion(benchmark::State& state, SatReader& reader) {
  SatFace face;
  if (!takeSatFace(reader, face)) state.SkipWithError("the face was not taken");
  for (auto _ : state) {
    bool flattened = false;
    std::unique_ptr<SurfaceFlattener> f = flattenSatFace(face, kCommandGridIntervals, flattened);
    if (!flattened || f->getSurfaceKind() != kKindExtrusion)
      state.SkipWithError("the face did not develop as an extrusion");
    benchmark::DoNotOptimize(f->outline().data());
  }
}

// The closed extrusion of a rectangle of 12 by 6 with corners rounded to 1.5 (four lines
// and four quarter arcs), 7 high, bounded by its two profiles.
void BM_DevelopClosedExtrusionOfLinesAndArcs(benchmark::State& state) {
  SatReader reader((std::string(KV_SOURCE_DIR) + "/bench/flatten/faces/closed-extrusion-lines-arcs.sat").c_str());
  reader.readSatFile();
  developExtrusion(state, reader);
}
BENCHMARK(BM_DevelopClosedExtrusionOfLinesAndArcs)->Unit(benchmark::kMillisecond);

// 40 to 40,000 spans, to see the cost grow with the section.
void overThreeDecades(benchmark::internal::Benchmark* b) {
  b->Arg(40)->Arg(400)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();
}

// The zigzag extrusion of state.range(0) spans, read once.
void BM_DevelopZigzagExtrusion(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  std::unique_ptr<SatReader> reader = satfix::readText(zigzag::face(spans));
  developExtrusion(state, *reader);
  state.SetComplexityN(spans);
}
BENCHMARK(BM_DevelopZigzagExtrusion)->Apply(overThreeDecades);

// The same face with its upper edge 40 units off the surface: every point of that edge lies
// off the section and is measured at its nearest point there.
void BM_DevelopZigzagEdgeOffTheSurface(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  std::unique_ptr<SatReader> reader = satfix::readText(zigzag::face(spans, 40.0));
  developExtrusion(state, *reader);
  state.SetComplexityN(spans);
}
BENCHMARK(BM_DevelopZigzagEdgeOffTheSurface)->Apply(overThreeDecades);

}  // namespace
