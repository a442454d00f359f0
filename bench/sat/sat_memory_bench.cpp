// What the reader holds at most while it reads large texts, against the text's size: one
// spline surface of over a million control points, a ring of many compact edges (arcs of
// two circles, each circle one curve record shared by its arcs), and faces of every kind
// of record as modellers write them. Reports the time, the peak of the bytes allocated
// while reading (the allocation counter stands in for the C allocator) per byte of text,
// per control point, edge or record, and what a record still holds once read; the whole
// road (reader, loops, engine) is measured against the host's line as well.
//
// KV_BENCH_DUMP=folder also writes every generated text there, to be run through the host
// program by hand.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "reading_measure.h"
#include "sat_bench_texts.h"
#include "sat_flattening.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMegabyte = 1 << 20;

// Writes the text to a file of its own (and to KV_BENCH_DUMP when set); removed with it.
struct TextFile {
  TextFile(const std::string& name, const std::string& text)
      : path((fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".sat")).string()) {
    std::ofstream(path, std::ios::binary) << text;
    if (const char* dump = std::getenv("KV_BENCH_DUMP")) {
      fs::create_directories(dump);
      std::ofstream(fs::path(dump) / (name + ".sat"), std::ios::binary) << text;
    }
  }
  ~TextFile() { fs::remove(path); }
  std::string path;
};

// Reads the file once per iteration: the reader's peak while reading, what it holds once
// read, per byte of text and per `unitName` (`units` of them).
void readOnly(benchmark::State& state, const std::string& text, const TextFile& file, double units,
              const char* unitName) {
  size_t records = 0;
  const AllocationCount allocated = measureReading(state, file.path, records);
  state.counters["text_MB"] = static_cast<double>(text.size()) / kMegabyte;
  state.counters["records"] = static_cast<double>(records);
  if (allocated.counted) {
    const std::string per = std::string("_per_") + unitName;
    state.counters["peak_MB"] = static_cast<double>(allocated.peak) / kMegabyte;
    state.counters["peak_per_text_byte"] = static_cast<double>(allocated.peak) / text.size();
    state.counters["peak" + per] = static_cast<double>(allocated.peak) / units;
    state.counters["held" + per] = static_cast<double>(allocated.held) / units;
    state.counters["text" + per] = static_cast<double>(text.size()) / units;
  }
}

// The whole road in-process (reader, loops, engine); its peak and whether it developed.
void wholeRoad(benchmark::State& state, const std::string& text, const TextFile& file) {
  QuietOutput quiet;
  AllocationCount allocated;
  bool developed = false;
  for (auto _ : state) {
    AllocationCounter counter;
    {
      SatFlattening road(file.path.c_str());
      developed = road.flatten();
    }
    allocated = counter.finish();
  }
  state.counters["text_MB"] = static_cast<double>(text.size()) / kMegabyte;
  state.counters["developed"] = developed;
  if (allocated.counted) {
    state.counters["peak_MB"] = static_cast<double>(allocated.peak) / kMegabyte;
    // The line a host run must keep: 64 MB plus 8 bytes per byte of text.
    state.counters["line_MB"] = 64 + 8 * static_cast<double>(text.size()) / kMegabyte;
  }
}

void BM_ReadLargeSplineSurface(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = sattext::splineFace(n);
  const TextFile file("kv_spline_surface_" + std::to_string(n), text);
  readOnly(state, text, file, static_cast<double>(n) * n, "control_point");
}
BENCHMARK(BM_ReadLargeSplineSurface)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LargeSplineSurfaceThroughTheRoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = sattext::splineFace(n);
  const TextFile file("kv_spline_surface_road_" + std::to_string(n), text);
  wholeRoad(state, text, file);
}
BENCHMARK(BM_LargeSplineSurfaceThroughTheRoad)->Arg(1200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadCompactRing(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = sattext::compactRing(n);
  const TextFile file("kv_compact_ring_" + std::to_string(2 * n + 2), text);
  readOnly(state, text, file, 2.0 * n + 2, "edge");
}
BENCHMARK(BM_ReadCompactRing)->Arg(4999)->Arg(49999)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CompactRingThroughTheRoad(benchmark::State& state) {
  const long n = state.range(0);
  const std::string text = sattext::compactRing(n);
  const TextFile file("kv_compact_ring_road_" + std::to_string(2 * n + 2), text);
  wholeRoad(state, text, file);
}
BENCHMARK(BM_CompactRingThroughTheRoad)->Arg(49999)->Unit(benchmark::kMillisecond)->Iterations(1);

// Faces of every kind of record (spline, cone and plane surfaces; straight, ellipse and
// intcurve edges; pcurves, vertices, points): what one record costs.
void BM_ReadTypicalFaces(benchmark::State& state) {
  const std::string text = sattext::typicalFaces(static_cast<size_t>(state.range(0)));
  const TextFile file("kv_typical_faces_" + std::to_string(state.range(0)), text);
  // Every record of the text ends with " #\n".
  size_t records = 0;
  for (size_t at = text.find(" #\n"); at != std::string::npos; at = text.find(" #\n", at + 1)) ++records;
  readOnly(state, text, file, static_cast<double>(records), "record");
}
BENCHMARK(BM_ReadTypicalFaces)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
