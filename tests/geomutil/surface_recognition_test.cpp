#include "surface_recognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gecone.h"
#include "gecylndr.h"
#include "genurbsf.h"
#include "geometry_converters.h"
#include "geplane.h"
#include "gesphere.h"
#include "getorus.h"
#include "turns.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Centres and radii come from three-point circles on exact rational forms: rounding only.
constexpr double kTol = 1e-8;

std::unique_ptr<AcGeNurbSurface> hostForm(const ON_NurbsSurface& n) {
  return std::unique_ptr<AcGeNurbSurface>(toAcGeNurbSurface(n));
}

std::unique_ptr<AcGeNurbSurface> sphereForm(const ON_3dPoint& c, double r) {
  ON_NurbsSurface n;
  ON_Sphere(c, r).GetNurbForm(n);
  return hostForm(n);
}

// u the circle, v the axis.
std::unique_ptr<AcGeNurbSurface> cylinderForm(const ON_3dPoint& base, const ON_3dVector& axis, double r, double h) {
  ON_NurbsSurface n;
  ON_Cylinder(ON_Circle(ON_Plane(base, axis), r), h).GetNurbForm(n);
  return hostForm(n);
}

// u the circle, v from the apex (v = 0) to the base.
std::unique_ptr<AcGeNurbSurface> coneForm(const ON_3dPoint& apex, const ON_3dVector& axis, double h, double r) {
  ON_NurbsSurface n;
  ON_Cone(ON_Plane(apex, axis), h, r).GetNurbForm(n);
  return hostForm(n);
}

// Revolving a profile about the line through c along +Z; u the angle over angleDomain.
std::unique_ptr<AcGeNurbSurface> revolved(ON_Curve* profile, const ON_3dPoint& c, ON_Interval angleDomain = {0, 2 * kPi}) {
  ON_RevSurface rev;
  rev.SetCurve(profile);
  rev.m_axis = ON_Line(c, c + ON_3dVector(0, 0, 1));
  rev.m_t = angleDomain;
  ON_NurbsSurface n;
  rev.GetNurbForm(n);
  return hostForm(n);
}

// Where the tube circle of a torus starts (its parameter 0).
enum class TubeStart { outerEquator, top, innerEquator };

// Torus about +Z through c; u turns about the axis, v runs round the tube.
std::unique_ptr<AcGeNurbSurface> torusForm(const ON_3dPoint& c, double major, double minor,
                                           ON_Interval tubeDomain = {0, 2 * kPi},
                                           ON_Interval angleDomain = {0, 2 * kPi},
                                           TubeStart start = TubeStart::outerEquator) {
  const ON_3dVector up(0, 0, 1), out(1, 0, 0);
  ON_Plane pl(c + ON_3dVector(major, 0, 0), out, up);
  if (start == TubeStart::top) pl = ON_Plane(c + ON_3dVector(major, 0, 0), up, -out);
  if (start == TubeStart::innerEquator) pl = ON_Plane(c + ON_3dVector(major, 0, 0), -out, -up);
  return revolved(new ON_ArcCurve(ON_Circle(pl, minor), tubeDomain.Min(), tubeDomain.Max()), c, angleDomain);
}

// The same surface with u and v swapped.
std::unique_ptr<AcGeNurbSurface> transposed(const AcGeNurbSurface& s) {
  int du, dv, pu, pv, nu, nv;
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  AcGeKnotVector ku, kv;
  s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
  AcGePoint3dArray tp;
  AcGeDoubleArray tw;
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      tp.append(pts[i * nv + j]);
      if (!w.isEmpty()) tw.append(w[i * nv + j]);
    }
  return std::make_unique<AcGeNurbSurface>(dv, du, pv, pu, nv, nu, tp.asArrayPtr(), tw.isEmpty() ? nullptr : tw.asArrayPtr(),
                                           kv, ku);
}

// Net of circle rows: u runs along each row's circle (quarters of a turn from e1 towards
// e2, exact rational arcs), v across the rows with the given degree and full knot vector.
struct Row {
  AcGePoint3d centre;
  AcGeVector3d e1, e2;
  double radius;
};

std::unique_ptr<AcGeNurbSurface> circleRows(const std::vector<Row>& rows, int quarters, int vDegree,
                                            const std::vector<double>& vKnots) {
  const int nu = 2 * quarters + 1, nv = static_cast<int>(rows.size());
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  for (int i = 0; i < nu; ++i) {
    const double a = i * kPi / 4;
    const bool corner = i % 2 == 1;
    for (const Row& r : rows) {
      const double rr = corner ? r.radius * std::sqrt(2.0) : r.radius;
      pts.append(r.centre + rr * (std::cos(a) * r.e1 + std::sin(a) * r.e2));
      w.append(corner ? std::sqrt(0.5) : 1.0);
    }
  }
  AcGeKnotVector ku, kv;
  ku.append(0.0);
  for (int q = 0; q <= quarters; ++q) {
    ku.append(q);
    ku.append(q);
  }
  ku.append(quarters);
  for (double k : vKnots) kv.append(k);
  return std::make_unique<AcGeNurbSurface>(2, vDegree, 9, 9, nu, nv, pts.asArrayPtr(), w.asArrayPtr(), ku, kv);
}

Row flatRow(const AcGePoint3d& c, double r) { return Row{c, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, r}; }

// Outputs of one recognition, freed with the test.
struct Recognised {
  std::unique_ptr<AcGeSurface> result;
  std::unique_ptr<SurfaceAxisRecord> axis;
  explicit Recognised(AcGeSurface* s) {
    AcGeSurface* r = nullptr;
    SurfaceAxisRecord* a = nullptr;
    EXPECT_TRUE(recogniseAnalyticSurface(s, r, a));
    result.reset(r);
    axis.reset(a);
  }
  template <class T>
  const T* as(AcGe::EntityId kind) const {
    return result && result->type() == kind ? static_cast<const T*>(result.get()) : nullptr;
  }
  bool nothing() const { return !result && !axis; }
};

void expectPoint(const AcGePoint3d& got, const AcGePoint3d& want, double tol = kTol) {
  EXPECT_NEAR(got.distanceTo(want), 0.0, tol) << "(" << got.x << ", " << got.y << ", " << got.z << ")";
}
void expectParallel(const AcGeVector3d& got, const AcGeVector3d& want) {
  EXPECT_NEAR(std::fabs(got.normal().dotProduct(want.normal())), 1.0, 1e-9);
}

// Every sample of the NURBS surface satisfies onShape (a distance, near zero).
template <class F>
void expectSamplesOn(const AcGeNurbSurface& s, F distance) {
  AcGeInterval iu, iv;
  s.getEnvelope(iu, iv);
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const AcGePoint3d p = s.evalPoint(AcGePoint2d(iu.lowerBound() + iu.length() * i / 8,
                                                    iv.lowerBound() + iv.length() * j / 8));
      EXPECT_NEAR(distance(p), 0.0, 1e-7);
    }
}

TEST(RecogniseAnalyticSurface, SphereWithPolesCaughtBeforeTheCircles) {
  const auto s = sphereForm(ON_3dPoint(1, -2, 3), 2.5);
  EXPECT_EQ(collapsedRowsU(s.get()), kPoleFirstColumn);
  const Recognised r(s.get());
  const AcGeSphere* sph = r.as<AcGeSphere>(AcGe::kSphere);
  ASSERT_NE(sph, nullptr);
  EXPECT_EQ(r.axis, nullptr);
  EXPECT_NEAR(sph->radius(), 2.5, kTol);
  expectPoint(sph->center(), AcGePoint3d(1, -2, 3));
  expectSamplesOn(*s, [&](const AcGePoint3d& p) { return p.distanceTo(sph->center()) - sph->radius(); });
}

TEST(RecogniseAnalyticSurface, CylinderTurningEitherWay) {
  const AcGeVector3d axis = AcGeVector3d(1, 2, 2).normal();
  const auto u = cylinderForm(ON_3dPoint(1, 1, 1), ON_3dVector(1, 2, 2), 1.5, 4.0);
  const auto v = transposed(*u);
  for (const AcGeNurbSurface* s : {u.get(), v.get()}) {
    SCOPED_TRACE(s == u.get() ? "circles in u" : "circles in v");
    const Recognised r(const_cast<AcGeNurbSurface*>(s));
    const AcGeCylinder* cyl = r.as<AcGeCylinder>(AcGe::kCylinder);
    ASSERT_NE(cyl, nullptr);
    EXPECT_NEAR(cyl->radius(), 1.5, kTol);
    // Origin at the centre of the start circle, axis towards the end circle.
    expectPoint(cyl->origin(), AcGePoint3d(1, 1, 1));
    EXPECT_NEAR(cyl->axisOfSymmetry().dotProduct(axis), 1.0, 1e-12);
    expectSamplesOn(*s, [&](const AcGePoint3d& p) {
      const AcGeVector3d w = p - cyl->origin();
      return (w - w.dotProduct(axis) * axis).length() - 1.5;
    });
  }
}

TEST(RecogniseAnalyticSurface, ConeGivesAnAxisRecordFromTheWideEndToTheApex) {
  // The apex lies away from the origin: the apex circle of three equal points must give
  // the apex itself as its centre.
  const ON_3dPoint apex(4, -3, 2);
  const auto u = coneForm(apex, ON_3dVector(0, 0, -1), 3.0, 1.5);
  const auto v = transposed(*u);
  struct Case {
    const char* name;
    const AcGeNurbSurface* s;
    bool axisAlongU;
  };
  for (const Case& c : {Case{"circles in u", u.get(), false}, Case{"circles in v", v.get(), true}}) {
    SCOPED_TRACE(c.name);
    const Recognised r(const_cast<AcGeNurbSurface*>(c.s));
    EXPECT_EQ(r.result, nullptr);
    ASSERT_NE(r.axis, nullptr);
    expectPoint(r.axis->point, AcGePoint3d(4, -3, -1));
    expectPoint(AcGePoint3d::kOrigin + r.axis->axis, AcGePoint3d(0, 0, 1));
    EXPECT_EQ(r.axis->axisAlongU, c.axisAlongU);
    EXPECT_EQ(r.axis->surface, c.s);
  }
}

TEST(RecogniseAnalyticSurface, OpenConeWedgeWithAnApexAwayFromTheOrigin) {
  // A quarter of a cone: open in both directions, examined only because its apex column
  // collapses although the weights along it differ.
  const AcGePoint3d apex(5, 6, 7);
  const auto s = circleRows({flatRow(apex, 0.0), flatRow(apex + AcGeVector3d(0, 0, 2), 1.0)}, 1, 1, {0, 0, 1, 1});
  ASSERT_FALSE(s->isClosedInU());
  EXPECT_EQ(collapsedRowsU(s.get()), kPoleFirstColumn);
  const Recognised r(s.get());
  ASSERT_NE(r.axis, nullptr);
  expectPoint(r.axis->point, AcGePoint3d(5, 6, 9));
  expectPoint(AcGePoint3d::kOrigin + r.axis->axis, AcGePoint3d(0, 0, -1));
  EXPECT_FALSE(r.axis->axisAlongU);
}

// The torus's own radii, centre and axis, and every sample of the surface on it.
void expectTorus(const Recognised& r, const AcGeNurbSurface& s, double major, double minor, const AcGePoint3d& centre,
                 const AcGeVector3d& axis) {
  const AcGeTorus* t = r.as<AcGeTorus>(AcGe::kTorus);
  ASSERT_NE(t, nullptr);
  EXPECT_NEAR(t->majorRadius(), major, kTol);
  EXPECT_NEAR(t->minorRadius(), minor, kTol);
  expectPoint(t->center(), centre);
  expectParallel(t->axisOfSymmetry(), axis);
  expectSamplesOn(s, [&](const AcGePoint3d& p) {
    const AcGeVector3d w = p - t->center();
    const double h = w.dotProduct(t->axisOfSymmetry());
    const double rho = (w - h * t->axisOfSymmetry()).length();
    return std::hypot(rho - t->majorRadius(), h) - t->minorRadius();
  });
}

TEST(RecogniseAnalyticSurface, TorusWithItsTubeAndAxis) {
  struct Case {
    const char* name;
    ON_Interval tube, angle;
    TubeStart start;
  };
  const Case cases[] = {
      {"ranges from 0, tube from the outer equator", {0, 2 * kPi}, {0, 2 * kPi}, TubeStart::outerEquator},
      // The circle at tube parameter 0 runs over the top, off the torus's middle plane.
      {"tube from the top", {0, 2 * kPi}, {0, 2 * kPi}, TubeStart::top},
      // Sampled at the parameter 0 all the same: the rational circles run on past their
      // ends along the same torus.
      {"ranges not containing 0", {1, 1 + 2 * kPi}, {2, 2 + 2 * kPi}, TubeStart::outerEquator},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = torusForm(ON_3dPoint(1, 2, 3), 5.0, 1.5, c.tube, c.angle, c.start);
    ASSERT_TRUE(s->isClosedInU());
    ASSERT_TRUE(s->isClosedInV());
    const Recognised r(s.get());
    expectTorus(r, *s, 5.0, 1.5, AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis);
    const AcGeTorus* t = r.as<AcGeTorus>(AcGe::kTorus);
    ASSERT_NE(t, nullptr);
    double a0, a1;
    t->getAnglesInU(a0, a1);
    EXPECT_EQ(a0, 0.0);
    EXPECT_EQ(a1, kFullTurn);
  }
}

TEST(RecogniseAnalyticSurface, TorusWhoseCircleAtZeroIsSmallerThanItsTube) {
  // Major radius 2, tube 1.5: the inner equator (radius 0.5) is smaller than the tube, so
  // the larger of the two circles at parameter 0 is not always the one that turns about
  // the axis. A third circle of the first family tells them apart.
  struct Case {
    const char* name;
    TubeStart start;
    bool swapped;
    ON_Interval tube;
  };
  const Case cases[] = {
      {"circle at v = 0 is the inner equator", TubeStart::innerEquator, false, {0, 2 * kPi}},
      {"u and v swapped: the tube circle at v = 0 is the larger", TubeStart::innerEquator, true, {0, 2 * kPi}},
      {"tube range just past 0: the circle at 0 lies beyond its start", TubeStart::innerEquator, false, {0.1, 0.1 + 2 * kPi}},
      {"from the outer equator, u and v swapped", TubeStart::outerEquator, true, {0, 2 * kPi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = torusForm(ON_3dPoint(1, 2, 3), 2.0, 1.5, c.tube, {0, 2 * kPi}, c.start);
    if (c.swapped) s = transposed(*s);
    const Recognised r(s.get());
    expectTorus(r, *s, 2.0, 1.5, AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis);
  }
}

TEST(RecogniseAnalyticSurface, FlatDiscInAGeneralPoseIsAPlane) {
  // The normal at the pole is taken beside it and is off by rounding over the step: the
  // rim lay 1e-9 off that plane and the disc went on to an axis record of length 1e-15.
  const AcGePoint3d c(12.5, -7.25, 3.125);
  const AcGeVector3d e1 = AcGeVector3d(1, 2, 2).normal();
  const AcGeVector3d e2 = AcGeVector3d(-2, 2, -1).normal();  // perpendicular to e1
  const AcGeVector3d n = e1.crossProduct(e2);
  const Row pole{c, e1, e2, 0.0}, rim{c, e1, e2, 5.0};
  struct Case {
    const char* name;
    std::unique_ptr<AcGeNurbSurface> s;
  };
  std::vector<Case> cases;
  cases.push_back({"pole at the first column", circleRows({pole, rim}, 4, 1, {0, 0, 1, 1})});
  cases.push_back({"pole at the last column", circleRows({rim, pole}, 4, 1, {0, 0, 1, 1})});
  cases.push_back({"pole at the first row", transposed(*circleRows({pole, rim}, 4, 1, {0, 0, 1, 1}))});
  cases.push_back({"pole at the last row", transposed(*circleRows({rim, pole}, 4, 1, {0, 0, 1, 1}))});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Recognised r(k.s.get());
    EXPECT_EQ(r.axis, nullptr);
    const AcGePlane* pl = r.as<AcGePlane>(AcGe::kPlane);
    ASSERT_NE(pl, nullptr);
    expectParallel(pl->normal(), n);
    EXPECT_NEAR(pl->signedDistanceTo(c), 0.0, kTol);
    expectSamplesOn(*k.s, [&](const AcGePoint3d& p) { return pl->signedDistanceTo(p); });
  }
}

TEST(RecogniseAnalyticSurface, EndCirclesWithOneCentreGiveNoAxis) {
  // Surfaces of revolution whose end circles share their centre: no direction from one end
  // to the other, so neither an axis record nor a cylinder.
  const AcGePoint3d c(1, 2, 3);
  const AcGeVector3d up(0, 0, 1);
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int vDegree;
    std::vector<double> vKnots;
  };
  const Case cases[] = {
      {"dome from a pole to a rim at the pole's height",
       {flatRow(c, 0.0), flatRow(c + 2 * up, 3.0), flatRow(c, 5.0)}, 2, {0, 0, 0, 1, 1, 1}},
      // Rows at v = 0, 0.33, 0.77, 1: circles A and C alike make it a cylinder but for its axis.
      {"circles A and C alike, both ends at one height",
       {flatRow(c, 3.0), flatRow(c + up, 5.0), flatRow(c + 2 * up, 5.0), flatRow(c, 4.0)}, 1,
       {0, 0, 0.33, 0.77, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto u = circleRows(k.rows, 4, k.vDegree, k.vKnots);
    const auto v = transposed(*u);
    EXPECT_TRUE(Recognised(u.get()).nothing());
    EXPECT_TRUE(Recognised(v.get()).nothing());
  }
}

TEST(RecogniseAnalyticSurface, FlatDiscWithAPoleIsAPlaneButAnOpenFlatPatchIsNotExamined) {
  const AcGePoint3d c(2, 3, 4);
  const auto disc = circleRows({flatRow(c, 0.0), flatRow(c, 5.0)}, 4, 1, {0, 0, 1, 1});
  const Recognised r(disc.get());
  const AcGePlane* pl = r.as<AcGePlane>(AcGe::kPlane);
  ASSERT_NE(pl, nullptr);
  expectParallel(pl->normal(), AcGeVector3d::kZAxis);
  EXPECT_NEAR(pl->signedDistanceTo(AcGePoint3d(-7, 11, 4)), 0.0, kTol);

  const AcGePoint3d quad[4] = {{0, 0, 4}, {0, 1, 4}, {1, 0, 4}, {1, 1, 4}};
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 1.0, 1.0}) k.append(x);
  AcGeNurbSurface patch(1, 1, 9, 9, 2, 2, quad, nullptr, k, k);
  EXPECT_TRUE(Recognised(&patch).nothing());
}

TEST(RecogniseAnalyticSurface, SlightConeIsACylinderOnlyWhenItTurnsInU) {
  // Radii 1 and 1 + 0.0005 / 0.44 at the ends: circles A and C (at 0.33 and 0.77 across)
  // differ by 0.0005, within the limit in u (0.001) and not in v (0.0001).
  const double dr = 0.0005 / 0.44;
  const auto u = revolved(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1 + dr, 0, 3)), ON_3dPoint(0, 0, 0));
  const Recognised inU(u.get());
  const AcGeCylinder* cyl = inU.as<AcGeCylinder>(AcGe::kCylinder);
  ASSERT_NE(cyl, nullptr);
  EXPECT_NEAR(cyl->radius(), 1 + 0.33 * dr, 1e-7);
  expectPoint(cyl->origin(), AcGePoint3d(0, 0, 0));

  const auto v = transposed(*u);
  const Recognised inV(v.get());
  EXPECT_EQ(inV.result, nullptr);
  ASSERT_NE(inV.axis, nullptr);
  // The wider end is the top.
  expectPoint(inV.axis->point, AcGePoint3d(0, 0, 3));
  expectPoint(AcGePoint3d::kOrigin + inV.axis->axis, AcGePoint3d(0, 0, -1));
  EXPECT_TRUE(inV.axis->axisAlongU);
}

TEST(RecogniseAnalyticSurface, CirclesAAndCDecideTheCylinderAndTheEndsTheAxis) {
  // Rows at v = 0, 0.33, 0.77, 1 of a degree-1 net about the Z axis; A and C are rows 1
  // and 2, B and D rows 0 and 3.
  struct Case {
    const char* name;
    double r0, r1, r2, r3;
    bool cylinder;
    double pointZ, axisZ;  // the record's point height and axis direction
  };
  const Case cases[] = {
      {"A and C equal, ends differ: cylinder of radius A", 1.0, 2.0, 2.0, 3.0, true, 0, 0},
      {"barrel with equal ends: point at end circle D", 1.0, 1.5, 2.0, 1.0, false, 3.0, -1.0},
      {"wider start", 3.0, 2.5, 2.0, 1.0, false, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = circleRows({flatRow({0, 0, 0}, c.r0), flatRow({0, 0, 1}, c.r1), flatRow({0, 0, 2}, c.r2),
                               flatRow({0, 0, 3}, c.r3)},
                              4, 1, {0, 0, 0.33, 0.77, 1, 1});
    const Recognised r(s.get());
    if (c.cylinder) {
      const AcGeCylinder* cyl = r.as<AcGeCylinder>(AcGe::kCylinder);
      ASSERT_NE(cyl, nullptr);
      EXPECT_NEAR(cyl->radius(), c.r1, kTol);
      expectPoint(cyl->origin(), AcGePoint3d(0, 0, 0));
      expectPoint(AcGePoint3d::kOrigin + cyl->axisOfSymmetry(), AcGePoint3d(0, 0, 1));
    } else {
      EXPECT_EQ(r.result, nullptr);
      ASSERT_NE(r.axis, nullptr);
      expectPoint(r.axis->point, AcGePoint3d(0, 0, c.pointZ));
      expectPoint(AcGePoint3d::kOrigin + r.axis->axis, AcGePoint3d(0, 0, c.axisZ));
      EXPECT_FALSE(r.axis->axisAlongU);
    }
  }
}

TEST(RecogniseAnalyticSurface, CircleNormalsWithinFiveDegrees) {
  // Rows at v = 0, 0.33, 0.77, 1 of a degree-1 net: circles A and C are rows 1 and 2
  // exactly; row 2 and 3 are tilted about X by the given angle.
  struct Case {
    const char* name;
    double tiltDeg;
    bool cylinder;
  };
  const Case cases[] = {{"6 degrees apart", 6.0, false}, {"4 degrees apart", 4.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double a = c.tiltDeg * kPi / 180;
    const AcGeVector3d tilted(0, std::cos(a), std::sin(a));
    const auto s = circleRows({flatRow({0, 0, 0}, 2), flatRow({0, 0, 1}, 2),
                               Row{{0, 0, 2}, AcGeVector3d::kXAxis, tilted, 2}, Row{{0, 0, 3}, AcGeVector3d::kXAxis, tilted, 2}},
                              4, 1, {0, 0, 0.33, 0.77, 1, 1});
    const Recognised r(s.get());
    if (c.cylinder) {
      const AcGeCylinder* cyl = r.as<AcGeCylinder>(AcGe::kCylinder);
      ASSERT_NE(cyl, nullptr);
      EXPECT_NEAR(cyl->radius(), 2.0, kTol);
    } else {
      EXPECT_TRUE(r.nothing());
    }
  }
}

TEST(RecogniseAnalyticSurface, NearMissesAreRefused) {
  struct Case {
    const char* name;
    std::unique_ptr<AcGeNurbSurface> s;
  };
  // x scaled by 1.001: no surface of revolution any more.
  auto stretched = [](std::unique_ptr<AcGeNurbSurface> s) {
    AcGeMatrix3d m;
    m(0, 0) = 1.001;
    s->transformBy(m);
    return s;
  };
  std::vector<Case> cases;
  cases.push_back({"stretched sphere", stretched(sphereForm(ON_3dPoint(0, 0, 0), 1.0))});
  cases.push_back({"stretched cylinder", stretched(cylinderForm(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), 1.0, 2.0))});
  cases.push_back({"stretched torus", stretched(torusForm(ON_3dPoint(0, 0, 0), 3.0, 1.0))});
  cases.push_back({"stretched cone", stretched(coneForm(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), 2.0, 1.0))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Recognised(c.s.get()).nothing());
  }
}

TEST(RecogniseAnalyticSurface, ShallowDomeIsAConeNotAPlane) {
  // The centre of a disc raised by 0.001: no longer flat.
  const auto s = circleRows({flatRow({0, 0, 0.001}, 0.0), flatRow({0, 0, 0}, 5.0)}, 4, 1, {0, 0, 1, 1});
  const Recognised r(s.get());
  EXPECT_EQ(r.result, nullptr);
  ASSERT_NE(r.axis, nullptr);
  expectPoint(r.axis->point, AcGePoint3d(0, 0, 0));
  expectPoint(AcGePoint3d::kOrigin + r.axis->axis, AcGePoint3d(0, 0, 1));
}

TEST(RecogniseAnalyticSurface, OnlyNurbsSurfacesAreExamined) {
  AcGeSphere sphere(2.0, AcGePoint3d(1, 1, 1));
  EXPECT_TRUE(Recognised(&sphere).nothing());
  EXPECT_TRUE(Recognised(nullptr).nothing());
}

TEST(CollapsedRows, PoleCodes) {
  const AcGePoint3d c(1, 1, 1);
  struct Case {
    const char* name;
    std::unique_ptr<AcGeNurbSurface> s;
    int u, v;
  };
  std::vector<Case> cases;
  cases.push_back({"pole at the first column", circleRows({flatRow(c, 0), flatRow(c, 2)}, 4, 1, {0, 0, 1, 1}), 1, 0});
  cases.push_back({"pole at the last column", circleRows({flatRow(c, 2), flatRow(c, 0)}, 4, 1, {0, 0, 1, 1}), 2, 0});
  // Both columns collapse: the first decides.
  cases.push_back({"both columns", circleRows({flatRow(c, 0), flatRow(c + AcGeVector3d(0, 0, 1), 0)}, 1, 1, {0, 0, 1, 1}), 1, 0});
  cases.push_back({"pole at the first row", transposed(*circleRows({flatRow(c, 0), flatRow(c, 2)}, 4, 1, {0, 0, 1, 1})), 0, 3});
  cases.push_back({"pole at the last row", transposed(*circleRows({flatRow(c, 2), flatRow(c, 0)}, 4, 1, {0, 0, 1, 1})), 0, 4});
  cases.push_back({"no pole", cylinderForm(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), 1, 1), 0, 0});
  // Neighbours of a circle net of radius r lie r apart: 0.0009 collapses, 0.0011 not.
  cases.push_back({"neighbours 0.0009 apart", circleRows({flatRow(c, 0.0009), flatRow(c, 2)}, 4, 1, {0, 0, 1, 1}), 1, 0});
  cases.push_back({"neighbours 0.0011 apart", circleRows({flatRow(c, 0.0011), flatRow(c, 2)}, 4, 1, {0, 0, 1, 1}), 0, 0});
  // Column j = 0 of a bilinear net runs from the origin to (gap, 0, 0): the distance is the
  // gap exactly, and neighbours collapse only when strictly nearer than 0.001.
  auto bilinear = [](double gap) {
    AcGePoint3dArray pts;
    pts.append(AcGePoint3d(0, 0, 0));
    pts.append(AcGePoint3d(0, 1, 0));
    pts.append(AcGePoint3d(gap, 0, 0));
    pts.append(AcGePoint3d(1, 1, 0));
    AcGeKnotVector ku, kv;
    for (double k : {0.0, 0.0, 1.0, 1.0}) {
      ku.append(k);
      kv.append(k);
    }
    return std::make_unique<AcGeNurbSurface>(1, 1, 0, 0, 2, 2, pts.asArrayPtr(), nullptr, ku, kv);
  };
  cases.push_back({"column ends exactly 0.001 apart", bilinear(0.001), 0, 0});
  cases.push_back({"column ends 0.000999 apart", bilinear(0.000999), 1, 0});
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(collapsedRowsU(k.s.get()), k.u);
    EXPECT_EQ(collapsedRowsV(k.s.get()), k.v);
  }
}

TEST(TestPlanarNet, WritesTheCornerPointAndNormalEitherWay) {
  const auto cyl = cylinderForm(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), 1, 2);
  AcGePoint3d p;
  AcGeVector3d n;
  EXPECT_FALSE(testPlanarNet(cyl.get(), p, n, AcGeTol()));
  // The corner lies on the base circle and the normal there is radial.
  EXPECT_NEAR(p.z, 0.0, kTol);
  EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, kTol);
  expectParallel(n, AcGeVector3d(p.x, p.y, 0));
}

TEST(ArePointsPlanar, Cases) {
  struct Case {
    const char* name;
    std::vector<AcGePoint3d> pts;
    bool planar;
  };
  const Case cases[] = {
      {"two points", {{0, 0, 0}, {1, 0, 0}}, false},
      {"three collinear points", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true},
      {"square", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, true},
      {"fourth point within tol", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.0009}}, true},
      {"fourth point off", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.002}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray pts;
    for (const AcGePoint3d& p : c.pts) pts.append(p);
    AcGeVector3d n;
    EXPECT_EQ(arePointsPlanar(pts, n, 0.001), c.planar);
    if (c.planar) expectPoint(AcGePoint3d::kOrigin + n, AcGePoint3d(0, 0, 1));
  }
}

TEST(OppositeBound, OtherEndOfThePoleDirection) {
  // Knots u [0, 4], v [10, 13].
  const auto s = circleRows({flatRow({0, 0, 0}, 0), flatRow({0, 0, 1}, 1)}, 4, 1, {10, 10, 13, 13});
  SurfacePoleRecord rec;
  rec.surface = s.get();
  EXPECT_EQ(oppositeBound(rec, 0.0), 0.0);  // no pole code
  rec.uPoleCode = kPoleFirstColumn;
  EXPECT_EQ(oppositeBound(rec, 5e-6), 4.0);
  EXPECT_EQ(oppositeBound(rec, 1.5e-5), 0.0);
  EXPECT_EQ(oppositeBound(rec, 4.0), 0.0);
  rec.vPoleCode = kPoleFirstRow;  // the u code comes first
  EXPECT_EQ(oppositeBound(rec, 0.0), 4.0);
  rec.uPoleCode = kNoPole;
  rec.vPoleCode = kPoleLastRow;
  EXPECT_EQ(oppositeBound(rec, 10.0), 13.0);
  EXPECT_EQ(oppositeBound(rec, 13.0), 10.0);
  rec.vPoleCode = 7;
  EXPECT_EQ(oppositeBound(rec, 10.0), 0.0);
}

TEST(SurfaceAspectRatio, RectangularPatch) {
  // 4 wide in u, 2 high in v.
  const AcGePoint3d quad[4] = {{0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}};
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 1.0, 1.0}) k.append(x);
  AcGeNurbSurface patch(1, 1, 9, 9, 2, 2, quad, nullptr, k, k);
  double ratio = 0;
  surfaceAspectRatio(&patch, 1, ratio);
  EXPECT_NEAR(ratio, 4.0 / (std::hypot(4.0, 1.0) / 2), 1e-12);
  surfaceAspectRatio(&patch, 2, ratio);
  EXPECT_NEAR(ratio, 2.0 / (std::hypot(2.0, 2.0) / 2), 1e-12);
}

TEST(IsBilinearNurbSurface, DegreeOneBothWays) {
  const AcGePoint3d quad[4] = {{0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}};
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 1.0, 1.0}) k.append(x);
  AcGeNurbSurface patch(1, 1, 9, 9, 2, 2, quad, nullptr, k, k);
  EXPECT_TRUE(isBilinearNurbSurface(&patch));
  const auto cyl = cylinderForm(ON_3dPoint(0, 0, 0), ON_3dVector(0, 0, 1), 1, 1);
  EXPECT_FALSE(isBilinearNurbSurface(cyl.get()));
  AcGePlane plane;
  EXPECT_FALSE(isBilinearNurbSurface(&plane));
  EXPECT_FALSE(isBilinearNurbSurface(nullptr));
}

TEST(SurfaceCornerFrame, CarriesTheCornerToTheOrigin) {
  const AcGePoint3d quad[4] = {{1, 1, 1}, {1, 1, 3}, {1, 5, 1}, {1, 5, 3}};  // u along +Y, v along +Z
  AcGeKnotVector k;
  for (double x : {0.0, 0.0, 1.0, 1.0}) k.append(x);
  AcGeNurbSurface patch(1, 1, 9, 9, 2, 2, quad, nullptr, k, k);
  AcGeMatrix3d m;
  ASSERT_TRUE(surfaceCornerFrame(&patch, m));
  expectPoint(m * AcGePoint3d(1, 1, 1), AcGePoint3d(0, 0, 0));
  expectPoint(m * AcGePoint3d(1, 5, 1), AcGePoint3d(4, 0, 0));
  expectPoint(m * AcGePoint3d(1, 1, 3), AcGePoint3d(0, 2, 0));
  expectPoint(m * AcGePoint3d(2, 1, 1), AcGePoint3d(0, 0, 1));
}

}  // namespace
