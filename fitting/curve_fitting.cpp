// Front ends of the interpolation toolbox for host point lists.
#include "curve_fitting.h"

#include "curve_toolbox.h"
#include "gekvec.h"
#include "genurb3d.h"

#include <cmath>
#include <cstdint>

namespace {

// A kept point closer than this share of the polyline's length to the previous
// kept one is dropped (<).
constexpr double kThinningShare = 0.01;
// A knot vector spanning less than this cannot be normalised to 0..1 (<).
constexpr double kSmallestKnotSpan = 1e-8;
// Tolerance of the knot vector handed to the host.
constexpr double kKnotTolerance = 1e-9;
// Weights this close to 1 are taken as 1 (<=).
constexpr double kUnitWeight = 1e-6;

}  // namespace

bool interpolatePoints(const AcGePoint3dArray& points, int& degree, AcGeDoubleArray& knots,
                       AcGePoint3dArray& controlPoints, FitParameters parameters) {
    // The toolbox keeps degrees in 16 bits.
    if (degree < INT16_MIN || degree > INT16_MAX) return false;

    StorageRecord storage;
    initStorage(&storage);
    CurveRecord curve = {nullptr, -1, nullptr};

    const int32_t n = points.length() - 1;
    Point3* Q = getPoint3Array(n, &storage);
    if (Q == nullptr) {  // no points, or no memory
        freeStorage(&storage);
        return false;
    }
    for (int32_t i = 0; i <= n; ++i) {
        const AcGePoint3d& p = points[i];
        setPoint3(&Q[i], p.x, p.y, p.z);
    }
    // No derivatives are asked for; the arrays only stand in for them.
    const Point3 start[2] = {{0, 0, 0}, {0, 0, 0}};
    const Point3 end[2] = {{0, 0, 0}, {0, 0, 0}};
    const int16_t kind = parameters == FitParameters::equalSteps ? kParamUniform : kParamChord;
    if (N_FITGCH(Q, n, int16_t(degree), start, 0, end, 0, kind, &curve, &storage) != kToolboxOk) {
        freeStorage(&storage);
        return false;
    }

    degree = curve.p;
    int32_t m = 0;
    double* U = nullptr;
    getKnotFields(curve.knt, &m, &U);
    knots.setPhysicalLength(knots.length() + m + 1);
    for (int32_t i = 0; i <= m; ++i) knots.append(U[i]);

    const PolygonRecord* pol = curve.pol;
    controlPoints.setPhysicalLength(controlPoints.length() + pol->n + 1);
    for (int32_t i = 0; i <= pol->n; ++i) {
        const Point4& P = pol->Pw[i];
        if (std::fabs(P.w - 1.0) > kUnitWeight)
            controlPoints.append(AcGePoint3d(P.x / P.w, P.y / P.w, P.z / P.w));
        else
            controlPoints.append(AcGePoint3d(P.x, P.y, P.z));
    }
    freeStorage(&storage);
    return true;
}

AcGeNurbCurve3d* makeCurveFromPoints(const AcGePoint3dArray& points) {
    const int count = points.length();
    if (count == 0) return nullptr;

    double length = 0.0;
    for (int i = 1; i < count; ++i) length += points[i].distanceTo(points[i - 1]);
    const double threshold = kThinningShare * length;

    // Thin in input order; the input's ends stay the ends of the fit.
    AcGePoint3dArray kept(count);
    kept.append(points[0]);
    for (int i = 1; i < count - 1; ++i) {
        if (points[i].distanceTo(kept.last()) < threshold) continue;
        kept.append(points[i]);
    }
    if (count > 1) {
        const AcGePoint3d& last = points[count - 1];
        if (!kept.isEmpty() && last.distanceTo(kept.last()) < threshold) kept.removeLast();
        kept.append(last);
    }
    if (kept.length() == 1) return nullptr;

    // The degree follows the input's size, not the kept points'.
    int degree = 3;
    if (count == 2) degree = 1;
    if (count == 3) degree = 2;

    return fitCurveOverInterval(kept, degree, 0.0, 1.0);
}

AcGeNurbCurve3d* fitCurveOverInterval(const AcGePoint3dArray& points, int degree, double t0,
                                      double t1, FitParameters parameters) {
    AcGeDoubleArray fitKnots;
    AcGePoint3dArray controlPoints;
    if (!interpolatePoints(points, degree, fitKnots, controlPoints, parameters)) return nullptr;
    const double first = fitKnots.first();
    const double span = fitKnots.last() - first;
    if (span < kSmallestKnotSpan) return nullptr;
    // Over [0, 1] the knots are (U - first) / span exactly: x * 1 + 0 is x.
    AcGeKnotVector knots(kKnotTolerance);
    for (int i = 0; i < fitKnots.length(); ++i)
        knots.append((fitKnots[i] - first) / span * (t1 - t0) + t0);
    return new AcGeNurbCurve3d(degree, knots, controlPoints, false);
}
