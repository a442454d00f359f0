// Reading a doubly curved B-spline face, classifying it, the eight grid layouts and the
// outline, with the command's 88 by 88 intervals.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>

#include "sat_reader.h"
#include "surface_flattener.h"

namespace {

const std::string kSaddle = std::string(KV_SOURCE_DIR) + "/examples/bspline-saddle.sat";

void BM_FlattenSaddleFromSat(benchmark::State& state) {
  for (auto _ : state) {
    SatReader reader(kSaddle.c_str());
    reader.readSatFile();
    LoopList edges, params;
    reader.getEdgeLoops(edges);
    reader.getParamLoops(params);
    SurfaceFlattener f(88, 88, reader.getSurfaceHolder(), edges, params);
    f.setApexLoop(reader.apexLoop);
    const bool ok = f.flatten();
    if (!ok || f.getSurfaceKind() != kKindGeneral || f.outline().empty())
      state.SkipWithError("the saddle did not flatten by the grid method");
    benchmark::DoNotOptimize(f.outline().data());
  }
}
BENCHMARK(BM_FlattenSaddleFromSat)->Unit(benchmark::kMillisecond);

void BM_FlattenSaddleOnly(benchmark::State& state) {
  SatReader reader(kSaddle.c_str());
  reader.readSatFile();
  LoopList edges, params;
  reader.getEdgeLoops(edges);
  reader.getParamLoops(params);
  for (auto _ : state) {
    SurfaceFlattener f(88, 88, reader.getSurfaceHolder(), edges, params);
    f.flatten();
    benchmark::DoNotOptimize(f.outline().data());
  }
}
BENCHMARK(BM_FlattenSaddleOnly)->Unit(benchmark::kMillisecond);

}  // namespace
