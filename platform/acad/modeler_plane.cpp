// Whether a surface kept as SAT text is planar, as the host tells from its modeller data.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "dbsurf.h"
#include "geplane.h"
#include "modeler_records.h"
#include "opennurbs.h"

namespace {

// Control points within this distance of the plane count as on it (drawing units, at
// most): the shape tolerance the developing application applies to planarity.
constexpr double kPlaneTolerance = 1e-4;

// The library's surface for a block's net: the same knots, homogeneous control points.
bool nurbsOf(const kvmodeler::SplineNet& n, ON_NurbsSurface& surface) {
  if (!surface.Create(3, n.rational, n.degree[0] + 1, n.degree[1] + 1, n.count[0], n.count[1]))
    return false;
  for (int dir = 0; dir < 2; ++dir)
    for (size_t k = 0; k < n.knots[dir].size(); ++k)
      if (!surface.SetKnot(dir, static_cast<int>(k), n.knots[dir][k])) return false;
  for (int k = 0; k < n.count[0] * n.count[1]; ++k) {
    const double* v = &n.points[3 * static_cast<size_t>(k)];
    const int u = k % n.count[0], w = k / n.count[0];
    if (n.rational) {
      const double h = n.weights[static_cast<size_t>(k)];
      surface.SetCV(u, w, ON_4dPoint(v[0] * h, v[1] * h, v[2] * h, h));
    } else {
      surface.SetCV(u, w, ON_3dPoint(v[0], v[1], v[2]));
    }
  }
  return surface.IsValid();
}

}  // namespace

// The judgement is made on the surface of the first face, the one that gets developed;
// other records of the text (an unused cone, a second face) have no say.
Acad::ErrorStatus AcDbSurface::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  const kvmodeler::SatModel model = kvmodeler::readSatModel(mSat);
  const kvmodeler::SatRecord* surface = model.firstFaceSurface();
  if (!surface) return Acad::eNotApplicable;
  // The tokens are let go as soon as the record is read: a spline record has millions.
  if (surface->keyword == "plane-surface") {
    kvmodeler::PlaneRecord p;
    if (!kvmodeler::readPlaneRecord(surface->tokens(), p)) return Acad::eNotApplicable;
    plane = AcGePlane(AcGePoint3d(p.root[0], p.root[1], p.root[2]),
                      AcGeVector3d(p.normal[0], p.normal[1], p.normal[2]));
    type = AcDb::kPlanar;
    return Acad::eOk;
  }
  if (surface->keyword == "spline-surface") {
    kvmodeler::SplineNet block;
    ON_NurbsSurface net;
    if (!kvmodeler::readSplineNet(surface->tokens(), block) || !nurbsOf(block, net))
      return Acad::eNotApplicable;
    block = kvmodeler::SplineNet();  // the surface holds its own copy of the points
    // The judgement the developing application makes: every control point within the
    // tolerance of the tangent plane in the middle of the surface.
    ON_Plane found;
    if (!net.IsPlanar(&found, kPlaneTolerance)) {
      type = AcDb::kNonPlanar;
      return Acad::eOk;
    }
    const ON_3dPoint& o = found.Origin();
    const ON_3dVector& z = found.Normal();
    plane = AcGePlane(AcGePoint3d(o.x, o.y, o.z), AcGeVector3d(z.x, z.y, z.z));
    type = AcDb::kPlanar;
    return Acad::eOk;
  }
  if (surface->keyword == "cone-surface" || surface->keyword == "sphere-surface" ||
      surface->keyword == "torus-surface") {
    type = AcDb::kNonPlanar;
    return Acad::eOk;
  }
  return Acad::eNotApplicable;
}
