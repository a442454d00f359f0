/*
 * Reads the untrimmed surface of a surface entity's first face from its modeller text and reports,
 * on a stream, which of the user's picks gave nothing on the pattern or lie off that surface.
 * reportPicks first maps each entity the command made back to the pick it was made during. It then
 * reads the surface once into a FaceSurface, and for each distinct pick opens it, names its DXF
 * kind and, if the surface was read, measures it with pickDistance. FaceSurface holds plane, cone
 * or spline data chosen by mKind; read must succeed before distanceTo means anything, since an
 * unread surface measures every point as 0.
 */
#include "pick_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "acadhost.h"
#include "dbbody.h"
#include "dbcurve.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "gekvec.h"
#include "genurbsf.h"
#include "modeler_records.h"

namespace {

// acos(-1) is pi, so this is a full turn in radians.
const double kTwoPi = 2.0 * std::acos(-1.0);

// The modeller's tolerance when its data name none (drawing units).
constexpr double kDefaultResabs = 1e-6;
// Rounding in the measure, relative to the size of the coordinates.
constexpr double kRelativeRounding = 1e-9;
// Points along a picked curve whose distance is measured, ends included.
constexpr int kCurveSamples = 17;
// Directions around an elliptic cone tried before the nearest is refined.
constexpr int kConeDirections = 256;

AcGeVector3d vec(const double v[3]) { return AcGeVector3d(v[0], v[1], v[2]); }

// The smallest of f over [a, b] near where it is smallest, by golden sections.
template <class F>
double goldenMinimum(F f, double a, double b) {
  // The golden ratio's conjugate, about 0.618: each pass keeps that share of [a, b] and reuses one
  // interior sample, so each pass costs one evaluation of f.
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = b - g * (b - a), d = a + g * (b - a);
  double fc = f(c), fd = f(d);
  // The result is the smaller of the last two samples, not a refined minimum; f is assumed to have
  // one minimum in [a, b].
  for (int i = 0; i < 80 && b - a > 1e-15; ++i) {
    if (fc < fd) {
      b = d;
      d = c;
      fd = fc;
      c = b - g * (b - a);
      fc = f(c);
    } else {
      a = c;
      c = d;
      fc = fd;
      d = a + g * (b - a);
      fd = f(d);
    }
  }
  return std::min(fc, fd);
}

std::string formatDistance(double d) {
  char buf[40];
  // From 1 up to a million one decimal is shown (12.345 gives "12.3"); below or above, two
  // significant digits (0.000123 gives "0.00012").
  std::snprintf(buf, sizeof buf, d >= 1.0 && d < 1e6 ? "%.1f" : "%.2g", d);
  return buf;
}

}  // namespace

FaceSurface::FaceSurface() = default;
FaceSurface::~FaceSurface() = default;

bool FaceSurface::read(const std::string& sat) {
  mKind = kNone;
  const kvmodeler::SatModel model = kvmodeler::readSatModel(sat);
  // A missing or non-positive resabs falls back to the default.
  mResabs = model.resabs > 0 ? model.resabs : kDefaultResabs;
  const kvmodeler::SatRecord* record = model.firstFaceSurface();
  if (!record) return false;
  // The tokens are let go as soon as the record is read: a spline record has millions.
  if (record->keyword == "plane-surface") {
    kvmodeler::PlaneRecord p;
    if (!kvmodeler::readPlaneRecord(record->tokens(), p)) return false;
    mRoot.set(p.root[0], p.root[1], p.root[2]);
    // The distance formula in distanceTo is a true distance only if this normal has unit length.
    mAxis = vec(p.normal);
    mKind = kPlane;
    return true;
  }
  if (record->keyword == "cone-surface") {
    kvmodeler::ConeRecord c;
    if (!kvmodeler::readConeRecord(record->tokens(), c)) return false;
    mRoot.set(c.root[0], c.root[1], c.root[2]);
    mAxis = vec(c.axis);
    mMajor = vec(c.major);
    // The minor axis is taken square to the axis and the major axis, scaled by the ratio, so its
    // length gives the minor radius.
    mMinor = mAxis.crossProduct(mMajor) * c.ratio;
    mSine = c.sine;
    mCosine = c.cosine;
    mKind = kCone;
    return true;
  }
  if (record->keyword == "spline-surface") {
    kvmodeler::SplineNet n;
    if (!kvmodeler::readSplineNet(record->tokens(), n)) return false;
    // The full knot vectors other systems use: the end knots once more.
    AcGeKnotVector knots[2];
    for (int dir = 0; dir < 2; ++dir) {
      const std::vector<double>& k = n.knots[dir];
      knots[dir].append(k.front());
      for (double v : k) knots[dir].append(v);
      knots[dir].append(k.back());
    }
    std::vector<AcGePoint3d> points(n.points.size() / 3);
    std::vector<double> weights(n.weights.size());
    for (int u = 0; u < n.count[0]; ++u)
      for (int v = 0; v < n.count[1]; ++v) {
        // The record stores points with u varying fastest (v * count[0] + u); the surface wants
        // them u-major (u * count[1] + v). With counts 3 and 2, the point u = 1, v = 1 moves from
        // index 4 to index 3.
        const size_t from = static_cast<size_t>(v) * static_cast<size_t>(n.count[0]) + static_cast<size_t>(u);
        const size_t to = static_cast<size_t>(u) * static_cast<size_t>(n.count[1]) + static_cast<size_t>(v);
        points[to].set(n.points[3 * from], n.points[3 * from + 1], n.points[3 * from + 2]);
        if (n.rational) weights[to] = n.weights[from];
      }
    // The net in the record's order is done with before the surface copies the points.
    std::vector<double>().swap(n.points);
    std::vector<double>().swap(n.weights);
    const int props = AcGe::kOpen | (n.rational ? AcGe::kRational : 0);
    mSpline = std::make_unique<AcGeNurbSurface>(n.degree[0], n.degree[1], props, props, n.count[0],
                                                n.count[1], points.data(),
                                                n.rational ? weights.data() : nullptr, knots[0],
                                                knots[1]);
    mKind = kSpline;
    return true;
  }
  return false;
}

double FaceSurface::distanceTo(const AcGePoint3d& p) const {
  switch (mKind) {
    case kPlane:
      return std::fabs((p - mRoot).dotProduct(mAxis));
    case kCone: {
      const AcGeVector3d w = p - mRoot;
      const double h = w.dotProduct(mAxis);
      const double radius = mMajor.length();
      // A cone counts as circular when its two radii agree to a relative 1e-12.
      if (std::fabs(mMinor.length() - radius) <= 1e-12 * radius) {
        // A circular cone, met by the plane through the axis and the point in two
        // rulings: one through the base circle on the point's side, one opposite.
        const double rho = (w - mAxis * h).length();
        // In the half-plane, with rho the distance from the axis and h the height, each ruling
        // passes through radius or -radius at h = 0. For a cylinder (sine 0, cosine 1) this gives
        // min(|rho - radius|, rho + radius).
        return std::min(std::fabs((rho - radius) * mCosine - h * mSine),
                        std::fabs((rho + radius) * mCosine + h * mSine));
      }
      // An elliptic cone: the ruling through the base ellipse at angle v runs along
      // cosine * axis + sine / major radius * (the ellipse's radius vector).
      auto toRuling = [&](double v) {
        const AcGeVector3d r = mMajor * std::cos(v) + mMinor * std::sin(v);
        const AcGeVector3d d = mAxis * mCosine + r * (mSine / radius);
        // Distance from the point to the line through r along d: |(w - r) x d| / |d|.
        return (w - r).crossProduct(d).length() / d.length();
      };
      const double step = kTwoPi / kConeDirections;
      int best = 0;
      double bestDistance = toRuling(0.0);
      for (int k = 1; k < kConeDirections; ++k) {
        const double d = toRuling(k * step);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      // The bracket one step either side of the best direction may start below zero; cos and sin
      // repeat, so that does no harm. The coarse best is kept if the refinement finds nothing
      // nearer.
      return std::min(bestDistance, goldenMinimum(toRuling, (best - 1) * step, (best + 1) * step));
    }
    case kSpline:
      return mSpline->distanceTo(p);
    case kNone:
      break;
  }
  // An unread surface measures every point as 0.
  return 0.0;
}

double FaceSurface::tolerance(const AcGePoint3d& p) const {
  // Coordinate size is at least 1. A point at x = 2000 gives 2e-6, which beats the default 1e-6.
  const double size = std::max({1.0, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z),
                                std::fabs(mRoot.x), std::fabs(mRoot.y), std::fabs(mRoot.z)});
  return std::max(mResabs, kRelativeRounding * size);
}

double pickDistance(const FaceSurface& surface, const AcDbEntity* pick, double& tolerance) {
  // A point is checked first and gives one sample. A curve gives 17 samples at even parameter
  // steps, so a curve from 0 to 8 is sampled at 0, 0.5, ..., 8. Samples that cannot be evaluated
  // are dropped.
  tolerance = 0.0;
  std::vector<AcGePoint3d> points;
  if (const AcDbPoint* point = AcDbPoint::cast(pick)) {
    points.push_back(point->position());
  } else if (const AcDbCurve* curve = AcDbCurve::cast(pick)) {
    double t0 = 0, t1 = 0;
    if (curve->getStartParam(t0) != Acad::eOk || curve->getEndParam(t1) != Acad::eOk) return -1.0;
    for (int k = 0; k < kCurveSamples; ++k) {
      AcGePoint3d p;
      if (curve->getPointAtParam(t0 + (t1 - t0) * k / (kCurveSamples - 1), p) == Acad::eOk)
        points.push_back(p);
    }
  }
  // Negative means not measured: not a point or curve, end parameters unknown, or no sample
  // evaluated.
  if (points.empty()) return -1.0;
  double farthest = 0.0;
  for (const AcGePoint3d& p : points) {
    farthest = std::max(farthest, surface.distanceTo(p));
    tolerance = std::max(tolerance, surface.tolerance(p));
  }
  return farthest;
}

std::string dxfKind(const AcDbEntity* ent) {
  struct Kind {
    AcRxClass* cls;
    const char* name;
  };
  // The first class in the table that the entity is a kind of wins.
  static const Kind kinds[] = {
      {AcDbLine::desc(), "LINE"},           {AcDbPoint::desc(), "POINT"},
      {AcDbCircle::desc(), "CIRCLE"},       {AcDbArc::desc(), "ARC"},
      {AcDbEllipse::desc(), "ELLIPSE"},     {AcDbSpline::desc(), "SPLINE"},
      {AcDb3dPolyline::desc(), "POLYLINE"}, {AcDbSurface::desc(), "SURFACE"},
      {AcDb3dSolid::desc(), "3DSOLID"},     {AcDbRegion::desc(), "REGION"},
      {AcDbBody::desc(), "BODY"}};
  for (const Kind& k : kinds)
    if (ent->isKindOf(k.cls)) return k.name;
  return "entity of another kind";
}

PickCounts reportPicks(const std::vector<AcDbObjectId>& picks, const std::vector<AcDbObjectId>& made,
                       const AcDbObjectId& surface,
                       const std::function<std::string(const AcDbObjectId&)>& nameOf,
                       std::ostream& err) {
  std::map<AcDbObjectId, int> drawnFor;
  for (const AcDbObjectId& id : made) {
    AcDbEntity* ent = nullptr;
    // Made entities that cannot be opened, or that record no pick, count for nothing.
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    const AcDbObjectId pick = kvhost::madeDuring(ent);
    ent->close();
    if (!pick.isNull()) ++drawnFor[pick];
  }
  FaceSurface face;
  bool measured = false;
  AcDbEntity* ent = nullptr;
  if (acdbOpenAcDbEntity(ent, surface, AcDb::kForRead) == Acad::eOk) {
    // measured stays false when the surface cannot be opened, has no modeller text or cannot be
    // read; every distance then stays -1.
    if (const std::string* sat = kvhost::modellerText(ent)) measured = face.read(*sat);
    ent->close();
  }

  PickCounts counts;
  std::set<AcDbObjectId> seen;
  for (const AcDbObjectId& id : picks) {
    // A pick that repeats is counted and reported once.
    if (!seen.insert(id).second) continue;
    ++counts.picked;
    const bool drawn = drawnFor.count(id) > 0;
    counts.drawn += drawn;
    std::string kind = "an entity that cannot be opened";
    double distance = -1.0, tolerance = 0.0;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) == Acad::eOk) {
      kind = dxfKind(ent);
      if (measured) distance = pickDistance(face, ent, tolerance);
      ent->close();
    }
    // An unmeasured pick (distance -1) is never off, because the tolerance is never negative.
    const bool off = distance > tolerance;
    // A drawn pick that lies on the surface gives no line; an undrawn pick always gives one.
    if (drawn && off)
      err << "cadhost: " << nameOf(id) << " lies " << formatDistance(distance)
          << " off the surface; drawn where its closest points develop\n";
    else if (!drawn)
      err << "cadhost: " << nameOf(id) << " (" << kind << ")"
          << (off ? " lies " + formatDistance(distance) + " off the surface and" : std::string())
          << " gave nothing on the pattern\n";
  }
  return counts;
}
