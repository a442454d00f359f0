// NURBS forms of simple shapes, written out by hand for the tests.
#pragma once

#include <cmath>
#include <memory>

#include "gekvec.h"
#include "genurb3d.h"
#include "genurbsf.h"

namespace acge_test {

constexpr double kPi = 3.14159265358979323846;

inline AcGeKnotVector knots(std::initializer_list<double> k) {
  AcGeKnotVector kv;
  for (double v : k) kv.append(v);
  return kv;
}

// Full circle of radius 1 in XY: 9 control points, corners weighted 1/sqrt(2).
struct UnitCircle {
  double x[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  double y[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  double w[9];
  UnitCircle() {
    for (int i = 0; i < 9; ++i) w[i] = i % 2 ? std::sqrt(0.5) : 1.0;
  }
};

inline AcGeKnotVector circleKnots() {
  const double h = kPi / 2;
  return knots({0, 0, 0, h, h, 2 * h, 2 * h, 3 * h, 3 * h, 4 * h, 4 * h, 4 * h});
}

// Cylinder of radius r about Z, heights [0, h]: u around (9), v along the axis (2).
inline std::unique_ptr<AcGeNurbSurface> nurbsCylinder(double r, double h) {
  UnitCircle c;
  AcGePoint3d pts[18];
  double w[18];
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 2; ++j) {
      pts[i * 2 + j].set(r * c.x[i], r * c.y[i], j * h);
      w[i * 2 + j] = c.w[i];
    }
  return std::make_unique<AcGeNurbSurface>(2, 1, 9, 9, 9, 2, pts, w, circleKnots(), knots({0, 0, h, h}));
}

// Sphere of radius r at c: u longitude (9 points), v latitude from -pi/2 to pi/2 (5 points).
inline std::unique_ptr<AcGeNurbSurface> nurbsSphere(double r, const AcGePoint3d& centre) {
  UnitCircle c;
  const double rho[5] = {0, 1, 1, 1, 0}, z[5] = {-1, -1, 0, 1, 1};
  const double wv[5] = {1, std::sqrt(0.5), 1, std::sqrt(0.5), 1};
  AcGePoint3d pts[45];
  double w[45];
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 5; ++j) {
      pts[i * 5 + j] = centre + AcGeVector3d(r * rho[j] * c.x[i], r * rho[j] * c.y[i], r * z[j]);
      w[i * 5 + j] = c.w[i] * wv[j];
    }
  const double h = kPi / 2;
  return std::make_unique<AcGeNurbSurface>(2, 2, 9, 9, 9, 5, pts, w, circleKnots(),
                                           knots({-h, -h, -h, 0, 0, h, h, h}));
}

// Bicubic n x n patch over [0, 1]^2 with a gentle wave in z.
inline std::unique_ptr<AcGeNurbSurface> bicubicPatch(int n) {
  AcGeKnotVector kv;
  for (int i = 0; i < 4; ++i) kv.append(0.0);
  for (int i = 1; i < n - 3; ++i) kv.append(static_cast<double>(i) / (n - 3));
  for (int i = 0; i < 4; ++i) kv.append(1.0);
  std::unique_ptr<AcGePoint3d[]> pts(new AcGePoint3d[n * n]);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      pts[i * n + j].set(i * 10.0 / (n - 1), j * 10.0 / (n - 1),
                         std::sin(i * 0.7) * std::cos(j * 0.5) + 0.1 * i);
  return std::make_unique<AcGeNurbSurface>(3, 3, 1, 1, n, n, pts.get(), nullptr, kv, kv);
}

// Quarter circle of radius r in XY from (r, 0) to (0, r): one rational quadratic span.
inline AcGeNurbCurve3d quarterCircle(double r) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(r, 0, 0));
  pts.append(AcGePoint3d(r, r, 0));
  pts.append(AcGePoint3d(0, r, 0));
  AcGeDoubleArray w;
  w.append(1.0);
  w.append(std::sqrt(0.5));
  w.append(1.0);
  return AcGeNurbCurve3d(2, knots({0, 0, 0, 1, 1, 1}), pts, w);
}

// Cubic with the given number of spans wandering through space.
inline AcGeNurbCurve3d wavyCubic(int spans) {
  const int n = spans + 3;
  AcGeKnotVector kv;
  for (int i = 0; i < 4; ++i) kv.append(0.0);
  for (int i = 1; i < spans; ++i) kv.append(i);
  for (int i = 0; i < 4; ++i) kv.append(spans);
  AcGePoint3dArray pts;
  for (int i = 0; i < n; ++i) pts.append(AcGePoint3d(i, std::sin(i * 1.3) * 2.0, std::cos(i * 0.4)));
  return AcGeNurbCurve3d(3, kv, pts);
}

}  // namespace acge_test
