// Global interpolation of long point lists: the banded system keeps it linear.
#include "curve_toolbox.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <climits>
#include <vector>

namespace {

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

void BM_GlobalInterpolation(benchmark::State& state) {
    const std::vector<Point3> Q = spiral(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fitOnce(Q));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GlobalInterpolation)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_GlobalInterpolationRetainedHeap)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
