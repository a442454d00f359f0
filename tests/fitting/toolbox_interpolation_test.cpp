/*
 * Checks the curve interpolation routine N_FITGCH end to end. Each test builds its input points
 * and fits them, through the Fit helper or a direct call. It then measures the resulting curve
 * with evaluateCurve and evaluateDerivative at the parameters that N_FITCPA reports for the same
 * points and parameter kind. Cases cover the exact form of small fits, passage through every data
 * point, accuracy on a circle, end derivative conditions, refused and degenerate input, reuse of a
 * caller's curve record, and cleanup after each failing allocation.
 */
#include "toolbox_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The fit reproduces its data points up to the rounding of a banded solve.
constexpr double kOnPoint = 1e-9;

// Passed in place of an empty derivative list together with a count of 0, so the call always
// receives a non-null array.
const Point3 kNoDerivatives[2] = {{0, 0, 0}, {0, 0, 0}};

// A fit into a fresh record of its own registry.
struct Fit {
    // Owns the registry the fit allocates into; it is declared first so it already exists when the
    // constructor fills the curve.
    ScopedStorage storage;
    CurveRecord curve;
    // Status returned by N_FITGCH, compared against kToolboxOk or kToolboxFailed.
    uint8_t result;

    // Derivative lists use the toolbox layout: entry j is the j-th derivative, so entry 0 is a
    // placeholder and the count passed is size - 1. For example, a D0 of three points gives k0 =
    // 2, a first and a second derivative.
    Fit(const std::vector<Point3>& Q, int16_t p, int16_t kind = kParamChord,
        const std::vector<Point3>& D0 = {}, const std::vector<Point3>& D1 = {}) {
        initCurveRecord(&curve);
        const int32_t k0 = D0.empty() ? 0 : int32_t(D0.size()) - 1;
        const int32_t k1 = D1.empty() ? 0 : int32_t(D1.size()) - 1;
        // The routine takes last indices, not counts, so 8 points are passed as n = 7.
        result = N_FITGCH(Q.data(), int32_t(Q.size()) - 1, p, D0.empty() ? kNoDerivatives : D0.data(),
                          k0, D1.empty() ? kNoDerivatives : D1.data(), k1, kind, &curve,
                          storage.get());
    }
};

// Returns the parameters N_FITCPA assigns to the points for the given kind; a correct fit hits
// Q[k] at u[k].
std::vector<double> parametersOf(const std::vector<Point3>& Q, int16_t kind) {
    std::vector<double> u(Q.size());
    EXPECT_EQ(N_FITCPA(Q.data(), int32_t(Q.size()) - 1, kPointType3, kind, u.data()), kToolboxOk);
    return u;
}

std::vector<Point3> helix(int count) {
    std::vector<Point3> Q;
    for (int i = 0; i < count; ++i) {
        // For i = 0..3 this gives t = 0, 0.42, 0.84, 1.11, so neighbouring chords differ in length
        // and chord parameters differ from uniform ones.
        const double t = 0.37 * i + 0.05 * (i % 3);  // uneven spacing
        Q.push_back({3 * std::cos(t), 3 * std::sin(t), 0.4 * t});
    }
    return Q;
}

}  // namespace

TEST(ToolboxInterpolation, SmallFitsHaveTheirKnownForm) {
    const std::vector<Point3> two = {{1, 2, 3}, {4, 6, 3}};
    Fit line(two, 1);
    // Two points at degree 1 give a single segment: n = 1, m = n + p + 1 = 3, clamped knots, and
    // control points equal to the data with weight 1.
    ASSERT_EQ(line.result, 0);
    EXPECT_EQ(line.curve.p, 1);
    ASSERT_EQ(line.curve.pol->n, 1);
    ASSERT_EQ(line.curve.knt->m, 3);
    const double knots[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(line.curve.knt->U[i], knots[i]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(line.curve.pol->Pw[i].x, two[i].x);
        EXPECT_EQ(line.curve.pol->Pw[i].y, two[i].y);
        EXPECT_EQ(line.curve.pol->Pw[i].z, two[i].z);
        EXPECT_EQ(line.curve.pol->Pw[i].w, 1.0);
    }

    const std::vector<Point3> three = {{0, 0, 0}, {1, 1, 0}, {3, 0, 1}};
    Fit conic(three, 2);
    ASSERT_EQ(conic.result, 0);
    ASSERT_EQ(conic.curve.knt->m, 5);
    const double clamped[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(conic.curve.knt->U[i], clamped[i]);
    // Chord-length parameters put the middle point at d1 / (d1 + d2) = sqrt 2 / (sqrt 2 + sqrt 6),
    // about 0.366.
    const double d1 = distance(three[0], three[1]), d2 = distance(three[1], three[2]);
    EXPECT_LT(distance(evaluateCurve(conic.curve, d1 / (d1 + d2)), three[1]), kOnPoint);
}

TEST(ToolboxInterpolation, PassesThroughEveryPoint) {
    struct Case {
        const char* name;
        int count;
        int16_t p, kind;
    };
    const Case cases[] = {
        {"linear, chord", 7, 1, kParamChord},
        {"quadratic, chord", 9, 2, kParamChord},
        {"cubic, chord", 30, 3, kParamChord},
        {"cubic, fewest points", 4, 3, kParamChord},
        {"cubic, uniform", 12, 3, kParamUniform},
        {"cubic, centripetal", 12, 3, kParamCentripetal},
        {"quintic, chord", 20, 5, kParamChord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point3> Q = helix(c.count);
        Fit fit(Q, c.p, c.kind);
        ASSERT_EQ(fit.result, kToolboxOk);
        EXPECT_EQ(fit.curve.p, c.p);
        EXPECT_EQ(fit.curve.pol->n, c.count - 1);
        // m = n + p + 1 with n = count - 1; for example, 30 points at degree 3 give n = 29 and m =
        // 33.
        EXPECT_EQ(fit.curve.knt->m, c.count + c.p);
        const std::vector<double> u = parametersOf(Q, c.kind);
        for (size_t k = 0; k < Q.size(); ++k)
            EXPECT_LT(distance(evaluateCurve(fit.curve, u[k]), Q[k]), kOnPoint) << "point " << k;
        // Interpolation yields a non-rational curve, so every weight stays 1.
        for (int i = 0; i <= fit.curve.pol->n; ++i) EXPECT_EQ(fit.curve.pol->Pw[i].w, 1.0);
    }
}

TEST(ToolboxInterpolation, CubicThroughCirclePointsStaysOnTheCircle) {
    // Cubic interpolation error shrinks with the fourth power of the spacing.
    // The two end spans have no end condition and deviate most: a whole circle
    // through 24 points leaves them at 1.42e-4 R (the same in a dense solve), so
    // for a whole circle they are held to the bound from 27 points on.
    struct Case {
        const char* name;
        int count;
        double sweep;
        bool endSpans;
    };
    const double fullTurn = 6.283185307179586;
    const Case cases[] = {
        {"24 points, half circle", 24, fullTurn / 2, true},
        {"24 points, three quarters", 24, 0.75 * fullTurn, true},
        {"24 points, whole circle, inner spans", 24, fullTurn, false},
        {"27 points, whole circle", 27, fullTurn, true},
        {"48 points, whole circle", 48, fullTurn, true},
        {"100 points, whole circle", 100, fullTurn, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double R = 250.0;
        std::vector<Point3> Q;
        for (int i = 0; i < c.count; ++i) {
            // Points are evenly spaced in angle, the first at angle 0 and the last at the full
            // sweep.
            const double a = c.sweep * i / (c.count - 1);
            Q.push_back({10 + R * std::cos(a), -5 + R * std::sin(a), 7});
        }
        Fit fit(Q, 3);
        ASSERT_EQ(fit.result, kToolboxOk);
        const std::vector<double> u = parametersOf(Q, kParamChord);
        // In the inner-spans case k runs from 1 to size - 3, so the two spans that touch the first
        // and the last point are never sampled.
        const size_t first = c.endSpans ? 0 : 1;
        const size_t last = c.endSpans ? Q.size() - 1 : Q.size() - 2;
        double worst = 0.0;
        for (size_t k = first; k < last; ++k) {
            // 17 samples per span, both ends included, probe the curve between data points, where
            // the deviation peaks.
            for (int j = 0; j <= 16; ++j) {
                const double t = u[k] + (u[k + 1] - u[k]) * j / 16;
                const Point3 p = evaluateCurve(fit.curve, t);
                const double r = std::hypot(p.x - 10, p.y + 5);
                // Combines the radial error with drift off the plane z = 7; the bound below is
                // 1e-4 R = 0.025.
                worst = std::max(worst, std::hypot(r - R, p.z - 7));
            }
        }
        EXPECT_LT(worst, 1e-4 * R);
    }
}

TEST(ToolboxInterpolation, EndDerivativesAreMet) {
    const std::vector<Point3> Q = helix(8);
    struct Case {
        const char* name;
        std::vector<Point3> D0, D1;
    };
    const Case cases[] = {
        {"start tangent", {{0, 0, 0}, {2, -1, 0.5}}, {}},
        {"end tangent", {}, {{0, 0, 0}, {-3, 0, 1}}},
        {"both, with curvature", {{0, 0, 0}, {1, 4, 0}, {0, 2, 0}}, {{0, 0, 0}, {-3, 0, 1}, {5, 5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fit fit(Q, 3, kParamChord, c.D0, c.D1);
        ASSERT_EQ(fit.result, kToolboxOk);
        const int32_t k0 = c.D0.empty() ? 0 : int32_t(c.D0.size()) - 1;
        const int32_t k1 = c.D1.empty() ? 0 : int32_t(c.D1.size()) - 1;
        // Each derivative condition adds one control point: 8 points with k0 = k1 = 2 give n = 7 +
        // 2 + 2 = 11.
        EXPECT_EQ(fit.curve.pol->n, int32_t(Q.size()) - 1 + k0 + k1);
        const std::vector<double> u = parametersOf(Q, kParamChord);
        for (size_t k = 0; k < Q.size(); ++k)
            EXPECT_LT(distance(evaluateCurve(fit.curve, u[k]), Q[k]), kOnPoint) << "point " << k;
        for (int32_t j = 1; j <= k0; ++j)
            EXPECT_LT(distance(evaluateDerivative(fit.curve, 0.0, j), c.D0[j]), 1e-9) << "start " << j;
        for (int32_t j = 1; j <= k1; ++j)
            EXPECT_LT(distance(evaluateDerivative(fit.curve, 1.0, j), c.D1[j]), 1e-9) << "end " << j;
    }
}

TEST(ToolboxInterpolation, RefusedArgumentsAllocateNothing) {
    const std::vector<Point3> Q = helix(6);  // n = 5
    const Point3 D[4] = {};
    struct Case {
        const char* name;
        int32_t n;
        int16_t p;
        int32_t k0, k1;
    };
    // Each case changes one argument of an otherwise valid call: degree 0, n = 2 below p = 3,
    // derivative counts equal to p, or negative counts. The last case has n + k0 + k1 = 2, equal
    // to p, and is still refused.
    const Case cases[] = {
        {"degree 0", 5, 0, 0, 0},
        {"too few points for the degree", 2, 3, 0, 0},
        {"start derivatives up to the degree", 5, 3, 3, 0},
        {"end derivatives up to the degree", 5, 3, 0, 3},
        {"negative start derivatives", 5, 3, -1, 0},
        {"negative end derivatives", 5, 3, 0, -1},
        {"one point, derivatives making up the count", 0, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        CurveRecord curve;
        initCurveRecord(&curve);
        EXPECT_EQ(N_FITGCH(Q.data(), c.n, c.p, D, c.k0, D, c.k1, kParamChord, &curve, s.get()),
                  kToolboxFailed);
        // A refusal comes before any allocation, so the registry stays empty and the record keeps
        // the degree -1 set by initCurveRecord.
        EXPECT_EQ(countAllNodes(s.record), 0);
        EXPECT_EQ(curve.p, -1);
    }
}

TEST(ToolboxInterpolation, DegenerateDataFails) {
    struct Case {
        const char* name;
        std::vector<Point3> Q;
        int16_t p, kind;
    };
    // Coincident neighbours have a zero chord, so two parameters coincide, and 7 is no parameter
    // kind; every case must fail instead of producing a curve.
    const Case cases[] = {
        {"all points coincide", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 3, kParamChord},
        {"two coincide, centripetal", {{1, 1, 1}, {1, 1, 1}}, 1, kParamCentripetal},
        {"repeated point, linear", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, kParamChord},
        {"repeated point, quadratic", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}}, 2, kParamChord},
        {"repeated point, cubic", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, 1, 0}}, 3,
         kParamChord},
        {"unknown kind", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fit fit(c.Q, c.p, c.kind);
        EXPECT_EQ(fit.result, kToolboxFailed);
    }
}

TEST(ToolboxInterpolation, ReusesLargeEnoughRecordsOnly) {
    const std::vector<Point3> Q = helix(10);
    ScopedStorage s;
    CurveRecord curve;
    initCurveRecord(&curve);
    // Pre-sizes the record for n = 12 and m = 20, more than the fit needs (n = 9, m = 13).
    ASSERT_EQ(getCurveRecord(&curve, 12, 3, 20, s.get()), kToolboxOk);
    Point4* Pw = curve.pol->Pw;
    const int before = countAllNodes(s.record);
    ASSERT_EQ(N_FITGCH(Q.data(), 9, 3, kNoDerivatives, 0, kNoDerivatives, 0, kParamChord, &curve,
                       s.get()),
              kToolboxOk);
    // The fit writes into the existing arrays instead of allocating new ones.
    EXPECT_EQ(curve.pol->Pw, Pw);
    EXPECT_EQ(countAllNodes(s.record), before);
    EXPECT_EQ(curve.pol->n, 9);
    EXPECT_EQ(curve.knt->m, 13);
    const std::vector<double> u = parametersOf(Q, kParamChord);
    for (size_t k = 0; k < Q.size(); ++k)
        EXPECT_LT(distance(evaluateCurve(curve, u[k]), Q[k]), kOnPoint);

    // Now the polygon holds 10 points: 12 are too many.
    const std::vector<Point3> more = helix(12);
    // The size check reads the record's current last indices, not the size the arrays were first
    // allocated with: n = 11 is refused although the block was made for n = 12.
    EXPECT_EQ(N_FITGCH(more.data(), 11, 3, kNoDerivatives, 0, kNoDerivatives, 0, kParamChord, &curve,
                       s.get()),
              kToolboxFailed);
}

TEST(ToolboxInterpolation, EveryFailedAllocationIsReportedAndReleased) {
    // Run under the leak checker: each limit makes a different allocation fail.
    const std::vector<Point3> Q = helix(9);
    // Entry 1 serves as both the start and the end tangent with k0 = k1 = 1; entry 0 is the
    // placeholder.
    const Point3 D[2] = {{0, 0, 0}, {1, 1, 0}};
    bool succeeded = false;
    // The limit rises from 0 until a run lets every allocation succeed; 200 caps the search.
    for (long limit = 0; limit < 200 && !succeeded; ++limit) {
        SCOPED_TRACE(limit);
        StorageRecord s;
        initStorage(&s);
        CurveRecord curve;
        initCurveRecord(&curve);
        uint8_t result;
        {
            // The limit is scoped to the fitting call only, so the checks and freeStorage below
            // allocate normally.
            AllocationLimit fail(limit);
            result = N_FITGCH(Q.data(), 8, 3, D, 1, D, 1, kParamChord, &curve, &s);
        }
        if (result == kToolboxOk) {
            succeeded = true;
            // At u = 1 a clamped fit ends on the last data point.
            EXPECT_LT(distance(evaluateCurve(curve, 1.0), Q[8]), kOnPoint);
        }
        // Scratch is gone; only the curve's own blocks are in the caller's registry.
        EXPECT_LE(countAllNodes(s), 6);
        // Released explicitly each round, so the leak checker can see whether every block was
        // returned.
        freeStorage(&s);
    }
    EXPECT_TRUE(succeeded);
}
