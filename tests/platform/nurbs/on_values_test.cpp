// Value types: vectors, transforms, planes, lines, intervals.
#include <gtest/gtest.h>

#include <cmath>

#include "opennurbs.h"

namespace {

constexpr double kTight = 1e-14;  // a few roundings of unit-sized values

TEST(OnVector, UnitizeScalesOrZeroes) {
  struct Case {
    const char* name;
    ON_3dVector in;
    bool ok;
    ON_3dVector out;
  };
  // The tiny case would underflow and the huge case overflow if the components were squared
  // directly; both must still give a unit vector, while zero, infinite and NaN input must return
  // false and leave a zero vector.
  const Case cases[] = {
      {"ordinary", {3, 0, 4}, true, {0.6, 0, 0.8}},
      {"tiny but non-zero keeps its direction", {0, 1e-300, 0}, true, {0, 1, 0}},
      {"huge does not overflow", {1e300, 1e300, 0}, true, {std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"zero", {0, 0, 0}, false, {0, 0, 0}},
      {"infinite becomes zero", {INFINITY, 1, 0}, false, {0, 0, 0}},
      {"nan becomes zero", {NAN, 1, 0}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_3dVector v = c.in;
    EXPECT_EQ(v.Unitize(), c.ok);
    EXPECT_NEAR(v.x, c.out.x, kTight);
    EXPECT_NEAR(v.y, c.out.y, kTight);
    EXPECT_NEAR(v.z, c.out.z, kTight);
  }
}

TEST(OnVector, ProductsAndLengths) {
  const ON_3dVector a(1, 2, 3), b(-2, 0.5, 4);
  // 1 * -2 + 2 * 0.5 + 3 * 4 = 11.
  EXPECT_DOUBLE_EQ(ON_DotProduct(a, b), -2 + 1 + 12);
  EXPECT_DOUBLE_EQ(a * b, ON_DotProduct(a, b));
  const ON_3dVector c = ON_CrossProduct(a, b);
  // The cross product is square to both operands.
  EXPECT_DOUBLE_EQ(c * a, 0.0);
  EXPECT_DOUBLE_EQ(c * b, 0.0);
  EXPECT_EQ(ON_CrossProduct(ON_3dVector::XAxis, ON_3dVector::YAxis), ON_3dVector::ZAxis);
  // sqrt(4 + 9 + 36) = 7; the two points also differ by (2, 3, 6).
  EXPECT_DOUBLE_EQ(ON_3dVector(2, 3, 6).Length(), 7.0);
  EXPECT_DOUBLE_EQ(ON_3dPoint(1, 1, 1).DistanceTo(ON_3dPoint(3, 4, 7)), 7.0);
  EXPECT_EQ(ON_3dPoint(1, 2, 3) - ON_3dPoint(1, 1, 1), ON_3dVector(0, 1, 2));
}

TEST(OnXform, DefaultIsZeroTransformation) {
  const ON_Xform x;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(x.m_xform[i][j], (i == 3 && j == 3) ? 1.0 : 0.0);
  // every point goes to the origin
  EXPECT_EQ(x * ON_3dPoint(5, 6, 7), ON_3dPoint(0, 0, 0));
  const ON_Xform d(2.0);
  // The scalar constructor scales x, y and z by 2, so (1, 2, 3) maps to (2, 4, 6).
  EXPECT_EQ(d * ON_3dPoint(1, 2, 3), ON_3dPoint(2, 4, 6));
  EXPECT_TRUE(ON_Xform::IdentityTransformation.IsIdentity());
}

TEST(OnXform, TranslationMovesPointsNotVectors) {
  ON_Xform t;
  t.Translation(1, -2, 3);
  EXPECT_EQ(t * ON_3dPoint(1, 1, 1), ON_3dPoint(2, -1, 4));
  ON_3dPoint p(0, 0, 0);
  p.Transform(t);
  EXPECT_EQ(p, ON_3dPoint(1, -2, 3));
  // Vectors ignore the translation part, so (1, 1, 1) is unchanged.
  EXPECT_EQ(t * ON_3dVector(1, 1, 1), ON_3dVector(1, 1, 1));
  EXPECT_EQ(ON_Xform::TranslationTransformation(ON_3dVector(1, -2, 3)) * ON_3dPoint(1, 1, 1),
            ON_3dPoint(2, -1, 4));
  // composition applies the right factor first
  ON_Xform s(2.0);
  // s first: (2, 2, 2) + (1, -2, 3) = (3, 0, 5); t first would give (4, -2, 8).
  EXPECT_EQ((t * s) * ON_3dPoint(1, 1, 1), ON_3dPoint(3, 0, 5));
}

TEST(OnPlane, FromFrameOrthogonalisesY) {
  struct Case {
    const char* name;
    ON_3dVector x, y;
    bool valid;
    ON_3dVector ex, ey, ez;
  };
  const Case cases[] = {
      {"orthonormal input", {1, 0, 0}, {0, 1, 0}, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"skew y is made square to x", {2, 0, 0}, {5, 3, 0}, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"y below x turns the normal over", {0, 0, 3}, {1, 0, -7}, true, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"parallel directions", {1, 1, 0}, {-2, -2, 0}, false, {}, {}, {}},
      {"zero x", {0, 0, 0}, {0, 1, 0}, false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ON_Plane p(ON_3dPoint(1, 2, 3), c.x, c.y);
    EXPECT_EQ(p.IsValid(), c.valid);
    EXPECT_EQ(p.origin, ON_3dPoint(1, 2, 3));
    if (!c.valid) continue;
    EXPECT_NEAR((p.xaxis - c.ex).Length(), 0.0, kTight);
    EXPECT_NEAR((p.yaxis - c.ey).Length(), 0.0, kTight);
    EXPECT_NEAR((p.zaxis - c.ez).Length(), 0.0, kTight);
  }
  EXPECT_TRUE(ON_Plane().IsValid());
  EXPECT_EQ(ON_Plane().zaxis, ON_3dVector::ZAxis);
}

TEST(OnLine, DistanceToIsToTheInfiniteLine) {
  const ON_Line l(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0));
  struct Case {
    const char* name;
    ON_3dPoint p;
    double infinite, segment;
  };
  const Case cases[] = {
      {"beside the segment", {0.5, 2, 0}, 2, 2},
      {"beyond the end", {5, 0, 3}, 3, 5},
      {"on the chord", {0.25, 0, 0}, 0, 0},
      {"on the extension", {-4, 0, 0}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(l.DistanceTo(c.p), c.infinite, kTight);
    EXPECT_NEAR(l.MinimumDistanceTo(c.p), c.segment, kTight);
  }
  double t = 0;
  // The parameter is not clamped to the segment: (5, 1, 0) projects to t = 5.
  EXPECT_TRUE(l.ClosestPointTo(ON_3dPoint(5, 1, 0), &t));
  EXPECT_DOUBLE_EQ(t, 5.0);
}

TEST(OnInterval, DefaultIsUnsetAndParametersMap) {
  EXPECT_FALSE(ON_Interval().IsValid());
  EXPECT_FALSE(ON_Interval().IsIncreasing());
  const ON_Interval i(2, 6);
  EXPECT_TRUE(i.IsIncreasing());
  // 2 + 0.25 * 4 = 3, and (5 - 2) / 4 = 0.75.
  EXPECT_DOUBLE_EQ(i.ParameterAt(0.25), 3.0);
  EXPECT_DOUBLE_EQ(i.NormalizedParameterAt(5), 0.75);
  EXPECT_DOUBLE_EQ(i.Length(), 4.0);
  EXPECT_TRUE(i.Includes(6));
  // The second argument excludes the end points, so 6 no longer counts.
  EXPECT_FALSE(i.Includes(6, true));
  ON_Interval r = i;
  r.Reverse();
  // Reverse negates and swaps the ends: [2, 6] becomes [-6, -2].
  EXPECT_EQ(r, ON_Interval(-6, -2));
  EXPECT_FALSE(ON_Interval(3, 3).IsIncreasing());
  EXPECT_TRUE(ON_Interval(3, 1).IsDecreasing());
}

}  // namespace
