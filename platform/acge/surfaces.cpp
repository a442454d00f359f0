// The surface base, planes, the analytic surfaces and the points on surfaces.
#include <algorithm>
#include <cmath>
#include <limits>

#include "entity_kinds.h"
#include "gecone.h"
#include "gecylndr.h"
#include "geline3d.h"
#include "gelent3d.h"
#include "geplane.h"
#include "geponsrf.h"
#include "gesphere.h"
#include "getorus.h"

using acge_detail::kPi;
using acge_detail::kTwoPi;

namespace {

// Marks an open end of an axial range in mU0/mU1 and similar fields.
const double kInf = std::numeric_limits<double>::infinity();

// Turns a range stored with infinite ends back into an AcGeInterval: both infinite gives the
// unbounded interval, and one infinite end uses the one-sided set overload with the finite end.
void setBox(AcGeInterval& iv, double lo, double hi) {
  if (std::isinf(lo) && std::isinf(hi))
    iv.set();
  else if (std::isinf(hi))
    iv.set(true, lo);
  else if (std::isinf(lo))
    iv.set(false, hi);
  else
    iv.set(lo, hi);
}

// ang moved by whole turns into [lo, hi]; outside, the end nearer in angle.
double angleInto(double ang, double lo, double hi) {
  // t is the smallest value at or above lo that differs from ang by whole turns. For example, with
  // lo = 0, hi = pi/2 and ang = -pi/4, t = 7pi/4, which is past hi. Its distance below lo, pi/4,
  // is smaller than 5pi/4 past hi, so lo is returned.
  const double t = ang + kTwoPi * std::ceil((lo - ang) / kTwoPi);
  if (t <= hi) return t;
  return (lo - (t - kTwoPi)) < (t - hi) ? lo : hi;
}

// Unit part of v perpendicular to the unit n; a perpendicular of n when v is along n.
AcGeVector3d perpUnit(const AcGeVector3d& v, const AcGeVector3d& n) {
  // The threshold is relative to |v|, so a v that is nearly parallel to n falls back to a
  // perpendicular of n instead of normalizing a vector close to zero.
  AcGeVector3d r = v - n * v.dotProduct(n);
  if (r.length() <= 1e-12 * std::max(1.0, v.length())) return n.perpVector();
  return r.normal();
}

}  // namespace

// ---- AcGeSurface

AcGePoint3d AcGeSurface::evalPoint(const AcGePoint2d& param) const {
  AcGeVector3d out[1];
  // A failed evaluation gives the origin.
  if (!evaluate(param.x, param.y, 0, out)) return AcGePoint3d();
  return AcGePoint3d::kOrigin + out[0];
}

AcGePoint3d AcGeSurface::evalPoint(const AcGePoint2d& param, int derivOrd, AcGeVector3dArray& derivatives) const {
  derivatives.setLogicalLength(0);
  // The mixed partial follows the first partials, also when only first ones are asked for.
  const int d = derivOrd <= 0 ? 0 : std::clamp(derivOrd, 2, 3);
  AcGeVector3d out[10];
  if (!evaluate(param.x, param.y, d, out)) return AcGePoint3d();
  // From S, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv to the host's order.
  static const int order[] = {1, 2, 4, 3, 5, 6, 7, 8, 9};
  // Through order, derivOrd 1 yields Su, Sv, Suv; 2 adds Suu, Svv; 3 or more adds the four third
  // partials.
  const int count = derivOrd <= 0 ? 0 : (derivOrd == 1 ? 3 : (derivOrd == 2 ? 5 : 9));
  for (int i = 0; i < count; ++i) derivatives.append(out[order[i]]);
  return AcGePoint3d::kOrigin + out[0];
}

AcGePoint3d AcGeSurface::evalPoint(const AcGePoint2d& param, int derivOrd, AcGeVector3dArray& derivatives,
                                   AcGeVector3d& normal) const {
  // The normal needs first partials even when derivOrd is 0, so evaluate is called again at order
  // 1.
  const AcGePoint3d p = evalPoint(param, derivOrd, derivatives);
  AcGeVector3d out[3];
  normal = AcGeVector3d();
  if (!evaluate(param.x, param.y, 1, out)) return p;
  AcGeVector3d n = out[1].crossProduct(out[2]);
  // The tolerance scales with the squared partial lengths, which matches the scale of the cross
  // product.
  if (n.length() <= 1e-14 * std::max(1.0, out[1].lengthSqrd() + out[2].lengthSqrd())) {
    // A pole or a collapsed edge: take the normal a little way inside the box.
    AcGeInterval iu, iv;
    getEnvelope(iu, iv);
    // Steps 1e-7 of the interval length toward the upper bound, or toward the lower bound when
    // that step would pass the upper bound; an unbounded direction is not moved.
    auto inward = [](const AcGeInterval& i, double t) {
      if (!i.isBounded()) return t;
      const double h = 1e-7 * std::max(i.length(), 1e-300);
      return t + h <= i.upperBound() ? t + h : t - h;
    };
    if (evaluate(inward(iu, param.x), inward(iv, param.y), 1, out)) n = out[1].crossProduct(out[2]);
  }
  normal = n.normal();
  // mNormalReversed only flips the sign of the computed normal; the derivatives are not changed.
  if (mNormalReversed) normal = -normal;
  return p;
}

AcGePoint2d AcGeSurface::paramOf(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return closestParam(pnt, tol.equalPoint());
}

bool AcGeSurface::isOn(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  AcGePoint2d uv;
  return isOn(pnt, uv, tol);
}

bool AcGeSurface::isOn(const AcGePoint3d& pnt, AcGePoint2d& paramPoint, const AcGeTol& tol) const {
  const AcGePoint2d uv = closestParam(pnt, tol.equalPoint());
  // Written as a negated <= so that a NaN distance also counts as off the surface; paramPoint is
  // only written on success.
  if (!(evalPoint(uv).distanceTo(pnt) <= tol.equalPoint())) return false;
  paramPoint = uv;
  return true;
}

AcGePoint3d AcGeSurface::closestPointTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return evalPoint(closestParam(pnt, tol.equalPoint()));
}

void AcGeSurface::getClosestPointTo(const AcGePoint3d& pnt, AcGePointOnSurface& result, const AcGeTol& tol) const {
  result.setSurface(*this);
  result.setParameter(closestParam(pnt, tol.equalPoint()));
}

double AcGeSurface::distanceTo(const AcGePoint3d& pnt, const AcGeTol& tol) const {
  return closestPointTo(pnt, tol).distanceTo(pnt);
}

namespace {

// Both opposite edges of one direction coincide at sampled points.
bool edgesMeet(const AcGeSurface& s, bool inU, const AcGeTol& tol) {
  // Unbounded surfaces, such as planes, are never reported closed.
  AcGeInterval iu, iv;
  s.getEnvelope(iu, iv);
  if (!iu.isBounded() || !iv.isBounded()) return false;
  const AcGeInterval& across = inU ? iv : iu;
  const AcGeInterval& along = inU ? iu : iv;
  // Compares 9 evenly spaced points, k = 0 to 8, across the other direction; for u, S(u0, t) is
  // compared with S(u1, t).
  for (int k = 0; k <= 8; ++k) {
    const double t = across.lowerBound() + across.length() * k / 8.0;
    const AcGePoint2d a = inU ? AcGePoint2d(along.lowerBound(), t) : AcGePoint2d(t, along.lowerBound());
    const AcGePoint2d b = inU ? AcGePoint2d(along.upperBound(), t) : AcGePoint2d(t, along.upperBound());
    if (!s.evalPoint(a).isEqualTo(s.evalPoint(b), tol)) return false;
  }
  return true;
}

}  // namespace

bool AcGeSurface::isClosedInU(const AcGeTol& tol) const { return edgesMeet(*this, true, tol); }
bool AcGeSurface::isClosedInV(const AcGeTol& tol) const { return edgesMeet(*this, false, tol); }

// ---- AcGePlanarEnt, AcGePlane

bool AcGePlanarEnt::intersectWith(const AcGeLinearEnt3d& linEnt, AcGePoint3d& pnt, const AcGeTol& tol) const {
  const AcGeVector3d n = normal();
  // rawDirection is the unnormalized direction, so t comes out in the line's own parameter and can
  // be checked against its interval.
  const AcGeVector3d d = linEnt.rawDirection();
  const double dn = d.dotProduct(n);
  // The parallel test scales with |d|, since dn grows with the length of the direction.
  if (std::fabs(dn) <= tol.equalVector() * d.length()) return false;  // parallel, or inside the plane
  const AcGePoint3d p0 = linEnt.evalPoint(0.0);
  // Solves (p0 + d t - origin) . n = 0 for t.
  const double t = (mOrigin - p0).dotProduct(n) / dn;
  AcGeInterval iv;
  linEnt.getInterval(iv);
  // Turns the point tolerance into parameter units, so an end of a segment that lies within
  // tolerance of the plane still counts.
  const double slack = tol.equalPoint() / d.length();
  if (iv.isBoundedBelow() && t < iv.lowerBound() - slack) return false;
  if (iv.isBoundedAbove() && t > iv.upperBound() + slack) return false;
  pnt = p0 + d * t;
  return true;
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& pnt) const {
  const AcGeVector3d n = normal();
  // Removes the component of (pnt - origin) along the unit normal.
  return pnt - n * (pnt - mOrigin).dotProduct(n);
}

bool AcGePlanarEnt::isParallelTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol) const {
  return linEnt.direction().isPerpendicularTo(normal(), tol);
}

bool AcGePlanarEnt::isParallelTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
  return normal().isParallelTo(other.normal(), tol);
}

bool AcGePlanarEnt::isPerpendicularTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol) const {
  return linEnt.direction().isParallelTo(normal(), tol);
}

bool AcGePlanarEnt::isCoplanarTo(const AcGePlanarEnt& other, const AcGeTol& tol) const {
  // Parallel normals are not enough; the other origin must also lie within point tolerance of this
  // plane along the normal.
  return isParallelTo(other, tol) && std::fabs((other.mOrigin - mOrigin).dotProduct(normal())) <= tol.equalPoint();
}

void AcGePlanarEnt::get(AcGePoint3d& origin, AcGeVector3d& uVec, AcGeVector3d& vVec) const {
  origin = mOrigin;
  uVec = mAxis1;
  vVec = mAxis2;
}

// The normal follows the axis order, so swapping the axes flips it.
AcGeVector3d AcGePlanarEnt::normal() const { return mAxis1.crossProduct(mAxis2).normal(); }

void AcGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  const AcGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  // d makes a x + b y + c z + d zero at the origin, with (a, b, c) of unit length.
  d = -n.dotProduct(mOrigin.asVector());
}

void AcGePlanarEnt::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& axis1, AcGeVector3d& axis2) const {
  get(origin, axis1, axis2);
}

// Axis1 is transformed and normalized, and axis2 is made perpendicular to it again, so the plane
// keeps a unit orthogonal frame after scaling or shear and its u and v stay lengths.
AcGeEntity3d& AcGePlanarEnt::transformBy(const AcGeMatrix3d& xfm) {
  mOrigin.transformBy(xfm);
  const AcGeVector3d a = (xfm * mAxis1).normal();
  mAxis2 = perpUnit(xfm * mAxis2, a);
  mAxis1 = a;
  return *this;
}

void AcGePlanarEnt::getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const {
  // A planar entity is unbounded in both parameters.
  intrvlU.set();
  intrvlV.set();
}

bool AcGePlanarEnt::evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const {
  // A plane is linear in u and v, so every partial above the first order is zero; out must hold
  // (derivOrd + 1)(derivOrd + 2) / 2 vectors.
  out[0] = (mOrigin + mAxis1 * u + mAxis2 * v).asVector();
  const int n = (derivOrd + 1) * (derivOrd + 2) / 2;
  for (int i = 1; i < n; ++i) out[i] = AcGeVector3d();
  if (derivOrd >= 1) {
    out[1] = mAxis1;
    out[2] = mAxis2;
  }
  return true;
}

// This dot-product form is only the exact projection while mAxis1 and mAxis2 are orthonormal, as
// set and transformBy keep them; the tolerance is not used.
AcGePoint2d AcGePlanarEnt::closestParam(const AcGePoint3d& pnt, double) const {
  const AcGeVector3d d = pnt - mOrigin;
  return AcGePoint2d(d.dotProduct(mAxis1), d.dotProduct(mAxis2));
}

const AcGePlane AcGePlane::kXYPlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
const AcGePlane AcGePlane::kYZPlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
const AcGePlane AcGePlane::kZXPlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);

AcGePlane::AcGePlane() = default;
AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }
AcGePlane::AcGePlane(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV) { set(pntU, org, pntV); }
AcGePlane::AcGePlane(const AcGePoint3d& org, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  set(org, uAxis, vAxis);
}
AcGePlane::AcGePlane(double a, double b, double c, double d) { set(a, b, c, d); }

AcGePlane& AcGePlane::set(const AcGePoint3d& pnt, const AcGeVector3d& normal) {
  const AcGeVector3d n = normal.normal();
  mOrigin = pnt;
  mAxis1 = n.perpVector();
  // The second axis is n x axis1, so axis1, axis2 and n form a right-handed frame.
  mAxis2 = n.crossProduct(mAxis1).normal();
  return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& pntU, const AcGePoint3d& org, const AcGePoint3d& pntV) {
  // The u axis points from org toward pntU; pntV only fixes the side of the v axis, because the
  // three-vector set makes it perpendicular to u.
  return set(org, pntU - org, pntV - org);
}

AcGePlane& AcGePlane::set(const AcGePoint3d& org, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  mOrigin = org;
  mAxis1 = uAxis.normal();
  mAxis2 = perpUnit(vAxis, mAxis1);
  return *this;
}

AcGePlane& AcGePlane::set(double a, double b, double c, double d) {
  const AcGeVector3d n(a, b, c);
  const double nn = n.lengthSqrd();
  // A zero normal leaves the plane unchanged.
  if (nn == 0.0) return *this;
  // The origin is the point of the plane nearest the world origin: for (0, 0, 2, -4), nn = 4 and
  // the origin is (0, 0, 2), where 2 * 2 - 4 = 0.
  return set(AcGePoint3d::kOrigin - n * (d / nn), n);
}

double AcGePlane::signedDistanceTo(const AcGePoint3d& pnt) const { return (pnt - mOrigin).dotProduct(normal()); }

bool AcGePlane::intersectWith(const AcGePlane& other, AcGeLine3d& resultLine, const AcGeTol& tol) const {
  const AcGeVector3d n1 = normal(), n2 = other.normal();
  const AcGeVector3d dir = n1.crossProduct(n2);
  // Parallel or coincident planes give false and leave resultLine unchanged.
  if (dir.length() <= tol.equalVector()) return false;
  const double d1 = n1.dotProduct(mOrigin.asVector()), d2 = n2.dotProduct(other.mOrigin.asVector());
  // The point of the line nearest the world origin.
  const AcGeVector3d p = (n2.crossProduct(dir) * d1 + dir.crossProduct(n1) * d2) / dir.lengthSqrd();
  resultLine.set(AcGePoint3d::kOrigin + p, dir.normal());
  return true;
}

// ---- AcGeRevolvedSurface

void AcGeRevolvedSurface::setFrame(const AcGePoint3d& origin, const AcGeVector3d& axis, const AcGeVector3d& ref) {
  // The axis is stored unit, and the reference direction is made unit and perpendicular to it, so
  // that it starts the angle at zero.
  mOrigin = origin;
  mAxis = axis.normal();
  mRef = perpUnit(ref, mAxis);
}

void AcGeRevolvedSurface::setAxialRange(const AcGeInterval& range) {
  // Missing ends of the interval are stored as infinities, and getEnvelope turns them back into
  // open ends.
  mU0 = range.isBoundedBelow() ? range.lowerBound() : -kInf;
  mU1 = range.isBoundedAbove() ? range.upperBound() : kInf;
}

// angleIsU decides whether the stored U or V range is the angle, so the shared code works for
// either parameter layout.
void AcGeRevolvedSurface::profileRange(double& s0, double& s1) const {
  s0 = angleIsU() ? mV0 : mU0;
  s1 = angleIsU() ? mV1 : mU1;
}

void AcGeRevolvedSurface::angleRange(double& a0, double& a1) const {
  a0 = angleIsU() ? mU0 : mV0;
  a1 = angleIsU() ? mU1 : mV1;
}

void AcGeRevolvedSurface::getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const {
  setBox(intrvlU, mU0, mU1);
  setBox(intrvlV, mV0, mV1);
}

bool AcGeRevolvedSurface::evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const {
  // s is the profile parameter and th the turning angle.
  const double s = angleIsU() ? v : u, th = angleIsU() ? u : v;
  double rho[4], z[4];
  profile(s, rho, z);
  const AcGeVector3d y = mAxis.crossProduct(mRef);
  // k-th derivative of the unit radial direction: a turn by k quarter turns.
  AcGeVector3d e[4];
  // The k-th derivative of cos/sin of th is the same pair shifted by k quarter turns, so e[k] is
  // the k-th derivative of the radial direction.
  for (int k = 0; k < 4; ++k) e[k] = mRef * std::cos(th + k * 0.5 * kPi) + y * std::sin(th + k * 0.5 * kPi);
  // d^a/ds^a d^b/dth^b of origin + axis z(s) + rho(s) E(th).
  auto partial = [&](int a, int b) { return (b == 0 ? mAxis * z[a] : AcGeVector3d()) + e[b] * rho[a]; };
  out[0] = mOrigin.asVector() + partial(0, 0);
  int idx = 1;
  // Partials are written in the order Su, Sv, Suu, Suv, Svv, then the third orders, up to 10
  // entries; orders above 3 are not filled.
  for (int d = 1; d <= std::min(derivOrd, 3); ++d)
    for (int j = 0; j <= d; ++j) {
      // j derivatives in v, d - j in u.
      const int du = d - j, dv = j;
      out[idx++] = angleIsU() ? partial(dv, du) : partial(du, dv);
    }
  return true;
}

AcGeEntity3d& AcGeRevolvedSurface::transformBy(const AcGeMatrix3d& xfm) {
  // mRef is a unit vector, so f is how much the transform stretches the reference direction;
  // scaleSizes uses it to scale the radii and lengths.
  const AcGeVector3d r = xfm * mRef;
  const double f = r.length();
  mOrigin.transformBy(xfm);
  const AcGeVector3d a = (xfm * mAxis).normal();
  mRef = perpUnit(r, a);
  mAxis = a;
  scaleSizes(f);
  return *this;
}

AcGePoint2d AcGeRevolvedSurface::closestParam(const AcGePoint3d& pnt, double) const {
  const AcGeVector3d d = pnt - mOrigin;
  const double axial = d.dotProduct(mAxis);
  const AcGeVector3d inPlane = d - mAxis * axial;
  double a0, a1, s0, s1;
  angleRange(a0, a1);
  profileRange(s0, s1);
  double th = a0;
  // A point on the axis has no angle, so the start angle a0 is used.
  if (inPlane.length() > 1e-15 * std::max(1.0, d.length())) {
    const AcGeVector3d y = mAxis.crossProduct(mRef);
    double ang = std::atan2(inPlane.dotProduct(y), inPlane.dotProduct(mRef));
    // Out-of-range angles move to the nearer end of the angle range.
    th = angleInto(ang, a0, a1);
  }
  // The profile problem in the half-plane of that angle.
  const AcGeVector3d e = mRef * std::cos(th) + mAxis.crossProduct(mRef) * std::sin(th);
  // The projection onto e is the radial distance within the half-plane at angle th.
  const double s = closestProfileParam(inPlane.dotProduct(e), axial, s0, s1);
  return angleIsU() ? AcGePoint2d(th, s) : AcGePoint2d(s, th);
}

// ---- AcGeSphere

AcGeSphere::AcGeSphere() { set(1.0, AcGePoint3d::kOrigin); }
AcGeSphere::AcGeSphere(double radius, const AcGePoint3d& center) { set(radius, center); }
AcGeSphere::AcGeSphere(double radius, const AcGePoint3d& center, const AcGeVector3d& northAxis,
                       const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                       double endAngleV) {
  set(radius, center, northAxis, refAxis, startAngleU, endAngleU, startAngleV, endAngleV);
}

AcGeSphere& AcGeSphere::set(double radius, const AcGePoint3d& center) {
  // A full sphere: latitude from -pi/2 to pi/2 in U and longitude from 0 to 2pi in V, around the Z
  // axis with the X axis as reference.
  return set(radius, center, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, -0.5 * kPi, 0.5 * kPi, 0.0, kTwoPi);
}

AcGeSphere& AcGeSphere::set(double radius, const AcGePoint3d& center, const AcGeVector3d& northAxis,
                            const AcGeVector3d& refAxis, double startAngleU, double endAngleU, double startAngleV,
                            double endAngleV) {
  mRadius = radius;
  setFrame(center, northAxis, refAxis);
  mU0 = startAngleU;
  mU1 = endAngleU;
  mV0 = startAngleV;
  mV1 = endAngleV;
  return *this;
}

bool AcGeSphere::isClosed(const AcGeTol& tol) const {
  // Closed only when both the full pi of latitude and the full 2pi of longitude are covered,
  // within tolerance.
  return mU1 - mU0 >= kPi - tol.equalVector() && mV1 - mV0 >= kTwoPi - tol.equalVector();
}

void AcGeSphere::profile(double s, double rho[4], double z[4]) const {
  const double c = std::cos(s), sn = std::sin(s), r = mRadius;
  // The meridian is a circle, rho = r cos s and z = r sin s, and entry k is its k-th derivative.
  rho[0] = r * c;  rho[1] = -r * sn;  rho[2] = -r * c;  rho[3] = r * sn;
  z[0] = r * sn;   z[1] = r * c;      z[2] = -r * sn;   z[3] = -r * c;
}

double AcGeSphere::closestProfileParam(double radial, double axial, double s0, double s1) const {
  // The latitude of the point's direction, clamped to the latitude range.
  return std::clamp(std::atan2(axial, radial), s0, s1);
}

// ---- AcGeCylinder

AcGeCylinder::AcGeCylinder() {
  set(1.0, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, AcGeInterval(0.0, 1.0), 0.0, kTwoPi);
}

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry) {
  set(radius, origin, axisOfSymmetry);
}

AcGeCylinder::AcGeCylinder(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                           const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle,
                           double endAngle) {
  set(radius, origin, axisOfSymmetry, refAxis, height, startAngle, endAngle);
}

// axisOfSymmetry.perpVector() provides the reference direction, and the angle covers a full turn.
AcGeCylinder& AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry) {
  // Unbounded along the axis.
  return set(radius, origin, axisOfSymmetry, axisOfSymmetry.perpVector(), AcGeInterval(), 0.0, kTwoPi);
}

AcGeCylinder& AcGeCylinder::set(double radius, const AcGePoint3d& origin, const AcGeVector3d& axisOfSymmetry,
                                const AcGeVector3d& refAxis, const AcGeInterval& height, double startAngle,
                                double endAngle) {
  mRadius = radius;
  setFrame(origin, axisOfSymmetry, refAxis);
  setAxialRange(height);
  mV0 = startAngle;
  mV1 = endAngle;
  return *this;
}

AcGeCylinder& AcGeCylinder::setHeight(const AcGeInterval& height) {
  setAxialRange(height);
  return *this;
}

bool AcGeCylinder::isClosed(const AcGeTol& tol) const { return mV1 - mV0 >= kTwoPi - tol.equalVector(); }

// s is the signed distance along the axis; the radius is constant.
void AcGeCylinder::profile(double s, double rho[4], double z[4]) const {
  rho[0] = mRadius;
  rho[1] = rho[2] = rho[3] = 0.0;
  z[0] = s;
  z[1] = 1.0;
  z[2] = z[3] = 0.0;
}

double AcGeCylinder::closestProfileParam(double, double axial, double s0, double s1) const {
  return std::clamp(axial, s0, s1);
}

// The angle range is not scaled; only the radius and the axial range, which are lengths.
void AcGeCylinder::scaleSizes(double f) {
  mRadius *= f;
  mU0 *= f;
  mU1 *= f;
}

// ---- AcGeCone

AcGeCone::AcGeCone() {
  set(mCos, mSin, AcGePoint3d::kOrigin, 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, AcGeInterval(-1.0, 0.0),
      0.0, kTwoPi);
}

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry) {
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry);
}

AcGeCone::AcGeCone(double cosineAngle, double sineAngle, const AcGePoint3d& baseOrigin, double baseRadius,
                   const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                   double startAngle, double endAngle) {
  set(cosineAngle, sineAngle, baseOrigin, baseRadius, axisOfSymmetry, refAxis, height, startAngle, endAngle);
}

AcGeCone& AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseCenter, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry) {
  // From the base to the apex.
  const double apexHeight = sineAngle != 0.0 ? -baseRadius * cosineAngle / sineAngle : -kInf;
  return set(cosineAngle, sineAngle, baseCenter, baseRadius, axisOfSymmetry, axisOfSymmetry.perpVector(),
             AcGeInterval(std::min(apexHeight, 0.0), std::max(apexHeight, 0.0)), 0.0, kTwoPi);
}

AcGeCone& AcGeCone::set(double cosineAngle, double sineAngle, const AcGePoint3d& baseCenter, double baseRadius,
                        const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, const AcGeInterval& height,
                        double startAngle, double endAngle) {
  // The pair is normalized, so only its ratio matters; (0, 0) gives cos 1 and sin 0.
  const double len = std::hypot(cosineAngle, sineAngle);
  mCos = len > 0.0 ? cosineAngle / len : 1.0;
  mSin = len > 0.0 ? sineAngle / len : 0.0;
  mBaseRadius = baseRadius;
  setFrame(baseCenter, axisOfSymmetry, refAxis);
  setAxialRange(height);
  mV0 = startAngle;
  mV1 = endAngle;
  return *this;
}

AcGeCone& AcGeCone::setHeight(const AcGeInterval& height) {
  setAxialRange(height);
  return *this;
}

double AcGeCone::halfAngle() const { return std::atan2(mSin, mCos); }

AcGePoint3d AcGeCone::apex() const {
  if (mSin == 0.0) return mOrigin;
  // Lies baseRadius * cos / sin below the base origin along the axis; a zero sine returns the base
  // origin.
  return mOrigin - mAxis * (mBaseRadius * mCos / mSin);
}

bool AcGeCone::isClosed(const AcGeTol& tol) const { return mV1 - mV0 >= kTwoPi - tol.equalVector(); }

void AcGeCone::profile(double s, double rho[4], double z[4]) const {
  const double t = mCos != 0.0 ? mSin / mCos : 0.0;
  // The radius changes linearly by tan(half angle) per unit along the axis; with base radius 2 and
  // t = 1, s = -2 gives radius 0.
  rho[0] = mBaseRadius + s * t;
  rho[1] = t;
  rho[2] = rho[3] = 0.0;
  z[0] = s;
  z[1] = 1.0;
  z[2] = z[3] = 0.0;
}

double AcGeCone::closestProfileParam(double radial, double axial, double s0, double s1) const {
  // Foot of the perpendicular on the generator (baseRadius, 0) + s (tan, 1).
  const double t = mCos != 0.0 ? mSin / mCos : 0.0;
  // This minimizes the distance from (radial, axial) to (baseRadius + s t, s). For baseRadius 2, t
  // = 1 and the point (3, 1), s = 2 / 2 = 1, which gives the point itself.
  return std::clamp(((radial - mBaseRadius) * t + axial) / (t * t + 1.0), s0, s1);
}

void AcGeCone::scaleSizes(double f) {
  mBaseRadius *= f;
  mU0 *= f;
  mU1 *= f;
}

// ---- AcGeTorus

AcGeTorus::AcGeTorus() { set(2.0, 1.0, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis); }

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                     const AcGeVector3d& axisOfSymmetry) {
  set(majorRadius, minorRadius, origin, axisOfSymmetry);
}

AcGeTorus::AcGeTorus(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                     const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, double startAngleU,
                     double endAngleU, double startAngleV, double endAngleV) {
  set(majorRadius, minorRadius, origin, axisOfSymmetry, refAxis, startAngleU, endAngleU, startAngleV, endAngleV);
}

AcGeTorus& AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                          const AcGeVector3d& axisOfSymmetry) {
  // A full torus: both angles cover 0 to 2pi.
  return set(majorRadius, minorRadius, origin, axisOfSymmetry, axisOfSymmetry.perpVector(), 0.0, kTwoPi, 0.0, kTwoPi);
}

AcGeTorus& AcGeTorus::set(double majorRadius, double minorRadius, const AcGePoint3d& origin,
                          const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis, double startAngleU,
                          double endAngleU, double startAngleV, double endAngleV) {
  mMajorRadius = majorRadius;
  mMinorRadius = minorRadius;
  setFrame(origin, axisOfSymmetry, refAxis);
  mU0 = startAngleU;
  mU1 = endAngleU;
  mV0 = startAngleV;
  mV1 = endAngleV;
  return *this;
}

void AcGeTorus::profile(double s, double rho[4], double z[4]) const {
  const double c = std::cos(s), sn = std::sin(s), r = mMinorRadius;
  // The profile is a circle of the minor radius centered at the major radius; entry k is its k-th
  // derivative.
  rho[0] = mMajorRadius + r * c;  rho[1] = -r * sn;  rho[2] = -r * c;  rho[3] = r * sn;
  z[0] = r * sn;                  z[1] = r * c;      z[2] = -r * sn;   z[3] = -r * c;
}

double AcGeTorus::closestProfileParam(double radial, double axial, double s0, double s1) const {
  // The tube angle is periodic, so it is wrapped into the range instead of clamped.
  return angleInto(std::atan2(axial, radial - mMajorRadius), s0, s1);
}

// ---- AcGePointOnSurface

AcGePoint3d AcGePointOnSurface::point() const { return mSurface ? mSurface->evalPoint(mParam) : AcGePoint3d(); }

AcGePoint3d AcGePointOnSurface::point(const AcGePoint2d& param) {
  // Only the parameter is stored; the surface set earlier is used.
  mParam = param;
  return point();
}

AcGePoint3d AcGePointOnSurface::point(const AcGeSurface& surf, const AcGePoint2d& param) {
  // Keeps only the address of surf, so surf must outlive this object's later calls.
  mSurface = &surf;
  return point(param);
}

AcGeVector3d AcGePointOnSurface::normal() const {
  if (!mSurface) return AcGeVector3d();
  AcGeVector3dArray d;
  AcGeVector3d n;
  // Derivative order 1 is passed, so the normal follows the surface's rules for poles and
  // reversal; the derivatives are dropped.
  mSurface->evalPoint(mParam, 1, d, n);
  return n;
}

AcGeVector3d AcGePointOnSurface::normal(const AcGePoint2d& param) {
  mParam = param;
  return normal();
}

AcGeVector3d AcGePointOnSurface::normal(const AcGeSurface& surf, const AcGePoint2d& param) {
  mSurface = &surf;
  return normal(param);
}

namespace {

// Partial of the given orders from the evaluation order S, Su, Sv, Suu, Suv, Svv, ...
AcGeVector3d partialOf(const AcGeSurface* s, const AcGePoint2d& uv, int du, int dv) {
  // Partials of order 0 or above 3 come back as zero vectors.
  const int d = du + dv;
  if (!s || d < 1 || d > 3) return AcGeVector3d();
  AcGeVector3d out[10];
  if (!s->evaluate(uv.x, uv.y, d, out)) return AcGeVector3d();
  // Partials of total order d start at index d(d + 1) / 2, ordered by rising dv: for Suv, d = 2,
  // so 3 + 1 = 4.
  return out[d * (d + 1) / 2 + dv];
}

}  // namespace

AcGeVector3d AcGePointOnSurface::uDeriv(int order) const { return partialOf(mSurface, mParam, order, 0); }
AcGeVector3d AcGePointOnSurface::uDeriv(int order, const AcGePoint2d& param) {
  mParam = param;
  return uDeriv(order);
}
AcGeVector3d AcGePointOnSurface::vDeriv(int order) const { return partialOf(mSurface, mParam, 0, order); }
AcGeVector3d AcGePointOnSurface::vDeriv(int order, const AcGePoint2d& param) {
  mParam = param;
  return vDeriv(order);
}
AcGeVector3d AcGePointOnSurface::mixedPartial() const { return partialOf(mSurface, mParam, 1, 1); }
AcGeVector3d AcGePointOnSurface::mixedPartial(const AcGePoint2d& param) {
  mParam = param;
  return mixedPartial();
}

bool AcGePointOnSurface::isSingular(const AcGeTol& tol) const {
  // Singular where Su x Sv has zero length within tolerance, such as at a sphere pole.
  return uDeriv(1).crossProduct(vDeriv(1)).isZeroLength(tol);
}
