// The engine's own entry points for developing curves and points on a cone, a cylinder or
// an extrusion, run on a face of their kind: each gives what the command gives for
// the same curve or points (the pattern's edges, mapPoint, mapCurve) and the closed form of
// the face, and each refuses what it cannot develop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbents.h"
#include "flatten_fixtures.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "geometry_converters.h"

using flatfix::kPi;

namespace {

// Developed points against the closed form and against mapPoint's, relative
// to the face's size: what double precision leaves of the exact formulas.
constexpr double kPointShare = 1e-9;
// Fitted curves against the command's curve of the same edge or pick, relative to the face's
// size, where both fit the same points or the development is straight.
constexpr double kCurveShare = 1e-6;
// The same where the routine fits the samples of a curved edge alone and the command's edge
// follows its exact development between them: five samples of the frustum's quarter-turn
// arc leave 2.7e-5 between them.
constexpr double kSampledFitShare = 4e-5;

// ---- Profiles of lines and quarter circles ----

// One piece of a profile in the plane z = 0: a line from `a` to `b`, or the quarter circle
// about `centre` of radius `radius` from the polar angle `from`, counterclockwise.
struct ProfilePiece {
  bool arc;
  ON_3dPoint a, b;
  ON_3dPoint centre;
  double radius, from;
  double length() const { return arc ? radius * kPi / 2 : a.DistanceTo(b); }
  ON_3dPoint at(double s) const {  // s along the piece
    if (!arc) return a + (b - a) * (s / length());
    const double t = from + s / radius;
    return centre + ON_3dVector(radius * std::cos(t), radius * std::sin(t), 0);
  }
};

ProfilePiece line(const ON_3dPoint& a, const ON_3dPoint& b) { return {false, a, b, {}, 0, 0}; }
ProfilePiece quarter(const ON_3dPoint& c, double r, double from) { return {true, {}, {}, c, r, from}; }

// The profile as one quadratic rational NURBS at the height z: one span per piece, joined
// at knots of full multiplicity as an extrusion's section is.
ON_NurbsCurve* profileCurve(const std::vector<ProfilePiece>& pieces, double z) {
  const int n = static_cast<int>(pieces.size());
  auto* c = ON_NurbsCurve::New(3, true, 3, 2 * n + 1);
  for (int k = 0; k < 2 * n + 2; ++k) c->SetKnot(k, k / 2);
  const ON_3dVector up(0, 0, z);
  for (int i = 0; i < n; ++i) {
    const ProfilePiece& p = pieces[i];
    const ON_3dPoint s = p.at(0) + up, e = p.at(p.length()) + up;
    // A quarter circle's middle control point is the corner of its tangents, weight 1/sqrt 2.
    const ON_3dPoint m = p.arc ? s + (e - p.centre - up) : 0.5 * (s + e);
    const double w = p.arc ? std::sqrt(0.5) : 1.0;
    c->SetCV(2 * i, ON_4dPoint(s.x, s.y, s.z, 1));
    c->SetCV(2 * i + 1, ON_4dPoint(m.x * w, m.y * w, m.z * w, w));
    c->SetCV(2 * i + 2, ON_4dPoint(e.x, e.y, e.z, 1));
  }
  return c;
}

double profileLength(const std::vector<ProfilePiece>& pieces) {
  double l = 0;
  for (const ProfilePiece& p : pieces) l += p.length();
  return l;
}

// The length along the profile to the foot of p (z ignored): on the piece nearest p.
double lengthTo(const std::vector<ProfilePiece>& pieces, const AcGePoint3d& p) {
  const ON_3dPoint q(p.x, p.y, 0);
  double best = HUGE_VAL, s = 0, before = 0;
  for (const ProfilePiece& piece : pieces) {
    double along = 0;
    if (piece.arc) {
      double t = std::atan2(q.y - piece.centre.y, q.x - piece.centre.x) - piece.from;
      while (t < -kPi / 4) t += 2 * kPi;
      along = piece.radius * std::min(std::max(t, 0.0), kPi / 2);
    } else {
      const ON_3dVector d = piece.b - piece.a;
      along = std::min(std::max((q - piece.a) * d / d.Length(), 0.0), piece.length());
    }
    const double dist = q.DistanceTo(piece.at(along));
    if (dist < best) {
      best = dist;
      s = before + along;
    }
    before += piece.length();
  }
  return s;
}

// The point at the length s along the profile, at the height z.
AcGePoint3d onProfile(const std::vector<ProfilePiece>& pieces, double s, double z) {
  double before = 0;
  for (const ProfilePiece& piece : pieces) {
    if (s <= before + piece.length() || &piece == &pieces.back()) {
      const ON_3dPoint q = piece.at(s - before);
      return AcGePoint3d(q.x, q.y, z);
    }
    before += piece.length();
  }
  return AcGePoint3d(0, 0, z);
}

// Line (0,0)-(4,0), quarter circle of radius 3 up to (7,3), line up to (7,8): an open section.
std::vector<ProfilePiece> openProfile() {
  return {line({0, 0, 0}, {4, 0, 0}), quarter({4, 3, 0}, 3, -kPi / 2), line({7, 3, 0}, {7, 8, 0})};
}

// A stadium: lines of 8 joined by half circles of radius 2, from (-4,-2): a closed section.
std::vector<ProfilePiece> closedProfile() {
  return {line({-4, -2, 0}, {4, -2, 0}),  quarter({4, 0, 0}, 2, -kPi / 2), quarter({4, 0, 0}, 2, 0),
          line({4, 2, 0}, {-4, 2, 0}),    quarter({-4, 0, 0}, 2, kPi / 2), quarter({-4, 0, 0}, 2, kPi)};
}

// ---- Faces ----

enum FaceKind { kFrustum, kCylinder, kOpenExtrusion, kClosedExtrusion };
const char* const kFaceNames[] = {"frustum", "cylinder", "open extrusion", "closed extrusion"};

// Loop order of a flatfix::Face: the ruling at the curves' start, the top curve, the
// ruling at their end, the bottom curve; each edge's curve runs the way the loop does.
enum Edge { kFirstRuling = 0, kTop = 1, kBottom = 3 };

constexpr double kExtrusionHeight = 7.0;

// A face flattened through the command's classification, with the closed form of its development
// and a curve across it (by a parameter u in [0, 1], world points on the face).
struct Developed {
  FaceKind kind;
  std::unique_ptr<flatfix::Face> face;
  std::unique_ptr<SurfaceFlattener> f;
  double scale;
  // A closed section's length: a point on its seam lies at 0 and at this.
  double period = 0;
  std::function<AcGePoint3d(const AcGePoint3d&)> exact;
  std::function<AcGePoint3d(double)> across;
  // On a closed extrusion, a curve over the seam, from 3/4 round to 1/4 round again.
  std::function<AcGePoint3d(double)> overSeam;
};

Developed developed(FaceKind kind) {
  Developed d;
  d.kind = kind;
  std::unique_ptr<ON_NurbsCurve> bottom, top;
  std::vector<ProfilePiece> profile;
  switch (kind) {
    case kFrustum:  // radii 10 at z = 0 and 5 at z = 10 over a quarter turn: apex at z = 20
      bottom.reset(flatfix::arcCurve({0, 0, 0}, 10.0, kPi / 2));
      top.reset(flatfix::arcCurve({0, 0, 10}, 5.0, kPi / 2));
      d.scale = 20;
      break;
    case kCylinder:  // radius 10, height 50, half a turn
      bottom.reset(flatfix::arcCurve({0, 0, 0}, 10.0, kPi));
      top.reset(flatfix::arcCurve({0, 0, 50}, 10.0, kPi));
      d.scale = 50;
      break;
    case kOpenExtrusion:
    case kClosedExtrusion:
      profile = kind == kOpenExtrusion ? openProfile() : closedProfile();
      bottom.reset(profileCurve(profile, 0.0));
      top.reset(profileCurve(profile, kExtrusionHeight));
      d.scale = profileLength(profile);
      if (kind == kClosedExtrusion) d.period = d.scale;
      break;
  }
  d.face = std::make_unique<flatfix::Face>(flatfix::ruledSurface(*bottom, *top));
  d.f = d.face->flattener();
  if (!d.f->flatten()) return d;
  switch (kind) {
    case kFrustum: {
      // Distance from the apex (20 - z) sqrt(1.25); the polar angle turns by the world angle
      // times the sine 1/sqrt 5, from where the seam choice put the start of the turn.
      AcGePoint3d start, further;
      d.f->mapPoint(AcGePoint3d(10, 0, 0), start);
      d.f->mapPoint(AcGePoint3d(10 * std::cos(0.5), 10 * std::sin(0.5), 0), further);
      const double a0 = std::atan2(start.y, start.x);
      const double sense = std::remainder(std::atan2(further.y, further.x) - a0, 2 * kPi) > 0 ? 1 : -1;
      d.exact = [a0, sense](const AcGePoint3d& p) {
        const double L = (20 - p.z) * std::sqrt(1.25);
        const double a = a0 + sense * std::atan2(p.y, p.x) / std::sqrt(5.0);
        return AcGePoint3d(L * std::cos(a), L * std::sin(a), 0);
      };
      d.across = [](double u) {
        const double z = 1 + 8 * u, r = 10 * (20 - z) / 20, phi = 0.1 + 1.3 * u * u;
        return AcGePoint3d(r * std::cos(phi), r * std::sin(phi), z);
      };
      break;
    }
    case kCylinder:
      // The seam lies in the gap of the half turn: the world angle phi is 3 pi / 2 - phi round.
      d.exact = [](const AcGePoint3d& p) {
        return AcGePoint3d(10 * (1.5 * kPi - std::atan2(p.y, p.x)), p.z, 0);
      };
      d.across = [](double u) {
        const double phi = 0.2 + 2.6 * u;
        return AcGePoint3d(10 * std::cos(phi), 10 * std::sin(phi), 5 + 40 * u * u);
      };
      break;
    case kOpenExtrusion:
    case kClosedExtrusion:
      // The section's length from its start, by the height along the rulings.
      d.exact = [profile](const AcGePoint3d& p) { return AcGePoint3d(lengthTo(profile, p), p.z, 0); };
      d.across = [profile](double u) {
        const double s = profileLength(profile) * (0.1 + 0.8 * u);
        return onProfile(profile, s, 1 + 5 * u);
      };
      d.overSeam = [profile](double u) {
        const double length = profileLength(profile);
        return onProfile(profile, std::fmod(length * (0.75 + 0.5 * u), length), 1 + 5 * u);
      };
      break;
  }
  return d;
}

// ---- What the routines give, against the command and the closed form ----

// What a row's routine developed: a curve, or points.
struct Given {
  PointList world;                     // what the routine was given, world
  std::unique_ptr<AcGeCurve3d> curve;  // a curve routine's answer
  PointList points;                    // a point routine's answer
  bool isCurve = true;
  // The command's answer for the same curve: an outline edge (borrowed) or a mapped pick.
  const AcGeCurve3d* road = nullptr;
  std::unique_ptr<AcGeCurve3d> roadOwned;
  // What either left with the stray curves: the pieces of a pick beyond a seam, in order.
  std::vector<const AcGeCurve3d*> strays, roadStrays;
  size_t angles = 0, wantAngles = 0;  // angle lists the routine filled, and their length
  double fitShare = kCurveShare;      // how near the command's curve the routine's keeps
};

// A routine's entity as the curve it must be; anything else is deleted and reads as none.
AcGeCurve3d* curveOf(AcGeEntity3d* e) {
  AcGeCurve3d* c = dynamic_cast<AcGeCurve3d*>(e);
  if (!c) delete e;
  return c;
}

// The samples of a boundary edge, as the command takes them.
PointList edgeSamples(const Developed& d, Edge e) {
  PointList out;
  sampleEdge(d.face->edges[0][e], out);
  return out;
}

// A picked polyline through 51 points of the face's curve across it: its samples are its
// vertices, and the command maps it through mapCurve.
struct Pick {
  std::unique_ptr<AcDb3dPolyline> polyline;
  PointList samples;
};

Pick pickAcross(const Developed& d, bool overSeam = false) {
  AcGePoint3dArray vertices;
  for (int k = 0; k <= 50; ++k) vertices.append((overSeam ? d.overSeam : d.across)(k / 50.0));
  Pick p;
  p.polyline = std::make_unique<AcDb3dPolyline>(AcDb::k3dSimplePoly, vertices);
  sampleDrawingCurve(p.polyline.get(), p.samples);
  return p;
}

// How far a flat point lies from the closed form's image, on either side of a seam.
double offImage(const Developed& d, const AcGePoint3d& flat, const AcGePoint3d& world) {
  const AcGePoint3d image = d.exact(world);
  double off = flat.distanceTo(image);
  for (double shift : {-d.period, d.period})
    off = std::min(off, flat.distanceTo(image + AcGeVector3d(shift, 0, 0)));
  return off;
}

double distanceToCurve(const AcGeCurve3d& c, const AcGePoint3d& p) {
  return c.closestPointTo(p).distanceTo(p);
}

AcGePoint3d startOf(const AcGeCurve3d& c) {
  AcGePoint3d s;
  c.hasStartPoint(s);
  return s;
}

AcGePoint3d endOf(const AcGeCurve3d& c) {
  AcGePoint3d e;
  c.hasEndPoint(e);
  return e;
}

void expectAgrees(const Developed& d, Given& g) {
  const double pointTol = kPointShare * d.scale, curveTol = g.fitShare * d.scale;
  ASSERT_FALSE(g.world.empty());
  if (!g.isCurve) {
    // Every point as mapPoint places it, and where the closed form puts it.
    ASSERT_EQ(g.points.size(), g.world.size());
    for (size_t i = 0; i < g.world.size(); ++i) {
      AcGePoint3d road;
      ASSERT_TRUE(d.f->mapPoint(g.world[i], road));
      EXPECT_LE(g.points[i].distanceTo(road), pointTol) << "point " << i;
      EXPECT_LE(offImage(d, g.points[i], g.world[i]), pointTol) << "point " << i;
    }
  } else {
    ASSERT_TRUE(g.curve) << "no curve";
    ASSERT_TRUE(g.road) << "the command drew nothing";
    std::vector<const AcGeCurve3d*> pieces = {g.curve.get()}, road = {g.road};
    pieces.insert(pieces.end(), g.strays.begin(), g.strays.end());
    road.insert(road.end(), g.roadStrays.begin(), g.roadStrays.end());
    ASSERT_EQ(pieces.size(), road.size());
    // The closed form's images of the first and the last point at the ends; every point
    // given on a piece where the closed form puts it.
    EXPECT_LE(offImage(d, startOf(*pieces.front()), g.world.front()), pointTol);
    EXPECT_LE(offImage(d, endOf(*pieces.back()), g.world.back()), pointTol);
    for (const AcGePoint3d& w : g.world) {
      double off = HUGE_VAL;
      for (const AcGeCurve3d* c : pieces) off = std::min(off, offImage(d, c->closestPointTo(d.exact(w)), w));
      EXPECT_LE(off, curveTol);
    }
    // Piece by piece the command's: the same ends in the same order, each lying along the other.
    for (size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE("piece " + std::to_string(i));
      EXPECT_LE(startOf(*pieces[i]).distanceTo(startOf(*road[i])), pointTol);
      EXPECT_LE(endOf(*pieces[i]).distanceTo(endOf(*road[i])), pointTol);
      for (const AcGePoint3d& p : flatfix::samples(pieces[i], 200))
        EXPECT_LE(distanceToCurve(*road[i], p), curveTol);
      for (const AcGePoint3d& p : flatfix::samples(road[i], 200))
        EXPECT_LE(distanceToCurve(*pieces[i], p), curveTol);
    }
  }
  EXPECT_EQ(g.angles, g.wantAngles);
}

// The outline curve drawn for the edge: the one that starts and ends where the closed form
// puts the edge's ends, through its middle sample's image.
const AcGeCurve3d* roadEdge(const Developed& d, Edge e) {
  const PointList s = edgeSamples(d, e);
  for (const auto& row : d.f->outline())
    for (AcGeEntity3d* entity : row) {
      const AcGeCurve3d* c = dynamic_cast<const AcGeCurve3d*>(entity);
      if (c && offImage(d, startOf(*c), s.front()) < kPointShare * d.scale &&
          offImage(d, endOf(*c), s.back()) < kPointShare * d.scale &&
          offImage(d, c->closestPointTo(d.exact(s[s.size() / 2])), s[s.size() / 2]) <
              kCurveShare * d.scale)
        return c;
    }
  return nullptr;
}

// A host copy of the edge's curve.
std::unique_ptr<AcGeNurbCurve3d> hostCopy(const Developed& d, Edge e) {
  return std::unique_ptr<AcGeNurbCurve3d>(toAcGeNurbCurve3d(d.face->edges[0][e]->nurbs));
}

// The routine on an edge of the face, against the pattern's edge.
Given onEdge(const Developed& d, Edge e, const std::function<AcGeCurve3d*(SurfaceFlattener&)>& run) {
  Given g;
  g.world = edgeSamples(d, e);
  g.curve.reset(run(*d.f));
  g.road = roadEdge(d, e);
  return g;
}

// The routine on a pick across the face, against mapCurve of it.
Given onPick(const Developed& d, const std::function<AcGeCurve3d*(SurfaceFlattener&, const PointList&)>& run,
             bool overSeam = false) {
  Given g;
  Pick p = pickAcross(d, overSeam);
  g.world = p.samples;
  const auto& strays = d.f->strayCurves;
  const size_t before = strays.size();
  g.curve.reset(run(*d.f, p.samples));
  const size_t between = strays.size();
  g.roadOwned.reset(d.f->mapCurve(p.polyline.get()));
  g.road = g.roadOwned.get();
  for (size_t i = before; i < strays.size(); ++i)
    (i < between ? g.strays : g.roadStrays).push_back(dynamic_cast<const AcGeCurve3d*>(strays[i]));
  return g;
}

// A point routine on the given points, against mapPoint of each.
Given onPoints(PointList world, const std::function<bool(SurfaceFlattener&, const PointList&, PointList&)>& run,
               SurfaceFlattener& f) {
  Given g;
  g.isCurve = false;
  g.world = std::move(world);
  EXPECT_TRUE(run(f, g.world, g.points));
  return g;
}

TEST(EntryPoints, EachDevelopsAsTheCommandDoesAndAsTheClosedForm) {
  struct Case {
    const char* name;
    FaceKind face;
    std::function<Given(Developed&)> run;
  };
  const auto developEdgeExtrusion = [](Developed& d) {
    return onEdge(d, kBottom, [&](SurfaceFlattener& f) {
      return f.developEdgeExtrusion(d.face->edges[0][kBottom]->nurbs);
    });
  };
  const auto developCurveExtrusion = [](Developed& d) {
    auto copy = hostCopy(d, kTop);
    return onEdge(d, kTop, [&](SurfaceFlattener& f) { return f.developCurveExtrusion(copy.get()); });
  };
  const auto mapPointsExtrusion = [](Developed& d) {
    return onPick(d, [](SurfaceFlattener& f, const PointList& p) { return f.mapPointsExtrusion(p); });
  };
  const auto developPointsExtrusion = [](Developed& d) {
    PointList world = edgeSamples(d, kTop);
    const PointList pick = pickAcross(d).samples;
    world.insert(world.end(), pick.begin(), pick.end());
    return onPoints(world, [](SurfaceFlattener& f, const PointList& p, PointList& out) {
      return f.developPointsExtrusion(p, out);
    }, *d.f);
  };
  const Case cases[] = {
      {"developEdgeExtrusion: the bottom edge", kOpenExtrusion, developEdgeExtrusion},
      {"developEdgeExtrusion: the bottom edge round the section", kClosedExtrusion, developEdgeExtrusion},
      {"developCurveExtrusion: the top edge", kOpenExtrusion, developCurveExtrusion},
      {"developCurveExtrusion: the top edge round the section", kClosedExtrusion, developCurveExtrusion},
      {"mapPointsExtrusion: a pick across the face", kOpenExtrusion, mapPointsExtrusion},
      {"mapPointsExtrusion: a pick across the face", kClosedExtrusion, mapPointsExtrusion},
      {"mapPointsExtrusion: a pick over the seam, its far piece a stray curve", kClosedExtrusion,
       [](Developed& d) {
         Given g = onPick(d, [](SurfaceFlattener& f, const PointList& p) { return f.mapPointsExtrusion(p); }, true);
         EXPECT_EQ(g.strays.size(), 1u) << "the pick is not cut at the seam";
         return g;
       }},
      {"developPointsExtrusion: the top edge's samples and a pick's", kOpenExtrusion, developPointsExtrusion},
      {"developPointsExtrusion: the top edge's samples and a pick's", kClosedExtrusion, developPointsExtrusion},
      {"developPolyline: the bottom arc's samples", kFrustum,
       [](Developed& d) {
         size_t taken = 0;
         Given g = onEdge(d, kBottom, [&](SurfaceFlattener& f) {
           AngleList angles;
           AcGeCurve3d* c = curveOf(f.developPolyline(edgeSamples(d, kBottom), angles));
           taken = angles.size();
           return c;
         });
         g.angles = taken;
         g.wantAngles = g.world.size();
         g.fitShare = kSampledFitShare;
         return g;
       }},
      {"developPointsCone: the top arc's samples", kFrustum,
       [](Developed& d) {
         AngleList angles;
         Given g = onPoints(edgeSamples(d, kTop), [&](SurfaceFlattener& f, const PointList& p, PointList& out) {
           return f.developPointsCone(p, 0.001, out, angles);
         }, *d.f);
         g.angles = angles.size();
         g.wantAngles = g.world.size();
         return g;
       }},
      {"mapCurveCone: a pick across the face", kFrustum,
       [](Developed& d) {
         return onPick(d, [](SurfaceFlattener& f, const PointList& p) {
           return curveOf(f.mapCurveCone(p));
         });
       }},
      {"mapSplineCone: the bottom arc", kFrustum,
       [](Developed& d) {
         auto copy = hostCopy(d, kBottom);
         Given g = onEdge(d, kBottom, [&](SurfaceFlattener& f) { return curveOf(f.mapSplineCone(copy.get())); });
         g.fitShare = kSampledFitShare;
         return g;
       }},
      {"developEdgeCylinder: the top arc", kCylinder,
       [](Developed& d) {
         return onPoints(edgeSamples(d, kTop), [&](SurfaceFlattener& f, const PointList&, PointList& out) {
           return f.developEdgeCylinder(d.face->edges[0][kTop], out);
         }, *d.f);
       }},
      {"developEdgeCylinder: a ruling", kCylinder,
       [](Developed& d) {
         return onPoints(edgeSamples(d, kFirstRuling), [&](SurfaceFlattener& f, const PointList&, PointList& out) {
           return f.developEdgeCylinder(d.face->edges[0][kFirstRuling], out);
         }, *d.f);
       }},
      {"developEdgeCylinder: an ellipse edge, a circle round the axis", kCylinder,
       [](Developed& d) {
         CurveHolder holder;
         holder.ellipse = new ON_Ellipse(ON_Plane(ON_3dPoint(0, 0, 20), ON_3dVector(0, 0, 1)), 10.0, 10.0);
         holder.t0 = 0.3;
         holder.t1 = 2.8;
         PointList world;
         for (int i = 0; i <= 100; ++i)
           world.push_back(toAcGePoint3d(holder.ellipse->PointAt(holder.t0 + i * (holder.t1 - holder.t0) * 0.01)));
         return onPoints(world, [&](SurfaceFlattener& f, const PointList&, PointList& out) {
           return f.developEdgeCylinder(&holder, out);
         }, *d.f);
       }},
      {"developSplineCylinder: the bottom arc", kCylinder,
       [](Developed& d) {
         auto copy = hostCopy(d, kBottom);
         return onPoints(edgeSamples(d, kBottom), [&](SurfaceFlattener& f, const PointList&, PointList& out) {
           return f.developSplineCylinder(copy.get(), out);
         }, *d.f);
       }},
      {"developCurveCylinder: the top arc", kCylinder,
       [](Developed& d) {
         auto copy = hostCopy(d, kTop);
         return onEdge(d, kTop, [&](SurfaceFlattener& f) {
           return curveOf(f.developCurveCylinder(copy.get()));
         });
       }},
      {"mapPointsCylinder: a pick across the face", kCylinder,
       [](Developed& d) {
         return onPick(d, [](SurfaceFlattener& f, const PointList& p) {
           return curveOf(f.mapPointsCylinder(p));
         });
       }},
  };
  const SurfaceKind kinds[] = {kKindConeFromBoundaries, kKindCylinderFromArcs, kKindExtrusion, kKindExtrusion};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on the " + kFaceNames[c.face]);
    Developed d = developed(c.face);
    ASSERT_EQ(d.f->getSurfaceKind(), kinds[c.face]);
    Given g = c.run(d);
    expectAgrees(d, g);
  }
}

TEST(EntryPoints, EachRefusesWhatItCannotDevelop) {
  // Nothing to develop, a curve that cannot be copied into the host library or sampled, a
  // point list the fit cannot take: null curves and false answers, and nothing appended.
  ON_NurbsCurve empty;  // no order: no host copy
  CurveHolder none, uncopied;
  uncopied.nurbs = new ON_NurbsCurve();
  const AcGeLineSeg3d segment(AcGePoint3d(10, 0, 0), AcGePoint3d(10, 0, 5));  // no spline
  const PointList noPoints, onePoint = {AcGePoint3d(7, 4, 2)};
  // A point no piece of the section takes, between two on the face.
  const PointList unplaced = {AcGePoint3d(1, 0, 2), AcGePoint3d(std::nan(""), 0, 2), AcGePoint3d(2, 0, 2)};
  struct Case {
    const char* name;
    FaceKind face;
    // The routine's answer: true when it gave a curve or said true; `out` what it appended.
    std::function<bool(SurfaceFlattener&, PointList& out)> run;
    bool answer;
    size_t appended = 0;
  };
  const auto curve = [](AcGeEntity3d* e) {
    std::unique_ptr<AcGeEntity3d> owned(e);
    return e != nullptr;
  };
  const Case cases[] = {
      {"developEdgeExtrusion: no curve", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.developEdgeExtrusion(nullptr)); }, false},
      {"developEdgeExtrusion: a curve without a host copy", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.developEdgeExtrusion(&empty)); }, false},
      {"developCurveExtrusion: no curve", kClosedExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.developCurveExtrusion(nullptr)); }, false},
      {"mapPointsExtrusion: no points", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapPointsExtrusion(noPoints)); }, false},
      {"mapPointsExtrusion: one point, nothing to fit", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapPointsExtrusion(onePoint)); }, false},
      {"mapPointsExtrusion: a point no piece takes", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapPointsExtrusion(unplaced)); }, false},
      {"developPointsExtrusion: no points", kClosedExtrusion,
       [&](SurfaceFlattener& f, PointList& out) { return f.developPointsExtrusion(noPoints, out); }, true},
      {"developPointsExtrusion: a point no piece takes, the one before it kept", kOpenExtrusion,
       [&](SurfaceFlattener& f, PointList& out) { return f.developPointsExtrusion(unplaced, out); }, false, 1},
      {"developPolyline: no points", kFrustum,
       [&](SurfaceFlattener& f, PointList& out) {
         AngleList angles;
         const bool given = curve(f.developPolyline(noPoints, angles));
         out.resize(angles.size());
         return given;
       }, false},
      {"developPointsCone: no points", kFrustum,
       [&](SurfaceFlattener& f, PointList& out) {
         AngleList angles;
         const bool answer = f.developPointsCone(noPoints, 0.001, out, angles);
         out.resize(out.size() + angles.size());
         return answer;
       }, true},
      {"mapCurveCone: no points", kFrustum,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapCurveCone(noPoints)); }, false},
      {"mapSplineCone: no spline", kFrustum,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapSplineCone(nullptr)); }, false},
      {"developEdgeCylinder: no holder", kCylinder,
       [&](SurfaceFlattener& f, PointList& out) { return f.developEdgeCylinder(nullptr, out); }, false},
      {"developEdgeCylinder: a holder with neither curve", kCylinder,
       [&](SurfaceFlattener& f, PointList& out) { return f.developEdgeCylinder(&none, out); }, false},
      {"developEdgeCylinder: a curve without a host copy", kCylinder,
       [&](SurfaceFlattener& f, PointList& out) { return f.developEdgeCylinder(&uncopied, out); }, false},
      {"developSplineCylinder: no curve", kCylinder,
       [&](SurfaceFlattener& f, PointList& out) { return f.developSplineCylinder(nullptr, out); }, false},
      {"developSplineCylinder: a segment, which is no spline to sample", kCylinder,
       [&](SurfaceFlattener& f, PointList& out) { return f.developSplineCylinder(&segment, out); }, false},
      {"developCurveCylinder: no curve", kCylinder,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.developCurveCylinder(nullptr)); }, false},
      {"developCurveCylinder: a segment", kCylinder,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.developCurveCylinder(&segment)); }, false},
      {"mapPointsCylinder: no points", kCylinder,
       [&](SurfaceFlattener& f, PointList&) { return curve(f.mapPointsCylinder(noPoints)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on the " + kFaceNames[c.face]);
    Developed d = developed(c.face);
    const size_t strays = d.f->strayCurves.size();
    PointList out;
    EXPECT_EQ(c.run(*d.f, out), c.answer);
    EXPECT_EQ(out.size(), c.appended);
    EXPECT_EQ(d.f->strayCurves.size(), strays);
  }
}

}  // namespace
