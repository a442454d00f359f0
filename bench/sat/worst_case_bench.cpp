// Hostile SAT texts of up to 1 MB (one of 4 MB) through the whole host program: cadhost
// reads the text as the picked surface, runs plenvar with one picked point and writes the
// drawing. Each case makes one kind of work as large as the text allows: loop chains that
// come back, rings that never close, curves with outlying control points, edges over huge
// ranges or angles, one hard curve shared by every edge, cone records with extreme ratios
// among many records, faces with thousands of boundary curves, a ring that names one edge
// again and again, and one edge of 100,000 spans. Reports the wall time of a run, the host
// program's peak memory (peak_MB) and the size of the drawing it wrote over the text's
// (out_ratio; 0 when nothing was written), beside what a text of its size may take
// (limit_s, limit_MB).
//
// KV_BENCH_DUMP=folder also writes every generated text there, to be replayed by hand;
// KV_BENCH_BYTES=n makes every text up to n bytes instead (small texts amplify most).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "hostile_fixtures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;
constexpr size_t kMegabyte = 1 << 20;
constexpr int kMaxRing = 10000;  // the ring lengths the cases go up to

std::string ref(long i) { return "$" + std::to_string(i); }

std::string num(double v) {
  std::ostringstream s;
  s.precision(17);
  s << v;
  return s.str();
}

// The surfaces a face may lie on.
enum class Surface { kPlane, kCylinder, kCone, kSpline };

std::string surfaceRecord(Surface s, double radius, double ratio) {
  switch (s) {
    case Surface::kPlane:
      return "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I";
    case Surface::kCylinder:
      return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + num(radius) + " 0 0 " + num(ratio) +
             " I I 0 1 " + num(radius) + " forward I I I I";
    case Surface::kCone:
      return "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " + num(radius) + " 0 0 " + num(ratio) +
             " I I -0.4472135954999579 0.8944271909999159 " + num(radius) + " forward I I I I";
    case Surface::kSpline:
    default: {
      // A gently curved bicubic patch over [-r, r] x [-r, r].
      std::ostringstream t;
      t.precision(17);
      t << "spline-surface $-1 -1 $-1 forward { exactsur full nubs 3 3 open open none none 2 2 "
           "0 3 1 3 0 3 1 3";
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          t << " " << radius * (2.0 * i / 3 - 1) << " " << radius * (2.0 * j / 3 - 1) << " "
            << 0.1 * radius * ((i == 1 || i == 2) && (j == 1 || j == 2));
      t << " } I I I I";
      return t.str();
    }
  }
}

// One boundary edge: its curve record (empty: it shares the curve of the first edge) and
// its parameter range.
struct Edge {
  std::string curve;
  double t0, t1;
};

// A version 7 text of one face on `surface` with one loop of the given edges. Records: 0
// body, 1 lump, 2 shell, 3 face, 4 surface, 5 loop, then the coedges, the edges and the
// curves. `loopBack` makes the loop name itself as its next loop; `ringBack` makes the
// last coedge name the second instead of the first, so that the ring never closes.
std::string faceText(const std::string& surface, const std::vector<Edge>& edges, bool loopBack,
                     bool ringBack) {
  const long n = static_cast<long>(edges.size());
  const long co = 6, ed = co + n, cu = ed + n;
  std::string t = "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 9.9999999999999995e-07 1e-10\n";
  t.reserve(kMegabyte + kMegabyte / 4);
  t += "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\n";
  t += "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\nface $-1 -1 $-1 $-1 $5 $2 $-1 $4 forward single #\n";
  t += surface + " #\n";
  t += "loop $-1 -1 $-1 " + std::string(loopBack ? "$5" : "$-1") + " $6 $3 #\n";
  for (long k = 0; k < n; ++k) {
    long next = (k + 1) % n;
    if (ringBack && k == n - 1) next = 1 % n;
    t += "coedge $-1 -1 $-1 " + ref(co + next) + " " + ref(co + (k + n - 1) % n) + " $-1 " +
         ref(ed + k) + " forward $5 $-1 #\n";
  }
  long curves = 0;
  for (long k = 0; k < n; ++k) {
    const long c = edges[k].curve.empty() ? cu : cu + curves;
    if (!edges[k].curve.empty()) ++curves;
    t += "edge $-1 -1 $-1 $-1 " + num(edges[k].t0) + " $-1 " + num(edges[k].t1) + " " +
         ref(co + k) + " " + ref(c) + " forward @7 unknown #\n";
  }
  for (const Edge& e : edges)
    if (!e.curve.empty()) t += e.curve + " #\n";
  return t + "End-of-ACIS-data\n";
}

std::string straight(double x, double y, double z, double dx, double dy, double dz) {
  return "straight-curve $-1 -1 $-1 " + num(x) + " " + num(y) + " " + num(z) + " " + num(dx) +
         " " + num(dy) + " " + num(dz) + " I I";
}

// A cubic from a to b whose second control point stands out at `outlier` along x.
std::string outlyingCubic(double ax, double ay, double bx, double by, double outlier) {
  return "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open 2 0 3 1 3 " + num(ax) +
         " " + num(ay) + " 0 " + num(outlier) + " " + num(ay) + " 0 " + num(bx) + " " + num(by) +
         " 0 " + num(bx) + " " + num(by) + " 0 } I I I I";
}

// Sizes the text: n doubled until the text reaches `bytes` or n reaches `cap`, then the
// largest n that stays within both.
size_t edgeCount(const std::function<std::string(size_t)>& make, size_t bytes, size_t cap) {
  size_t lo = 3, hi = 3;
  while (hi < cap && make(hi).size() <= bytes) {
    lo = hi;
    hi = std::min(hi * 2, cap);
  }
  if (make(hi).size() <= bytes) return hi;
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    (make(mid).size() <= bytes ? lo : hi) = mid;
  }
  return lo;
}

// The polygon of n straight edges through points on the circle of `radius`.
std::vector<Edge> polygon(size_t n, double radius, double z) {
  std::vector<Edge> edges;
  for (size_t k = 0; k < n; ++k) {
    const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    const double x0 = radius * std::cos(a0), y0 = radius * std::sin(a0);
    const double dx = radius * std::cos(a1) - x0, dy = radius * std::sin(a1) - y0;
    const double len = std::hypot(dx, dy);
    edges.push_back({straight(x0, y0, z, dx / len, dy / len, 0), 0, len});
  }
  return edges;
}

struct WorstCase {
  const char* name;
  std::function<std::string(size_t)> make;  // the text with n edges (or n padding records)
  size_t cap;                               // the largest n worth making
  size_t bytes = kMegabyte;                 // the size the text is made up to
};

const double kRadius = 20.0;

// A cubic of n spans round half the circle of `radius` from the angle 0 to pi, waving
// along z, its control points written to 8 digits: about 35 bytes of text a span.
std::string longSpline(size_t n, double radius) {
  std::ostringstream t;
  t.precision(8);
  t << "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 3 open " << n + 1 << " 0 3";
  for (size_t k = 1; k < n; ++k) t << " " << k << " 1";
  t << " " << n << " 3";
  for (size_t k = 0; k < n + 3; ++k) {
    const double a = kPi * static_cast<double>(k) / static_cast<double>(n + 2);
    t << " " << radius * std::cos(a) << " " << radius * std::sin(a) << " " << 0.1 * std::sin(50 * a);
  }
  t << " } I I I I";
  return t.str();
}

// Attribute records in front of the end marker: records that nothing refers to.
std::string padded(std::string text, size_t n) {
  std::string pad;
  pad.reserve(n * 18);
  for (size_t i = 0; i < n; ++i) pad += "attrib $-1 -1 $-1 #\n";
  text.insert(text.rfind("End-of-ACIS-data"), pad);
  return text;
}

std::vector<WorstCase> worstCases() {
  auto loopOf = [](Surface s, double ratio, bool loopBack, bool ringBack,
                   std::function<std::vector<Edge>(size_t)> edges) {
    return [=](size_t n) { return faceText(surfaceRecord(s, kRadius, ratio), edges(n), loopBack, ringBack); };
  };
  // A fixed face, filled up with n records that nothing refers to.
  auto paddedFace = [](Surface s, double ratio, std::vector<Edge> edges) {
    return [=](size_t n) { return padded(faceText(surfaceRecord(s, kRadius, ratio), edges, false, false), n); };
  };
  auto poly = [](size_t n) { return polygon(n, kRadius, 0); };
  auto outliers = [](size_t n) {
    std::vector<Edge> e;
    for (size_t k = 0; k < n; ++k) {
      const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
      e.push_back({outlyingCubic(kRadius * std::cos(a0), kRadius * std::sin(a0),
                                 kRadius * std::cos(a1), kRadius * std::sin(a1), 1e7),
                   0, 1});
    }
    return e;
  };
  auto hugeRanges = [](size_t n) {
    std::vector<Edge> e;
    for (size_t k = 0; k < n; ++k)
      e.push_back({straight(0, 0, 0, k % 2 ? -1 : 1, 0, 0), 0, k % 2 ? 1e308 : -1e308});
    return e;
  };
  auto sharedOutlier = [](size_t n) {
    std::vector<Edge> e(n, Edge{"", 0, 1});
    e[0].curve = outlyingCubic(kRadius, 0, -kRadius, 0, 1e7);
    return e;
  };
  auto hugeAngles = [](size_t n) {
    std::vector<Edge> e;
    for (size_t k = 0; k < n; ++k)
      e.push_back({"ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 " + num(kRadius) + " 0 0 1 I I", 0,
                   k % 2 ? 1e300 : -1e300});
    return e;
  };
  // n arcs of one circle, each its share of the turn: a boundary of many short edges.
  auto arcs = [](size_t n) {
    std::vector<Edge> e;
    for (size_t k = 0; k < n; ++k) e.push_back({"", 2 * kPi * k / n, 2 * kPi * (k + 1) / n});
    e[0].curve = "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 " + num(kRadius) + " 0 0 1 I I";
    return e;
  };
  auto circles = [](double ratio) {
    return [=](size_t n) {
      std::vector<Edge> e(n, Edge{"", 0, 2 * kPi});
      e[0].curve = "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 " + num(kRadius) + " 0 0 " + num(ratio) + " I I";
      return e;
    };
  };
  // A patch of the cylinder whose base is one spline of n spans.
  auto longBase = [](size_t n) {
    const double h = kRadius;
    return std::vector<Edge>{
        {longSpline(n, kRadius), 0, static_cast<double>(n)},
        {straight(-kRadius, 0, 0, 0, 0, 1), 0, h},
        {"ellipse-curve $-1 -1 $-1 0 0 " + num(h) + " 0 0 1 " + num(kRadius) + " 0 0 1 I I", 0, kPi},
        {straight(kRadius, 0, h, 0, 0, -1), 0, h}};
  };
  const size_t records = 1 << 17;
  return {
      // The issue's own: a loop chain that comes back, curves with an outlying control
      // point, edges over huge ranges, cone records with extreme ratios.
      {"cyclic_loop_chain/plane", loopOf(Surface::kPlane, 1, true, false, poly), kMaxRing},
      {"cyclic_loop_chain/spline", loopOf(Surface::kSpline, 1, true, false, poly), kMaxRing},
      {"cyclic_loop_chain/cylinder", loopOf(Surface::kCylinder, 1, true, false, poly), kMaxRing},
      {"ring_that_never_closes/cylinder", loopOf(Surface::kCylinder, 1, false, true, outliers), 4 * kMaxRing},
      {"outlying_control_points/cylinder", loopOf(Surface::kCylinder, 1, false, false, outliers), kMaxRing},
      {"outlying_control_points/spline", loopOf(Surface::kSpline, 1, false, false, outliers), kMaxRing},
      {"shared_outlying_curve/cone", loopOf(Surface::kCone, 1, false, false, sharedOutlier), kMaxRing},
      {"huge_ranges/cylinder", loopOf(Surface::kCylinder, 1, false, false, hugeRanges), kMaxRing},
      {"huge_ranges/spline", loopOf(Surface::kSpline, 1, false, false, hugeRanges), kMaxRing},
      {"huge_angles/cone", loopOf(Surface::kCone, 1, false, false, hugeAngles), kMaxRing},
      {"cone_ratio_1e6/padded", paddedFace(Surface::kCone, 1e6, circles(1e6)(1)), records},
      {"cone_ratio_1e-6/padded", paddedFace(Surface::kCone, 1e-6, circles(1e-6)(1)), records},
      // Every boundary curve becomes a fitted curve of some hundred points in the
      // drawing: thousands of them multiply the text many times over.
      {"many_curves/circles_on_cylinder", loopOf(Surface::kCylinder, 1, false, false, circles(1)), kMaxRing},
      {"many_curves/circles_on_cone", loopOf(Surface::kCone, 1, false, false, circles(1)), kMaxRing},
      {"many_curves/ellipses_on_cone_ratio_1e6", loopOf(Surface::kCone, 1e6, false, false, circles(1e6)), kMaxRing},
      {"many_curves/polygon_on_cone_ratio_1e-6", loopOf(Surface::kCone, 1e-6, false, false, poly), kMaxRing},
      {"short_arcs/circle_on_cone", loopOf(Surface::kCone, 1, false, false, arcs), 4 * kMaxRing},
      {"short_arcs/circle_on_cylinder", loopOf(Surface::kCylinder, 1, false, false, arcs), 4 * kMaxRing},
      // The hole of a full cylinder, one cubic of 512 spans, named by every coedge of its
      // loop: each name once drew the curve again.
      {"repeated_edge/hole_on_cylinder",
       [](size_t n) { return hostile::cylinderWithRepeatedHole(static_cast<int>(n)); }, kMaxRing},
      // One edge of 100,000 spans: every sample goes into one fit.
      {"long_spline/cylinder", loopOf(Surface::kCylinder, 1, false, false, longBase), 100000, 4 * kMegabyte},
  };
}

// One run of the host program; false when it could not be started or did not exit by
// itself. Its peak memory in kilobytes goes to `peakKb`.
bool runHost(const std::vector<std::string>& args, long& peakKb, int& status) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  peakKb = usage.ru_maxrss;
  return WIFEXITED(status);
}

void BM_WorstCaseThroughTheHost(benchmark::State& state, WorstCase c) {
  const fs::path dir = fs::temp_directory_path() / ("kv_worst_" + std::to_string(::getpid()));
  fs::create_directories(dir / "drives");
  const char* bytes = std::getenv("KV_BENCH_BYTES");
  const size_t n = edgeCount(c.make, bytes ? std::stoul(bytes) : c.bytes, c.cap);
  const std::string text = c.make(n);
  std::string file = c.name;
  for (char& ch : file)
    if (ch == '/') ch = '-';
  const fs::path input = dir / (file + ".sat");
  std::ofstream(input, std::ios::binary) << text;
  if (const char* dump = std::getenv("KV_BENCH_DUMP")) {
    fs::create_directories(dump);
    std::ofstream(fs::path(dump) / (file + ".sat"), std::ios::binary) << text;
  }
  // The pick: a point of the first boundary edge's start circle.
  const std::vector<std::string> args = {KV_CADHOST, input.string(), "-o", (dir / "out.dxf").string(),
                                         "--drive-root", (dir / "drives").string(),
                                         "--point", num(kRadius) + ",0,0"};
  long peakKb = 0, worstKb = 0;
  int status = 0;
  for (auto _ : state) {
    if (!runHost(args, peakKb, status)) {
      state.SkipWithError("the host program did not run to its end");
      break;
    }
    worstKb = std::max(worstKb, peakKb);
  }
  std::error_code ec;
  const auto written = fs::file_size(dir / "out.dxf", ec);
  state.counters["out_ratio"] = ec ? 0.0 : static_cast<double>(written) / text.size();
  fs::remove_all(dir);
  state.counters["n"] = static_cast<double>(n);
  state.counters["MB"] = static_cast<double>(text.size()) / kMegabyte;
  state.counters["peak_MB"] = static_cast<double>(worstKb) / 1024;
  // What a text of this size may cost: 1 s + 0.5 s and 64 MB + 8 MB a megabyte of text.
  state.counters["limit_s"] = 1.0 + 0.5 * static_cast<double>(text.size()) / kMegabyte;
  state.counters["limit_MB"] = 64.0 + 8.0 * static_cast<double>(text.size()) / kMegabyte;
  state.counters["exit"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const bool kRegistered = [] {
  for (const WorstCase& c : worstCases())
    benchmark::RegisterBenchmark((std::string("BM_WorstCaseThroughTheHost/") + c.name).c_str(),
                                 BM_WorstCaseThroughTheHost, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  return true;
}();

}  // namespace
