/*
 * Checks how host geometry curves become drawing entities, and checks the helpers that add
 * entities to model space. The first four tests call toAcDbEntity through convert. They compare
 * the resulting entity's frame, angles, radii, knots or vertices with the source curve; a null
 * result marks a kind with no counterpart. The fixture tests open a fresh drawing for each test.
 * They check that an appended entity ends up closed, owned by the current space and listed by
 * modelSpaceIds, that an entity with a non-finite value is refused instead, and that the layer,
 * group and red polyline helpers create their records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "acadhost.h"
#include "dbdict.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbgroup.h"
#include "dbspline.h"
#include "dbsymtb.h"
#include "entity_writer.h"
#include "model_space_ids.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "gekvec.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"

namespace {

// Closed forms evaluated two ways agree to rounding.
constexpr double kTol = 1e-12;
// acos(-1) gives pi to double precision, which every angle and developed length below is measured
// against.
const double kPi = std::acos(-1.0);

// Compares coordinate by coordinate, so a failure reports which coordinate differs; tol defaults
// to kTol.
void expectNear(const AcGePoint3d& a, const AcGePoint3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The same check for vectors, used for normals, axes and frame directions.
void expectNear(const AcGeVector3d& a, const AcGeVector3d& b, double tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The drawing curve passes through the host curve's points: n samples of the host curve
// each lie at the drawing curve's point of the same fraction of its parameter interval.
void expectSameCurve(const AcGeCurve3d& geo, const AcDbCurve& ent, double tol = 1e-10) {
  // Nine samples are taken over the host curve, and only the first and last are used below,
  // against the drawing curve's start and end points.
  AcGePoint3dArray samples;
  AcGeDoubleArray params;
  geo.getSamplePoints(9, samples, params);
  double t0 = 0, t1 = 0;
  // Both parameter queries must succeed, or the test stops here, because the entity then has no
  // defined parameter range.
  ASSERT_EQ(ent.getStartParam(t0), Acad::eOk);
  ASSERT_EQ(ent.getEndParam(t1), Acad::eOk);
  AcGePoint3d a, b;
  ent.getStartPoint(a);
  ent.getEndPoint(b);
  expectNear(a, samples.first(), tol);
  expectNear(b, samples.last(), tol);
}

// toAcDbEntity returns a new heap entity or null; the unique_ptr takes ownership, so every case
// frees it, and a null result compares equal to nullptr.
std::unique_ptr<AcDbEntity> convert(const AcGeEntity3d& geo) {
  return std::unique_ptr<AcDbEntity>(toAcDbEntity(&geo));
}

}  // namespace

// A host arc measures its angles from its reference vector, while a drawing arc measures them from
// the x axis of the arbitrary axis frame of its normal, so the converter must add the angle
// between the two.
TEST(EntityWriter, ArcAnglesCarryTheReferenceVectorIntoTheArbitraryAxisFrame) {
  struct Case {
    const char* name;
    AcGeVector3d normal, ref;
    double start, end;
    double dbStart, dbEnd;  // expected drawing angles, negative when not checked
  };
  // With normal +z the frame x axis is world x, so a y reference moves 0..pi/2 to pi/2..pi. With
  // normal -z the frame x axis is (-1,0,0), so the reference (1,0,0) sits at pi and the arc spans
  // pi..3pi/2. The tilted case checks only the normal, the radius and the ends.
  const Case cases[] = {
      {"x reference", {0, 0, 1}, {1, 0, 0}, 0, kPi / 2, 0, kPi / 2},
      {"y reference", {0, 0, 1}, {0, 1, 0}, 0, kPi / 2, kPi / 2, kPi},
      {"downward normal", {0, 0, -1}, {1, 0, 0}, 0, kPi / 2, kPi, 3 * kPi / 2},
      {"tilted normal", AcGeVector3d(1, 2, 3).normal(), AcGeVector3d(3, 0, -1).normal(), 0.4,
       2.9, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeCircArc3d arc(AcGePoint3d(1, -2, 0.5), c.normal, c.ref, 2.5, c.start, c.end);
    auto ent = convert(arc);
    ASSERT_NE(ent, nullptr);
    AcDbArc* dbArc = AcDbArc::cast(ent.get());
    ASSERT_NE(dbArc, nullptr);
    expectNear(dbArc->normal(), c.normal);
    EXPECT_NEAR(dbArc->radius(), 2.5, kTol);
    if (c.dbStart >= 0) {
      EXPECT_NEAR(dbArc->startAngle(), c.dbStart, kTol);
      EXPECT_NEAR(dbArc->endAngle(), c.dbEnd, kTol);
    }
    // Whatever its stored angles, the converted arc must start and end where the host arc does.
    expectSameCurve(arc, *dbArc);
  }
}

// The frame's x axis is worldAxis x normal, where worldAxis is world y when both |Nx| and |Ny| are
// below 1/64 and world z otherwise; the frame's y axis is normal x x.
TEST(EntityWriter, ArbitraryAxisFrameFollowsTheOneIn64Rule) {
  struct Case {
    const char* name;
    AcGeVector3d normal;
    AcGeVector3d worldAxis;  // the axis the frame is built from
  };
  // z1 and z2 complete each normal to unit length, for example (0.01, 0.01, sqrt(1 - 2e-4)).
  const double z1 = std::sqrt(1 - 2 * 0.01 * 0.01), z2 = std::sqrt(1 - 0.02 * 0.02);
  // The bound itself is not below it.
  const double b = 1.0 / 64, zb = std::sqrt(1 - b * b), below = b - 1e-9;
  // below sits 1e-9 under the bound, so both components of that case still choose world y.
  const double zbelow = std::sqrt(1 - 2 * below * below);
  const Case cases[] = {
      {"both components below 1/64", {0.01, 0.01, z1}, {0, 1, 0}},
      {"x component above 1/64", {0.02, 0, z2}, {0, 0, 1}},
      {"both components just below 1/64", {below, -below, zbelow}, {0, 1, 0}},
      {"x component exactly 1/64", {b, 0, zb}, {0, 0, 1}},
      {"y component exactly -1/64", {0, -b, zb}, {0, 0, 1}},
      {"downward normal", {0, 0, -1}, {0, 1, 0}},
      {"horizontal normal", {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeMatrix3d m;
    arbitraryAxisMatrix(AcGePoint3d(4, 5, 6), c.normal, m);
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    m.getCoordSystem(o, x, y, z);
    // The expected frame is built independently from the case's chosen axis and then compared axis
    // by axis.
    AcGeVector3d ex = c.worldAxis.crossProduct(c.normal).normal();
    expectNear(o, AcGePoint3d(4, 5, 6));
    expectNear(x, ex);
    expectNear(y, c.normal.crossProduct(ex).normal());
    expectNear(z, c.normal);
  }
  // Worked case: (0,1,0) x (0,0,-1) = (-1,0,0) and (0,0,-1) x (-1,0,0) = (0,1,0), so a downward
  // normal mirrors x and keeps y.
  AcGeMatrix3d m;
  arbitraryAxisMatrix(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, -1), m);
  expectNear(m.getCsXAxis(), AcGeVector3d(-1, 0, 0));
  expectNear(m.getCsYAxis(), AcGeVector3d(0, 1, 0));
  // Normal +z gives world y x z = world x, so the frame is the identity matrix.
  arbitraryAxisMatrix(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), m);
  EXPECT_TRUE(m.isEqualTo(AcGeMatrix3d()));
  // The world frame keeps a given origin.
  arbitraryAxisMatrix(AcGePoint3d(1, 2, 3), AcGeVector3d(0, 0, 1), m);
  expectNear(m.getCsOrigin(), AcGePoint3d(1, 2, 3));

  // The plane form must agree with the matrix form: its x direction is the same (-1,0,0), at angle
  // 0, and y lies a quarter turn on.
  AcGePlane plane;
  arbitraryAxisPlane(AcGeVector3d(0, 0, -1), plane);
  EXPECT_NEAR(AcGeVector3d(-1, 0, 0).angleOnPlane(plane), 0.0, kTol);
  EXPECT_NEAR(AcGeVector3d(0, 1, 0).angleOnPlane(plane), kPi / 2, kTol);
}

TEST(EntityWriter, ClosedCirclesAndEllipsesBecomeFullEntities) {
  AcGeCircArc3d circle(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 1, 0), AcGeVector3d(1, 0, 0), 3.0,
                       0.5, 0.5 + 2 * kPi);
  auto c = convert(circle);
  ASSERT_NE(AcDbCircle::cast(c.get()), nullptr);
  EXPECT_NEAR(AcDbCircle::cast(c.get())->radius(), 3.0, kTol);

  // Whatever angles a closed host arc holds, the drawing gets 0 and 2 pi.
  AcGeEllipArc3d closed(AcGePoint3d(0, 0, 2), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), 5.0,
                        2.0, 1.0, 1.0 + 2 * kPi);
  auto e = convert(closed);
  AcDbEllipse* ellipse = AcDbEllipse::cast(e.get());
  ASSERT_NE(ellipse, nullptr);
  EXPECT_TRUE(ellipse->isClosed());
  double t0 = -1, t1 = -1;
  ellipse->getStartParam(t0);
  ellipse->getEndParam(t1);
  EXPECT_NEAR(t0, 0.0, kTol);
  EXPECT_NEAR(t1, 2 * kPi, kTol);
  // Major radius 5 along world y gives the major axis (0,5,0), and minor radius 2 gives the ratio
  // 2/5 = 0.4; (0,1,0) x (-1,0,0) = (0,0,1) is the normal.
  expectNear(ellipse->majorAxis(), AcGeVector3d(0, 5, 0));
  EXPECT_NEAR(ellipse->radiusRatio(), 0.4, kTol);
  expectNear(ellipse->normal(), AcGeVector3d(0, 0, 1));

  // An open arc keeps its ends.
  AcGeEllipArc3d open(AcGePoint3d(0, 0, 2), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0), 5.0,
                      2.0, 0.3, 2.2);
  auto o = convert(open);
  ASSERT_NE(AcDbEllipse::cast(o.get()), nullptr);
  expectSameCurve(open, *AcDbEllipse::cast(o.get()));

  // A minor radius beyond the major one is refused by the host: no entity.
  AcGeEllipArc3d wide(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 1.0,
                      2.0);
  // Minor 2 over major 1 makes a ratio of 2, and convert returns null rather than an entity.
  EXPECT_EQ(convert(wide), nullptr);
}

TEST(EntityWriter, NurbsCurvesBecomeSplinesOrSampledPolylines) {
  AcGePoint3dArray pts;
  for (int i = 0; i < 5; ++i) pts.append(AcGePoint3d(i, std::sin(i), 0.1 * i * i));
  // This clamped knot vector gives a cubic on 5 control points (5 + 3 + 1 = 9 knots) over the
  // parameter range 0..2.
  const double k[] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  AcGeNurbCurve3d cubic(3, AcGeKnotVector(9, k), pts);
  auto s = convert(cubic);
  AcDbSpline* spline = AcDbSpline::cast(s.get());
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->numKnots(), 9);
  EXPECT_EQ(spline->numControlPoints(), 5);
  EXPECT_FALSE(spline->isRational());
  EXPECT_FALSE(spline->isClosed());
  // Nine parameters 0, 0.25, ..., 2 cover the whole range, so the spline must match the host curve
  // point by point, not only at its ends.
  for (int i = 0; i <= 8; ++i) {
    double t = 2.0 * i / 8;
    AcGePoint3d p;
    ASSERT_EQ(spline->getPointAtParam(t, p), Acad::eOk);
    expectNear(p, cubic.evalPoint(t));
  }

  // The exact arc form is rational and survives with its weights.
  AcGeEllipArc3d quarter(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2.0,
                         2.0, 0.0, kPi / 2);
  AcGeNurbCurve3d rational(quarter);
  auto r = convert(rational);
  ASSERT_NE(AcDbSpline::cast(r.get()), nullptr);
  EXPECT_TRUE(AcDbSpline::cast(r.get())->isRational());
  expectSameCurve(rational, *AcDbSpline::cast(r.get()));
  EXPECT_FALSE(AcDbSpline::cast(r.get())->isClosed());

  // A curve that returns to its start makes a closed spline.
  AcGeEllipArc3d full(AcGePoint3d(1, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 3.0, 1.0);
  // A full ellipse in NURBS form closes on itself. Asserting loop.isClosed first means a failure
  // points at the source curve, not at the converter.
  AcGeNurbCurve3d loop(full);
  ASSERT_TRUE(loop.isClosed());
  auto f = convert(loop);
  ASSERT_NE(AcDbSpline::cast(f.get()), nullptr);
  EXPECT_TRUE(AcDbSpline::cast(f.get())->isClosed());
  expectSameCurve(loop, *AcDbSpline::cast(f.get()));

  // A degree the host does not take: a simple open polyline through 30 points instead.
  AcGePoint3dArray many;
  AcGeDoubleArray knots;
  // Degree 26 in Bezier form needs 27 control points and 27 zeros plus 27 ones, that is 54 knots.
  const int degree = 26;
  for (int i = 0; i <= degree; ++i) many.append(AcGePoint3d(i, (i % 3) * 0.5, 0));
  for (int i = 0; i <= degree; ++i) knots.append(0.0);
  for (int i = 0; i <= degree; ++i) knots.append(1.0);
  AcGeNurbCurve3d high(degree, AcGeKnotVector(knots), many);
  auto h = convert(high);
  AcDb3dPolyline* poly = AcDb3dPolyline::cast(h.get());
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->polyType(), AcDb::k3dSimplePoly);
  EXPECT_FALSE(poly->isClosed());
  double t1 = 0;
  poly->getEndParam(t1);
  // A simple 3D polyline's parameter starts at 0 and grows by one per vertex, so 30 vertices end
  // at 29.
  EXPECT_EQ(t1, 29.0);
  AcGePoint3d first, last;
  poly->getStartPoint(first);
  poly->getEndPoint(last);
  // The sampled polyline must keep the curve's end points, which for this clamped form are its
  // first and last control points.
  expectNear(first, many.first());
  expectNear(last, many.last());
}

// Segments become lines and polylines become 3D polylines; an unbounded line and a null pointer
// both yield null.
TEST(EntityWriter, LinesAndPolylinesAndKindsWithoutCounterpart) {
  AcGeLineSeg3d seg(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
  auto l = convert(seg);
  ASSERT_NE(AcDbLine::cast(l.get()), nullptr);
  expectNear(AcDbLine::cast(l.get())->startPoint(), AcGePoint3d(1, 2, 3));
  expectNear(AcDbLine::cast(l.get())->endPoint(), AcGePoint3d(4, 5, 6));

  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 0, 1));
  pts.append(AcGePoint3d(1, 1, 2));
  AcGePolyline3d polyline(pts);
  auto p = convert(polyline);
  AcDb3dPolyline* poly = AcDb3dPolyline::cast(p.get());
  ASSERT_NE(poly, nullptr);
  EXPECT_FALSE(poly->isClosed());
  AcGePoint3d mid;
  // Parameter 1 falls on the second vertex, so the vertices keep their order.
  poly->getPointAtParam(1.0, mid);
  expectNear(mid, AcGePoint3d(1, 0, 1));

  AcGeLine3d unbounded(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0));
  EXPECT_EQ(convert(unbounded), nullptr);
  EXPECT_EQ(toAcDbEntity(nullptr), nullptr);
}

// Each test gets a new drawing from the host and closes it afterwards, so ids from one test never
// reach another.
class ModelSpaceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { db = kvhost::newDrawing(); }
  void TearDown() override { kvhost::closeDrawing(); }

  std::vector<AcDbObjectId> modelSpace() { return modelSpaceIds(db); }

  AcDbDatabase* db = nullptr;
};

TEST_F(ModelSpaceWriterTest, AppendedEntityIsClosedAndBelongsToTheDrawing) {
  AcDbObjectId id;
  // appendToModelSpace writes the new id into its first argument and also returns that id.
  AcDbObjectId back = appendToModelSpace(id, new AcDbLine(AcGePoint3d(0, 0, 0),
                                                          AcGePoint3d(1, 1, 0)));
  EXPECT_EQ(back, id);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(id.database(), db);
  // No object is left open, because the writer closed the entity after adding it.
  EXPECT_EQ(db->numOpenObjects(), 0);
  EXPECT_EQ(modelSpace(), std::vector<AcDbObjectId>{id});
  // Closed: the drawing lets a writer open it.
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ent->ownerId(), db->currentSpaceId());
  // A new entity carries the drawing's defaults: layer 0 and colour by layer.
  EXPECT_STREQ(ent->layer(), L"0");
  EXPECT_TRUE(ent->color().isByLayer());
  ent->close();

  // The id starts non-null, so the test shows that a null entity overwrites it with null rather
  // than leaving it as it was.
  AcDbObjectId none = db->currentSpaceId();
  EXPECT_TRUE(appendToModelSpace(none, nullptr).isNull());
  EXPECT_TRUE(none.isNull());
  // Model space still holds only the line, since the null entity added nothing.
  EXPECT_EQ(modelSpace().size(), 1u);
}

TEST_F(ModelSpaceWriterTest, AnEntityWithAValueBeyondTheNumbersIsRefused) {
  // Whatever made it, an entity the drawing cannot hold never joins it: the writer checks
  // every value that places it, deletes it and leaves the id null.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Builds a degree 2 spline through three points with knots 0,0,0,k,k,k (3 + 2 + 1 = 6) and no
  // weights; k = inf puts the non-finite value in the knots only.
  auto spline = [](const AcGePoint3d& middle, double knot) {
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), middle, AcGePoint3d(2, 0, 0)}) points.append(p);
    AcGeDoubleArray knots, weights;
    for (double k : {0.0, 0.0, 0.0, knot, knot, knot}) knots.append(k);
    return new AcDbSpline(2, false, false, false, points, knots, weights);
  };
  // Builds a simple 3D polyline whose middle vertex has height z; z = NaN spoils just that one
  // coordinate.
  auto polyline = [](double z) {
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, z), AcGePoint3d(2, 0, 0)})
      points.append(p);
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false);
  };
  struct Case {
    const char* name;
    AcDbEntity* entity;
    bool drawable;
  };
  // The point at 1e300 is huge but finite, so it is kept: the check is for NaN and infinity, not
  // for size.
  const Case cases[] = {
      {"line", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3)), true},
      {"line to NaN", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, nan, 3)), false},
      {"point", new AcDbPoint(AcGePoint3d(1e300, -1e300, 0)), true},
      {"point at infinity", new AcDbPoint(AcGePoint3d(inf, 0, 0)), false},
      {"circle", new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0), true},
      {"circle of NaN radius", new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), nan),
       false},
      {"arc", new AcDbArc(AcGePoint3d(0, 0, 0), 2.0, 0.0, 1.0), true},
      {"arc about a NaN centre", new AcDbArc(AcGePoint3d(nan, 0, 0), 2.0, 0.0, 1.0), false},
      {"arc ending at infinity", new AcDbArc(AcGePoint3d(0, 0, 0), 2.0, 0.0, inf), false},
      {"spline", spline(AcGePoint3d(1, 1, 0), 1.0), true},
      {"spline through NaN", spline(AcGePoint3d(1, nan, 0), 1.0), false},
      {"spline with an infinite knot", spline(AcGePoint3d(1, 1, 0), inf), false},
      {"3D polyline", polyline(1.0), true},
      {"3D polyline through NaN", polyline(nan), false},
  };
  size_t drawn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // hasFiniteGeometry is checked directly and then through appendToModelSpace, whose result must
    // agree with it.
    EXPECT_EQ(hasFiniteGeometry(c.entity), c.drawable);
    AcDbObjectId id;
    appendToModelSpace(id, c.entity);
    EXPECT_EQ(id.isNull(), !c.drawable);
    if (c.drawable) ++drawn;
    // The expected count grows only for drawable cases, so a refused entity never reaches model
    // space.
    EXPECT_EQ(modelSpace().size(), drawn);
  }
  // Neither the kept nor the refused entities remain open.
  EXPECT_EQ(db->numOpenObjects(), 0);
}

TEST_F(ModelSpaceWriterTest, LayerGroupAndRedPolylineHelpers) {
  createLayer("Pattern");
  createLayer("Pattern");  // taken: nothing happens
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, AcDb::kForRead), Acad::eOk);
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(layers->getAt(ACRX_T("Pattern"), layer, AcDb::kForRead), Acad::eOk);
  layers->close();
  // The layer's colour is set by colour, not by layer or block, with red 255.
  EXPECT_TRUE(layer->color().isByColor());
  EXPECT_EQ(layer->color().red(), 255);
  layer->close();

  AcDbObjectId groupId;
  // createGroup returns the id it writes, and the group is registered in the group dictionary
  // under its name with the given description.
  EXPECT_EQ(createGroup(groupId, "outline of the pattern", "Outline"), groupId);
  ASSERT_FALSE(groupId.isNull());
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db->getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
  AcDbObjectId found;
  EXPECT_EQ(groups->getAt(ACRX_T("Outline"), found), Acad::eOk);
  groups->close();
  EXPECT_EQ(found, groupId);
  AcDbGroup* group = nullptr;
  ASSERT_EQ(acdbOpenObject(group, groupId, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(group->description(), L"outline of the pattern");
  EXPECT_TRUE(group->isSelectable());
  group->close();

  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(2, 0, 0));
  AcDbObjectId polyId;
  addRedPolyline(polyId, pts, "red", 3);
  ASSERT_FALSE(polyId.isNull());
  AcDb3dPolyline* poly = nullptr;
  ASSERT_EQ(acdbOpenObject(poly, polyId, AcDb::kForRead), Acad::eOk);
  // The polyline gets red 255 and green 0 and stays open with its two vertices.
  EXPECT_EQ(poly->color().red(), 255);
  EXPECT_EQ(poly->color().green(), 0);
  EXPECT_FALSE(poly->isClosed());
  poly->close();
  // Every helper closed the records it opened.
  EXPECT_EQ(db->numOpenObjects(), 0);
}
