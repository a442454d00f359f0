// LU decomposition and substitution on full or banded matrices, and the global
// interpolation that sets up and solves its banded system with them.
#include "curve_toolbox.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows of a table through its array of row pointers (a MatrixRecord's).
struct RowPointers {
    double** a;
    double* row(int32_t i) const { return a[i]; }
};

// Rows of a table held one after the other in one block, `stride` doubles apart.
struct PackedRows {
    double* base;
    int32_t stride;
    double* row(int32_t i) const { return base + int64_t(i) * stride; }
};

// Full-matrix element (i, j) of a full or banded table. For the banded kind the
// diagonal is column `half` of every row; callers keep |i - j| <= half.
template <class Rows>
struct MatrixView {
    Rows rows;
    int32_t n;       // last row index
    int32_t reach;   // how far from the diagonal elements may be non-zero
    int32_t shift;   // banded: half band; full: 0
    int32_t banded;  // 1 for the banded kind

    double& at(int32_t i, int32_t j) const { return rows.row(i)[j - banded * i + shift]; }
};

// kToolboxFailed when the record is not a square matrix of a known kind. A banded table
// holds `band` columns with the diagonal in the middle, so the band must be odd
// for every element within the half band to have a place.
int16_t viewOf(const MatrixRecord* matrix, MatrixView<RowPointers>* view) {
    int32_t rows, cols, kind, band;
    double** a;
    getMatrixFields(matrix, &rows, &cols, &a, &kind, &band);
    if (rows != cols) return kToolboxFailed;
    if (kind == kMatrixFull) {
        *view = {{a}, rows, rows, 0, 0};
        return kToolboxOk;
    }
    if (kind == kMatrixBanded && band >= 1 && band % 2 == 1) {
        *view = {{a}, rows, band / 2, band / 2, 1};
        return kToolboxOk;
    }
    return kToolboxFailed;
}

// Doolittle decomposition in place, without pivoting; kToolboxFailed at a pivot below
// the tolerance.
template <class Rows>
int16_t decompose(const MatrixView<Rows>& A) {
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
            if (!(std::fabs(A.at(k, k)) >= tol)) return kToolboxFailed;
            double sum = 0.0;
            for (int32_t s = std::max(0, i - A.reach); s < k; ++s) sum += A.at(i, s) * A.at(s, k);
            A.at(i, k) = (A.at(i, k) - sum) / A.at(k, k);
        }
    }
    return kToolboxOk;
}

// The point helpers for records of four doubles, every coordinate, the weight
// included, treated as an independent right-hand side.
inline void clearPoint(Point3* out) { setPoint3(out, 0.0, 0.0, 0.0); }
inline void clearPoint(Point4* out) { clearPoint4(out); }
inline void pointDifference(Point4* out, const Point4* a, const Point4* b) {
    setPoint4(out, a->x - b->x, a->y - b->y, a->z - b->z, a->w - b->w);
}
inline void linearCombination(Point4* out, double s, const Point4* a, double t,
                              const Point4* b) {
    setPoint4(out, s * a->x + t * b->x, s * a->y + t * b->y, s * a->z + t * b->z,
              s * a->w + t * b->w);
}
inline void scaledAdd(Point4* out, double s, const Point4* a) {
    out->x += s * a->x;
    out->y += s * a->y;
    out->z += s * a->z;
    out->w += s * a->w;
}

// Forward and backward substitution of point right-hand sides (Point3 or Point4)
// through a decomposed matrix: y[i] = b[i] - sum of L(i, s) y[s], then x[i] = (y[i] -
// sum of U(i, s) x[s]) / U(i, i). `rhs(i)` is read before y[i] is written, y[i]
// before x[i], so the three may share one array.
template <class Point, class Rows, class Rhs, class GetY, class SetY, class GetX, class SetX>
void substitute(const MatrixView<Rows>& A, Rhs rhs, GetY getY, SetY setY, GetX getX, SetX setX) {
    const int32_t n = A.n;
    for (int32_t i = 0; i <= n; ++i) {
        Point sum;
        clearPoint(&sum);
        for (int32_t s = std::max(0, i - A.reach); s < i; ++s) {
            const Point ys = getY(s);
            scaledAdd(&sum, A.at(i, s), &ys);
        }
        const Point b = rhs(i);
        Point y;
        pointDifference(&y, &b, &sum);
        setY(i, y);
    }
    for (int32_t i = n; i >= 0; --i) {
        divisionCheck(A.at(i, i));
        const double inv = 1.0 / A.at(i, i);
        Point sum;
        clearPoint(&sum);
        const int32_t last = std::min(n, i + A.reach);
        for (int32_t s = i + 1; s <= last; ++s) {
            const Point xs = getX(s);
            scaledAdd(&sum, A.at(i, s), &xs);
        }
        const Point y = getY(i);
        Point x;
        linearCombination(&x, inv, &y, -inv, &sum);
        setX(i, x);
    }
}

// substitute of the right-hand side b[0..n] with y in scratch[0..n] and x in
// scratch[n+1..2n+1]; every x[i] is also handed to write(i, x[i]).
template <class Point, class Rows, class Write>
void substituteThrough(const MatrixView<Rows>& A, const Point* b, Point* scratch, Write write) {
    Point* y = scratch;
    Point* x = scratch + (A.n + 1);
    substitute<Point>(
        A, [b](int32_t i) { return b[i]; }, [y](int32_t i) { return y[i]; },
        [y](int32_t i, const Point& v) { y[i] = v; }, [x](int32_t i) { return x[i]; },
        [x, write](int32_t i, const Point& v) {
            x[i] = v;
            write(i, v);
        });
}

}  // namespace

int16_t M_LUDCMP(MatrixRecord* matrix) {
    MatrixView<RowPointers> A;
    if (viewOf(matrix, &A) != kToolboxOk) return kToolboxFailed;
    return decompose(A);
}

int16_t M_FORBAC(const MatrixRecord* matrix, const void* rhs, int16_t rhsType,
                 Point4* out, StorageRecord* storage) {
    MatrixView<RowPointers> A;
    if (viewOf(matrix, &A) != kToolboxOk) return kToolboxFailed;
    const int32_t n = A.n;
    if (n < 0 || n > (INT32_MAX - 1) / 2) return kToolboxFailed;  // scratch of 2 (n + 1) entries

    if (rhsType == kRhsPoint3) {
        Point3* scratch = getPoint3Array(2 * n + 1, storage);
        if (scratch == nullptr) return kToolboxFailed;
        substituteThrough(A, static_cast<const Point3*>(rhs), scratch,
                          [out](int32_t i, const Point3& v) {
                              setPoint4Weight1(&out[i], v.x, v.y, v.z);
                          });
        freePoint3Array(scratch, storage);
        return kToolboxOk;
    }
    if (rhsType == kRhsPoint4) {
        // Four-double records: every coordinate, the weight included, is solved
        // as an independent right-hand side.
        Point4* scratch = getPoint4Array(2 * n + 1, storage);
        if (scratch == nullptr) return kToolboxFailed;
        substituteThrough(A, static_cast<const Point4*>(rhs), scratch,
                          [out](int32_t i, const Point4& v) { out[i] = v; });
        freePoint4Array(scratch, storage);
        return kToolboxOk;
    }
    return kToolboxFailed;
}

// ---------------------------------------------------------------------------
// Global interpolation

namespace {

// Fills the banded system of the interpolation, zeroed first: the rows of the start
// point, the start derivatives, the inner data points, the end derivatives and the end
// point, each with the basis values (or their derivatives) at its parameter. `N` and
// `ders` are scratch for the basis values; kToolboxFailed when they cannot be had or a
// basis function falls outside the band.
uint8_t fillInterpolationMatrix(const MatrixView<PackedRows>& A, const double* u, int32_t n,
                                int16_t p, int32_t k0, int32_t k1, const KnotRecord* knt,
                                double* N, double** ders) {
    const int32_t m = A.n, h = A.reach;
    for (int64_t e = 0; e < (int64_t(m) + 1) * A.rows.stride; ++e) A.rows.base[e] = 0.0;
    // Element (r, c) of the full system, at its place in the band.
    auto at = [&](int32_t r, int32_t c) -> double& { return A.at(r, c); };

    at(0, 0) = 1.0;  // the curve starts at Q[0]
    int32_t span = 0;
    if (k0 > 0) {
        if (basisFunctionDerivatives(knt, p, u[0], kSideRight, k0, ders, &span) != kToolboxOk)
            return kToolboxFailed;
        for (int32_t j = 1; j <= k0; ++j)
            for (int32_t i = 0; i <= j; ++i) at(j, i) = ders[j][i];
    }
    // The parameters increase: each span is found by walking on from the last.
    span = p;
    for (int32_t k = 1; k < n; ++k) {
        if (basisFunctionsFrom(knt, p, u[k], span, N, &span) != kToolboxOk) return kToolboxFailed;
        const int32_t r = k0 + k;
        for (int32_t i = 0; i <= p; ++i) {
            const int32_t c = span - p + i;
            if (c - r >= -h && c - r <= h) {
                at(r, c) = N[i];
            } else if (N[i] != 0.0) {
                // Runs of equal parameters push a basis function off the band:
                // the system has no banded form and no sound solution.
                return kToolboxFailed;
            }
        }
    }
    if (k1 > 0) {
        if (basisFunctionDerivatives(knt, p, u[n], kSideRight, k1, ders, &span) != kToolboxOk)
            return kToolboxFailed;
        for (int32_t k = k1; k >= 1; --k)
            for (int32_t i = 0; i <= k; ++i) at(m - k, m - k + i) = ders[k][p - k + i];
    }
    at(m, m) = 1.0;  // the curve ends at Q[n]
    return kToolboxOk;
}

// Builds and solves the system once the curve's arrays are in place. One work area
// holds the parameters, the basis values and the banded matrix, stored row after row
// without row pointers; the right-hand side is written into Pw, which the
// substitution turns into the solution where it stands. Every scratch block goes
// into `scratch`, which the caller releases.
uint8_t solveInterpolation(const Point3* Q, int32_t n, int16_t p, const Point3* D0,
                           int32_t k0, const Point3* D1, int32_t k1, int16_t kind,
                           Point4* Pw, KnotRecord* knt, StorageRecord* scratch) {
    const int32_t m = n + k0 + k1;
    const int32_t band = 2 * p - 1;
    const int64_t entries = (int64_t(n) + 1) + (int64_t(p) + 1) + (int64_t(m) + 1) * band;
    if (entries - 1 > INT32_MAX) return kToolboxFailed;  // beyond what one block can be asked for
    double* work = S_GETR1D(int32_t(entries - 1), scratch);
    if (work == nullptr) return kToolboxFailed;
    double* u = work;
    double* N = u + (n + 1);
    double* bandRows = N + (p + 1);

    if (N_FITCPA(Q, n, kPointType3, kind, u) != kToolboxOk) return kToolboxFailed;
    averageKnots(u, n, p, k0, k1, knt);

    // Derivative rows only when end derivatives are asked for.
    double** ders = nullptr;
    if (k0 > 0 || k1 > 0) {
        ders = S_GETR2D(std::max(k0, k1), p, scratch);
        if (ders == nullptr) return kToolboxFailed;
    }
    const int32_t h = band / 2;
    const MatrixView<PackedRows> A = {{bandRows, band}, m, h, h, 1};
    if (fillInterpolationMatrix(A, u, n, p, k0, k1, knt, N, ders) != kToolboxOk)
        return kToolboxFailed;
    if (decompose(A) != kToolboxOk) return kToolboxFailed;

    // The right-hand side in row order, in Pw: the data points, the start
    // derivatives after the first point, the end derivatives before the last.
    auto setRow = [Pw](int32_t r, const Point3& v) { setPoint4(&Pw[r], v.x, v.y, v.z, 1.0); };
    setRow(0, Q[0]);
    for (int32_t j = 1; j <= k0; ++j) setRow(j, D0[j]);
    for (int32_t k = 1; k < n; ++k) setRow(k0 + k, Q[k]);
    for (int32_t k = k1; k >= 1; --k) setRow(m - k, D1[k]);
    setRow(m, Q[n]);

    auto get = [Pw](int32_t i) { return Point3{Pw[i].x, Pw[i].y, Pw[i].z}; };
    substitute<Point3>(A, get, get, setRow, get, setRow);
    return kToolboxOk;
}

}  // namespace

uint8_t N_FITGCH(const Point3* Q, int32_t n, int16_t p, const Point3* D0, int32_t k0,
                 const Point3* D1, int32_t k1, int16_t kind, CurveRecord* curve,
                 StorageRecord* storage) {
    if (p < 1) return kToolboxFailed;
    const int64_t m = int64_t(n) + k0 + k1;
    if (m < p) return kToolboxFailed;
    if (k0 >= p || k1 >= p || k0 < 0 || k1 < 0) return kToolboxFailed;
    // A single data point spans no parameter range: its knots would all coincide.
    if (n < 1) return kToolboxFailed;
    // Room for the knots U[0..m+p+1] in a 32-bit last index.
    if (m + p + 1 > INT32_MAX) return kToolboxFailed;

    const int32_t lastKnot = int32_t(m + p + 1);
    if (reuseCurveRecord(curve, int32_t(m), p, lastKnot, "N_FITGCH", storage) != kToolboxOk)
        return kToolboxFailed;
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
