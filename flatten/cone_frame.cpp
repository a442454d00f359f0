// Cone and cylinder frames, point development and the seam.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "flatten_constants.h"
#include "gelnsg3d.h"
#include "geometry_converters.h"
#include "geplane.h"
#include "section_measure.h"
#include "surface_flattener.h"

namespace {

// The axis direction of the description, turned so that the apex lies on local +z.
AcGeVector3d axisOf(const ConeDescription& cone) {
  ON_3dVector n = cone.normal;
  if (cone.sine > 0.0 && std::fabs(cone.sine) > flat::kSineTolerance) n = -n;
  n.Unitize();
  return toAcGeVector3d(n);
}

AcGeMatrix3d worldToLocal(const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                          const AcGeVector3d& z) {
  AcGeMatrix3d cs;
  cs.setCoordSystem(origin, x, y, z);
  return cs.inverse();
}

}  // namespace

bool describesCone(const ConeDescription& cone) {
  const double values[] = {cone.root.x,      cone.root.y,      cone.root.z,     cone.normal.x,
                           cone.normal.y,    cone.normal.z,    cone.majorAxis.x, cone.majorAxis.y,
                           cone.majorAxis.z, cone.ratio,       cone.sine};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  ON_3dVector n = cone.normal;
  if (!n.Unitize()) return false;  // no axis
  // The base ellipse needs a radius across the axis and a minor radius.
  if (ON_CrossProduct(n, cone.majorAxis).Length() < flat::kApexTolerance) return false;
  if (!(cone.ratio > 0.0)) return false;
  const double s = std::fabs(cone.sine);
  if (s > 1.0) return false;
  const double R = cone.majorAxis.Length();
  double h = 0.0;
  if (s > flat::kSineTolerance) {
    // At |sine| = 1 the "cone" is the base plane itself: no apex above the base.
    h = std::sqrt((R / s) * (R / s) - R * R);
    if (!(h > flat::kApexTolerance)) return false;
  }
  // The development goes round the base and measures from the apex along the rulings: a
  // record whose radii or apex height overflow there, finite as its own values are,
  // describes nothing that can be drawn.
  const double across = R * std::max(1.0, cone.ratio);
  return std::isfinite(flat::kFullTurn * across) && std::isfinite(h * h + across * across);
}

bool SurfaceFlattener::developsAsCylinder() const {
  return !(apexHeight > flat::kApexShare * baseRadius);
}

bool SurfaceFlattener::setFrameFromCone() {
  if (!cone || !describesCone(*cone)) return false;
  const AcGeVector3d n = axisOf(*cone);
  ON_3dVector x = cone->majorAxis;
  baseRadius = x.Length();
  x.Unitize();
  const AcGeVector3d X = toAcGeVector3d(x);
  const AcGeVector3d Y = n.crossProduct(X);
  localFrame = worldToLocal(toAcGePoint3d(cone->root), X, Y, n);
  frameX = x;
  frameY = toON3dVector(Y);
  if (std::fabs(cone->sine) > flat::kSineTolerance) {
    const double R = baseRadius;
    apexHeight = std::sqrt((R / std::fabs(cone->sine)) * (R / std::fabs(cone->sine)) - R * R);
  }
  return true;
}

bool SurfaceFlattener::developPoint(const AcGePoint3d& point, const AcGePoint3d& previous,
                                    bool useContinuity, AcGePoint3d& developed, AngleList& angles,
                                    AcGePoint3d& alternate) const {
  return developPointAt(point, developmentAngle(point.x, point.y), previous, useContinuity,
                        developed, angles, alternate);
}

bool SurfaceFlattener::developPointAt(const AcGePoint3d& point, double angle,
                                      const AcGePoint3d& previous, bool useContinuity,
                                      AcGePoint3d& developed, AngleList& angles,
                                      AcGePoint3d& alternate) const {
  double t = angle;
  if (useContinuity) {
    const double d = angles.empty() ? developmentAngle(previous.x, previous.y) : angles.back();
    if (t < flat::kSeamNear && d > flat::kSeamFar)
      t = flat::kFullTurn;  // just past the seam: the turn goes on
    else if (std::fabs(t - flat::kFullTurn) < flat::kSeamTolerance && d < flat::kSeamRestart)
      t = 0.0;  // on the seam: the turn starts
  }
  angles.push_back(t);
  const double R = baseRadius;
  const double k = cone ? cone->ratio : 1.0;
  const bool circular = std::fabs(k - 1.0) < flat::kCircularRatio;
  if (!circular) return developOnEllipse(point, t, developed, alternate);
  if (developsAsCylinder()) {
    developed.set(R * t, point.z, 0.0);
    return true;
  }
  const double h = apexHeight;
  const double r = R * (h - point.z) / h;
  if (r < flat::kApexShare * R) {
    developed.set(0.0, 0.0, 0.0);  // the apex
    return true;
  }
  const double C = r * flat::kFullTurn;
  const double L = std::sqrt((h - point.z) * (h - point.z) + r * r);
  // The arc length to the point's own direction, also right beside the seam: a point a
  // hair off the seam stays a hair off it.
  const double s = r * t;
  // On the seam the same point also lies a whole turn further.
  const double A = t < flat::kSeamTolerance ? C + s : -1.0;
  developed.set(L * std::cos(s / L), L * std::sin(s / L), 0.0);
  if (A > flat::kSeamTolerance) alternate.set(L * std::cos(A / L), L * std::sin(A / L), 0.0);
  return true;
}

double SurfaceFlattener::seamAngleOnSection() const {
  if (!cone) return 0.0;
  const ON_3dVector n = toON3dVector(axisOf(*cone));
  const ON_3dVector& a = cone->majorAxis;
  return std::atan2(ON_CrossProduct(a, frameX) * n, a * frameX);
}

const SectionMeasure& SurfaceFlattener::sectionMeasure(double R, double k, double h) const {
  if (!measure_ || !measure_->describes(R, k, h)) {
    measure_ = std::make_unique<SectionMeasure>(R, k, h);
    measureSeam_ = std::numeric_limits<double>::quiet_NaN();
  }
  return *measure_;
}

bool SurfaceFlattener::developOnEllipse(const AcGePoint3d& point, double t, AcGePoint3d& developed,
                                        AcGePoint3d& alternate) const {
  const double R = baseRadius;
  const double k = cone->ratio;
  const bool cylinder = developsAsCylinder();
  const double h = cylinder ? 0.0 : apexHeight;
  const SectionMeasure& measure = sectionMeasure(R, k, h);
  // The local x axis (the seam) need not be the major axis once the seam was chosen: the
  // point's direction is measured from the major axis, t clockwise from the seam.
  const double seam = seamAngleOnSection();
  // The measure up to the seam is the same for every point until the seam moves.
  if (!(seam == measureSeam_)) {
    measureSeam_ = seam;
    measureUpToSeam_ = measure.upTo(measure.parameterAt(seam));
  }
  const double theta = measure.parameterAt(seam - t);
  const double s = measureUpToSeam_ - measure.upTo(theta);
  if (cylinder) {
    developed.set(s, point.z, 0.0);
    return true;
  }
  const double r = R * (h - point.z) / h;
  if (r < flat::kApexShare * R || r * k < flat::kApexShare * R) {
    developed.set(0.0, 0.0, 0.0);  // the apex
    return true;
  }
  // Distance from the apex along the ruling through the point, and the angle the rulings
  // sweep from the seam to it on the surface.
  const double rho = (h - point.z) / h * measure.rulingLength(theta);
  const double full = measure.fullTurn();
  // The swept angle to the point's own direction, also right beside the seam; on the seam
  // the same point also lies a whole turn further.
  if (t < flat::kSeamTolerance && full > flat::kSeamTolerance)
    alternate.set(rho * std::cos(s + full), rho * std::sin(s + full), 0.0);
  developed.set(rho * std::cos(s), rho * std::sin(s), 0.0);
  return true;
}

void SurfaceFlattener::developPoints(const PointList& points, double, PointList& developed,
                                     AngleList& angles) const {
  for (size_t i = 0; i < points.size(); ++i) {
    AcGePoint3d previous = AcGePoint3d::kOrigin;
    if (i > 0)
      previous = points[i - 1];
    else if (points.size() >= 2)
      previous = points[1];
    AcGePoint3d out, alternate;
    developPoint(points[i], previous, true, out, angles, alternate);
    developed.push_back(out);
  }
}

bool SurfaceFlattener::developPointsCylinder(const PointList& points, double tolerance_,
                                             PointList& developed, AngleList& angles) const {
  PointList local;
  local.reserve(points.size());
  for (AcGePoint3d p : points) local.push_back(p.transformBy(localFrame));
  developPoints(local, tolerance_, developed, angles);
  return true;
}

// ---- Seam ----

bool SurfaceFlattener::collectStraightEdgeEnds(PointList& ends) const {
  for (const auto& loop : edgeLoops)
    for (const CurveHolder* holder : loop) {
      if (!holder || !holder->nurbs) continue;
      const ON_NurbsCurve* c = holder->nurbs;
      double t0 = 0.0, t1 = 0.0;
      c->GetDomain(&t0, &t1);
      if (!c->IsLinear(faceScale.length(flat::kSeamPlaneShare))) continue;
      ends.push_back(toAcGePoint3d(c->PointAt(t0)));
      ends.push_back(toAcGePoint3d(c->PointAt(t1)));
    }
  return !ends.empty();
}

void SurfaceFlattener::toLocalFrame(const std::vector<PointList>& polylines,
                                    std::vector<PointList>& out) const {
  for (const PointList& line : polylines) {
    PointList local;
    local.reserve(line.size());
    for (AcGePoint3d p : line) local.push_back(p.transformBy(localFrame));
    out.push_back(std::move(local));
  }
}

namespace {

// Polylines as they stand.
struct PlainLines {
  const std::vector<PointList>& lines;
  size_t count() const { return lines.size(); }
  size_t size(size_t k) const { return lines[k].size(); }
  AcGePoint3d at(size_t k, size_t i) const { return lines[k][i]; }
};

// World polylines seen in a frame, each point moved when it is looked at: the seam choice
// reads every sample once or twice, and a moved copy of thousands of edges would cost
// more than the moves.
struct FramedLines {
  const std::vector<PointList>& lines;
  const AcGeMatrix3d frame;
  size_t count() const { return lines.size(); }
  size_t size(size_t k) const { return lines[k].size(); }
  AcGePoint3d at(size_t k, size_t i) const {
    AcGePoint3d p = lines[k][i];
    return p.transformBy(frame);
  }
};

// How near a seam plane counts: `segment` for a segment too short to count and for a
// meeting at a segment's end, `onPlane` for a point on the plane.
struct SeamTolerances {
  double segment;
  double onPlane;
};

// The seam plane through one candidate: the half-plane from the axis towards it.
struct SeamPlane {
  AcGeVector3d dir;
  AcGePlane plane;
  AcGeTol onPlane;
  SeamPlane(const AcGePoint3d& candidate, double onPlaneTolerance)
      : dir(AcGeVector3d(candidate.x, candidate.y, 0.0).normalize()),
        plane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis.crossProduct(dir)) {
    onPlane.setEqualPoint(onPlaneTolerance);
  }
};

// Segment i of polyline k meets the seam other than where the polyline begins or ends on
// it; a polyline marked in `endless` (a closed curve that is a loop by itself) has no ends
// there: where it begins is only where its curve's parameter range begins.
template <class Lines>
bool segmentMeetsSeam(const Lines& polylines, const std::vector<bool>& endless, double tolerance,
                      const SeamPlane& seam, size_t k, int i) {
  const double onPlane = seam.onPlane.equalPoint();
  const int n = static_cast<int>(polylines.size(k));
  const bool ends = !(k < endless.size() && endless[k]);
  const AcGePoint3d a = polylines.at(k, static_cast<size_t>(i));
  const AcGePoint3d b = polylines.at(k, static_cast<size_t>(i) + 1);
  // Both ends to one side of the seam's plane, beyond its point tolerance: the segment
  // cannot meet it, whatever the tests below would say.
  const double sa = a.y * seam.dir.x - a.x * seam.dir.y, sb = b.y * seam.dir.x - b.x * seam.dir.y;
  if ((sa > onPlane && sb > onPlane) || (sa < -onPlane && sb < -onPlane)) return false;
  if (a.distanceTo(b) < tolerance) return false;
  // The segment's middle stands for its side of the axis.
  AcGeVector3d side(0.5 * (a.x + b.x), 0.5 * (a.y + b.y), 0.0);
  if (side.isZeroLength()) return false;
  side.normalize();
  if (side.dotProduct(seam.dir) < flat::kSideCosine) return false;
  // A polyline that begins or ends on the seam, as the candidate's own edge and its
  // neighbours do, does not cross it there. Asked only of segments on the seam's side:
  // every candidate looks at every polyline.
  if (ends && (i == 0 ? seam.plane.isOn(polylines.at(k, 0), seam.onPlane)
                      : (i == n - 2 && seam.plane.isOn(polylines.at(k, static_cast<size_t>(n) - 1),
                                                      seam.onPlane))))
    return false;
  AcGePoint3d x;
  if (!seam.plane.intersectWith(AcGeLineSeg3d(a, b), x, seam.onPlane)) return false;
  if (x.distanceTo(a) < tolerance || x.distanceTo(b) < tolerance) return true;
  const AcGeVector3d ab = b - a;
  const double t = (x - a).dotProduct(ab) / ab.lengthSqrd();
  return t > 0.0 && t < 1.0;
}

// The seam plane through the candidate meets no polyline except where one begins or ends
// on it.
template <class Lines>
bool seamMeetsNothing(const Lines& polylines, const std::vector<bool>& endless,
                      const SeamTolerances& tolerances, const AcGePoint3d& candidate) {
  const SeamPlane seam(candidate, tolerances.onPlane);
  for (size_t k = 0; k < polylines.count(); ++k)
    for (int i = 0; i + 1 < static_cast<int>(polylines.size(k)); ++i)
      if (segmentMeetsSeam(polylines, endless, tolerances.segment, seam, k, i)) return false;
  return true;
}

// The segments of the polylines grouped by the direction of their middles about the axis.
// A candidate's seam is refused by the first segment that meets it, so segments towards
// the candidate are asked first, and those more than an eighth of a turn away (which the
// side test passes over) not at all: refusing many candidates no longer costs a pass over
// the whole boundary each.
class SeamIndex {
 public:
  template <class Lines>
  explicit SeamIndex(const Lines& polylines) : buckets_(kBuckets) {
    for (size_t k = 0; k < polylines.count(); ++k)
      for (size_t i = 0; i + 1 < polylines.size(k); ++i) {
        const AcGePoint3d a = polylines.at(k, i);
        const AcGePoint3d b = polylines.at(k, i + 1);
        buckets_[bucketOf(0.5 * (a.x + b.x), 0.5 * (a.y + b.y))].push_back(
            {static_cast<unsigned>(k), static_cast<unsigned>(i)});
      }
  }

  template <class Lines>
  bool seamMeetsNothing(const Lines& polylines, const std::vector<bool>& endless,
                        const SeamTolerances& tolerances, const AcGePoint3d& candidate) const {
    const SeamPlane seam(candidate, tolerances.onPlane);
    const int centre = bucketOf(seam.dir.x, seam.dir.y);
    for (int d = 0; d <= kReach; ++d)
      for (int bucket : {centre - d, centre + d}) {
        if (d == 0 && bucket != centre) continue;
        for (const Segment& s : buckets_[(bucket % kBuckets + kBuckets) % kBuckets])
          if (segmentMeetsSeam(polylines, endless, tolerances.segment, seam, s.line,
                               static_cast<int>(s.i)))
            return false;
      }
    return true;
  }

 private:
  struct Segment {
    unsigned line, i;
  };
  static constexpr int kBuckets = 256;
  // Buckets either way that may hold a segment within an eighth of a turn (the side test's
  // 0.707), with two buckets to spare.
  static constexpr int kReach = kBuckets / 8 + 2;

  static int bucketOf(double x, double y) {
    const double turn = std::atan2(y, x) / flat::kFullTurn + 0.5;  // 0 .. 1
    // A point that is no number has no direction; it must never reach the cast.
    if (!(turn >= 0.0 && turn <= 1.0)) return 0;
    const int b = static_cast<int>(turn * kBuckets);
    return std::min(std::max(b, 0), kBuckets - 1);
  }

  std::vector<std::vector<Segment>> buckets_;
};

}  // namespace

bool isSeamFree(const std::vector<PointList>& polylines, double tolerance,
                const AcGePoint3d& candidate) {
  return seamMeetsNothing(PlainLines{polylines}, {},
                          SeamTolerances{tolerance, AcGeContext::gTol.equalPoint()}, candidate);
}

void SurfaceFlattener::turnFrameToward(const AcGePoint3d& localPoint) {
  AcGePoint3d c = localPoint;
  c.transformBy(localFrame.inverse());
  const AcGeVector3d n = axisOf(*cone);
  const AcGePoint3d root = toAcGePoint3d(cone->root);
  AcGeVector3d x = (c - root) - n * (c - root).dotProduct(n);
  x.normalize();
  const AcGeVector3d y = n.crossProduct(x);
  localFrame = worldToLocal(root, x, y, n);
  frameX = toON3dVector(x);
  frameY = toON3dVector(y);
}

namespace {

// Polyline ends that may name a seam: first and last point of each polyline, leaving out
// points on the axis (a cone's apex), which name no direction, and the ends of an endless
// polyline, which are no corner of the boundary. They are given in the order a turn from
// the frame's own seam meets them, so that the choice among several free ones does not
// depend on which loop or edge comes first.
void polylineEnds(const FramedLines& local, const std::vector<bool>& endless, double tolerance,
                  PointList& out) {
  auto offAxis = [tolerance](const AcGePoint3d& p) {
    return std::fabs(p.x) >= tolerance || std::fabs(p.y) >= tolerance;
  };
  const size_t first = out.size();
  for (size_t k = 0; k < local.count(); ++k) {
    const size_t n = local.size(k);
    if (n == 0 || (k < endless.size() && endless[k])) continue;
    const AcGePoint3d front = local.at(k, 0), back = local.at(k, n - 1);
    if (offAxis(front)) out.push_back(front);
    if (offAxis(back)) out.push_back(back);
  }
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const AcGePoint3d& a, const AcGePoint3d& b) {
                     return developmentAngle(a.x, a.y) < developmentAngle(b.x, b.y);
                   });
}

// The middle of the widest gap between the directions of the boundary's points about the
// axis: a seam there meets no part of a boundary that does not go round the axis. False
// when no point names a direction.
bool widestGap(const FramedLines& local, double tolerance, AcGePoint3d& candidate) {
  std::vector<double> angles;
  size_t count = 0;
  for (size_t k = 0; k < local.count(); ++k) count += local.size(k);
  angles.reserve(count);
  for (size_t k = 0; k < local.count(); ++k)
    for (size_t i = 0; i < local.size(k); ++i) {
      const AcGePoint3d p = local.at(k, i);
      if (std::hypot(p.x, p.y) >= tolerance)
        angles.push_back(developmentAngle(p.x, p.y));
    }
  if (angles.empty()) return false;
  std::sort(angles.begin(), angles.end());
  double gap = angles.front() + flat::kFullTurn - angles.back();
  double middle = angles.back() + 0.5 * gap;
  for (size_t k = 1; k < angles.size(); ++k)
    if (angles[k] - angles[k - 1] > gap) {
      gap = angles[k] - angles[k - 1];
      middle = angles[k - 1] + 0.5 * gap;
    }
  // The development angle t points along (cos t, -sin t).
  candidate.set(std::cos(middle), -std::sin(middle), 0.0);
  return true;
}

// Candidates already refused, by x and y, all that isSeamFree looks at: a vertex shared by
// two edges, or a polyline end that is also a straight edge's end, is tried once. The first
// candidate is tried against the whole boundary; once one is refused, the rest go through
// an index of the segments by direction.
struct Refused {
  SeamTolerances tolerances;
  std::set<std::pair<double, double>> tried;
  std::unique_ptr<SeamIndex> index;
};

// The first candidate whose seam meets no other part of the boundary.
const AcGePoint3d* firstFree(const FramedLines& local, const std::vector<bool>& endless,
                             const PointList& candidates, Refused& refused) {
  for (const AcGePoint3d& p : candidates) {
    if (!refused.tried.insert({p.x, p.y}).second) continue;
    const bool free =
        refused.index
            ? refused.index->seamMeetsNothing(local, endless, refused.tolerances, p)
            : seamMeetsNothing(local, endless, refused.tolerances, p);
    if (free) return &p;
    if (!refused.index) refused.index = std::make_unique<SeamIndex>(local);
  }
  return nullptr;
}

// Which polylines are endless: a closed curve that is a loop by itself. The polylines are
// the boundary edges sampled in loop order, one per edge.
std::vector<bool> endlessPolylines(const LoopList& loops, const std::vector<PointList>& polylines,
                                   double tolerance) {
  std::vector<bool> endless;
  for (const auto& loop : loops)
    for (size_t k = 0; k < loop.size(); ++k) {
      const size_t at = endless.size();
      endless.push_back(loop.size() == 1 && at < polylines.size() && polylines[at].size() > 2 &&
                        polylines[at].front().distanceTo(polylines[at].back()) < tolerance);
    }
  if (endless.size() != polylines.size()) endless.assign(polylines.size(), false);
  return endless;
}

}  // namespace

bool SurfaceFlattener::chooseCylinderSeam() { return chooseSeam(); }

bool SurfaceFlattener::chooseConeSeam() { return chooseSeam(); }

bool SurfaceFlattener::chooseSeam() {
  const double near = faceScale.length(flat::kSeamPlaneShare);
  PointList ends;
  collectStraightEdgeEnds(ends);
  PointList candidates;
  for (AcGePoint3d p : ends) {
    p.transformBy(localFrame);
    // A cone's apex lies on the axis and names no seam.
    if (std::fabs(p.x) < near && std::fabs(p.y) < near) continue;
    candidates.push_back(p);
  }
  const FramedLines local{edgePolylines, localFrame};
  const std::vector<bool> endless =
      endlessPolylines(edgeLoops, edgePolylines, faceScale.length(flat::kJointShare));
  Refused refused{{near, faceScale.length(flat::kOnSeamShare)}, {}, nullptr};
  if (const AcGePoint3d* chosen = firstFree(local, endless, candidates, refused)) {
    turnFrameToward(*chosen);
    return true;
  }
  // A face bounded by curved edges only: a corner where two edges meet, else the middle of
  // the widest gap of the boundary; a seam already there leaves the frame as it is.
  candidates.clear();
  polylineEnds(local, endless, near, candidates);
  const AcGePoint3d* chosen = firstFree(local, endless, candidates, refused);
  // The widest gap looks at every sample: only when no end will do.
  PointList gap(1);
  if (!chosen && widestGap(local, near, gap.front())) chosen = firstFree(local, endless, gap, refused);
  if (chosen) {
    if (!axisSeam().onSeam(*chosen)) turnFrameToward(*chosen);
    return true;
  }
  // Every ruling meets a loop that goes round the axis, which the cut must cross anyway:
  // nothing fixes where it goes, but it keeps clear of the holes.
  std::vector<size_t> loopSizes;
  for (const auto& loop : edgeLoops) loopSizes.push_back(loop.size());
  double angle = 0.0;
  if (!rulingClearOfInnerLoops(edgePolylines, loopSizes, angle)) return false;
  turnFrameToward(AcGePoint3d(std::cos(angle), std::sin(angle), 0.0));
  return true;
}

bool SurfaceFlattener::rulingClearOfInnerLoops(const std::vector<PointList>& polylines,
                                               const std::vector<size_t>& loopSizes,
                                               double& angle) const {
  const FramedLines local{polylines, localFrame};
  const double axis = faceScale.length(flat::kSeamPlaneShare);
  // Each loop's points by their angle about the axis, from local +x towards +y.
  std::vector<std::vector<double>> loops;
  size_t first = 0;
  for (size_t count : loopSizes) {
    loops.emplace_back();
    for (size_t k = first; k < first + count && k < local.count(); ++k)
      for (size_t i = 0; i < local.size(k); ++i) {
        const AcGePoint3d p = local.at(k, i);
        if (std::hypot(p.x, p.y) >= axis) loops.back().push_back(std::atan2(p.y, p.x));
      }
    first += count;
  }
  return seam::clearOfInnerLoops(loops, flat::kFullTurn, angle);
}

void SurfaceFlattener::cutAtSeam(const PointList& points, double,
                                 std::vector<PointList>& pieces) const {
  seam::Polyline line;
  for (AcGePoint3d p : points) line.points.push_back(p.transformBy(localFrame));
  std::vector<seam::Piece> cut;
  seam::cut(line, axisSeam(), cut);
  for (seam::Piece& piece : cut) pieces.push_back(std::move(piece.points));
}
