/*
 * Free helpers over the plain Vector3 struct and a frame test for openNURBS points. The in-place
 * operations change the vector they are given and return it. The two-operand operations write into
 * a caller-given `out` and return it, so calls can be nested, as vector3Distance does. vector3New
 * and vector3Copy allocate with malloc. frameFromThreePoints only ever clears its flag, so several
 * checks can share one flag and a single false survives them all.
 */
#include "vector_helpers.h"

#include <cmath>
#include <cstdlib>

double vector3LengthSquared(const Vector3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }

double vector3Length(const Vector3* v) { return std::sqrt(vector3LengthSquared(v)); }

Vector3* vector3Negate(Vector3* v) {
  v->x = -v->x;
  v->y = -v->y;
  v->z = -v->z;
  return v;
}

Vector3* vector3Normalize(Vector3* v) {
  const double len = vector3Length(v);
  // Only the exact zero vector has no direction; tiny vectors are still scaled.
  if (len == 0.0) return v;
  v->x /= len;
  v->y /= len;
  v->z /= len;
  return v;
}

Vector3* vector3ScaleTo(Vector3* v, double L) {
  const double len = vector3Length(v);
  if (len == 0.0) return v;
  // For example (3, 4, 0) scaled to L = 10: len = 5, s = 2, giving (6, 8, 0); a negative L also
  // reverses the vector.
  const double s = L / len;
  v->x *= s;
  v->y *= s;
  v->z *= s;
  return v;
}

Vector3* vector3Add(const Vector3* a, const Vector3* b, Vector3* out) {
  out->x = a->x + b->x;
  out->y = a->y + b->y;
  out->z = a->z + b->z;
  return out;
}

Vector3* vector3Subtract(const Vector3* a, const Vector3* b, Vector3* out) {
  out->x = a->x - b->x;
  out->y = a->y - b->y;
  out->z = a->z - b->z;
  return out;
}

double vector3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

Vector3* vector3Lerp(const Vector3* a, const Vector3* b, double t, Vector3* out) {
  // t = 0 gives a and t = 1 gives b; a t outside [0, 1] extrapolates along the same line.
  out->x = a->x + t * (b->x - a->x);
  out->y = a->y + t * (b->y - a->y);
  out->z = a->z + t * (b->z - a->z);
  return out;
}

Vector3* vector3Combine(const Vector3* a, const Vector3* b, Vector3* out, double s, double t) {
  out->x = s * a->x + t * b->x;
  out->y = s * a->y + t * b->y;
  out->z = s * a->z + t * b->z;
  return out;
}

Vector3* vector3Multiply(const Vector3* a, const Vector3* b, Vector3* out) {
  out->x = a->x * b->x;
  out->y = a->y * b->y;
  out->z = a->z * b->z;
  return out;
}

double vector3Distance(const Vector3* a, const Vector3* b) {
  // d is only scratch space for the difference; vector3Subtract returns its address, so the length
  // is taken straight from it.
  Vector3 d;
  return vector3Length(vector3Subtract(a, b, &d));
}

Vector3* vector3Cross(const Vector3* a, const Vector3* b, Vector3* out) {
  // Computed into locals first so that out may alias a or b.
  const double x = a->y * b->z - a->z * b->y;
  const double y = a->z * b->x - a->x * b->z;
  const double z = a->x * b->y - a->y * b->x;
  out->x = x;
  out->y = y;
  out->z = z;
  return out;
}

Vector3* vector3New(double x, double y, double z) {
  // malloc rather than new, which is why the owner must release these with free and not delete.
  Vector3* v = static_cast<Vector3*>(std::malloc(sizeof(Vector3)));
  if (v == nullptr) return nullptr;
  v->x = x;
  v->y = y;
  v->z = z;
  return v;
}

Vector3* vector3Copy(const Vector3* v) { return vector3New(v->x, v->y, v->z); }

Vector3Pair* vector3PairSet(Vector3Pair* pair, const Vector3* a, const Vector3* b) {
  // Copied through locals so that a or b may point into the pair itself.
  const Vector3 ca = *a, cb = *b;
  pair->first = cb;
  pair->second = ca;
  return pair;
}

void frameFromThreePoints(bool& flag, const ON_3dPoint& P0, const ON_3dPoint& P1, const ON_3dPoint& P2) {
  if (!flag) return;
  // Legs and normal shorter than a hundredth do not give a usable frame.
  constexpr double kMinLeg = 0.01;
  ON_3dVector u = P1 - P0;
  ON_3dVector v = P2 - P0;
  if (u.Length() < kMinLeg || v.Length() < kMinLeg) {
    flag = false;
    return;
  }
  // With both legs unit, the cross product's length is the sine of the angle between them, so 0.01
  // rejects angles below about 0.57 degrees, and those near 180 degrees.
  u.Unitize();
  v.Unitize();
  if (ON_CrossProduct(u, v).Length() < kMinLeg) flag = false;
}
