// Front-end interpolation of long host point lists.
#include "curve_fitting.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <climits>
#include <cmath>

namespace {

// Point counts of the fits, 20k and 200k among them: a tenfold count should cost
// tenfold time.
void pointCounts(benchmark::internal::Benchmark* b) {
    for (int count : {10000, 20000, 100000, 200000, 1000000}) b->Arg(count);
    b->Unit(benchmark::kMillisecond);
}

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

// What one cubic fit allocates, its knot and control point arrays included, per data
// point and in blocks, beside its time.
void countAllocations(benchmark::State& state, const AcGePoint3dArray& points) {
    AllocationCounter counter;
    benchmark::DoNotOptimize(interpolateOnce(points));
    const AllocationCount count = counter.finish();
    if (!count.counted) return;
    state.counters["bytes_per_point"] = double(count.bytes) / double(points.length());
    state.counters["allocations"] = double(count.blocks);
}

void BM_InterpolatePoints(benchmark::State& state) {
    const AcGePoint3dArray points = spiral(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(interpolateOnce(points));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    countAllocations(state, points);
}
BENCHMARK(BM_InterpolatePoints)->Apply(pointCounts);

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
BENCHMARK(BM_InterpolatePointsRetainedHeap)->Apply(pointCounts);

}  // namespace
