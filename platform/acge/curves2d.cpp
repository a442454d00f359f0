// The 2D curves: segments, circular and elliptical arcs.
#include <algorithm>
#include <cmath>

#include "curve_forms.h"
#include "curve_search.h"
#include "entity_kinds.h"
#include "gearc2d.h"
#include "geell2d.h"
#include "gelnsg2d.h"

using acge_detail::kTwoPi;

// The answer comes from acge_detail::isKindOf applied to this entity's own type(), not from C++
// RTTI.
bool AcGeEntity2d::isKindOf(AcGe::EntityId entType) const { return acge_detail::isKindOf(type(), entType); }

// ---- AcGeCurve2d

void AcGeCurve2d::getSamplePoints(int numSample, AcGePoint2dArray& pointArray) const {
  // The array is emptied before the checks, so a call with a bad count or an unbounded curve
  // returns an empty array instead of stale points.
  pointArray.setLogicalLength(0);
  AcGeInterval iv;
  getInterval(iv);
  // An unbounded interval, such as an infinite line's, has no finite end to sample towards, so it
  // yields no points.
  if (numSample <= 0 || !iv.isBounded()) return;
  for (int i = 0; i < numSample; ++i)
    pointArray.append(evalPoint(acge_detail::sampleParam(iv.lowerBound(), iv.upperBound(), i, numSample)));
}

// ---- AcGeLinearEnt2d, AcGeLineSeg2d

bool AcGeLinearEnt2d::intersectWith(const AcGeLinearEnt2d& line, AcGePoint2d& intPnt, const AcGeTol& tol) const {
  // The 2D cross product of the two directions is zero exactly when they are parallel or one of
  // them has zero length.
  const double den = mDir.crossProduct(line.mDir);
  // Dividing out both lengths turns the test into |sin θ| <= equalVector, independent of how long
  // the direction vectors are; parallel and collinear lines both return false.
  if (std::fabs(den) <= tol.equalVector() * mDir.length() * line.mDir.length()) return false;
  const AcGeVector2d w = line.mPoint - mPoint;
  // Cramer's rule on mPoint + s mDir = line.mPoint + t line.mDir: for dir (1,0) from the origin
  // and line (2,-1) with dir (0,1), den = 1, s = 2 and t = 1, meeting at (2,0).
  const double s = w.crossProduct(line.mDir) / den, t = w.crossProduct(mDir) / den;
  // Turns the point tolerance into parameter units, because one unit of parameter moves the point
  // by the length of that direction.
  const double ss = tol.equalPoint() / mDir.length(), st = tol.equalPoint() / line.mDir.length();
  // The bound checks are widened by the slack so a crossing just past an end of a segment still
  // counts.
  if (mBounded && (s < mLo - ss || s > mHi + ss)) return false;
  if (line.mBounded && (t < line.mLo - st || t > line.mHi + st)) return false;
  // The point is built from this entity's parameter only; t serves just for the other entity's
  // bounds.
  intPnt = mPoint + mDir * s;
  return true;
}

// Only directions are compared, so two collinear lines, or two disjoint parallel segments, count
// as parallel.
bool AcGeLinearEnt2d::isParallelTo(const AcGeLinearEnt2d& line, const AcGeTol& tol) const {
  return mDir.isParallelTo(line.mDir, tol);
}

void AcGeLinearEnt2d::getInterval(AcGeInterval& intrvl) const { acge_detail::lineInterval(mBounded, mLo, mHi, intrvl); }

AcGePoint2d AcGeLinearEnt2d::evalPoint(double param, int numDeriv, AcGeVector2dArray& derivArray) const {
  return acge_detail::linePoint(mPoint, mDir, param, numDeriv, derivArray);
}

// The parameter is linear, so the length is exact and the tolerance argument is ignored: a
// direction of length 2 over parameters 1 to 4 gives 6.
double AcGeLinearEnt2d::length(double fromParam, double toParam, double) const {
  return mDir.length() * std::fabs(toParam - fromParam);
}

AcGeCurve2d& AcGeLinearEnt2d::reverseParam() {
  acge_detail::reverseLine(mPoint, mDir, mBounded, mLo, mHi);
  return *this;
}

double AcGeLinearEnt2d::closestParam(const AcGePoint2d& pnt, double) const {
  return acge_detail::lineClosestParam(mPoint, mDir, mBounded, mLo, mHi, pnt);
}

// The default segment runs from the origin to (1,0).
AcGeLineSeg2d::AcGeLineSeg2d() : AcGeLineSeg2d(AcGePoint2d(0.0, 0.0), AcGePoint2d(1.0, 0.0)) {}
AcGeLineSeg2d::AcGeLineSeg2d(const AcGePoint2d& pnt1, const AcGePoint2d& pnt2) { set(pnt1, pnt2); }
AcGeLineSeg2d::AcGeLineSeg2d(const AcGePoint2d& pnt, const AcGeVector2d& vec) { set(pnt, vec); }

// The second point becomes a direction, so the segment is pnt1 + t (pnt2 - pnt1) over whatever
// range setSegment gives it.
AcGeLineSeg2d& AcGeLineSeg2d::set(const AcGePoint2d& pnt1, const AcGePoint2d& pnt2) { return set(pnt1, pnt2 - pnt1); }

AcGeLineSeg2d& AcGeLineSeg2d::set(const AcGePoint2d& pnt, const AcGeVector2d& vec) {
  acge_detail::setSegment(pnt, vec, mPoint, mDir, mBounded, mLo, mHi);
  return *this;
}

// ---- conics

namespace {

// Meeting points of the line with the arc c + a cos t X + b sin t Y, t in [t0, t1], in
// the order met along the line.
bool conicLine(const AcGePoint2d& c, const AcGeVector2d& X, const AcGeVector2d& Y, double a, double b, double t0,
               double t1, const AcGeLinearEnt2d& line, int& intn, AcGePoint2d& p1, AcGePoint2d& p2,
               const AcGeTol& tol) {
  // intn is cleared first so every early return reports zero meeting points.
  intn = 0;
  // A zero or negative radius cannot be mapped onto the unit circle below.
  if (!(a > 0.0 && b > 0.0)) return false;
  // In coordinates where the ellipse is the unit circle.
  const AcGeVector2d w = line.pointOnLine() - c, d = line.rawDirection();
  // Dividing each axis component by its radius maps the ellipse to the unit circle; this relies on
  // X and Y being orthonormal, which both callers ensure.
  const double px = w.dotProduct(X) / a, py = w.dotProduct(Y) / b;
  const double dx = d.dotProduct(X) / a, dy = d.dotProduct(Y) / b;
  // A, B and C are the coefficients of |p + t d|² = 1 in the line's own parameter t.
  const double A = dx * dx + dy * dy, B = 2.0 * (px * dx + py * dy), C = px * px + py * py - 1.0;
  // A is zero only for a line with a zero direction.
  if (A <= 0.0) return false;
  double disc = B * B - 4.0 * A * C;
  // A tangent line within the point tolerance still touches once.
  const double slack = tol.equalPoint() / std::min(a, b);
  if (disc < 0.0) {
    // tm is where the line comes closest to the centre in mapped space; if that distance r misses
    // the circle by no more than the slack, the line is treated as tangent with the single root
    // tm.
    const double tm = -B / (2.0 * A);
    const double r = std::hypot(px + tm * dx, py + tm * dy);
    if (r - 1.0 > slack) return false;
    disc = 0.0;
  }
  const double sq = std::sqrt(disc);
  double roots[2] = {(-B - sq) / (2.0 * A), (-B + sq) / (2.0 * A)};
  // With two roots, (-B - sq) comes first, which is what orders the results along the line.
  const int count = disc == 0.0 ? 1 : 2;
  AcGeInterval iv;
  line.getInterval(iv);
  const double lineSlack = tol.equalPoint() / d.length();
  const double angSlack = tol.equalPoint() / std::max(a, b);
  AcGePoint2d found[2];
  for (int i = 0; i < count; ++i) {
    const double t = roots[i];
    if (iv.isBoundedBelow() && t < iv.lowerBound() - lineSlack) continue;
    if (iv.isBoundedAbove() && t > iv.upperBound() + lineSlack) continue;
    // In mapped space the root lies on the unit circle, so atan2 gives its arc parameter directly.
    const double ang = std::atan2(py + t * dy, px + t * dx);
    // The smallest turn of ang at or above t0 must not pass t1 (up to the slack).
    const double up = ang + kTwoPi * std::ceil((t0 - ang) / kTwoPi);
    // The point is dropped only if it overshoots t1 and also falls short of t0, both by more than
    // the slack. A root just below t0, such as ang = -1e-12 with t0 = 0, is kept by the second
    // test.
    if (up > t1 + angSlack && up - kTwoPi < t0 - angSlack) continue;
    found[intn++] = line.evalPoint(t);
  }
  if (intn > 0) p1 = found[0];
  if (intn > 1) p2 = found[1];
  return intn > 0;
}

}  // namespace

// ---- AcGeEllipArc2d

AcGeEllipArc2d::AcGeEllipArc2d() = default;

// The circle's frame becomes the ellipse's axes: Y is the left perpendicular of refVec, flipped
// for clockwise arcs, so each angle maps to the same point as on the circle.
AcGeEllipArc2d::AcGeEllipArc2d(const AcGeCircArc2d& arc) {
  AcGeVector2d y = arc.refVec().perpVector();
  if (arc.isClockWise()) y = -y;
  set(arc.center(), arc.refVec(), y, arc.radius(), arc.radius(), arc.startAng(), arc.endAng());
}

AcGeEllipArc2d::AcGeEllipArc2d(const AcGePoint2d& cent, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                               double majorRadius, double minorRadius) {
  set(cent, majorAxis, minorAxis, majorRadius, minorRadius, 0.0, kTwoPi);
}

AcGeEllipArc2d::AcGeEllipArc2d(const AcGePoint2d& cent, const AcGeVector2d& majorAxis, const AcGeVector2d& minorAxis,
                               double majorRadius, double minorRadius, double startAngle, double endAngle) {
  set(cent, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

AcGeEllipArc2d& AcGeEllipArc2d::set(const AcGePoint2d& cent, const AcGeVector2d& majorAxis,
                                    const AcGeVector2d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  mCenter = cent;
  // Only the direction of majorAxis is used, and minorAxis only picks a side. The stored axes are
  // therefore always orthonormal, which conicLine needs.
  mMajorAxis = majorAxis.normal();
  // The minor axis keeps its side of the major axis (clockwise arcs have it on the right).
  AcGeVector2d m = mMajorAxis.perpVector();
  if (mMajorAxis.crossProduct(minorAxis) < 0.0) m = -m;
  mMinorAxis = m;
  mMajorRadius = majorRadius;
  mMinorRadius = minorRadius;
  return setAngles(startAngle, endAngle);
}

AcGeEllipArc2d& AcGeEllipArc2d::setAngles(double startAngle, double endAngle) {
  acge_detail::setArcAngles(startAngle, endAngle, mStartAng, mEndAng);
  return *this;
}

bool AcGeEllipArc2d::isCircular(const AcGeTol& tol) const {
  // Compares the radii with the point tolerance, not a relative one.
  return std::fabs(mMajorRadius - mMinorRadius) <= tol.equalPoint();
}

bool AcGeEllipArc2d::intersectWith(const AcGeLinearEnt2d& line, int& intn, AcGePoint2d& p1, AcGePoint2d& p2,
                                   const AcGeTol& tol) const {
  return conicLine(mCenter, mMajorAxis, mMinorAxis, mMajorRadius, mMinorRadius, mStartAng, mEndAng, line, intn, p1,
                   p2, tol);
}

// The parameter is the arc angle itself, with no scaling.
void AcGeEllipArc2d::getInterval(AcGeInterval& intrvl) const { intrvl.set(mStartAng, mEndAng); }

AcGePoint2d AcGeEllipArc2d::evalPoint(double t, int numDeriv, AcGeVector2dArray& derivArray) const {
  // The unit axes are scaled by their radii so the curve is c + a cos t X + b sin t Y.
  return acge_detail::conicPoint(mCenter, mMajorAxis * mMajorRadius, mMinorAxis * mMinorRadius, t, numDeriv,
                                 derivArray);
}

AcGeCurve2d& AcGeEllipArc2d::reverseParam() {
  acge_detail::reverseEllipse(mMinorAxis, mStartAng, mEndAng);
  return *this;
}

// ---- AcGeCircArc2d

AcGeCircArc2d::AcGeCircArc2d() = default;
AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& cent, double radius) { set(cent, radius, 0.0, kTwoPi); }
AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& cent, double radius, double startAngle, double endAngle,
                             const AcGeVector2d& refVec, bool isClockWise) {
  set(cent, radius, startAngle, endAngle, refVec, isClockWise);
}
AcGeCircArc2d::AcGeCircArc2d(const AcGePoint2d& startPoint, const AcGePoint2d& point, const AcGePoint2d& endPoint) {
  set(startPoint, point, endPoint);
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& cent, double radius, double startAngle, double endAngle,
                                  const AcGeVector2d& refVec, bool isClockWise) {
  mCenter = cent;
  mRadius = radius;
  // A zero reference vector falls back to the X axis, so mRefVec is always a unit vector.
  mRefVec = refVec.isZeroLength() ? AcGeVector2d::kXAxis : refVec.normal();
  mClockWise = isClockWise;
  acge_detail::setArcAngles(startAngle, endAngle, mStartAng, mEndAng);
  return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3,
                                  AcGeError& error) {
  const AcGeTol& tol = AcGeContext::gTol;
  // On any error the arc's fields are left as they were.
  error = acge_detail::coincidentPoints(p1, p2, p3, tol);
  if (error != AcGe::kOk) return *this;
  const AcGeVector2d a = p2 - p1, b = p3 - p1;
  const double cross = a.crossProduct(b);
  // |cross| / |b| is the distance of p2 from the line p1→p3, so nearly collinear points are
  // rejected.
  if (std::fabs(cross) / b.length() <= tol.equalPoint()) {
    error = AcGe::kLinearlyDependentArg1Arg2Arg3;
    return *this;
  }
  const double aa = a.lengthSqrd(), bb = b.lengthSqrd();
  // Circumcentre relative to p1: for (0,0), (1,1), (2,0), cross = -2, aa = 2 and bb = 4, so the
  // centre is (0,0) + (-4,0)/(-4) = (1,0) with radius 1.
  const AcGePoint2d c = p1 + AcGeVector2d(b.y * aa - a.y * bb, a.x * bb - b.x * aa) / (2.0 * cross);
  error = AcGe::kOk;
  mCenter = c;
  mRadius = c.distanceTo(p1);
  // The reference points at p1, so the start angle is 0 by construction.
  mRefVec = (p1 - c).normal();
  // Counter-clockwise when the middle point lies to the left of start -> end.
  mClockWise = cross < 0.0;
  const AcGeVector2d e = p3 - c;
  // The signed angle from mRefVec to p3 is negated for clockwise arcs so it is measured along the
  // direction of travel, then wrapped into [0, 2π). The example above ends at π, a half circle.
  double ang = std::atan2(mRefVec.crossProduct(e), mRefVec.dotProduct(e));
  if (mClockWise) ang = -ang;
  if (ang < 0.0) ang += kTwoPi;
  mStartAng = 0.0;
  mEndAng = ang;
  return *this;
}

AcGeCircArc2d& AcGeCircArc2d::set(const AcGePoint2d& p1, const AcGePoint2d& p2, const AcGePoint2d& p3) {
  // The error is dropped; on failure the arc keeps its previous state.
  AcGeError e;
  return set(p1, p2, p3, e);
}

bool AcGeCircArc2d::intersectWith(const AcGeLinearEnt2d& line, int& intn, AcGePoint2d& p1, AcGePoint2d& p2,
                                  const AcGeTol& tol) const {
  // This is the same frame evalPoint builds, so conicLine's angles match this arc's parameters.
  AcGeVector2d y = mRefVec.perpVector();
  if (mClockWise) y = -y;
  return conicLine(mCenter, mRefVec, y, mRadius, mRadius, mStartAng, mEndAng, line, intn, p1, p2, tol);
}

void AcGeCircArc2d::getInterval(AcGeInterval& intrvl) const { intrvl.set(mStartAng, mEndAng); }

AcGePoint2d AcGeCircArc2d::evalPoint(double t, int numDeriv, AcGeVector2dArray& derivArray) const {
  AcGeVector2d y = mRefVec.perpVector();
  if (mClockWise) y = -y;
  return acge_detail::conicPoint(mCenter, mRefVec * mRadius, y * mRadius, t, numDeriv, derivArray);
}

double AcGeCircArc2d::length(double fromParam, double toParam, double) const {
  return mRadius * std::fabs(toParam - fromParam);
}

AcGeCurve2d& AcGeCircArc2d::reverseParam() {
  // Run the other way from the old end point.
  const AcGePoint2d e = endPoint();
  const double sweep = mEndAng - mStartAng;
  // The reference now points at the old end and the direction flips while the sweep is kept. A
  // counter-clockwise 0..π/2 arc becomes a clockwise 0..π/2 arc over the same points, traced
  // backwards.
  mRefVec = (e - mCenter).normal();
  mClockWise = !mClockWise;
  mStartAng = 0.0;
  mEndAng = sweep;
  return *this;
}

double AcGeCircArc2d::closestParam(const AcGePoint2d& pnt, double) const {
  const AcGeVector2d v = pnt - mCenter;
  // At the centre every angle is equally close, so the start is returned.
  if (v.length() <= 1e-15) return mStartAng;
  double ang = std::atan2(mRefVec.crossProduct(v), mRefVec.dotProduct(v));
  if (mClockWise) ang = -ang;
  // This is the wrap used in conicLine: k whole turns bring ang to the smallest value at or above
  // mStartAng.
  const double k = std::ceil((mStartAng - ang) / kTwoPi);
  const double t = ang + k * kTwoPi;
  if (t <= mEndAng) return t;
  // For an angle outside the sweep, the nearer end wins, and a tie goes to the start.
  return evalPoint(mStartAng).distanceTo(pnt) <= evalPoint(mEndAng).distanceTo(pnt) ? mStartAng : mEndAng;
}
