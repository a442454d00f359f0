// Reading a SAT file in a benchmark: the reader's diagnostics go nowhere (a line per refused
// record or failed number would otherwise be what is measured), and the bytes the reader
// allocates are counted while it reads.
#pragma once

#include <iostream>
#include <memory>
#include <streambuf>
#include <string>

#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "sat_reader.h"

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Standard output goes nowhere while it lives.
struct QuietOutput {
  NullBuffer sink;
  std::streambuf* old = std::cout.rdbuf(&sink);
  ~QuietOutput() { std::cout.rdbuf(old); }
};

// Reads the file once per iteration, quietly; the count of the last reading, and in
// `records` how many record objects it made. Releasing the model is not timed.
inline AllocationCount measureReading(benchmark::State& state, const std::string& path, size_t& records) {
  QuietOutput quiet;
  AllocationCount allocated;
  for (auto _ : state) {
    AllocationCounter counter;
    auto reader = std::make_unique<SatReader>(path.c_str());
    reader->readSatFile();
    allocated = counter.finish();
    records = reader->entities.size();
    state.PauseTiming();
    reader.reset();
    state.ResumeTiming();
  }
  return allocated;
}
