// AcGeMatrix3d: a 4 x 4 affine transformation acting on column vectors.
#pragma once

#include "gepnt3d.h"
#include "gevec3d.h"

// Only declared, because setToMirroring takes the plane by reference.
class AcGePlane;

class AcGeMatrix3d {
 public:
  // The identity.
  AcGeMatrix3d();

  static const AcGeMatrix3d kIdentity;

  // There is no range check here, so row and col must each be 0 to 3.
  double operator()(unsigned int row, unsigned int col) const { return entry[row][col]; }
  double& operator()(unsigned int row, unsigned int col) { return entry[row][col]; }

  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& m);
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left);
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right);
  AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b);

  AcGeMatrix3d& setToIdentity();
  // Maps local coordinates to world: columns x, y, z and the origin.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                               const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                      AcGeVector3d& zAxis) const;
  AcGePoint3d getCsOrigin() const;
  AcGeVector3d getCsXAxis() const;
  AcGeVector3d getCsYAxis() const;
  AcGeVector3d getCsZAxis() const;
  // The setTo forms overwrite this matrix and return it for chaining, while the static forms of
  // the same name build and return a new matrix.
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  AcGeVector3d translation() const;
  // The center defaults to the world origin.
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                              const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToMirroring(const AcGePlane& plane);
  // From the frame (fromOrigin, fromX, fromY, fromZ) to the frame (toOrigin, ...).
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                   const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                   const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                   const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);

  static AcGeMatrix3d translation(const AcGeVector3d& v);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromXAxis,
                                    const AcGeVector3d& fromYAxis, const AcGeVector3d& fromZAxis,
                                    const AcGePoint3d& toOrigin, const AcGeVector3d& toXAxis,
                                    const AcGeVector3d& toYAxis, const AcGeVector3d& toZAxis);

  // The inverse; a singular matrix gives itself unchanged.
  AcGeMatrix3d inverse() const;
  // Works in place and returns this matrix, while the const inverse() leaves this one unchanged
  // and returns a new one; transposeIt and transpose split the same way.
  AcGeMatrix3d& invert();
  bool inverse(AcGeMatrix3d& inv, double tol) const;
  AcGeMatrix3d transpose() const;
  AcGeMatrix3d& transposeIt();
  double det() const;
  // The tolerance defaults to the shared AcGeContext::gTol. Pass one explicitly to change the
  // threshold for a single call.
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
  // Equality goes through isEqualTo with the default tolerance, so two matrices that differ only
  // slightly can compare equal.
  bool operator==(const AcGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix3d& m) const { return !isEqualTo(m); }

  // Row-major storage indexed [row][col]. Under the column-vector convention the translation sits
  // in entry[0..2][3], and an affine matrix has 0, 0, 0, 1 as its bottom row.
  double entry[4][4];
};
