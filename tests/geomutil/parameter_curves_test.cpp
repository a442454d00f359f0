/*
 * Exercises the routines that carry curves between 3D space and a surface's (u, v) parameter
 * plane: iso-line classification, seam snapping, sampled and control-point pullback, boundary
 * lines, carrier and join checks, the pullback subdivision tree, and the map back onto the
 * surface. Most cases use a NURBS cylinder of radius 2 about Z, built with opennurbs and
 * converted; its u is the angle over the closed range [0, 2 pi] and its v the height from 0 to 4.
 * Parameter curves are AcGeNurbCurve3d values with u in x, v in y and z at 0. Checks push them
 * through evalPoint to compare the surface image with the 3D curve.
 */
#include "parameter_curves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "curve_helpers.h"
#include "gearc3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geometry_converters.h"
#include "geplane.h"
#include "opennurbs.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kTwoPi = 2 * kPi;
// Exact constructions agree to rounding.
const double kExact = 1e-9;
// Closest points and seam tests resolve parameters this finely.
const double kParam = 1e-6;
// Fitted curves of size ~5 stay this close to what they stand for.
const double kFitted = 1e-3;

// Radius 2 about Z from height 0 to 4: u the angle from +X over [0, 2 pi] (closed), v the height.
std::unique_ptr<AcGeNurbSurface> cylinderSurface() {
  // Circle of radius 2 in the XY plane; the cylinder sweeps it 4 units along that plane's normal,
  // +Z.
  const ON_Circle circle(ON_Plane(ON_3dPoint(0, 0, 0), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)), 2.0);
  ON_NurbsSurface form;
  ON_Cylinder(circle, 4.0).GetNurbForm(form);
  // The unique_ptr takes ownership of the returned surface.
  return std::unique_ptr<AcGeNurbSurface>(toAcGeNurbSurface(form));
}

// Returns a bare new curve for the caller to wrap; the knots must number control points plus
// degree plus one, e.g. 8 knots for a cubic with 4 points.
AcGeNurbCurve3d* nurbs(int degree, const std::vector<double>& knots, const std::vector<AcGePoint3d>& pts) {
  AcGeKnotVector kv;
  for (double k : knots) kv.append(k);
  AcGePoint3dArray cp;
  for (const AcGePoint3d& p : pts) cp.append(p);
  return new AcGeNurbCurve3d(degree, kv, cp);
}

// A cubic through points of the cylinder along a bent path of its parameter plane.
std::unique_ptr<AcGeNurbCurve3d> curveOnCylinder() {
  AcGePoint3dArray fit;
  // 41 fit points: the angle runs from 0.3 to 2.5 rad linearly while the height rises from 0.8 to
  // 3.2 with s squared, so the path bends in the uv plane and lies on the radius-2 cylinder.
  for (int i = 0; i <= 40; ++i) {
    const double s = i / 40.0;
    const double a = 0.3 + 2.2 * s, h = 0.8 + 2.4 * s * s;
    fit.append(AcGePoint3d(2 * std::cos(a), 2 * std::sin(a), h));
  }
  return std::make_unique<AcGeNurbCurve3d>(fit);
}

std::unique_ptr<AcGeNurbCurve3d> circleAt(double height, double normalZ) {
  // The sign of normalZ sets the turning sense: -1 runs the circle clockwise as seen from +Z, so
  // its u falls from the seam instead of rising.
  AcGeCurve3d* arc = new AcGeCircArc3d(AcGePoint3d(0, 0, height), AcGeVector3d(0, 0, normalZ),
                                       AcGeVector3d::kXAxis, 2.0, 0, kTwoPi);
  return std::unique_ptr<AcGeNurbCurve3d>(makeNurbCurve3d(arc));
}

// Parameter points carry u in x and v in y; z plays no part.
AcGePoint3d onSurface(const AcGeSurface& s, const AcGePoint3d& uv) { return s.evalPoint(AcGePoint2d(uv.x, uv.y)); }

// Largest distance from the surface image of the parameter curve to the 3D curve.
double imageGap(const AcGeCurve3d& pcurve, const AcGeSurface& s, const AcGeCurve3d& curve) {
  AcGeInterval range;
  pcurve.getInterval(range);
  double worst = 0;
  // 101 samples over the parameter curve's own range; distanceTo measures against the whole 3D
  // curve, so this checks the path, not whether equal parameters meet.
  for (int i = 0; i <= 100; ++i) {
    const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 100;
    worst = std::max(worst, curve.distanceTo(onSurface(s, pcurve.evalPoint(t))));
  }
  return worst;
}

AcGePoint3dArray polyline(const std::vector<AcGePoint3d>& pts) {
  AcGePoint3dArray a;
  for (const AcGePoint3d& p : pts) a.append(p);
  return a;
}

TEST(IsoLineDirection, Codes) {
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> points;
    int code;
  };
  // Code 1 when every u agrees within 0.1, 2 when every v agrees within 0.2, else 0; fewer than
  // two points give 1. The 0.15 row shows each direction keeps its own tolerance, since 0.15
  // exceeds the u tolerance.
  const Case cases[] = {
      {"shared u", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, 1},
      {"shared v", {{0, 0, 0}, {1, 0, 0}}, 2},
      {"diagonal", {{0, 0, 0}, {1, 1, 0}}, 0},
      {"one point", {{3, 4, 0}}, 1},
      {"no points", {}, 1},
      {"u within its tolerance", {{0, 0, 0}, {0.05, 1, 0}}, 1},
      {"v within its tolerance", {{0, 0, 0}, {1, 0.15, 0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isoLineDirection(polyline(c.points), 0.1, 0.2), c.code);
  }
}

TEST(SnapSeamParameters, EndsOnTheSeamFollowTheirNeighbours) {
  const auto cyl = cylinderSurface();
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> points;
    bool closed;
    double firstU, lastU;
  };
  // In the closed rows the start picks its seam side from its neighbour and the end takes the
  // other side, so a loop round the cylinder spans 0 to 2 pi one way or 2 pi to 0 the other.
  const Case cases[] = {
      // 5 points: the neighbours are points 1 and 3 (4.5 truncates to 4 = n - 1, lowered to 3).
      {"start at lo, neighbour above the middle", {{0, 1, 0}, {5, 1, 0}, {5, 1, 0}, {1, 1, 0}, {0, 1, 0}}, false,
       kTwoPi, 0},
      {"end at hi, neighbour below the middle", {{kTwoPi, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 0}, {kTwoPi, 1, 0}},
       false, 0, 0},
      {"end decided by point 3, not point 4", {{2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {5, 1, 0}, {0, 1, 0}}, false, 2,
       kTwoPi},
      {"ends off the seam stay", {{1, 1, 0}, {5, 1, 0}, {5, 1, 0}, {1, 1, 0}, {2, 1, 0}}, false, 1, 2},
      {"closed curve round the surface", {{0, 1, 0}, {1, 1, 0}, {3, 1, 0}, {5, 1, 0}, {0, 1, 0}}, true, 0, kTwoPi},
      {"closed curve round the other way", {{kTwoPi, 1, 0}, {5, 1, 0}, {3, 1, 0}, {1, 1, 0}, {kTwoPi, 1, 0}}, true,
       kTwoPi, 0},
      // A loop on one side of the surface keeps its parameters.
      {"closed loop away from the seam", {{2, 1, 0}, {3, 2, 0}, {4, 1, 0}, {3, 0.5, 0}, {2, 1, 0}}, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray p = polyline(c.points);
    // Rewrites the array in place.
    snapSeamParameters(p, cyl.get(), c.closed);
    EXPECT_NEAR(p.first().x, c.firstU, kExact);
    EXPECT_NEAR(p.last().x, c.lastU, kExact);
    // v is not closed on a cylinder: untouched.
    EXPECT_EQ(p.first().y, c.points.front().y);
  }
  // Only NURBS surfaces have their seams handled.
  const AcGePlane plane;
  // The plane is not a NURBS surface, so u = 0 stays, although on the cylinder its neighbour at 5
  // would move it to 2 pi.
  AcGePoint3dArray p = polyline({{0, 1, 0}, {5, 1, 0}, {5, 1, 0}});
  snapSeamParameters(p, &plane, false);
  EXPECT_EQ(p.first().x, 0.0);
}

TEST(FitParameterCurve, CircleOnTheCylinderRunsSeamToSeam) {
  const auto cyl = cylinderSurface();
  struct Case {
    const char* name;
    double normalZ;
    double firstU, lastU;
  };
  // Both circles start at angle 0 on the seam: counter-clockwise leaves towards small u and so
  // runs 0 to 2 pi, clockwise runs 2 pi to 0.
  const Case cases[] = {
      {"counter-clockwise: the 10% sample is low", 1.0, 0, kTwoPi},
      {"clockwise: the 10% sample is high", -1.0, kTwoPi, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto circle = circleAt(2.5, c.normalZ);
    // 40 samples; the caller owns the result.
    std::unique_ptr<AcGeNurbCurve3d> pc(fitParameterCurve(40, circle.get(), cyl.get()));
    ASSERT_NE(pc, nullptr);
    // Degree and parameter range come from the 3D curve, so pc(t) and circle(t) share t.
    EXPECT_EQ(pc->degree(), circle->degree());
    EXPECT_NEAR(pc->startPoint().x, c.firstU, kParam);
    EXPECT_NEAR(pc->endPoint().x, c.lastU, kParam);
    EXPECT_NEAR(pc->startParam(), circle->startParam(), kExact);
    EXPECT_NEAR(pc->endParam(), circle->endParam(), kExact);
    for (int i = 0; i <= 50; ++i) {
      const AcGePoint3d uv = pc->evalPoint(pc->startParam() + (pc->endParam() - pc->startParam()) * i / 50);
      // Every sample stays at the circle's height 2.5 within the fitting tolerance, and z is
      // exactly 0.
      EXPECT_NEAR(uv.y, 2.5, kFitted);
      EXPECT_EQ(uv.z, 0.0);
    }
    EXPECT_LT(imageGap(*pc, *cyl, *circle), kFitted);
  }
}

// The same curve over the parameter range [a, b].
std::unique_ptr<AcGeNurbCurve3d> overRange(const AcGeNurbCurve3d& c, double a, double b) {
  int degree;
  bool rational, periodic;
  AcGeKnotVector knots;
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  c.getDefinitionData(degree, rational, periodic, knots, points, weights);
  // Only the knot interval changes, so the shape is kept and the parameter maps linearly onto [a,
  // b].
  knots.setInterval(AcGeInterval(a, b));
  return std::make_unique<AcGeNurbCurve3d>(degree, knots, points, weights, periodic);
}

TEST(FitParameterCurve, SameParameterAddressesTheSamePoint) {
  // A cubic across the cylinder whose speed in uv is not its speed in space: fitted by uv
  // chord lengths, pc(t) ran up to a quarter unit of u ahead of or behind the curve.
  const auto cyl = cylinderSurface();
  const auto forward = curveOnCylinder();
  // copy's result is cast back to the NURBS type and owned here; reverseParam then runs the same
  // points from the other end.
  std::unique_ptr<AcGeNurbCurve3d> reversed(static_cast<AcGeNurbCurve3d*>(forward->copy()));
  reversed->reverseParam();
  const auto shifted = overRange(*forward, 2.0, 7.0);
  struct Case {
    const char* name;
    const AcGeNurbCurve3d* curve;
    int count;
    double between;  // largest 3D gap between the samples (interpolation error)
  };
  // between bounds the error away from the samples: five samples allow 0.03, twelve tighten it to
  // 0.003.
  const Case cases[] = {
      {"five samples", forward.get(), 5, 0.03},
      {"twelve samples", forward.get(), 12, 0.003},
      {"curve stored the other way", reversed.get(), 12, 0.003},
      {"parameter range 2 to 7", shifted.get(), 12, 0.003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeNurbCurve3d> pc(fitParameterCurve(c.count, c.curve, cyl.get()));
    ASSERT_NE(pc, nullptr);
    const double t0 = c.curve->startParam(), t1 = c.curve->endParam();
    EXPECT_NEAR(pc->startParam(), t0, kExact);
    EXPECT_NEAR(pc->endParam(), t1, kExact);
    // At the samples (equal steps of the curve's parameter) the surface point of pc(t) is
    // the curve's point at t up to the closest-point search.
    for (int i = 0; i < c.count; ++i) {
      // Equal steps over count - 1 intervals: with five samples, t lands on t0, each quarter of
      // the range, and t1.
      const double t = t0 + (t1 - t0) * i / (c.count - 1);
      EXPECT_LT(onSurface(*cyl, pc->evalPoint(t)).distanceTo(c.curve->evalPoint(t)), kParam) << "sample " << i;
    }
    double worst = 0;
    // 401 points compare pc(t) with curve(t) at equal t, so this bound catches a parameterisation
    // that drifts even where the path itself is right.
    for (int i = 0; i <= 400; ++i) {
      const double t = t0 + (t1 - t0) * i / 400;
      worst = std::max(worst, onSurface(*cyl, pc->evalPoint(t)).distanceTo(c.curve->evalPoint(t)));
    }
    EXPECT_LT(worst, c.between);
    // The path stays as close as the fit by chord lengths kept it.
    EXPECT_LT(imageGap(*pc, *cyl, *c.curve), c.between);
  }
}

TEST(FitParameterCurve, RefusesWhatItCannotFit) {
  const auto cyl = cylinderSurface();
  const auto curve = curveOnCylinder();
  const AcGeLineSeg3d line(AcGePoint3d(2, 0, 0), AcGePoint3d(2, 0, 3));
  // A single sample is refused, and so are a null curve and a null surface.
  EXPECT_EQ(fitParameterCurve(1, curve.get(), cyl.get()), nullptr);
  EXPECT_EQ(fitParameterCurve(10, &line, cyl.get()), nullptr);  // not a spline: no degree
  EXPECT_EQ(fitParameterCurve(10, nullptr, cyl.get()), nullptr);
  EXPECT_EQ(fitParameterCurve(10, curve.get(), nullptr), nullptr);
  // Three samples cannot carry the cubic.
  EXPECT_EQ(fitParameterCurve(3, curve.get(), cyl.get()), nullptr);
}

TEST(PullBackCurve, MapsBackOntoTheCurve) {
  const auto cyl = cylinderSurface();
  const auto curve = curveOnCylinder();
  // false selects the sampled pullback rather than the control-point mapping tested below.
  std::unique_ptr<AcGeNurbCurve3d> pc(pullBackCurve(curve.get(), cyl.get(), false));
  ASSERT_NE(pc, nullptr);
  EXPECT_NEAR(pc->startParam(), curve->startParam(), kExact);
  EXPECT_NEAR(pc->endParam(), curve->endParam(), kExact);
  EXPECT_LT(imageGap(*pc, *cyl, *curve), kFitted);
  // Same parameter, same point.
  for (int i = 0; i <= 20; ++i) {
    const double t = curve->startParam() + (curve->endParam() - curve->startParam()) * i / 20;
    EXPECT_LT(onSurface(*cyl, pc->evalPoint(t)).distanceTo(curve->evalPoint(t)), kFitted);
  }
  // And forward again: the surface curve through the parameter curve lies on the 3D curve.
  std::unique_ptr<AcGeNurbCurve3d> back(parameterCurveToSurface(pc.get(), cyl.get()));
  ASSERT_NE(back, nullptr);
  AcGeInterval range;
  back->getInterval(range);
  for (int i = 0; i <= 50; ++i) {
    const AcGePoint3d p = back->evalPoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 50);
    EXPECT_LT(curve->distanceTo(p), kFitted);
  }
}

TEST(PullBackCurve, QuickModeMapsControlPoints) {
  const auto cyl = cylinderSurface();
  const auto curve = curveOnCylinder();
  std::unique_ptr<AcGeNurbCurve3d> pc(pullBackCurve(curve.get(), cyl.get(), true));
  ASSERT_NE(pc, nullptr);
  // Quick mode keeps the control structure: one uv point per control point from paramOf, with the
  // same degree and the same knots.
  ASSERT_EQ(pc->numControlPoints(), curve->numControlPoints());
  EXPECT_EQ(pc->degree(), curve->degree());
  EXPECT_TRUE(pc->knots().isEqualTo(curve->knots()));
  for (int i = 0; i < pc->numControlPoints(); ++i) {
    const AcGePoint2d uv = cyl->paramOf(curve->controlPointAt(i));
    EXPECT_LT(pc->controlPointAt(i).distanceTo(AcGePoint3d(uv.x, uv.y, 0)), kExact);
  }
  // Weights carry over.
  std::unique_ptr<AcGeNurbCurve3d> rational(circleAt(1.0, 1.0));
  // The full circle is rational, so its weights must come through the mapping unchanged.
  std::unique_ptr<AcGeNurbCurve3d> mapped(pullBackByControlPoints(rational.get(), cyl.get()));
  ASSERT_EQ(mapped->numWeights(), rational->numWeights());
  for (int i = 0; i < mapped->numWeights(); ++i) EXPECT_DOUBLE_EQ(mapped->weightAt(i), rational->weightAt(i));
  // Not a NURBS curve: nothing to map.
  const AcGeLineSeg3d line(AcGePoint3d(2, 0, 1), AcGePoint3d(0, 2, 1));
  // Quick mode needs a NURBS curve, so the line segment gives null; a null curve gives null in
  // either mode.
  EXPECT_EQ(pullBackCurve(&line, cyl.get(), true), nullptr);
  EXPECT_EQ(pullBackCurve(nullptr, cyl.get(), false), nullptr);
}

TEST(BoundaryParameterLine, CurvesOnTheBoundaryBecomeLines) {
  const auto cyl = cylinderSurface();
  AcGeInterval iu, iv;
  cyl->getEnvelope(iu, iv);
  struct Case {
    const char* name;
    std::shared_ptr<AcGeCurve3d> curve;
    AcGePoint3d first, second;  // expected ends in parameter space; nan: check on the surface only
    bool fixedU;
  };
  // NaN marks an end whose u is not checked; v is checked for both ends, and both ends are also
  // checked on the surface.
  const double nan = std::nan("");
  // The arcs lie on the bottom (v = 0) and top (v = 4) circles; the full circles run seam to seam
  // in their own sense; the segment at (2, 0) lies on the seam u = 0 with v from 1 to 3.
  const Case cases[] = {
      {"arc on v = vLow",
       std::make_shared<AcGeCircArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.5, 2.0),
       AcGePoint3d(nan, 0, 0), AcGePoint3d(nan, 0, 0), false},
      {"reversed arc on v = vHigh",
       std::make_shared<AcGeCircArc3d>(AcGePoint3d(0, 0, 4), -AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 2.0, 0.0, 1.0),
       AcGePoint3d(nan, 4, 0), AcGePoint3d(nan, 4, 0), false},
      {"full circle on v = vLow", std::shared_ptr<AcGeCurve3d>(circleAt(0.0, 1.0)), AcGePoint3d(0, 0, 0),
       AcGePoint3d(kTwoPi, 0, 0), false},
      {"full circle the other way", std::shared_ptr<AcGeCurve3d>(circleAt(0.0, -1.0)), AcGePoint3d(kTwoPi, 0, 0),
       AcGePoint3d(0, 0, 0), false},
      {"segment on the seam, u = uLow", std::make_shared<AcGeLineSeg3d>(AcGePoint3d(2, 0, 1), AcGePoint3d(2, 0, 3)),
       AcGePoint3d(0, 1, 0), AcGePoint3d(0, 3, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeNurbCurve3d> line(boundaryParameterLine(c.curve.get(), cyl.get()));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->degree(), 1);
    ASSERT_EQ(line->numControlPoints(), 2);
    AcGeInterval own, got;
    c.curve->getInterval(own);
    line->getInterval(got);
    // The line keeps the curve's parameter interval, so equal t addresses matching points.
    EXPECT_NEAR(got.lowerBound(), own.lowerBound(), kExact);
    EXPECT_NEAR(got.upperBound(), own.upperBound(), kExact);
    const AcGePoint3d a = line->controlPointAt(0), b = line->controlPointAt(1);
    if (!std::isnan(c.first.x)) {
      EXPECT_NEAR(a.x, c.first.x, kParam);
    }
    if (!std::isnan(c.second.x)) {
      EXPECT_NEAR(b.x, c.second.x, kParam);
    }
    EXPECT_NEAR(a.y, c.first.y, kParam);
    EXPECT_NEAR(b.y, c.second.y, kParam);
    // The line's ends map to the curve's ends (a closed curve's both ends to its start).
    AcGePoint3d s, e;
    c.curve->hasStartPoint(s);
    c.curve->hasEndPoint(e);
    EXPECT_LT(onSurface(*cyl, a).distanceTo(s), 1e-6);
    EXPECT_LT(onSurface(*cyl, b).distanceTo(e), 1e-6);
    // Pulling such a curve back takes the same line.
    std::unique_ptr<AcGeNurbCurve3d> pulled(pullBackCurve(c.curve.get(), cyl.get(), false));
    ASSERT_NE(pulled, nullptr);
    EXPECT_EQ(pulled->degree(), 1);
  }
  // A curve inside the surface lies on no boundary; a plane has no NURBS boundary.
  const auto inside = curveOnCylinder();
  EXPECT_EQ(boundaryParameterLine(inside.get(), cyl.get()), nullptr);
  const AcGePlane plane;
  const AcGeLineSeg3d flat(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(boundaryParameterLine(&flat, &plane), nullptr);
}

TEST(CurveLiesOnCarrier, DirectionAndDegenerateCarriers) {
  const AcGeLineSeg3d carrier(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  const AcGeLineSeg3d along(AcGePoint3d(2, 0, 0), AcGePoint3d(5, 0, 0));
  const AcGeLineSeg3d against(AcGePoint3d(5, 0, 0), AcGePoint3d(2, 0, 0));
  const AcGeLineSeg3d off(AcGePoint3d(2, 0, 0), AcGePoint3d(5, 0.1, 0));
  // Degree 1 curve whose two control points coincide: a carrier collapsed to the point (1,1,1).
  std::unique_ptr<AcGeNurbCurve3d> point(nurbs(1, {0, 0, 1, 1}, {{1, 1, 1}, {1, 1, 1}}));
  bool reversed = true;
  // reversed is an output: false when the curve runs the carrier's way, true when it runs against
  // it, and false again when the curve leaves the carrier by 0.1.
  EXPECT_TRUE(curveLiesOnCarrier(&carrier, &along, reversed));
  EXPECT_FALSE(reversed);
  EXPECT_TRUE(curveLiesOnCarrier(&carrier, &against, reversed));
  EXPECT_TRUE(reversed);
  EXPECT_FALSE(curveLiesOnCarrier(&carrier, &off, reversed));
  EXPECT_FALSE(reversed);
  const AcGeLineSeg3d atPoint(AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1));
  // A point lying on a point carrier is still not accepted.
  EXPECT_FALSE(curveLiesOnCarrier(point.get(), &atPoint, reversed));
}

TEST(JoinNurbsCurves, KeepsEveryControlPointAndAFullJoint) {
  auto piece = [](double t0, double t1, double x0, double w) {
    // Rational cubic in 3D: order 4 and 4 control points, with 6 knots because opennurbs stores
    // them without the outer repeats.
    ON_NurbsCurve* c = ON_NurbsCurve::New(3, true, 4, 4);
    for (int i = 0; i < 4; ++i) {
      const double wi = i == 1 ? w : 1.0;
      // Homogeneous coordinates, weight times point, so the Euclidean point is (x0 + i, i squared,
      // 0) and only CV 1 carries weight w.
      c->SetCV(i, ON_4dPoint(wi * (x0 + i), wi * i * i, 0, wi));
    }
    const double k[6] = {t0, t0, t0, t1, t1, t1};
    for (int i = 0; i < 6; ++i) c->SetKnot(i, k[i]);
    return std::unique_ptr<ON_NurbsCurve>(c);
  };
  // a runs from (0,0) to (3,9) on [0, 1] with weight 2 on CV 1; b on [1, 3] has weight 0.5 on CV 1
  // and, after the reset below, starts at (3,9).
  const auto a = piece(0, 1, 0, 2.0);
  auto b = piece(1, 3, 3, 0.5);
  b->SetCV(0, ON_4dPoint(3, 9, 0, 1));  // starts where a ends
  ON_NurbsCurve* joined = nullptr;
  joinNurbsCurves(a.get(), b.get(), joined);
  ASSERT_NE(joined, nullptr);
  std::unique_ptr<ON_NurbsCurve> owner(joined);
  EXPECT_TRUE(joined->IsValid());
  EXPECT_TRUE(joined->IsRational());
  EXPECT_EQ(joined->Order(), 4);
  // 4 + 4 - 1 control points, the shared end counted once; the joint knot 1 appears three times,
  // as often as the degree, so the pieces meet with no smoothing across.
  EXPECT_EQ(joined->CVCount(), 7);
  ASSERT_EQ(joined->KnotCount(), 9);
  const double expected[9] = {0, 0, 0, 1, 1, 1, 3, 3, 3};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(joined->Knot(i), expected[i]);
  EXPECT_DOUBLE_EQ(joined->Weight(1), 2.0);
  // b's CV 1 becomes joined CV 4, after a's four CVs less the shared one.
  EXPECT_DOUBLE_EQ(joined->Weight(4), 0.5);
  // Each half of the joined curve is the piece it came from.
  for (int i = 0; i <= 10; ++i) {
    const double s = i / 10.0;
    EXPECT_LT(joined->PointAt(s).DistanceTo(a->PointAt(s)), kExact);
    // b keeps its domain [1, 3] inside the joined curve, so the second half is compared at 1 + 2s
    // without shifting.
    EXPECT_LT(joined->PointAt(1 + 2 * s).DistanceTo(b->PointAt(1 + 2 * s)), kExact);
  }

  // Pieces that do not continue each other are not joined.
  const auto gap = piece(1.5, 3, 3, 1.0);
  // gap starts at 1.5 instead of 1 and at (3,0) instead of (3,9); the refused call sets joined
  // back to nullptr while owner still holds the earlier result.
  joinNurbsCurves(a.get(), gap.get(), joined);
  EXPECT_EQ(joined, nullptr);
  // Degree 2 piece: its order differs from a's 4, and joining is refused.
  std::unique_ptr<ON_NurbsCurve> quadratic(ON_NurbsCurve::New(3, true, 3, 3));
  for (int i = 0; i < 3; ++i) quadratic->SetCV(i, ON_3dPoint(i, 0, 0));
  const double qk[4] = {1, 1, 2, 2};
  for (int i = 0; i < 4; ++i) quadratic->SetKnot(i, qk[i]);
  joinNurbsCurves(a.get(), quadratic.get(), joined);
  EXPECT_EQ(joined, nullptr);
  joinNurbsCurves(nullptr, a.get(), joined);
  EXPECT_EQ(joined, nullptr);
}

TEST(PullbackTree, SubdividesOnlyPiecesThatBend) {
  const auto cyl = cylinderSurface();
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> points;  // one cubic span on the cylinder (roughly)
    double tolerance;
    int leaves;
  };
  auto onCyl = [](double a, double h) { return AcGePoint3d(2 * std::cos(a), 2 * std::sin(a), h); };
  // The cubic closest to the arc of 1.5 rad at height 1 (within 5e-4 of the cylinder).
  const double a0 = 0.5, a1 = 2.0, k = 4.0 / 3.0 * std::tan((a1 - a0) / 4) * 2;
  const std::vector<AcGePoint3d> bent = {onCyl(a0, 1), onCyl(a0, 1) + AcGeVector3d(-std::sin(a0), std::cos(a0), 0) * k,
                                         onCyl(a1, 1) - AcGeVector3d(-std::sin(a1), std::cos(a1), 0) * k, onCyl(a1, 1)};
  // Axial rulings and chords under 0.001 stay a single leaf even at 1e-9. The bent piece stays
  // whole at tolerance 10, but at 1e-9 it halves down to depth 4, the deepest the tree goes,
  // giving 16 leaves.
  const Case cases[] = {
      {"straight piece along the axis", {onCyl(1, 0.5), onCyl(1, 1), onCyl(1, 2), onCyl(1, 3)}, 1e-6, 1},
      {"chord below 0.001", {onCyl(1, 1), onCyl(1.0001, 1), onCyl(1.0002, 1), onCyl(1.0003, 1)}, 1e-9, 1},
      {"bent piece, loose tolerance", bent, 10.0, 1},
      {"bent piece, tight tolerance: four halvings", bent, 1e-9, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeNurbCurve3d> host(nurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, c.points));
    PullbackNode node(cyl.get());
    node.paramStart = 0;
    node.paramEnd = 1;
    // The root gets the converted piece; the walk below checks that subdivision leaves no node
    // holding one.
    node.piece = toONNurbsCurve(*host);
    ASSERT_TRUE(subdividePullbackNode(&node, c.tolerance));
    int leaves = 0, deepest = 0;
    // Depth-first walk: inner nodes need children one level deeper whose ranges meet, and leaves
    // need a mapped uv piece.
    std::vector<const PullbackNode*> stack = {&node};
    while (!stack.empty()) {
      const PullbackNode* n = stack.back();
      stack.pop_back();
      EXPECT_EQ(n->piece, nullptr);
      if (n->left) {
        EXPECT_EQ(n->left->depth, n->depth + 1);
        EXPECT_EQ(n->left->paramEnd, n->right->paramStart);
        stack.push_back(n->left);
        stack.push_back(n->right);
      } else {
        ++leaves;
        deepest = std::max(deepest, n->depth);
        EXPECT_NE(n->mapped, nullptr);
      }
    }
    EXPECT_EQ(leaves, c.leaves);
    EXPECT_LE(deepest, 4);
    // Merging the leaves' mapped pieces gives one uv curve over the root range [0, 1].
    std::unique_ptr<ON_NurbsCurve> merged(mergePullbackTree(&node));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->Domain(), ON_Interval(0, 1));
    // Its image runs along the piece from end to end.
    EXPECT_LT(cyl->evalPoint(AcGePoint2d(merged->PointAtStart().x, merged->PointAtStart().y))
                  .distanceTo(host->startPoint()),
              kParam);
    EXPECT_LT(cyl->evalPoint(AcGePoint2d(merged->PointAtEnd().x, merged->PointAtEnd().y)).distanceTo(host->endPoint()),
              kParam);
    for (int i = 0; i <= 20; ++i) {
      const ON_3dPoint uv = merged->PointAt(i / 20.0);
      EXPECT_LT(host->distanceTo(cyl->evalPoint(AcGePoint2d(uv.x, uv.y))), kFitted);
    }
    // freePullbackTree releases the children and leaves both pointers null, so the stack node can
    // go out of scope.
    freePullbackTree(&node);
    EXPECT_EQ(node.left, nullptr);
    EXPECT_EQ(node.right, nullptr);
  }
}

TEST(PullbackTree, LeavesAndEmptyNodes) {
  const auto cyl = cylinderSurface();
  PullbackNode node(cyl.get());
  EXPECT_EQ(node.depth, 0);
  EXPECT_EQ(node.piece, nullptr);
  EXPECT_EQ(node.surface, cyl.get());
  // A fresh node has no piece, so it neither deviates, nor maps, nor merges.
  EXPECT_FALSE(deviatesFromChord(&node, 1.0));
  EXPECT_FALSE(mapPullbackLeaf(&node));  // nothing to map
  EXPECT_EQ(mergePullbackTree(&node), nullptr);
  // A node with children is not a leaf.
  node.left = new PullbackNode(cyl.get());
  node.right = new PullbackNode(cyl.get());
  EXPECT_FALSE(mapPullbackLeaf(&node));
  freePullbackTree(&node);
  EXPECT_EQ(node.left, nullptr);
}

TEST(ParameterCurveToSurface, KindsAndPointsOnTheSurface) {
  const auto cyl = cylinderSurface();
  // One cubic span bending through the parameter plane: its ends alone would give a chord.
  std::unique_ptr<AcGeNurbCurve3d> bent(nurbs(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0.5, 1, 0}, {1.5, 3, 0}, {2.5, 3, 0}, {3.5, 1, 0}}));
  const AcGeLineSeg3d iso(AcGePoint3d(0.5, 2, 0), AcGePoint3d(2.5, 2, 0));
  for (const AcGeCurve3d* pc : {static_cast<const AcGeCurve3d*>(bent.get()), static_cast<const AcGeCurve3d*>(&iso)}) {
    std::unique_ptr<AcGeNurbCurve3d> c(parameterCurveToSurface(pc, cyl.get()));
    ASSERT_NE(c, nullptr);
    AcGeInterval range;
    c->getInterval(range);
    for (int i = 0; i <= 40; ++i) {
      const AcGePoint3d p = c->evalPoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / 40);
      // Nine fit points over a 3-radian turn (the bent span) keep the cubic this close.
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-2);
    }
    // It passes the image of the parameter curve's middle.
    AcGeInterval own;
    pc->getInterval(own);
    // Middle of the parameter range mapped onto the cylinder; the 3D curve must pass within
    // kFitted of it.
    const AcGePoint3d mid = onSurface(*cyl, pc->evalPoint(0.5 * (own.lowerBound() + own.upperBound())));
    EXPECT_LT(c->distanceTo(mid), kFitted);
  }
  const AcGeCircArc3d arc(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 0.5);
  // A circular arc in the parameter plane is refused, and so is a null surface.
  EXPECT_EQ(parameterCurveToSurface(&arc, cyl.get()), nullptr);
  EXPECT_EQ(parameterCurveToSurface(&iso, nullptr), nullptr);
}

TEST(PointsToParameters, OneListPerInputList) {
  const auto cyl = cylinderSurface();
  AcArray<AcGePoint3dArray> lists;
  lists.append(polyline({{2, 0, 1}, {0, 2, 2}}));
  lists.append(polyline({}));
  lists.append(polyline({{-2, 0, 3}}));
  AcArray<AcGePoint2dArray> out;
  out.append(AcGePoint2dArray());  // already there: stays in front
  // Results are appended one list per input list, and the empty input still gets an empty entry,
  // so input list i lands at out[i + 1].
  pointsToParameters(cyl.get(), lists, out);
  ASSERT_EQ(out.length(), 4);
  ASSERT_EQ(out[1].length(), 2);
  // (0, 2, 2) lies at angle pi/2 and height 2; (-2, 0, 3) below sits at angle pi.
  EXPECT_NEAR(out[1][1].x, kPi / 2, kParam);
  EXPECT_NEAR(out[1][1].y, 2.0, kParam);
  EXPECT_EQ(out[2].length(), 0);
  ASSERT_EQ(out[3].length(), 1);
  EXPECT_NEAR(out[3][0].x, kPi, kParam);
  AcGePoint2d r;
  // surfaceParamOf returns a reference to the very point it fills.
  EXPECT_EQ(&surfaceParamOf(r, AcGePoint3d(0, 2, 2), cyl.get()), &r);
  EXPECT_NEAR(r.x, kPi / 2, kParam);
  EXPECT_EQ(surfaceKnotInfo(cyl.get()), 0);

  AcArray<AcGePoint2dArray> none;
  // With no input lists nothing is appended.
  pointsToParameters(cyl.get(), AcArray<AcGePoint3dArray>(), none);
  EXPECT_EQ(none.length(), 0);
}

}  // namespace
