// Shared helpers of the toolbox tests: a registry that releases itself, node
// counts, and curve evaluation with the toolbox's own basis functions.
#pragma once

#include "curve_toolbox.h"

#include <cmath>
#include <vector>

// Releases the registry whatever the test does.
struct ScopedStorage {
    StorageRecord record;
    ScopedStorage() { initStorage(&record); }
    ~ScopedStorage() { freeStorage(&record); }
    StorageRecord* get() { return &record; }
};

// Resets the allocation limit when a test that sets one ends.
struct AllocationLimit {
    explicit AllocationLimit(long count) { setToolboxAllocationLimit(count); }
    ~AllocationLimit() { setToolboxAllocationLimit(-1); }
};

inline int countNodes(const StorageRecord& storage, int list) {
    int count = 0;
    for (const StorageNode* node = storage.head[list]; node != nullptr; node = node->next) ++count;
    return count;
}

inline int countAllNodes(const StorageRecord& storage) {
    int count = 0;
    for (int i = 0; i < kStorageListCount; ++i) count += countNodes(storage, i);
    return count;
}

inline double distance(const Point3& a, const Point3& b) { return pointDistance(&a, &b); }

// Point of a non-rational curve record at u, from the toolbox's basis functions.
inline Point3 evaluateCurve(const CurveRecord& curve, double u) {
    std::vector<double> N(curve.p + 1);
    int32_t span = 0;
    Point3 c = {0, 0, 0};
    if (basisFunctions(curve.knt, curve.p, u, kSideRight, N.data(), &span) != kToolboxOk)
        return {NAN, NAN, NAN};
    for (int i = 0; i <= curve.p; ++i) {
        const Point4& P = curve.pol->Pw[span - curve.p + i];
        c.x += N[i] * P.x / P.w;
        c.y += N[i] * P.y / P.w;
        c.z += N[i] * P.z / P.w;
    }
    return c;
}

// k-th derivative (k <= 3) of a non-rational curve record at u.
inline Point3 evaluateDerivative(const CurveRecord& curve, double u, int k) {
    double rows[4][32] = {};
    double* ders[4] = {rows[0], rows[1], rows[2], rows[3]};
    int32_t span = 0;
    Point3 d = {0, 0, 0};
    if (basisFunctionDerivatives(curve.knt, curve.p, u, kSideRight, 3, ders, &span) != kToolboxOk)
        return {NAN, NAN, NAN};
    for (int i = 0; i <= curve.p; ++i) {
        const Point4& P = curve.pol->Pw[span - curve.p + i];
        d.x += ders[k][i] * P.x;
        d.y += ders[k][i] * P.y;
        d.z += ders[k][i] * P.z;
    }
    return d;
}
