// Point evaluation on NURBS curves and surfaces, the innermost operation of flattening.
#include <benchmark/benchmark.h>

#include <cmath>

#include "opennurbs.h"

namespace {

// Clamped uniform knots of the given order and control point count over [0, 1].
void setUniformKnots(int order, int count, double* knots) {
  // Knots follow the library's count of order + count - 2, with no outermost knot at either end;
  // clamping k - (order - 2) to [0, spans] repeats each end order - 1 times. For order 4 and 10
  // points, spans is 7, giving 0,0,0,1/7,…,6/7,1,1,1.
  const int spans = count - order + 1;
  for (int k = 0; k < order + count - 2; ++k) {
    const int i = std::min(std::max(k - (order - 2), 0), spans);
    knots[k] = static_cast<double>(i) / spans;
  }
}

ON_NurbsCurve cubicCurve(bool rational) {
  ON_NurbsCurve c(3, rational, 4, 10);
  for (int i = 0; i < 10; ++i) {
    // Points are stored weighted as (x·w, y·w, z·w, w), so the weights 1.0, 1.1 and 1.2 change
    // only the rational curve's shape between points, never the points themselves.
    const double w = rational ? 1.0 + 0.1 * (i % 3) : 1.0;
    c.SetCV(i, ON_4dPoint(i * w, std::sin(i) * w, std::cos(0.5 * i) * w, w));
  }
  // Twelve knots: order 4 plus 10 control points minus 2.
  double knots[12];
  setUniformKnots(4, 10, knots);
  for (int k = 0; k < 12; ++k) c.SetKnot(k, knots[k]);
  return c;
}

ON_NurbsSurface bicubicSurface(bool rational) {
  ON_NurbsSurface s(3, rational, 4, 4, 10, 10);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      // Weights cycle with i + j so that neighbouring rows differ.
      const double w = rational ? 1.0 + 0.1 * ((i + j) % 3) : 1.0;
      s.SetCV(i, j, ON_4dPoint(i * w, j * w, std::sin(0.3 * i * j) * w, w));
    }
  double knots[12];
  setUniformKnots(4, 10, knots);
  for (int k = 0; k < 12; ++k) {
    s.SetKnot(0, k, knots[k]);
    s.SetKnot(1, k, knots[k]);
  }
  return s;
}

void BM_CubicCurvePoint(benchmark::State& state) {
  const ON_NurbsCurve c = cubicCurve(state.range(0) != 0);
  double t = 0.0, p[3];
  for (auto _ : state) {
    // Zero derivatives and a stride of 3, so p receives only the point.
    c.Evaluate(t, 0, 3, p);
    benchmark::DoNotOptimize(p);
    // Stepping by 0.0137 and wrapping back into [0, 1] makes successive calls visit all seven
    // spans.
    t += 0.0137;
    if (t > 1.0) t -= 1.0;
  }
}
BENCHMARK(BM_CubicCurvePoint)->Arg(0)->Arg(1)->ArgName("rational");

void BM_CubicCurvePointAt(benchmark::State& state) {
  const ON_NurbsCurve c = cubicCurve(false);
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.PointAt(t));
    t += 0.0137;
    if (t > 1.0) t -= 1.0;
  }
}
BENCHMARK(BM_CubicCurvePointAt);

void BM_BicubicSurfacePoint(benchmark::State& state) {
  const ON_NurbsSurface s = bicubicSurface(state.range(0) != 0);
  // u and v step by different amounts, so the pair wanders over the whole square.
  double u = 0.0, v = 0.5, p[3];
  for (auto _ : state) {
    s.Evaluate(u, v, 0, 3, p, 0, nullptr);
    benchmark::DoNotOptimize(p);
    u += 0.0137;
    v += 0.0071;
    if (u > 1.0) u -= 1.0;
    if (v > 1.0) v -= 1.0;
  }
}
BENCHMARK(BM_BicubicSurfacePoint)->Arg(0)->Arg(1)->ArgName("rational");

void BM_BicubicSurfaceFirstDerivatives(benchmark::State& state) {
  const ON_NurbsSurface s = bicubicSurface(true);
  double u = 0.0, v = 0.5, p[9];
  for (auto _ : state) {
    // With one derivative order, p holds the point, ∂/∂u and ∂/∂v, three doubles each, hence nine.
    s.Evaluate(u, v, 1, 3, p, 0, nullptr);
    benchmark::DoNotOptimize(p);
    u += 0.0137;
    v += 0.0071;
    if (u > 1.0) u -= 1.0;
    if (v > 1.0) v -= 1.0;
  }
}
BENCHMARK(BM_BicubicSurfaceFirstDerivatives);

}  // namespace
