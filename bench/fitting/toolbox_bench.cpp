// Global interpolation of long point lists: the banded system keeps it linear.
#include "curve_toolbox.h"

#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <climits>
#include <vector>

namespace {

// Point counts of the fits, 20k and 200k among them: a tenfold count should cost
// tenfold time.
void pointCounts(benchmark::internal::Benchmark* b) {
    for (int count : {10000, 20000, 100000, 200000, 1000000}) b->Arg(count);
    b->Unit(benchmark::kMillisecond);
}

std::vector<Point3> spiral(int count) {
    std::vector<Point3> Q(count);
    for (int i = 0; i < count; ++i) {
        const double t = 0.001 * i;
        Q[i] = {(10 + t) * std::cos(t), (10 + t) * std::sin(t), 0.1 * t};
    }
    return Q;
}

// One cubic through all points, in a registry of its own, released at once.
uint8_t fitOnce(const std::vector<Point3>& Q) {
    const Point3 none[2] = {};
    StorageRecord storage;
    initStorage(&storage);
    CurveRecord curve;
    initCurveRecord(&curve);
    const uint8_t result = N_FITGCH(Q.data(), int32_t(Q.size()) - 1, 3, none, 0, none, 0,
                                    kParamChord, &curve, &storage);
    freeStorage(&storage);
    return result;
}

// What one fit allocates, per data point and in blocks, beside its time.
void countAllocations(benchmark::State& state, const std::vector<Point3>& Q) {
    AllocationCounter counter;
    benchmark::DoNotOptimize(fitOnce(Q));
    const AllocationCount count = counter.finish();
    if (!count.counted) return;
    state.counters["bytes_per_point"] = double(count.bytes) / double(Q.size());
    state.counters["allocations"] = double(count.blocks);
}

void BM_GlobalInterpolation(benchmark::State& state) {
    const std::vector<Point3> Q = spiral(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fitOnce(Q));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    countAllocations(state, Q);
}
BENCHMARK(BM_GlobalInterpolation)->Apply(pointCounts);

// The same once the process heap keeps its pages between fits, as a long-running
// host's does: the fit's own cost, without the first touch of fresh pages. Runs
// last, since the heap setting stays for the rest of the process.
void BM_GlobalInterpolationRetainedHeap(benchmark::State& state) {
    static const bool retained = [] {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, INT_MAX);
        return true;
    }();
    benchmark::DoNotOptimize(retained);
    const std::vector<Point3> Q = spiral(int(state.range(0)));
    benchmark::DoNotOptimize(fitOnce(Q));  // grows the heap once, untimed
    for (auto _ : state) benchmark::DoNotOptimize(fitOnce(Q));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GlobalInterpolationRetainedHeap)->Apply(pointCounts);

}  // namespace
