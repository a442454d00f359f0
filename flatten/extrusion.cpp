// Extrusion: a profile of lines and circular arcs swept along straight rulings develops
// to (length along the profile, height along the rulings).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "chain_fit.h"
#include "flatten_constants.h"
#include "gearc2d.h"
#include "geintrvl.h"
#include "gelnsg2d.h"
#include "genurb3d.h"
#include "geometry_converters.h"
#include "surface_flattener.h"

namespace {

// The part of the curve from knot index `first` to knot index `last`, each the start of a
// run of full multiplicity or an end of the curve, its control points and knots copied as
// they stand: what splitting a clamped curve there leaves.
ON_NurbsCurve* knotSlice(const ON_NurbsCurve& curve, int first, int last) {
  const int d = curve.Degree(), size = curve.CVSize();
  ON_NurbsCurve* piece =
      ON_NurbsCurve::New(curve.Dimension(), curve.IsRational(), curve.Order(), last - first + 1);
  for (int i = first; i <= last; ++i) std::copy(curve.CV(i), curve.CV(i) + size, piece->CV(i - first));
  for (int k = first; k < last + d; ++k) piece->SetKnot(k - first, curve.Knot(k));
  return piece;
}

// Splitting the curve piece by piece leaves exactly its slices: it is sound, as a split
// demands, clamped, and no two of its knots lie within the rounding a split snaps to a
// knot, so that no cut moves or fails.
bool splitsIntoSlices(const ON_NurbsCurve& curve) {
  if (!curve.IsValid() || !curve.IsClamped(2)) return false;
  const double snap = 2.0 * ON_SQRT_EPSILON * curve.Domain().Length();
  for (int k = 1; k < curve.KnotCount(); ++k) {
    const double gap = curve.Knot(k) - curve.Knot(k - 1);
    if (gap != 0.0 && !(gap > snap)) return false;
  }
  return true;
}

}  // namespace

bool splitAtFullKnots(ON_NurbsCurve*& curve, std::vector<ON_Curve*>& pieces) {
  if (!curve) return false;
  const int d = curve->Degree();
  const int count = curve->KnotCount();
  std::vector<double> values;
  std::vector<int> mult, starts;
  for (int i = 0; i < count;) {
    const int m = curve->KnotMultiplicity(i);
    if (m <= 0) return false;
    // The clamped ends hold d knots in this library's convention: one less than full.
    const bool end = (i == 0 || i == count - d - 1);
    values.push_back(curve->Knot(i));
    mult.push_back(end ? m - 1 : m);
    starts.push_back(i);
    i += m;
  }
  if (values.size() == 2) {
    pieces.push_back(curve);
    curve = nullptr;
    return true;
  }
  // Cut in one pass where that is what the splits would give: splitting the rest again
  // at every cut copies it again, and a section of many spans would cost their square.
  if (splitsIntoSlices(*curve)) {
    int from = 0;
    for (size_t k = 1; k + 1 < values.size(); ++k) {
      if (mult[k] != d) continue;
      pieces.push_back(knotSlice(*curve, from, starts[k]));
      from = starts[k];
    }
    pieces.push_back(knotSlice(*curve, from, curve->CVCount() - 1));
    delete curve;
    curve = nullptr;
    return true;
  }
  for (size_t k = 1; k + 1 < values.size(); ++k) {
    if (mult[k] != d) continue;
    ON_Curve* left = nullptr;
    ON_Curve* right = nullptr;
    if (!curve->Split(values[k], left, right)) return false;
    pieces.push_back(left);
    delete curve;
    curve = ON_NurbsCurve::Cast(right);
  }
  pieces.push_back(curve);
  curve = nullptr;
  return true;
}

namespace {

// Appends a section record for every piece of the section `b`, in order, and compares each
// piece's length with its partner's in `a`; stops after the first pair whose lengths
// differ by more than `tol` and returns false. `curved` gets the index of the first piece
// that is not straight, -1 when every recorded piece is.
bool recordSectionPieces(const std::vector<ON_Curve*>& b, const std::vector<ON_Curve*>& a,
                         double tol, double exactArc, std::vector<SectionSegment>& records,
                         int& curved) {
  bool match = true;
  curved = -1;
  records.reserve(records.size() + b.size());
  for (size_t j = 0; j < b.size() && match; ++j) {
    AcGeNurbCurve3d* hb = toAcGeNurbCurve3d(b[j]);
    AcGeNurbCurve3d* ha = toAcGeNurbCurve3d(a[j]);
    double lb = 0.0, la = 0.0;
    if (hb) lb = hb->length(hb->startParam(), hb->endParam(), flat::kPieceLengthTolerance);
    if (ha) la = ha->length(ha->startParam(), ha->endParam(), flat::kPieceLengthTolerance);
    delete hb;
    delete ha;
    if (std::fabs(lb - la) > tol) match = false;
    SectionSegment seg;
    seg.start = b[j]->PointAtStart();
    seg.end = b[j]->PointAtEnd();
    ON_Arc arc;
    if (b[j]->IsLinear(tol)) {
      seg.isArc = kStraightPiece;
    } else {
      if (b[j]->IsArc(&ON_Plane::World_xy, &arc, exactArc)) {
        seg.isArc = kArcPiece;
        seg.radius = arc.Radius();
        seg.centre = arc.Center();
      } else {
        seg.isArc = kCurvedPiece;  // measured on the curve itself
      }
      if (curved < 0) curved = static_cast<int>(j);
    }
    records.push_back(seg);
  }
  return match;
}

// The extrusion's axes: z along the rulings (from the start of the section's piece to the
// start of its partner across them) and x across them, from the first curved piece, or
// from the first piece when the curved one is too short and the section has more than two
// pieces. False when the pieces that would set them are no longer than `tol`.
bool sectionAxes(const std::vector<ON_Curve*>& b, const std::vector<ON_Curve*>& a, int curved,
                 double tol, ON_3dVector& x, ON_3dVector& y, ON_3dVector& z) {
  const ON_Curve* first = b[curved];
  const ON_3dPoint P0 = first->PointAtStart();
  // A piece that closes on itself gives its direction across the rulings by its middle.
  ON_3dPoint P1 = first->PointAtEnd();
  if (P0.DistanceTo(P1) <= tol) P1 = first->PointAt(first->Domain().Mid());
  const ON_3dPoint Q0 = a[curved]->PointAtStart();
  if (P0.DistanceTo(P1) > tol && P0.DistanceTo(Q0) > tol) {
    z = Q0 - P0;
    z.Unitize();
    ON_3dVector c = P1 - P0;
    c.Unitize();
    y = ON_CrossProduct(z, c);
    y.Unitize();
    x = ON_CrossProduct(y, z);
    x.Unitize();
    return true;
  }
  if (b.size() <= 2) return false;
  const ON_3dPoint p0 = b[0]->PointAtStart(), p1 = b[0]->PointAtEnd();
  const ON_3dPoint q0 = a[0]->PointAtStart();
  if (!(p0.DistanceTo(p1) > tol && p0.DistanceTo(q0) > tol)) return false;
  z = q0 - p0;
  z.Unitize();
  x = p1 - p0;
  x.Unitize();
  y = ON_CrossProduct(z, x);
  return true;
}

}  // namespace

bool SurfaceFlattener::prepareExtrusion() {
  if (!sectionCurve && boundaryB) sectionCurve = toAcGeNurbCurve3d(boundaryB);
  const bool splitA = splitAtFullKnots(boundaryA, segmentsA);
  const bool splitB = splitAtFullKnots(boundaryB, segmentsB);
  if (!splitA || !splitB) return false;
  // A closed smooth profile is one piece.
  if (segmentsA.size() != segmentsB.size() || segmentsB.empty()) return false;

  // Lengths compare against shares of the surface's size.
  const double tol = shapeTolerance();
  const double exactArc = flat::kExactArcShare * surfaceScale().size();
  int curved = -1;
  const bool match =
      recordSectionPieces(segmentsB, segmentsA, tol, exactArc, sectionSegments, curved);
  if (curved < 0 || !match) return false;
  ON_3dVector x, y, z;
  if (!sectionAxes(segmentsB, segmentsA, curved, tol, x, y, z)) return false;

  AcGeMatrix3d cs;
  cs.setCoordSystem(toAcGePoint3d(segmentsB[0]->PointAtStart()), toAcGeVector3d(x),
                    toAcGeVector3d(y), toAcGeVector3d(z));
  localFrame = cs.inverse();
  if (sectionCurve) sectionCurve->transformBy(localFrame);
  localSegmentsB.reserve(localSegmentsB.size() + segmentsB.size());
  for (ON_Curve* piece : segmentsB) {
    AcGeNurbCurve3d* copy = toAcGeNurbCurve3d(piece);
    if (!copy) return false;
    copy->transformBy(localFrame);
    localSegmentsB.push_back(copy);
  }
  auto toLocal = [&](ON_3dPoint& p) {
    AcGePoint3d q = toAcGePoint3d(p);
    q.transformBy(localFrame);
    p = toON3dPoint(q);
  };
  for (SectionSegment& record : sectionSegments) {
    toLocal(record.start);
    toLocal(record.end);
    if (record.isArc == kArcPiece) toLocal(record.centre);
  }
  measureSection();
  return true;
}

namespace {

// The parameter of the piece's point nearest to P (z = 0), within the piece; false when
// there is none (a point or a piece beyond the numbers).
bool nearestOnPiece(const AcGeCurve3d& piece, const AcGePoint3d& P, double t0, double t1, double& t) {
  t = piece.paramOf(P);
  return t >= t0 && t <= t1;
}

double distanceInPlane(const AcGeCurve3d& piece, double t, const AcGePoint3d& P) {
  AcGePoint3d q = piece.evalPoint(t);
  q.z = 0.0;
  return q.distanceTo(P);
}

}  // namespace

namespace {

// An arc piece (ends S and E, range [t0, t1], in z = 0) takes P when P lies on its circle
// within a share of the radius and either near an end or where the ray from the centre
// through P, twice as long, meets the arc.
bool arcTakesPoint(const AcGeCurve3d& piece, const SectionSegment& r, const AcGePoint3d& P,
                   const AcGePoint3d& S, const AcGePoint3d& E, double t0, double t1) {
  const AcGePoint3d centre(r.centre.x, r.centre.y, 0.0);
  const double near = flat::kOnArcShare * r.radius;
  if (!(std::fabs(P.distanceTo(centre) - r.radius) < near)) return false;
  if (P.distanceTo(S) < near || P.distanceTo(E) < near) return true;
  const AcGePoint3d M = piece.evalPoint(0.5 * (t0 + t1));
  const AcGeCircArc2d arc(AcGePoint2d(S.x, S.y), AcGePoint2d(M.x, M.y), AcGePoint2d(E.x, E.y));
  const AcGeLineSeg2d ray(AcGePoint2d(centre.x, centre.y),
                          AcGePoint2d(centre.x + 2.0 * (P.x - centre.x),
                                      centre.y + 2.0 * (P.y - centre.y)));
  int count = 0;
  AcGePoint2d p1, p2;
  return arc.intersectWith(ray, count, p1, p2) && count > 0;
}

// A straight piece (ends S and E in z = 0) takes P when P lies within `near` of an end,
// or between the ends in line with them within the section cosine.
bool lineTakesPoint(const SectionSegment& r, const AcGePoint3d& P, const AcGePoint3d& S,
                    const AcGePoint3d& E, double near) {
  if (E.distanceTo(P) < near || S.distanceTo(P) < near) return true;
  const AcGeVector3d a = P - AcGePoint3d(r.start.x, r.start.y, 0.0);
  const AcGeVector3d b = AcGePoint3d(r.end.x, r.end.y, 0.0) - P;
  const double la = a.length(), lb = b.length();
  return a.dotProduct(b) > 0.0 && la > 0.0 && lb > 0.0 &&
         a.dotProduct(b) / (la * lb) > flat::kSectionCosine;
}

}  // namespace

namespace {

// The box outside which the piece takes no point (the tests above), but for the slack of
// a straight piece's ends, which the search adds: an arc's circle grown by its share of the
// radius; a straight piece's ends, with its records', grown by the farthest a point in
// line with them within the section cosine lies off it (under the length times the tangent
// of that angle); any other curve's control points (the curve lies among them where its
// weights are positive), grown by its share of the piece's size. A piece whose nearest
// point could fail to be found, whatever the point, is tried for every point.
flat::PlaneBox pieceReach(const AcGeCurve3d& piece, const SectionSegment& r) {
  AcGePoint3d S, E;
  if (!piece.hasStartPoint(S) || !piece.hasEndPoint(E)) return flat::PlaneBox::everywhere();
  if (r.isArc == kArcPiece) {
    const double reach = r.radius + flat::kOnArcShare * r.radius;
    return flat::PlaneBox::spanning(r.centre.x - reach, r.centre.y - reach, r.centre.x + reach,
                                    r.centre.y + reach);
  }
  if (r.isArc != kCurvedPiece) {
    flat::PlaneBox box = flat::PlaneBox::spanning(r.start.x, r.start.y, r.end.x, r.end.y);
    box.add(S.x, S.y);
    box.add(E.x, E.y);
    const double c = flat::kSectionCosine;
    const double length = std::hypot(r.end.x - r.start.x, r.end.y - r.start.y);
    box.grow(length * std::sqrt(1.0 - c * c) / c);
    return box;
  }
  if (piece.type() != AcGe::kNurbCurve3d) return flat::PlaneBox::everywhere();
  const AcGeNurbCurve3d& nurbs = static_cast<const AcGeNurbCurve3d&>(piece);
  const int n = nurbs.numControlPoints();
  if (n == 0) return flat::PlaneBox::everywhere();
  const AcGePoint3d first = nurbs.controlPointAt(0);
  flat::PlaneBox box = flat::PlaneBox::spanning(first.x, first.y, first.x, first.y);
  const double far = flat::SectionPieces::kFar;
  for (int i = 0; i < n; ++i) {
    const AcGePoint3d q = nurbs.controlPointAt(i);
    box.add(q.x, q.y);
    // Weights far from 1 or not positive put the curve outside its control points or its
    // points beyond the numbers.
    const double w = i < nurbs.numWeights() ? nurbs.weightAt(i) : 1.0;
    if (!(w >= 1.0 / far && w <= far)) return flat::PlaneBox::everywhere();
  }
  AcGeInterval interval;
  piece.getInterval(interval);
  AcGePoint3d M = piece.evalPoint(0.5 * (interval.lowerBound() + interval.upperBound()));
  M.z = 0.0;
  S.z = 0.0;
  E.z = 0.0;
  box.grow(flat::kOnArcShare * (S.distanceTo(M) + M.distanceTo(E)));
  return box;
}

}  // namespace

void SurfaceFlattener::measureSection() {
  sectionPieces.clear();
  measuredLengths.clear();
  for (size_t i = 0; i < localSegmentsB.size(); ++i) {
    const AcGeCurve3d* piece = localSegmentsB[i];
    AcGeInterval interval;
    piece->getInterval(interval);
    const double length = piece->length(interval.lowerBound(), interval.upperBound());
    sectionPieces.add(length, i < sectionSegments.size() ? pieceReach(*piece, sectionSegments[i])
                                                         : flat::PlaneBox::everywhere());
  }
  sectionPieces.build();
}

bool SurfaceFlattener::sectionMeasured() const {
  return sectionPieces.size() == localSegmentsB.size() && !localSegmentsB.empty();
}

double SurfaceFlattener::pieceLength(size_t i) const {
  if (sectionMeasured()) return sectionPieces.length(i);
  const AcGeCurve3d* piece = localSegmentsB[i];
  AcGeInterval interval;
  piece->getInterval(interval);
  return piece->length(interval.lowerBound(), interval.upperBound());
}

flat::PieceAnswer SurfaceFlattener::measureOnPiece(size_t i, const AcGePoint3d& P, double near,
                                                  double before, double& length) const {
  if (i >= sectionSegments.size()) return flat::PieceAnswer::kPassed;
  const AcGeCurve3d* piece = localSegmentsB[i];
  const SectionSegment& r = sectionSegments[i];
  AcGePoint3d S, E;
  if (!piece->hasStartPoint(S) || !piece->hasEndPoint(E)) return flat::PieceAnswer::kFailed;
  S.z = 0.0;
  E.z = 0.0;
  AcGeInterval interval;
  piece->getInterval(interval);
  const double t0 = interval.lowerBound(), t1 = interval.upperBound();
  bool on = false;
  double t = t0;
  bool haveT = false;
  if (r.isArc == kArcPiece) {
    on = arcTakesPoint(*piece, r, P, S, E, t0, t1);
  } else if (r.isArc == kCurvedPiece) {
    // Any other curve takes the point when its nearest point lies as near as an arc's
    // would, measured against the piece's length.
    AcGePoint3d M = piece->evalPoint(0.5 * (t0 + t1));
    M.z = 0.0;
    const double size = S.distanceTo(M) + M.distanceTo(E);
    if (!nearestOnPiece(*piece, P, t0, t1, t)) return flat::PieceAnswer::kFailed;
    haveT = true;
    on = distanceInPlane(*piece, t, P) < flat::kOnArcShare * size;
  } else {
    on = lineTakesPoint(r, P, S, E, near);
  }
  if (!on) return flat::PieceAnswer::kPassed;
  if (!haveT && !nearestOnPiece(*piece, P, t0, t1, t)) return flat::PieceAnswer::kFailed;
  length = before + lengthOnPieceTo(i, P, t);
  return flat::PieceAnswer::kTaken;
}

bool SurfaceFlattener::lengthAlongSection(const AcGePoint3d& point, double& length) const {
  length = 0.0;
  if (knownLengths.recall(point.x, point.y, length)) return true;
  const AcGePoint3d P(point.x, point.y, 0.0);
  const double near = faceScale.length(flat::kSectionShare);
  flat::PieceAnswer answer = flat::PieceAnswer::kPassed;
  if (sectionMeasured()) {
    // The two ends of an extrusion share their points in the section's plane: a point
    // measured once is not searched for again, while the slack it was measured with holds.
    if (std::memcmp(&near, &measuredNear, sizeof near) != 0) {
      measuredLengths.clear();
      measuredNear = near;
    }
    if (measuredLengths.recall(P.x, P.y, length)) return true;
    // Only the pieces whose boxes hold the point are tried, in order; the lengths before
    // them were summed once.
    answer = sectionPieces.firstTaking(P.x, P.y, near, [&](size_t i) {
      return measureOnPiece(i, P, near, sectionPieces.before(i), length);
    });
    if (answer == flat::PieceAnswer::kPassed && std::fabs(P.x) <= flat::SectionPieces::kFar &&
        std::fabs(P.y) <= flat::SectionPieces::kFar)
      answer = measureOffSection(P, length);
    if (answer == flat::PieceAnswer::kTaken) measuredLengths.remember(P.x, P.y, length);
  } else {
    double before = 0.0;
    const size_t count = std::min(localSegmentsB.size(), sectionSegments.size());
    for (size_t i = 0; i < count && answer == flat::PieceAnswer::kPassed; ++i) {
      answer = measureOnPiece(i, P, near, before, length);
      before += pieceLength(i);
    }
  }
  if (answer != flat::PieceAnswer::kPassed) return answer == flat::PieceAnswer::kTaken;
  if (!sectionCurve) return false;
  AcGeInterval interval;
  sectionCurve->getInterval(interval);
  const double t = sectionCurve->paramOf(P);
  if (!(t >= interval.lowerBound() && t <= interval.upperBound())) return false;
  length = sectionCurve->length(interval.lowerBound(), t);
  return true;
}

flat::PieceAnswer SurfaceFlattener::measureOffSection(const AcGePoint3d& P, double& length) const {
  // No piece takes the point: it is measured at its nearest point on the section, searched
  // for on the pieces around it only, since a curve off the surface brings as many such
  // points as the section has pieces.
  bool failed = false;
  const size_t i = sectionPieces.nearest(
      P.x, P.y,
      [&](size_t k) {
        const AcGeCurve3d* piece = localSegmentsB[k];
        AcGeInterval interval;
        piece->getInterval(interval);
        double t = 0.0;
        if (!nearestOnPiece(*piece, P, interval.lowerBound(), interval.upperBound(), t))
          return std::nan("");
        return distanceInPlane(*piece, t, P);
      },
      failed);
  if (failed || i >= sectionPieces.size()) return flat::PieceAnswer::kFailed;
  const AcGeCurve3d* piece = localSegmentsB[i];
  AcGeInterval interval;
  piece->getInterval(interval);
  double t = 0.0;
  if (!nearestOnPiece(*piece, P, interval.lowerBound(), interval.upperBound(), t))
    return flat::PieceAnswer::kFailed;
  length = sectionPieces.before(i) + lengthOnPieceTo(i, P, t);
  return flat::PieceAnswer::kTaken;
}

double SurfaceFlattener::lengthOnPieceTo(size_t i, const AcGePoint3d& P, double t) const {
  const AcGeCurve3d* piece = localSegmentsB[i];
  AcGeInterval interval;
  piece->getInterval(interval);
  const double t0 = interval.lowerBound(), t1 = interval.upperBound();
  // A point whose nearest point is the piece's end may lie just past it, on the next piece:
  // the nearer of the two measures it, so that a point beside a joint keeps its own length.
  const size_t count = std::min(localSegmentsB.size(), sectionSegments.size());
  if (i + 1 < count && t1 - t <= flat::kPieceEndShare * (t1 - t0)) {
    const AcGeCurve3d* next = localSegmentsB[i + 1];
    AcGeInterval nextInterval;
    next->getInterval(nextInterval);
    double u = 0.0;
    if (nearestOnPiece(*next, P, nextInterval.lowerBound(), nextInterval.upperBound(), u) &&
        distanceInPlane(*next, u, P) < distanceInPlane(*piece, t, P))
      return pieceLength(i) + next->length(nextInterval.lowerBound(), u);
  }
  // At the piece's end the length is the whole piece's, measured once.
  if (t == t1) return pieceLength(i);
  return t > t0 ? piece->length(t0, t) : 0.0;
}

bool SurfaceFlattener::mapPointExtrusion(const AcGePoint3d& point, AcGePoint3d& flatPoint) const {
  AcGePoint3d q = point;
  q.transformBy(localFrame);
  double s = 0.0;
  if (!lengthAlongSection(q, s)) return false;
  // Lengths are taken from where the section was cut open.
  double length = 0.0;
  AcGePoint3d start;
  if (sectionShift > 0.0 && closedSection(length, start)) {
    s -= sectionShift;
    if (s < 0.0) s += length;
  }
  flatPoint.set(s, q.z, 0.0);
  return true;
}

bool SurfaceFlattener::developPointsExtrusion(const PointList& points, PointList& flatPoints) const {
  for (const AcGePoint3d& p : points) {
    AcGePoint3d f;
    if (!mapPointExtrusion(p, f)) return false;
    flatPoints.push_back(f);
  }
  return true;
}

AcGeCurve3d* SurfaceFlattener::mapPointsExtrusion(const PointList& points) {
  // Point by point, a curve round a closed section would run back across the pattern from
  // the seam's far side: it is cut there, and the pieces beyond go with the stray curves.
  std::vector<AcGeCurve3d*> pieces;
  mapPointsAlongSection(seam::Polyline{points, {}, nullptr, false}, pieces);
  return keepFurtherPieces(pieces);
}

AcGeCurve3d* SurfaceFlattener::developCurveExtrusion(const AcGeNurbCurve3d* curve) {
  if (!curve) return nullptr;
  PointList samples;
  sampleSpline(curve, samples);
  return mapPointsExtrusion(samples);
}

AcGeCurve3d* SurfaceFlattener::developEdgeExtrusion(const ON_Curve* curve) {
  AcGeNurbCurve3d* copy = toAcGeNurbCurve3d(curve);
  AcGeCurve3d* out = developCurveExtrusion(copy);
  delete copy;
  return out;
}

bool SurfaceFlattener::closedSection(double& length, AcGePoint3d& start) const {
  if (localSegmentsB.empty()) return false;
  AcGePoint3d s, e;
  if (!localSegmentsB.front()->hasStartPoint(s) || !localSegmentsB.back()->hasEndPoint(e))
    return false;
  s.z = 0.0;
  e.z = 0.0;
  if (s.distanceTo(e) >= faceScale.length(flat::kSectionShare)) return false;
  length = sectionMeasured() ? sectionPieces.total() : 0.0;
  if (!sectionMeasured())
    for (size_t i = 0; i < localSegmentsB.size(); ++i) length += pieceLength(i);
  start = s;
  return length > 0.0;
}

seam::Model SurfaceFlattener::sectionSeam(double length, const AcGePoint3d& start) const {
  seam::Model model;
  model.period = length;
  // Where the section starts, a point stands at 0 and at the full length alike.
  const double near = faceScale.length(flat::kSectionShare);
  model.onSeam = [start, near](const AcGePoint3d& p) {
    return AcGePoint3d(p.x, p.y, 0.0).distanceTo(start) < near;
  };
  model.coordinate = [this](const AcGePoint3d& p, double& s) { return lengthAlongSection(p, s); };
  model.crossing = [length, start](const AcGePoint3d& a, double sa, const AcGePoint3d& b,
                                   double sb, AcGePoint3d& x) {
    if (std::fabs(sb - sa) <= 0.5 * length) return false;
    // The way from a round to the section's start and on to b; the height goes along.
    const double toStart = sa > sb ? length - sa : sa;
    const double fromStart = sa > sb ? sb : length - sb;
    const double share = toStart + fromStart > 0.0 ? toStart / (toStart + fromStart) : 0.5;
    x.set(start.x, start.y, a.z + share * (b.z - a.z));
    return true;
  };
  // Across the seam: the side of the plane through the seam's ruling that halves the
  // section's directions where it ends and where it begins again. A curve on the face
  // passes that plane, near the seam, exactly where it passes the ruling: a crossing of a
  // known curve is found on the curve itself, not on the chord between two samples.
  AcGeVector3dArray out, in;
  if (!localSegmentsB.empty()) {
    AcGeInterval first, last;
    localSegmentsB.front()->getInterval(first);
    localSegmentsB.back()->getInterval(last);
    localSegmentsB.front()->evalPoint(first.lowerBound(), 1, out);
    localSegmentsB.back()->evalPoint(last.upperBound(), 1, in);
  }
  if (out.length() > 0 && in.length() > 0) {
    AcGeVector3d a(out[0].x, out[0].y, 0.0), b(in[0].x, in[0].y, 0.0);
    AcGeVector3d normal = a.normalize() + b.normalize();
    // A section that turns back on itself where it starts has no such plane: the crossing
    // then stays on the chord.
    if (normal.length() > flat::kSectionTolerance)
      model.across = [start, normal](const AcGePoint3d& p) {
        return (AcGePoint3d(p.x, p.y, 0.0) - start).dotProduct(normal);
      };
  }
  return model;
}

bool SurfaceFlattener::sectionPointAt(double s, AcGePoint3d& point, AcGeVector3d& direction) const {
  double before = 0.0;
  for (size_t i = 0; i < localSegmentsB.size(); ++i) {
    const AcGeCurve3d* piece = localSegmentsB[i];
    AcGeInterval interval;
    piece->getInterval(interval);
    const double t0 = interval.lowerBound(), t1 = interval.upperBound();
    const double length = pieceLength(i);
    if (s > before + length) {
      before += length;
      continue;
    }
    // The parameter at that length along the piece, halving its range.
    double a = t0, b = t1;
    for (int k = 0; k < flat::kLengthBisections && a < b; ++k) {
      const double m = 0.5 * (a + b);
      (piece->length(t0, m) < s - before ? a : b) = m;
    }
    AcGeVector3dArray derivatives;
    point = piece->evalPoint(0.5 * (a + b), 1, derivatives);
    point.z = 0.0;
    direction = derivatives.length() > 0 ? derivatives[0] : AcGeVector3d::kXAxis;
    direction.z = 0.0;
    return direction.length() > 0.0;
  }
  return false;
}

void SurfaceFlattener::cutClearOfHoles(const std::vector<std::vector<seam::Polyline>>& loopLines) {
  knownLengths.clear();
  double length = 0.0;
  AcGePoint3d start;
  if (!closedSection(length, start)) return;
  std::vector<std::vector<double>> loops;
  for (const auto& lines : loopLines) {
    loops.emplace_back();
    for (const seam::Polyline& line : lines)
      for (AcGePoint3d p : line.points) {
        double s = 0.0;
        if (!lengthAlongSection(p.transformBy(localFrame), s)) continue;
        loops.back().push_back(s);
        // The development measures the same points again.
        knownLengths.remember(p.x, p.y, s);
      }
  }
  double at = 0.0;
  if (seam::clearOfInnerLoops(loops, length, at)) sectionShift = at - length * std::floor(at / length);
}

seam::Model SurfaceFlattener::sectionSeamAt(double length, double shift) const {
  AcGePoint3d at;
  AcGeVector3d along;
  if (!sectionPointAt(shift, at, along)) {
    AcGePoint3d start;
    closedSection(length, start);
    return sectionSeam(length, start);
  }
  seam::Model model = sectionSeam(length, at);
  model.coordinate = [this, length, shift](const AcGePoint3d& p, double& s) {
    if (!lengthAlongSection(p, s)) return false;
    s -= shift;
    if (s < 0.0) s += length;
    return true;
  };
  along.normalize();
  model.across = [at, along](const AcGePoint3d& p) {
    return (AcGePoint3d(p.x, p.y, 0.0) - at).dotProduct(along);
  };
  return model;
}

seam::Model SurfaceFlattener::sectionModel() const {
  double length = 0.0;
  AcGePoint3d start;
  if (closedSection(length, start))
    return sectionShift > 0.0 ? sectionSeamAt(length, sectionShift) : sectionSeam(length, start);
  // An open section has no seam: every point lies at its own length along it.
  seam::Model model;
  model.onSeam = [](const AcGePoint3d&) { return false; };
  model.coordinate = [this](const AcGePoint3d& p, double& s) { return lengthAlongSection(p, s); };
  model.crossing = [](const AcGePoint3d&, double, const AcGePoint3d&, double, AcGePoint3d&) {
    return false;
  };
  return model;
}

seam::DevelopFn SurfaceFlattener::alongSection(double period) {
  return [period](const seam::Piece& piece, seam::Flat& out) {
    for (size_t i = 0; i < piece.points.size(); ++i) {
      double s = piece.coords[i];
      if (piece.sides[i] != seam::kOff) s = piece.sides[i] == seam::kEnd ? period : 0.0;
      out.points.emplace_back(s, piece.points[i].z, 0.0);
      out.coords.push_back(s);
    }
    return true;
  };
}

void SurfaceFlattener::developAlongSection(std::vector<seam::Polyline> lines,
                                          const seam::Model& model,
                                          const seam::ChainsFn& take) const {
  seam::developLoop(seam::transformed(std::move(lines), localFrame), model,
                    alongSection(model.period), faceScale.length(flat::kJointShare), take);
}

AcGeNurbCurve3d* SurfaceFlattener::fitAlongSection(seam::Flat& chain, const seam::Model& model) const {
  return fitChain(chain, model, alongSection(model.period), fitTolerance, fitLeft);
}

void SurfaceFlattener::mapPointsAlongSection(seam::Polyline line,
                                             std::vector<AcGeCurve3d*>& pieces) const {
  const seam::Model model = sectionModel();
  developAlongSection({std::move(line)}, model, [&](size_t, std::vector<seam::Flat>& chains) {
    for (seam::Flat& chain : chains)
      if (AcGeCurve3d* c = fitAlongSection(chain, model)) pieces.push_back(c);
  });
}

bool SurfaceFlattener::developExtrusion() {
  // A boundary edge whose curve was not read leaves the face to the general method.
  if (errorCode != kErrorNone || !everyEdgeHasCurve(edgeLoops) || !prepareExtrusion())
    return false;
  // Each edge runs the way the loop does; an edge whose points are no numbers leaves the
  // face to the general method.
  std::vector<std::vector<seam::Polyline>> loopLines;
  if (!sampleLoopLines(loopLines)) return false;
  startExactFits();
  cutClearOfHoles(loopLines);
  const seam::Model model = sectionModel();
  // A closed section is cut open where it starts; the edge used on both sides of the cut
  // becomes the pattern's two ends, and seam lines close what the cut leaves open.
  const bool closed = model.period > 0.0;
  const size_t firstRow = outlineLoops.size();
  std::vector<seam::End> ends;
  for (size_t l = 0; l < loopLines.size(); ++l) {
    const int loopIndex = static_cast<int>(l);
    std::vector<AcGeEntity3d*> row;
    developAlongSection(std::move(loopLines[l]), model, [&](size_t, std::vector<seam::Flat>& chains) {
      for (seam::Flat& chain : chains)
        if (AcGeCurve3d* c = fitAlongSection(chain, model)) {
          row.push_back(c);
          ends.push_back({chain.points.front(), chain.coords.front(), loopIndex});
          ends.push_back({chain.points.back(), chain.coords.back(), loopIndex});
        }
    });
    outlineLoops.push_back(std::move(row));
  }
  if (closed) closeOutlineAlongSeam(firstRow, ends, model.period, false, false);
  return true;
}
