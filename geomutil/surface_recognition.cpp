#include "surface_recognition.h"

#include <cmath>
#include <new>

#include "gearc3d.h"
#include "gecylndr.h"
#include "gedblar.h"
#include "geintrvl.h"
#include "gekvec.h"
#include "genurbsf.h"
#include "geplane.h"
#include "geponsrf.h"
#include "gesphere.h"
#include "getorus.h"
#include "turns.h"

namespace rt = recognition_tol;

namespace {

struct KnotRange {
  double a = 0.0, b = 0.0;
  double at(double f) const { return a + f * (b - a); }
};

void knotRanges(const AcGeNurbSurface& s, KnotRange& u, KnotRange& v) {
  AcGeKnotVector ku(rt::kKnotTol), kv(rt::kKnotTol);
  s.getUKnots(ku);
  s.getVKnots(kv);
  u.a = ku.startParam();
  u.b = ku.endParam();
  v.a = kv.startParam();
  v.b = kv.endParam();
}

struct Circle {
  AcGePoint3d centre;
  double radius = 0.0;
  AcGeVector3d normal;
};

bool isCoincidence(AcGeError e) {
  return e == AcGe::kEqualArg1Arg2 || e == AcGe::kEqualArg1Arg3 || e == AcGe::kEqualArg2Arg3;
}

// The host's three-point circle; three points that are one (a pole of the surface) give a
// circle of radius 0 there, where the host would leave its unit circle at the origin.
Circle circleThrough(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) {
  AcGeCircArc3d arc;
  AcGeError err = AcGe::kOk;
  arc.set(p1, p2, p3, err);
  Circle c;
  if (isCoincidence(err) && p1.distanceTo(p2) <= rt::kCollapsed && p1.distanceTo(p3) <= rt::kCollapsed &&
      p2.distanceTo(p3) <= rt::kCollapsed) {
    c.centre = p1;
    return c;
  }
  c.centre = arc.center();
  c.radius = arc.radius();
  c.normal = arc.normal();
  return c;
}

bool onCircle(const AcGePoint3d& x, const Circle& c) {
  return std::fabs(x.distanceTo(c.centre) - c.radius) <= rt::kOnCircle;
}

// Two circles about one axis: parallel normals, and the second centre on the first
// circle's axis line.
bool shareAxis(const Circle& a, const Circle& b) {
  if (std::fabs(a.normal.dotProduct(b.normal)) < rt::kParallelNormals) return false;
  const AcGeVector3d n = a.normal.normal();
  const AcGeVector3d w = b.centre - a.centre;
  return (w - w.dotProduct(n) * n).length() <= rt::kOnCircle;
}

// Of the parameters at 0.33 and 0.77 of a closed range, one at least a fifth of the period
// away from the value 0 (taken round the period).
double awayFromZero(const KnotRange& r) {
  const double period = r.b - r.a;
  const double first = r.at(rt::kCircleFracs[0]);
  if (period > 0.0 && std::fabs(std::remainder(first, period)) < 0.2 * period) return r.at(rt::kCircleFracs[2]);
  return first;
}

AcGeVector3d unit(AcGeVector3d w) { return w.normalize(AcGeContext::gTol); }

// Surface points through one point-on-surface object.
class Sampler {
 public:
  explicit Sampler(const AcGeSurface& s) : mPos(s) {}
  AcGePoint3d operator()(double u, double v) { return mPos.point(AcGePoint2d(u, v)); }

 private:
  AcGePointOnSurface mPos;
};

// The control net, u outer.
struct Net {
  AcGePoint3dArray pts;
  int nU = 0, nV = 0;
};

Net readNet(const AcGeNurbSurface& s) {
  Net net;
  s.getControlPoints(net.pts);
  net.nU = s.numControlPointsInU();
  net.nV = s.numControlPointsInV();
  // The host hands out Euclidean points next to the weights: a pole is a run of equal
  // points whatever its weights, so the points are compared as they come.
  return net;
}

// Every pair of neighbours among count points from first, step apart, nearer than kCollapsed.
bool collapses(const Net& net, int first, int step, int count) {
  for (int k = 0; k + 1 < count; ++k) {
    const AcGePoint3d& p = net.pts[first + k * step];
    const AcGePoint3d& q = net.pts[first + (k + 1) * step];
    if (p.distanceTo(q) >= rt::kCollapsed) return false;
  }
  return true;
}

template <class T, class... Args>
T* make(Args&&... args) {
  return new (std::nothrow) T(std::forward<Args>(args)...);
}

bool allOnPlane(const AcGePoint3dArray& pts, const AcGePlane& plane, const AcGeTol& tol) {
  for (const AcGePoint3d& p : pts)
    if (!plane.isOn(p, tol)) return false;
  return true;
}

// The unit normal of the widest triangle of net points that is quick to find: the point
// farthest from the first, then the point farthest from the line through those two. False
// when all points lie within the tolerance of one line: no plane is theirs.
bool netPlaneNormal(const AcGePoint3dArray& pts, const AcGeTol& tol, AcGeVector3d& normal) {
  if (pts.length() < 3) return false;
  const AcGePoint3d& a = pts[0];
  int far = 0;
  for (int i = 1; i < pts.length(); ++i)
    if (pts[i].distanceTo(a) > pts[far].distanceTo(a)) far = i;
  const AcGeVector3d ab = pts[far] - a;
  if (ab.isZeroLength()) return false;
  AcGeVector3d best;
  for (const AcGePoint3d& p : pts) {
    const AcGeVector3d n = ab.crossProduct(p - a);
    if (n.length() > best.length()) best = n;
  }
  // Twice the triangle's area over its base: the third point's distance from the line.
  if (best.length() / ab.length() <= tol.equalPoint()) return false;
  normal = best.normal();
  return true;
}

}  // namespace

int collapsedRowsU(AcGeNurbSurface* surface) {
  if (!surface) return kNoPole;
  const Net net = readNet(*surface);
  if (net.nU < 2) return kPoleFirstColumn;
  if (collapses(net, 0, net.nV, net.nU)) return kPoleFirstColumn;
  if (collapses(net, net.nV - 1, net.nV, net.nU)) return kPoleLastColumn;
  return kNoPole;
}

int collapsedRowsV(AcGeNurbSurface* surface) {
  if (!surface) return kNoPole;
  const Net net = readNet(*surface);
  if (net.nU < 1) return kNoPole;  // no rows at all
  if (collapses(net, 0, 1, net.nV)) return kPoleFirstRow;
  if (collapses(net, (net.nU - 1) * net.nV, 1, net.nV)) return kPoleLastRow;
  return kNoPole;
}

bool testPlanarNet(AcGeNurbSurface* surface, AcGePoint3d& point, AcGeVector3d& normal, AcGeTol tol) {
  if (!surface) return false;
  AcGeInterval iu(rt::kIntervalTol), iv(rt::kIntervalTol);
  surface->getEnvelope(iu, iv);
  AcGePointOnSurface pos(*surface, AcGePoint2d(iu.lowerBound(), iv.lowerBound()));
  normal = pos.normal();
  point = pos.point();
  AcGePoint3dArray pts;
  surface->getControlPoints(pts);
  if (allOnPlane(pts, AcGePlane(point, normal), tol)) return true;
  // At a pole the corner has no tangent plane of its own: the normal found there can be off
  // by far more than the tolerance. The net's own plane does not depend on a corner.
  AcGeVector3d netNormal;
  if (!netPlaneNormal(pts, tol, netNormal) || !allOnPlane(pts, AcGePlane(pts[0], netNormal), tol)) return false;
  // Facing the same way as the surface's normal away from the corners.
  const AcGeVector3d inside = pos.normal(AcGePoint2d(0.5 * (iu.lowerBound() + iu.upperBound()),
                                                     0.5 * (iv.lowerBound() + iv.upperBound())));
  if (inside.dotProduct(netNormal) < 0.0) netNormal = -netNormal;
  normal = netNormal;
  return true;
}

bool testSphere(AcGeNurbSurface* surface, AcGeSphere*& result) {
  if (!surface) return false;
  KnotRange u, v;
  knotRanges(*surface, u, v);
  const double du = (u.b - u.a) / 5.0, dv = (v.b - v.a) / 5.0;
  Sampler S(*surface);
  const AcGePoint3d low = S(u.a, v.a);
  const AcGePoint3d centre = low + 0.5 * (S(u.b, v.b) - low);
  const double radius = centre.distanceTo(low);
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; j <= 5; ++j)
      if (std::fabs(S(u.a + j * du, v.a + i * dv).distanceTo(centre) - radius) > rt::kOnCircle) return false;
  result = make<AcGeSphere>(radius, centre);
  return true;
}

namespace {

// The torus of a surface closed in both directions; nothing when a sampled point leaves
// its circle.
void recogniseTorus(AcGeNurbSurface* nurb, AcGeSurface*& result) {
  KnotRange u, v;
  knotRanges(*nurb, u, v);
  Sampler S(*nurb);
  const double* fr = rt::kCircleFracs;
  // The torus circles are taken at the parameter value 0 itself in the other direction;
  // the rational circles of a closed torus still lie on the torus there.
  const Circle c1 = circleThrough(S(u.at(fr[0]), 0.0), S(u.at(fr[1]), 0.0), S(u.at(fr[2]), 0.0));
  const AcGeVector3d d1 = unit(S(u.at(fr[0]), 0.0) - c1.centre);
  for (int i = 0; i < rt::kCircleSamples; ++i)
    if (!onCircle(S(u.at(i / 10.0), 0.0), c1)) return;
  const Circle c2 = circleThrough(S(0.0, v.at(fr[0])), S(0.0, v.at(fr[1])), S(0.0, v.at(fr[2])));
  const AcGeVector3d d2 = unit(S(0.0, v.at(fr[0])) - c2.centre);
  for (int j = 0; j < rt::kCircleSamples; ++j)
    if (!onCircle(S(0.0, v.at(j / 10.0)), c2)) return;
  // Which circle turns about the axis and which is the tube: the circles of the family
  // that turns share one axis, the tube circles do not. The radii cannot tell: the inner
  // circles of a torus whose tube is wider than half its major radius are smaller than
  // the tube. A third circle of the first family, at a v well away from 0, decides.
  const double v3 = awayFromZero(v);
  const Circle c3 = circleThrough(S(u.at(fr[0]), v3), S(u.at(fr[1]), v3), S(u.at(fr[2]), v3));
  const bool firstTurns = shareAxis(c1, c3);
  // The torus centre is the tube centre's foot on that axis, which is the turning
  // circle's own centre only when the parameter 0 falls on the equator.
  const Circle& turning = firstTurns ? c1 : c2;
  const Circle& tube = firstTurns ? c2 : c1;
  const AcGeVector3d axis = unit(turning.normal);
  const AcGePoint3d origin = turning.centre + axis * (tube.centre - turning.centre).dotProduct(axis);
  const double major = tube.centre.distanceTo(origin);
  result = make<AcGeTorus>(major, tube.radius, origin, turning.normal, firstTurns ? d1 : d2, 0.0, kFullTurn, 0.0,
                           kFullTurn);
}

// A surface whose circles run one way (turnsInV: the iso-curves at constant u): a cylinder
// when the circles keep their radius, else the axis record of a surface of revolution.
// Nothing when a sampled point leaves its circle, the circles are not parallel or the end
// circles share a centre.
void recogniseRevolution(AcGeNurbSurface* nurb, bool turnsInV, AcGeSurface*& result,
                         SurfaceAxisRecord*& axisRecord) {
  KnotRange u, v;
  knotRanges(*nurb, u, v);
  Sampler S(*nurb);
  const double* fr = rt::kCircleFracs;
  // P(t, s): t the fraction along a circle, s the fraction across the circles.
  auto P = [&](double t, double s) { return turnsInV ? S(u.at(s), v.at(t)) : S(u.at(t), v.at(s)); };
  const double* near = turnsInV ? rt::kCircleFracs : rt::kCloseFracs;
  auto circleAt = [&](double s, const double* f) { return circleThrough(P(f[0], s), P(f[1], s), P(f[2], s)); };
  auto passes = [&](const Circle& c, double s) {
    for (int i = 0; i < rt::kCircleSamples; ++i)
      if (!onCircle(P(i / 10.0, s), c)) return false;
    return true;
  };

  const Circle a = circleAt(0.33, near);
  if (!passes(a, 0.33)) return;
  const Circle b = circleAt(0.0, near);
  const Circle c = circleAt(0.77, fr);
  if (!passes(c, 0.77)) return;
  const Circle d = circleAt(1.0, fr);
  const double radiusLimit = turnsInV ? rt::kCylinderRadiusV : rt::kCylinderRadiusU;

  if (std::fabs(a.normal.dotProduct(c.normal)) < rt::kParallelNormals) return;
  // End circles about one centre give no direction from one end to the other: no axis.
  if (b.centre.distanceTo(d.centre) <= rt::kOnCircle) return;
  if (std::fabs(c.radius - a.radius) < radiusLimit) {
    result = make<AcGeCylinder>(a.radius, b.centre, unit(d.centre - b.centre));
    return;
  }
  SurfaceAxisRecord* rec = make<SurfaceAxisRecord>(nurb);
  if (rec) {
    if (d.radius >= b.radius) {
      rec->point = d.centre;
      rec->axis = unit(b.centre - d.centre);
    } else {
      rec->point = b.centre;
      rec->axis = unit(d.centre - b.centre);
    }
    rec->axisAlongU = turnsInV;
  }
  axisRecord = rec;
}

}  // namespace

bool recogniseAnalyticSurface(AcGeSurface* surface, AcGeSurface*& result, SurfaceAxisRecord*& axisRecord) {
  if (!surface || !surface->isKindOf(AcGe::kNurbSurface)) return true;
  AcGeNurbSurface* nurb = static_cast<AcGeNurbSurface*>(surface);
  const int poleU = collapsedRowsU(nurb);
  const int poleV = collapsedRowsV(nurb);
  const bool closedU = nurb->isClosedInU(AcGeContext::gTol);
  const bool closedV = nurb->isClosedInV(AcGeContext::gTol);
  // Open and without a pole: not looked at further, even when flat.
  if (poleU == kNoPole && poleV == kNoPole && !closedU && !closedV) return true;

  AcGePoint3d planePoint;
  AcGeVector3d planeNormal;
  if (testPlanarNet(nurb, planePoint, planeNormal, AcGeTol(AcGeContext::gTol))) {
    result = make<AcGePlane>(planePoint, planeNormal);
    return true;
  }
  AcGeSphere* sphere = nullptr;
  if (testSphere(nurb, sphere)) {
    result = sphere;
    return true;
  }
  if (closedU && closedV)
    recogniseTorus(nurb, result);
  else
    // The circles are the iso-curves at constant u when there is a pole row or the surface
    // closes in v, else those at constant v.
    recogniseRevolution(nurb, poleV != kNoPole || closedV, result, axisRecord);
  return true;
}

bool arePointsPlanar(const AcGePoint3dArray& points, AcGeVector3d& normal, double tol) {
  if (points.length() < 3) return false;
  const AcGePoint3d& p0 = points[0];
  normal = unit(points[1] - p0).crossProduct(unit(points[2] - p0));
  if (normal.length() < tol) return false;  // the first three are collinear or coincide
  normal.normalize(AcGeContext::gTol);
  if (points.length() == 3) return true;
  const AcGePlane plane(p0, normal);
  for (const AcGePoint3d& p : points)
    if (p.distanceTo(p.orthoProject(plane)) > tol) return false;
  return true;
}

double oppositeBound(const SurfacePoleRecord& record, double value) {
  if (!record.surface) return 0.0;
  KnotRange u, v;
  knotRanges(*record.surface, u, v);
  if (record.uPoleCode == kPoleFirstColumn || record.uPoleCode == kPoleLastColumn)
    return std::fabs(value - u.a) < rt::kAtStart ? u.b : u.a;
  if (record.vPoleCode == kPoleFirstRow || record.vPoleCode == kPoleLastRow)
    return std::fabs(value - v.a) < rt::kAtStart ? v.b : v.a;
  return 0.0;
}

void surfaceAspectRatio(AcGeSurface* surface, int direction, double& ratio) {
  if (!surface) return;
  AcGeInterval iu(rt::kIntervalTol), iv(rt::kIntervalTol);
  surface->getEnvelope(iu, iv);
  const double u0 = iu.lowerBound(), u1 = iu.upperBound();
  const double v0 = iv.lowerBound(), v1 = iv.upperBound();
  Sampler S(*surface);
  const AcGePoint3d a = S(u0, v0);
  if (direction == 1) {
    const double width = S(u1, v0).distanceTo(a);
    const double vMid = (v0 + v1) / 2.0;
    const double d = std::fmax(S(u0, vMid).distanceTo(a), S(u1, vMid).distanceTo(a));
    ratio = width / (d / 2.0);
  } else {
    const double height = S(u0, v1).distanceTo(a);
    const double uMid = (u0 + u1) / 2.0;
    const double d = std::fmax(S(uMid, v0).distanceTo(a), S(uMid, v1).distanceTo(a));
    ratio = height / (d / 2.0);
  }
}

bool isBilinearNurbSurface(AcGeEntity3d* entity) {
  if (!entity || !entity->isKindOf(AcGe::kNurbSurface)) return false;
  const AcGeNurbSurface* s = static_cast<const AcGeNurbSurface*>(entity);
  return s->degreeInU() == 1 && s->degreeInV() == 1;
}

bool surfaceCornerFrame(AcGeNurbSurface* surface, AcGeMatrix3d& transform) {
  if (!surface) return true;
  KnotRange u, v;
  knotRanges(*surface, u, v);
  const AcGePoint3d p0 = surface->evalPoint(AcGePoint2d(u.a, v.a));
  const AcGePoint3d p1 = surface->evalPoint(AcGePoint2d(u.b, v.a));
  const AcGePoint3d p2 = surface->evalPoint(AcGePoint2d(u.a, v.b));
  const AcGeVector3d x = unit(p1 - p0);
  const AcGeVector3d y = unit(p2 - p0);
  AcGeMatrix3d cs;
  cs.setCoordSystem(p0, x, y, x.crossProduct(y));
  transform = cs.inverse();
  return true;
}
