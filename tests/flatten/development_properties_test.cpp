// Seeded properties of the exact developments, over random cones, cylinders and
// extrusions placed anywhere in space, each face stored in a random way (which edge its
// loop starts with, which way each edge runs, how an arc is held, where an ellipse's range
// begins): a developed point keeps its distance to the apex, and a development keeps the
// length of every boundary curve. Expected values come from the faces' own construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "flatten_fixtures.h"
#include "gecurv3d.h"

using flatfix::kPi;

namespace {

typedef std::mt19937 Rng;

double uniform(Rng& rng, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng);
}
bool coin(Rng& rng) { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; }
int between(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A rigid motion of the construction's own frame into the world: a uniformly random
// rotation (from a random unit quaternion) and a shift of up to `reach` along each axis.
struct Placement {
  ON_3dPoint origin;
  ON_3dVector x, y, z;
  ON_Xform xform;
  ON_3dPoint at(double a, double b, double c) const { return origin + x * a + y * b + z * c; }
};

// The frame with the given origin and unit axes x and y, z = x cross y.
Placement frame(const ON_3dPoint& origin, const ON_3dVector& x, const ON_3dVector& y) {
  Placement p;
  p.origin = origin;
  p.x = x;
  p.y = y;
  p.z = ON_CrossProduct(x, y);
  const double m[4][4] = {{p.x.x, p.y.x, p.z.x, p.origin.x},
                          {p.x.y, p.y.y, p.z.y, p.origin.y},
                          {p.x.z, p.y.z, p.z.z, p.origin.z},
                          {0, 0, 0, 1}};
  p.xform = ON_Xform(m);
  return p;
}

Placement randomPlacement(Rng& rng, double reach) {
  const double u1 = uniform(rng, 0, 1), u2 = uniform(rng, 0, 2 * kPi),
               u3 = uniform(rng, 0, 2 * kPi);
  const double a = std::sqrt(1 - u1), b = std::sqrt(u1);
  const double w = a * std::sin(u2), i = a * std::cos(u2), j = b * std::sin(u3),
               k = b * std::cos(u3);
  const ON_3dPoint origin(uniform(rng, -reach, reach), uniform(rng, -reach, reach),
                          uniform(rng, -reach, reach));
  return frame(origin,
               ON_3dVector(1 - 2 * (j * j + k * k), 2 * (i * j + k * w), 2 * (i * k - j * w)),
               ON_3dVector(2 * (i * j - k * w), 1 - 2 * (i * i + k * k), 2 * (j * k + i * w)));
}

// Arc length of the ellipse (ra cos t, rb sin t) from t0 to t1 (either order): 32 panels
// of 8-point Gauss-Legendre, far below 1e-13 relative for these smooth speeds.
double ellipseArcLength(double ra, double rb, double t0, double t1) {
  static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                              0.9602898564975363};
  static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                              0.1012285362903763};
  const int panels = 32;
  const double lo = std::min(t0, t1), hi = std::max(t0, t1), step = (hi - lo) / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = lo + (p + 0.5) * step, half = 0.5 * step;
    for (int q = 0; q < 4; ++q)
      for (double t : {mid - half * x[q], mid + half * x[q]})
        sum += w[q] * half * std::hypot(ra * std::sin(t), rb * std::cos(t));
  }
  return sum;
}

// The flat distance between the developed images of the points at angles t0 and t1 of
// one section of a cone: the section (ra cos t, rb sin t) in a plane hz below (or above)
// the apex. A point develops at its distance from the apex, turned by the angle the
// rulings sweep on the surface between the two.
double coneChord(double ra, double rb, double hz, double t0, double t1) {
  auto ruling = [&](double t) {
    return ON_3dVector(ra * std::cos(t), rb * std::sin(t), -std::fabs(hz));
  };
  const double r0 = ruling(t0).Length(), r1 = ruling(t1).Length();
  double swept = 0.0;
  if (ra == rb) {
    swept = std::fabs(t1 - t0) * ra / r0;  // |sine| times the angle
  } else {
    // 8-point Gauss-Legendre of |r x r'| / |r|^2 over the (short) step.
    static const double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                0.9602898564975363};
    static const double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                0.1012285362903763};
    const double mid = 0.5 * (t0 + t1), half = 0.5 * std::fabs(t1 - t0);
    for (int q = 0; q < 4; ++q)
      for (double t : {mid - half * x[q], mid + half * x[q]}) {
        const ON_3dVector r = ruling(t), d(-ra * std::sin(t), rb * std::cos(t), 0.0);
        swept += w[q] * half * ON_CrossProduct(r, d).Length() / (r * r);
      }
  }
  // The law of cosines, written so that short steps do not cancel.
  const double half = std::sin(0.5 * swept);
  return std::sqrt((r0 - r1) * (r0 - r1) + 4 * r0 * r1 * half * half);
}

// The flat distance between the images of two points of a section, given by their angles;
// empty where every section develops to a straight line (cylinders, extrusions).
typedef std::function<double(double, double)> FlatChord;

// One boundary edge as the engine gets it, its length on the surface, and how far the
// polygon through the exact developments of the edge's samples falls short of that length
// (0 where the developed edge is straight). The samples are the engine's by its rule:
// the ends and span quarters of a NURBS curve, up to 101 points of an ellipse's range, as
// many of them as its share of a turn (rangeStepsFor).
struct Edge {
  std::unique_ptr<CurveHolder> holder;
  double length;
  double shortfall = 0.0;
};

// The arc of the ellipse (ra cos t, rb sin t, z) of the placement's frame that the loop
// runs along from t = from to t = to, held as the reader holds one: an ellipse with its
// range (moved by `turns` whole turns) or a rational NURBS arc. `against` stores it from
// `to` to `from`, with the holder's reversed flag set.
Edge ellipseArc(const Placement& P, double z, double ra, double rb, double from, double to,
                bool nurbs, bool against, int turns, const FlatChord& chord = FlatChord()) {
  Edge e{std::make_unique<CurveHolder>(),
         ra == rb ? ra * std::fabs(to - from) : ellipseArcLength(ra, rb, from, to)};
  e.holder->reversed = against;
  const double s = against ? to : from, t = against ? from : to;  // the stored direction
  std::vector<double> samples;  // the samples' angles, in order along the curve
  if (nurbs) {
    const ON_Arc arc(ON_Circle(ON_Plane::World_xy, 1.0),
                     ON_Interval(std::min(s, t), std::max(s, t)));
    auto* c = new ON_NurbsCurve();
    arc.GetNurbForm(*c);
    ON_Xform scale(1.0);
    scale[0][0] = ra;
    scale[1][1] = rb;
    scale[2][3] = z;
    c->Transform(scale);
    if (chord) {
      std::vector<double> knots;
      for (int k = 0; k < c->KnotCount(); ++k)
        if (knots.empty() || c->Knot(k) > knots.back()) knots.push_back(c->Knot(k));
      for (size_t k = 0; k + 1 < knots.size(); ++k)
        for (int j = 0; j < 4; ++j) {
          const ON_3dPoint q = c->PointAt(knots[k] + j * (knots[k + 1] - knots[k]) / 4);
          samples.push_back(std::atan2(q.y / rb, q.x / ra));
        }
      const ON_3dPoint q = c->PointAt(knots.back());
      samples.push_back(std::atan2(q.y / rb, q.x / ra));
      // Whole turns from the neighbour: the steps are well below half a turn.
      for (size_t k = 1; k < samples.size(); ++k)
        samples[k] = samples[k - 1] + std::remainder(samples[k] - samples[k - 1], 2 * kPi);
    }
    c->Transform(P.xform);
    if (s > t) c->Reverse();
    e.holder->nurbs = c;
  } else {
    // A clockwise ellipse runs through the counterclockwise one's point at -t at t.
    const bool clockwise = s > t;
    e.holder->ellipse =
        new ON_Ellipse(ON_Plane(P.at(0, 0, z), P.x, clockwise ? -P.y : P.y), ra, rb);
    const double shift = 2 * kPi * turns;
    e.holder->t0 = (clockwise ? -s : s) + shift;
    e.holder->t1 = (clockwise ? -t : t) + shift;
    if (chord) {
      const int n = rangeStepsFor(std::fabs(to - from) / (2 * kPi));
      for (int i = 0; i <= n; ++i) samples.push_back(from + i * (to - from) / n);
    }
  }
  double polygon = 0.0;
  for (size_t k = 1; k < samples.size(); ++k) polygon += chord(samples[k - 1], samples[k]);
  if (chord) e.shortfall = e.length - polygon;
  return e;
}

// The straight edge that the loop runs along from a to b.
Edge segment(const ON_3dPoint& a, const ON_3dPoint& b, bool against) {
  Edge e{std::make_unique<CurveHolder>(), a.DistanceTo(b)};
  e.holder->nurbs = flatfix::lineCurve(against ? b : a, against ? a : b);
  e.holder->reversed = against;
  return e;
}

// `pieces` parameters from `from` to `to` (either order), cut at random places.
std::vector<double> cuts(Rng& rng, double from, double to, int pieces) {
  std::vector<double> t;
  for (int k = 1; k < pieces; ++k) t.push_back(uniform(rng, 0.05, 0.95));
  std::sort(t.begin(), t.end());
  std::vector<double> out = {from};
  for (double s : t) out.push_back(from + s * (to - from));
  out.push_back(to);
  return out;
}

// A face of one loop, built in code as the reader would hand it over, with what the test
// knows of it from its construction.
struct Face {
  int kind = kKindNone;                    // the development it must get
  std::vector<Edge> edges;                 // loop order
  std::unique_ptr<SurfaceHolder> surface;  // null for the reader's cone or cylinder
  ConeDescription cone;                    // the reader's, when `described`
  bool described = false;
  bool apexLoop = false;  // a further loop at the apex, first or last
  bool apexLoopFirst = false;
  ON_3dPoint apex;                          // a cone's
  double scale = 1.0;                       // size of the coordinates and lengths
  std::function<ON_3dPoint(Rng&)> pointOn;  // a point of the face

  // The loop started at a random edge.
  void startAnywhere(Rng& rng) {
    std::rotate(edges.begin(), edges.begin() + between(rng, 0, static_cast<int>(edges.size()) - 1),
                edges.end());
  }
  std::unique_ptr<SurfaceFlattener> flatten(bool& ok) {
    LoopList loops(1), none;
    for (const Edge& e : edges) loops[0].push_back(e.holder.get());
    if (apexLoop) loops.insert(apexLoopFirst ? loops.begin() : loops.end(), {});
    auto f = std::make_unique<SurfaceFlattener>(88, 88, surface.get(), loops, none);
    f->setApexLoop(apexLoop);
    if (described) f->setConeDescription(&cone);
    ok = f->flatten();
    return f;
  }
};

// How an arc edge is held and run, drawn anew for every edge: one in 16 as an ellipse
// (whose 101 samples make it the slowest to develop), either way round, its range moved
// by up to a turn either way.
struct ArcStorage {
  bool nurbs, against;
  int turns;
};
ArcStorage randomStorage(Rng& rng) {
  return {between(rng, 0, 15) > 0, coin(rng), between(rng, -1, 1)};
}

// The arcs of one boundary circle or ellipse of the face, from `from` to `to`, in `most`
// pieces at the most and half as many at the least.
void addArcs(Rng& rng, Face& face, const Placement& P, double z, double ra, double rb, double from,
             double to, int most, const FlatChord& chord) {
  const std::vector<double> t = cuts(rng, from, to, between(rng, (most + 1) / 2, most));
  for (size_t k = 0; k + 1 < t.size(); ++k) {
    const ArcStorage s = randomStorage(rng);
    face.edges.push_back(
        ellipseArc(P, z, ra, rb, t[k], t[k + 1], s.nurbs, s.against, s.turns, chord));
  }
}

// The reader's description of the cone (h > 0) or cylinder (h = 0) about the frame's z
// axis with major radius R along its x and ratio k, its apex at height h; `widening`
// writes it as the reader may, with a positive sine and the axis away from the apex.
void describe(Face& face, const Placement& P, double R, double k, double h, bool widening) {
  const double sine = h > 0.0 ? R / std::sqrt(R * R + h * h) : 0.0;
  face.cone.root = P.origin;
  face.cone.normal = widening ? -P.z : P.z;
  face.cone.majorAxis = P.x * R;
  face.cone.ratio = k;
  face.cone.sine = widening ? sine : -sine;
  face.described = true;
  face.apex = P.at(0, 0, h);
}

// A patch of the reader's cone or cylinder: major radius R along the frame's x, ratio k,
// apex at height h on the frame's z (h = 0: a cylinder), between the heights z0 and z1 and
// the angles a and a + w; its rulings straight, its arcs cut into pieces (addArcs).
Face readersPatch(Rng& rng, double k, bool cylinder, bool widening, int most) {
  Face face;
  face.kind = kKindConeDescription;
  const Placement P = randomPlacement(rng, 200.0);
  const double R = uniform(rng, 1.0, 25.0);
  const double h = cylinder ? 0.0 : R * uniform(rng, 0.5, 4.0);
  const double z0 = cylinder ? uniform(rng, -R, R) : uniform(rng, -0.5 * h, 0.4 * h);
  const double z1 =
      cylinder ? z0 + uniform(rng, 0.5, 3.0) * R : uniform(rng, z0 + 0.1 * h, 0.9 * h);
  const double a = uniform(rng, 0.0, 2 * kPi), w = uniform(rng, 0.4, 2 * kPi - 0.4);
  describe(face, P, R, k, h, widening);
  face.scale =
      std::max({P.origin.DistanceTo(ON_3dPoint::Origin), R, h, std::fabs(z0), std::fabs(z1)});
  auto size = [=](double z) { return cylinder ? 1.0 : (h - z) / h; };
  auto at = [=](double t, double z) {
    return P.at(size(z) * R * std::cos(t), size(z) * R * k * std::sin(t), z);
  };
  auto chord = [=](double z) {
    return cylinder ? FlatChord() : [=](double t0, double t1) {
      return coneChord(size(z) * R, size(z) * R * k, h - z, t0, t1);
    };
  };
  addArcs(rng, face, P, z0, size(z0) * R, size(z0) * R * k, a, a + w, most, chord(z0));
  face.edges.push_back(segment(at(a + w, z0), at(a + w, z1), coin(rng)));
  addArcs(rng, face, P, z1, size(z1) * R, size(z1) * R * k, a + w, a, most, chord(z1));
  face.edges.push_back(segment(at(a, z1), at(a, z0), coin(rng)));
  face.pointOn = [=](Rng& r) {
    return at(coin(r) ? a + w * uniform(r, 0, 1) : (coin(r) ? a : a + w), uniform(r, z0, z1));
  };
  face.startAnywhere(rng);
  return face;
}

// The whole of the reader's cone (ratio k) from the height z0 up to its apex, bounded by
// one closed section whose range begins at a random angle, and a loop at the apex.
Face readersFullCone(Rng& rng, double k, bool widening) {
  Face face;
  face.kind = kKindConeDescription;
  const Placement P = randomPlacement(rng, 200.0);
  const double R = uniform(rng, 1.0, 25.0), h = R * uniform(rng, 0.5, 4.0);
  const double z0 = uniform(rng, -0.5 * h, 0.6 * h), a = uniform(rng, 0.0, 2 * kPi);
  describe(face, P, R, k, h, widening);
  face.apexLoop = true;
  face.apexLoopFirst = coin(rng);
  face.scale = std::max({P.origin.DistanceTo(ON_3dPoint::Origin), R, h, std::fabs(z0)});
  const double f0 = (h - z0) / h;
  const ArcStorage s = randomStorage(rng);
  const bool up = coin(rng);  // which way round the loop runs
  face.edges.push_back(ellipseArc(P, z0, f0 * R, f0 * R * k, up ? a : a + 2 * kPi,
                                  up ? a + 2 * kPi : a, s.nurbs, s.against, s.turns));
  face.pointOn = [=](Rng& r) {
    const double t = uniform(r, 0.0, 2 * kPi), z = coin(r) ? z0 : uniform(r, z0, h);
    const double f = (h - z) / h;
    return P.at(f * R * std::cos(t), f * R * k * std::sin(t), z);
  };
  return face;
}

// A rational NURBS arc of radius r about the frame's z axis at height z, from a to a + w.
ON_NurbsCurve* circleArc(double r, double z, double a, double w) {
  const ON_Arc arc(ON_Circle(ON_Plane(ON_3dPoint(0, 0, z), ON_3dVector(0, 0, 1)), r),
                   ON_Interval(a, a + w));
  auto* c = new ON_NurbsCurve();
  arc.GetNurbForm(*c);
  return c;
}

// The ruled B-spline surface between two curves of one structure: rulings along u, or
// along v when `alongV`.
ON_NurbsSurface* ruled(const ON_NurbsCurve& bottom, const ON_NurbsCurve& top, bool alongV) {
  ON_NurbsSurface* s = flatfix::ruledSurface(bottom, top);
  if (!alongV) return s;
  auto* t = ON_NurbsSurface::New(3, true, bottom.Order(), 2, bottom.CVCount(), 2);
  for (int k = 0; k < bottom.KnotCount(); ++k) t->SetKnot(0, k, bottom.Knot(k));
  t->SetKnot(1, 0, 0.0);
  t->SetKnot(1, 1, 1.0);
  for (int j = 0; j < bottom.CVCount(); ++j)
    for (int i = 0; i < 2; ++i) {
      ON_4dPoint p;
      s->GetCV(i, j, p);
      t->SetCV(j, i, p);
    }
  delete s;
  return t;
}

// A B-spline face between two coaxial circular arcs of radii r0 (at height 0) and r1 (at
// height H) over the angles a to a + w: a cylinder for equal radii, else a cone; r1 = 0
// runs to the apex, where the second boundary collapses to a point.
Face ruledPatch(Rng& rng, double radiusRatio, int most) {
  Face face;
  const Placement P = randomPlacement(rng, 200.0);
  const double r0 = uniform(rng, 2.0, 25.0), r1 = radiusRatio * r0, H = uniform(rng, 1.0, 30.0);
  const double apexHeight = r1 == r0 ? 0.0 : H * r0 / (r0 - r1);  // below for a widening one
  const double a = uniform(rng, 0.0, 2 * kPi), w = uniform(rng, 0.4, 2 * kPi - 0.4);
  face.kind = radiusRatio == 1.0 ? kKindCylinderFromArcs : kKindConeFromBoundaries;
  std::unique_ptr<ON_NurbsCurve> bottom(circleArc(r0, 0.0, a, w));
  std::unique_ptr<ON_NurbsCurve> top(circleArc(r1 > 0.0 ? r1 : 1.0, H, a, w));
  if (r1 == 0.0)
    for (int j = 0; j < top->CVCount(); ++j) {
      ON_4dPoint q;
      top->GetCV(j, q);
      top->SetCV(j, ON_4dPoint(0.0, 0.0, H * q.w, q.w));
    }
  ON_NurbsSurface* s = ruled(*bottom, *top, coin(rng));
  s->Transform(P.xform);
  face.surface = std::make_unique<SurfaceHolder>();
  face.surface->surface = s;
  face.apex = P.at(0, 0, apexHeight);
  face.scale = std::max({P.origin.DistanceTo(ON_3dPoint::Origin), r0, r1, H});
  auto at = [=](double t, double z) {
    const double r = r0 + (r1 - r0) * z / H;
    return P.at(r * std::cos(t), r * std::sin(t), z);
  };
  auto chord = [=](double r, double z) {
    return r1 == r0 ? FlatChord()
                    : [=](double t0, double t1) { return coneChord(r, r, apexHeight - z, t0, t1); };
  };
  addArcs(rng, face, P, 0.0, r0, r0, a, a + w, most, chord(r0, 0.0));
  face.edges.push_back(segment(at(a + w, 0.0), at(a + w, H), coin(rng)));
  if (r1 > 0.0) addArcs(rng, face, P, H, r1, r1, a + w, a, most, chord(r1, H));
  face.edges.push_back(segment(at(a, H), at(a, 0.0), coin(rng)));
  face.pointOn = [=](Rng& r) {
    return at(coin(r) ? a + w * uniform(r, 0, 1) : (coin(r) ? a : a + w), uniform(r, 0.0, H));
  };
  face.startAnywhere(rng);
  return face;
}

// An extrusion perpendicular to a profile of lines and circular arcs in the frame's xy
// plane, of height H: the profile's direction stays within 0.75 radians of where it
// starts, so that it never comes back near itself; at least one piece is an arc.
Face extrusionPatch(Rng& rng) {
  Face face;
  face.kind = kKindExtrusion;
  const Placement P = randomPlacement(rng, 200.0);
  const double H = uniform(rng, 1.0, 30.0);
  const int count = between(rng, 2, 6);
  const int arcAt = between(rng, 0, count - 1);
  const double start = uniform(rng, 0.0, 2 * kPi);
  double heading = start;
  ON_3dPoint p(0, 0, 0);
  struct Piece {
    bool arc;
    ON_3dPoint a, b, centre;
    double radius, from, to;  // arcs: angles about the centre
    double length;
  };
  std::vector<Piece> pieces;
  std::vector<ON_4dPoint> cvs;
  for (int n = 0; n < count; ++n) {
    Piece q{n == arcAt || coin(rng), p, p, p, 0, 0, 0, 0};
    const ON_3dVector d(std::cos(heading), std::sin(heading), 0.0);
    if (!q.arc) {
      q.length = uniform(rng, 1.0, 8.0);
      q.b = p + d * q.length;
      cvs.push_back(ON_4dPoint(p.x, p.y, 0, 1));
      const ON_3dPoint m = p + d * (0.5 * q.length);
      cvs.push_back(ON_4dPoint(m.x, m.y, 0, 1));
    } else {
      // Turn left or right by up to what keeps the direction within its band.
      const double left = start + 0.75 - heading, right = heading - (start - 0.75);
      const bool toLeft = left > right ? true : (left < right ? false : coin(rng));
      const double turn = uniform(rng, 0.2, std::max(0.25, toLeft ? left : right));
      q.radius = uniform(rng, 0.5, 8.0);
      const ON_3dVector n = toLeft ? ON_3dVector(-d.y, d.x, 0) : ON_3dVector(d.y, -d.x, 0);
      q.centre = p + n * q.radius;
      q.from = std::atan2(p.y - q.centre.y, p.x - q.centre.x);
      q.to = q.from + (toLeft ? turn : -turn);
      q.b = q.centre + ON_3dVector(std::cos(q.to), std::sin(q.to), 0) * q.radius;
      q.length = q.radius * turn;
      // The rational quadratic arc: its middle point where the end tangents meet.
      const double wm = std::cos(0.5 * turn);
      const ON_3dPoint m = p + d * (q.radius * std::tan(0.5 * turn));
      cvs.push_back(ON_4dPoint(p.x, p.y, 0, 1));
      cvs.push_back(ON_4dPoint(m.x * wm, m.y * wm, 0, wm));
      heading += toLeft ? turn : -turn;
    }
    pieces.push_back(q);
    p = q.b;
  }
  cvs.push_back(ON_4dPoint(p.x, p.y, 0, 1));
  auto* bottom = ON_NurbsCurve::New(3, true, 3, static_cast<int>(cvs.size()));
  for (int k = 0; k < bottom->KnotCount(); ++k) bottom->SetKnot(k, k / 2);
  for (int j = 0; j < bottom->CVCount(); ++j) bottom->SetCV(j, cvs[static_cast<size_t>(j)]);
  std::unique_ptr<ON_NurbsCurve> lower(bottom);
  std::unique_ptr<ON_NurbsCurve> upper(new ON_NurbsCurve(*bottom));
  upper->Transform(ON_Xform::TranslationTransformation(0, 0, H));
  ON_NurbsSurface* s = ruled(*lower, *upper, coin(rng));
  s->Transform(P.xform);
  face.surface = std::make_unique<SurfaceHolder>();
  face.surface->surface = s;
  double extent = 0.0;
  for (const Piece& q : pieces) extent += q.length;
  face.scale = std::max({P.origin.DistanceTo(ON_3dPoint::Origin), extent, H});
  auto world = [&](const ON_3dPoint& q, double z) { return P.at(q.x, q.y, z); };
  // The profile forward at the bottom, back at the top.
  auto profileEdge = [&](const Piece& q, double z, bool forward) {
    const bool against = coin(rng);
    if (!q.arc)
      return segment(world(forward ? q.a : q.b, z), world(forward ? q.b : q.a, z), against);
    const ArcStorage st = randomStorage(rng);
    return ellipseArc(frame(world(q.centre, 0.0), P.x, P.y), z, q.radius, q.radius,
                      forward ? q.from : q.to, forward ? q.to : q.from, st.nurbs, against,
                      st.turns);
  };
  for (const Piece& q : pieces) face.edges.push_back(profileEdge(q, 0.0, true));
  face.edges.push_back(segment(world(p, 0.0), world(p, H), coin(rng)));
  for (auto q = pieces.rbegin(); q != pieces.rend(); ++q)
    face.edges.push_back(profileEdge(*q, H, false));
  face.edges.push_back(
      segment(world(ON_3dPoint(0, 0, 0), H), world(ON_3dPoint(0, 0, 0), 0.0), coin(rng)));
  face.startAnywhere(rng);
  return face;
}

// Length of a developed outline curve, measured on the fitted curve itself.
double flatLength(const AcGeEntity3d* e, double tolerance) {
  const auto* c = dynamic_cast<const AcGeCurve3d*>(e);
  if (!c) return -1.0;
  AcGeInterval interval;
  c->getInterval(interval);
  return c->length(interval.lowerBound(), interval.upperBound(), tolerance);
}

// Faces of one kind, drawn anew for every case.
struct Family {
  const char* name;
  int faces;
  std::function<Face(Rng&)> make;
};

// Every face of every family drawn from the seed, flattened, found to have developed by
// its own kind, and handed to `check` with the engine; the first fatal failure ends it.
void developEach(const std::vector<Family>& families, unsigned seed,
                 const std::function<void(Rng&, const Face&, SurfaceFlattener&)>& check) {
  Rng rng(seed);
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    for (int n = 0; n < family.faces; ++n) {
      SCOPED_TRACE(n);
      Face face = family.make(rng);
      bool ok = false;
      const std::unique_ptr<SurfaceFlattener> f = face.flatten(ok);
      ASSERT_TRUE(ok);
      ASSERT_EQ(f->getSurfaceKind(), face.kind);
      check(rng, face, *f);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Rounding, as a share of a face's `scale`: the engine reaches every flat point through a
// frame's transform and a few square roots and trigonometric functions of coordinates of
// up to that size, a cone from two boundary arcs also through the arcs' centres and radii
// found from their points; each costs a few units in the last place of the scale, and
// the worst seen is 5e-14.
constexpr double kRoundingShare = 1e-12;

// Every boundary curve of a developed face keeps its length. The flat curve is fitted
// through the developed samples of its edge, so it is no shorter than the polygon through
// them, and the exact flat curve is longer than that polygon by `shortfall`; a fit that
// follows the curve between its samples misses the length by less. Where the flat curve is
// straight (every edge of a cylinder or an extrusion, every ruling) the shortfall is 0 and
// the length holds to rounding. Some 11,000 curves of 360 faces.
TEST(DevelopmentProperties, EveryBoundaryCurveKeepsItsLength) {
  const std::vector<Family> families = {
      {"reader's circular cylinder", 36,
       [](Rng& r) { return readersPatch(r, 1.0, true, false, 24); }},
      {"reader's elliptic cylinder", 36,
       [](Rng& r) { return readersPatch(r, uniform(r, 0.3, 0.95), true, false, 24); }},
      {"reader's circular cone", 36,
       [](Rng& r) { return readersPatch(r, 1.0, false, coin(r), 24); }},
      {"reader's elliptic cone", 36,
       [](Rng& r) { return readersPatch(r, uniform(r, 0.3, 0.95), false, coin(r), 24); }},
      {"B-spline cylinder between equal arcs", 36, [](Rng& r) { return ruledPatch(r, 1.0, 24); }},
      {"B-spline frustum narrowing", 36,
       [](Rng& r) { return ruledPatch(r, uniform(r, 0.2, 0.9), 24); }},
      {"B-spline frustum widening", 36,
       [](Rng& r) { return ruledPatch(r, uniform(r, 1.2, 3.0), 24); }},
      {"B-spline cone to its apex", 36, [](Rng& r) { return ruledPatch(r, 0.0, 24); }},
      {"extrusion of lines and arcs", 72, [](Rng& r) { return extrusionPatch(r); }},
  };
  developEach(families, 141405, [](Rng&, const Face& face, SurfaceFlattener& f) {
    // One row, one developed curve per edge in loop order: no edge is cut or lost.
    ASSERT_EQ(f.outline().size(), 1u);
    const auto& row = f.outline()[0];
    ASSERT_EQ(row.size(), face.edges.size());
    const double rounding = kRoundingShare * face.scale;
    for (size_t k = 0; k < row.size(); ++k) {
      const Edge& edge = face.edges[k];
      EXPECT_NEAR(flatLength(row[k], rounding), edge.length, edge.shortfall + rounding)
          << "edge " << k;
    }
  });
}

// A developed point keeps its distance to the apex: the flat distance from the image of
// the apex equals the distance on the surface, which along the straight ruling through the
// point is the distance in space; for elliptic cones as for circular ones. Every point by
// the point rule in the engine's final frame (and, on the seam, at the far end of the turn
// too), every tenth also as a picked point. 12,000 points of 48 faces.
TEST(DevelopmentProperties, PointsKeepTheirDistanceToTheApex) {
  const std::vector<Family> families = {
      {"reader's circular cone patch", 8,
       [](Rng& r) { return readersPatch(r, 1.0, false, coin(r), 2); }},
      {"reader's elliptic cone patch", 8,
       [](Rng& r) { return readersPatch(r, uniform(r, 0.3, 0.95), false, coin(r), 2); }},
      {"reader's whole circular cone", 8, [](Rng& r) { return readersFullCone(r, 1.0, coin(r)); }},
      {"reader's whole elliptic cone", 8,
       [](Rng& r) { return readersFullCone(r, uniform(r, 0.3, 0.95), coin(r)); }},
      {"B-spline frustum", 8,
       [](Rng& r) {
         return ruledPatch(r, coin(r) ? uniform(r, 0.2, 0.9) : uniform(r, 1.2, 3.0), 2);
       }},
      {"B-spline cone to its apex", 8, [](Rng& r) { return ruledPatch(r, 0.0, 2); }},
  };
  const int kPointsEach = 250;
  developEach(families, 1414, [](Rng& rng, const Face& face, SurfaceFlattener& f) {
    const double tolerance = kRoundingShare * face.scale;
    // The point rule, for a point given in world coordinates; `other` is NaN unless the
    // point lies on the seam.
    auto develop = [&](const ON_3dPoint& p, AcGePoint3d& flat, AcGePoint3d& other) {
      AcGePoint3d local(p.x, p.y, p.z);
      local.transformBy(f.localFrame);
      AngleList angles;
      other.set(std::nan(""), 0.0, 0.0);
      return f.developPoint(local, local, false, flat, angles, other);
    };
    AcGePoint3d pickedApex, ruledApex, other;
    ASSERT_TRUE(f.mapPoint(AcGePoint3d(face.apex.x, face.apex.y, face.apex.z), pickedApex));
    ASSERT_TRUE(develop(face.apex, ruledApex, other));
    for (int k = 0; k < kPointsEach; ++k) {
      const ON_3dPoint p = face.pointOn(rng);
      const double want = p.DistanceTo(face.apex);
      AcGePoint3d flat;
      ASSERT_TRUE(develop(p, flat, other));
      EXPECT_NEAR(flat.distanceTo(ruledApex), want, tolerance);
      if (!std::isnan(other.x)) {
        EXPECT_NEAR(other.distanceTo(ruledApex), want, tolerance);
      }
      if (k % 10 == 0) {
        ASSERT_TRUE(f.mapPoint(AcGePoint3d(p.x, p.y, p.z), flat));
        EXPECT_NEAR(flat.distanceTo(pickedApex), want, tolerance);
      }
    }
  });
}

}  // namespace
