// SAT texts the reader's benchmarks read: faces of every kind of record as modellers write
// them, one spline surface of many control points, and a ring of many compact edges.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace sattext {

constexpr double kPi = 3.14159265358979323846;
const char kHeader[] = "700 0 1 0\n@8 kelvarno 16 ACIS 7.0 Linux 0\n1 9.9999999999999995e-07 1e-10\n";

inline std::string ref(long i) { return "$" + std::to_string(i); }

// One shell of faces, each a patch bounded by two straight edges, an arc and a cubic
// intcurve, with parameter-space curves; the surfaces cycle through spline, cone and
// plane records. Faces are added until the text reaches `bytes`.
inline std::string typicalFaces(size_t bytes) {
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
  std::string text = kHeader;
  for (const std::string& r : rec) text += r + " #\n";
  return text + "End-of-ACIS-data\n";
}

// A bicubic spline surface of n by n control points over the square [0, 100] x [0, 100],
// a bump of height 10 that is flat along its border, with its four border edges (straight
// intcurves) and their parameter-space lines. Multiplicities count as the library's knots
// do, without the outermost knot at either end. The points stand at the Greville
// abscissae, so the border is straight; numbers carry 8 digits, and a line ends after every
// 64 knots or points, well within the line length of the format.
inline std::string splineFace(int n) {
  std::ostringstream t;
  t.precision(8);
  t << kHeader << "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\n"
    << "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
    << "face $-1 -1 $-1 $-1 $5 $2 $-1 $4 forward single #\n";
  const int spans = n - 3;
  t << "spline-surface $-1 -1 $-1 forward { exactsur full nubs 3 3 open open none none "
    << spans + 1 << " " << spans + 1 << " \n";
  for (int dir = 0; dir < 2; ++dir)
    for (int k = 0; k <= spans; ++k)
      t << static_cast<double>(k) / spans << " " << (k == 0 || k == spans ? 3 : 1)
        << (k % 64 == 63 || k == spans ? " \n" : " ");
  std::vector<double> g(n);  // Greville abscissae of the clamped uniform knots
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (int k = i + 1; k <= i + 3; ++k) s += std::min(std::max(k - 3, 0), spans);
    g[i] = s / (3.0 * spans);
  }
  long count = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      t << 100 * g[i] << " " << 100 * g[j] << " "
        << 10 * std::sin(kPi * g[i]) * std::sin(kPi * g[j]) << (++count % 64 ? " " : " \n");
  t << "} I I I I #\n";
  t << "loop $-1 -1 $-1 $-1 $6 $3 #\n";
  for (int k = 0; k < 4; ++k)
    t << "coedge $-1 -1 $-1 " << ref(6 + (k + 1) % 4) << " " << ref(6 + (k + 3) % 4) << " $-1 "
      << ref(10 + k) << " forward $5 " << ref(18 + k) << " #\n";
  for (int k = 0; k < 4; ++k)
    t << "edge $-1 -1 $-1 $-1 0 $-1 1 " << ref(6 + k) << " " << ref(14 + k)
      << " forward @7 unknown #\n";
  const int corner[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  for (int k = 0; k < 4; ++k)
    t << "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 1 open 2 0 1 1 1 "
      << 100 * corner[k][0] << " " << 100 * corner[k][1] << " 0 " << 100 * corner[k + 1][0] << " "
      << 100 * corner[k + 1][1] << " 0 } I I #\n";
  for (int k = 0; k < 4; ++k)
    t << "pcurve $-1 -1 $-1 0 forward { exppc nubs 1 open 2 0 1 1 1 " << corner[k][0] << " "
      << corner[k][1] << " " << corner[k + 1][0] << " " << corner[k + 1][1] << " } 0 0 #\n";
  t << "End-of-ACIS-data\n";
  return t.str();
}

// A cylinder patch of radius 10 and height 20 over 2 radians, bounded by one ring of
// 2 n + 2 edges: n arcs of the base circle, a straight side, n arcs of the top circle and
// the other side. Each circle is one curve record that all its arcs share, so an edge
// costs its coedge and edge records only; ranges carry 6 digits.
inline std::string compactRing(long n) {
  const long edges = 2 * n + 2, co = 6, ed = co + edges, cu = ed + edges;
  std::ostringstream t;
  t.precision(6);
  t << kHeader << "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\n"
    << "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
    << "face $-1 -1 $-1 $-1 $5 $2 $-1 $4 forward single #\n"
    << "cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I 0 1 10 forward I I I I #\n"
    << "loop $-1 -1 $-1 $-1 $6 $3 #\n";
  for (long k = 0; k < edges; ++k)
    t << "coedge $-1 -1 $-1 " << ref(co + (k + 1) % edges) << " "
      << ref(co + (k + edges - 1) % edges) << " $-1 " << ref(ed + k) << " forward $5 $-1 #\n";
  const double angle = 2.0, step = angle / n;
  // Curve records after the edges: the base circle, its side, the top circle, its side.
  for (long k = 0; k < edges; ++k) {
    double t0 = 0, t1 = 20;
    long curve = cu + 1;
    if (k < n) {
      t0 = k * step, t1 = (k + 1) * step, curve = cu;
    } else if (k > n && k < edges - 1) {
      const long m = edges - 1 - k;  // the top runs back
      t0 = (m - 1) * step, t1 = m * step, curve = cu + 2;
    } else if (k == edges - 1) {
      curve = cu + 3;
    }
    t << "edge $-1 -1 $-1 $-1 " << t0 << " $-1 " << t1 << " " << ref(co + k) << " " << ref(curve)
      << " forward @7 unknown #\n";
  }
  t.precision(17);  // the side meets the arcs' ends
  t << "ellipse-curve $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 I I #\n"
    << "straight-curve $-1 -1 $-1 " << 10 * std::cos(angle) << " " << 10 * std::sin(angle)
    << " 0 0 0 1 I I #\n"
    << "ellipse-curve $-1 -1 $-1 0 0 20 0 0 1 10 0 0 1 I I #\n"
    << "straight-curve $-1 -1 $-1 10 0 20 0 0 -1 I I #\n"
    << "End-of-ACIS-data\n";
  return t.str();
}

}  // namespace sattext
