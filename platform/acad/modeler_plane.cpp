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

bool number(const std::string& token, double& value) {
  if (token.empty()) return false;
  char* end = nullptr;
  value = std::strtod(token.c_str(), &end);
  return end == token.c_str() + token.size() && std::isfinite(value);
}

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

// The root point and normal of a "plane-surface" record: six numbers after its
// references (and, in newer layouts, the id number between them).
bool planeRecord(const std::vector<std::string>& t, AcGePlane& plane) {
  const size_t at = kvmodeler::dataStart(t);
  double v[6];
  if (at + 6 > t.size()) return false;
  for (int k = 0; k < 6; ++k)
    if (!number(t[at + static_cast<size_t>(k)], v[k])) return false;
  AcGeVector3d normal(v[3], v[4], v[5]);
  if (normal.length() == 0.0) return false;
  plane = AcGePlane(AcGePoint3d(v[0], v[1], v[2]), normal.normal());
  return true;
}

}  // namespace

// The judgement is made on the surface of the first face, the one that gets developed;
// other records of the text (an unused cone, a second face) have no say.
Acad::ErrorStatus AcDbSurface::getPlane(AcGePlane& plane, AcDb::Planarity& type) const {
  const kvmodeler::SatModel model = kvmodeler::readSatModel(mSat);
  const kvmodeler::SatRecord* surface = model.firstFaceSurface();
  if (!surface) return Acad::eNotApplicable;
  const std::vector<std::string> t = surface->tokens();
  if (surface->keyword == "plane-surface") {
    if (!planeRecord(t, plane)) return Acad::eNotApplicable;
    type = AcDb::kPlanar;
    return Acad::eOk;
  }
  if (surface->keyword == "spline-surface") {
    kvmodeler::SplineNet block;
    ON_NurbsSurface net;
    if (!kvmodeler::readSplineNet(t, block) || !nurbsOf(block, net)) return Acad::eNotApplicable;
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
