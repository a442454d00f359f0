// AcGeInterval: a parameter range, possibly unbounded on either side.
#pragma once

#include "gegbl.h"

// The bounds count only where their flag is set. mLower and mUpper keep their stored values while
// the matching flag is false.
class AcGeInterval {
 public:
  // Unbounded on both sides.
  explicit AcGeInterval(double tol = 1.e-12) : mTol(tol) {}
  AcGeInterval(double lower, double upper, double tol = 1.e-12);
  // Bounded on one side only: boundedBelow true keeps bound as the lower bound.
  AcGeInterval(bool boundedBelow, double bound, double tol = 1.e-12);

  double lowerBound() const { return mLower; }
  double upperBound() const { return mUpper; }
  // Returns the lower bound, the single value of a singleton interval.
  double element() const { return mLower; }
  void getBounds(double& lower, double& upper) const { lower = mLower; upper = mUpper; }
  // Returns -1 when either side is unbounded, as a sentinel. Example: [2, 5] gives 3, while a
  // range bounded only below at 2 gives -1.
  double length() const { return isBounded() ? mUpper - mLower : -1.0; }
  double tolerance() const { return mTol; }

  AcGeInterval& set(double lower, double upper);
  AcGeInterval& set(bool boundedBelow, double bound);
  AcGeInterval& set();
  AcGeInterval& setUpper(double upper);
  AcGeInterval& setLower(double lower);
  AcGeInterval& setTolerance(double tol) { mTol = tol; return *this; }

  bool isBounded() const { return mHasLower && mHasUpper; }
  bool isBoundedAbove() const { return mHasUpper; }
  bool isBoundedBelow() const { return mHasLower; }
  bool isUnBounded() const { return !mHasLower && !mHasUpper; }
  // True when bounded and no wider than the tolerance. With the default 1e-12, [1, 1 + 1e-13] is a
  // singleton and [1, 1.001] is not.
  bool isSingleton() const { return isBounded() && mUpper - mLower <= mTol; }
  // Within the bounds up to the interval's tolerance.
  bool contains(double val) const;
  // Both checks apply the tolerance on either side of the bound, and the result is false whenever
  // that side is unbounded. Example: upper 5 accepts 5 + 5e-13 under the default tolerance.
  bool isEqualAtUpper(double val) const { return mHasUpper && val - mUpper <= mTol && mUpper - val <= mTol; }
  bool isEqualAtLower(double val) const { return mHasLower && val - mLower <= mTol && mLower - val <= mTol; }
  bool isEqualTo(const AcGeInterval& other) const;
  bool operator==(const AcGeInterval& other) const { return isEqualTo(other); }
  bool operator!=(const AcGeInterval& other) const { return !isEqualTo(other); }

 private:
  double mLower = 0.0;
  double mUpper = 0.0;
  // Both flags start false, which is why the default constructor yields an interval unbounded on
  // both sides.
  bool mHasLower = false;
  bool mHasUpper = false;
  double mTol = 1.e-12;
};
