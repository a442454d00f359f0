// Front-end interpolation of long host point lists.
#include "curve_fitting.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>
#include <cmath>

namespace {

AcGePoint3dArray spiral(int count) {
    AcGePoint3dArray points(count);
    for (int i = 0; i < count; ++i) {
        const double t = 0.001 * i;
        points.append(AcGePoint3d((10 + t) * std::cos(t), (10 + t) * std::sin(t), 0.1 * t));
    }
    return points;
}

bool interpolateOnce(const AcGePoint3dArray& points) {
    int degree = 3;
    AcGeDoubleArray knots;
    AcGePoint3dArray control;
    return interpolatePoints(points, degree, knots, control);
}

void BM_InterpolatePoints(benchmark::State& state) {
    const AcGePoint3dArray points = spiral(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(interpolateOnce(points));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InterpolatePoints)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same once the process heap keeps its pages between fits, as a long-running
// host's does: the fit's own cost, without the first touch of fresh pages. Runs
// last, since the heap setting stays for the rest of the process.
void BM_InterpolatePointsRetainedHeap(benchmark::State& state) {
    static const bool retained = [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        return true;
    }();
    benchmark::DoNotOptimize(retained);
    const AcGePoint3dArray points = spiral(int(state.range(0)));
    benchmark::DoNotOptimize(interpolateOnce(points));  // grows the heap once, untimed
    for (auto _ : state) benchmark::DoNotOptimize(interpolateOnce(points));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InterpolatePointsRetainedHeap)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
