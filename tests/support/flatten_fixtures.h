// Surfaces and faces for the engine's tests, built from exact NURBS forms.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gecurv3d.h"
#include "geent3d.h"
#include "opennurbs.h"
#include "sat_holders.h"
#include "surface_flattener.h"

namespace flatfix {

const double kPi = std::acos(-1.0);

// A rational curve of the given structure with homogeneous control points.
inline ON_NurbsCurve* arcCurve(const ON_3dPoint& centre, double radius, double angle) {
  ON_Arc arc(ON_Circle(ON_Plane(centre, ON_3dVector(0, 0, 1)), radius), angle);
  auto* c = new ON_NurbsCurve();
  arc.GetNurbForm(*c);
  return c;
}

// The ruled surface between two curves of the same structure: u runs from `bottom`
// (u = 0) to `top` (u = 1) along straight rulings, v along the curves.
inline ON_NurbsSurface* ruledSurface(const ON_NurbsCurve& bottom, const ON_NurbsCurve& top) {
  auto* s = ON_NurbsSurface::New(3, true, 2, bottom.Order(), 2, bottom.CVCount());
  s->SetKnot(0, 0, 0.0);
  s->SetKnot(0, 1, 1.0);
  for (int k = 0; k < bottom.KnotCount(); ++k) s->SetKnot(1, k, bottom.Knot(k));
  for (int j = 0; j < bottom.CVCount(); ++j) {
    ON_4dPoint p, q;
    bottom.GetCV(j, p);
    top.GetCV(j, q);
    s->SetCV(0, j, p);
    s->SetCV(1, j, q);
  }
  return s;
}

// A bicubic Bezier patch over [0, size]^2 with heights z(x, y) at its control points.
template <class Height>
ON_NurbsSurface* bezierPatch(double size, Height z) {
  auto* s = ON_NurbsSurface::New(3, false, 4, 4, 4, 4);
  for (int dir = 0; dir < 2; ++dir)
    for (int k = 0; k < 6; ++k) s->SetKnot(dir, k, k < 3 ? 0.0 : 1.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const double x = size * i / 3.0, y = size * j / 3.0;
      s->SetCV(i, j, ON_3dPoint(x, y, z(x, y)));
    }
  return s;
}

inline ON_NurbsCurve* lineCurve(const ON_3dPoint& a, const ON_3dPoint& b) {
  auto* c = ON_NurbsCurve::New(3, false, 2, 2);
  c->SetKnot(0, 0.0);
  c->SetKnot(1, 1.0);
  c->SetCV(0, a);
  c->SetCV(1, b);
  return c;
}

// One face on a surface, bounded by its four iso-curves: edges and parameter curves in
// one loop, (u0, v0) -> (u1, v0) -> (u1, v1) -> (u0, v1).
struct Face {
  std::unique_ptr<ON_NurbsSurface> surface;
  SurfaceHolder holder;
  std::vector<std::unique_ptr<CurveHolder>> owned;
  LoopList edges;
  LoopList params;

  explicit Face(ON_NurbsSurface* s) : surface(s) {
    holder.surface = s->Duplicate();
    const ON_Interval du = s->Domain(0), dv = s->Domain(1);
    auto iso = [&](int dir, double c, bool reverse) {
      ON_Curve* curve = s->IsoCurve(dir, c);
      ON_NurbsCurve* n = ON_NurbsCurve::Cast(curve);
      if (reverse) n->Reverse();
      return n;
    };
    std::vector<ON_NurbsCurve*> e = {iso(0, dv[0], false), iso(1, du[1], false),
                                     iso(0, dv[1], true), iso(1, du[0], true)};
    const ON_3dPoint c00(du[0], dv[0], 0), c10(du[1], dv[0], 0), c11(du[1], dv[1], 0),
        c01(du[0], dv[1], 0);
    std::vector<ON_NurbsCurve*> p = {lineCurve(c00, c10), lineCurve(c10, c11), lineCurve(c11, c01),
                                     lineCurve(c01, c00)};
    edges.emplace_back();
    params.emplace_back();
    for (int k = 0; k < 4; ++k) {
      edges[0].push_back(hold(e[k]));
      params[0].push_back(hold(p[k]));
    }
  }
  CurveHolder* hold(ON_NurbsCurve* c) {
    owned.push_back(std::make_unique<CurveHolder>());
    owned.back()->nurbs = c;
    return owned.back().get();
  }
  std::unique_ptr<SurfaceFlattener> flattener(int n = 88) {
    return std::make_unique<SurfaceFlattener>(n, n, &holder, edges, params);
  }
};

// n + 1 points of a host curve over its interval.
inline std::vector<AcGePoint3d> samples(const AcGeEntity3d* e, int n = 50) {
  std::vector<AcGePoint3d> out;
  const auto* c = dynamic_cast<const AcGeCurve3d*>(e);
  if (!c) return out;
  AcGeInterval iv;
  c->getInterval(iv);
  for (int k = 0; k <= n; ++k)
    out.push_back(c->evalPoint(iv.lowerBound() + k * (iv.upperBound() - iv.lowerBound()) / n));
  return out;
}

// Length of a host curve measured along n + 1 samples of it (the chords fall short of a
// curve of radius r by about (L / n)^2 / (24 r^2) of its length L).
inline double sampledLength(const AcGeEntity3d* e, int n) {
  const std::vector<AcGePoint3d> pts = samples(e, n);
  double len = 0.0;
  for (size_t i = 1; i < pts.size(); ++i) len += pts[i - 1].distanceTo(pts[i]);
  return len;
}

struct Box {
  double x0 = 1e300, y0 = 1e300, z0 = 1e300, x1 = -1e300, y1 = -1e300, z1 = -1e300;
  void add(const AcGePoint3d& p) {
    x0 = std::min(x0, p.x); y0 = std::min(y0, p.y); z0 = std::min(z0, p.z);
    x1 = std::max(x1, p.x); y1 = std::max(y1, p.y); z1 = std::max(z1, p.z);
  }
};

inline Box outlineBox(const std::vector<std::vector<AcGeEntity3d*>>& loops) {
  Box b;
  for (const auto& row : loops)
    for (const AcGeEntity3d* e : row)
      for (const AcGePoint3d& p : samples(e)) b.add(p);
  return b;
}

inline size_t curveCount(const std::vector<std::vector<AcGeEntity3d*>>& loops) {
  size_t n = 0;
  for (const auto& row : loops) n += row.size();
  return n;
}

}  // namespace flatfix
