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

bool count(const std::string& token, long& value) {
  double v = 0;
  if (!number(token, v) || v != std::floor(v) || v < 0 || v > 1e6) return false;
  value = static_cast<long>(v);
  return true;
}

// The B-spline surface of a block ("{ exactsur ... nubs|nurbs du dv words ku kv
// knot-multiplicity pairs... control points, u running fastest }"), from the token after
// the opening brace. False when the block is in a layout this reading does not know.
bool splineSurface(const std::vector<std::string>& t, size_t i, ON_NurbsSurface& surface) {
  if (i >= t.size() || t[i] != "exactsur") return false;
  size_t stop = std::min(t.size(), i + 4);
  while (i < stop && t[i] != "nubs" && t[i] != "nurbs") ++i;
  if (i >= stop) return false;
  const bool rational = t[i++] == "nurbs";
  long degree[2] = {0, 0};
  if (i + 2 > t.size() || !count(t[i], degree[0]) || !count(t[i + 1], degree[1]) ||
      degree[0] < 1 || degree[1] < 1)
    return false;
  i += 2;
  // Closure and singularity words.
  double skip = 0;
  while (i < t.size() && !number(t[i], skip)) ++i;
  long distinct[2] = {0, 0};
  if (i + 2 > t.size() || !count(t[i], distinct[0]) || !count(t[i + 1], distinct[1])) return false;
  i += 2;
  // Each knot as often as its multiplicity: the library's knot vector, which leaves out
  // the two end knots other systems add.
  std::vector<double> knots[2];
  for (int dir = 0; dir < 2; ++dir)
    for (long k = 0; k < distinct[dir]; ++k, i += 2) {
      long mult = 0;
      double knot = 0;
      if (i + 2 > t.size() || !number(t[i], knot) || !count(t[i + 1], mult) ||
          knots[dir].size() + static_cast<size_t>(mult) > t.size())
        return false;
      knots[dir].insert(knots[dir].end(), static_cast<size_t>(mult), knot);
    }
  long n[2];
  for (int dir = 0; dir < 2; ++dir)
    n[dir] = static_cast<long>(knots[dir].size()) - degree[dir] + 1;
  const size_t per = rational ? 4 : 3;
  if (n[0] < 2 || n[1] < 2 || static_cast<size_t>(n[0] * n[1]) * per > t.size() - i) return false;
  if (!surface.Create(3, rational, static_cast<int>(degree[0] + 1), static_cast<int>(degree[1] + 1),
                      static_cast<int>(n[0]), static_cast<int>(n[1])))
    return false;
  for (int dir = 0; dir < 2; ++dir)
    for (size_t k = 0; k < knots[dir].size(); ++k)
      if (!surface.SetKnot(dir, static_cast<int>(k), knots[dir][k])) return false;
  for (long k = 0; k < n[0] * n[1]; ++k, i += per) {
    double v[4] = {0, 0, 0, 1};
    for (size_t c = 0; c < per; ++c)
      if (!number(t[i + c], v[c])) return false;
    const int u = static_cast<int>(k % n[0]), w = static_cast<int>(k / n[0]);
    if (rational)
      surface.SetCV(u, w, ON_4dPoint(v[0] * v[3], v[1] * v[3], v[2] * v[3], v[3]));
    else
      surface.SetCV(u, w, ON_3dPoint(v[0], v[1], v[2]));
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
    size_t open = 0;
    while (open < t.size() && t[open] != "{") ++open;
    ON_NurbsSurface net;
    if (open >= t.size() || !splineSurface(t, open + 1, net)) return Acad::eNotApplicable;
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
