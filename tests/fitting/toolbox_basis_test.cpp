/*
 * Checks the toolbox's B-spline routines one at a time: N_FITCPA turns points into parameters,
 * averageKnots builds knots from parameters, N_KNTFSP finds a parameter's span from either side,
 * and basisFunctions, basisFunctionDerivatives and basisFunctionsFrom evaluate the non-zero basis
 * functions of a span. Knots go in as KnotRecord values holding the last index and a pointer into
 * a vector the test owns. Results are compared with referenceBasis, with central differences, or
 * with numbers worked out by hand. Output buffers are pre-filled with values such as -1 or 99 so
 * that unwritten entries show.
 */
#include "toolbox_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Parameters and knots are sums and means of a few doubles.
constexpr double kTol = 1e-14;

// Basis function N(i, p) at u by its recursive definition, right-continuous,
// with the last span closed at the domain end.
double referenceBasis(const std::vector<double>& U, int i, int p, double u) {
    if (p == 0) {
        const double end = U.back();
        // Half-open spans would give all zeros at the end, so the end goes to the last non-empty
        // span: for {0, 0, 1, 1} at u = 1, N(1, 0) is 1 because U[1] = 0 < 1 = U[2].
        if (u == end) return (U[i] < end && U[i + 1] == end) ? 1.0 : 0.0;
        return (U[i] <= u && u < U[i + 1]) ? 1.0 : 0.0;
    }
    double value = 0.0;
    // A term over a zero knot difference is dropped, which repeated knots such as the clamped ends
    // need.
    if (U[i + p] != U[i]) value += (u - U[i]) / (U[i + p] - U[i]) * referenceBasis(U, i, p - 1, u);
    if (U[i + p + 1] != U[i + 1])
        value += (U[i + p + 1] - u) / (U[i + p + 1] - U[i + 1]) * referenceBasis(U, i + 1, p - 1, u);
    return value;
}

// The record points into U, which must outlive it and must not grow while the record is used.
KnotRecord knotsOf(std::vector<double>& U) { return {int32_t(U.size()) - 1, U.data()}; }

}  // namespace

TEST(ToolboxParameters, KindsGiveTheirParameters) {
    // Centripetal parameters step by the square roots of the chords 1 and 2, so u1 = 1 / (1 + √2).
    const double r2 = 1.0 / (1.0 + std::sqrt(2.0));
    struct Case {
        const char* name;
        int16_t pointType, kind;
        std::vector<Point4> points;  // x, y, z read as Point3 for type 1
        int16_t result;
        std::vector<double> u;
    };
    const std::vector<Point4> line = {{0, 0, 0, 0}, {1, 0, 0, 0}, {3, 0, 0, 0}};
    // Chords 1 and 2 over a total of 3 give 1/3, for the planar records too, whose jumps in z are
    // ignored. A total chord of 1e-12 fails, while 4e-12 gives 3e-12 / 4e-12 = 0.75. An unknown
    // kind, or an unknown type with chord parameters, still writes 0 and 1 at the ends but leaves
    // the rest at -1.
    const Case cases[] = {
        {"chord", kPointType3, kParamChord, line, kToolboxOk, {0, 1.0 / 3, 1}},
        {"centripetal", kPointType3, kParamCentripetal, line, kToolboxOk, {0, r2, 1}},
        {"uniform", kPointType3, kParamUniform, {{}, {}, {}, {}, {}}, kToolboxOk,
         {0, 0.25, 0.5, 0.75, 1}},
        {"uniform ignores the point type", 9, kParamUniform, line, kToolboxOk, {0, 0.5, 1}},
        {"planar records measure x and y only", kPointTypePlanar4, kParamChord,
         {{0, 0, 5, 1}, {0, 1, -7, 1}, {0, 3, 2, 1}}, kToolboxOk, {0, 1.0 / 3, 1}},
        {"coincident points fail with uniform values", kPointType3, kParamChord,
         {{2, 2, 2, 0}, {2, 2, 2, 0}, {2, 2, 2, 0}, {2, 2, 2, 0}}, kToolboxFailed,
         {0, 1.0 / 3, 2.0 / 3, 1}},
        {"total chord of exactly 1e-12 counts as coincident", kPointType3, kParamChord,
         {{0, 0, 0, 0}, {1e-12, 0, 0, 0}, {1e-12, 0, 0, 0}}, kToolboxFailed, {0, 0.5, 1}},
        {"total chord just above 1e-12 is measured", kPointType3, kParamChord,
         {{0, 0, 0, 0}, {3e-12, 0, 0, 0}, {4e-12, 0, 0, 0}}, kToolboxOk, {0, 0.75, 1}},
        {"unknown kind", kPointType3, 4, line, kToolboxFailed, {0, -1, 1}},
        {"unknown point type", 3, kParamChord, line, kToolboxFailed, {0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t n = int32_t(c.points.size()) - 1;
        std::vector<Point3> p3;
        for (const Point4& p : c.points) p3.push_back({p.x, p.y, p.z});
        // Planar records go in as the four-value points; every other type goes in as the
        // three-value copy.
        const void* points = c.pointType == kPointTypePlanar4 ? static_cast<const void*>(c.points.data())
                                                               : static_cast<const void*>(p3.data());
        std::vector<double> u(n + 1, -1.0);
        EXPECT_EQ(N_FITCPA(points, n, c.pointType, c.kind, u.data()), c.result);
        for (int32_t i = 0; i <= n; ++i) EXPECT_NEAR(u[i], c.u[i], kTol) << "u[" << i << "]";
    }
}

TEST(ToolboxParameters, RepeatedPointGivesEqualParameters) {
    const Point3 q[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    double u[4];
    // Chords 1, 0 and 1 over a total of 2: both copies of the repeated point get 0.5.
    ASSERT_EQ(N_FITCPA(q, 3, kPointType3, kParamChord, u), kToolboxOk);
    EXPECT_EQ(u[1], u[2]);
    EXPECT_NEAR(u[1], 0.5, kTol);
}

TEST(ToolboxKnots, AveragingClampsAndAverages) {
    struct Case {
        const char* name;
        std::vector<double> u;
        int16_t p;
        int32_t k0, k1;
        std::vector<double> U;
    };
    // A degree-p vector has n + p + 2 knots, with p + 1 at each end and inner knots averaging p
    // parameters, e.g. (1/3 + 2/3) / 2 = 0.5. Each end derivative adds one knot, and the windows
    // then start at u0: 1/6 = (0 + 1/3) / 2, and for the cubic (0 + 0.25 + 0.5) / 3 = 0.25.
    const Case cases[] = {
        {"quadratic, no derivatives", {0, 1.0 / 3, 2.0 / 3, 1}, 2, 0, 0, {0, 0, 0, 0.5, 1, 1, 1}},
        {"linear keeps the parameters", {0, 0.2, 0.7, 1}, 1, 0, 0, {0, 0, 0.2, 0.7, 1, 1}},
        {"derivatives at both ends clip the windows", {0, 1.0 / 3, 2.0 / 3, 1}, 2, 1, 1,
         {0, 0, 0, 1.0 / 6, 0.5, 5.0 / 6, 1, 1, 1}},
        {"cubic with one start derivative", {0, 0.25, 0.5, 0.75, 1}, 3, 1, 0,
         {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t n = int32_t(c.u.size()) - 1;
        // Spare entries of -1 behind the expected knots catch writes past the end; m starts at -1
        // so that setting it is checked.
        std::vector<double> U(c.U.size() + 3, -1.0);
        KnotRecord knt = {-1, U.data()};
        averageKnots(c.u.data(), n, c.p, c.k0, c.k1, &knt);
        ASSERT_EQ(knt.m, int32_t(c.U.size()) - 1);
        for (size_t i = 0; i < c.U.size(); ++i) EXPECT_NEAR(U[i], c.U[i], kTol) << "U[" << i << "]";
        EXPECT_EQ(U[c.U.size()], -1.0);  // nothing written beyond the last index
    }
}

TEST(ToolboxSpans, SpanFollowsTheSide) {
    std::vector<double> U = {0, 0, 0, 0.5, 1, 1, 1};
    const KnotRecord knt = knotsOf(U);
    struct Case {
        const char* name;
        double u;
        int16_t side;
        int16_t result;
        int32_t span;
    };
    // The right side takes U[s] <= u < U[s+1] and the left side takes U[s] < u <= U[s+1], so the
    // knot 0.5 lands in span 3 or span 2. The ends map to 2 and 3 from both sides, and failures
    // leave span at -7.
    const Case cases[] = {
        {"inner knot, right-continuous", 0.5, kSideRight, kToolboxOk, 3},
        {"inner knot, left-continuous", 0.5, kSideLeft, kToolboxOk, 2},
        {"domain end, right side", 1.0, kSideRight, kToolboxOk, 3},
        {"domain end, left side", 1.0, kSideLeft, kToolboxOk, 3},
        {"domain start, right side", 0.0, kSideRight, kToolboxOk, 2},
        {"domain start, left side", 0.0, kSideLeft, kToolboxOk, 2},
        {"first span", 0.25, kSideRight, kToolboxOk, 2},
        {"second span", 0.75, kSideLeft, kToolboxOk, 3},
        {"below the knots", -0.1, kSideRight, kToolboxFailed, -7},
        {"above the knots", 1.1, kSideLeft, kToolboxFailed, -7},
        {"unknown side", 0.5, 3, kToolboxFailed, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t span = -7;
        EXPECT_EQ(N_KNTFSP(&knt, 2, c.u, c.side, &span), c.result);
        EXPECT_EQ(span, c.span);
    }
}

TEST(ToolboxSpans, SpanBracketsTheParameterOnLongVectors) {
    // The fixed seed gives the same knots and samples on every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int16_t p = 1; p <= 5; ++p) {
        SCOPED_TRACE(p);
        std::vector<double> U(p + 1, 0.0);
        std::vector<double> inner;
        for (int i = 0; i < 40; ++i) inner.push_back(unit(rng));
        // A repeated knot makes a zero-length span, which neither side may return.
        inner.push_back(inner[3]);  // a double knot
        std::sort(inner.begin(), inner.end());
        U.insert(U.end(), inner.begin(), inner.end());
        U.insert(U.end(), p + 1, 1.0);
        const KnotRecord knt = knotsOf(U);
        // The inner knots themselves are sampled, because that is where the two sides part.
        std::vector<double> samples = inner;
        for (int i = 0; i < 200; ++i) samples.push_back(unit(rng));
        for (double u : samples) {
            int32_t right = -1, left = -1;
            ASSERT_EQ(N_KNTFSP(&knt, p, u, kSideRight, &right), kToolboxOk);
            ASSERT_EQ(N_KNTFSP(&knt, p, u, kSideLeft, &left), kToolboxOk);
            EXPECT_TRUE(U[right] <= u && u < U[right + 1]) << u;
            EXPECT_TRUE(U[left] < u && u <= U[left + 1]) << u;
        }
    }
}

TEST(ToolboxBasis, EndsNeedNoSearch) {
    // At 0 only the first function is 1, in span p = 3; at 1 only the last is 1, in span m - p - 1
    // = 5. Both are compared exactly.
    std::vector<double> U = {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1};
    const KnotRecord knt = knotsOf(U);
    struct Case {
        const char* name;
        double u;
        int32_t span;
        std::vector<double> N;
    };
    const Case cases[] = {
        {"start", 0.0, 3, {1, 0, 0, 0}},
        {"end", 1.0, 5, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double N[4] = {-1, -1, -1, -1};
        int32_t span = -1;
        ASSERT_EQ(basisFunctions(&knt, 3, c.u, kSideRight, N, &span), kToolboxOk);
        EXPECT_EQ(span, c.span);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(N[i], c.N[i]);
    }
}

TEST(ToolboxBasis, AgreesWithTheRecursiveDefinition) {
    std::vector<double> U = {0, 0, 0, 0, 0.1, 0.25, 0.25, 0.6, 0.8, 1, 1, 1, 1};
    const KnotRecord knt = knotsOf(U);
    const int16_t p = 3;
    // 1/64 is a power of two, so the sum is exact and the last sample is exactly 1.0, on the
    // closed last span.
    for (double u = 0.0; u <= 1.0; u += 1.0 / 64) {
        SCOPED_TRACE(u);
        double N[4];
        int32_t span = 0;
        ASSERT_EQ(basisFunctions(&knt, p, u, kSideRight, N, &span), kToolboxOk);
        double sum = 0.0;
        for (int i = 0; i <= p; ++i) {
            // N[i] is N(span - p + i, p), one of the p + 1 functions that can be non-zero in the
            // span.
            EXPECT_NEAR(N[i], referenceBasis(U, span - p + i, p, u), 1e-14);
            sum += N[i];
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);  // partition of unity
    }
}

TEST(ToolboxBasis, RefusesWhatItCannotHold) {
    std::vector<double> U = {0, 0, 1, 1};
    const KnotRecord knt = knotsOf(U);
    double N[2];
    int32_t span = 0;
    EXPECT_EQ(basisFunctions(&knt, 1, -0.5, kSideRight, N, &span), kToolboxFailed);
    EXPECT_EQ(basisFunctions(&knt, 1, 1.5, kSideRight, N, &span), kToolboxFailed);
    // Degrees above the scratch rows are refused rather than overrun them.
    std::vector<double> wide(2 * (kMaxBasisDegree + 2), 0.0);
    // Zeros followed by ones make a clamped vector valid for degree kMaxBasisDegree + 1, so only
    // the degree is refused.
    for (size_t i = wide.size() / 2; i < wide.size(); ++i) wide[i] = 1.0;
    const KnotRecord high = knotsOf(wide);
    std::vector<double> Nh(kMaxBasisDegree + 2);
    EXPECT_EQ(basisFunctions(&high, kMaxBasisDegree + 1, 0.5, kSideRight, Nh.data(), &span),
              kToolboxFailed);
    // Fewer knots than the degree needs: refused before any knot past the end is read.
    std::vector<double> shortKnots = {0, 1};
    const KnotRecord few = knotsOf(shortKnots);
    double N4[4];
    EXPECT_EQ(basisFunctions(&few, 3, 0.0, kSideRight, N4, &span), kToolboxFailed);
    EXPECT_EQ(basisFunctions(&few, 3, 1.0, kSideLeft, N4, &span), kToolboxFailed);
    // 1 marks a parameter above the knots; the end 1.0 is inside and gives 0.
    EXPECT_EQ(knotRangeTest(&knt, 1.5), 1);
    EXPECT_EQ(knotRangeTest(&knt, 1.0), 0);
}

TEST(ToolboxBasis, DerivativesMatchDifferencesAndZeroAboveTheDegree) {
    std::vector<double> U = {0, 0, 0, 0, 0.2, 0.45, 0.7, 1, 1, 1, 1};
    const KnotRecord knt = knotsOf(U);
    struct Case {
        const char* name;
        int16_t p;
        int32_t nd;
        std::vector<double> U;
    };
    // Every sample lies at least 0.03 from each knot, so u ± h stays in one span and the
    // differences see a polynomial. The quadratic asks for one order above its degree.
    const Case cases[] = {
        {"quadratic, order 3 asked", 2, 3, {0, 0, 0, 0.3, 0.5, 0.8, 1, 1, 1}},
        {"cubic, order 2", 3, 2, {0, 0, 0, 0, 0.2, 0.45, 0.7, 1, 1, 1, 1}},
        {"quartic, order 4", 4, 4, {0, 0, 0, 0, 0, 0.4, 0.5, 1, 1, 1, 1, 1}},
    };
    const double h = 1e-5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> Uc = c.U;
        const KnotRecord kc = knotsOf(Uc);
        // Row k takes the k-th derivatives; 99 shows entries left unwritten.
        std::vector<std::vector<double>> rows(c.nd + 1, std::vector<double>(c.p + 1, 99.0));
        std::vector<double*> ders;
        for (auto& r : rows) ders.push_back(r.data());
        for (double u : {0.13, 0.37, 0.61, 0.93}) {
            SCOPED_TRACE(u);
            int32_t span = -1, span0 = -1;
            ASSERT_EQ(basisFunctionDerivatives(&kc, c.p, u, kSideRight, c.nd, ders.data(), &span),
                      kToolboxOk);
            std::vector<double> N(c.p + 1), Nm(c.p + 1), Np(c.p + 1);
            ASSERT_EQ(basisFunctions(&kc, c.p, u, kSideRight, N.data(), &span0), kToolboxOk);
            EXPECT_EQ(span, span0);
            for (int i = 0; i <= c.p; ++i) EXPECT_NEAR(rows[0][i], N[i], 1e-14);
            // First derivative against a central difference of the basis.
            int32_t s1, s2;
            basisFunctions(&kc, c.p, u - h, kSideRight, Nm.data(), &s1);
            basisFunctions(&kc, c.p, u + h, kSideRight, Np.data(), &s2);
            ASSERT_EQ(s1, span);
            ASSERT_EQ(s2, span);
            for (int i = 0; i <= c.p; ++i)
                EXPECT_NEAR(rows[1][i], (Np[i] - Nm[i]) / (2 * h), 1e-6);
            // Derivatives of a partition of unity sum to zero.
            for (int k = 1; k <= std::min<int>(c.nd, c.p); ++k) {
                double sum = 0.0;
                for (int i = 0; i <= c.p; ++i) sum += rows[k][i];
                EXPECT_NEAR(sum, 0.0, 1e-9);
            }
            // Orders above p are exactly zero, not just small.
            for (int k = c.p + 1; k <= c.nd; ++k)
                for (int i = 0; i <= c.p; ++i) EXPECT_EQ(rows[k][i], 0.0);
        }
    }
    // Second derivative of a cubic against a difference of first derivatives.
    double r[3][4], *d[3] = {r[0], r[1], r[2]};
    double rm[3][4], *dm[3] = {rm[0], rm[1], rm[2]};
    double rp[3][4], *dp[3] = {rp[0], rp[1], rp[2]};
    int32_t s;
    ASSERT_EQ(basisFunctionDerivatives(&knt, 3, 0.3, kSideRight, 2, d, &s), kToolboxOk);
    ASSERT_EQ(basisFunctionDerivatives(&knt, 3, 0.3 - h, kSideRight, 2, dm, &s), kToolboxOk);
    ASSERT_EQ(basisFunctionDerivatives(&knt, 3, 0.3 + h, kSideRight, 2, dp, &s), kToolboxOk);
    for (int i = 0; i <= 3; ++i) EXPECT_NEAR(r[2][i], (rp[1][i] - rm[1][i]) / (2 * h), 1e-4);

    // Out of range and a scratch allocation that fails are refused.
    EXPECT_EQ(basisFunctionDerivatives(&knt, 3, 1.5, kSideRight, 2, d, &s), kToolboxFailed);
    // Each limit from 0 to 11 must make one scratch allocation of this call fail.
    for (long limit = 0; limit < 12; ++limit) {
        SCOPED_TRACE(limit);
        AllocationLimit fail(limit);
        EXPECT_EQ(basisFunctionDerivatives(&knt, 3, 0.3, kSideRight, 2, d, &s), kToolboxFailed);
    }
}

TEST(ToolboxBasis, WalkedSpanAgreesWithTheSearch) {
    std::vector<double> U = {0, 0, 0, 0, 0.1, 0.25, 0.25, 0.25, 0.6, 0.8, 1, 1, 1, 1};
    const KnotRecord knt = knotsOf(U);
    const int16_t p = 3;
    struct Case {
        const char* name;
        int32_t hint;
    };
    // A hint from a smaller parameter is the use; stale or wild hints still land.
    const Case cases[] = {{"walking on", -99}, {"hint at the start", 0}, {"hint past the end", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // walked holds the span found for the previous parameter; "walking on" hands it back as
        // the hint, starting from the wild -99.
        int32_t walked = c.hint;
        // Non-decreasing parameters with repeats, the triple knot 0.25 and both domain ends.
        for (double u : {0.0, 0.05, 0.1, 0.1, 0.2, 0.25, 0.25, 0.3, 0.7, 0.99, 1.0}) {
            SCOPED_TRACE(u);
            double a[4], b[4];
            int32_t searched = -1;
            ASSERT_EQ(basisFunctions(&knt, p, u, kSideRight, a, &searched), kToolboxOk);
            ASSERT_EQ(basisFunctionsFrom(&knt, p, u, c.hint == -99 ? walked : c.hint, b, &walked),
                      kToolboxOk);
            // The walk must give the search's span and exactly its values.
            EXPECT_EQ(walked, searched);
            for (int i = 0; i <= p; ++i) EXPECT_EQ(a[i], b[i]);
        }
    }
    double N[4];
    int32_t span;
    // Outside the knots, the walk fails just as the search does.
    EXPECT_EQ(basisFunctionsFrom(&knt, p, 1.5, 3, N, &span), kToolboxFailed);
}
