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

#include "sat_reader.h"

namespace {

std::string ref(int i) { return "$" + std::to_string(i); }

// One shell of faces, each a patch bounded by two straight edges, an arc and a cubic
// intcurve, with parameter-space curves; the surfaces cycle through spline, cone and
// plane records. Faces are added until the text reaches `bytes`.
std::string makeText(size_t bytes) {
  std::vector<std::string> rec = {"body $-1 -1 $-1 $1 $-1 $-1", "lump $-1 -1 $-1 $-1 $2 $0",
                                  "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1"};
  size_t size = 0;
  for (int f = 0; size < bytes; ++f) {
    const int face = static_cast<int>(rec.size());
    const int loop = face + 1, surf = face + 2, co = face + 3, ed = co + 4, cu = ed + 4,
              pc = cu + 4, vx = pc + 4, pt = vx + 2, next = pt + 2;
    const double x = f * 10.0;
    std::ostringstream s;
    s.precision(17);
    rec.push_back("face $-1 -1 $-1 " + ref(next) + " " + ref(loop) + " $2 $-1 " + ref(surf) +
                  " forward single");
    rec.push_back("loop $-1 -1 $-1 $-1 " + ref(co) + " " + ref(face));
    switch (f % 3) {
      case 0:
        s << "spline-surface $-1 -1 $-1 forward { exactsur full nubs 3 3 open open none none 2 2 0 4 "
             "1 4 0 4 1 4";
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) s << " " << x + i << " " << j << " " << 0.1 * i * j;
        s << " } I I I I";
        break;
      case 1:
        s << "cone-surface $-1 -1 $-1 " << x << " 0 0 0 0 1 3 0 0 1 I I 0 1 3 forward I I I I";
        break;
      default:
        s << "plane-surface $-1 -1 $-1 " << x << " 0 0 0 0 1 1 0 0 forward_v I I I I";
    }
    rec.push_back(s.str());
    for (int k = 0; k < 4; ++k)
      rec.push_back("coedge $-1 -1 $-1 " + ref(co + (k + 1) % 4) + " " + ref(co + (k + 3) % 4) +
                    " $-1 " + ref(ed + k) + " forward " + ref(loop) + " " + ref(pc + k));
    for (int k = 0; k < 4; ++k) {
      std::ostringstream e;
      e << "edge $-1 -1 $-1 " << ref(vx + k % 2) << " 0 " << ref(vx + (k + 1) % 2) << " "
        << (k == 2 ? 1.5707963267948966 : 1.0) << " " << ref(co + k) << " " << ref(cu + k)
        << " forward @7 unknown";
      rec.push_back(e.str());
    }
    std::ostringstream c0, c1, c2, c3;
    c0.precision(17);
    c0 << "straight-curve $-1 -1 $-1 " << x << " 0 0 1 0 0 I I";
    c1 << "straight-curve $-1 -1 $-1 " << x + 1 << " 0 0 0 1 0 I I";
    c2 << "ellipse-curve $-1 -1 $-1 " << x << " 1 0 0 0 1 1 0 0 1 I I";
    c3 << "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 2 0 4 1 4 " << x
       << " 1 0 " << x + 0.3 << " 0.7 0 " << x + 0.1 << " 0.3 0 " << x << " 0 0 } I I I I";
    rec.push_back(c0.str());
    rec.push_back(c1.str());
    rec.push_back(c2.str());
    rec.push_back(c3.str());
    for (int k = 0; k < 4; ++k)
      rec.push_back("pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 0 " +
                    std::to_string(k) + " 1 " + std::to_string(k + 1) + " } 0 0");
    rec.push_back("vertex $-1 -1 $-1 " + ref(ed) + " " + ref(pt));
    rec.push_back("vertex $-1 -1 $-1 " + ref(ed + 1) + " " + ref(pt + 1));
    rec.push_back("point $-1 -1 $-1 " + std::to_string(x) + " 0 0");
    rec.push_back("point $-1 -1 $-1 " + std::to_string(x + 1) + " 0 0");
    for (int i = face; i < static_cast<int>(rec.size()); ++i) size += rec[i].size() + 3;
  }
  std::string text = "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 9.9999999999999995e-07 1e-10\n";
  for (const std::string& r : rec) text += r + " #\n";
  return text + "End-of-ACIS-data\n";
}

void BM_ReadSatFile(benchmark::State& state) {
  const std::string text = makeText(static_cast<size_t>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("kv_sat_bench_" + std::to_string(::getpid()) + ".sat"))
                               .string();
  std::ofstream(path, std::ios::binary) << text;
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  size_t entities = 0;
  for (auto _ : state) {
    auto reader = std::make_unique<SatReader>(path.c_str());
    reader->readSatFile();
    entities = reader->entities.size();
    benchmark::DoNotOptimize(reader->cone);
    // Releasing the model is not part of reading it.
    state.PauseTiming();
    reader.reset();
    state.ResumeTiming();
  }
  std::cout.rdbuf(old);
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(static_cast<int64_t>(text.size()));
  state.counters["records"] = static_cast<double>(entities);
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ReadSatFile)
    ->RangeMultiplier(2)
    ->Range(1 << 16, 1 << 23)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
