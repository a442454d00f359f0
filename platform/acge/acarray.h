// AcArray<T>: the host's growable array. Indices are int; the logical length is the
// number of elements in use.
#pragma once

#include <algorithm>
#include <cassert>
#include <vector>

template <class T>
class AcArray {
 public:
  // The grow length is only stored and reported back; std::vector decides how the array actually
  // grows.
  AcArray(int physicalLength = 0, int growLength = 8) : mGrowLength(growLength) {
    if (physicalLength > 0) mData.reserve(static_cast<size_t>(physicalLength));
  }
  // The default grow length of 8 comes from the member initialiser.
  AcArray(const T* source, int count) : mData(source, source + count) {}

  // Element access; indices are checked in debug builds only, as in the host.
  T& operator[](int i) {
    assert(i >= 0 && i < length());
    return mData[static_cast<size_t>(i)];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < length());
    return mData[static_cast<size_t>(i)];
  }
  T& at(int i) { return (*this)[i]; }
  const T& at(int i) const { return (*this)[i]; }
  T& first() { return (*this)[0]; }
  const T& first() const { return (*this)[0]; }
  T& last() { return (*this)[length() - 1]; }
  const T& last() const { return (*this)[length() - 1]; }

  AcArray& setAt(int i, const T& value) {
    (*this)[i] = value;
    return *this;
  }
  AcArray& setAll(const T& value) {
    std::fill(mData.begin(), mData.end(), value);
    return *this;
  }

  // Returns the index of the new element, which is the old length.
  int append(const T& value) {
    mData.push_back(value);
    return length() - 1;
  }
  AcArray& append(const AcArray& other) {
    mData.insert(mData.end(), other.mData.begin(), other.mData.end());
    return *this;
  }
  AcArray& insertAt(int i, const T& value) {
    assert(i >= 0 && i <= length());
    mData.insert(mData.begin() + i, value);
    return *this;
  }
  AcArray& removeAt(int i) {
    assert(i >= 0 && i < length());
    mData.erase(mData.begin() + i);
    return *this;
  }
  // Removes only the first match at or after start; returns false and leaves the array as it was
  // when there is none.
  bool remove(const T& value, int start = 0) {
    int i = -1;
    if (!find(value, i, start)) return false;
    removeAt(i);
    return true;
  }
  AcArray& removeFirst() { return removeAt(0); }
  AcArray& removeLast() { return removeAt(length() - 1); }
  // Both ends are inclusive: from = 1, to = 3 removes three elements.
  AcArray& removeSubArray(int from, int to) {
    assert(from >= 0 && from <= to && to < length());
    mData.erase(mData.begin() + from, mData.begin() + to + 1);
    return *this;
  }
  AcArray& removeAll() {
    mData.clear();
    return *this;
  }

  bool contains(const T& value, int start = 0) const {
    int i = -1;
    return find(value, i, start);
  }
  bool find(const T& value, int& foundAt, int start = 0) const {
    // A negative start is treated as 0. On a miss foundAt is left untouched, so callers start it
    // at -1.
    for (int i = std::max(start, 0); i < length(); ++i) {
      if (mData[static_cast<size_t>(i)] == value) {
        foundAt = i;
        return true;
      }
    }
    return false;
  }
  int find(const T& value) const {
    int i = -1;
    return find(value, i, 0) ? i : -1;
  }

  int length() const { return static_cast<int>(mData.size()); }
  int logicalLength() const { return length(); }
  // Reports the vector's capacity, which can exceed what setPhysicalLength asked for.
  int physicalLength() const { return static_cast<int>(mData.capacity()); }
  int growLength() const { return mGrowLength; }
  bool isEmpty() const { return mData.empty(); }
  // New elements are value-initialised.
  AcArray& setLogicalLength(int n) {
    mData.resize(static_cast<size_t>(std::max(n, 0)));
    return *this;
  }
  // Asking for less than the length drops the trailing elements. reserve never shrinks capacity,
  // so physicalLength() may stay above n.
  AcArray& setPhysicalLength(int n) {
    if (n < length()) mData.resize(static_cast<size_t>(std::max(n, 0)));
    mData.reserve(static_cast<size_t>(std::max(n, 0)));
    return *this;
  }
  AcArray& setGrowLength(int n) {
    mGrowLength = n;
    return *this;
  }
  AcArray& reverse() {
    std::reverse(mData.begin(), mData.end());
    return *this;
  }
  AcArray& swap(int i, int j) {
    std::swap((*this)[i], (*this)[j]);
    return *this;
  }

  // The pointer, like begin() and end(), is invalidated when an append or insert makes the vector
  // reallocate.
  T* asArrayPtr() { return mData.data(); }
  const T* asArrayPtr() const { return mData.data(); }

  bool operator==(const AcArray& other) const { return mData == other.mData; }
  bool operator!=(const AcArray& other) const { return !(*this == other); }

  // Range-for support.
  T* begin() { return mData.data(); }
  T* end() { return mData.data() + mData.size(); }
  const T* begin() const { return mData.data(); }
  const T* end() const { return mData.data() + mData.size(); }

 private:
  std::vector<T> mData;
  // Only reported back by growLength(); it changes nothing about growth.
  int mGrowLength = 8;
};
