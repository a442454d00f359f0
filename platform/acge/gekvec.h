// AcGeKnotVector: the full knot vector of a spline (every knot, both end knots included),
// with the tolerance under which two knots count as one.
#pragma once

#include "gedblar.h"
#include "geintarr.h"
#include "geintrvl.h"

class AcGeKnotVector {
 public:
  explicit AcGeKnotVector(double globalKnotTolerance = 1.e-9) : mTol(globalKnotTolerance) {}
  AcGeKnotVector(int size, int growSize, double globalKnotTolerance = 1.e-9);
  AcGeKnotVector(int size, const double source[], double globalKnotTolerance = 1.e-9);
  // Each distinct knot of src repeated plusMult more times.
  AcGeKnotVector(int plusMult, const AcGeKnotVector& src);
  AcGeKnotVector(const AcGeDoubleArray& dblArray, double globalKnotTolerance = 1.e-9);

  double& operator[](int i) { return mKnots[i]; }
  double operator[](int i) const { return mKnots[i]; }
  AcGeKnotVector& operator=(const AcGeDoubleArray& dblArray);

  bool isEqualTo(const AcGeKnotVector& other) const;
  // First and last knot of the vector.
  double startParam() const;
  double endParam() const;
  // Number of knots equal to the one at index i (or to param) within the tolerance.
  int multiplicityAt(int i) const;
  int multiplicityAt(double param) const;
  // Number of non-empty knot intervals.
  int numIntervals() const;
  // Index i with knot[i] <= param < knot[i + 1] among the knots of a curve of this order.
  int getInterval(int order, double param, AcGeInterval& interval) const;
  // The increasing distinct knots, and optionally how often each occurs.
  void getDistinctKnots(AcGeDoubleArray& knots, AcGeIntArray* multiplicity = nullptr) const;
  bool contains(double param) const;
  bool isOn(double knot) const;
  AcGeKnotVector& reverse();
  AcGeKnotVector& removeAt(int i);
  AcGeKnotVector& removeSubVector(int startIndex, int endIndex);
  AcGeKnotVector& insertAt(int i, double u, int multiplicity = 1);
  AcGeKnotVector& insert(double u);
  int append(double knot);
  AcGeKnotVector& append(const AcGeKnotVector& tail, double knotRatio = 0.0);
  int split(double param, AcGeKnotVector* pKnotHead, int multLast, AcGeKnotVector* pKnotTail,
            int multFirst) const;
  AcGeKnotVector& setInterval(const AcGeInterval& interval);
  AcGeKnotVector& set(int size, const double source[], double globalKnotTolerance = 1.e-9);

  const double* getPtr() const { return mKnots.asArrayPtr(); }
  const double* asArrayPtr() const { return mKnots.asArrayPtr(); }
  double* asArrayPtr() { return mKnots.asArrayPtr(); }
  const AcGeDoubleArray& getArray() const { return mKnots; }

  AcGeKnotVector& setLogicalLength(int n) { mKnots.setLogicalLength(n); return *this; }
  int length() const { return mKnots.length(); }
  int logicalLength() const { return mKnots.length(); }
  int physicalLength() const { return mKnots.physicalLength(); }
  AcGeKnotVector& setPhysicalLength(int n) { mKnots.setPhysicalLength(n); return *this; }
  bool isEmpty() const { return mKnots.isEmpty(); }
  int growLength() const { return mKnots.growLength(); }
  AcGeKnotVector& setGrowLength(int n) { mKnots.setGrowLength(n); return *this; }

  double tolerance() const { return mTol; }
  AcGeKnotVector& setTolerance(double tol) { mTol = tol; return *this; }

 private:
  AcGeDoubleArray mKnots;
  double mTol = 1.e-9;
};
