// Points, vectors and the global tolerance.
#include <cmath>

#include "gemat3d.h"
#include "gepnt2d.h"
#include "gepnt3d.h"
#include "geplanar.h"

namespace {
const double kTwoPi = 6.283185307179586476925286766559;
}

// Constant-initialised, so that other libraries' start-up code may read it.
AcGeTol AcGeContext::gTol(1e-10, 1e-12);

const AcGeVector2d AcGeVector2d::kIdentity(1.0, 0.0);
const AcGeVector2d AcGeVector2d::kXAxis(1.0, 0.0);
const AcGeVector2d AcGeVector2d::kYAxis(0.0, 1.0);
const AcGePoint2d AcGePoint2d::kOrigin(0.0, 0.0);
const AcGeVector3d AcGeVector3d::kIdentity(1.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kXAxis(1.0, 0.0, 0.0);
const AcGeVector3d AcGeVector3d::kYAxis(0.0, 1.0, 0.0);
const AcGeVector3d AcGeVector3d::kZAxis(0.0, 0.0, 1.0);
const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);

// ---- AcGeVector2d

double AcGeVector2d::length() const { return std::hypot(x, y); }

// atan2 gives a value in (-pi, pi], so a negative result gets a full turn added: (0, -1) gives
// -pi/2, which becomes 3pi/2. A tiny negative angle can round up to exactly kTwoPi, and that case
// is mapped to 0 so the result stays in [0, 2pi).
double AcGeVector2d::angle() const {
  double a = std::atan2(y, x);
  if (a < 0.0) a += kTwoPi;
  return a >= kTwoPi ? 0.0 : a;
}

// The fabs drops the sign of the cross term, so the result lies in [0, pi] whichever way v turns
// from this vector.
double AcGeVector2d::angleTo(const AcGeVector2d& v) const {
  return std::fabs(std::atan2(crossProduct(v), dotProduct(v)));
}

// Works on a copy, so this vector is unchanged. A vector no longer than equalVector comes back as
// it is, not at unit length.
AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const {
  AcGeVector2d v(*this);
  return v.normalize(tol);
}

// The flag is discarded, so the caller cannot tell whether the vector was scaled; isZeroLength
// tells it beforehand.
AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol) {
  AcGe::ErrorCondition flag;
  return normalize(tol, flag);
}

// A length at or below equalVector sets k0This and leaves the vector untouched rather than
// dividing by a near-zero length. For example, (3, 4) has length 5 and becomes (0.6, 0.8).
AcGeVector2d& AcGeVector2d::normalize(const AcGeTol& tol, AcGe::ErrorCondition& flag) {
  const double len = length();
  if (len <= tol.equalVector()) {
    flag = AcGe::k0This;
    return *this;
  }
  flag = AcGe::kOk;
  x /= len;
  y /= len;
  return *this;
}

// nx holds the new x so that y is still computed from the old x. Rotating (1, 0) by pi/2 gives
// about (0, 1).
AcGeVector2d& AcGeVector2d::rotateBy(double a) {
  const double c = std::cos(a), s = std::sin(a);
  const double nx = c * x - s * y;
  y = s * x + c * y;
  x = nx;
  return *this;
}

bool AcGeVector2d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector(); }
bool AcGeVector2d::isUnitLength(const AcGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }

// |cross| / (la * lb) is the sine of the angle between the vectors, so the tolerance bounds the
// angle, not a length. Opposite vectors also count as parallel, and a zero-length vector is
// parallel to nothing.
bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  const double la = length(), lb = v.length();
  if (la <= tol.equalVector() || lb <= tol.equalVector()) return false;
  return std::fabs(crossProduct(v)) / (la * lb) <= tol.equalVector();
}

// The positive dot product excludes antiparallel pairs, which isParallelTo accepts.
bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  return isParallelTo(v, tol) && dotProduct(v) > 0.0;
}

// Compares the cosine of the angle with equalVector. A zero-length vector is perpendicular to
// nothing.
bool AcGeVector2d::isPerpendicularTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  const double la = length(), lb = v.length();
  if (la <= tol.equalVector() || lb <= tol.equalVector()) return false;
  return std::fabs(dotProduct(v)) / (la * lb) <= tol.equalVector();
}

// The tolerance is absolute on the length of the difference, not relative to the vectors' sizes.
bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  return (*this - v).length() <= tol.equalVector();
}

// ---- AcGePoint2d

double AcGePoint2d::distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }

// Moves into coordinates relative to center, rotates there, then adds center back.
AcGePoint2d& AcGePoint2d::rotateBy(double a, const AcGePoint2d& center) {
  AcGeVector2d v = *this - center;
  v.rotateBy(a);
  return *this = center + v;
}

// Rescales the offset from center: (3, 0) about (1, 0) by 2 gives (5, 0). A factor of 0 collapses
// the point onto center.
AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& center) {
  return *this = center + (*this - center) * factor;
}

bool AcGePoint2d::isEqualTo(const AcGePoint2d& p, const AcGeTol& tol) const {
  return distanceTo(p) <= tol.equalPoint();
}

// ---- AcGeVector3d

double AcGeVector3d::length() const { return std::sqrt(x * x + y * y + z * z); }

// The cross length is never negative, so the result lies in [0, pi].
double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
  // atan2 keeps full precision near 0 and pi, where acos does not.
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

// When refVec points against this x v, the angle is measured the other way round: a = pi/2 becomes
// 3pi/2. A result of a = 0 would give b = 2pi, which is folded back to 0.
double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& refVec) const {
  const double a = angleTo(v);
  if (refVec.dotProduct(crossProduct(v)) >= 0.0) return a;
  const double b = kTwoPi - a;
  return b >= kTwoPi ? 0.0 : b;
}

// The plane's normal is taken from its two axes, this vector is projected into the plane, and the
// angle is measured from axis1 around that normal. A vector along the normal projects to zero and
// yields 0.
double AcGeVector3d::angleOnPlane(const AcGePlanarEnt& plane) const {
  AcGePoint3d origin;
  AcGeVector3d axis1, axis2;
  plane.getCoordSystem(origin, axis1, axis2);
  const AcGeVector3d n = axis1.crossProduct(axis2);
  const AcGeVector3d p = orthoProject(n.normal());
  if (p.isZeroLength()) return 0.0;
  return axis1.angleTo(p, n);
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
  AcGeVector3d v(*this);
  return v.normalize(tol);
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol) {
  AcGe::ErrorCondition flag;
  return normalize(tol, flag);
}

AcGeVector3d& AcGeVector3d::normalize(const AcGeTol& tol, AcGe::ErrorCondition& flag) {
  const double len = length();
  if (len <= tol.equalVector()) {
    flag = AcGe::k0This;
    return *this;
  }
  flag = AcGe::kOk;
  x /= len;
  y /= len;
  z /= len;
  return *this;
}

// A zero-length axis leaves the vector unchanged.
AcGeVector3d& AcGeVector3d::rotateBy(double a, const AcGeVector3d& axis) {
  const AcGeVector3d k = axis.normal();
  if (k.isZeroLength()) return *this;
  // Rodrigues' formula.
  const double c = std::cos(a), s = std::sin(a);
  return *this = *this * c + k.crossProduct(*this) * s + k * (k.dotProduct(*this) * (1.0 - c));
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& m, const AcGeVector3d& v) { return *this = m * v; }

// Crossing with an axis that is nearly parallel to n would lose precision. So when both the x and
// y components of n are under 1/64, the y axis is used, and otherwise the z axis. For n = (0, 0,
// 1) the y axis is picked. A zero vector yields a zero vector.
AcGeVector3d AcGeVector3d::perpVector() const {
  const AcGeVector3d n = normal();
  if (n.isZeroLength()) return AcGeVector3d();
  const double lim = 1.0 / 64.0;
  const AcGeVector3d pick = (std::fabs(n.x) < lim && std::fabs(n.y) < lim) ? kYAxis : kZAxis;
  return pick.crossProduct(n).normal();
}

// Uses the global tolerance and drops the flag.
AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const {
  AcGe::ErrorCondition flag;
  return orthoProject(planeNormal, AcGeContext::gTol, flag);
}

// Dividing by the squared length lets planeNormal have any length. For example, (1, 2, 3) with
// normal (0, 0, 2): dot = 6 and nn = 4, so (0, 0, 3) is removed, giving (1, 2, 0). A near-zero
// normal sets k0Arg1 and returns the vector unchanged.
AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal, const AcGeTol& tol,
                                        AcGe::ErrorCondition& flag) const {
  const double nn = planeNormal.lengthSqrd();
  if (std::sqrt(nn) <= tol.equalVector()) {
    flag = AcGe::k0Arg1;
    return *this;
  }
  flag = AcGe::kOk;
  return *this - planeNormal * (dotProduct(planeNormal) / nn);
}

bool AcGeVector3d::isZeroLength(const AcGeTol& tol) const { return length() <= tol.equalVector(); }
bool AcGeVector3d::isUnitLength(const AcGeTol& tol) const { return std::fabs(length() - 1.0) <= tol.equalVector(); }

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  const double la = length(), lb = v.length();
  if (la <= tol.equalVector() || lb <= tol.equalVector()) return false;
  return crossProduct(v).length() / (la * lb) <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  return isParallelTo(v, tol) && dotProduct(v) > 0.0;
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  const double la = length(), lb = v.length();
  if (la <= tol.equalVector() || lb <= tol.equalVector()) return false;
  return std::fabs(dotProduct(v)) / (la * lb) <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  return (*this - v).length() <= tol.equalVector();
}

// ---- AcGePoint3d

double AcGePoint3d::distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) { return *this = m * *this; }

AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& m, const AcGePoint3d& p) { return *this = m * p; }

// Rotates the offset from center about an axis through center.
AcGePoint3d& AcGePoint3d::rotateBy(double a, const AcGeVector3d& axis, const AcGePoint3d& center) {
  AcGeVector3d v = *this - center;
  v.rotateBy(a, axis);
  return *this = center + v;
}

AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& center) {
  return *this = center + (*this - center) * factor;
}

// Delegates to the plane's own closest-point search, using the global tolerance.
AcGePoint3d AcGePoint3d::orthoProject(const AcGePlanarEnt& plane) const {
  return plane.closestPointTo(*this, AcGeContext::gTol);
}

// Solves (p + t·dir - q)·n = 0, giving t = (q - p)·n / (dir·n). For example, with p = (0, 0, 5),
// the plane z = 0 with n = (0, 0, 1), and dir = (0, 0, -1): t = 5, so the result is the origin.
// When dir lies nearly in the plane, the point is returned unchanged.
AcGePoint3d AcGePoint3d::project(const AcGePlanarEnt& plane, const AcGeVector3d& dir) const {
  const AcGeVector3d n = plane.normal();
  const double d = dir.dotProduct(n);
  if (std::fabs(d) <= AcGeContext::gTol.equalVector() * dir.length()) return *this;
  const double t = (plane.pointOnPlane() - *this).dotProduct(n) / d;
  return *this + dir * t;
}

// Points compare with equalPoint, whereas vectors compare with equalVector.
bool AcGePoint3d::isEqualTo(const AcGePoint3d& p, const AcGeTol& tol) const {
  return distanceTo(p) <= tol.equalPoint();
}
