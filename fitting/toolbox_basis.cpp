// Parameters, averaged knot vectors, knot spans and B-spline basis functions.
#include "curve_toolbox.h"

#include <algorithm>
#include <cmath>

int16_t divisionCheck(double /*divisor*/) { return kToolboxOk; }

int16_t knotRangeTest(const KnotRecord* knt, double u) {
    return (u < knt->U[0] || u > knt->U[knt->m]) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Parameters

int16_t N_FITCPA(const void* points, int32_t n, int16_t pointType, int16_t kind,
                 double* u) {
    u[0] = 0.0;
    u[n] = 1.0;
    if (kind == kParamUniform) {
        for (int32_t i = 1; i < n; ++i) u[i] = i * (1.0 / n);
        return kToolboxOk;
    }
    if (kind != kParamChord && kind != kParamCentripetal) return kToolboxFailed;
    if (pointType != kPointType3 && pointType != kPointTypePlanar4) return kToolboxFailed;

    // The chord lengths wait in u[1..n-1] until their total is known; the last one
    // is only summed, since u[n] already holds 1.
    double total = 0.0;
    for (int32_t i = 1; i <= n; ++i) {
        double d;
        if (pointType == kPointType3) {
            const auto* q = static_cast<const Point3*>(points);
            d = pointDistance(&q[i - 1], &q[i]);
        } else {
            const auto* q = static_cast<const Point4*>(points);
            d = planarDistance4(&q[i - 1], &q[i]);
        }
        if (kind == kParamCentripetal) d = std::sqrt(d);
        total += d;
        if (i < n) u[i] = d;
    }
    if (total > toolboxTolerances.zeroChordLength) {
        for (int32_t i = 1; i < n; ++i) u[i] = u[i - 1] + u[i] / total;
        return kToolboxOk;
    }
    // All points coincide: there is no curve to parameterise. The parameters still
    // get values so that no reader sees garbage.
    for (int32_t i = 1; i < n; ++i) u[i] = double(i) / n;
    return kToolboxFailed;
}

// ---------------------------------------------------------------------------
// Knot vector

void averageKnots(const double* u, int32_t n, int16_t p, int32_t k0, int32_t k1,
                  KnotRecord* knt) {
    const int32_t m = n + k0 + k1;
    double* U = knt->U;
    for (int32_t i = 0; i <= p; ++i) {
        U[i] = u[0];
        U[m + 1 + i] = u[n];
    }
    for (int32_t j = 1 - k0; j <= n - p + k1; ++j) {
        // Windows near the ends are clipped to the parameters there are.
        const int32_t first = std::max<int32_t>(0, j);
        const int32_t last = std::min<int32_t>(n, j + p - 1);
        double sum = 0.0;
        for (int32_t i = first; i <= last; ++i) sum += u[i];
        U[p + j + k0] = sum / (last - first + 1);
    }
    knt->m = m + p + 1;
}

// ---------------------------------------------------------------------------
// Spans

int16_t N_KNTFSP(const KnotRecord* knt, int16_t p, double u, int16_t side,
                 int32_t* span) {
    const int32_t m = knt->m;
    const double* U = knt->U;
    if (u < U[0] || u > U[m]) return kToolboxFailed;
    if (side != kSideRight && side != kSideLeft) return kToolboxFailed;
    // The bisection only ends inside the domain [U[p], U[m-p]]; on a knot vector
    // that is not clamped a parameter beyond it would never be found.
    if (p < 0 || m - p <= p || u < U[p] || u > U[m - p]) return kToolboxFailed;

    int32_t low = p;
    int32_t high = m - p;
    int32_t mid = std::min(std::max(m / 2, low), high);
    if (side == kSideRight) {
        if (u == U[m - p]) {
            *span = m - p - 1;
            return kToolboxOk;
        }
        while (!(U[mid] <= u && u < U[mid + 1])) {
            // Selects rather than branches: the halves are taken at random.
            const bool below = u < U[mid];
            high = below ? mid : high;
            low = below ? low : mid;
            mid = (low + high) / 2;
        }
    } else {
        if (u == U[p]) {
            *span = p;
            return kToolboxOk;
        }
        while (!(U[mid] < u && u <= U[mid + 1])) {
            const bool above = u > U[mid];
            low = above ? mid : low;
            high = above ? high : mid;
            mid = (low + high) / 2;
        }
    }
    *span = mid;
    return kToolboxOk;
}

// ---------------------------------------------------------------------------
// Basis functions

namespace {

// basisFunctions, the span either searched (hint < 0) or walked from the hint.
int16_t basisAt(const KnotRecord* knt, int16_t p, double u, int16_t side, int32_t hint,
                double* N, int32_t* span) {
    const int32_t m = knt->m;
    const double* U = knt->U;
    if (u < U[0] || u > U[m]) return kToolboxFailed;
    // The scratch rows below hold degrees up to kMaxBasisDegree only.
    if (p < 0 || p > kMaxBasisDegree) return kToolboxFailed;
    // Too few knots for the degree: U[p] and U[m-p] would lie outside the vector.
    if (p > m) return kToolboxFailed;
    if (u == U[p]) {
        N[0] = 1.0;
        for (int16_t i = 1; i <= p; ++i) N[i] = 0.0;
        *span = p;
        return kToolboxOk;
    }
    if (u == U[m - p]) {
        for (int16_t i = 0; i < p; ++i) N[i] = 0.0;
        N[p] = 1.0;
        *span = m - p - 1;
        return kToolboxOk;
    }
    int32_t s = 0;
    if (hint < 0) {
        if (N_KNTFSP(knt, p, u, side, &s) != kToolboxOk) return kToolboxFailed;
    } else {
        // Same domain guard as the search: the walk must stay inside the knots.
        if (m - p <= p || u < U[p] || u > U[m - p]) return kToolboxFailed;
        s = std::min(std::max(hint, int32_t(p)), m - p - 1);
        while (U[s] > u) --s;
        while (U[s + 1] <= u) ++s;
    }

    double left[kMaxBasisDegree + 1];
    double right[kMaxBasisDegree + 1];
    N[0] = 1.0;
    for (int16_t j = 1; j <= p; ++j) {
        left[j] = u - U[s + 1 - j];
        right[j] = U[s + j] - u;
        double saved = 0.0;
        for (int16_t r = 0; r < j; ++r) {
            const double temp = N[r] / (right[r + 1] + left[j - r]);
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
    *span = s;
    return kToolboxOk;
}

}  // namespace

int16_t basisFunctions(const KnotRecord* knt, int16_t p, double u, int16_t side, double* N,
                       int32_t* span) {
    return basisAt(knt, p, u, side, -1, N, span);
}

int16_t basisFunctionsFrom(const KnotRecord* knt, int16_t p, double u, int32_t hint, double* N,
                           int32_t* span) {
    return basisAt(knt, p, u, kSideRight, std::max(hint, int32_t(0)), N, span);
}

namespace {

// Fills ders once the span is known and the scratch tables are allocated.
void fillDerivatives(const double* U, int16_t p, double u, int32_t s, int32_t nd,
                     double** ders, double* left, double* right, double** ndu,
                     double** a) {
    ndu[0][0] = 1.0;
    for (int16_t j = 1; j <= p; ++j) {
        left[j] = u - U[s + 1 - j];
        right[j] = U[s + j] - u;
        double saved = 0.0;
        for (int16_t r = 0; r < j; ++r) {
            // Lower triangle: knot differences; upper: the basis of degree j.
            ndu[j][r] = right[r + 1] + left[j - r];
            divisionCheck(ndu[j][r]);
            const double temp = ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int16_t j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];

    const int32_t top = std::min<int32_t>(nd, p);
    for (int32_t r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int32_t k = 1; k <= top; ++k) {
            double d = 0.0;
            const int32_t rk = r - k;
            const int32_t pk = p - k;
            if (r >= k) {
                divisionCheck(ndu[pk + 1][rk]);
                a[s2][0] = a[s1][0] / ndu[pk + 1][rk];
                d = a[s2][0] * ndu[rk][pk];
            }
            const int32_t jFirst = std::max<int32_t>(1, k - r);
            const int32_t jLast = std::min<int32_t>(k - 1, p - r);
            for (int32_t j = jFirst; j <= jLast; ++j) {
                divisionCheck(ndu[pk + 1][rk + j]);
                a[s2][j] = (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j];
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                divisionCheck(ndu[pk + 1][r]);
                a[s2][k] = -a[s1][k - 1] / ndu[pk + 1][r];
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    double factor = p;  // p! / (p - k)! built up order by order
    for (int32_t k = 1; k <= top; ++k) {
        for (int16_t j = 0; j <= p; ++j) ders[k][j] *= factor;
        factor *= (p - k);
    }
}

}  // namespace

int16_t basisFunctionDerivatives(const KnotRecord* knt, int16_t p, double u,
                                 int16_t side, int32_t nd, double** ders,
                                 int32_t* span) {
    int32_t s = 0;
    if (N_KNTFSP(knt, p, u, side, &s) != kToolboxOk) return kToolboxFailed;
    for (int32_t k = nd; k > p; --k)
        for (int16_t j = 0; j <= p; ++j) ders[k][j] = 0.0;

    StorageRecord scratch;
    initStorage(&scratch);
    double* left = S_GETR1D(p, &scratch);
    double* right = S_GETR1D(p, &scratch);
    double** ndu = S_GETR2D(p, p, &scratch);
    double** a = S_GETR2D(1, p, &scratch);
    int16_t result = kToolboxFailed;
    if (left != nullptr && right != nullptr && ndu != nullptr && a != nullptr) {
        fillDerivatives(knt->U, p, u, s, nd, ders, left, right, ndu, a);
        *span = s;
        result = kToolboxOk;
    }
    freeStorage(&scratch);
    return result;
}
