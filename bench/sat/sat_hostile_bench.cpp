// What the reader spends on hostile texts and long boundaries: text of nothing but empty
// records, and a single-loop boundary of thousands of edges taken the whole road (reader,
// loops, engine). Reports the bytes allocated while reading (the allocation counter stands
// in for the C allocator) per record or per edge.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "reading_measure.h"
#include "sat_fixtures.h"
#include "sat_flattening.h"

namespace {

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string(name) + "_" + std::to_string(::getpid()) + ".sat"))
      .string();
}

// `count` empty records: after a header of one line, "#" repeated (the text is then
// unnumbered, each empty piece a record of its own position), or behind a first record
// "-0 body $-1 " (numbered: each empty piece is refused).
std::string emptyRecords(size_t count, bool numbered) {
  std::string text = "700 0 1 0\n";
  if (numbered) text += "-0 body $-1 ";
  text.append(count, '#');
  return text + "\nEnd-of-ACIS-data\n";
}

void BM_EmptyRecords(benchmark::State& state, bool numbered) {
  const size_t count = static_cast<size_t>(state.range(0));
  const std::string path = tempPath("kv_empty_records");
  std::ofstream(path, std::ios::binary) << emptyRecords(count, numbered);
  size_t records = 0;
  const AllocationCount allocated = measureReading(state, path, records);
  std::filesystem::remove(path);
  state.counters["records"] = static_cast<double>(records);
  if (allocated.counted)
    state.counters["bytes_per_record"] = static_cast<double>(allocated.bytes) / static_cast<double>(count);
}
BENCHMARK_CAPTURE(BM_EmptyRecords, unnumbered, false)
    ->Arg(1 << 20)->Arg(6 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_EmptyRecords, numbered, true)
    ->Arg(1 << 20)->Arg(6 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

// A single loop round a cylinder patch, its base and top arcs each cut into n arcs: 2 n + 2
// edges, read and developed as the command does it.
void BM_LongRingThroughTheRoad(benchmark::State& state) {
  const int arcs = static_cast<int>(state.range(0));
  const std::string text =
      satfix::faceText(satfix::coneSurface(10, 0, 1), {satfix::cylinderPatchRing(10, 20, 2.0, arcs)});
  const std::string path = tempPath("kv_long_ring");
  std::ofstream(path, std::ios::binary) << text;
  QuietOutput quiet;
  AllocationCount allocated;
  size_t curves = 0;
  bool developed = false;
  for (auto _ : state) {
    AllocationCounter counter;
    SatFlattening road(path.c_str());
    developed = road.flatten();
    allocated = counter.finish();
    curves = 0;
    if (road.engine())
      for (const auto& row : road.engine()->outline()) curves += row.size();
  }
  std::filesystem::remove(path);
  state.counters["edges"] = 2.0 * arcs + 2;
  state.counters["developed"] = developed;
  state.counters["curves"] = static_cast<double>(curves);
  state.counters["text_MB"] = static_cast<double>(text.size()) / (1 << 20);
  if (allocated.counted) state.counters["allocated_MB"] = static_cast<double>(allocated.bytes) / (1 << 20);
}
BENCHMARK(BM_LongRingThroughTheRoad)->Arg(4999)->Arg(5001)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
