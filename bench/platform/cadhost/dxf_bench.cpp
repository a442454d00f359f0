// The host program's drawing files: a drawing read from its file and written back with an
// entity added, by size; drawings of many layers or many entity kinds, which must cost
// in proportion to their count; and a layer with a name of many megabytes. Reports the time and, as peak_per_byte, the most memory
// held at once while reading and writing, per byte of the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "acadhost.h"
#include "allocation_counter.h"
#include "dbents.h"
#include "dxf_reader.h"
#include "dxf_writer.h"

namespace {

namespace fs = std::filesystem;

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Groups of one entity's head, as a drawing program writes them.
std::string head(const char* type, unsigned long handle, const std::string& layer) {
  char h[24];
  std::snprintf(h, sizeof h, "%lX", handle);
  return std::string("  0\n") + type + "\n  5\n" + h + "\n330\n1F\n100\nAcDbEntity\n  8\n" + layer + "\n";
}

// A drawing made from nothing, with `entities` inserted into its ENTITIES section and
// `layers` into its layer table.
std::string drawingWith(const std::string& layers, const std::string& entities) {
  std::string text = blankDrawing();
  const size_t endtab = text.find("0\nENDTAB\n", text.find("\nLAYER\n"));
  text.insert(endtab, layers);
  const size_t endsec = text.find("0\nENDSEC\n", text.find("\nENTITIES\n"));
  text.insert(endsec, entities);
  return text;
}

// A drawing of about `bytes`: lines, circles, light polylines, texts and splines in turn,
// on twenty layers.
std::string mixedDrawing(size_t bytes) {
  std::string layers, entities;
  for (int l = 0; l < 20; ++l)
    layers += "  0\nLAYER\n  5\n" + std::to_string(100000 + l) +
              "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\nlayer" +
              std::to_string(l) + "\n 70\n0\n 62\n" + std::to_string(l % 7 + 1) + "\n  6\nContinuous\n";
  unsigned long handle = 0x1000;
  for (int i = 0; entities.size() < bytes; ++i) {
    const std::string layer = "layer" + std::to_string(i % 20);
    const double x = i * 0.37, y = i * 1.13;
    switch (i % 5) {
      case 0:
        entities += head("LINE", handle++, layer) + "100\nAcDbLine\n 10\n" + num(x) + "\n 20\n" +
                    num(y) + "\n 30\n0\n 11\n" + num(x + 1) + "\n 21\n" + num(y - 2) + "\n 31\n0\n";
        break;
      case 1:
        entities += head("CIRCLE", handle++, layer) + "100\nAcDbCircle\n 10\n" + num(x) + "\n 20\n" +
                    num(y) + "\n 30\n0\n 40\n" + num(1 + x / 100) + "\n";
        break;
      case 2:
        entities += head("LWPOLYLINE", handle++, layer) + "100\nAcDbPolyline\n 90\n4\n 70\n1\n";
        for (int k = 0; k < 4; ++k)
          entities += " 10\n" + num(x + k) + "\n 20\n" + num(y + k * k) + "\n";
        break;
      case 3:
        entities += head("TEXT", handle++, layer) + "100\nAcDbText\n 10\n" + num(x) + "\n 20\n" +
                    num(y) + "\n 30\n0\n 40\n2.5\n  1\nPart " + std::to_string(i) + "\n100\nAcDbText\n";
        break;
      default:
        entities += head("SPLINE", handle++, layer) +
                    "100\nAcDbSpline\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 74\n0\n"
                    " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 40\n1\n";
        for (int k = 0; k < 4; ++k)
          entities += " 10\n" + num(x + k) + "\n 20\n" + num(y - k) + "\n 30\n" + num(k * 0.5) + "\n";
    }
  }
  return drawingWith(layers, entities);
}

// Reads the drawing from its file and writes it back to another with one line added,
// as cadhost does around the command.
void readAndWriteBack(const fs::path& in, const fs::path& out) {
  std::string text;
  {
    std::ifstream file(in, std::ios::binary | std::ios::ate);
    text.resize(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(&text[0], static_cast<std::streamsize>(text.size()));
  }
  AcDbDatabase* db = kvhost::newDrawing();
  DxfDrawing drawing;
  std::string error;
  if (!readDxf(std::move(text), db, drawing, error)) std::abort();
  std::vector<AcDbObjectId> added = {appendToModelSpace(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)))};
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  DxfWriteReport report;
  if (!writeDxf(drawing.source, added, file, report, error)) std::abort();
  kvhost::closeDrawing();
}

fs::path scratch(const char* name) {
  return fs::temp_directory_path() / ("kv_dxf_bench_" + std::to_string(::getpid()) + "_" + name);
}

void runOnFile(benchmark::State& state, const std::string& text) {
  const fs::path in = scratch("in.dxf"), out = scratch("out.dxf");
  std::ofstream(in, std::ios::binary) << text;
  size_t peak = 0;
  for (auto _ : state) {
    AllocationCounter counter;
    readAndWriteBack(in, out);
    peak = counter.finish().peak;
  }
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.SetComplexityN(state.range(0));
  fs::remove(in);
  fs::remove(out);
}

void BM_ReadAndWriteBack(benchmark::State& state) {
  runOnFile(state, mixedDrawing(static_cast<size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_ReadAndWriteBack)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

// Lines only, on one layer: the smallest entities the host reads, so the most database
// per byte of the file.
void BM_ReadAndWriteBackLines(benchmark::State& state) {
  std::string entities;
  const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
  unsigned long handle = 0x1000;
  for (int i = 0; entities.size() < bytes; ++i)
    entities += head("LINE", handle++, "0") + "100\nAcDbLine\n 10\n" + num(i * 0.37) + "\n 20\n" +
                num(i * 1.13) + "\n 30\n0\n 11\n" + num(i * 0.37 + 1) + "\n 21\n" +
                num(i * 1.13 - 2) + "\n 31\n0\n";
  runOnFile(state, drawingWith("", entities));
}
BENCHMARK(BM_ReadAndWriteBackLines)->Arg(10)->Unit(benchmark::kMillisecond);

// Every entity on a layer of its own: one look-up of a layer per entity.
void BM_Layers(benchmark::State& state) {
  std::string layers, entities;
  for (long i = 0; i < state.range(0); ++i) {
    const std::string name = "Layer_" + std::to_string(i);
    layers += "  0\nLAYER\n  5\n" + std::to_string(100000 + i) +
              "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n" + name +
              "\n 70\n0\n 62\n7\n  6\nContinuous\n";
    entities += head("POINT", 0x1000000 + static_cast<unsigned long>(i), name) +
                "100\nAcDbPoint\n 10\n" + std::to_string(i) + "\n 20\n0\n 30\n0\n";
  }
  runOnFile(state, drawingWith(layers, entities));
}
BENCHMARK(BM_Layers)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One layer whose name is half the drawing (range(0) MB of it), and a point on it: the
// name is held in the host's text by the layer and by the point, and no more often.
void BM_LongLayerName(benchmark::State& state) {
  const std::string name(static_cast<size_t>(state.range(0)) << 20, 'L');
  const std::string layer = "  0\nLAYER\n  5\n100000\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n" +
                            name + "\n 70\n0\n 62\n7\n  6\nContinuous\n";
  runOnFile(state, drawingWith(layer, head("POINT", 0x1000, name) + "100\nAcDbPoint\n 10\n0\n 20\n0\n 30\n0\n"));
}
BENCHMARK(BM_LongLayerName)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// Every entity of a kind of its own that the host does not read.
void BM_UnknownKinds(benchmark::State& state) {
  std::string entities;
  for (long i = 0; i < state.range(0); ++i) {
    const std::string kind = "ACME_PART_" + std::to_string(i);
    entities += head(kind.c_str(), 0x1000000 + static_cast<unsigned long>(i), "0") + " 10\n1\n";
  }
  runOnFile(state, drawingWith("", entities));
}
BENCHMARK(BM_UnknownKinds)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
