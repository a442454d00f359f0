// Small SAT texts for the reader's tests, and reading them through a file.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sat_reader.h"

namespace satfix {

inline const char* header(int version) {
  switch (version) {
    case 6: return "600 0 1 0\n@8 kelvarno 16 ACIS 6.0 Linux 0\n1 9.9999999999999995e-07 1e-10\n";
    default: return "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 9.9999999999999995e-07 1e-10\n";
  }
}

// Writes the text to a fresh file, reads it with a SatReader and removes the file.
inline std::unique_ptr<SatReader> readText(const std::string& text, bool quiet = true) {
  static int counter = 0;
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("kv_sat_" + std::to_string(::getpid()) + "_" +
                                std::to_string(counter++) + ".sat");
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  auto reader = std::make_unique<SatReader>(file.string().c_str());
  std::streambuf* old = nullptr;
  std::ostringstream sink;
  if (quiet) old = std::cout.rdbuf(sink.rdbuf());
  reader->readSatFile();
  if (quiet) std::cout.rdbuf(old);
  std::filesystem::remove(file);
  return reader;
}

// One edge of a loop: its curve record after the keyword's references (empty: the edge
// has no curve) and its parameter range.
struct Edge {
  Edge(std::string c = "", double a = 0.0, double b = 0.0, std::string p = "")
      : curve(std::move(c)), t0(a), t1(b), pcurve(std::move(p)) {}
  std::string curve;
  double t0;
  double t1;
  std::string pcurve;  // the coedge's pcurve record; empty: none
};

inline std::string straight(double x, double y, double z, double dx, double dy, double dz) {
  std::ostringstream s;
  s.precision(17);
  s << "straight-curve $-1 -1 $-1 " << x << " " << y << " " << z << " " << dx << " " << dy << " "
    << dz << " I I";
  return s.str();
}

// Circle or ellipse: centre, normal, major axis, ratio.
inline std::string ellipse(double cx, double cy, double cz, double nx, double ny, double nz,
                           double mx, double my, double mz, double ratio) {
  std::ostringstream s;
  s.precision(17);
  s << "ellipse-curve $-1 -1 $-1 " << cx << " " << cy << " " << cz << " " << nx << " " << ny << " "
    << nz << " " << mx << " " << my << " " << mz << " " << ratio << " I I";
  return s.str();
}

// A cylinder (sine 0) or cone about the z axis through the origin.
inline std::string coneSurface(double radius, double sine, double cosine) {
  std::ostringstream s;
  s << "cone-surface $-1 -1 $-1 0 0 0 0 0 1 " << radius << " 0 0 1 I I " << sine << " " << cosine
    << " " << radius << " forward I I I I";
  return s.str();
}

// Distinct knot values with their multiplicities, as a SAT data block lists them.
inline std::string knotPairs(const std::vector<double>& knots) {
  std::vector<std::pair<double, int>> pairs;
  for (double k : knots)
    if (!pairs.empty() && pairs.back().first == k)
      ++pairs.back().second;
    else
      pairs.emplace_back(k, 1);
  std::ostringstream s;
  s.precision(17);
  s << pairs.size();
  for (const auto& p : pairs) s << " " << p.first << " " << p.second;
  return s.str();
}

// One control point as x y z w (Euclidean coordinates and weight).
inline void writePoint(std::ostringstream& s, const ON_4dPoint& h) {
  s << " " << h.x / h.w << " " << h.y / h.w << " " << h.z / h.w << " " << h.w;
}

// A spline-surface record holding the surface as rational data.
inline std::string splineSurface(const ON_NurbsSurface& surface) {
  std::ostringstream s;
  s.precision(17);
  s << "spline-surface $-1 -1 $-1 forward { exactsur full nurbs " << surface.Degree(0) << " "
    << surface.Degree(1) << " both open open none none ";
  std::vector<double> knots[2];
  for (int dir = 0; dir < 2; ++dir)
    for (int k = 0; k < surface.KnotCount(dir); ++k) knots[dir].push_back(surface.Knot(dir, k));
  const std::string u = knotPairs(knots[0]), v = knotPairs(knots[1]);
  // Both counts first, then the pairs of each direction.
  s << u.substr(0, u.find(' ')) << " " << v.substr(0, v.find(' ')) << u.substr(u.find(' '))
    << v.substr(v.find(' '));
  for (int j = 0; j < surface.CVCount(1); ++j)
    for (int i = 0; i < surface.CVCount(0); ++i) {
      ON_4dPoint h;
      surface.GetCV(i, j, h);
      writePoint(s, h);
    }
  s << " } I I I I";
  return s.str();
}

// An intcurve-curve record of rational data: the library's knots and the control points
// as the record lists them, x y z w (Euclidean coordinates and weight), written as given.
inline std::string intcurveRecord(int degree, const std::vector<double>& knots,
                                  const std::vector<ON_4dPoint>& points) {
  std::ostringstream s;
  s.precision(17);
  s << "intcurve-curve $-1 -1 $-1 forward { exactcur full nurbs " << degree << " open "
    << knotPairs(knots);
  for (const ON_4dPoint& p : points) s << " " << p.x << " " << p.y << " " << p.z << " " << p.w;
  s << " } I I I I";
  return s.str();
}

// An intcurve-curve record holding the curve as rational data.
inline std::string intcurve(const ON_NurbsCurve& curve) {
  std::vector<double> knots;
  for (int k = 0; k < curve.KnotCount(); ++k) knots.push_back(curve.Knot(k));
  std::vector<ON_4dPoint> points;
  for (int j = 0; j < curve.CVCount(); ++j) {
    ON_4dPoint h;
    curve.GetCV(j, h);
    points.emplace_back(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
  }
  return intcurveRecord(curve.Degree(), knots, points);
}

// A pcurve record: the straight line from (u0, v0) to (u1, v1) in the surface's parameters.
inline std::string pcurveLine(double u0, double v0, double u1, double v1) {
  std::ostringstream s;
  s.precision(17);
  s << "pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 " << u0 << " " << v0 << " "
    << u1 << " " << v1 << " } 0 0";
  return s.str();
}

inline const char* kPlane = "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I";

// The records before a face's loops: body, lump, shell, the face's place (filled in once
// the loops are counted) and its surface, at $0 to $4.
inline std::vector<std::string> headRecords(const std::string& surface) {
  return {"body $-1 -1 $-1 $1 $-1 $-1", "lump $-1 -1 $-1 $-1 $2 $0",
          "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1", "", surface};
}

// A version 7 text of one body with one face on `surface`, bounded by the loops given.
// Records: 0 body, 1 lump, 2 shell, 3 face, 4 surface, then per loop the loop record,
// its coedges, its edges, their curves and the coedges' pcurves. `extra` records follow at the end; `base`
// receives the position of the first of them.
inline std::string faceText(const std::string& surface, const std::vector<std::vector<Edge>>& loops,
                            const std::vector<std::string>& extra = {}, int* base = nullptr) {
  std::vector<std::string> rec = headRecords(surface);
  std::vector<int> loopAt;
  int next = 5;
  for (const auto& loop : loops) {
    loopAt.push_back(next);
    next += 1 + 4 * static_cast<int>(loop.size());
  }
  auto ref = [](int i) { return "$" + std::to_string(i); };
  rec[3] = "face $-1 -1 $-1 $-1 " + (loops.empty() ? std::string("$-1") : ref(loopAt[0])) +
           " $2 $-1 $4 forward single";
  for (size_t l = 0; l < loops.size(); ++l) {
    const int at = loopAt[l];
    const int n = static_cast<int>(loops[l].size());
    const int nextLoop = l + 1 < loops.size() ? loopAt[l + 1] : -1;
    rec.push_back("loop $-1 -1 $-1 " + ref(nextLoop) + " " + ref(at + 1) + " $3");
    for (int k = 0; k < n; ++k) {
      const int nx = at + 1 + (k + 1) % n;
      const int pv = at + 1 + (k + n - 1) % n;
      const bool pc = !loops[l][k].pcurve.empty();
      rec.push_back("coedge $-1 -1 $-1 " + ref(nx) + " " + ref(pv) + " $-1 " + ref(at + 1 + n + k) +
                    " forward " + ref(at) + " " + (pc ? ref(at + 1 + 3 * n + k) : std::string("$-1")));
    }
    for (int k = 0; k < n; ++k) {
      const Edge& e = loops[l][k];
      std::ostringstream s;
      s.precision(17);
      s << "edge $-1 -1 $-1 $-1 " << e.t0 << " $-1 " << e.t1 << " " << ref(at + 1 + k) << " "
        << (e.curve.empty() ? std::string("$-1") : ref(at + 1 + 2 * n + k)) << " forward @7 unknown";
      rec.push_back(s.str());
    }
    for (int k = 0; k < n; ++k)
      rec.push_back(loops[l][k].curve.empty() ? std::string("attrib $-1 -1") : loops[l][k].curve);
    for (int k = 0; k < n; ++k)
      rec.push_back(loops[l][k].pcurve.empty() ? std::string("attrib $-1 -1") : loops[l][k].pcurve);
  }
  if (base) *base = static_cast<int>(rec.size());
  for (const std::string& r : extra) rec.push_back(r);
  std::string text = header(7);
  for (const std::string& r : rec) text += r + " #\n";
  return text + "End-of-ACIS-data\n";
}

// One edge record of a face whose coedges may share edges: its curve record (empty: no
// curve, a cone's apex) and its parameter range.
struct SharedEdge {
  std::string curve;
  double t0;
  double t1;
};

// One coedge: the edge it uses and its sense along the loop.
struct Use {
  int edge;
  bool reversed;
};

// A version 7 text of one body with one face on `surface`, bounded by the loops given as
// coedges on the edges, as modellers write a seam edge that two coedges of one loop use.
// Records: 0 body, 1 lump, 2 shell, 3 face, 4 surface, then the loops with their coedges,
// then the edges, then their curves.
inline std::string sharedFaceText(const std::string& surface, const std::vector<SharedEdge>& edges,
                                  const std::vector<std::vector<Use>>& loops) {
  auto ref = [](int i) { return "$" + std::to_string(i); };
  std::vector<std::string> rec = headRecords(surface);
  std::vector<int> loopAt;
  int next = 5;
  for (const auto& loop : loops) {
    loopAt.push_back(next);
    next += 1 + static_cast<int>(loop.size());
  }
  const int edgeAt = next, curveAt = next + static_cast<int>(edges.size());
  rec[3] = "face $-1 -1 $-1 $-1 " + ref(loopAt.empty() ? -1 : loopAt[0]) + " $2 $-1 $4 forward single";
  std::vector<int> firstUse(edges.size(), -1);
  for (size_t l = 0; l < loops.size(); ++l) {
    const int at = loopAt[l], n = static_cast<int>(loops[l].size());
    rec.push_back("loop $-1 -1 $-1 " + ref(l + 1 < loops.size() ? loopAt[l + 1] : -1) + " " +
                  ref(at + 1) + " $3");
    for (int k = 0; k < n; ++k) {
      const Use& u = loops[l][static_cast<size_t>(k)];
      rec.push_back("coedge $-1 -1 $-1 " + ref(at + 1 + (k + 1) % n) + " " +
                    ref(at + 1 + (k + n - 1) % n) + " $-1 " + ref(edgeAt + u.edge) +
                    (u.reversed ? " reversed " : " forward ") + ref(at) + " $-1");
      int& first = firstUse[static_cast<size_t>(u.edge)];
      if (first < 0) first = at + 1 + k;
    }
  }
  for (size_t e = 0; e < edges.size(); ++e) {
    std::ostringstream s;
    s.precision(17);
    s << "edge $-1 -1 $-1 $-1 " << edges[e].t0 << " $-1 " << edges[e].t1 << " " << ref(firstUse[e])
      << " " << (edges[e].curve.empty() ? std::string("$-1") : ref(curveAt + static_cast<int>(e)))
      << " forward @7 unknown";
    rec.push_back(s.str());
  }
  for (const SharedEdge& e : edges) rec.push_back(e.curve.empty() ? "attrib $-1 -1" : e.curve);
  std::string text = header(7);
  for (const std::string& r : rec) text += r + " #\n";
  return text + "End-of-ACIS-data\n";
}

// Straight edges of the closed polygon through the points, each as root + t direction.
inline std::vector<Edge> polygon(const std::vector<ON_3dPoint>& pts) {
  std::vector<Edge> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    ON_3dPoint a = pts[i], b = pts[(i + 1) % pts.size()];
    ON_3dVector d = b - a;
    double len = d.Length();
    d.Unitize();
    out.push_back({straight(a.x, a.y, a.z, d.x, d.y, d.z), 0.0, len});
  }
  return out;
}

// One loop round a patch of the cylinder of radius r about z from the angle 0 to `angle`,
// height h: its base arc cut into `arcs` arcs at z = 0, the ruling up at `angle`, its top
// arc cut into `arcs` arcs back, the ruling down at 0; each arc on an ellipse record of its
// own: 2 arcs + 2 edges in all. Its outline is 2 r angle + 2 h long.
inline std::vector<Edge> cylinderPatchRing(double r, double h, double angle, int arcs) {
  std::vector<Edge> out;
  const double step = angle / arcs;
  for (int k = 0; k < arcs; ++k) out.push_back({ellipse(0, 0, 0, 0, 0, 1, r, 0, 0, 1), k * step, (k + 1) * step});
  out.push_back({straight(r * std::cos(angle), r * std::sin(angle), 0, 0, 0, 1), 0, h});
  for (int k = arcs; k > 0; --k) out.push_back({ellipse(0, 0, h, 0, 0, 1, r, 0, 0, 1), (k - 1) * step, k * step});
  out.push_back({straight(r, 0, h, 0, 0, -1), 0, h});
  return out;
}

}  // namespace satfix
