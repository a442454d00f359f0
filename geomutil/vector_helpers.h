// Plain three-component vectors with free helpers, a frame check for three points, and two
// small record helpers.
#pragma once

#include "opennurbs.h"

struct Vector3 {
  double x;
  double y;
  double z;
};

double vector3LengthSquared(const Vector3* v);
double vector3Length(const Vector3* v);
Vector3* vector3Negate(Vector3* v);
// Divides by the length; a vector of length exactly 0 is left as it is.
Vector3* vector3Normalize(Vector3* v);
// Scales to length L; a vector of length exactly 0 is left as it is.
Vector3* vector3ScaleTo(Vector3* v, double L);
Vector3* vector3Add(const Vector3* a, const Vector3* b, Vector3* out);
Vector3* vector3Subtract(const Vector3* a, const Vector3* b, Vector3* out);
double vector3Dot(const Vector3* a, const Vector3* b);
// out = a + t (b - a).
Vector3* vector3Lerp(const Vector3* a, const Vector3* b, double t, Vector3* out);
// out = s a + t b.
Vector3* vector3Combine(const Vector3* a, const Vector3* b, Vector3* out, double s, double t);
// Component by component.
Vector3* vector3Multiply(const Vector3* a, const Vector3* b, Vector3* out);
double vector3Distance(const Vector3* a, const Vector3* b);
// out may be a or b.
Vector3* vector3Cross(const Vector3* a, const Vector3* b, Vector3* out);
// Heap vectors (malloc); the owner releases them with free. Null when memory runs out.
Vector3* vector3New(double x, double y, double z);
Vector3* vector3Copy(const Vector3* v);

// Two 3D values stored one after the other.
struct Vector3Pair {
  Vector3 first;
  Vector3 second;
};
// Stores b first and a second: callers pass the pair's values end first.
Vector3Pair* vector3PairSet(Vector3Pair* pair, const Vector3* a, const Vector3* b);

// Leaves flag false when it is false on entry; otherwise sets it false when P0, P1, P2 do
// not span a frame (a leg shorter than 0.01, or the unit legs' cross product shorter than
// 0.01).
void frameFromThreePoints(bool& flag, const ON_3dPoint& P0, const ON_3dPoint& P1, const ON_3dPoint& P2);

// Lowers the element count of array by n, one step at a time, never below 0; n <= 0 does
// nothing. Works on any array with length() and setLogicalLength().
template <class Array>
void decrementCounter(Array& array, int n) {
  for (int i = 0; i < n; ++i) {
    const int count = array.length();
    if (count <= 0) return;
    array.setLogicalLength(count - 1);
  }
}
