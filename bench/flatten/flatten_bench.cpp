// The flattening of whole faces with the command's 88 by 88 grid, in the command's order
// of steps: the doubly curved example and four reference faces. Beside its time each
// benchmark reports how well the pattern keeps the surface:
//   boundary_length_err  length of the flat outline / length of the surface boundary - 1
//   area_err             area inside the flat outline / surface area - 1
//   diag_strain_max      largest |flat / surface length - 1| of a cell diagonal
//   diag_uv_strain       flat / surface length - 1 of the whole diagonal u = v
//   grid_line_strain_max largest |flat / surface length - 1| of a row or column edge
//   cell_area_err_max    largest |flat / surface area - 1| of a grid cell
// The surface's lengths and area are integrated from its own definition, not taken from
// the pattern.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbspline.h"
#include "flatten_command.h"
#include "gecurv3d.h"
#include "geintrvl.h"
#include "gemat3d.h"
#include "sat_flattening.h"
#include "surface_flattener.h"

namespace {

std::string face(const char* name) { return std::string(KV_SOURCE_DIR) + "/" + name; }

// The example, and the reference faces: the bicubic saddle z = (x^2 - y^2) / 75 and the
// bowl z = (x^2 + y^2) / 30 on [-20, 20]^2, the exact rational quarter cylinder of radius
// 10 and height 25, and a twisted bilinear patch with an edge 175 long above a corner.
const char kExampleSaddle[] = "examples/bspline-saddle.sat";
const char kSaddle[] = "bench/flatten/faces/saddle.sat";
const char kBowl[] = "bench/flatten/faces/bowl.sat";
const char kQuarterCylinder[] = "bench/flatten/faces/quarter-cylinder.sat";
const char kBilinearPatch[] = "bench/flatten/faces/bilinear-patch.sat";

// What the command holds after reading the SAT text and taking the face from it.
struct ReadFace {
  explicit ReadFace(const std::string& path) : reader(path.c_str()) {
    reader.readSatFile();
    taken = takeSatFace(reader, face);
  }
  SatReader reader;
  SatFace face;
  bool taken = false;
};

// The engine's steps of the command on the face read once, in its order; null when the
// face was not taken or did not flatten.
std::unique_ptr<SurfaceFlattener> flattenRead(const ReadFace& read) {
  if (!read.taken) return nullptr;
  bool flattened = false;
  std::unique_ptr<SurfaceFlattener> flattener =
      flattenSatFace(read.face, kCommandGridIntervals, flattened);
  if (!flattened) return nullptr;
  return flattener;
}

// ---- The surface's own lengths and area ----

// Gauss-Legendre nodes and weights on [0, 1], by Newton's method on the Legendre
// polynomial.
void gaussLegendre(int n, std::vector<double>& x, std::vector<double>& w) {
  const double pi = std::acos(-1.0);
  x.assign(n, 0.0);
  w.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double t = std::cos(pi * (i + 0.75) / (n + 0.5)), dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = t;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2.0 * k - 1.0) * t * p1 - (k - 1.0) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (t * p1 - p0) / (t * t - 1.0);
      const double step = p1 / dp;
      t -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    x[i] = 0.5 * (1.0 - t);
    w[i] = 1.0 / ((1.0 - t * t) * dp * dp);
  }
}

struct Derivatives {
  ON_3dVector du, dv;
};

Derivatives derivativesAt(const ON_NurbsSurface& s, double u, double v) {
  double p[9] = {0};
  s.Evaluate(u, v, 1, 3, p);
  return {ON_3dVector(p[3], p[4], p[5]), ON_3dVector(p[6], p[7], p[8])};
}

// Integrals over the parameter box in `pieces` equal parts per direction, 24 Gauss
// points in each part: smooth integrands converge far below the figures reported.
struct SurfaceMeasures {
  double boundaryLength = 0.0;
  double area = 0.0;
};

SurfaceMeasures measureSurface(const ON_NurbsSurface& s) {
  std::vector<double> x, w;
  gaussLegendre(24, x, w);
  const int pieces = 16;
  const ON_Interval du = s.Domain(0), dv = s.Domain(1);
  std::vector<double> us, ws;  // nodes and weights over [0, 1] in pieces
  for (int k = 0; k < pieces; ++k)
    for (size_t i = 0; i < x.size(); ++i) {
      us.push_back((k + x[i]) / pieces);
      ws.push_back(w[i] / pieces);
    }
  SurfaceMeasures m;
  for (size_t i = 0; i < us.size(); ++i) {
    const double u = du.ParameterAt(us[i]), v = dv.ParameterAt(us[i]);
    m.boundaryLength += ws[i] * (derivativesAt(s, u, dv[0]).du.Length() * du.Length() +
                                 derivativesAt(s, u, dv[1]).du.Length() * du.Length() +
                                 derivativesAt(s, du[0], v).dv.Length() * dv.Length() +
                                 derivativesAt(s, du[1], v).dv.Length() * dv.Length());
    for (size_t j = 0; j < us.size(); ++j) {
      const Derivatives d = derivativesAt(s, u, dv.ParameterAt(us[j]));
      m.area += ws[i] * ws[j] * ON_CrossProduct(d.du, d.dv).Length() * du.Length() * dv.Length();
    }
  }
  return m;
}

// ---- The pattern's ----

// The outline's curves chained end to start (each turned round where that joins it better),
// as one polygon of dense samples; its length and enclosed area.
void measureOutline(const SurfaceFlattener& f, double& length, double& area) {
  std::vector<std::vector<AcGePoint3d>> pieces;
  length = 0.0;
  for (const auto& loop : f.outline())
    for (const AcGeEntity3d* e : loop) {
      const auto* c = dynamic_cast<const AcGeCurve3d*>(e);
      if (!c) continue;
      AcGeInterval iv(1e-12);
      c->getInterval(iv);
      length += c->length(iv.lowerBound(), iv.upperBound(), 1e-12);
      std::vector<AcGePoint3d> pts;
      for (int k = 0; k <= 400; ++k)
        pts.push_back(
            c->evalPoint(iv.lowerBound() + k * (iv.upperBound() - iv.lowerBound()) / 400));
      pieces.push_back(pts);
    }
  std::vector<AcGePoint3d> polygon;
  std::vector<bool> used(pieces.size(), false);
  for (size_t n = 0; n < pieces.size(); ++n) {
    size_t best = 0;
    bool reverse = false;
    double gap = HUGE_VAL;
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (used[k]) continue;
      if (polygon.empty()) {
        best = k;
        break;
      }
      const double a = polygon.back().distanceTo(pieces[k].front());
      const double b = polygon.back().distanceTo(pieces[k].back());
      if (std::min(a, b) < gap) {
        gap = std::min(a, b);
        best = k;
        reverse = b < a;
      }
    }
    used[best] = true;
    if (reverse) std::reverse(pieces[best].begin(), pieces[best].end());
    polygon.insert(polygon.end(), pieces[best].begin(), pieces[best].end());
  }
  double twice = 0.0;
  for (size_t k = 0; k < polygon.size(); ++k) {
    const AcGePoint3d& a = polygon[k];
    const AcGePoint3d& b = polygon[(k + 1) % polygon.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  area = std::fabs(twice) / 2.0;
}

// Flat and surface positions of a grid of nodes: the flat grid itself for the grid
// method, else the surface's nodes mapped as picked points are.
void nodeGrids(SurfaceFlattener& f, const ON_NurbsSurface& s, PointGrid& surface, PointGrid& flat) {
  if (!f.flatGrid.empty()) {
    surface = f.surfaceGrid;
    flat = f.flatGrid;
    return;
  }
  const int n = 44;
  const ON_Interval du = s.Domain(0), dv = s.Domain(1);
  surface.assign(n + 1, std::vector<ON_3dPoint>(n + 1));
  flat = surface;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const ON_3dPoint p = s.PointAt(du.ParameterAt(double(i) / n), dv.ParameterAt(double(j) / n));
      AcGePoint3d q;
      f.mapPoint(AcGePoint3d(p.x, p.y, p.z), q);
      surface[i][j] = p;
      flat[i][j] = ON_3dPoint(q.x, q.y, q.z);
    }
}

void reportAccuracy(benchmark::State& state, ReadFace& read) {
  std::unique_ptr<SurfaceFlattener> f = flattenRead(read);
  const SurfaceHolder* holder = read.face.holder;
  if (!f || !holder || !holder->surface) {
    state.SkipWithError("the face did not flatten");
    return;
  }
  const SurfaceMeasures exact = measureSurface(*holder->surface);
  double length = 0.0, area = 0.0;
  measureOutline(*f, length, area);
  PointGrid surface, flat;
  nodeGrids(*f, *holder->surface, surface, flat);
  const size_t n = surface.size();
  double diagonal = 0.0, gridLine = 0.0, cellArea = 0.0, uvFlat = 0.0, uvSurface = 0.0;
  // A cell's area as its two triangles across the main diagonal.
  auto quadArea = [](const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                     const ON_3dPoint& d) {
    return 0.5 * (ON_CrossProduct(b - a, d - a).Length() + ON_CrossProduct(d - a, c - a).Length());
  };
  auto strain = [](const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& fa,
                   const ON_3dPoint& fb) { return fa.DistanceTo(fb) / a.DistanceTo(b) - 1.0; };
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = 0; j + 1 < n; ++j) {
      diagonal = std::max({diagonal,
                           std::fabs(strain(surface[i][j], surface[i + 1][j + 1], flat[i][j],
                                            flat[i + 1][j + 1])),
                           std::fabs(strain(surface[i][j + 1], surface[i + 1][j], flat[i][j + 1],
                                            flat[i + 1][j]))});
      gridLine = std::max({gridLine,
                           std::fabs(strain(surface[i][j], surface[i][j + 1], flat[i][j],
                                            flat[i][j + 1])),
                           std::fabs(strain(surface[i][j], surface[i + 1][j], flat[i][j],
                                            flat[i + 1][j]))});
      const double s = quadArea(surface[i][j], surface[i][j + 1], surface[i + 1][j],
                                surface[i + 1][j + 1]);
      const double a = quadArea(flat[i][j], flat[i][j + 1], flat[i + 1][j], flat[i + 1][j + 1]);
      cellArea = std::max(cellArea, std::fabs(a / s - 1.0));
    }
  for (size_t i = 0; i + 1 < n; ++i) {
    uvSurface += surface[i][i].DistanceTo(surface[i + 1][i + 1]);
    uvFlat += flat[i][i].DistanceTo(flat[i + 1][i + 1]);
  }
  state.counters["boundary_length_err"] = length / exact.boundaryLength - 1.0;
  state.counters["area_err"] = area / exact.area - 1.0;
  state.counters["diag_strain_max"] = diagonal;
  state.counters["diag_uv_strain"] = uvFlat / uvSurface - 1.0;
  state.counters["grid_line_strain_max"] = gridLine;
  state.counters["cell_area_err_max"] = cellArea;
}

// The engine alone, from SAT text read once: construction, apex flag, cone description,
// classification and development.
void BM_Flatten(benchmark::State& state, const char* name) {
  ReadFace read(face(name));
  for (auto _ : state) {
    std::unique_ptr<SurfaceFlattener> f = flattenRead(read);
    if (!f) {
      state.SkipWithError("the face did not flatten");
      break;
    }
    benchmark::DoNotOptimize(f->outline().data());
  }
  reportAccuracy(state, read);
}
BENCHMARK_CAPTURE(BM_Flatten, example_saddle, kExampleSaddle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flatten, saddle, kSaddle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flatten, bowl, kBowl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flatten, quarter_cylinder, kQuarterCylinder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Flatten, bilinear_patch, kBilinearPatch)->Unit(benchmark::kMillisecond);

// The whole command after the host's export: reading the SAT text, flattening, placing
// the outline and writing its entities into a fresh drawing (made outside the timing).
void BM_WholeCommand(benchmark::State& state, const char* name) {
  const std::string path = face(name);
  for (auto _ : state) {
    state.PauseTiming();
    kvhost::newDrawing();
    state.ResumeTiming();
    SatFlattening road(path.c_str());
    if (!road.flatten()) {
      state.SkipWithError("nothing was drawn");
      break;
    }
    const AcGeMatrix3d placement = outlinePlacement(*road.engine());
    Outline outline = road.engine()->takeOutline();
    if (writeOutline(outline, placement) <= 0) {
      state.SkipWithError("nothing was drawn");
      break;
    }
  }
  kvhost::closeDrawing();
}
BENCHMARK_CAPTURE(BM_WholeCommand, example_saddle, kExampleSaddle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCommand, saddle, kSaddle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCommand, bowl, kBowl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCommand, quarter_cylinder, kQuarterCylinder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCommand, bilinear_patch, kBilinearPatch)->Unit(benchmark::kMillisecond);

// One picked spline of state.range(0) control points mapped onto the example saddle's
// pattern (four samples per control point, each developed through the general grid, one
// curve fitted through them): a cubic weaving ten times across the face's box
// [0, 100] x [0, 100] at the height z above the plane z = 0.
void mapPickedSpline(benchmark::State& state, double z) {
  ReadFace read(face(kExampleSaddle));
  std::unique_ptr<SurfaceFlattener> f = flattenRead(read);
  if (!f) {
    state.SkipWithError("the face did not flatten");
    return;
  }
  const int n = static_cast<int>(state.range(0)), degree = 3;
  const double pi = std::acos(-1.0);
  AcGePoint3dArray points(n);
  AcGeDoubleArray knots(n + degree + 1), weights;
  for (int i = 0; i < n; ++i) {
    const double s = static_cast<double>(i) / (n - 1);
    points.append(AcGePoint3d(5 + 90 * s, 50 + 40 * std::sin(20 * pi * s), z));
  }
  for (int k = 0; k < n + degree + 1; ++k)
    knots.append(std::clamp(k - degree, 0, n - degree));
  AcDbSpline spline(degree, false, false, false, points, knots, weights);
  for (auto _ : state) {
    std::vector<AcGeCurve3d*> pieces;
    if (!f->mapCurvePieces(&spline, pieces)) {
      state.SkipWithError("the spline was not mapped");
      break;
    }
    for (AcGeCurve3d* c : pieces) delete c;
  }
  state.counters["control_points"] = n;
}
// 5 above the plane, off the surface by up to 7.
void BM_MapPickedSpline(benchmark::State& state) { mapPickedSpline(state, 5); }
BENCHMARK(BM_MapPickedSpline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// 1e5 above the plane: the surface's nearest points gather on its highest side.
void BM_MapPickedSplineFar(benchmark::State& state) { mapPickedSpline(state, 1e5); }
BENCHMARK(BM_MapPickedSplineFar)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The engine once the process heap keeps its pages between runs, as a long-running host's
// does: the arithmetic without the first touch of fresh pages. Runs last, since the heap
// setting stays for the rest of the process.
void BM_FlattenRetainedHeap(benchmark::State& state, const char* name) {
  static const bool retained = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    return true;
  }();
  benchmark::DoNotOptimize(retained);
  ReadFace read(face(name));
  benchmark::DoNotOptimize(flattenRead(read));  // grows the heap once, untimed
  for (auto _ : state) {
    std::unique_ptr<SurfaceFlattener> f = flattenRead(read);
    benchmark::DoNotOptimize(f.get());
  }
}
BENCHMARK_CAPTURE(BM_FlattenRetainedHeap, example_saddle, kExampleSaddle)
    ->Unit(benchmark::kMillisecond);

}  // namespace
