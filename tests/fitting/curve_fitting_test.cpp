/*
 * Checks the three fitting entry points against curves the tests evaluate themselves.
 * interpolatePoints appends the knots and control points of a clamped interpolating curve behind
 * what the caller's arrays already hold. fitCurveOverInterval returns a new curve whose knots run
 * over a given interval, and makeCurveFromPoints thins the points, picks the degree and returns a
 * new curve or null. Passing through the points is checked at chord-length or equal-step
 * parameters, and a failed call must leave the degree and the arrays as they were.
 */
#include "curve_fitting.h"

#include "curve_toolbox.h"

#include "gekvec.h"
#include "genurb3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The fit reproduces its points up to the rounding of a banded solve.
constexpr double kOnPoint = 1e-9;

AcGePoint3dArray arrayOf(const std::vector<AcGePoint3d>& points) {
    AcGePoint3dArray a;
    for (const AcGePoint3d& p : points) a.append(p);
    return a;
}

// Chord-length parameters of the points, from 0 to 1.
std::vector<double> chordParameters(const std::vector<AcGePoint3d>& points) {
    std::vector<double> u(points.size(), 0.0);
    // Points at x 0, 1 and 3 have a total length of 3 and give 0, 1/3, 1.
    double total = 0.0;
    for (size_t i = 1; i < points.size(); ++i) total += points[i].distanceTo(points[i - 1]);
    for (size_t i = 1; i < points.size(); ++i) u[i] = u[i - 1] + points[i].distanceTo(points[i - 1]) / total;
    // Set exactly so that rounding in the running sum cannot leave the last point short of the
    // domain end.
    u.back() = 1.0;
    return u;
}

void expectThrough(const AcGeNurbCurve3d& curve, const std::vector<AcGePoint3d>& points) {
    // Only right for chord-length fits; the equal-step tests place their points at i / n by hand.
    const std::vector<double> u = chordParameters(points);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_LT(curve.evalPoint(u[i]).distanceTo(points[i]), kOnPoint) << "point " << i;
}

std::vector<AcGePoint3d> wave(int count) {
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < count; ++i) {
        // The 0.2 on odd i makes the steps in x alternate 1.5 and 1.1 (0, 1.5, 2.6, 4.1), so
        // chord-length and equal-step parameters differ; the cosine keeps the points out of one
        // plane.
        const double x = 1.3 * i + 0.2 * (i % 2);
        points.emplace_back(x, 4 * std::sin(0.4 * x), 0.5 * std::cos(0.3 * x));
    }
    return points;
}

}  // namespace

TEST(InterpolatePoints, AppendsKnotsAndControlPointsBehindWhatIsThere) {
    const std::vector<AcGePoint3d> points = wave(9);
    // One knot and one control point already present must stay in front of what the call appends.
    AcGeDoubleArray knots;
    knots.append(-5.0);
    AcGePoint3dArray control;
    control.append(AcGePoint3d(7, 7, 7));
    int degree = 3;
    ASSERT_TRUE(interpolatePoints(arrayOf(points), degree, knots, control));
    EXPECT_EQ(degree, 3);
    // Nine points give nine control points and 9 + 3 + 1 = 13 knots, plus the entry that was
    // already there.
    ASSERT_EQ(knots.length(), 1 + 9 + 4);
    ASSERT_EQ(control.length(), 1 + 9);
    EXPECT_EQ(knots[0], -5.0);
    EXPECT_EQ(control[0], AcGePoint3d(7, 7, 7));
    // Clamped: four 0s at the front and four 1s at the back, so the curve starts and ends on the
    // end points.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(knots[i], 0.0);
        EXPECT_EQ(knots[knots.length() - i], 1.0);
    }
    EXPECT_EQ(control[1], points.front());
    EXPECT_EQ(control.last(), points.back());

    // The arrays make a host curve through every point.
    AcGeDoubleArray own;
    // Only the appended entries, from index 1 on, form the curve.
    for (int i = 1; i < knots.length(); ++i) own.append(knots[i]);
    AcGePoint3dArray ownControl;
    for (int i = 1; i < control.length(); ++i) ownControl.append(control[i]);
    AcGeNurbCurve3d curve(degree, AcGeKnotVector(own), ownControl);
    expectThrough(curve, points);
}

TEST(InterpolatePoints, EqualStepsPutPointIAtParameterIOverN) {
    // Points far apart and close together: chord lengths would place them unevenly.
    const std::vector<AcGePoint3d> points = {{0, 0, 0}, {10, 0, 0}, {10.5, 1, 0}, {11, 1, 2}, {20, 3, 1}, {21, 3, 1}};
    const int n = static_cast<int>(points.size()) - 1;
    AcGeDoubleArray knots;
    AcGePoint3dArray control;
    int degree = 3;
    // Point i goes to i / 5 however far apart the points are.
    ASSERT_TRUE(interpolatePoints(arrayOf(points), degree, knots, control, FitParameters::equalSteps));
    AcGeNurbCurve3d curve(degree, AcGeKnotVector(knots), control);
    for (int i = 0; i <= n; ++i)
        EXPECT_LT(curve.evalPoint(static_cast<double>(i) / n).distanceTo(points[static_cast<size_t>(i)]), kOnPoint)
            << "point " << i;
}

TEST(FitCurveOverInterval, KnotsRunOverTheIntervalAndEachPointKeepsItsStep) {
    struct Case {
        const char* name;
        double t0, t1;
    };
    const Case cases[] = {
        {"unit interval", 0.0, 1.0},
        {"shifted and stretched", 2.5, 9.0},
        {"negative start", -3.0, 0.5},
    };
    // Uneven spacing: the points must still sit at equal steps of [t0, t1].
    const std::vector<AcGePoint3d> points = {{0, 0, 0}, {10, 0, 0}, {10.5, 1, 0}, {11, 1, 2}, {20, 3, 1}, {21, 3, 1}};
    const int n = static_cast<int>(points.size()) - 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcGeNurbCurve3d> curve(
            fitCurveOverInterval(arrayOf(points), 3, c.t0, c.t1, FitParameters::equalSteps));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->degree(), 3);
        EXPECT_FALSE(curve->isRational());
        const AcGeKnotVector& knots = curve->knots();
        // Point i sits at t0 + (t1 - t0) i / n; for 2.5 to 9 with n = 5, that is steps of 1.3.
        EXPECT_DOUBLE_EQ(knots[0], c.t0);
        EXPECT_DOUBLE_EQ(knots[knots.length() - 1], c.t1);
        for (int i = 0; i <= n; ++i)
            EXPECT_LT(curve->evalPoint(c.t0 + (c.t1 - c.t0) * i / n).distanceTo(points[static_cast<size_t>(i)]),
                      kOnPoint)
                << "point " << i;
    }
    // All points equal: the fit fails and nothing is made.
    const AcGePoint3d a(1, 2, 3);
    // Coincident points have no length to parameterise, with the default parameter kind used here.
    EXPECT_EQ(std::unique_ptr<AcGeNurbCurve3d>(fitCurveOverInterval(arrayOf({a, a, a, a}), 3, 0.0, 1.0)),
              nullptr);
}

TEST(InterpolatePoints, FailureAppendsNothing) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        int degree;
    };
    const AcGePoint3d a(1, 2, 3);
    // 65539 is 65536 + 3, which cut to 16 bits would read as a valid cubic; three points are one
    // too few for a cubic.
    const Case cases[] = {
        {"no points", {}, 3},
        {"one point", {a}, 1},
        {"too few points for the degree", wave(3), 3},
        {"degree 0", wave(5), 0},
        {"degree beyond 16 bits", wave(5), 65539},
        {"all points coincide", {a, a, a, a}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcGeDoubleArray knots;
        knots.append(0.5);
        AcGePoint3dArray control;
        int degree = c.degree;
        EXPECT_FALSE(interpolatePoints(arrayOf(c.points), degree, knots, control));
        EXPECT_EQ(degree, c.degree);
        EXPECT_EQ(knots.length(), 1);
        EXPECT_EQ(control.length(), 0);
    }
}

TEST(InterpolatePoints, FailedAllocationsGiveFalseAndReleaseEverything) {
    // Run under the leak checker: each limit makes a different toolbox block fail.
    const AcGePoint3dArray points = arrayOf(wave(12));
    bool succeeded = false;
    // Every limit below the first one that lets the fit succeed must fail cleanly, and success
    // must come before 200.
    for (long limit = 0; limit < 200 && !succeeded; ++limit) {
        SCOPED_TRACE(limit);
        AcGeDoubleArray knots;
        AcGePoint3dArray control;
        int degree = 3;
        setToolboxAllocationLimit(limit);
        succeeded = interpolatePoints(points, degree, knots, control);
        // Set again so that makeCurveFromPoints starts from the same limit, which makes its result
        // comparable with succeeded.
        setToolboxAllocationLimit(limit);
        std::unique_ptr<AcGeNurbCurve3d> curve(makeCurveFromPoints(points));
        setToolboxAllocationLimit(-1);
        EXPECT_EQ(curve != nullptr, succeeded);
        // Twelve points with a cubic give 12 + 3 + 1 = 16 knots; a failure appends nothing.
        EXPECT_EQ(knots.length(), succeeded ? 16 : 0);
        EXPECT_EQ(control.length(), succeeded ? 12 : 0);
    }
    EXPECT_TRUE(succeeded);
}

TEST(MakeCurveFromPoints, DegreeAndKnotsFollowTheInput) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
        int degree;
    };
    std::vector<AcGePoint3d> line;
    for (int i = 0; i < 10; ++i) line.emplace_back(2.0 * i, -1.0 * i, 3.0);
    // Two points give degree 1, three give degree 2, and more give a cubic, even when all ten lie
    // on a line.
    const Case cases[] = {
        {"two points: a line", {AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)}, 1},
        {"three points: a conic", {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(4, 0, 1)}, 2},
        {"ten points on a line", line, 3},
        {"wave", wave(25), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcGeNurbCurve3d> curve(makeCurveFromPoints(arrayOf(c.points)));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->degree(), c.degree);
        EXPECT_FALSE(curve->isRational());
        double period = 0.0;
        EXPECT_FALSE(curve->isPeriodic(period));
        const AcGeKnotVector& knots = curve->knots();
        // The points are kept as they are here, so knots = points + degree + 1, e.g. 25 + 3 + 1 =
        // 29 for the wave.
        ASSERT_EQ(knots.length(), int(c.points.size()) + c.degree + 1);
        for (int i = 0; i <= c.degree; ++i) {
            EXPECT_EQ(knots[i], 0.0);
            EXPECT_EQ(knots[knots.length() - 1 - i], 1.0);
        }
        EXPECT_EQ(curve->numControlPoints(), int(c.points.size()));
        expectThrough(*curve, c.points);
    }
}

TEST(MakeCurveFromPoints, ThinningKeepsTheEnds) {
    // Along x from 0 to 100 (length 100, so points closer than 1 to the last kept
    // one go), with the kept points that the fit must pass through.
    struct Case {
        const char* name;
        std::vector<double> xs;
        std::vector<double> kept;
    };
    // 0.4 and 0.9 lie within 1 of 0, and 30.5 lies within 1 of 30, so they go. 99.5 is kept after
    // 75, but the end lies 0.5 from it and takes its place. A gap of exactly 1 is not closer than
    // 1.
    const Case cases[] = {
        {"crowded middle points dropped", {0, 0.4, 0.9, 30, 30.5, 60, 100}, {0, 30, 60, 100}},
        {"the last kept point before the end is replaced", {0, 25, 50, 75, 99.5, 100},
         {0, 25, 50, 75, 100}},
        {"exactly 1% apart is kept", {0, 1, 50, 99, 100}, {0, 1, 50, 99, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AcGePoint3d> input, kept;
        auto at = [](double x) { return AcGePoint3d(x, 0.0, 0.0); };
        for (double x : c.xs) input.push_back(at(x));
        for (double x : c.kept) kept.push_back(at(x));
        std::unique_ptr<AcGeNurbCurve3d> curve(makeCurveFromPoints(arrayOf(input)));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->numControlPoints(), int(kept.size()));
        EXPECT_EQ(curve->startPoint(), input.front());
        EXPECT_EQ(curve->endPoint(), input.back());
        expectThrough(*curve, kept);
    }
}

TEST(MakeCurveFromPoints, NullWhenThereIsNoCurve) {
    struct Case {
        const char* name;
        std::vector<AcGePoint3d> points;
    };
    const AcGePoint3d a(1, 1, 1);
    // 103 points stepping 1 forth and back: length 102, so every step is under
    // 1% of it and the end falls onto the only kept point.
    std::vector<AcGePoint3d> jitter;
    for (int i = 0; i < 103; ++i) jitter.emplace_back(i % 2, 0, 0);
    // Input that thins to fewer than two distinct points gives no curve, and four points thinning
    // to two give none either, unlike the plain two-point line.
    const Case cases[] = {
        {"empty", {}},
        {"single point", {a}},
        {"all points equal", {a, a, a, a, a}},
        {"two equal points", {a, a}},
        {"thins to two points with a cubic asked",
         {AcGePoint3d(0, 0, 0), AcGePoint3d(0.3, 0, 0), AcGePoint3d(0.6, 0, 0), AcGePoint3d(100, 0, 0)}},
        {"back and forth within 1% of the length", jitter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AcGeNurbCurve3d> curve(makeCurveFromPoints(arrayOf(c.points)));
        EXPECT_EQ(curve, nullptr);
    }
}

TEST(MakeCurveFromPoints, CircleFitStaysOnTheCircle) {
    // 48 points around a whole circle: the end spans, which deviate most, stay
    // well inside 1e-4 R.
    const double R = 40.0;
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < 48; ++i) {
        // Point 47 lies at a full turn, back on point 0, so the points close the circle.
        const double a = 6.283185307179586 * i / 47;
        points.emplace_back(R * std::cos(a), R * std::sin(a), 2.0);
    }
    std::unique_ptr<AcGeNurbCurve3d> curve(makeCurveFromPoints(arrayOf(points)));
    ASSERT_NE(curve, nullptr);
    expectThrough(*curve, points);
    double worst = 0.0;
    // The 2001 samples also cover the spans between the points; hypot joins the radial error with
    // the drift off z = 2.
    for (int i = 0; i <= 2000; ++i) {
        const AcGePoint3d p = curve->evalPoint(i / 2000.0);
        worst = std::max(worst, std::hypot(std::hypot(p.x, p.y) - R, p.z - 2.0));
    }
    EXPECT_LT(worst, 1e-4 * R);
}
