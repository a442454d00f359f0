// AcGeInterval and AcGeKnotVector.
#include <algorithm>
#include <cmath>

#include "geintrvl.h"
#include "gekvec.h"

// The tolerance is set before set() orders the bounds, so contains and isEqualTo see it at once.
AcGeInterval::AcGeInterval(double lower, double upper, double tol) : mTol(tol) { set(lower, upper); }

AcGeInterval::AcGeInterval(bool boundedBelow, double bound, double tol) : mTol(tol) { set(boundedBelow, bound); }

// The two values may come in either order. For example, set(5, 2) gives [2, 5] with both ends
// bounded.
AcGeInterval& AcGeInterval::set(double lower, double upper) {
  mLower = std::min(lower, upper);
  mUpper = std::max(lower, upper);
  mHasLower = mHasUpper = true;
  return *this;
}

// Half-bounded: only one flag is set, while the bound is copied into both fields. For example,
// set(true, 3) gives [3, +inf).
AcGeInterval& AcGeInterval::set(bool boundedBelow, double bound) {
  mHasLower = boundedBelow;
  mHasUpper = !boundedBelow;
  mLower = mUpper = bound;
  return *this;
}

// Unbounded on both sides, so contains then returns true for any value.
AcGeInterval& AcGeInterval::set() {
  mHasLower = mHasUpper = false;
  mLower = mUpper = 0.0;
  return *this;
}

// Only the upper end changes. The bounds are not reordered, so an upper below mLower stays that
// way.
AcGeInterval& AcGeInterval::setUpper(double upper) {
  mUpper = upper;
  mHasUpper = true;
  return *this;
}

AcGeInterval& AcGeInterval::setLower(double lower) {
  mLower = lower;
  mHasLower = true;
  return *this;
}

// Each present bound is widened by mTol. With [0, 1] and mTol 1e-9, the value 1 + 5e-10 counts as
// inside.
bool AcGeInterval::contains(double val) const {
  if (mHasLower && val < mLower - mTol) return false;
  if (mHasUpper && val > mUpper + mTol) return false;
  return true;
}

// Both ends are compared with this interval's tolerance; o's own tolerance plays no part.
bool AcGeInterval::isEqualTo(const AcGeInterval& o) const {
  // The flags must match first; a missing bound on both sides means its value is never compared.
  if (mHasLower != o.mHasLower || mHasUpper != o.mHasUpper) return false;
  if (mHasLower && std::fabs(mLower - o.mLower) > mTol) return false;
  if (mHasUpper && std::fabs(mUpper - o.mUpper) > mTol) return false;
  return true;
}

// ---- AcGeKnotVector

AcGeKnotVector::AcGeKnotVector(int size, int growSize, double tol) : mKnots(size, growSize), mTol(tol) {}

AcGeKnotVector::AcGeKnotVector(int size, const double source[], double tol) : mTol(tol) { set(size, source, tol); }

// Raises the multiplicity of each distinct knot by plusMult, adding the copies after the last knot
// of each run. With plusMult 1, [0,0,1,2,2] becomes [0,0,0,1,1,2,2,2].
AcGeKnotVector::AcGeKnotVector(int plusMult, const AcGeKnotVector& src) : mTol(src.mTol) {
  for (int i = 0; i < src.length(); ++i) {
    mKnots.append(src[i]);
    // Neighbours within mTol count as one run, so the copies go only after the run's final member.
    const bool lastOfRun = i + 1 == src.length() || std::fabs(src[i + 1] - src[i]) > mTol;
    if (lastOfRun)
      for (int k = 0; k < plusMult; ++k) mKnots.append(src[i]);
  }
}

AcGeKnotVector::AcGeKnotVector(const AcGeDoubleArray& dblArray, double tol) : mKnots(dblArray), mTol(tol) {}

// Only the knot values are replaced; the tolerance already held is kept.
AcGeKnotVector& AcGeKnotVector::operator=(const AcGeDoubleArray& dblArray) {
  mKnots = dblArray;
  return *this;
}

// Unlike operator=, this replaces the tolerance along with the knots.
AcGeKnotVector& AcGeKnotVector::set(int size, const double source[], double tol) {
  mTol = tol;
  mKnots.setLogicalLength(0);
  for (int i = 0; i < size; ++i) mKnots.append(source[i]);
  return *this;
}

// Knots are compared position by position using this vector's tolerance.
bool AcGeKnotVector::isEqualTo(const AcGeKnotVector& o) const {
  if (length() != o.length()) return false;
  for (int i = 0; i < length(); ++i)
    if (std::fabs(mKnots[i] - o.mKnots[i]) > mTol) return false;
  return true;
}

// An empty vector reports 0 for both ends of its range.
double AcGeKnotVector::startParam() const { return isEmpty() ? 0.0 : mKnots.first(); }
double AcGeKnotVector::endParam() const { return isEmpty() ? 0.0 : mKnots.last(); }

// Every knot within mTol of param is counted, wherever it sits. For example, in [0,0,0.5,1,1] the
// value 1 gives 2.
int AcGeKnotVector::multiplicityAt(double param) const {
  int m = 0;
  for (int i = 0; i < length(); ++i)
    if (std::fabs(mKnots[i] - param) <= mTol) ++m;
  return m;
}

// An index out of range gives 0. Otherwise the result is the count for the value at i, so any
// member of a run reports the whole run.
int AcGeKnotVector::multiplicityAt(int i) const {
  if (i < 0 || i >= length()) return 0;
  return multiplicityAt(mKnots[i]);
}

// The count is the number of distinct knots less one. For example, [0,0,1,2,2] has {0,1,2} and so
// 2 intervals; empty gives 0.
int AcGeKnotVector::numIntervals() const {
  AcGeDoubleArray d;
  getDistinctKnots(d);
  return std::max(d.length() - 1, 0);
}

// The search is limited to the indices order-1 through n-order, and fewer than two knots gives -1.
// For example, with knots [0,0,0,1,2,2,2] and order 3, lo=2 and hi=4. For param 1.5, i steps to 3,
// giving [1, 2] and a return of 3. Values past either end clamp to the first or last span.
int AcGeKnotVector::getInterval(int order, double param, AcGeInterval& interval) const {
  const int n = length();
  if (n < 2) return -1;
  // These clamps keep i and i+1 valid even when the order exceeds the knot count.
  int lo = std::min(std::max(order - 1, 0), n - 2);
  int hi = std::max(n - order, lo + 1);
  hi = std::min(hi, n - 1);
  int i = lo;
  while (i + 1 < hi && param >= mKnots[i + 1]) ++i;
  interval.set(mKnots[i], mKnots[i + 1]);
  return i;
}

// Each knot is compared with the first value of the current run, not with its neighbour. With mTol
// 0.1, the knots 0, 0.08 and 0.16 give distinct values 0 and 0.16.
void AcGeKnotVector::getDistinctKnots(AcGeDoubleArray& knots, AcGeIntArray* multiplicity) const {
  knots.setLogicalLength(0);
  if (multiplicity) multiplicity->setLogicalLength(0);
  for (int i = 0; i < length(); ++i) {
    if (!knots.isEmpty() && std::fabs(mKnots[i] - knots.last()) <= mTol) {
      if (multiplicity) ++multiplicity->last();
      continue;
    }
    knots.append(mKnots[i]);
    if (multiplicity) multiplicity->append(1);
  }
}

bool AcGeKnotVector::contains(double param) const {
  return !isEmpty() && param >= startParam() - mTol && param <= endParam() + mTol;
}

bool AcGeKnotVector::isOn(double knot) const { return multiplicityAt(knot) > 0; }

// For example, [0,0,1,3,3] with a=0 and b=3 reverses to [3,3,1,0,0], and a+b-k then gives
// [0,0,2,3,3].
AcGeKnotVector& AcGeKnotVector::reverse() {
  // Mirror the spacing so the knots stay increasing over the same range.
  const double a = startParam(), b = endParam();
  mKnots.reverse();
  for (double& k : mKnots) k = a + b - k;
  return *this;
}

AcGeKnotVector& AcGeKnotVector::removeAt(int i) {
  mKnots.removeAt(i);
  return *this;
}

AcGeKnotVector& AcGeKnotVector::removeSubVector(int startIndex, int endIndex) {
  mKnots.removeSubArray(startIndex, endIndex);
  return *this;
}

// Each copy goes in at the same index, so the copies end up adjacent. No check keeps the knots
// sorted.
AcGeKnotVector& AcGeKnotVector::insertAt(int i, double u, int multiplicity) {
  for (int k = 0; k < multiplicity; ++k) mKnots.insertAt(i, u);
  return *this;
}

// The new knot goes after any equal knots. Inserting 1 into [0,1,2] lands at index 2, giving
// [0,1,1,2], and sorted input stays sorted.
AcGeKnotVector& AcGeKnotVector::insert(double u) {
  int i = 0;
  while (i < length() && mKnots[i] <= u) ++i;
  mKnots.insertAt(i, u);
  return *this;
}

int AcGeKnotVector::append(double knot) { return mKnots.append(knot); }

// If this vector is empty it takes the tail's knots but keeps its own tolerance. The tail's first
// knot is not merged with our last one. For example, ours [0,0,1,1] with tail [0,0,2,2] and ratio
// 3 gives scale 3*1/2 = 1.5, and appends 1,1,4,4.
AcGeKnotVector& AcGeKnotVector::append(const AcGeKnotVector& tail, double knotRatio) {
  if (isEmpty()) {
    mKnots = tail.mKnots;
    return *this;
  }
  if (tail.isEmpty()) return *this;
  // Scale the tail to continue from the last knot: knotRatio is its length over ours,
  // 0 keeps the tail's own spacing.
  const double a = endParam();
  const double span = tail.endParam() - tail.startParam();
  const double scale = (knotRatio > 0.0 && span > 0.0) ? knotRatio * (endParam() - startParam()) / span : 1.0;
  for (int i = 0; i < tail.length(); ++i) mKnots.append(a + (tail[i] - tail.startParam()) * scale);
  return *this;
}

// i is the first knot not below param-mTol, and j skips the knots within mTol of param. Head gets
// the knots before i plus multLast copies of param; tail gets multFirst copies plus the knots from
// j on. For example, [0,0,1,2,2] split at 1 with 2 and 2 gives head [0,0,1,1] and tail [1,1,2,2],
// and returns 2.
int AcGeKnotVector::split(double param, AcGeKnotVector* head, int multLast, AcGeKnotVector* tail,
                          int multFirst) const {
  int i = 0;
  while (i < length() && mKnots[i] < param - mTol) ++i;
  if (head) {
    head->mKnots.setLogicalLength(0);
    head->mTol = mTol;
    for (int k = 0; k < i; ++k) head->mKnots.append(mKnots[k]);
    for (int k = 0; k < multLast; ++k) head->mKnots.append(param);
  }
  int j = i;
  while (j < length() && mKnots[j] <= param + mTol) ++j;
  if (tail) {
    tail->mKnots.setLogicalLength(0);
    tail->mTol = mTol;
    for (int k = 0; k < multFirst; ++k) tail->mKnots.append(param);
    for (int k = j; k < length(); ++k) tail->mKnots.append(mKnots[k]);
  }
  return i;
}

// This is an affine remap of the knots onto the interval. An empty vector or a zero-length range
// is left alone. For example, [0,0,2,4,4] mapped onto [10,20] gives s=2.5 and [10,10,15,20,20].
AcGeKnotVector& AcGeKnotVector::setInterval(const AcGeInterval& interval) {
  const double a = startParam(), b = endParam();
  if (isEmpty() || b <= a) return *this;
  const double s = (interval.upperBound() - interval.lowerBound()) / (b - a);
  for (double& k : mKnots) k = interval.lowerBound() + (k - a) * s;
  return *this;
}
