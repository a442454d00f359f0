// LU decomposition and substitution on full or banded matrices, and the global
// interpolation that sets up and solves its banded system with them.
#include "curve_toolbox.h"

#include <algorithm>
#include <cmath>

namespace {

// Full-matrix element (i, j) of a full or banded table. For the banded kind the
// diagonal is column `half` of every row; callers keep |i - j| <= half.
struct MatrixView {
    double** a;
    int32_t n;       // last row index
    int32_t reach;   // how far from the diagonal elements may be non-zero
    int32_t shift;   // banded: half band; full: 0
    int32_t banded;  // 1 for the banded kind

    double& at(int32_t i, int32_t j) const { return a[i][j - banded * i + shift]; }
};

// 1 when the record is not a square matrix of a known kind. A banded table
// holds `band` columns with the diagonal in the middle, so the band must be odd
// for every element within the half band to have a place.
int16_t viewOf(const MatrixRecord* matrix, MatrixView* view) {
    int32_t rows, cols, kind, band;
    double** a;
    getMatrixFields(matrix, &rows, &cols, &a, &kind, &band);
    if (rows != cols) return 1;
    if (kind == kMatrixFull) {
        *view = {a, rows, rows, 0, 0};
        return 0;
    }
    if (kind == kMatrixBanded && band >= 1 && band % 2 == 1) {
        *view = {a, rows, band / 2, band / 2, 1};
        return 0;
    }
    return 1;
}

}  // namespace

int16_t M_LUDCMP(MatrixRecord* matrix) {
    MatrixView A;
    if (viewOf(matrix, &A) != 0) return 1;
    const int32_t n = A.n;
    const double tol = toolboxTolerances.smallestPivot;
    for (int32_t k = 0; k <= n; ++k) {
        const int32_t last = std::min(n, k + A.reach);
        // Row k of U.
        for (int32_t j = k; j <= last; ++j) {
            double sum = 0.0;
            for (int32_t s = std::max(0, j - A.reach); s < k; ++s) sum += A.at(k, s) * A.at(s, j);
            A.at(k, j) -= sum;
        }
        // Column k of L.
        for (int32_t i = k + 1; i <= last; ++i) {
            // Written so that a NaN pivot fails too.
            if (!(std::fabs(A.at(k, k)) >= tol)) return 1;
            double sum = 0.0;
            for (int32_t s = std::max(0, i - A.reach); s < k; ++s) sum += A.at(i, s) * A.at(s, k);
            A.at(i, k) = (A.at(i, k) - sum) / A.at(k, k);
        }
    }
    return 0;
}

int16_t M_FORBAC(const MatrixRecord* matrix, const void* rhs, int16_t rhsType,
                 Point4* out, StorageRecord* storage) {
    MatrixView A;
    if (viewOf(matrix, &A) != 0) return 1;
    const int32_t n = A.n;
    if (n < 0 || n > (INT32_MAX - 1) / 2) return 1;  // scratch of 2 (n + 1) entries

    if (rhsType == kRhsPoint3) {
        const auto* b = static_cast<const Point3*>(rhs);
        Point3* scratch = getPoint3Array(2 * n + 1, storage);
        if (scratch == nullptr) return 1;
        Point3* y = scratch;
        Point3* x = scratch + (n + 1);
        for (int32_t i = 0; i <= n; ++i) {
            Point3 sum;
            setPoint3(&sum, 0.0, 0.0, 0.0);
            for (int32_t s = std::max(0, i - A.reach); s < i; ++s) scaledAdd(&sum, A.at(i, s), &y[s]);
            pointDifference(&y[i], &b[i], &sum);
        }
        for (int32_t i = n; i >= 0; --i) {
            divisionCheck(A.at(i, i));
            const double inv = 1.0 / A.at(i, i);
            Point3 sum;
            setPoint3(&sum, 0.0, 0.0, 0.0);
            const int32_t last = std::min(n, i + A.reach);
            for (int32_t s = i + 1; s <= last; ++s) scaledAdd(&sum, A.at(i, s), &x[s]);
            linearCombination(&x[i], inv, &y[i], -inv, &sum);
            setPoint4(&out[i], x[i].x, x[i].y, x[i].z, 1.0);
        }
        freePoint3Array(scratch, storage);
        return 0;
    }

    if (rhsType == kRhsPoint4) {
        // Four-double records: every coordinate, the weight included, is solved
        // as an independent right-hand side.
        const auto* b = static_cast<const Point4*>(rhs);
        Point4* scratch = getPoint4Array(2 * n + 1, storage);
        if (scratch == nullptr) return 1;
        Point4* y = scratch;
        Point4* x = scratch + (n + 1);
        for (int32_t i = 0; i <= n; ++i) {
            Point4 sum;
            clearPoint4(&sum);
            for (int32_t s = std::max(0, i - A.reach); s < i; ++s) {
                const double c = A.at(i, s);
                setPoint4(&sum, sum.x + c * y[s].x, sum.y + c * y[s].y, sum.z + c * y[s].z,
                          sum.w + c * y[s].w);
            }
            setPoint4(&y[i], b[i].x - sum.x, b[i].y - sum.y, b[i].z - sum.z, b[i].w - sum.w);
        }
        for (int32_t i = n; i >= 0; --i) {
            divisionCheck(A.at(i, i));
            const double inv = 1.0 / A.at(i, i);
            Point4 sum;
            clearPoint4(&sum);
            const int32_t last = std::min(n, i + A.reach);
            for (int32_t s = i + 1; s <= last; ++s) {
                const double c = A.at(i, s);
                setPoint4(&sum, sum.x + c * x[s].x, sum.y + c * x[s].y, sum.z + c * x[s].z,
                          sum.w + c * x[s].w);
            }
            setPoint4(&x[i], y[i].x * inv - sum.x * inv, y[i].y * inv - sum.y * inv,
                      y[i].z * inv - sum.z * inv, y[i].w * inv - sum.w * inv);
            out[i] = x[i];
        }
        freePoint4Array(scratch, storage);
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Global interpolation

namespace {

// Builds and solves the system once the curve's arrays are in place; every
// scratch block goes into `scratch`, which the caller releases.
uint8_t solveInterpolation(const Point3* Q, int32_t n, int16_t p, const Point3* D0,
                           int32_t k0, const Point3* D1, int32_t k1, int16_t kind,
                           Point4* Pw, KnotRecord* knt, StorageRecord* scratch) {
    const int32_t m = n + k0 + k1;

    double* u = S_GETR1D(n, scratch);
    if (u == nullptr) return 1;
    if (N_FITCPA(Q, n, kPointType3, kind, u) != 0) return 1;
    averageKnots(u, n, p, k0, k1, knt);

    double* N = S_GETR1D(p, scratch);
    double** ders = S_GETR2D(std::max(k0, k1), p, scratch);
    MatrixRecord A;
    const int32_t band = 2 * p - 1;
    if (N == nullptr || ders == nullptr ||
        getMatrixRecord(&A, m, m, kMatrixBanded, band, scratch) != 0)
        return 1;
    const int32_t h = band / 2;
    for (int32_t r = 0; r <= m; ++r)
        for (int32_t c = 0; c < band; ++c) A.a[r][c] = 0.0;
    // Element (r, c) of the full system, at its place in the band.
    auto at = [&](int32_t r, int32_t c) -> double& { return A.a[r][c - r + h]; };

    at(0, 0) = 1.0;  // the curve starts at Q[0]
    int32_t span = 0;
    if (k0 > 0) {
        if (basisFunctionDerivatives(knt, p, u[0], kSideRight, k0, ders, &span) != 0) return 1;
        for (int32_t j = 1; j <= k0; ++j)
            for (int32_t i = 0; i <= j; ++i) at(j, i) = ders[j][i];
    }
    // The parameters increase: each span is found by walking on from the last.
    span = p;
    for (int32_t k = 1; k < n; ++k) {
        if (basisFunctionsFrom(knt, p, u[k], span, N, &span) != 0) return 1;
        const int32_t r = k0 + k;
        for (int32_t i = 0; i <= p; ++i) {
            const int32_t c = span - p + i;
            if (c - r >= -h && c - r <= h) {
                at(r, c) = N[i];
            } else if (N[i] != 0.0) {
                // Runs of equal parameters push a basis function off the band:
                // the system has no banded form and no sound solution.
                return 1;
            }
        }
    }
    if (k1 > 0) {
        if (basisFunctionDerivatives(knt, p, u[n], kSideRight, k1, ders, &span) != 0) return 1;
        for (int32_t k = k1; k >= 1; --k)
            for (int32_t i = 0; i <= k; ++i) at(m - k, m - k + i) = ders[k][p - k + i];
    }
    at(m, m) = 1.0;  // the curve ends at Q[n]

    if (M_LUDCMP(&A) != 0) return 1;

    Point3* R = getPoint3Array(m, scratch);
    if (R == nullptr) return 1;
    R[0] = Q[0];
    for (int32_t j = 1; j <= k0; ++j) R[j] = D0[j];
    for (int32_t k = 1; k < n; ++k) R[k0 + k] = Q[k];
    for (int32_t k = k1; k >= 1; --k) R[m - k] = D1[k];
    R[m] = Q[n];

    return M_FORBAC(&A, R, kRhsPoint3, Pw, scratch) == 0 ? 0 : 1;
}

}  // namespace

uint8_t N_FITGCH(const Point3* Q, int32_t n, int16_t p, const Point3* D0, int32_t k0,
                 const Point3* D1, int32_t k1, int16_t kind, CurveRecord* curve,
                 StorageRecord* storage) {
    if (p < 1) return 1;
    const int64_t m = int64_t(n) + k0 + k1;
    if (m < p) return 1;
    if (k0 >= p || k1 >= p || k0 < 0 || k1 < 0) return 1;
    // A single data point spans no parameter range: its knots would all coincide.
    if (n < 1) return 1;
    // Room for the knots U[0..m+p+1] in a 32-bit last index.
    if (m + p + 1 > INT32_MAX) return 1;

    if (reuseCurveRecord(curve, int32_t(m), p, int32_t(m + p + 1), "N_FITGCH", storage) != 0)
        return 1;
    Point4* Pw;
    KnotRecord* knt;
    double* U;
    getCurveArrays(curve, &Pw, &knt, &U);

    StorageRecord scratch;
    initStorage(&scratch);
    const uint8_t result = solveInterpolation(Q, n, p, D0, k0, D1, k1, kind, Pw, knt, &scratch);
    freeStorage(&scratch);
    return result;
}
