#include "curve_helpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gearc3d.h"
#include "geell3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "gepoly3d.h"

namespace {

const double kPi = 3.14159265358979323846;
// Exact conversions (arcs, ellipses, lines) agree with their source to rounding.
const double kExact = 1e-9;
// A cubic through 50 or more samples of a conic of size ~10 stays this close to it.
const double kFitted = 1e-4;

AcGeNurbCurve3d* nurbs(int degree, const std::vector<double>& knots, const std::vector<AcGePoint3d>& pts) {
  AcGeKnotVector kv;
  for (double k : knots) kv.append(k);
  AcGePoint3dArray cp;
  for (const AcGePoint3d& p : pts) cp.append(p);
  return new AcGeNurbCurve3d(degree, kv, cp);
}

// Largest distance from points of `a` (at equal parameter steps) to the curve `b`.
double farthestFrom(const AcGeCurve3d& a, const AcGeCurve3d& b, int n = 200) {
  AcGeInterval range;
  a.getInterval(range);
  double worst = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = range.lowerBound() + (range.upperBound() - range.lowerBound()) * i / n;
    worst = std::max(worst, b.distanceTo(a.evalPoint(t)));
  }
  return worst;
}

double lengthOf(const AcGeCurve3d& c) {
  AcGeInterval range;
  c.getInterval(range);
  return c.length(range.lowerBound(), range.upperBound());
}

// Every point of `result` lies on `reference`, and it runs as far: the same shape. (The
// reference's closest points serve because they are exact for lines and conics.)
double shapeGap(const AcGeCurve3d& result, const AcGeCurve3d& reference) {
  return std::max(farthestFrom(result, reference), std::fabs(lengthOf(result) - lengthOf(reference)));
}

std::vector<double> knotsOf(const AcGeNurbCurve3d& c) {
  std::vector<double> k;
  for (int i = 0; i < c.numKnots(); ++i) k.push_back(c.knotAt(i));
  return k;
}

TEST(FitSampledNurbCurve, ResampledCurvesStayOnTheOriginal) {
  struct Case {
    const char* name;
    std::unique_ptr<AcGeCurve3d> curve;
    int samples;
  };
  std::vector<Case> cases;
  cases.push_back({"quarter arc", std::make_unique<AcGeCircArc3d>(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis,
                                                                   AcGeVector3d::kXAxis, 5.0, 0.0, kPi / 2),
                   50});
  cases.push_back({"tilted ellipse arc",
                   std::make_unique<AcGeEllipArc3d>(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 1).normal(),
                                                    AcGeVector3d::kYAxis, 8.0, 3.0, 0.5, 2.5),
                   60});
  cases.push_back({"cubic NURBS over [2, 7]",
                   std::unique_ptr<AcGeCurve3d>(nurbs(3, {2, 2, 2, 2, 4.5, 7, 7, 7, 7},
                                                      {{0, 0, 0}, {2, 4, 0}, {5, 5, 1}, {8, 1, 2}, {10, 0, 0}})),
                   80});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeNurbCurve3d> fit(fitSampledNurbCurve(c.samples, *c.curve, false, AcGeVector3d(), 0));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->degree(), 3);
    EXPECT_FALSE(fit->isRational());
    EXPECT_LT(shapeGap(*fit, *c.curve), kFitted);
    // Same interval, and the same parameter addresses the same sample.
    AcGeInterval mine, theirs;
    fit->getInterval(mine);
    c.curve->getInterval(theirs);
    EXPECT_NEAR(mine.lowerBound(), theirs.lowerBound(), 1e-12);
    EXPECT_NEAR(mine.upperBound(), theirs.upperBound(), 1e-12);
    EXPECT_LT(fit->evalPoint(theirs.lowerBound()).distanceTo(c.curve->evalPoint(theirs.lowerBound())), kExact);
    EXPECT_LT(fit->evalPoint(theirs.upperBound()).distanceTo(c.curve->evalPoint(theirs.upperBound())), kExact);
  }
}

TEST(FitSampledNurbCurve, KnotsRunOverTheCurvesOwnInterval) {
  std::unique_ptr<AcGeNurbCurve3d> line(nurbs(1, {2, 2, 5, 5}, {{0, 0, 0}, {3, 0, 0}}));
  std::unique_ptr<AcGeNurbCurve3d> fit(fitSampledNurbCurve(4, *line, false, AcGeVector3d(), 0));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->degree(), 3);
  const std::vector<double> k = knotsOf(*fit);
  ASSERT_EQ(k.size(), 8u);
  EXPECT_DOUBLE_EQ(k.front(), 2.0);
  EXPECT_DOUBLE_EQ(k.back(), 5.0);
  for (double t : {2.0, 3.0, 4.0, 5.0}) EXPECT_LT(fit->evalPoint(t).distanceTo(AcGePoint3d(t - 2, 0, 0)), kExact);
}

TEST(FitSampledNurbCurve, OffsetSamplesMoveSideways) {
  // normal x tangent = z x x = +y: the x axis moves onto y = 1.
  AcGeLineSeg3d axis(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  std::unique_ptr<AcGeNurbCurve3d> moved(fitSampledNurbCurve(6, axis, true, AcGeVector3d::kZAxis, 1.0));
  ASSERT_NE(moved, nullptr);
  EXPECT_LT(shapeGap(*moved, AcGeLineSeg3d(AcGePoint3d(0, 1, 0), AcGePoint3d(10, 1, 0))), kExact);

  // A counter-clockwise circle about +z: the side points to the centre, so a positive
  // distance shrinks the radius and a negative one grows it.
  AcGeCircArc3d circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 4.0);
  for (double d : {1.5, -1.5}) {
    SCOPED_TRACE(d);
    std::unique_ptr<AcGeNurbCurve3d> off(fitSampledNurbCurve(100, circle, true, AcGeVector3d::kZAxis, d));
    ASSERT_NE(off, nullptr);
    EXPECT_LT(shapeGap(*off, AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 4.0 - d)), kFitted);
  }
}

TEST(FitSampledNurbCurve, TooFewSamplesGiveNull) {
  AcGeLineSeg3d line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  for (int n : {-3, 0, 1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(fitSampledNurbCurve(n, line, false, AcGeVector3d(), 0), nullptr);
  }
  // Two and three samples are fitted at degree 1 and 2: a cubic needs four.
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    std::unique_ptr<AcGeNurbCurve3d> fit(fitSampledNurbCurve(n, line, false, AcGeVector3d(), 0));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->degree(), n - 1);
    EXPECT_LT(shapeGap(*fit, line), kExact);
  }
}

TEST(MakeNurbCurve3d, LineSegmentBecomesDegreeOne) {
  std::unique_ptr<AcGeNurbCurve3d> c(makeNurbCurve3d(new AcGeLineSeg3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->degree(), 1);
  EXPECT_EQ(knotsOf(*c), (std::vector<double>{0, 0, 1, 1}));
  ASSERT_EQ(c->numControlPoints(), 2);
  EXPECT_TRUE(c->controlPointAt(0).isEqualTo(AcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(c->controlPointAt(1).isEqualTo(AcGePoint3d(1, 0, 0)));
}

TEST(MakeNurbCurve3d, ConicsKeepTheirShape) {
  struct Case {
    const char* name;
    AcGeCurve3d* source;
    double tolerance;
  };
  const AcGeVector3d tilt = AcGeVector3d(0, 1, 1).normal();
  const Case cases[] = {
      {"full circle", new AcGeCircArc3d(AcGePoint3d(1, 1, 0), tilt, 3.0), kExact},
      {"open arc", new AcGeCircArc3d(AcGePoint3d(0, 0, 2), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 2.0, 0.3, 4.0),
       kExact},
      {"full ellipse",
       new AcGeEllipArc3d(AcGePoint3d(5, 0, 0), AcGeVector3d::kXAxis, tilt, 6.0, 2.0), kExact},
      {"open ellipse, fitted",
       new AcGeEllipArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 6.0, 2.0, 1.0, 5.0),
       1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeCurve3d> reference(static_cast<AcGeCurve3d*>(c.source->copy()));
    std::unique_ptr<AcGeNurbCurve3d> result(makeNurbCurve3d(c.source));  // consumes the source
    ASSERT_NE(result, nullptr);
    EXPECT_LT(shapeGap(*result, *reference), c.tolerance);
    AcGePoint3d s, e, rs, re;
    ASSERT_TRUE(result->hasStartPoint(s) && result->hasEndPoint(e));
    ASSERT_TRUE(reference->hasStartPoint(rs) && reference->hasEndPoint(re));
    if (!reference->isClosed()) {
      EXPECT_LT(s.distanceTo(rs), kExact);
      EXPECT_LT(e.distanceTo(re), kExact);
    }
  }
}

TEST(MakeNurbCurve3d, HalfEllipseFitsTwentyFiveSamples) {
  // pi / 0.12566 = 25.0007, truncated: 25 samples, one control point each.
  AcGeEllipArc3d half(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 4.0, 2.0, 0.0, kPi);
  std::unique_ptr<AcGeNurbCurve3d> c(makeNurbCurve3d(static_cast<AcGeCurve3d*>(half.copy())));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->numControlPoints(), 25);
  EXPECT_EQ(c->degree(), 3);
  EXPECT_NEAR(c->startParam(), 0.0, 1e-12);
  EXPECT_NEAR(c->endParam(), kPi, 1e-12);
  EXPECT_LT(shapeGap(*c, half), 1e-3);
}

TEST(MakeNurbCurve3d, OwnershipByKind) {
  EXPECT_EQ(makeNurbCurve3d(nullptr), nullptr);

  // A NURBS curve comes back as itself.
  AcGeNurbCurve3d* n = nurbs(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  EXPECT_EQ(makeNurbCurve3d(n), n);
  delete n;

  // A polyline is left alone: null, and it stays the caller's (deleted here once).
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  AcGePolyline3d* poly = new AcGePolyline3d(pts);
  EXPECT_EQ(makeNurbCurve3d(poly), nullptr);
  EXPECT_EQ(poly->numFitPoints(), 3);
  delete poly;

  // An open elliptical arc under two sample steps (0.25132) gives one sample: null, and
  // the arc is consumed all the same (the leak checker would catch it otherwise).
  EXPECT_EQ(makeNurbCurve3d(new AcGeEllipArc3d(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                               2.0, 1.0, 0.0, 0.25)),
            nullptr);
}

TEST(SplitAtDiscontinuities, CutsAtCornersOnly) {
  struct Case {
    const char* name;
    AcGeNurbCurve3d* curve;
    std::vector<double> cuts;  // expected cut parameters; none means not cut
  };
  const Case cases[] = {
      {"quadratic with corners at two interior knots",
       nurbs(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3},
             {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}, {5, 1, 0}, {6, 0, 0}}),
       {1, 2}},
      {"degree-one zigzag", nurbs(1, {0, 0, 1, 2, 3, 3}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), {1, 2}},
      {"smooth cubic", nurbs(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 3, 1}, {4, 0, 0}}),
       {}},
      // A full-multiplicity knot where the tangent carries on: a joint, not a corner.
      {"tangent joint at a double knot", nurbs(2, {0, 0, 0, 1, 1, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 0, 0}}),
       {}},
      {"straight line", nurbs(1, {0, 0, 1, 1}, {{0, 0, 0}, {4, 0, 0}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<AcGeNurbCurve3d> owner(c.curve);
    AcArray<AcGeCurve3d*> pieces;
    AcGeCurve3d* earlier = new AcGeLineSeg3d();
    pieces.append(earlier);  // already there: stays in front
    const bool cut = splitAtDiscontinuities(*c.curve, pieces);
    EXPECT_EQ(pieces[0], earlier);
    if (c.cuts.empty()) {
      EXPECT_FALSE(cut);
      EXPECT_EQ(pieces.length(), 1);
    } else {
      ASSERT_TRUE(cut);
      ASSERT_EQ(pieces.length(), int(c.cuts.size()) + 2);
      std::vector<double> ends = {c.curve->startParam()};
      ends.insert(ends.end(), c.cuts.begin(), c.cuts.end());
      ends.push_back(c.curve->endParam());
      for (int i = 1; i < pieces.length(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pieces[i]->isKindOf(AcGe::kNurbCurve3d));
        const AcGeNurbCurve3d& piece = *static_cast<AcGeNurbCurve3d*>(pieces[i]);
        // Each piece is the original over its range, end to end with its neighbours.
        EXPECT_NEAR(piece.startParam(), ends[i - 1], 1e-12);
        EXPECT_NEAR(piece.endParam(), ends[i], 1e-12);
        for (int k = 0; k <= 10; ++k) {
          const double t = ends[i - 1] + (ends[i] - ends[i - 1]) * k / 10;
          EXPECT_LT(piece.evalPoint(t).distanceTo(c.curve->evalPoint(t)), kExact);
        }
      }
    }
    for (AcGeCurve3d* p : pieces) delete p;
  }
}

}  // namespace
