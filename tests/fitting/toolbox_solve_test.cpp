/*
 * Tests the linear solver pair M_LUDCMP and M_FORBAC. A matrix is loaded into a MatrixRecord in
 * full or banded layout and decomposed in place. It is then solved by forward and back
 * substitution for right-hand sides of Point3 or Point4 rows, each coordinate being its own
 * system. Results are checked against hand-worked values and against a dense Gaussian elimination,
 * used as an independent reference on random diagonally dominant matrices. Other cases cover
 * refused matrices and right-hand side kinds, tiny pivots, and the release of the substitution's
 * scratch storage.
 */
#include "toolbox_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Dense = std::vector<std::vector<double>>;

// Dense Gaussian elimination with partial pivoting, the independent reference.
std::vector<double> denseSolve(Dense A, std::vector<double> b) {
    // A and b arrive by value, so pivoting and elimination work on copies and the caller can reuse
    // the same matrix for the next coordinate.
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t pivot = k;
        for (size_t i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[pivot][k])) pivot = i;
        // Whole rows are swapped together with b so the system stays consistent; taking the
        // largest pivot limits the growth of rounding error.
        std::swap(A[k], A[pivot]);
        std::swap(b[k], b[pivot]);
        for (size_t i = k + 1; i < n; ++i) {
            const double f = A[i][k] / A[k][k];
            for (size_t j = k; j < n; ++j) A[i][j] -= f * A[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<double> x(n);
    // Counts i down from n - 1 to 0 without underflowing the unsigned index.
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t j = i + 1; j < n; ++j) s -= A[i][j] * x[j];
        x[i] = s / A[i][i];
    }
    return x;
}

// Random diagonally dominant matrix with half band h (h = size - 1: full).
Dense randomDominant(std::mt19937& rng, int size, int h) {
    std::uniform_real_distribution<double> val(-1.0, 1.0);
    Dense A(size, std::vector<double>(size, 0.0));
    for (int i = 0; i < size; ++i) {
        double off = 0.0;
        // Only columns within h of the diagonal receive values, clipped at the matrix edges;
        // entries outside the band stay 0.
        for (int j = std::max(0, i - h); j <= std::min(size - 1, i + h); ++j) {
            if (j == i) continue;
            A[i][j] = val(rng);
            off += std::fabs(A[i][j]);
        }
        // The diagonal exceeds the sum of the row's off-diagonal magnitudes by at least 0.5, with
        // a random sign. The matrix is therefore nonsingular, and elimination without row
        // exchanges meets no zero pivot.
        A[i][i] = (val(rng) < 0 ? -1.0 : 1.0) * (off + 0.5 + std::fabs(val(rng)));
    }
    return A;
}

// Loads a dense matrix into a toolbox record of the given kind.
MatrixRecord load(const Dense& A, int32_t kind, int32_t band, StorageRecord* s) {
    // Toolbox records take last indices, so a 3 by 3 matrix is requested as n = 2.
    const int32_t n = int32_t(A.size()) - 1;
    MatrixRecord m;
    EXPECT_EQ(getMatrixRecord(&m, n, n, kind, band, s), kToolboxOk);
    // Banded storage shifts each row so that the diagonal sits in column h = band / 2. With band
    // 3, entry (2, 3) goes to a[2][2] and entry (2, 1) to a[2][0].
    const int32_t h = band / 2;
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) {
            if (kind == kMatrixFull)
                m.a[i][j] = A[i][j];
            else if (std::abs(i - j) <= h)
                m.a[i][j - i + h] = A[i][j];
        }
    return m;
}

}  // namespace

TEST(ToolboxLinear, SmallFullMatrixDecomposesAndSolves) {
    ScopedStorage s;
    MatrixRecord m = load({{2, 1}, {4, 3}}, kMatrixFull, 0, s.get());
    // L21 = 4 / 2 = 2 and U22 = 3 - 2 * 1 = 1, both exact in binary, which is why exact equality
    // is used.
    ASSERT_EQ(M_LUDCMP(&m), kToolboxOk);
    // L below the diagonal (unit diagonal implied), U on and above it.
    EXPECT_EQ(m.a[0][0], 2.0);
    EXPECT_EQ(m.a[0][1], 1.0);
    EXPECT_EQ(m.a[1][0], 2.0);
    EXPECT_EQ(m.a[1][1], 1.0);
    const Point3 b[] = {{3, 0, 0}, {7, 0, 0}};
    Point4 x[2];
    // Forward: y = (3, 7 - 2 * 3) = (3, 1). Back: x2 = 1, x1 = (3 - 1) / 2 = 1. The zero y and z
    // columns solve to 0, and w is set to 1 for Point3 input.
    ASSERT_EQ(M_FORBAC(&m, b, kRhsPoint3, x, s.get()), kToolboxOk);
    for (const Point4& xi : x) {
        EXPECT_DOUBLE_EQ(xi.x, 1.0);
        EXPECT_EQ(xi.y, 0.0);
        EXPECT_EQ(xi.z, 0.0);
        EXPECT_EQ(xi.w, 1.0);
    }
    EXPECT_EQ(countNodes(s.record, kListPoint3), 0);  // scratch released
}

TEST(ToolboxLinear, RefusedMatrices) {
    struct Case {
        const char* name;
        int32_t rows, cols, kind, band;
        double firstPivot;
        int16_t decompose, solve;
    };
    // In the tolerance cases only the first pivot varies: 1e-10 is refused, while exactly 1e-9 is
    // accepted. The expected solve result is checked only where substitution is run below.
    const Case cases[] = {
        {"not square", 3, 4, kMatrixFull, 0, 1.0, kToolboxFailed, kToolboxFailed},
        {"unknown kind", 3, 3, 2, 3, 1.0, kToolboxFailed, kToolboxFailed},
        {"small first pivot", 3, 3, kMatrixFull, 0, 1e-10, kToolboxFailed, kToolboxOk},
        {"small banded pivot", 3, 3, kMatrixBanded, 3, 1e-10, kToolboxFailed, kToolboxOk},
        {"pivot at the tolerance is taken", 3, 3, kMatrixFull, 0, 1e-9, kToolboxOk, kToolboxOk},
        {"even band has no diagonal column", 3, 3, kMatrixBanded, 4, 1.0, kToolboxFailed,
         kToolboxFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        MatrixRecord m;
        ASSERT_EQ(getMatrixRecord(&m, c.rows, c.cols, c.kind, c.band, s.get()), kToolboxOk);
        // Banded rows hold at least two columns, matching what getMatrixRecord allocates; full
        // rows hold cols + 1.
        const int32_t width = c.kind == kMatrixBanded ? std::max(c.band, 2) : c.cols + 1;
        for (int32_t i = 0; i <= c.rows; ++i)
            for (int32_t j = 0; j < width; ++j) m.a[i][j] = 0.0;
        const int32_t diag = c.kind == kMatrixBanded ? c.band / 2 : 0;
        // Builds a unit diagonal with 0.5 just below it (banded) or in the first column (full),
        // then overrides the first pivot.
        for (int32_t i = 0; i <= c.rows; ++i) {
            m.a[i][c.kind == kMatrixBanded ? diag : i] = 1.0;
            if (c.kind == kMatrixBanded && i > 0) m.a[i][diag - 1] = 0.5;
            else if (c.kind == kMatrixFull && i > 0) m.a[i][0] = 0.5;
        }
        m.a[0][diag] = c.firstPivot;
        std::vector<double> before(m.a[0], m.a[0] + width);
        EXPECT_EQ(M_LUDCMP(&m), c.decompose);
        // A shape refusal must come before any elimination, so the first row is compared with its
        // saved copy.
        if (c.decompose == kToolboxFailed && c.rows != c.cols) {
            EXPECT_EQ(std::vector<double>(m.a[0], m.a[0] + width), before);  // untouched
        }
        std::vector<Point3> b(c.rows + 1, Point3{1, 2, 3});
        std::vector<Point4> x(c.rows + 1);
        // Substitution runs after a successful decomposition, or where the record itself is
        // expected to be refused. A matrix whose decomposition stopped at a pivot is not solved.
        if (c.decompose == kToolboxOk || c.solve == kToolboxFailed) {
            EXPECT_EQ(M_FORBAC(&m, b.data(), kRhsPoint3, x.data(), s.get()), c.solve);
        }
    }
}

TEST(ToolboxLinear, BandedIdentityIsLeftAlone) {
    for (int32_t n : {0, 1, 4, 40}) {
        SCOPED_TRACE(n);
        ScopedStorage s;
        Dense I(n + 1, std::vector<double>(n + 1, 0.0));
        for (int32_t i = 0; i <= n; ++i) I[i][i] = 1.0;
        MatrixRecord m = load(I, kMatrixBanded, 3, s.get());
        ASSERT_EQ(M_LUDCMP(&m), kToolboxOk);
        // Only slots that map to columns 0..n are checked; the outer slots of the first and last
        // rows lie outside the matrix.
        for (int32_t i = 0; i <= n; ++i)
            for (int32_t j = 0; j < 3; ++j)
                if (i + j - 1 >= 0 && i + j - 1 <= n) {
                    EXPECT_EQ(m.a[i][j], j == 1 ? 1.0 : 0.0);
                }
        std::vector<Point3> b;
        for (int32_t i = 0; i <= n; ++i) b.push_back({double(i), -2.0 * i, 0.5});
        std::vector<Point4> x(n + 1);
        ASSERT_EQ(M_FORBAC(&m, b.data(), kRhsPoint3, x.data(), s.get()), kToolboxOk);
        for (int32_t i = 0; i <= n; ++i) {
            EXPECT_EQ(x[i].x, b[i].x);
            EXPECT_EQ(x[i].y, b[i].y);
            EXPECT_EQ(x[i].z, b[i].z);
            EXPECT_EQ(x[i].w, 1.0);
        }
    }
}

TEST(ToolboxLinear, AgreesWithDenseSolveOnDominantSystems) {
    // A fixed seed makes every run draw the same matrices and right-hand sides.
    std::mt19937 rng(20261214);
    std::uniform_real_distribution<double> val(-10.0, 10.0);
    struct Case {
        const char* name;
        int32_t kind, band, size;
    };
    // Band 9 on a 3 by 3 matrix is wider than the matrix itself, and the one-row case is the 1 by
    // 1 full matrix.
    const Case cases[] = {
        {"banded 1", kMatrixBanded, 1, 30},   {"banded 3", kMatrixBanded, 3, 50},
        {"banded 5", kMatrixBanded, 5, 200},  {"banded 7", kMatrixBanded, 7, 120},
        {"banded 9, small", kMatrixBanded, 9, 3}, {"full", kMatrixFull, 0, 40},
        {"full, one row", kMatrixFull, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int trial = 0; trial < 5; ++trial) {
            const int h = c.kind == kMatrixFull ? c.size - 1 : c.band / 2;
            const Dense A = randomDominant(rng, c.size, h);
            std::vector<Point3> b3(c.size);
            std::vector<Point4> b4(c.size);
            std::vector<double> bx, by, bz, bw;
            for (int i = 0; i < c.size; ++i) {
                // w is random too, so the Point4 solve must carry a fourth column instead of
                // setting it to 1.
                b4[i] = {val(rng), val(rng), val(rng), val(rng)};
                b3[i] = {b4[i].x, b4[i].y, b4[i].z};
                bx.push_back(b4[i].x);
                by.push_back(b4[i].y);
                bz.push_back(b4[i].z);
                bw.push_back(b4[i].w);
            }
            const auto xx = denseSolve(A, bx), xy = denseSolve(A, by);
            const auto xz = denseSolve(A, bz), xw = denseSolve(A, bw);

            ScopedStorage s;
            MatrixRecord m = load(A, c.kind, c.band, s.get());
            ASSERT_EQ(M_LUDCMP(&m), kToolboxOk);
            std::vector<Point4> x3(c.size), x4(c.size);
            ASSERT_EQ(M_FORBAC(&m, b3.data(), kRhsPoint3, x3.data(), s.get()), kToolboxOk);
            ASSERT_EQ(M_FORBAC(&m, b4.data(), kRhsPoint4, x4.data(), s.get()), kToolboxOk);
            for (int i = 0; i < c.size; ++i) {
                EXPECT_NEAR(x3[i].x, xx[i], 1e-10);
                EXPECT_NEAR(x3[i].y, xy[i], 1e-10);
                EXPECT_NEAR(x3[i].z, xz[i], 1e-10);
                EXPECT_EQ(x3[i].w, 1.0);
                EXPECT_NEAR(x4[i].x, xx[i], 1e-10);
                EXPECT_NEAR(x4[i].y, xy[i], 1e-10);
                EXPECT_NEAR(x4[i].z, xz[i], 1e-10);
                EXPECT_NEAR(x4[i].w, xw[i], 1e-10);
            }
            // What remains is the matrix record's own data block and row table, one node each.
            EXPECT_EQ(countAllNodes(s.record), 2);  // the table only: scratch released
        }
    }
}

TEST(ToolboxLinear, SubstitutionRefusesUnknownRightHandSidesAndFailedScratch) {
    ScopedStorage s;
    MatrixRecord m = load({{1, 0}, {0, 1}}, kMatrixFull, 0, s.get());
    ASSERT_EQ(M_LUDCMP(&m), kToolboxOk);
    const Point3 b[] = {{1, 1, 1}, {2, 2, 2}};
    Point4 x[2];
    // 3 is neither right-hand side kind.
    EXPECT_EQ(M_FORBAC(&m, b, 3, x, s.get()), kToolboxFailed);
    // With no allocation allowed, both right-hand side kinds fail, because each needs scratch
    // storage.
    AllocationLimit limit(0);
    EXPECT_EQ(M_FORBAC(&m, b, kRhsPoint3, x, s.get()), kToolboxFailed);
    EXPECT_EQ(M_FORBAC(&m, b, kRhsPoint4, x, s.get()), kToolboxFailed);
}
