/*
 * Translates curves, surfaces, points and vectors between the host's AcGe types and the NURBS
 * library's ON_ types, one direction per function. Each NURBS conversion reads the source's
 * definition data, copies control points and weights one at a time, and re-frames the knots:
 * hostKnots adds the end knots going to the host, and the other direction skips them. toONCurve
 * picks the arc, circle, line or NURBS converter by the host curve's kind. toAcGeSurface turns a
 * surface of revolution into a host cone or into a NURBS surface. Calls share no state, only the
 * file's constants.
 */
#include "geometry_converters.h"

#include "acutads.h"
#include "gearc3d.h"
#include "gecone.h"
#include "gecurv3d.h"
#include "gedblar.h"
#include "gegbl.h"
#include "gekvec.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "gept3dar.h"
#include "turns.h"

namespace {

// Two knots closer than this count as one in the host's knot vectors.
const double kKnotTolerance = 1e-9;
// The revolution tests of the NURBS library.
const double kRevolutionTolerance = 1e-12;
// Host surface flags: kOpen | kRational.
const int kOpenRational = 9;

// The host's knot vector of one direction: the library's knots with the first and the
// last written twice.
AcGeKnotVector hostKnots(const double* knots, int count) {
  AcGeKnotVector kv(kKnotTolerance);
  for (int i = 0; i < count; ++i) {
    kv.append(knots[i]);
    // Doubling both ends adds the two knots the host counts and the library does not; library
    // knots {0,0,1,1} (degree 2, three control points) become {0,0,0,1,1,1}, six knots = 2 + 3 +
    // 1.
    if (i == 0 || i == count - 1) kv.append(knots[i]);
  }
  return kv;
}

}  // namespace

ON_3dPoint toON3dPoint(const AcGePoint3d& p) { return ON_3dPoint(p.x, p.y, p.z); }

AcGePoint3d toAcGePoint3d(const ON_3dPoint& p) { return AcGePoint3d(p.x, p.y, p.z); }

ON_3dVector toON3dVector(const AcGeVector3d& v) { return ON_3dVector(v.x, v.y, v.z); }

AcGeVector3d toAcGeVector3d(const ON_3dVector& v) { return AcGeVector3d(v.x, v.y, v.z); }

AcGeNurbCurve3d* toAcGeNurbCurve3d(const ON_Curve* curve) {
  if (!curve) return nullptr;
  ON_NurbsCurve nc;
  // A tolerance of 0.0 asks for the exact NURBS form; a curve that cannot give one yields null.
  if (!curve->GetNurbForm(nc, 0.0, nullptr)) return nullptr;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  for (int i = 0; i < nc.CVCount(); ++i) {
    ON_3dPoint p;
    nc.GetCV(i, p);
    points.append(toAcGePoint3d(p));
    // The weight is read even for a non-rational curve, where the library answers 1.0, so the host
    // curve always gets a full weight array.
    weights.append(nc.Weight(i));
  }
  // The guard keeps the vector size non-negative; with no knots hostKnots receives a count of 0
  // and returns an empty vector.
  std::vector<double> knots(nc.KnotCount() > 0 ? nc.KnotCount() : 0);
  for (int i = 0; i < nc.KnotCount(); ++i) knots[i] = nc.Knot(i);
  AcGeKnotVector kv = hostKnots(knots.data(), static_cast<int>(knots.size()));
  // The final false builds the host curve as non-periodic, whatever the library curve was.
  return new AcGeNurbCurve3d(nc.Degree(), kv, points, weights, false);
}

AcGeNurbSurface* toAcGeNurbSurface(const ON_NurbsSurface& s) {
  const int nu = s.CVCount(0);
  const int nv = s.CVCount(1);
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  // Points are appended u-major, index i * nv + j, the same order toONNurbsSurface reads them back
  // in.
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      ON_3dPoint p;
      s.GetCV(i, j, p);
      points.append(toAcGePoint3d(p));
      weights.append(s.Weight(i, j));
    }
  }
  AcGeKnotVector kv[2];
  for (int dir = 0; dir < 2; ++dir) {
    std::vector<double> knots(s.KnotCount(dir) > 0 ? s.KnotCount(dir) : 0);
    for (int i = 0; i < s.KnotCount(dir); ++i) knots[i] = s.Knot(dir, i);
    kv[dir] = hostKnots(knots.data(), static_cast<int>(knots.size()));
  }
  // Both directions get the same open and rational flags, whatever the library surface's own
  // properties.
  return new AcGeNurbSurface(s.Degree(0), s.Degree(1), kOpenRational, kOpenRational, nu, nv,
                             points.asArrayPtr(), weights.asArrayPtr(), kv[0], kv[1],
                             AcGeContext::gTol);
}

AcGeNurbSurface* toAcGeNurbSurface(const ON_NurbsSurface* s) {
  return s ? toAcGeNurbSurface(*s) : nullptr;
}

ON_Curve* toONCurve(const AcGeCurve3d* curve) {
  if (!curve) return nullptr;
  if (curve->isKindOf(AcGe::kCircArc3d)) {
    const AcGeCircArc3d& arc = static_cast<const AcGeCircArc3d&>(*curve);
    // The closed test decides between the two converters, since each returns null for the other
    // case.
    if (arc.isClosed(AcGeContext::gTol)) return circleToONArcCurve(arc);
    return arcToONArcCurve(arc);
  }
  if (curve->isKindOf(AcGe::kLineSeg3d))
    return lineToONLineCurve(static_cast<const AcGeLineSeg3d&>(*curve));
  if (curve->isKindOf(AcGe::kNurbCurve3d))
    return toONNurbsCurve(static_cast<const AcGeNurbCurve3d&>(*curve));
  acutPrintf(ACRX_T("\n  Unknown type of entity find in the AOC converter!!! \n"));
  return nullptr;
}

ON_ArcCurve* arcToONArcCurve(const AcGeCircArc3d& arc) {
  if (arc.isClosed(AcGeContext::gTol)) return nullptr;
  const AcGePoint3d start = arc.startPoint();
  const AcGePoint3d end = arc.endPoint();
  const double t0 = arc.paramOf(start, AcGeContext::gTol);
  const double t1 = arc.paramOf(end, AcGeContext::gTol);
  // The middle point sits at the halfway parameter; t0 = 0 and t1 = pi / 2 give pi / 4.
  const AcGePoint3d mid = arc.evalPoint(t0 + (t1 - t0) * 0.5);
  return new ON_ArcCurve(ON_Arc(toON3dPoint(start), toON3dPoint(mid), toON3dPoint(end)));
}

ON_ArcCurve* circleToONArcCurve(const AcGeCircArc3d& arc) {
  if (!arc.isClosed(AcGeContext::gTol)) return nullptr;
  const AcGeVector3d ref = arc.refVec();
  // normal x ref completes the plane's frame, so the circle starts on the reference vector.
  const AcGeVector3d y = arc.normal().crossProduct(ref);
  ON_Plane plane(toON3dPoint(arc.center()), toON3dVector(ref), toON3dVector(y));
  return new ON_ArcCurve(ON_Circle(plane, arc.radius()));
}

ON_LineCurve* lineToONLineCurve(const AcGeLineSeg3d& line) {
  return new ON_LineCurve(toON3dPoint(line.startPoint()), toON3dPoint(line.endPoint()));
}

ON_NurbsCurve* toONNurbsCurve(const AcGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  AcGeKnotVector knots;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  const int n = points.length();
  // Arguments: dimension 3, rational, order (degree + 1) and control point count.
  ON_NurbsCurve* c = ON_NurbsCurve::New(3, true, degree + 1, n);
  for (int i = 0; i < n; ++i) {
    // A missing weight counts as 1; w = 2 and p = (1, 0, 3) store (2, 0, 6, 2).
    const double w = i < weights.length() ? weights[i] : 1.0;
    const AcGePoint3d& p = points[i];
    c->SetCV(i, ON_4dPoint(w * p.x, w * p.y, w * p.z, w));
  }
  // Host knot i becomes library knot i - 1, which drops the first and the last; six host knots
  // give library knots 0 to 3.
  for (int i = 1; i + 1 < knots.length(); ++i) c->SetKnot(i - 1, knots[i]);
  return c;
}

ON_NurbsSurface* toONNurbsSurface(const AcGeNurbSurface& surface) {
  int du = 0, dv = 0, propsU = 0, propsV = 0, nu = 0, nv = 0;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  AcGeKnotVector uKnots, vKnots;
  surface.getDefinition(du, dv, propsU, propsV, nu, nv, points, weights, uKnots, vKnots);
  ON_NurbsSurface* s = ON_NurbsSurface::New(3, true, du + 1, dv + 1, nu, nv);
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      // k follows the u-major layout that the host surface uses for its point and weight arrays.
      const int k = i * nv + j;
      if (k >= points.length()) continue;
      const double w = k < weights.length() ? weights[k] : 1.0;
      const AcGePoint3d& p = points[k];
      s->SetCV(i, j, ON_4dPoint(w * p.x, w * p.y, w * p.z, w));
    }
  }
  const AcGeKnotVector* kv[2] = {&uKnots, &vKnots};
  for (int dir = 0; dir < 2; ++dir)
    for (int i = 1; i + 1 < kv[dir]->length(); ++i) s->SetKnot(dir, i - 1, (*kv[dir])[i]);
  return s;
}

AcGeSurface* toAcGeSurface(const ON_RevSurface* surface) {
  if (!surface) return nullptr;
  ON_Cone cone;
  // Only a surface that is neither a sphere nor a cylinder and passes the cone test is built as a
  // host cone; every other surface goes through its NURBS form.
  const bool isCone = !surface->IsSphere(nullptr, kRevolutionTolerance) &&
                      !surface->IsCylinder(nullptr, kRevolutionTolerance) &&
                      surface->IsCone(&cone, kRevolutionTolerance);
  if (!isCone) {
    ON_NurbsSurface ns;
    if (!surface->GetNurbForm(ns, 0.0)) return nullptr;
    return toAcGeNurbSurface(ns);
  }
  // The library's cone runs from its apex (height 0) to the base circle at `height` along
  // the axis; the host's is measured along the axis from its base circle, so the base
  // circle is the host's base and the apex lies at -height.
  const double angle = cone.AngleInRadians();
  const double cosA = std::cos(angle);
  const double sinA = std::sin(angle);
  const ON_3dVector axis = cone.Axis();
  // Apex (0, 0, 0), axis (0, 0, 1) and height 5 put the base at (0, 0, 5).
  const ON_3dPoint base = cone.ApexPoint() + axis * cone.height;
  const AcGeVector3d hostAxis = toAcGeVector3d(axis);
  // The interval runs from the smaller to the larger of -height and 0: height 5 gives [-5, 0],
  // reaching back from the base to the apex.
  AcGeInterval height(-cone.height < 0.0 ? -cone.height : 0.0, -cone.height < 0.0 ? 0.0 : -cone.height);
  // The reference axis is any vector perpendicular to the axis, and the sweep covers a full turn
  // from 0.
  return new AcGeCone(cosA, sinA, toAcGePoint3d(base), cone.radius, hostAxis,
                      hostAxis.perpVector(), height, 0.0, kFullTurn);
}
