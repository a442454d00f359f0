/*
 * Turns host geometry into drawing entities and puts them into the working database. toAcDbEntity
 * picks a builder by the geometry's kind. Arcs have their angles shifted into the arbitrary-axis
 * frame that arbitraryAxisPlane builds from arbitraryAxisMatrix. Ellipse angles are converted from
 * eccentric to true angles. Splines the host rejects fall back to a sampled polyline.
 * appendToModelSpace runs hasFiniteGeometry first and deletes any entity that fails it. The layer
 * and group helpers open their tables for write and delete any record that the table does not
 * accept.
 */
#include "entity_writer.h"

#include <cmath>

#include "AcString.h"
#include "dbapserv.h"
#include "dbdict.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbgroup.h"
#include "dbspline.h"
#include "dbsymtb.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "gekvec.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"
#include "turns.h"

namespace {

// The arbitrary-axis rule's bound on the normal's x and y components.
constexpr double kArbitraryAxisBound = 1.0 / 64.0;
// Knot vectors of splines written to the drawing.
constexpr double kKnotTolerance = 1e-9;
// Points of the polyline that stands in for a spline the host refuses.
constexpr int kFallbackSamples = 30;

AcDbEntity* arcEntity(const AcGeCircArc3d& arc) {
  // A closed arc becomes a full circle; its start and end angles are dropped.
  if (arc.isClosed()) return new AcDbCircle(arc.center(), arc.normal(), arc.radius());
  // The host arc measures from its reference vector, the drawing arc from the x axis of
  // its normal's arbitrary-axis frame.
  AcGePlane plane;
  arbitraryAxisPlane(arc.normal(), plane);
  // The angle of the host's reference vector measured from the frame's x axis; adding it to both
  // ends moves the sweep into the drawing's frame. For example, with refVec at pi/2 from x, an arc
  // from 0 to pi/2 is drawn from pi/2 to pi.
  double r = arc.refVec().angleOnPlane(plane);
  auto* entity = new AcDbArc(arc.center(), arc.radius(), arc.startAng() + r, arc.endAng() + r);
  entity->setNormal(arc.normal());
  return entity;
}

// The drawing's ellipse takes true angles from the major axis; the host arc's angles are
// eccentric (parameter) angles.
double trueAngle(double eccentric, double ratio) {
  // For ratio 0.5, eccentric pi/2 stays pi/2, while eccentric pi/4 becomes atan2(0.354, 0.707),
  // about 0.464. The result lies in (-pi, pi].
  return std::atan2(ratio * std::sin(eccentric), std::cos(eccentric));
}

AcDbEntity* ellipseEntity(const AcGeEllipArc3d& arc) {
  auto* ellipse = new AcDbEllipse;
  double ratio = arc.minorRadius() / arc.majorRadius();
  // A closed ellipse runs over the full turn.
  double start = 0, end = kFullTurn;
  if (!arc.isClosed()) {
    start = trueAngle(arc.startAng(), ratio);
    end = trueAngle(arc.endAng(), ratio);
  }
  // The drawing takes the major axis as a vector whose length is the major radius; the minor
  // radius is carried only by the ratio.
  ellipse->set(arc.center(), arc.normal(), arc.majorAxis() * arc.majorRadius(), ratio, start,
               end);
  // The host marks data it cannot accept as null; that ellipse is deleted and null is returned
  // instead.
  if (ellipse->isNull()) {
    delete ellipse;
    return nullptr;
  }
  return ellipse;
}

AcDbEntity* splineEntity(const AcGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  AcGeKnotVector knots(kKnotTolerance);
  AcGePoint3dArray points;
  AcGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  // The spline constructor takes a plain double array; this copies the knot values out of the knot
  // vector in order.
  AcGeDoubleArray knotValues(knots.logicalLength());
  for (int i = 0; i < knots.logicalLength(); ++i) knotValues.append(knots[i]);
  // The degree and closedness are read from the curve itself; the rational and periodic flags come
  // from its definition data.
  auto* spline = new AcDbSpline(curve.degree(), rational, curve.isClosed(), periodic, points,
                                knotValues, weights, 0.0, 0.0);
  if (!spline->isNull()) return spline;
  delete spline;
  AcGePoint3dArray samples;
  // The fallback is open and simple, through 30 sample points of the curve.
  curve.getSamplePoints(kFallbackSamples, samples);
  return new AcDb3dPolyline(AcDb::k3dSimplePoly, samples, false);
}

bool isFiniteValue(double v) { return std::isfinite(v); }
bool isFiniteValue(const AcGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool isFiniteValue(const AcGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFiniteValue(const AcGePoint3dArray& points) {
  for (int i = 0; i < points.length(); ++i)
    if (!isFiniteValue(points[i])) return false;
  return true;
}
bool isFiniteValue(const AcGeDoubleArray& values) {
  for (int i = 0; i < values.length(); ++i)
    if (!isFiniteValue(values[i])) return false;
  return true;
}

// Every point of a curve that is known by its parameters only: its ends, and every whole
// parameter between them (the vertices of a polyline).
bool finiteCurve(const AcDbCurve& curve) {
  double t0 = 0.0, t1 = 0.0;
  // A curve whose parameter range cannot be read is not judged and counts as finite.
  if (curve.getStartParam(t0) != Acad::eOk || curve.getEndParam(t1) != Acad::eOk) return true;
  if (!isFiniteValue(t0) || !isFiniteValue(t1)) return false;
  AcGePoint3d p;
  // A failed point lookup is skipped; only a point that is actually obtained and is not finite
  // fails the test.
  if (curve.getPointAtParam(t0, p) == Acad::eOk && !isFiniteValue(p)) return false;
  if (curve.getPointAtParam(t1, p) == Acad::eOk && !isFiniteValue(p)) return false;
  if (AcDb3dPolyline::cast(&curve))
    for (double t = std::ceil(t0); t < t1; t += 1.0)
      if (curve.getPointAtParam(t, p) == Acad::eOk && !isFiniteValue(p)) return false;
  return true;
}

AcDbEntity* polylineEntity(const AcGePolyline3d& polyline) {
  AcGePoint3dArray points;
  for (int i = 0; i < polyline.numFitPoints(); ++i) points.append(polyline.fitPointAt(i));
  return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false);
}

}  // namespace

AcDbEntity* toAcDbEntity(const AcGeEntity3d* geometry) {
  if (!geometry) return nullptr;
  if (geometry->isKindOf(AcGe::kLineSeg3d)) {
    auto* seg = static_cast<const AcGeLineSeg3d*>(geometry);
    return new AcDbLine(seg->startPoint(), seg->endPoint());
  }
  if (geometry->isKindOf(AcGe::kCircArc3d))
    return arcEntity(*static_cast<const AcGeCircArc3d*>(geometry));
  if (geometry->isKindOf(AcGe::kEllipArc3d))
    return ellipseEntity(*static_cast<const AcGeEllipArc3d*>(geometry));
  if (geometry->isKindOf(AcGe::kNurbCurve3d))
    return splineEntity(*static_cast<const AcGeNurbCurve3d*>(geometry));
  if (geometry->isKindOf(AcGe::kPolyline3d))
    return polylineEntity(*static_cast<const AcGePolyline3d*>(geometry));
  return nullptr;
}

bool hasFiniteGeometry(const AcDbEntity* entity) {
  if (!entity) return true;
  if (const AcDbPoint* point = AcDbPoint::cast(entity)) return isFiniteValue(point->position());
  if (const AcDbLine* line = AcDbLine::cast(entity))
    return isFiniteValue(line->startPoint()) && isFiniteValue(line->endPoint());
  if (const AcDbCircle* circle = AcDbCircle::cast(entity))
    return isFiniteValue(circle->center()) && isFiniteValue(circle->normal()) && isFiniteValue(circle->radius());
  if (const AcDbArc* arc = AcDbArc::cast(entity))
    return isFiniteValue(arc->center()) && isFiniteValue(arc->normal()) && isFiniteValue(arc->radius()) &&
           isFiniteValue(arc->startAngle()) && isFiniteValue(arc->endAngle());
  if (const AcDbEllipse* ellipse = AcDbEllipse::cast(entity)) {
    double t0 = 0.0, t1 = 0.0;
    // The status returns are ignored; a failed lookup leaves the parameter at 0.0, which is
    // finite.
    ellipse->getStartParam(t0);
    ellipse->getEndParam(t1);
    return isFiniteValue(ellipse->center()) && isFiniteValue(ellipse->normal()) &&
           isFiniteValue(ellipse->majorAxis()) && isFiniteValue(ellipse->radiusRatio()) && isFiniteValue(t0) &&
           isFiniteValue(t1);
  }
  if (const AcDbSpline* spline = AcDbSpline::cast(entity)) {
    int degree = 0;
    Adesk::Boolean rational = false, closed = false, periodic = false;
    AcGePoint3dArray points;
    AcGeDoubleArray knots, weights;
    double pointTol = 0.0, knotTol = 0.0;
    spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTol,
                         knotTol);
    return isFiniteValue(points) && isFiniteValue(knots) && isFiniteValue(weights);
  }
  // Lines, circles, arcs, ellipses and splines are also curves, so this general case must stay
  // after their own checks.
  if (const AcDbCurve* curve = AcDbCurve::cast(entity)) return finiteCurve(*curve);
  return true;
}

AcDbObjectId appendToModelSpace(AcDbObjectId& id, AcDbEntity* entity) {
  // The id is cleared first so that every early return leaves it null.
  id = AcDbObjectId::kNull;
  if (!entity) return id;
  // A drawing cannot hold a coordinate that is no finite number: such an entity never
  // joins it.
  if (!hasFiniteGeometry(entity)) {
    delete entity;
    return id;
  }
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  // The block table is read only long enough to open model space for write, then closed at once.
  db->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
  table->close();
  model->appendAcDbEntity(id, entity);
  model->close();
  // After the append, model space is closed before the entity; from here the drawing owns the
  // entity.
  entity->close();
  return id;
}

void arbitraryAxisMatrix(const AcGePoint3d& origin, const AcGeVector3d& normal,
                         AcGeMatrix3d& matrix) {
  const AcGeVector3d worldZ(0, 0, 1);
  // The exact world z axis gets the world frame directly; the cross products below would then be
  // taken with world z itself.
  if (normal.isEqualTo(worldZ)) {
    // The world frame, moved to the origin (the identity at the world origin).
    matrix.setCoordSystem(origin, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), worldZ);
    return;
  }
  // For example, N = (0.01, 0, 0.99995) has both |x| and |y| below 1/64 = 0.015625, so x is built
  // from world y x N.
  AcGeVector3d w = (std::fabs(normal.x) < kArbitraryAxisBound &&
                    std::fabs(normal.y) < kArbitraryAxisBound)
                       ? AcGeVector3d(0, 1, 0)
                       : worldZ;
  AcGeVector3d x = w.crossProduct(normal);
  x.normalize();
  // N x x completes a right-handed frame whose z axis is the normal.
  AcGeVector3d y = normal.crossProduct(x);
  y.normalize();
  matrix.setCoordSystem(origin, x, y, normal);
}

AcGePlane& arbitraryAxisPlane(const AcGeVector3d& normal, AcGePlane& plane) {
  AcGeMatrix3d m;
  // The frame is built at the world origin, so the plane passes through it.
  arbitraryAxisMatrix(AcGePoint3d(0, 0, 0), normal, m);
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  plane.set(origin, x, y);
  return plane;
}

void createLayer(const char* name) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbLayerTable* table = nullptr;
  // If the layer table cannot be opened for write, no layer is made and nothing is reported.
  if (db->getSymbolTable(table, AcDb::kForWrite) != Acad::eOk) return;
  auto* record = new AcDbLayerTableRecord;
  record->setName(AcString(name));
  AcCmColor red;
  red.setRed(255);
  record->setColor(red);
  if (table->add(record) == Acad::eOk) {
    record->close();
  } else {
    // A taken or empty name: the record never joined the drawing and stays ours.
    delete record;
  }
  table->close();
}

AcDbObjectId createGroup(AcDbObjectId& id, const char* description, const char* name) {
  id = AcDbObjectId::kNull;
  // The group is made before the dictionary is opened, so each failure path below has to delete
  // it.
  auto* group = new AcDbGroup(AcString(description), true);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbDictionary* groups = nullptr;
  if (db->getGroupDictionary(groups, AcDb::kForWrite) != Acad::eOk) {
    delete group;
    return id;
  }
  // On success setAt writes the new object's id into `id`.
  Acad::ErrorStatus es = groups->setAt(AcString(name), group, id);
  groups->close();
  if (es == Acad::eOk) {
    group->close();
  } else {
    delete group;
  }
  return id;
}

AcDbObjectId addRedPolyline(AcDbObjectId& id, const AcArray<AcGePoint3d>& points,
                            const char* name, int value) {
  (void)AcString(name);
  (void)value;
  // The name and value are only evaluated and discarded; the polyline is open and simple.
  auto* polyline = new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false);
  AcCmColor red;
  red.setRed(255);
  polyline->setColor(red, true);
  // The finite-value check and the id reset happen inside appendToModelSpace, so a refused
  // polyline is deleted there and returns a null id.
  return appendToModelSpace(id, polyline);
}
