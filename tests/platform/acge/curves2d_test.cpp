#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gearc2d.h"
#include "geell2d.h"
#include "gelnsg2d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(AcGeEllipArc2dTest, MeetsARayFromTheCentre) {
  const AcGeEllipArc2d ell(AcGePoint2d(0, 0), AcGeVector2d(1, 0), AcGeVector2d(0, 1), 3.0, 1.5, 0.0, 6.2831853);
  for (double ang : {0.3, 1.2, 2.0, 3.5, 5.9}) {
    SCOPED_TRACE(ang);
    const AcGeLineSeg2d ray(AcGePoint2d(0, 0), AcGePoint2d(30 * std::cos(ang), 30 * std::sin(ang)));
    int n = 0;
    AcGePoint2d p1, p2;
    ASSERT_TRUE(ell.intersectWith(ray, n, p1, p2));
    EXPECT_EQ(n, 1);
    EXPECT_NEAR(p1.x * p1.x / 9 + p1.y * p1.y / 2.25, 1.0, 1e-12);
    EXPECT_NEAR(std::atan2(p1.y, p1.x), ang > kPi ? ang - 2 * kPi : ang, 1e-12);
    const double t = ell.paramOf(p1);
    EXPECT_TRUE(ell.evalPoint(t).isEqualTo(p1));
    // The length up to the meeting point grows with the angle.
    AcGeInterval iv(1e-12);
    ell.getInterval(iv);
    EXPECT_EQ(iv.lowerBound(), 0.0);
    EXPECT_LT(ell.length(0.0, t), ell.length(iv.lowerBound(), iv.upperBound()));
  }
  // A segment through both sides: the first meeting point is the one met first.
  const AcGeLineSeg2d chord(AcGePoint2d(-5, 0.5), AcGePoint2d(5, 0.5));
  int n = 0;
  AcGePoint2d p1, p2;
  ASSERT_TRUE(ell.intersectWith(chord, n, p1, p2));
  EXPECT_EQ(n, 2);
  EXPECT_LT(p1.x, 0.0);
  EXPECT_GT(p2.x, 0.0);
  EXPECT_FALSE(ell.intersectWith(AcGeLineSeg2d(AcGePoint2d(0, 0), AcGePoint2d(1, 0)), n, p1, p2));
  EXPECT_EQ(n, 0);
}

TEST(AcGeEllipArc2dTest, CircleLengthIsRadiusTimesAngle) {
  const AcGeEllipArc2d circle(AcGePoint2d(1, 1), AcGeVector2d(1, 0), AcGeVector2d(0, 1), 2.0, 2.0, 0.0, 6.2831853);
  EXPECT_NEAR(circle.length(0.0, 1.0), 2.0, 1e-10);
  EXPECT_NEAR(circle.length(0.0, 6.2831853), 2 * 6.2831853, 1e-10);
}

// Perimeter of the ellipse with radii a and b by the arithmetic-geometric mean:
// 2 pi / M(a, b) * (a^2 - sum over n of 2^(n-1) c_n^2), c_0^2 = a^2 - b^2, c_(n+1) = (a_n - b_n) / 2.
double perimeter(double a, double b) {
  if (a < b) std::swap(a, b);
  const double a0 = a;
  double sum = 0.5 * (a - b) * (a + b), weight = 0.5;
  for (int n = 0; n < 60 && a != b; ++n) {
    const double c = 0.5 * (a - b);
    const double an = 0.5 * (a + b), bn = std::sqrt(a * b);
    a = an;
    b = bn;
    weight *= 2;
    sum += weight * c * c;
  }
  return 2 * kPi / a * (a0 * a0 - sum);
}

TEST(AcGeEllipArc2dTest, LengthWithRadiiAMillionApart) {
  // The ellipses of a cone record whose ratio is 1e6 (or 1e-6); the length returns, with
  // the perimeter's quarters and halves to the relative tolerance.
  struct Case {
    const char* name;
    double major, minor;
  } cases[] = {
      {"ratio 1e6", 20.0, 2e7},
      {"ratio 1e-6", 20.0, 2e-5},
      {"ratio 1e6 on a unit radius", 1.0, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcGeEllipArc2d ell(AcGePoint2d(0, 0), AcGeVector2d::kXAxis, AcGeVector2d::kYAxis, c.major, c.minor,
                             0.0, 2 * kPi);
    const double p = perimeter(c.major, c.minor);
    EXPECT_NEAR(ell.length(0.0, 2 * kPi), p, 1e-10 * p);
    EXPECT_NEAR(ell.length(0.0, kPi), p / 2, 1e-10 * p);
    EXPECT_NEAR(ell.length(0.0, kPi / 2), p / 4, 1e-10 * p);
  }
}

TEST(AcGeCircArc2dTest, ThroughThreePoints) {
  const AcGeCircArc2d ccw(AcGePoint2d(1, 0), AcGePoint2d(0, 1), AcGePoint2d(-1, 0));
  EXPECT_TRUE(ccw.center().isEqualTo(AcGePoint2d(0, 0)));
  EXPECT_NEAR(ccw.radius(), 1.0, 1e-15);
  EXPECT_FALSE(ccw.isClockWise());
  EXPECT_NEAR(ccw.length(ccw.startAng(), ccw.endAng()), kPi, 1e-12);
  const AcGeCircArc2d cw(AcGePoint2d(1, 0), AcGePoint2d(0, -1), AcGePoint2d(-1, 0));
  EXPECT_TRUE(cw.isClockWise());
  EXPECT_TRUE(cw.evalPoint(0.5 * (cw.startAng() + cw.endAng())).isEqualTo(AcGePoint2d(0, -1)));
  EXPECT_TRUE(cw.endPoint().isEqualTo(AcGePoint2d(-1, 0)));
  int n;
  AcGePoint2d p1, p2;
  ASSERT_TRUE(ccw.intersectWith(AcGeLineSeg2d(AcGePoint2d(0, -2), AcGePoint2d(0, 2)), n, p1, p2));
  EXPECT_EQ(n, 1);  // the lower half is not part of the arc
  EXPECT_TRUE(p1.isEqualTo(AcGePoint2d(0, 1)));
}

TEST(AcGeLineSeg2dTest, ParametersAndMeeting) {
  const AcGeLineSeg2d a(AcGePoint2d(0, 0), AcGePoint2d(4, 0)), b(AcGePoint2d(1, -1), AcGePoint2d(1, 1));
  AcGePoint2d p;
  ASSERT_TRUE(a.intersectWith(b, p));
  EXPECT_TRUE(p.isEqualTo(AcGePoint2d(1, 0)));
  EXPECT_NEAR(a.paramOf(AcGePoint2d(3, 0)), 0.75, 1e-15);
  EXPECT_NEAR(a.length(), 4.0, 1e-15);
  EXPECT_FALSE(a.intersectWith(AcGeLineSeg2d(AcGePoint2d(5, -1), AcGePoint2d(5, 1)), p));
}

}  // namespace
