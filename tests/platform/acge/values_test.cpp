/*
 * Unit tests that pin down the behaviour of the geometry library's small value types: tolerances,
 * the dynamic array, vectors, matrices, knot vectors and intervals. Each test builds its values by
 * hand and compares the results with numbers worked out beforehand, mostly through EXPECT_NEAR
 * with bounds from 1e-15 to 1e-12. The tests share no state; the global tolerance is only read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AdAChar.h"
#include "acarray.h"
#include "adesk.h"
#include "gedblar.h"
#include "gegbl.h"
#include "geintrvl.h"
#include "gekvec.h"
#include "gemat3d.h"
#include "gepnt2d.h"
#include "gepnt3d.h"
#include "geplane.h"
#include "gept3dar.h"

namespace {

// Full double precision, so expected angles such as 3π/2 can be held to within 1e-12.
constexpr double kPi = 3.14159265358979323846;

TEST(AcGeTolerance, GlobalAndDefaultValues) {
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
  EXPECT_EQ(AcGeContext::gTol.equalVector(), 1e-12);
  AcGeTol t;
  t.setEqualPoint(0.5);
  EXPECT_EQ(t.equalPoint(), 0.5);
  // With equalPoint set to 0.5, points 0.4 apart count as equal and points 0.6 apart do not.
  EXPECT_TRUE(AcGePoint3d(1, 2, 3).isEqualTo(AcGePoint3d(1.4, 2, 3), t));
  EXPECT_FALSE(AcGePoint3d(1, 2, 3).isEqualTo(AcGePoint3d(1.6, 2, 3), t));
  // ACHAR is expected to be the wide character type, so a _T literal compares equal to the
  // matching L literal.
  EXPECT_EQ(sizeof(ACHAR), sizeof(wchar_t));
  EXPECT_EQ(std::wstring(_T("abc")), std::wstring(L"abc"));
}

TEST(AcArrayTest, GrowsRemovesAndFinds) {
  AcArray<int> a;
  EXPECT_TRUE(a.isEmpty());
  // append returns the index of the new element, 0 through 4 here.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.append(i * 10), i);
  a.insertAt(0, -1);
  a.removeAt(3);  // removes 20
  // After insertAt and removeAt the array is [-1, 0, 10, 30, 40], so index 3 holds 30 and 20 is
  // gone.
  ASSERT_EQ(a.length(), 5);
  EXPECT_EQ(a.logicalLength(), 5);
  EXPECT_EQ(a[0], -1);
  EXPECT_EQ(a.at(3), 30);
  EXPECT_TRUE(a.contains(40));
  EXPECT_FALSE(a.contains(20));
  int at = -1;
  EXPECT_TRUE(a.find(30, at));
  EXPECT_EQ(at, 3);
  EXPECT_EQ(a.find(99), -1);
  // Reversed, the array reads [40, 30, 10, 0, -1].
  a.reverse();
  EXPECT_EQ(a.first(), 40);
  EXPECT_EQ(a.last(), -1);
  // Growing the logical length to 7 is expected to zero the new slots; shrinking to 2 then drops
  // the tail.
  a.setLogicalLength(7);
  EXPECT_EQ(a[6], 0);
  a.setLogicalLength(2);
  EXPECT_EQ(a.length(), 2);
}

TEST(AcGeVector3dTest, AngleToWithReferenceRunsCounterClockwiseAboutIt) {
  struct Case {
    AcGeVector3d from, to, ref;
    double angle;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3 * kPi / 2},
      {{1, 0, 0}, {-std::cos(1e-3), std::sin(1e-3), 0}, {0, 0, 1}, kPi - 1e-3},
      {{1, 0, 0}, {-std::cos(1e-3), -std::sin(1e-3), 0}, {0, 0, 1}, kPi + 1e-3},
      {{1, 0, 0}, {1, -1, 0}, {0, 0, 1}, 7 * kPi / 4},
      {{2, 0, 0}, {5, 0, 0}, {0, 0, 1}, 0.0},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, kPi / 2},
      {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, 3 * kPi / 2},
  };
  // Each case checks the signed angle about ref, which must lie in [0, 2π), and checks that the
  // unsigned angleTo is the smaller of angle and 2π − angle. For example, (1,0,0) to (1,−1,0)
  // about +Z gives 7π/4, and unsigned it gives π/4. Flipping ref turns π/2 into 3π/2, and the
  // ±1e-3 cases fall on either side of π.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const double a = c.from.angleTo(c.to, c.ref);
    EXPECT_NEAR(a, c.angle, 1e-12);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
    EXPECT_NEAR(c.from.angleTo(c.to), std::min(c.angle, 2 * kPi - c.angle), 1e-12);
  }
}

TEST(AcGeVector3dTest, RotateByIsCounterClockwiseAboutTheAxis) {
  AcGeVector3d v(1, 0, 0);
  // The axis (0,0,2) is not unit length, yet the result is still a quarter turn about Z.
  v.rotateBy(kPi / 2, AcGeVector3d(0, 0, 2));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(0, 1, 0)));
  AcGeVector2d w(1, 0);
  w.rotateBy(kPi / 2);
  EXPECT_NEAR(w.x, 0, 1e-15);
  EXPECT_NEAR(w.y, 1, 1e-15);
  // The 2D angleTo is unsigned: from (1,0) to (0,−1) it gives π/2, not 3π/2.
  EXPECT_NEAR(AcGeVector2d(1, 0).angleTo(AcGeVector2d(0, -1)), kPi / 2, 1e-15);
}

TEST(AcGeVector3dTest, NormalizePerpAndProjection) {
  AcGeVector3d v(3, 4, 0);
  v.normalize();
  EXPECT_NEAR(v.length(), 1.0, 1e-15);
  AcGeVector3d zero;
  // Normalizing the zero vector leaves it at length zero instead of producing NaN.
  zero.normalize();
  EXPECT_EQ(zero.length(), 0.0);
  // The third normal lies close to −Z, which puts a nearly axis-aligned input to perpVector.
  for (const AcGeVector3d& n : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, 2, 3), AcGeVector3d(0, 1e-3, -1)}) {
    const AcGeVector3d p = n.perpVector();
    EXPECT_NEAR(p.length(), 1.0, 1e-14);
    EXPECT_NEAR(p.dotProduct(n), 0.0, 1e-14);
  }
  // Projecting onto the plane whose normal is (0,0,5) drops the Z part; the normal need not be
  // unit length.
  const AcGeVector3d proj = AcGeVector3d(1, 2, 3).orthoProject(AcGeVector3d(0, 0, 5));
  EXPECT_TRUE(proj.isEqualTo(AcGeVector3d(1, 2, 0)));
  const AcGePlane plane(AcGePoint3d(0, 0, 2), AcGeVector3d(0, 0, 1));
  EXPECT_TRUE(AcGePoint3d(1, 2, 7).orthoProject(plane).isEqualTo(AcGePoint3d(1, 2, 2)));
  // Angle on a plane: from the plane's first axis about its normal.
  const AcGePlane xy(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
  // (0,−1,5) lies 5 above the plane, and its in-plane part (0,−1) is three quarters of a turn from
  // X about Z.
  EXPECT_NEAR(AcGeVector3d(0, -1, 5).angleOnPlane(xy), 3 * kPi / 2, 1e-12);
}

TEST(AcGeMatrix3dTest, CoordSystemThenInverseRoundTrips) {
  const AcGePoint3d origin(5, -2, 1);
  AcGeVector3d x(1, 1, 0), y(-1, 1, 0), z(0, 0, 1);
  x.normalize();
  y.normalize();
  AcGeMatrix3d toWorld;
  // The frame is turned 45° about Z, so the local point (2,3,4) must land at origin + 2x + 3y +
  // 4z.
  toWorld.setCoordSystem(origin, x, y, z);
  const AcGeMatrix3d toLocal = toWorld.inverse();
  const AcGePoint3d local(2, 3, 4);
  AcGePoint3d world = local;
  world.transformBy(toWorld);
  EXPECT_TRUE(world.isEqualTo(origin + x * 2 + y * 3 + z * 4, AcGeTol()));
  AcGePoint3d back = world;
  back.transformBy(toLocal);
  EXPECT_NEAR(back.distanceTo(local), 0.0, 1e-12);
  EXPECT_TRUE((toWorld * toLocal).isEqualTo(AcGeMatrix3d::kIdentity));
  AcGePoint3d o;
  AcGeVector3d a, b, c;
  toWorld.getCoordSystem(o, a, b, c);
  EXPECT_TRUE(o.isEqualTo(origin) && a.isEqualTo(x) && b.isEqualTo(y) && c.isEqualTo(z));
  // A frame that is neither unit nor orthogonal still inverts.
  AcGeMatrix3d skew;
  // The axes have lengths 2, √2 and √10 and are not mutually perpendicular.
  skew.setCoordSystem(origin, AcGeVector3d(2, 0, 0), AcGeVector3d(1, 1, 0), AcGeVector3d(0, 1, 3));
  AcGePoint3d p(1, 2, 3);
  p.transformBy(skew);
  p.transformBy(skew.inverse());
  EXPECT_NEAR(p.distanceTo(AcGePoint3d(1, 2, 3)), 0.0, 1e-12);
  AcGeMatrix3d t;
  t.setToTranslation(AcGeVector3d(1, 2, 3));
  // A translation moves points and leaves vectors unchanged.
  EXPECT_TRUE((t * AcGePoint3d(1, 1, 1)).isEqualTo(AcGePoint3d(2, 3, 4)));
  EXPECT_TRUE((t * AcGeVector3d(1, 1, 1)).isEqualTo(AcGeVector3d(1, 1, 1)));
}

TEST(AcGeKnotVectorTest, DistinctKnotsAndEnds) {
  AcGeKnotVector kv;
  EXPECT_EQ(kv.tolerance(), 1e-9);
  // 0.5 and 0.5 + 1e-10 differ by less than the knot tolerance of 1e-9, so they merge into one
  // distinct knot. The distinct knots are 0, 0.5, 1 and 2, with multiplicities 3, 2, 1 and 3. Raw
  // indexing still sees all nine entries, so index 5 holds 1.0.
  for (double k : {0.0, 0.0, 0.0, 0.5, 0.5 + 1e-10, 1.0, 2.0, 2.0, 2.0}) kv.append(k);
  EXPECT_EQ(kv.logicalLength(), 9);
  AcGeDoubleArray d;
  AcGeIntArray m;
  kv.getDistinctKnots(d, &m);
  ASSERT_EQ(d.length(), 4);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 0.5);
  EXPECT_EQ(d[3], 2.0);
  EXPECT_EQ(m[0], 3);
  EXPECT_EQ(m[1], 2);
  EXPECT_EQ(kv.startParam(), 0.0);
  EXPECT_EQ(kv.endParam(), 2.0);
  EXPECT_EQ(kv.multiplicityAt(0.5), 2);
  EXPECT_EQ(kv[5], 1.0);
}

TEST(AcGeIntervalTest, BoundsAndContains) {
  AcGeInterval iv(1e-12);
  EXPECT_FALSE(iv.isBounded());
  // Bounds given in reverse order are stored as lower 1 and upper 3.
  iv.set(3.0, 1.0);
  EXPECT_EQ(iv.lowerBound(), 1.0);
  EXPECT_EQ(iv.upperBound(), 3.0);
  EXPECT_EQ(iv.length(), 2.0);
  // contains allows the interval's 1e-12 tolerance: a value 1e-13 past the end is inside, and one
  // 1e-11 past it is not.
  EXPECT_TRUE(iv.contains(3.0 + 1e-13));
  EXPECT_FALSE(iv.contains(3.0 + 1e-11));
}

}  // namespace
