// AcGeMatrix3d.
#include <cmath>
#include <cstring>
#include <utility>

#include "gemat3d.h"
#include "geplane.h"

// Built by the default constructor, which fills in the identity.
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

// A fresh matrix is the identity, not zeros, so code that sets only some entries starts from
// identity.
AcGeMatrix3d::AcGeMatrix3d() { setToIdentity(); }

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1.0 : 0.0;
  return *this;
}

// Row-by-column product. Applied to a point, (A*B)p applies B first, then A.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += entry[r][k] * m.entry[k][c];
      out.entry[r][c] = s;
    }
  return out;
}

// This is this*m, so m acts first when the result transforms a point.
AcGeMatrix3d& AcGeMatrix3d::operator*=(const AcGeMatrix3d& m) { return *this = *this * m; }
// left acts after this matrix does.
AcGeMatrix3d& AcGeMatrix3d::preMultBy(const AcGeMatrix3d& left) { return *this = left * *this; }
AcGeMatrix3d& AcGeMatrix3d::postMultBy(const AcGeMatrix3d& right) { return *this = *this * right; }
AcGeMatrix3d& AcGeMatrix3d::setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) { return *this = a * b; }

// The axes fill the first three columns and the origin the fourth, so the matrix maps local
// coordinates to world. For example, (1,0,0) goes to origin plus xAxis. The axes are used as
// given, without normalising.
AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
  setToIdentity();
  for (unsigned r = 0; r < 3; ++r) {
    entry[r][0] = xAxis[r];
    entry[r][1] = yAxis[r];
    entry[r][2] = zAxis[r];
    entry[r][3] = origin[r];
  }
  return *this;
}

void AcGeMatrix3d::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const {
  origin = getCsOrigin();
  xAxis = getCsXAxis();
  yAxis = getCsYAxis();
  zAxis = getCsZAxis();
}

// These read back the columns that setCoordSystem wrote.
AcGePoint3d AcGeMatrix3d::getCsOrigin() const { return AcGePoint3d(entry[0][3], entry[1][3], entry[2][3]); }
AcGeVector3d AcGeMatrix3d::getCsXAxis() const { return AcGeVector3d(entry[0][0], entry[1][0], entry[2][0]); }
AcGeVector3d AcGeMatrix3d::getCsYAxis() const { return AcGeVector3d(entry[0][1], entry[1][1], entry[2][1]); }
AcGeVector3d AcGeMatrix3d::getCsZAxis() const { return AcGeVector3d(entry[0][2], entry[1][2], entry[2][2]); }

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

AcGeVector3d AcGeMatrix3d::translation() const { return AcGeVector3d(entry[0][3], entry[1][3], entry[2][3]); }

// Rotation about a unit axis (Rodrigues' formula); a zero axis leaves the identity. For example,
// pi/2 about Z gives c=0, s=1, entry[0][1]=-1 and entry[1][0]=1, which sends (1,0,0) to (0,1,0).
AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  setToIdentity();
  const AcGeVector3d k = axis.normal();
  if (k.isZeroLength()) return *this;
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double x = k.x, y = k.y, z = k.z;
  entry[0][0] = t * x * x + c;
  entry[0][1] = t * x * y - s * z;
  entry[0][2] = t * x * z + s * y;
  entry[1][0] = t * x * y + s * z;
  entry[1][1] = t * y * y + c;
  entry[1][2] = t * y * z - s * x;
  entry[2][0] = t * x * z - s * y;
  entry[2][1] = t * y * z + s * x;
  entry[2][2] = t * z * z + c;
  // Keep the centre fixed: T = c - R c.
  const AcGeVector3d rc = *this * center.asVector();
  entry[0][3] = center.x - rc.x;
  entry[1][3] = center.y - rc.y;
  entry[2][3] = center.z - rc.z;
  return *this;
}

// The map is p' = s p + c (1 - s), which keeps the centre fixed. For example, scale 2 about
// (1,1,1) puts -1 in each translation slot.
AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) {
  setToIdentity();
  for (unsigned r = 0; r < 3; ++r) {
    entry[r][r] = scale;
    entry[r][3] = center[r] * (1.0 - scale);
  }
  return *this;
}

// Builds I - 2 n n^T plus a translation of 2 d n, where d is the plane's offset along n. For
// example, the plane z = 5 with normal (0,0,1) maps z to 10 - z, so 7 goes to 3.
AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePlane& plane) {
  setToIdentity();
  const AcGeVector3d n = plane.normal();
  const AcGePoint3d o = plane.pointOnPlane();
  const double d = o.asVector().dotProduct(n);
  for (unsigned r = 0; r < 3; ++r) {
    for (unsigned c = 0; c < 3; ++c) entry[r][c] -= 2.0 * n[r] * n[c];
    entry[r][3] = 2.0 * d * n[r];
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                               const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                               const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                               const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
  AcGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  // from.inverse() takes world coordinates into the from frame and to takes them back out. A point
  // therefore keeps its local coordinates while moving from one frame to the other.
  return *this = to * from.inverse();
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  return AcGeMatrix3d().setToRotation(angle, axis, center);
}
AcGeMatrix3d AcGeMatrix3d::scaling(double scale, const AcGePoint3d& center) {
  return AcGeMatrix3d().setToScaling(scale, center);
}
AcGeMatrix3d AcGeMatrix3d::alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                         const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                         const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                         const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis) {
  return AcGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
                                           toYAxis, toZAxis);
}

// Gauss-Jordan runs on the augmented block [M | I], pivoting on the largest absolute entry in each
// column. A pivot at or below tol returns false and leaves inv untouched.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& inv, double tol) const {
  // Gauss-Jordan with partial pivoting on the full 4 x 4.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = entry[r][c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int piv = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[piv][col])) piv = r;
    if (std::fabs(a[piv][col]) <= tol) return false;
    if (piv != col)
      for (int c = 0; c < 8; ++c) std::swap(a[piv][c], a[col][c]);
    const double d = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= d;
    for (int r = 0; r < 4; ++r) {
      // Rows whose entry is already zero need no elimination, so they are skipped.
      if (r == col || a[r][col] == 0.0) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inv.entry[r][c] = a[r][c + 4];
  return true;
}

AcGeMatrix3d AcGeMatrix3d::inverse() const {
  AcGeMatrix3d inv;
  // With a tolerance of 0, only an exactly zero pivot fails. The matrix itself then comes back
  // without any error, and callers needing to know should use the bool overload.
  if (!inverse(inv, 0.0)) return *this;
  return inv;
}

AcGeMatrix3d& AcGeMatrix3d::invert() { return *this = inverse(); }

AcGeMatrix3d AcGeMatrix3d::transpose() const {
  AcGeMatrix3d t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.entry[r][c] = entry[c][r];
  return t;
}

AcGeMatrix3d& AcGeMatrix3d::transposeIt() { return *this = transpose(); }

// det3 is the 3 x 3 minor of rows 1 to 3 in the given columns, and the terms alternate in sign
// along row 0.
double AcGeMatrix3d::det() const {
  // Cofactor expansion along the first row of the 4 x 4.
  auto det3 = [this](int c0, int c1, int c2) {
    return entry[1][c0] * (entry[2][c1] * entry[3][c2] - entry[2][c2] * entry[3][c1]) -
           entry[1][c1] * (entry[2][c0] * entry[3][c2] - entry[2][c2] * entry[3][c0]) +
           entry[1][c2] * (entry[2][c0] * entry[3][c1] - entry[2][c1] * entry[3][c0]);
  };
  return entry[0][0] * det3(1, 2, 3) - entry[0][1] * det3(0, 2, 3) + entry[0][2] * det3(0, 1, 3) -
         entry[0][3] * det3(0, 1, 2);
}

// |det| is compared against the equal-point tolerance. A uniform scale s has det s^3, so scale
// 1e-4 gives 1e-12, which counts as singular at the default 1e-10.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalPoint(); }

// All 16 entries, translation included, must agree within the equal-vector tolerance.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - m.entry[r][c]) > tol.equalVector()) return false;
  return true;
}

// The result is divided by w only when w is neither 1 nor 0. Affine matrices give w = 1, so points
// pass through undivided.
AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) {
  double out[4];
  for (int r = 0; r < 4; ++r)
    out[r] = m.entry[r][0] * p.x + m.entry[r][1] * p.y + m.entry[r][2] * p.z + m.entry[r][3];
  if (out[3] != 1.0 && out[3] != 0.0) return AcGePoint3d(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
  return AcGePoint3d(out[0], out[1], out[2]);
}

// Only the 3 x 3 part is used, so translation never moves a vector.
AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) {
  return AcGeVector3d(m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z,
                      m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z,
                      m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z);
}
