// Points, curves, surfaces and bodies of a drawing.
#include <cmath>
#include <fstream>
#include <limits>

#include "acadhost.h"
#include "bspline_core.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "dbsurf.h"
#include "drivemap.h"

namespace {

// Full turn in radians; circle, arc and ellipse parameters and normalized angles are measured
// against it.
constexpr double kTwoPi = 6.28318530717958647692;
// Parameters this close outside an interval still count as inside it (rounding of the
// caller's arithmetic).
constexpr double kParamSlack = 1e-10;
// Relative tolerance of the host's perpendicularity and uniform-scale checks.
constexpr double kShapeTol = 1e-9;

using kvhost::arbitraryAxes;

// Maps any finite angle into [0, 2π). Example: -π/2 gives fmod -π/2, plus 2π gives 3π/2. A NaN or
// infinite angle comes back as NaN.
double normalizeAngle(double a) {
  a = std::fmod(a, kTwoPi);
  if (a < 0) a += kTwoPi;
  // fmod of values just below a full turn can round up to it.
  if (a >= kTwoPi) a = 0;
  return a;
}

// True only when every coordinate is finite; setters use it to refuse NaN and infinite input.
bool finite(const AcGePoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool finite(const AcGeVector3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The uniform scale of a transform, or 0 when it scales differently along its axes.
double uniformScale(const AcGeMatrix3d& m) {
  // Images of the three unit axes under the matrix; their lengths and mutual angles decide whether
  // the transform is a uniform scale.
  AcGeVector3d ex = AcGeVector3d(1, 0, 0).transformBy(m);
  AcGeVector3d ey = AcGeVector3d(0, 1, 0).transformBy(m);
  AcGeVector3d ez = AcGeVector3d(0, 0, 1).transformBy(m);
  double s = ex.length();
  if (s == 0) return 0;
  // All three images must have the same length within kShapeTol times s. Example: scales 2,2,2
  // give s = 2; scales 2,2,3 give |3 - 2| > 2e-9, so 0.
  if (std::fabs(ey.length() - s) > kShapeTol * s || std::fabs(ez.length() - s) > kShapeTol * s)
    return 0;
  // The images must also be pairwise perpendicular; the dot products are compared against s² so
  // the tolerance stays relative. A mirroring passes with a positive s, so callers check the
  // determinant's sign themselves.
  if (std::fabs(ex.dotProduct(ey)) > kShapeTol * s * s ||
      std::fabs(ex.dotProduct(ez)) > kShapeTol * s * s ||
      std::fabs(ey.dotProduct(ez)) > kShapeTol * s * s)
    return 0;
  return s;
}

}  // namespace

// Builds in-plane axes for normal n: world Y is crossed with n when n lies within 1/64 of the Z
// axis in x and y, otherwise world Z; x = w × n, y = n × x, both normalized. Example: n = (0,0,1)
// gives w = (0,1,0), x = (1,0,0), y = (0,1,0). Circles and arcs measure angle zero along this x,
// so every caller must share this choice.
void kvhost::arbitraryAxes(const AcGeVector3d& n, AcGeVector3d& x, AcGeVector3d& y) {
  const double limit = 1.0 / 64.0;
  AcGeVector3d w = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? AcGeVector3d(0, 1, 0)
                                                                      : AcGeVector3d(0, 0, 1);
  x = w.crossProduct(n);
  x /= x.length();
  y = n.crossProduct(x);
  y /= y.length();
}

ACRX_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)
ACRX_DEFINE_MEMBERS(AcDbPoint, AcDbEntity)
ACRX_DEFINE_MEMBERS(AcDbLine, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDbCircle, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDbArc, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDbSpline, AcDbCurve)
ACRX_DEFINE_MEMBERS(AcDbSurface, AcDbEntity)
ACRX_DEFINE_MEMBERS(AcDbBody, AcDbEntity)
ACRX_DEFINE_MEMBERS(AcDb3dSolid, AcDbEntity)
ACRX_DEFINE_MEMBERS(AcDbRegion, AcDbEntity)

// ---------------------------------------------------------------------------------------
// Curves in general

bool AcDbCurve::paramInside(double t, double t0, double t1) {
  // The slack grows with the larger end of the interval, never below 1e-10. Example: on [0, 1e6]
  // values up to 1e6 + 1e-4 pass. NaN fails through isfinite.
  double slack = kParamSlack * std::max(1.0, std::max(std::fabs(t0), std::fabs(t1)));
  return std::isfinite(t) && t >= t0 - slack && t <= t1 + slack;
}

// Start point through the parameter; curves that store their ends override this to skip the round
// trip.
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const {
  double t = 0;
  Acad::ErrorStatus es = getStartParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const {
  double t = 0;
  Acad::ErrorStatus es = getEndParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

// ---------------------------------------------------------------------------------------
// Points and lines

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mPosition = position;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mPosition.transformBy(xform);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mStart = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mEnd = p;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

// The line's parameter is the distance from the start, so it runs from 0 to the length.
Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
  param = mStart.distanceTo(mEnd);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
  double len = mStart.distanceTo(mEnd);
  if (!paramInside(param, 0, len)) return Acad::eInvalidInput;
  // Ends are returned exactly rather than interpolated, so rounding cannot move them; a
  // zero-length line gives the start for every accepted parameter. Example: (0,0,0) to (3,4,0),
  // length 5, parameter 2.5 gives (1.5,2,0).
  if (param <= 0 || len == 0) {
    point = mStart;
  } else if (param >= len) {
    point = mEnd;
  } else {
    point = mStart + (mEnd - mStart) * (param / len);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
  point = mStart;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
  point = mEnd;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mStart.transformBy(xform);
  mEnd.transformBy(xform);
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// Circles and arcs

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : mCenter(center), mRadius(radius) {
  // A zero, NaN or infinite normal is ignored and the member keeps its initial value; a valid one
  // is stored at unit length.
  if (normal.length() > 0 && finite(normal)) mNormal = normal / normal.length();
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mCenter = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  // !(length > 0) also rejects NaN, which fails every comparison.
  if (!(n.length() > 0) || !finite(n)) return Acad::eInvalidInput;
  mNormal = n / n.length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  // !(r > 0) rejects zero, negative and NaN radii.
  if (!(r > 0) || !std::isfinite(r)) return Acad::eInvalidInput;
  mRadius = r;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
  param = 0;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
  param = kTwoPi;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
  if (!paramInside(param, 0, kTwoPi)) return Acad::eInvalidInput;
  AcGeVector3d x, y;
  arbitraryAxes(mNormal, x, y);
  // The parameter is the angle from the arbitraryAxes x axis toward y. Example: normal Z, centre
  // at the origin, radius 2, parameter π/2 gives (0,2,0).
  point = mCenter + x * (mRadius * std::cos(param)) + y * (mRadius * std::sin(param));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  // A circle stays a circle only under a uniform scale; the check comes before any member changes,
  // so a refusal leaves it untouched. Example: scale 3 triples the radius.
  double s = uniformScale(xform);
  if (s == 0) return Acad::eCannotScaleNonUniformly;
  mCenter.transformBy(xform);
  // The normal is carried as a direction and renormalized; the in-plane axes then follow from the
  // new normal.
  mNormal = AcGeVector3d(mNormal).transformBy(xform);
  mNormal /= mNormal.length();
  mRadius *= s;
  return Acad::eOk;
}

// Both angles are stored normalized into [0, 2π); the constructor with a normal delegates here and
// then sets the normal.
AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : mCenter(center), mRadius(radius), mStart(normalizeAngle(startAngle)),
      mEnd(normalizeAngle(endAngle)) {}

AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : AcDbArc(center, radius, startAngle, endAngle) {
  if (normal.length() > 0 && finite(normal)) mNormal = normal / normal.length();
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mCenter = c;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!(n.length() > 0) || !finite(n)) return Acad::eInvalidInput;
  mNormal = n / n.length();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setRadius(double r) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!(r > 0) || !std::isfinite(r)) return Acad::eInvalidInput;
  mRadius = r;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!std::isfinite(a)) return Acad::eInvalidInput;
  mStart = normalizeAngle(a);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (!std::isfinite(a)) return Acad::eInvalidInput;
  mEnd = normalizeAngle(a);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
  param = mStart;
  return Acad::eOk;
}

// Example: start 3π/2 and end π/2 give an end parameter of 5π/2, a sweep of π.
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
  // Equal angles make a full turn.
  param = mEnd > mStart ? mEnd : mEnd + kTwoPi;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
  double t1 = 0;
  getEndParam(t1);
  // Parameters run from the start angle to the end parameter, which can pass 2π; cos and sin take
  // those values unchanged.
  if (!paramInside(param, mStart, t1)) return Acad::eInvalidInput;
  AcGeVector3d x, y;
  arbitraryAxes(mNormal, x, y);
  point = mCenter + x * (mRadius * std::cos(param)) + y * (mRadius * std::sin(param));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  double s = uniformScale(xform);
  if (s == 0) return Acad::eCannotScaleNonUniformly;
  // Carry the directions of the two ends over and measure them in the new frame.
  AcGeVector3d x, y;
  arbitraryAxes(mNormal, x, y);
  // Unit directions of the two ends in the old plane; after the transform they are measured as
  // angles in the axes of the new normal, because arbitraryAxes may choose a different zero
  // direction there.
  AcGeVector3d d0 = x * std::cos(mStart) + y * std::sin(mStart);
  AcGeVector3d d1 = x * std::cos(mEnd) + y * std::sin(mEnd);
  d0.transformBy(xform);
  d1.transformBy(xform);
  AcGeVector3d n = AcGeVector3d(mNormal).transformBy(xform);
  // A mirroring turns the arc around: it then runs from the old end to the old start.
  bool mirrored = xform.det() < 0;
  n /= n.length();
  AcGeVector3d nx, ny;
  arbitraryAxes(n, nx, ny);
  // atan2 gives angles in (-π, π]; normalizeAngle later maps them into [0, 2π).
  double a0 = std::atan2(d0.dotProduct(ny), d0.dotProduct(nx));
  double a1 = std::atan2(d1.dotProduct(ny), d1.dotProduct(nx));
  if (mirrored) {
    // Keep the normal's side: the transformed normal of a mirrored arc points the other
    // way relative to its sweep, so reverse the sweep instead.
    std::swap(a0, a1);
  }
  // Members change only after every angle is computed; the refusal path above returns before any
  // change.
  mCenter.transformBy(xform);
  mNormal = n;
  mRadius *= s;
  mStart = normalizeAngle(a0);
  mEnd = normalizeAngle(a1);
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// 3D polylines

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType type, const AcGePoint3dArray& vertices,
                               Adesk::Boolean closed)
    : mType(type), mVertices(vertices), mClosed(closed) {}

// Only the flag changes; closing adds a segment from the last vertex back to the first, which
// raises the end parameter by one.
Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mClosed = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mClosed = false;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::appendVertex(const AcGePoint3d& p) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mVertices.append(p);
  return Acad::eOk;
}

// An empty polyline reports degenerate geometry, though the parameter is still set to 0.
Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const {
  param = 0;
  return mVertices.isEmpty() ? Acad::eDegenerateGeometry : Acad::eOk;
}

// Each vertex's parameter is its index. Example: 4 vertices give an end parameter of 3 when open
// and 4 when closed.
Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const {
  int n = mVertices.length();
  param = n == 0 ? 0 : (mClosed ? n : n - 1);
  return n == 0 ? Acad::eDegenerateGeometry : Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  double t1 = 0;
  Acad::ErrorStatus es = getEndParam(t1);
  if (es != Acad::eOk) return es;
  if (!paramInside(param, 0, t1)) return Acad::eInvalidInput;
  // Clamping after the slack check maps values just outside the range onto the ends.
  param = std::min(std::max(param, 0.0), t1);
  int n = mVertices.length();
  int i = static_cast<int>(std::floor(param));
  // A parameter equal to the end would pick a segment past the last one; it is pulled back to the
  // last segment with f = 1, which yields that segment's end.
  if (i >= static_cast<int>(t1)) i = static_cast<int>(t1) - 1;
  // Happens only for a single open vertex: the end parameter is 0, so i becomes -1 and the vertex
  // itself is returned.
  if (i < 0) {
    point = mVertices[0];
    return Acad::eOk;
  }
  double f = param - i;
  const AcGePoint3d& a = mVertices[i];
  // The modulo wraps the closing segment back to vertex 0. Example: closed, 4 vertices, parameter
  // 3.5 gives the midpoint of vertex 3 and vertex 0.
  const AcGePoint3d& b = mVertices[(i + 1) % n];
  // Exact vertices are returned at the segment ends so rounding cannot move them.
  point = f == 0 ? a : (f == 1 ? b : a + (b - a) * f);
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  for (AcGePoint3d& p : mVertices) p.transformBy(xform);
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// Ellipses

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle) {
  set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

// Every check comes before any member changes, so rejected input leaves the ellipse and its null
// state as they were. The normal and major axis must be perpendicular within a relative tolerance,
// and the ratio must lie in (0, 1 + tolerance], later clamped to 1.
Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio,
                                   double startAngle, double endAngle) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  double nl = unitNormal.length(), ml = majorAxis.length();
  if (!finite(center) || !finite(unitNormal) || !finite(majorAxis) || !(nl > 0) || !(ml > 0) ||
      !std::isfinite(radiusRatio) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
    return Acad::eInvalidInput;
  if (std::fabs(unitNormal.dotProduct(majorAxis)) > kShapeTol * nl * ml)
    return Acad::eInvalidInput;
  // The host keeps the major axis the longer one; ratios beyond 1 are refused.
  if (!(radiusRatio > 0) || radiusRatio > 1 + kShapeTol) return Acad::eInvalidInput;
  mNull = false;
  mCenter = center;
  mNormal = unitNormal / nl;
  // Remove what rounding left of the major axis along the normal.
  mMajor = majorAxis - mNormal * mNormal.dotProduct(majorAxis);
  mRatio = std::min(radiusRatio, 1.0);
  double sweep = endAngle - startAngle;
  // Equal angles, or a sweep within slack of a full turn in either direction, give a full ellipse
  // whose end parameter is the start plus 2π.
  bool full = startAngle == endAngle || std::fabs(std::fabs(sweep) - kTwoPi) <= kParamSlack;
  if (full) {
    mStartParam = paramAtAngle(startAngle);
    mEndParam = mStartParam + kTwoPi;
  } else {
    mStartParam = paramAtAngle(startAngle);
    mEndParam = paramAtAngle(endAngle);
    // An end at or before the start adds a turn. Example: angles 3π/2 and π/2 give parameters 3π/2
    // and 5π/2 with ratio 1.
    if (mEndParam <= mStartParam) mEndParam += kTwoPi;
  }
  return Acad::eOk;
}

// Perpendicular to both the normal and the major axis, with length ratio times the major axis
// length.
AcGeVector3d AcDbEllipse::minorAxis() const { return mNormal.crossProduct(mMajor) * mRatio; }

// Example: ratio 0.5 and angle π/4 give atan2(0.707, 0.354) ≈ 1.107, steeper than π/4 because the
// ellipse is squashed along the minor axis.
double AcDbEllipse::paramAtAngle(double angle) const {
  // The point at true angle a lies where tan t = tan a / ratio, in the same quadrant.
  double a = normalizeAngle(angle);
  double t = std::atan2(std::sin(a), mRatio * std::cos(a));
  return normalizeAngle(t);
}

// Inverse of paramAtAngle: scales the sine by the ratio to return from parameter to true angle.
double AcDbEllipse::angleAtParam(double param) const {
  double a = std::atan2(mRatio * std::sin(param), std::cos(param));
  return normalizeAngle(a);
}

// Closed only for a full sweep, within slack of 2π; a null ellipse is never closed.
Adesk::Boolean AcDbEllipse::isClosed() const {
  return !mNull && std::fabs(mEndParam - mStartParam - kTwoPi) <= kParamSlack;
}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
  param = mStartParam;
  return mNull ? Acad::eDegenerateGeometry : Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
  param = mEndParam;
  return mNull ? Acad::eDegenerateGeometry : Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
  if (mNull) return Acad::eDegenerateGeometry;
  if (!paramInside(param, mStartParam, mEndParam)) return Acad::eInvalidInput;
  // Parameter 0 gives centre plus major axis, π/2 gives centre plus minor axis.
  point = mCenter + mMajor * std::cos(param) + minorAxis() * std::sin(param);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  if (mNull) return Acad::eDegenerateGeometry;
  // Refused before any change; under a uniform scale the ratio stays valid because the minor axis
  // is rebuilt from the scaled major axis.
  if (uniformScale(xform) == 0) return Acad::eCannotScaleNonUniformly;
  mCenter.transformBy(xform);
  mMajor.transformBy(xform);
  AcGeVector3d n = AcGeVector3d(mNormal).transformBy(xform);
  mNormal = n / n.length();
  // A mirroring turns the minor axis over; the flipped normal keeps the parameters.
  if (xform.det() < 0) mNormal = -mNormal;
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// Splines

AcDbSpline::AcDbSpline() = default;
AcDbSpline::~AcDbSpline() = default;

AcDbSpline::AcDbSpline(int degree, Adesk::Boolean rational, Adesk::Boolean closed,
                       Adesk::Boolean periodic, const AcGePoint3dArray& controlPoints,
                       const AcGeDoubleArray& knots, const AcGeDoubleArray& weights,
                       double controlPtTol, double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol,
               knotTol);
}

// All data is stored as given, even when invalid; rebuild then decides. Invalid data sets the null
// state and returns eInvalidInput, but the members keep the rejected values. Weights are dropped
// for non-rational splines.
Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, Adesk::Boolean rational,
                                           Adesk::Boolean closed, Adesk::Boolean periodic,
                                           const AcGePoint3dArray& controlPoints,
                                           const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights, double controlPtTol,
                                           double knotTol) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mDegree = degree;
  mRational = rational;
  mClosed = closed;
  mPeriodic = periodic;
  mControlPoints = controlPoints;
  mKnots = knots;
  mWeights = rational ? weights : AcGeDoubleArray();
  mCtrlTol = controlPtTol;
  mKnotTol = knotTol;
  rebuild();
  return mNull ? Acad::eInvalidInput : Acad::eOk;
}

// The cached evaluator is cleared and a trial build decides the null state; that trial curve is
// discarded, and curve() builds again on first use.
void AcDbSpline::rebuild() {
  mCurve.reset();
  mNull = makeCurve() == nullptr;
}

// The evaluator, or null when the host would refuse the data: a degree outside 1..25,
// too few control points, a knot vector that is not control points + degree + 1 long,
// not increasing, with an empty domain or an inner knot repeated beyond the degree,
// weights that are missing or not positive, or numbers that are not finite.
std::unique_ptr<bspline::Curve> AcDbSpline::makeCurve() const {
  const int n = mControlPoints.length();
  const int p = mDegree;
  // Example: degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots.
  if (p < 1 || p > 25 || n < p + 1 || mKnots.length() != n + p + 1) return nullptr;
  for (const AcGePoint3d& pt : mControlPoints)
    if (!finite(pt)) return nullptr;
  for (int i = 0; i < mKnots.length(); ++i) {
    if (!std::isfinite(mKnots[i])) return nullptr;
    if (i > 0 && mKnots[i] < mKnots[i - 1]) return nullptr;
  }
  // The domain runs from knots[p] to knots[n] and must not be empty. Example: knots
  // 0,0,0,0,1,1,1,1 with p = 3, n = 4 give [0, 1].
  if (!(mKnots[n] > mKnots[p])) return nullptr;
  // Counts the repeats of each inner knot from its position forward, up to index n; more than p
  // equal inner knots are refused.
  for (int i = p + 1; i < n; ++i) {
    int mult = 1;
    while (i + mult < n && mKnots[i + mult] == mKnots[i]) ++mult;
    if (mult > p) return nullptr;
  }
  if (mRational) {
    if (mWeights.length() != n) return nullptr;
    for (double w : mWeights)
      if (!(w > 0) || !std::isfinite(w)) return nullptr;
  }
  auto c = std::make_unique<bspline::Curve>();
  if (!c->create(3, mRational, p + 1, n)) return nullptr;
  for (int i = 0; i < n; ++i) {
    double w = mRational ? mWeights[i] : 1.0;
    double* cv = c->point(i);
    // Rational points are stored homogeneous: coordinates times weight, with the weight as a
    // fourth value. Example: (1,0,0) with weight 2 becomes (2,0,0,2).
    cv[0] = mControlPoints[i].x * (mRational ? w : 1.0);
    cv[1] = mControlPoints[i].y * (mRational ? w : 1.0);
    cv[2] = mControlPoints[i].z * (mRational ? w : 1.0);
    if (mRational) cv[3] = w;
  }
  // The evaluator keeps the compact knot vector: without the first and the last knot.
  for (int i = 0; i < c->knotCount(); ++i) c->knot[static_cast<size_t>(i)] = mKnots[i + 1];
  if (!c->isValid()) return nullptr;
  return c;
}

// Built lazily into the cache on the first call; stays null while the data is refused.
const bspline::Curve* AcDbSpline::curve() const {
  if (!mCurve && !mNull) mCurve = makeCurve();
  return mCurve.get();
}

// Returns the stored data even when it was refused.
Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, Adesk::Boolean& rational,
                                           Adesk::Boolean& closed, Adesk::Boolean& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                           AcGeDoubleArray& weights, double& controlPtTol,
                                           double& knotTol) const {
  degree = mDegree;
  rational = mRational;
  closed = mClosed;
  periodic = mPeriodic;
  controlPoints = mControlPoints;
  knots = mKnots;
  weights = mWeights;
  controlPtTol = mCtrlTol;
  knotTol = mKnotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& point) const {
  if (index < 0 || index >= mControlPoints.length()) return Acad::eInvalidIndex;
  point = mControlPoints[index];
  return Acad::eOk;
}

// The domain runs from knot[degree] to knot[count]; no evaluator is needed for it.
Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const {
  // Read straight from the stored knots. Example: knots 0,0,0,0,1,1,1,1 with degree 3 give start 0
  // and end 1.
  if (mNull) return Acad::eDegenerateGeometry;
  param = mKnots[mDegree];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const {
  if (mNull) return Acad::eDegenerateGeometry;
  param = mKnots[mControlPoints.length()];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& point) const {
  const bspline::Curve* c = curve();
  if (!c) return Acad::eDegenerateGeometry;
  double t0 = c->domainMin(), t1 = c->domainMax();
  if (!paramInside(param, t0, t1)) return Acad::eInvalidInput;
  // Clamped into the domain after the slack check so the evaluator never sees a value just outside
  // it.
  param = std::min(std::max(param, t0), t1);
  double out[3];
  // A failed evaluation is reported as degenerate geometry.
  if (!bspline::evaluateCurve(*c, param, 0, out)) return Acad::eDegenerateGeometry;
  point.set(out[0], out[1], out[2]);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  // Only the control points move; weights and knots stay, and rebuild drops the cached evaluator.
  for (AcGePoint3d& p : mControlPoints) p.transformBy(xform);
  rebuild();
  return Acad::eOk;
}

// ---------------------------------------------------------------------------------------
// Surfaces and bodies

Acad::ErrorStatus AcDbSurface::setSatText(const std::string& satText) {
  // The text is stored as given, with no parsing.
  if (!canModify()) return Acad::eNotOpenForWrite;
  mSat = satText;
  return Acad::eOk;
}

// The modeller data is kept as text this host does not interpret.
Acad::ErrorStatus AcDbSurface::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbBody::setSatText(const std::string& satText) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mSat = satText;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBody::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDb3dSolid::setSatText(const std::string& satText) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mSat = satText;
  return Acad::eOk;
}

Acad::ErrorStatus AcDb3dSolid::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbRegion::setSatText(const std::string& satText) {
  if (!canModify()) return Acad::eNotOpenForWrite;
  mSat = satText;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

// Returns a pointer into the object's own text, valid while the object lives and its text is
// unchanged; null for any other type.
const std::string* kvhost::modellerText(const AcRxObject* obj) {
  if (const AcDbSurface* s = AcDbSurface::cast(obj)) return &s->satText();
  if (const AcDbBody* b = AcDbBody::cast(obj)) return &b->satText();
  if (const AcDb3dSolid* d = AcDb3dSolid::cast(obj)) return &d->satText();
  if (const AcDbRegion* r = AcDbRegion::cast(obj)) return &r->satText();
  return nullptr;
}

// Writes the one entity's modeller text byte for byte to the mapped path; several entities give
// eNotImplementedYet, and a drive path with no root maps to an empty name and gives
// eFileAccessErr.
Acad::ErrorStatus AcDbBody::acisOut(const ACHAR* fileName, const AcDbVoidPtrArray& ents) {
  if (!fileName || ents.isEmpty()) return Acad::eInvalidInput;
  if (ents.length() > 1) return Acad::eNotImplementedYet;
  const std::string* text = kvhost::modellerText(static_cast<AcRxObject*>(ents[0]));
  if (!text) return Acad::eInvalidInput;
  std::string path = hostFilePath(fileName);
  if (path.empty()) return Acad::eFileAccessErr;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Acad::eFileAccessErr;
  out.write(text->data(), static_cast<std::streamsize>(text->size()));
  out.close();
  // The stream is checked after close, so a failed write or flush is reported as an access error.
  return out ? Acad::eOk : Acad::eFileAccessErr;
}
