// The entity base, the curve base and the analytic curves: lines, segments, arcs, ellipses.
#include <algorithm>
#include <cmath>

#include "curve_forms.h"
#include "curve_search.h"
#include "entity_kinds.h"
#include "gearc3d.h"
#include "geell3d.h"
#include "geline3d.h"
#include "gelnsg3d.h"
#include "geplane.h"
#include "geponc3d.h"

using acge_detail::kTwoPi;

// ---- AcGeEntity3d

bool AcGeEntity3d::isKindOf(AcGe::EntityId entType) const { return acge_detail::isKindOf(type(), entType); }

// All four transforms build a matrix and go through the virtual transformBy, so a subclass needs
// to override only that.
AcGeEntity3d& AcGeEntity3d::translateBy(const AcGeVector3d& v) { return transformBy(AcGeMatrix3d::translation(v)); }

AcGeEntity3d& AcGeEntity3d::rotateBy(double angle, const AcGeVector3d& vec, const AcGePoint3d& wrtPoint) {
  return transformBy(AcGeMatrix3d::rotation(angle, vec, wrtPoint));
}

AcGeEntity3d& AcGeEntity3d::mirror(const AcGePlane& plane) { return transformBy(AcGeMatrix3d().setToMirroring(plane)); }

AcGeEntity3d& AcGeEntity3d::scaleBy(double scaleFactor, const AcGePoint3d& wrtPoint) {
  return transformBy(AcGeMatrix3d::scaling(scaleFactor, wrtPoint));
}

// ---- AcGeCurve3d

void AcGeCurve3d::getInterval(AcGeInterval& intrvl, AcGePoint3d& start, AcGePoint3d& end) const {
  // start and end are left untouched on a side where the interval is unbounded.
  getInterval(intrvl);
  if (intrvl.isBoundedBelow()) start = evalPoint(intrvl.lowerBound());
  if (intrvl.isBoundedAbove()) end = evalPoint(intrvl.upperBound());
}

void AcGeCurve3d::getClosestPointTo(const AcGePoint3d& pnt, AcGePointOnCurve3d& pntOnCrv, const AcGeTol& tol) const {
  pntOnCrv.setCurve(*this);
  // The parameter comes from the virtual closestParam, so lines and arcs use their exact forms
  // here.
  pntOnCrv.setParameter(closestParam(pnt, tol.equalPoint()));
}

bool AcGeCurve3d::isOn(double param, const AcGeTol& tol) const {
  AcGeInterval iv;
  getInterval(iv);
  // The interval is widened by equalPoint on each bounded side, and unbounded sides accept every
  // value. With [0, 1] and a tolerance of 1e-10, a param of 1 + 5e-11 counts as on.
  if (iv.isBoundedBelow() && param < iv.lowerBound() - tol.equalPoint()) return false;
  if (iv.isBoundedAbove() && param > iv.upperBound() + tol.equalPoint()) return false;
  return true;
}

bool AcGeCurve3d::isLinear(AcGeLine3d& line, const AcGeTol& tol) const {
  AcGeInterval iv;
  getInterval(iv);
  // Unbounded curves, and curves whose ends meet (the check below), are never reported linear;
  // line is left untouched whenever false is returned.
  if (!iv.isBounded()) return false;
  const AcGePoint3d s = evalPoint(iv.lowerBound()), e = evalPoint(iv.upperBound());
  if (s.isEqualTo(e, tol)) return false;
  const AcGeLine3d l(s, e - s);
  const int n = 32;
  // Checks 31 interior samples at equal steps. |(p - s) x (e - s)| / |e - s| is the distance of p
  // from the chord's line, and it must stay within equalPoint.
  for (int i = 1; i < n; ++i) {
    const AcGePoint3d p = evalPoint(iv.lowerBound() + iv.length() * i / n);
    const AcGeVector3d d = (p - s).crossProduct(e - s);
    if (d.length() / (e - s).length() > tol.equalPoint()) return false;
  }
  line = l;
  return true;
}

bool AcGeCurve3d::isPlanar(AcGePlane& plane, const AcGeTol& tol) const {
  AcGePoint3dArray pts;
  getSamplePoints(33, pts);
  // An unbounded curve gives no samples, so it is never planar.
  if (pts.length() < 2) return false;
  const AcGePoint3d s = pts.first();
  // The sample farthest from the first fixes the in-plane direction x. The largest cross product
  // with x is then taken as the plane normal.
  AcGePoint3d far = s;
  for (const AcGePoint3d& p : pts)
    if (p.distanceTo(s) > far.distanceTo(s)) far = p;
  const AcGeVector3d x = far - s;
  AcGeVector3d bestN;
  for (const AcGePoint3d& p : pts) {
    const AcGeVector3d n = x.crossProduct(p - s);
    if (n.length() > bestN.length()) bestN = n;
  }
  // |x cross (p - s)| equals |x| times the distance of p from the line through s along x. This
  // test therefore means that every sample lies within equalPoint of that line.
  if (bestN.length() <= tol.equalPoint() * x.length()) {
    // Straight: any plane through it.
    plane.set(s, x.isZeroLength() ? AcGeVector3d::kZAxis : x.perpVector());
    return true;
  }
  plane.set(s, bestN.normal());
  // The plane through s was chosen from the samples, so every sample must also lie within
  // equalPoint of it.
  for (const AcGePoint3d& p : pts)
    if (std::fabs(plane.signedDistanceTo(p)) > tol.equalPoint()) return false;
  return true;
}

// Curves without their own override are not periodic, and period is left untouched.
bool AcGeCurve3d::isPeriodic(double& /*period*/) const { return false; }

void AcGeCurve3d::getSamplePoints(int numSample, AcGePoint3dArray& pointArray) const {
  AcGeDoubleArray params;
  getSamplePoints(numSample, pointArray, params);
}

void AcGeCurve3d::getSamplePoints(int numSample, AcGePoint3dArray& pointArray, AcGeDoubleArray& paramArray) const {
  // Both arrays are emptied first. They stay empty when numSample <= 0 or the interval is
  // unbounded.
  pointArray.setLogicalLength(0);
  paramArray.setLogicalLength(0);
  AcGeInterval iv;
  getInterval(iv);
  if (numSample <= 0 || !iv.isBounded()) return;
  for (int i = 0; i < numSample; ++i) {
    // Example: 3 samples over [0, 2] give parameters 0, 1 and 2. A single sample gives only the
    // lower bound.
    const double t = acge_detail::sampleParam(iv.lowerBound(), iv.upperBound(), i, numSample);
    paramArray.append(t);
    pointArray.append(evalPoint(t));
  }
}

void AcGeCurve3d::getSplitCurves(double param, AcGeCurve3d*& piece1, AcGeCurve3d*& piece2) const {
  piece1 = piece2 = nullptr;
  AcGeInterval iv;
  getInterval(iv);
  if (!iv.isBounded()) return;
  const double eps = AcGeContext::gTol.equalPoint();
  // The global point tolerance is applied to the parameter: the split must fall strictly inside
  // the interval by more than it, otherwise both pieces stay null.
  if (!(param > iv.lowerBound() + eps && param < iv.upperBound() - eps)) return;
  AcGeCurve3d* a = piece(iv.lowerBound(), param);
  AcGeCurve3d* b = piece(param, iv.upperBound());
  // If either piece cannot be made, the other is deleted too, so the caller gets two new curves to
  // own or none.
  if (!a || !b) {
    delete a;
    delete b;
    return;
  }
  piece1 = a;
  piece2 = b;
}

// Curves that do not override piece cannot be split.
AcGeCurve3d* AcGeCurve3d::piece(double, double) const { return nullptr; }

// ---- AcGeLinearEnt3d, AcGeLine3d, AcGeLineSeg3d

AcGeVector3d AcGeLinearEnt3d::direction() const { return mDir.normal(); }

// The direction is copied unnormalised so parameters keep their meaning; the bounds are not
// carried over.
void AcGeLinearEnt3d::getLine(AcGeLine3d& line) const { line.set(mPoint, mDir); }

void AcGeLinearEnt3d::getPerpPlane(const AcGePoint3d& pnt, AcGePlane& plane) const { plane.set(pnt, direction()); }

bool AcGeLinearEnt3d::intersectWith(const AcGeLinearEnt3d& line, AcGePoint3d& intPt, const AcGeTol& tol) const {
  // Solves for the parameters s and t of the closest points of the two infinite lines, with w
  // running from the other line's base point to this one's.
  const AcGeVector3d d1 = mDir, d2 = line.mDir, w = mPoint - line.mPoint;
  const double a = d1.dotProduct(d1), b = d1.dotProduct(d2), c = d2.dotProduct(d2);
  const double d = d1.dotProduct(w), e = d2.dotProduct(w);
  const double den = a * c - b * b;
  // a c - b^2 = |d1|^2 |d2|^2 sin^2 of the angle, so this compares sin^2 with equalVector. A zero
  // direction makes den 0 and is reported as no intersection.
  if (den <= tol.equalVector() * a * c) return false;  // parallel
  const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
  const AcGePoint3d p1 = mPoint + d1 * s, p2 = line.mPoint + d2 * t;
  // Skew lines whose closest points are farther apart than equalPoint do not meet.
  if (p1.distanceTo(p2) > tol.equalPoint()) return false;
  if (mBounded) {
    // Divides the distance tolerance by |d1| to get a parameter tolerance. Example: |d1| = 2 and
    // equalPoint 1e-10 allow 5e-11 beyond each bound.
    const double ps = tol.equalPoint() / std::sqrt(a);
    if (s < mLo - ps || s > mHi + ps) return false;
  }
  if (line.mBounded) {
    const double pt = tol.equalPoint() / std::sqrt(c);
    if (t < line.mLo - pt || t > line.mHi + pt) return false;
  }
  // The point returned lies on this line.
  intPt = p1;
  return true;
}

bool AcGeLinearEnt3d::isParallelTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
  return mDir.isParallelTo(line.mDir, tol);
}

bool AcGeLinearEnt3d::isPerpendicularTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
  return mDir.isPerpendicularTo(line.mDir, tol);
}

bool AcGeLinearEnt3d::isColinearTo(const AcGeLinearEnt3d& line, const AcGeTol& tol) const {
  if (!isParallelTo(line, tol)) return false;
  const AcGeVector3d w = line.mPoint - mPoint;
  // With the lines parallel, the other's base point must lie within equalPoint of this line; the
  // cross product with the unit direction gives that distance.
  return w.crossProduct(direction()).length() <= tol.equalPoint();
}

// The point and direction are each transformed, while the bounds keep their parameter values, so a
// segment still spans lo..hi.
AcGeEntity3d& AcGeLinearEnt3d::transformBy(const AcGeMatrix3d& xfm) {
  mPoint.transformBy(xfm);
  mDir.transformBy(xfm);
  return *this;
}

void AcGeLinearEnt3d::getInterval(AcGeInterval& intrvl) const { acge_detail::lineInterval(mBounded, mLo, mHi, intrvl); }

AcGePoint3d AcGeLinearEnt3d::evalPoint(double param, int numDeriv, AcGeVector3dArray& derivArray) const {
  return acge_detail::linePoint(mPoint, mDir, param, numDeriv, derivArray);
}

double AcGeLinearEnt3d::length(double fromParam, double toParam, double) const {
  // Exact, so tol is ignored. Example: |dir| = 3 from 0 to 2 gives 6.
  return mDir.length() * std::fabs(toParam - fromParam);
}

bool AcGeLinearEnt3d::isLinear(AcGeLine3d& line, const AcGeTol&) const {
  line.set(mPoint, mDir);
  return true;
}

AcGeCurve3d& AcGeLinearEnt3d::reverseParam() {
  // For a bounded line the origin moves to the old point at lo + hi and the bounds stay. A segment
  // over [0, 1] from P along v becomes P + v along -v, so parameter 0 is now the old end. An
  // unbounded line only flips its direction.
  acge_detail::reverseLine(mPoint, mDir, mBounded, mLo, mHi);
  return *this;
}

double AcGeLinearEnt3d::closestParam(const AcGePoint3d& pnt, double) const {
  // Projects onto the line and clamps into the bounds when bounded; a zero direction gives 0.
  return acge_detail::lineClosestParam(mPoint, mDir, mBounded, mLo, mHi, pnt);
}

const AcGeLine3d AcGeLine3d::kXAxis(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
const AcGeLine3d AcGeLine3d::kYAxis(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
const AcGeLine3d AcGeLine3d::kZAxis(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);

AcGeLine3d::AcGeLine3d() : AcGeLinearEnt3d(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis) {}
AcGeLine3d::AcGeLine3d(const AcGePoint3d& pnt, const AcGeVector3d& vec) : AcGeLinearEnt3d(pnt, vec) {}
// The direction is pnt2 - pnt1, so pnt1 sits at parameter 0 and pnt2 at 1.
AcGeLine3d::AcGeLine3d(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2) : AcGeLinearEnt3d(pnt1, pnt2 - pnt1) {}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& pnt, const AcGeVector3d& vec) {
  mPoint = pnt;
  mDir = vec;
  return *this;
}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2) { return set(pnt1, pnt2 - pnt1); }

// The default segment runs from the origin to (1, 0, 0).
AcGeLineSeg3d::AcGeLineSeg3d() : AcGeLineSeg3d(AcGePoint3d::kOrigin, AcGePoint3d(1.0, 0.0, 0.0)) {}
AcGeLineSeg3d::AcGeLineSeg3d(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2) { set(pnt1, pnt2); }
AcGeLineSeg3d::AcGeLineSeg3d(const AcGePoint3d& pnt, const AcGeVector3d& vec) { set(pnt, vec); }

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& pnt1, const AcGePoint3d& pnt2) { return set(pnt1, pnt2 - pnt1); }

AcGeLineSeg3d& AcGeLineSeg3d::set(const AcGePoint3d& pnt, const AcGeVector3d& vec) {
  // setSegment makes the segment bounded over [0, 1], with vec as its full span.
  acge_detail::setSegment(pnt, vec, mPoint, mDir, mBounded, mLo, mHi);
  return *this;
}

// Exact arc length |dir| (hi - lo), which is non-negative while hi >= lo.
double AcGeLineSeg3d::length() const { return mDir.length() * (mHi - mLo); }

void AcGeLineSeg3d::getBisector(AcGePlane& plane) const { plane.set(midPoint(), direction()); }

AcGeCurve3d* AcGeLineSeg3d::piece(double t0, double t1) const {
  // Copies the segment with new bounds in the same parameterisation; the caller owns the result.
  // Splitting [0, 1] at 0.25 gives [0, 0.25] and [0.25, 1].
  AcGeLineSeg3d* s = new AcGeLineSeg3d(*this);
  s->mLo = t0;
  s->mHi = t1;
  return s;
}

// ---- AcGeCircArc3d

namespace {

// The unit component of v perpendicular to the unit n; zero when v is along n.
AcGeVector3d perpTo(const AcGeVector3d& v, const AcGeVector3d& n) {
  return (v - n * v.dotProduct(n)).normal();
}

// Angle of v about n from the unit ref, in [0, 2 pi).
double angleAbout(const AcGeVector3d& ref, const AcGeVector3d& v, const AcGeVector3d& n) {
  // y = n x ref completes a right-handed frame in the plane, so angles grow counter-clockwise
  // about n.
  const AcGeVector3d y = n.crossProduct(ref);
  double a = std::atan2(v.dotProduct(y), v.dotProduct(ref));
  if (a < 0.0) a += kTwoPi;
  // Adding 2 pi to a tiny negative angle can round to exactly 2 pi; it is mapped to 0 to keep the
  // result inside [0, 2 pi).
  return a >= kTwoPi ? 0.0 : a;
}

// The parameter in [lo, hi] nearest in angle to ang, comparing the two ends when none of
// ang + 2 k pi falls inside.
double angleIntoRange(double ang, double lo, double hi, const AcGeCurve3d& c, const AcGePoint3d& p) {
  // k is the smallest whole number of turns putting the angle at or above lo. Example: ang 0.1
  // with [3, 7] gives k = 1 and t = 6.38, which is inside. Ang 2 with [3, 4] gives t = 8.28, so
  // the nearer end is returned.
  const double k = std::ceil((lo - ang) / kTwoPi);
  const double t = ang + k * kTwoPi;
  if (t <= hi) return t;
  return c.evalPoint(lo).distanceTo(p) <= c.evalPoint(hi).distanceTo(p) ? lo : hi;
}

}  // namespace

AcGeCircArc3d::AcGeCircArc3d() = default;

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& cent, const AcGeVector3d& nrm, double radius) {
  set(cent, nrm, radius);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& cent, const AcGeVector3d& nrm, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle) {
  set(cent, nrm, refVec, radius, startAngle, endAngle);
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& startPoint, const AcGePoint3d& pnt, const AcGePoint3d& endPoint) {
  set(startPoint, pnt, endPoint);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& cent, const AcGeVector3d& nrm, double radius) {
  // A full circle over [0, 2 pi], starting from an arbitrary direction perpendicular to the
  // normal.
  return set(cent, nrm, nrm.perpVector(), radius, 0.0, kTwoPi);
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& cent, const AcGeVector3d& nrm, const AcGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle) {
  mCenter = cent;
  mRadius = radius;
  setAxes(nrm, refVec);
  return setAngles(startAngle, endAngle);
}

AcGeCircArc3d& AcGeCircArc3d::setAxes(const AcGeVector3d& normal, const AcGeVector3d& refVec) {
  // The normal becomes unit, and the reference vector is projected into the plane. A reference
  // along the normal falls back to a perpendicular vector.
  mNormal = normal.normal();
  AcGeVector3d r = perpTo(refVec, mNormal);
  mRefVec = r.isZeroLength() ? mNormal.perpVector() : r;
  return *this;
}

AcGeCircArc3d& AcGeCircArc3d::setAngles(double startAngle, double endAngle) {
  // The arc runs counter-clockwise: an end below the start wraps once.
  acge_detail::setArcAngles(startAngle, endAngle, mStartAng, mEndAng);
  return *this;
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                  AcGeError& error) {
  const AcGeTol& tol = AcGeContext::gTol;
  // On any error the arc keeps its previous geometry.
  error = acge_detail::coincidentPoints(p1, p2, p3, tol);
  if (error != AcGe::kOk) return *this;
  const AcGeVector3d a = p1 - p3, b = p2 - p3;
  const AcGeVector3d axb = a.crossProduct(b);
  // Collinear when the middle point lies within the point tolerance of the chord's line.
  const double chord = (p3 - p1).length();
  if (axb.length() / chord <= tol.equalPoint()) {
    error = AcGe::kLinearlyDependentArg1Arg2Arg3;
    return *this;
  }
  // The circumcentre of the triangle, written relative to p3 with a = p1 - p3 and b = p2 - p3.
  const AcGePoint3d c =
      p3 + (b * a.lengthSqrd() - a * b.lengthSqrd()).crossProduct(axb) / (2.0 * axb.lengthSqrd());
  // Orienting the normal by p1, p2, p3 makes the counter-clockwise path from p1 pass p2 before
  // reaching p3. So the arc starts at angle 0 on p1 and ends at the angle of p3.
  const AcGeVector3d n = (p2 - p1).crossProduct(p3 - p1).normal();
  const AcGeVector3d ref = (p1 - c).normal();
  error = AcGe::kOk;
  mCenter = c;
  mNormal = n;
  mRefVec = ref;
  mRadius = (p1 - c).length();
  mStartAng = 0.0;
  mEndAng = angleAbout(ref, p3 - c, n);
  return *this;
}

AcGeCircArc3d& AcGeCircArc3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) {
  AcGeError e;
  // The error is discarded; on failure the arc is simply left unchanged.
  return set(p1, p2, p3, e);
}

AcGePoint3d AcGeCircArc3d::startPoint() const { return evalPoint(mStartAng); }
AcGePoint3d AcGeCircArc3d::endPoint() const { return evalPoint(mEndAng); }

void AcGeCircArc3d::getPlane(AcGePlane& plane) const { plane.set(mCenter, mNormal); }

bool AcGeCircArc3d::isInside(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  AcGePlane pl(mCenter, mNormal);
  if (std::fabs(pl.signedDistanceTo(pnt)) > tol.equalPoint()) return false;
  // Tests the whole disc regardless of the arc's angles. A point on the circle, or within
  // tolerance of it, is not inside.
  return pnt.distanceTo(mCenter) < mRadius - tol.equalPoint();
}

AcGeEntity3d& AcGeCircArc3d::transformBy(const AcGeMatrix3d& xfm) {
  const AcGeVector3d y = mNormal.crossProduct(mRefVec);
  // The transformed radius vectors along the reference and its perpendicular give the new radius
  // and axes.
  const AcGeVector3d rx = xfm * (mRefVec * mRadius), ry = xfm * (y * mRadius);
  mCenter.transformBy(xfm);
  mRadius = rx.length();
  mRefVec = rx.normal();
  // Mirrors flip the normal, which keeps the points at their angles.
  mNormal = rx.crossProduct(ry).normal();
  return *this;
}

void AcGeCircArc3d::getInterval(AcGeInterval& intrvl) const { intrvl.set(mStartAng, mEndAng); }

AcGePoint3d AcGeCircArc3d::evalPoint(double t, int numDeriv, AcGeVector3dArray& derivArray) const {
  // x = ref r and y = (n x ref) r, so parameter t is the angle from the reference vector.
  return acge_detail::conicPoint(mCenter, mRefVec * mRadius, mNormal.crossProduct(mRefVec) * mRadius, t, numDeriv,
                                 derivArray);
}

double AcGeCircArc3d::length(double fromParam, double toParam, double) const {
  // Exact: r times the angle swept, with the tolerance ignored.
  return mRadius * std::fabs(toParam - fromParam);
}

bool AcGeCircArc3d::isClosed(const AcGeTol& tol) const {
  // A sweep within equalVector of a full turn counts as closed even before the end points are
  // compared.
  return mEndAng - mStartAng >= kTwoPi - tol.equalVector() || AcGeCurve3d::isClosed(tol);
}

bool AcGeCircArc3d::isPeriodic(double& period) const {
  // Periodic only for a full sweep, and then period is 2 pi; otherwise it is left untouched.
  if (mEndAng - mStartAng < kTwoPi - AcGeContext::gTol.equalVector()) return false;
  period = kTwoPi;
  return true;
}

AcGeCurve3d& AcGeCircArc3d::reverseParam() {
  // Seen from the other side, the arc runs from its old end point.
  const AcGeVector3d y = mNormal.crossProduct(mRefVec);
  // The new reference points at the old end. Example: for an arc over [0, pi/2], the new parameter
  // 0 is the old end point, and the new pi/2, along (-n) x newRef = old ref, is the old start.
  const AcGeVector3d newRef = mRefVec * std::cos(mEndAng) + y * std::sin(mEndAng);
  const double sweep = mEndAng - mStartAng;
  mNormal = -mNormal;
  mRefVec = newRef.normal();
  mStartAng = 0.0;
  mEndAng = sweep;
  return *this;
}

double AcGeCircArc3d::closestParam(const AcGePoint3d& pnt, double) const {
  const AcGeVector3d v = pnt - mCenter;
  const AcGeVector3d inPlane = v - mNormal * v.dotProduct(mNormal);
  // A point on the axis is equally close to every point of the circle, so the start angle is
  // returned.
  if (inPlane.length() <= AcGeContext::gTol.equalPoint() * 1e-3) return mStartAng;
  return angleIntoRange(angleAbout(mRefVec, inPlane, mNormal), mStartAng, mEndAng, *this, pnt);
}

AcGeCurve3d* AcGeCircArc3d::piece(double t0, double t1) const {
  AcGeCircArc3d* a = new AcGeCircArc3d(*this);
  // The angles are set directly, bypassing setAngles' wrapping.
  a->mStartAng = t0;
  a->mEndAng = t1;
  return a;
}

// ---- AcGeEllipArc3d

AcGeEllipArc3d::AcGeEllipArc3d() = default;

AcGeEllipArc3d::AcGeEllipArc3d(const AcGeCircArc3d& arc) { set(arc); }

AcGeEllipArc3d::AcGeEllipArc3d(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                               double majorRadius, double minorRadius) {
  set(cent, majorAxis, minorAxis, majorRadius, minorRadius);
}

AcGeEllipArc3d::AcGeEllipArc3d(const AcGePoint3d& cent, const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis,
                               double majorRadius, double minorRadius, double startAngle, double endAngle) {
  set(cent, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}

AcGeEllipArc3d& AcGeEllipArc3d::set(const AcGePoint3d& cent, const AcGeVector3d& majorAxis,
                                    const AcGeVector3d& minorAxis, double majorRadius, double minorRadius) {
  return set(cent, majorAxis, minorAxis, majorRadius, minorRadius, 0.0, kTwoPi);
}

AcGeEllipArc3d& AcGeEllipArc3d::set(const AcGePoint3d& cent, const AcGeVector3d& majorAxis,
                                    const AcGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  mCenter = cent;
  mMajorRadius = majorRadius;
  mMinorRadius = minorRadius;
  setAxes(majorAxis, minorAxis);
  return setAngles(startAngle, endAngle);
}

AcGeEllipArc3d& AcGeEllipArc3d::set(const AcGeCircArc3d& arc) {
  // The major axis is the arc's reference, the minor is n x ref, and both radii equal the arc's
  // radius. With the same angles every parameter gives the same point.
  return set(arc.center(), arc.refVec(), arc.normal().crossProduct(arc.refVec()), arc.radius(), arc.radius(),
             arc.startAng(), arc.endAng());
}

AcGeEllipArc3d& AcGeEllipArc3d::setAxes(const AcGeVector3d& majorAxis, const AcGeVector3d& minorAxis) {
  mMajorAxis = majorAxis.normal();
  // The minor axis is made perpendicular to the major; if it lies along the major, a perpendicular
  // vector is used instead.
  const AcGeVector3d m = perpTo(minorAxis, mMajorAxis);
  mMinorAxis = m.isZeroLength() ? mMajorAxis.perpVector() : m;
  return *this;
}

AcGeEllipArc3d& AcGeEllipArc3d::setAngles(double startAngle, double endAngle) {
  // End angles below the start wrap the same way as for circular arcs.
  acge_detail::setArcAngles(startAngle, endAngle, mStartAng, mEndAng);
  return *this;
}

AcGePoint3d AcGeEllipArc3d::startPoint() const { return evalPoint(mStartAng); }
AcGePoint3d AcGeEllipArc3d::endPoint() const { return evalPoint(mEndAng); }

void AcGeEllipArc3d::getPlane(AcGePlane& plane) const { plane.set(mCenter, normal()); }

bool AcGeEllipArc3d::isCircular(const AcGeTol& tol) const {
  // Only the radii are compared, so the axes do not affect the result.
  return std::fabs(mMajorRadius - mMinorRadius) <= tol.equalPoint();
}

AcGeEntity3d& AcGeEllipArc3d::transformBy(const AcGeMatrix3d& xfm) {
  // The transformed semi-axes give the new radii as their lengths and the new axes as their
  // directions.
  const AcGeVector3d a = xfm * (mMajorAxis * mMajorRadius), b = xfm * (mMinorAxis * mMinorRadius);
  mCenter.transformBy(xfm);
  mMajorRadius = a.length();
  mMinorRadius = b.length();
  mMajorAxis = a.normal();
  mMinorAxis = b.normal();
  return *this;
}

void AcGeEllipArc3d::getInterval(AcGeInterval& intrvl) const { intrvl.set(mStartAng, mEndAng); }

AcGePoint3d AcGeEllipArc3d::evalPoint(double t, int numDeriv, AcGeVector3dArray& derivArray) const {
  return acge_detail::conicPoint(mCenter, mMajorAxis * mMajorRadius, mMinorAxis * mMinorRadius, t, numDeriv,
                                 derivArray);
}

bool AcGeEllipArc3d::isClosed(const AcGeTol& tol) const {
  return mEndAng - mStartAng >= kTwoPi - tol.equalVector() || AcGeCurve3d::isClosed(tol);
}

bool AcGeEllipArc3d::isPeriodic(double& period) const {
  if (mEndAng - mStartAng < kTwoPi - AcGeContext::gTol.equalVector()) return false;
  period = kTwoPi;
  return true;
}

AcGeCurve3d& AcGeEllipArc3d::reverseParam() {
  // The point at t becomes the old point at -t. Example: [0, pi/2] becomes [-pi/2, 0], and the new
  // start at -pi/2 is the old end.
  acge_detail::reverseEllipse(mMinorAxis, mStartAng, mEndAng);
  return *this;
}

AcGeCurve3d* AcGeEllipArc3d::piece(double t0, double t1) const {
  // The angles are copied unwrapped, as for circular arcs.
  AcGeEllipArc3d* e = new AcGeEllipArc3d(*this);
  e->mStartAng = t0;
  e->mEndAng = t1;
  return e;
}

// ---- AcGePointOnCurve3d

AcGePoint3d AcGePointOnCurve3d::point() const { return mCurve ? mCurve->evalPoint(mParam) : AcGePoint3d(); }

AcGePoint3d AcGePointOnCurve3d::point(double param) {
  mParam = param;
  return point();
}

AcGePoint3d AcGePointOnCurve3d::point(const AcGeCurve3d& crv, double param) {
  // The curve is kept by address, so it must outlive every later call on this object.
  mCurve = &crv;
  return point(param);
}

AcGeVector3d AcGePointOnCurve3d::deriv(int order) const {
  // Returns the zero vector with no curve, for an order below 1, or when the curve returns fewer
  // derivatives than asked for.
  if (!mCurve || order < 1) return AcGeVector3d();
  AcGeVector3dArray d;
  mCurve->evalPoint(mParam, order, d);
  return d.length() >= order ? d[order - 1] : AcGeVector3d();
}

AcGeVector3d AcGePointOnCurve3d::deriv(int order, double param) {
  mParam = param;
  return deriv(order);
}

AcGeVector3d AcGePointOnCurve3d::deriv(int order, const AcGeCurve3d& crv, double param) {
  mCurve = &crv;
  return deriv(order, param);
}

// True where the first derivative vanishes, as at a cusp.
bool AcGePointOnCurve3d::isSingular(const AcGeTol& tol) const { return deriv(1).isZeroLength(tol); }

bool AcGePointOnCurve3d::curvature(double& res) {
  // The curve is evaluated twice, once for each derivative.
  const AcGeVector3d d1 = deriv(1), d2 = deriv(2);
  const double s = d1.length();
  // A speed within equalVector of zero has no defined curvature, and res is left untouched.
  if (s <= AcGeContext::gTol.equalVector()) return false;
  // |d1 x d2| / |d1|^3. Example: a circle of radius 2 has |d1| = |d2| = 2 at right angles, giving
  // 4 / 8 = 0.5, the reciprocal of the radius.
  res = d1.crossProduct(d2).length() / (s * s * s);
  return true;
}

bool AcGePointOnCurve3d::curvature(double param, double& res) {
  // Moves the stored parameter, so later point and deriv calls use it too.
  mParam = param;
  return curvature(res);
}
