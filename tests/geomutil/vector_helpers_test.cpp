/*
 * Checks the vector helpers and two small utilities. Each in-place helper is expected to return
 * the pointer it was given for output. Several cases check that an output may alias an input.
 * Table-driven tests run every row under SCOPED_TRACE, so a failure names its case.
 */
#include "vector_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "acarray.h"

namespace {

// EXPECT_DOUBLE_EQ allows only a few ULPs, so each expected value must be exactly representable or
// computed the same way as the helper.
void expectVec(const Vector3& v, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(v.x, x);
  EXPECT_DOUBLE_EQ(v.y, y);
  EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(Vector3Helpers, Arithmetic) {
  const Vector3 a{1, 2, 3}, b{4, 5, 6};
  Vector3 out{};
  EXPECT_EQ(vector3Add(&a, &b, &out), &out);
  expectVec(out, 5, 7, 9);
  EXPECT_EQ(vector3Subtract(&a, &b, &out), &out);
  expectVec(out, -3, -3, -3);
  EXPECT_EQ(vector3Multiply(&a, &b, &out), &out);
  expectVec(out, 4, 10, 18);
  // The weights scale a and b respectively: 2*(1,2,3) + 1*(4,5,6) = (6,9,12).
  EXPECT_EQ(vector3Combine(&a, &b, &out, 2, 1), &out);
  expectVec(out, 6, 9, 12);
  EXPECT_EQ(vector3Lerp(&a, &b, 0.5, &out), &out);
  expectVec(out, 2.5, 3.5, 4.5);
  vector3Lerp(&a, &b, 0.0, &out);
  expectVec(out, 1, 2, 3);
  vector3Lerp(&a, &b, 1.0, &out);
  expectVec(out, 4, 5, 6);
  EXPECT_DOUBLE_EQ(vector3Dot(&a, &b), 32.0);
  EXPECT_DOUBLE_EQ(vector3LengthSquared(&a), 14.0);
  // The difference is (3,3,3), so the squared distance is 27.
  EXPECT_DOUBLE_EQ(vector3Distance(&a, &b), std::sqrt(27.0));

  Vector3 v{3, -4, 0};
  EXPECT_DOUBLE_EQ(vector3Length(&v), 5.0);
  EXPECT_EQ(vector3Negate(&v), &v);
  expectVec(v, -3, 4, 0);
}

TEST(Vector3Helpers, CrossProductIsRightHandedAndMayOverwriteAnInput) {
  const Vector3 x{1, 0, 0}, y{0, 1, 0};
  Vector3 out{};
  EXPECT_EQ(vector3Cross(&x, &y, &out), &out);
  expectVec(out, 0, 0, 1);
  vector3Cross(&y, &x, &out);
  expectVec(out, 0, 0, -1);
  Vector3 a{1, 2, 3};
  const Vector3 b{4, 5, 6};
  // The output aliases the input a, so the helper must read all of a before writing. (2*6-3*5,
  // 3*4-1*6, 1*5-2*4) = (-3,6,-3).
  vector3Cross(&a, &b, &a);
  expectVec(a, -3, 6, -3);
}

TEST(Vector3Helpers, NormalizeAndScaleToLeaveTheZeroVectorAlone) {
  struct Case {
    const char* name;
    Vector3 v;
    double L;
    Vector3 unit, scaled;
  };
  // A length of 1e-150 squares to 1e-300, which is still a nonzero double, so the zero check must
  // not treat it as zero. A negative target length points the result the other way.
  const Case cases[] = {
      {"zero vector unchanged", {0, 0, 0}, 5, {0, 0, 0}, {0, 0, 0}},
      {"3-4-5", {3, 4, 0}, 10, {0.6, 0.8, 0}, {6, 8, 0}},
      {"tiny but not zero still scales", {1e-150, 0, 0}, 2, {1, 0, 0}, {2, 0, 0}},
      {"negative length reverses", {0, 0, 2}, -1, {0, 0, 1}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vector3 n = c.v, s = c.v;
    EXPECT_EQ(vector3Normalize(&n), &n);
    expectVec(n, c.unit.x, c.unit.y, c.unit.z);
    EXPECT_EQ(vector3ScaleTo(&s, c.L), &s);
    expectVec(s, c.scaled.x, c.scaled.y, c.scaled.z);
  }
}

TEST(Vector3Helpers, HeapVectorsAndPairs) {
  Vector3* v = vector3New(1, 2, 3);
  ASSERT_NE(v, nullptr);
  Vector3* c = vector3Copy(v);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, v);
  v->x = 9;
  expectVec(*c, 1, 2, 3);
  // Both vectors are released with std::free, matching how the helpers allocate them.
  std::free(v);
  std::free(c);

  const Vector3 a{1, 1, 1}, b{2, 2, 2};
  Vector3Pair pair{};
  // The second argument lands in first and the first argument in second. The swap below relies on
  // this order.
  EXPECT_EQ(vector3PairSet(&pair, &a, &b), &pair);
  expectVec(pair.first, 2, 2, 2);
  expectVec(pair.second, 1, 1, 1);
  // Swapping a pair in place through its own members.
  vector3PairSet(&pair, &pair.first, &pair.second);
  expectVec(pair.first, 1, 1, 1);
  expectVec(pair.second, 2, 2, 2);
}

TEST(FrameFromThreePoints, FlagDropsForDegenerateTriangles) {
  struct Case {
    const char* name;
    bool flagIn;
    ON_3dPoint P0, P1, P2;
    bool flagOut;
  };
  // The flag is cleared when either leg from P0 is shorter than 0.01, or when the sine between the
  // legs is below 0.01. It is never set from false. For (1,0.009), the sine is about 0.009, so the
  // flag drops. For (1,0.011), the sine is about 0.010999, so it holds.
  const Case cases[] = {
      {"right angle", true, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
      {"false stays false", false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false},
      {"P2 on the line through P0 and P1", true, {0, 0, 0}, {1, 0, 0}, {5, 0, 0}, false},
      {"P2 behind P0 on the line", true, {0, 0, 0}, {1, 1, 1}, {-2, -2, -2}, false},
      {"P1 within 0.01 of P0", true, {0, 0, 0}, {0.009, 0, 0}, {0, 1, 0}, false},
      {"P2 within 0.01 of P0", true, {1, 1, 1}, {2, 1, 1}, {1, 1.005, 1}, false},
      {"legs of exactly 0.01 are long enough", true, {0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, true},
      {"nearly parallel legs (sine below 0.01)", true, {0, 0, 0}, {1, 0, 0}, {1, 0.009, 0}, false},
      {"sine just above 0.01", true, {0, 0, 0}, {1, 0, 0}, {1, 0.011, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool flag = c.flagIn;
    frameFromThreePoints(flag, c.P0, c.P1, c.P2);
    EXPECT_EQ(flag, c.flagOut);
  }
}

TEST(DecrementCounter, NeverBelowZero) {
  struct Case {
    const char* name;
    int count, n, expected;
  };
  // decrementCounter drops n elements from the end, stopping at an empty array. An n of zero or
  // less leaves the array untouched.
  const Case cases[] = {
      {"count 2, n 5", 2, 5, 0}, {"count 5, n 2", 5, 2, 3}, {"n 0", 4, 0, 4},
      {"negative n", 4, -3, 4},  {"empty array", 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcArray<int> arr;
    // Distinct values 10+i let the loop below confirm that the leading elements survive in order.
    for (int i = 0; i < c.count; ++i) arr.append(10 + i);
    decrementCounter(arr, c.n);
    ASSERT_EQ(arr.length(), c.expected);
    for (int i = 0; i < c.expected; ++i) EXPECT_EQ(arr[i], 10 + i);
  }
}

}  // namespace
