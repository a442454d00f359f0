// Closest points on bicubic surfaces and arc length of a long cubic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geell3d.h"
#include "genurbsf.h"
#include "test_shapes.h"

namespace {

// Points on the surface and up to 0.3 off it on either side, spread over the patch.
std::vector<AcGePoint3d> probePoints(const AcGeSurface& s) {
  std::vector<AcGePoint3d> pts;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      const AcGePoint2d uv((i + 0.37) / 16.0, (j + 0.61) / 16.0);
      AcGeVector3dArray d;
      AcGeVector3d n;
      const AcGePoint3d p = s.evalPoint(uv, 1, d, n);
      const double off = ((i * 16 + j) % 3 - 1) * 0.3;
      pts.push_back(p + n * off);
    }
  return pts;
}

// Closest points on the bicubic patch of n by n control points.
void closestPoints(benchmark::State& state, int n) {
  auto surface = acge_test::bicubicPatch(n);
  const std::vector<AcGePoint3d> pts = probePoints(*surface);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface->closestPointTo(pts[k]));
    k = (k + 1) % pts.size();
  }
}

void BM_SurfaceClosestPoint(benchmark::State& state) { closestPoints(state, 10); }
BENCHMARK(BM_SurfaceClosestPoint)->Unit(benchmark::kMicrosecond);

// The same on patches of state.range(0) squared control points: a search costs what one of
// a few spans does, whatever the net.
void BM_SurfaceClosestPointManySpans(benchmark::State& state) {
  closestPoints(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SurfaceClosestPointManySpans)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CurveLength(benchmark::State& state) {
  const AcGeNurbCurve3d c = acge_test::wavyCubic(20);
  for (auto _ : state) benchmark::DoNotOptimize(c.length(c.startParam(), c.endParam()));
}
BENCHMARK(BM_CurveLength)->Unit(benchmark::kMicrosecond);

// The same cubic as the converters hand it over: rational, every weight 1.
void BM_CurveLengthUnitWeights(benchmark::State& state) {
  const AcGeNurbCurve3d plain = acge_test::wavyCubic(20);
  int degree;
  bool rational, periodic;
  AcGeKnotVector knots;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  plain.getDefinitionData(degree, rational, periodic, knots, points, weights);
  for (int i = 0; i < points.length(); ++i) weights.append(1.0);
  const AcGeNurbCurve3d c(degree, knots, points, weights);
  for (auto _ : state) benchmark::DoNotOptimize(c.length(c.startParam(), c.endParam()));
}
BENCHMARK(BM_CurveLengthUnitWeights)->Unit(benchmark::kMicrosecond);

// A genuinely rational curve: a circle of four quarter arcs, through the core's own quadrature.
void BM_CircleLength(benchmark::State& state) {
  const AcGeNurbCurve3d c(AcGeEllipArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 5.0, 5.0));
  for (auto _ : state) benchmark::DoNotOptimize(c.length(c.startParam(), c.endParam()));
}
BENCHMARK(BM_CircleLength)->Unit(benchmark::kMicrosecond);

}  // namespace
