// Reading a SAT text: cutting, record objects, links and geometry, by text size.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "sat_bench_texts.h"
#include "sat_reader.h"

namespace {

void BM_ReadSatFile(benchmark::State& state) {
  const std::string text = sattext::typicalFaces(static_cast<size_t>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kv_sat_bench_" + std::to_string(::getpid()) + ".sat"))
                               .string();
  std::ofstream(path, std::ios::binary) << text;
  std::ostringstream sink;
  // Output written to std::cout during the loop goes into a string stream instead of the terminal;
  // the old buffer is put back after the loop.
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  size_t entities = 0;
  for (auto _ : state) {
    auto reader = std::make_unique<SatReader>(path.c_str());
    reader->readSatFile();
    // Only the last iteration's record count survives, for the "records" counter.
    entities = reader->entities.size();
    benchmark::DoNotOptimize(reader->cone);
    // Releasing the model is not part of reading it.
    state.PauseTiming();
    reader.reset();
    state.ResumeTiming();
  }
  std::cout.rdbuf(old);
  std::filesystem::remove(path);
  // Throughput counts the whole text once per iteration: for example, 10 iterations over a
  // 65,536-byte text report 655,360 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
  state.counters["records"] = static_cast<double>(entities);
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
// Sizes double from 65,536 to 8,388,608 bytes, eight runs. The linear fit uses the actual text
// length given to SetComplexityN, not the range value.
BENCHMARK(BM_ReadSatFile)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
