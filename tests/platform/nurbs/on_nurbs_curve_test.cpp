// NURBS curves: conventions, evaluation, trimming, splitting, reversing, shape tests and
// discontinuities.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "opennurbs.h"

namespace {

constexpr double kKeep = 1e-12;  // a piece agrees with its parent up to rounding

// A rational cubic with 6 control points, an interior double knot and uneven weights.
ON_NurbsCurve wavyCubic() {
  ON_NurbsCurve c(3, true, 4, 6);
  const double pts[6][4] = {{0, 0, 0, 1}, {1, 2, 0.5, 2}, {3, 3, -1, 0.5},
                            {4, 0, 2, 1.5}, {6, -1, 1, 1}, {7, 1, 0, 1}};
  for (int i = 0; i < 6; ++i)
    c.SetCV(i, ON_4dPoint(pts[i][0] * pts[i][3], pts[i][1] * pts[i][3], pts[i][2] * pts[i][3], pts[i][3]));
  const double knots[8] = {0, 0, 0, 1, 1, 3, 3, 3};
  for (int k = 0; k < 8; ++k) c.SetKnot(k, knots[k]);
  return c;
}

// Polyline through the points as an order-2 curve with knots 0, 1, 2, ...
ON_NurbsCurve polyline(const std::vector<ON_3dPoint>& p) {
  ON_NurbsCurve c(3, false, 2, static_cast<int>(p.size()));
  for (size_t i = 0; i < p.size(); ++i) {
    c.SetCV(static_cast<int>(i), p[i]);
    c.SetKnot(static_cast<int>(i), static_cast<double>(i));
  }
  return c;
}

void expectSamePoints(const ON_Curve& piece, const ON_Curve& whole, ON_Interval range) {
  for (int i = 0; i <= 40; ++i) {
    const double t = range.ParameterAt(i / 40.0);
    EXPECT_LE(piece.PointAt(t).DistanceTo(whole.PointAt(t)), kKeep) << "t=" << t;
  }
}

TEST(OnNurbsCurve, CreationConventions) {
  ON_NurbsCurve c;
  EXPECT_FALSE(c.Create(0, false, 3, 4));
  EXPECT_FALSE(c.Create(3, false, 1, 4));
  EXPECT_FALSE(c.Create(3, false, 4, 3));
  ASSERT_TRUE(c.Create(3, true, 4, 7));
  EXPECT_EQ(c.KnotCount(), 4 + 7 - 2);
  EXPECT_EQ(c.Degree(), 3);
  EXPECT_EQ(c.CVCount(), 7);

  // Euclidean points on a rational curve get weight 1 ...
  EXPECT_TRUE(c.SetCV(2, ON_4dPoint(2, 4, 6, 2)));
  EXPECT_TRUE(c.SetCV(2, ON_3dPoint(5, 6, 7)));
  EXPECT_EQ(c.Weight(2), 1.0);
  // ... homogeneous ones are stored as given
  EXPECT_TRUE(c.SetCV(3, ON_4dPoint(2, 4, 6, 2)));
  ON_3dPoint p;
  ON_4dPoint h;
  EXPECT_TRUE(c.GetCV(3, p));
  EXPECT_EQ(p, ON_3dPoint(1, 2, 3));
  EXPECT_TRUE(c.GetCV(3, h));
  EXPECT_EQ(h, ON_4dPoint(2, 4, 6, 2));
  EXPECT_EQ(c.Weight(3), 2.0);
  // a zero weight has no Euclidean point
  c.SetCV(4, ON_4dPoint(1, 1, 1, 0));
  EXPECT_FALSE(c.GetCV(4, p));

  // knot indices past the count are refused
  EXPECT_TRUE(c.SetKnot(8, 1.0));
  EXPECT_FALSE(c.SetKnot(9, 1.0));
  EXPECT_FALSE(c.SetKnot(-1, 1.0));
  EXPECT_FALSE(c.SetCV(7, ON_3dPoint(0, 0, 0)));
  EXPECT_FALSE(c.GetCV(-1, h));

  // a non-rational curve divides homogeneous input and reports weight 1
  ON_NurbsCurve n(3, false, 2, 2);
  EXPECT_TRUE(n.SetCV(0, ON_4dPoint(2, 4, 6, 2)));
  n.GetCV(0, p);
  EXPECT_EQ(p, ON_3dPoint(1, 2, 3));
  EXPECT_FALSE(n.SetCV(1, ON_4dPoint(2, 4, 6, 0)));
  EXPECT_EQ(n.Weight(0), 1.0);
  n.GetCV(0, h);
  EXPECT_EQ(h.w, 1.0);
}

TEST(OnNurbsCurve, MadeRationalFromEuclideanPointsHasUnitWeights) {
  ON_NurbsCurve c = polyline({{0, 0, 0}, {1, 2, 3}, {4, 4, 4}});
  ASSERT_TRUE(c.MakeRational());
  EXPECT_TRUE(c.IsRational());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Weight(i), 1.0);
  ON_NurbsCurve d;
  d.Create(3, true, 3, 5);
  for (int i = 0; i < 5; ++i) d.SetCV(i, ON_3dPoint(i, i * i, 1));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d.Weight(i), 1.0);
}

TEST(OnNurbsCurve, ValidityFollowsKnotsAndWeights) {
  struct Case {
    const char* name;
    std::vector<double> knots;
    bool valid;
  };
  const Case cases[] = {
      {"clamped", {0, 0, 0, 1, 1.5, 2, 2, 2}, true},
      {"unclamped", {0, 1, 2, 3, 4, 5, 6, 7}, true},
      {"decreasing", {0, 0, 0, 2, 1, 3, 3, 3}, false},
      {"multiplicity above the degree", {0, 0, 0, 1, 1, 1, 1, 2}, false},
      {"empty first span", {0, 1, 2, 2, 3, 4, 5, 6}, false},
      {"empty last span", {0, 1, 2, 3, 4, 4, 5, 6}, false},
      {"all zero", {0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_NurbsCurve n(2, false, 4, 6);
    for (int i = 0; i < 6; ++i) n.SetCV(i, ON_3dPoint(i, i % 2, 0));
    for (int k = 0; k < 8; ++k) n.SetKnot(k, c.knots[k]);
    EXPECT_EQ(n.IsValid(), c.valid);
  }
  // A rational two-point line with equal ends is no curve; a non-rational one passes.
  ON_NurbsCurve line(3, true, 2, 2);
  line.SetCV(0, ON_3dPoint(1, 1, 1));
  line.SetCV(1, ON_3dPoint(1, 1, 1));
  line.SetKnot(0, 0);
  line.SetKnot(1, 1);
  EXPECT_FALSE(line.IsValid());
  ON_NurbsCurve plain = polyline({{1, 1, 1}, {1, 1, 1}});
  EXPECT_TRUE(plain.IsValid());
  // interpolated control points with weights of opposite sign
  ON_NurbsCurve w = wavyCubic();
  w.SetCV(5, ON_4dPoint(-7, -1, 0, -1));
  EXPECT_FALSE(w.IsValid());
}

TEST(OnNurbsCurve, DerivativesAgreeWithFiniteDifferences) {
  const ON_NurbsCurve c = wavyCubic();
  ASSERT_TRUE(c.IsValid());
  // derivative d at t, evaluated from the given side
  auto der = [&](double t, int side, int d) {
    double v[4 * 3];
    EXPECT_TRUE(c.Evaluate(t, 3, 3, v, side));
    return ON_3dVector(v + 3 * d);
  };
  const double h = 1e-4;
  for (double t : {0.1, 0.5, 1.0, 1.7, 2.5, 2.95}) {
    for (int side : {-1, 1}) {
      for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(testing::Message() << "t=" << t << " side=" << side << " d=" << d);
        // second-order one-sided difference, staying in the span of the chosen side
        const double s = side * h;
        const ON_3dVector fd =
            (der(t, side, d) * -3.0 + der(t + s, side, d) * 4.0 - der(t + 2 * s, side, d)) / (2 * s);
        const ON_3dVector exact = der(t, side, d + 1);
        EXPECT_LE((fd - exact).Length(), 1e-5 * (1.0 + exact.Length()));
      }
    }
  }
  // the double knot at 1 of a cubic keeps the first derivative, not the second
  EXPECT_LE((der(1.0, -1, 1) - der(1.0, 1, 1)).Length(), 1e-12);
  EXPECT_GT((der(1.0, -1, 2) - der(1.0, 1, 2)).Length(), 1e-3);
  // a strided array gets the same values
  double packed[6], strided[10];
  ASSERT_TRUE(c.Evaluate(1.3, 1, 3, packed));
  ASSERT_TRUE(c.Evaluate(1.3, 1, 5, strided));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(packed[i], strided[i]);
    EXPECT_EQ(packed[3 + i], strided[5 + i]);
  }
  EXPECT_FALSE(c.Evaluate(1.3, 1, 2, strided));
}

TEST(OnNurbsCurve, PointsAtTheEndsAndFailures) {
  const ON_NurbsCurve c = wavyCubic();
  EXPECT_LE(c.PointAtStart().DistanceTo(ON_3dPoint(0, 0, 0)), 1e-15);
  EXPECT_LE(c.PointAtEnd().DistanceTo(ON_3dPoint(7, 1, 0)), 1e-15);
  EXPECT_EQ(ON_NurbsCurve().PointAt(0.5), ON_3dPoint::UnsetPoint);
  double t0 = 0, t1 = 0;
  EXPECT_TRUE(c.GetDomain(&t0, &t1));
  EXPECT_EQ(t0, 0.0);
  EXPECT_EQ(t1, 3.0);
  EXPECT_EQ(c.SpanCount(), 2);
  double spans[3];
  ASSERT_TRUE(c.GetSpanVector(spans));
  EXPECT_EQ(spans[0], 0.0);
  EXPECT_EQ(spans[1], 1.0);
  EXPECT_EQ(spans[2], 3.0);
}

TEST(OnNurbsCurve, TrimKeepsPointsAndExtendsOutside) {
  const ON_NurbsCurve whole = wavyCubic();
  struct Case {
    const char* name;
    ON_Interval range;
    bool ok;
  };
  const Case cases[] = {
      {"inside one span", {0.2, 0.7}, true},
      {"across the double knot", {0.5, 2.5}, true},
      {"from a knot", {1.0, 2.0}, true},
      {"whole domain", {0.0, 3.0}, true},
      // (not so far that the weight function changes sign: that curve runs through infinity)
      {"beyond the start", {-0.1, 1.5}, true},
      {"beyond both ends", {-0.1, 3.5}, true},
      {"decreasing", {2.0, 1.0}, false},
      {"empty", {1.0, 1.0}, false},
      {"unset", ON_Interval(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ON_NurbsCurve piece = whole;
    ASSERT_EQ(piece.Trim(c.range), c.ok);
    if (!c.ok) {
      EXPECT_EQ(piece.Domain(), whole.Domain());
      continue;
    }
    EXPECT_TRUE(piece.IsValid());
    EXPECT_EQ(piece.Domain(), c.range);
    // extrapolation continues the end spans' polynomials, which Evaluate also does
    expectSamePoints(piece, whole, c.range);
  }
}

TEST(OnNurbsCurve, SplitKeepsPointsAndRefuses) {
  const ON_NurbsCurve whole = wavyCubic();
  for (double t : {0.3, 1.0, 2.2}) {
    SCOPED_TRACE(t);
    ON_Curve* l = nullptr;
    ON_Curve* r = nullptr;
    ASSERT_TRUE(whole.Split(t, l, r));
    std::unique_ptr<ON_Curve> left(l), right(r);
    ASSERT_TRUE(ON_NurbsCurve::Cast(left.get()));
    EXPECT_EQ(left->Domain(), ON_Interval(0.0, t));
    EXPECT_EQ(right->Domain(), ON_Interval(t, 3.0));
    expectSamePoints(*left, whole, left->Domain());
    expectSamePoints(*right, whole, right->Domain());
  }
  // the curve itself may receive a piece
  ON_NurbsCurve self = whole;
  ON_Curve* l = nullptr;
  ON_Curve* r = &self;
  ASSERT_TRUE(self.Split(1.5, l, r));
  std::unique_ptr<ON_Curve> left(l);
  EXPECT_EQ(self.Domain(), ON_Interval(1.5, 3.0));
  expectSamePoints(self, whole, self.Domain());

  struct Refusal {
    const char* name;
    double t;
  };
  const Refusal refusals[] = {
      {"at the start", 0.0}, {"at the end", 3.0}, {"before the start", -1.0},
      {"after the end", 4.0}, {"rounding onto the end", 3.0 - 1e-12},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    ON_Curve* a = nullptr;
    ON_Curve* b = nullptr;
    EXPECT_FALSE(whole.Split(c.t, a, b));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
  }
  ON_LineCurve notNurbs;
  ON_Curve* a = &notNurbs;
  ON_Curve* b = nullptr;
  EXPECT_FALSE(whole.Split(1.5, a, b));
  ON_NurbsCurve same;
  a = &same;
  b = &same;
  EXPECT_FALSE(whole.Split(1.5, a, b));
  ON_NurbsCurve invalid(3, false, 3, 4);  // all knots zero
  a = b = nullptr;
  EXPECT_FALSE(invalid.Split(0.0, a, b));
}

TEST(OnNurbsCurve, ReverseMapsKnotsAndKeepsPoints) {
  const ON_NurbsCurve whole = wavyCubic();
  ON_NurbsCurve rev = whole;
  ASSERT_TRUE(rev.Reverse());
  EXPECT_EQ(rev.Domain(), ON_Interval(-3.0, 0.0));
  const int n = whole.KnotCount();
  for (int i = 0; i < n; ++i) EXPECT_EQ(rev.Knot(i), -whole.Knot(n - 1 - i));
  for (int i = 0; i <= 30; ++i) {
    const double t = 3.0 * i / 30;
    EXPECT_LE(rev.PointAt(-t).DistanceTo(whole.PointAt(t)), kKeep);
  }
  ON_4dPoint a, b;
  rev.GetCV(0, a);
  whole.GetCV(5, b);
  EXPECT_EQ(a, b);
}

TEST(OnNurbsCurve, SetDomainMapsKnotsAffinely) {
  ON_NurbsCurve c = wavyCubic();
  const ON_NurbsCurve whole = c;
  EXPECT_FALSE(c.SetDomain(2.0, 2.0));
  EXPECT_FALSE(c.SetDomain(ON_Interval(5.0, 1.0)));
  ASSERT_TRUE(c.SetDomain(10.0, 16.0));
  EXPECT_EQ(c.Domain(), ON_Interval(10.0, 16.0));
  EXPECT_DOUBLE_EQ(c.Knot(3), 12.0);
  for (int i = 0; i <= 30; ++i) {
    const double s = i / 30.0;
    EXPECT_LE(c.PointAt(10.0 + 6.0 * s).DistanceTo(whole.PointAt(3.0 * s)), kKeep);
  }
}

TEST(OnNurbsCurve, IsLinearTestsControlPoints) {
  struct Case {
    const char* name;
    std::vector<ON_3dPoint> pts;
    double tol;
    bool linear;
  };
  const Case cases[] = {
      {"straight", {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}, 1e-9, true},
      {"bent within tolerance", {{0, 0, 0}, {1, 1e-5, 0}, {2, 0, 0}}, 1e-4, true},
      {"bent beyond tolerance", {{0, 0, 0}, {1, 1e-3, 0}, {2, 0, 0}}, 1e-4, false},
      {"runs backwards", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}}, 1e-9, false},
      {"overshoots the end", {{0, 0, 0}, {1.5, 0, 0}, {1, 0, 0}}, 1e-9, false},
      {"closed", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, 1e-9, false},
      {"two points", {{0, 0, 0}, {5, -1, 2}}, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polyline(c.pts).IsLinear(c.tol), c.linear);
  }
  // A curve whose points all lie on a line but whose control polygon bends is not linear.
  ON_NurbsCurve q(3, false, 3, 3);
  q.SetCV(0, ON_3dPoint(0, 0, 0));
  q.SetCV(1, ON_3dPoint(1, 1, 0));
  q.SetCV(2, ON_3dPoint(2, 0, 0));
  for (int k = 0; k < 4; ++k) q.SetKnot(k, k < 2 ? 0.0 : 1.0);
  EXPECT_FALSE(q.IsLinear(0.1));
  EXPECT_TRUE(q.IsLinear(1.01));
}

TEST(OnNurbsCurve, IsArcAcceptsExactArcsAndRefusesOthers) {
  const ON_Plane pl(ON_3dPoint(1, 1, 1), ON_3dVector(1, 0, 1), ON_3dVector(0, 1, 0));
  for (double deg : {30.0, 120.0, 250.0, 360.0}) {
    SCOPED_TRACE(deg);
    const ON_Arc src(pl, 5.0, deg * ON_PI / 180);
    ON_NurbsCurve nc;
    src.GetNurbForm(nc);
    ON_Arc found;
    ASSERT_TRUE(nc.IsArc(nullptr, &found, 1e-12));
    EXPECT_LE(found.Center().DistanceTo(src.Center()), 1e-12);
    EXPECT_NEAR(found.Radius(), 5.0, 1e-12);
    EXPECT_NEAR(found.AngleRadians(), deg * ON_PI / 180, 1e-12);
    EXPECT_LE(found.StartPoint().DistanceTo(src.StartPoint()), 1e-12);
    EXPECT_LE((found.Normal() - pl.zaxis).Length(), 1e-12);
    // with a plane given, the planarity test is skipped
    EXPECT_TRUE(nc.IsArc(&ON_Plane::World_xy, nullptr, 1e-12));
  }
  // Strict tolerance needs a rational curve; a loose one accepts a close polynomial fit.
  ON_NurbsCurve quarter;
  ON_Arc(ON_Plane::World_xy, 1.0, ON_PI / 2).GetNurbForm(quarter);
  ON_NurbsCurve poly(3, false, 3, 3);
  for (int i = 0; i < 3; ++i) {
    ON_3dPoint p;
    quarter.GetCV(i, p);
    poly.SetCV(i, p);
  }
  for (int k = 0; k < 4; ++k) poly.SetKnot(k, quarter.Knot(k));
  EXPECT_FALSE(poly.IsArc(nullptr, nullptr, 1e-12));
  EXPECT_FALSE(poly.IsArc(nullptr, nullptr, 1e-3));
  EXPECT_TRUE(poly.IsArc(nullptr, nullptr, 0.1));
  // straight, wavy and degree-1 curves are no arcs
  EXPECT_FALSE(polyline({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}).IsArc(nullptr, nullptr, 0.5));
  EXPECT_FALSE(wavyCubic().IsArc(nullptr, nullptr, 1e-3));
  // A curve off its plane by 1e-6 is no arc within 1e-8, unless a plane argument skips
  // that test (the samples must still lie on the fitted arc).
  ON_NurbsCurve lifted;
  ON_Arc(ON_Plane::World_xy, 1.0, ON_PI).GetNurbForm(lifted);
  ON_4dPoint top;
  lifted.GetCV(2, top);
  top.z = 1e-6;
  lifted.SetCV(2, top);
  EXPECT_FALSE(lifted.IsArc(nullptr, nullptr, 1e-8));
  EXPECT_TRUE(lifted.IsArc(nullptr, nullptr, 1e-5));
}

TEST(OnNurbsCurve, IsPlanarTestsControlPoints) {
  ON_NurbsCurve c = wavyCubic();
  EXPECT_FALSE(c.IsPlanar(nullptr, 1e-3));
  // Flatten it onto the plane z = 2 x - y + 1: planar whatever the weights.
  for (int i = 0; i < c.CVCount(); ++i) {
    ON_3dPoint p;
    c.GetCV(i, p);
    const double w = c.Weight(i);
    p.z = 2 * p.x - p.y + 1;
    c.SetCV(i, ON_4dPoint(p.x * w, p.y * w, p.z * w, w));
  }
  ON_Plane pl;
  ASSERT_TRUE(c.IsPlanar(&pl, 1e-12));
  const ON_3dVector n = ON_3dVector(2, -1, -1).UnitVector();
  EXPECT_NEAR(std::fabs(pl.zaxis * n), 1.0, 1e-12);
  EXPECT_LE(pl.origin.DistanceTo(c.PointAtStart()), 1e-15);
  // one control point off the plane by 1e-6: planar within 1e-5, not within 1e-7
  ON_4dPoint h;
  c.GetCV(2, h);
  h.z += 1e-6 * h.w;
  c.SetCV(2, h);
  EXPECT_TRUE(c.IsPlanar(nullptr, 1e-5));
  EXPECT_FALSE(c.IsPlanar(nullptr, 1e-7));
  // lines are planar
  EXPECT_TRUE(polyline({{0, 0, 0}, {1, 2, 3}}).IsPlanar(&pl));
}

TEST(OnNurbsCurve, C0SearchStopsAtCornersOnly) {
  // Corners at t = 1 and t = 2; a smooth bend at t = 3 (the tangent keeps its direction).
  const ON_NurbsCurve c =
      polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 0}, {4, 4, 0}, {5, 4, 0}});
  std::vector<double> found;
  double t0 = 0, t1 = 5, t = 0;
  while (c.GetNextDiscontinuity(ON::continuity::C0_continuous, t0, t1, &t, nullptr, nullptr,
                                0.9998476951563913, 1.490116119385e-8)) {
    found.push_back(t);
    t0 = t;
  }
  EXPECT_EQ(found, (std::vector<double>{1.0, 2.0, 4.0}));

  // Splitting there gives three pieces of a curve with two corners at interior knots.
  ON_NurbsCurve cubic(3, false, 3, 7);
  const ON_3dPoint pts[7] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}};
  for (int i = 0; i < 7; ++i) cubic.SetCV(i, pts[i]);
  const double knots[8] = {0, 0, 1, 1, 2, 2, 3, 3};
  for (int k = 0; k < 8; ++k) cubic.SetKnot(k, knots[k]);
  found.clear();
  t0 = 0;
  while (cubic.GetNextDiscontinuity(ON::C0_continuous, t0, 3, &t)) {
    found.push_back(t);
    t0 = t;
  }
  EXPECT_EQ(found, (std::vector<double>{1.0, 2.0}));

  // A smooth curve reports none; neither does the locus kind inside, only the end.
  EXPECT_FALSE(wavyCubic().GetNextDiscontinuity(ON::C0_continuous, 0, 3, &t));
  int dtype = -1;
  ASSERT_TRUE(cubic.GetNextDiscontinuity(ON::C0_locus_continuous, 0, 3, &t, nullptr, &dtype));
  EXPECT_EQ(t, 3.0);
  EXPECT_EQ(dtype, 0);
  // searching backwards finds the later corner first
  ASSERT_TRUE(cubic.GetNextDiscontinuity(ON::C0_continuous, 3, 0, &t));
  EXPECT_EQ(t, 2.0);
}

TEST(OnNurbsCurve, C1AndC2SearchesCompareDerivatives) {
  const ON_NurbsCurve c = wavyCubic();
  double t = 0;
  int dtype = -1;
  // a double knot of a cubic is a C2 candidate, not a C1 one
  EXPECT_FALSE(c.GetNextDiscontinuity(ON::C1_continuous, 0, 3, &t));
  ASSERT_TRUE(c.GetNextDiscontinuity(ON::C2_continuous, 0, 3, &t, nullptr, &dtype));
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(dtype, 2);
  // Cinfinity reports every interior knot
  ASSERT_TRUE(c.GetNextDiscontinuity(ON::Cinfinity_continuous, 0, 3, &t, nullptr, &dtype));
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(dtype, 3);
  // both limits are excluded
  EXPECT_FALSE(c.GetNextDiscontinuity(ON::C2_continuous, 1.0, 3, &t));
  EXPECT_FALSE(c.GetNextDiscontinuity(ON::C2_continuous, 0, 1.0, &t));
}

TEST(OnNurbsCurve, TransformMovesControlPoints) {
  ON_NurbsCurve c = wavyCubic();
  const ON_NurbsCurve whole = c;
  ON_Xform t;
  t.Translation(1, 2, 3);
  ASSERT_TRUE(c.Transform(t));
  for (double s : {0.0, 0.4, 1.6, 3.0})
    EXPECT_LE(c.PointAt(s).DistanceTo(whole.PointAt(s) + ON_3dVector(1, 2, 3)), 1e-13);
}

TEST(OnNurbsCurve, CastAndNurbForm) {
  std::unique_ptr<ON_Curve> curve(ON_NurbsCurve::New(3, false, 2, 2));
  EXPECT_TRUE(ON_NurbsCurve::Cast(curve.get()));
  ON_LineCurve lc;
  EXPECT_EQ(ON_NurbsCurve::Cast(&lc), nullptr);
  ON_NurbsCurve copy;
  const ON_NurbsCurve c = wavyCubic();
  EXPECT_EQ(c.GetNurbForm(copy), 1);
  expectSamePoints(copy, c, c.Domain());
  const ON_Interval sub(0.5, 2.0);
  EXPECT_EQ(c.GetNurbForm(copy, 0.0, &sub), 1);
  EXPECT_EQ(copy.Domain(), sub);
}

}  // namespace
