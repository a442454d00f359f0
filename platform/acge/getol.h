// AcGeTol: the equal-point and equal-vector tolerances of a geometric comparison.
#pragma once

class AcGeTol {
 public:
  // The host defaults, the same as AcGeContext::gTol.
  constexpr AcGeTol() = default;
  constexpr AcGeTol(double equalPoint, double equalVector) : mEqualPoint(equalPoint), mEqualVector(equalVector) {}
  double equalPoint() const { return mEqualPoint; }
  double equalVector() const { return mEqualVector; }
  void setEqualPoint(double val) { mEqualPoint = val; }
  void setEqualVector(double val) { mEqualVector = val; }

 private:
  double mEqualPoint = 1e-10;
  double mEqualVector = 1e-12;
};
