// AcGeNurbSurface on the shared B-spline core.
#include <cmath>
#include <vector>

#include "bspline_core.h"
#include "cv_transform.h"
#include "genurbsf.h"

namespace {

// Accepts a full knot vector only when it holds count + order knots, and copies it without its
// first and last knot into compact. For example, order 4 with 5 control points needs 9 knots, and
// 7 are kept.
bool toCompact(const AcGeKnotVector& full, int order, int count, std::vector<double>& compact) {
  if (full.length() != count + order) return false;
  compact.assign(full.asArrayPtr() + 1, full.asArrayPtr() + full.length() - 1);
  return true;
}

}  // namespace

// Each AcGeNurbSurface holds its own bspline::Surface; the copy constructor and operator= copy the
// pointed-to surface rather than share it.
AcGeNurbSurface::AcGeNurbSurface() : mSurface(new bspline::Surface) {}
AcGeNurbSurface::~AcGeNurbSurface() = default;

AcGeNurbSurface::AcGeNurbSurface(const AcGeNurbSurface& src)
    : AcGeSurface(src),
      mSurface(new bspline::Surface(*src.mSurface)),
      mUKnots(src.mUKnots),
      mVKnots(src.mVKnots),
      mPropsU(src.mPropsU),
      mPropsV(src.mPropsV),
      mValid(src.mValid) {}

AcGeNurbSurface& AcGeNurbSurface::operator=(const AcGeNurbSurface& src) {
  if (this != &src) {
    AcGeSurface::operator=(src);
    *mSurface = *src.mSurface;
    mUKnots = src.mUKnots;
    mVKnots = src.mVKnots;
    mPropsU = src.mPropsU;
    mPropsV = src.mPropsV;
    mValid = src.mValid;
  }
  return *this;
}

AcGeNurbSurface::AcGeNurbSurface(int degreeInU, int degreeInV, int propsInU, int propsInV, int nU, int nV,
                                 const AcGePoint3d controlPoints[], const double weights[],
                                 const AcGeKnotVector& uKnots, const AcGeKnotVector& vKnots, const AcGeTol& tol)
    : AcGeNurbSurface() {
  set(degreeInU, degreeInV, propsInU, propsInV, nU, nV, controlPoints, weights, uKnots, vKnots, tol);
}

// Resetting the core surface and mValid first means every early return leaves an empty surface
// with cvCount 0, which the query methods check for. The knot vectors and props are stored as
// given so that getDefinition can hand them back unchanged.
AcGeNurbSurface& AcGeNurbSurface::set(int degreeInU, int degreeInV, int propsInU, int propsInV, int nU, int nV,
                                      const AcGePoint3d controlPoints[], const double weights[],
                                      const AcGeKnotVector& uKnots, const AcGeKnotVector& vKnots, const AcGeTol&) {
  *mSurface = bspline::Surface();
  mValid = -1;
  mUKnots = uKnots;
  mVKnots = vKnots;
  mPropsU = propsInU;
  mPropsV = propsInV;
  // The surface is rational when weights are given or when either props has kRational. With the
  // flag set and no weights, every weight is 1.
  const bool rational = weights != nullptr || ((propsInU | propsInV) & AcGe::kRational) != 0;
  std::vector<double> ku, kv;
  // Fails and leaves the surface empty when controlPoints is null or when either knot vector has
  // the wrong length for its count and order.
  if (!controlPoints || !toCompact(uKnots, degreeInU + 1, nU, ku) || !toCompact(vKnots, degreeInV + 1, nV, kv))
    return *this;
  bspline::Surface s;
  // Three coordinates per point, and order = degree + 1.
  if (!s.create(3, rational, degreeInU + 1, degreeInV + 1, nU, nV)) return *this;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      // Control points and weights are read row by row with u slowest: for nU = 2 and nV = 3,
      // point (1, 2) is element 1 * 3 + 2 = 5.
      const int k = i * nV + j;
      const double w = weights ? weights[k] : 1.0;
      double* p = s.point(i, j);
      // Points are stored homogeneous, with coordinates premultiplied by the weight and the weight
      // in slot 3; controlPointAt divides it back out.
      p[0] = controlPoints[k].x * w;
      p[1] = controlPoints[k].y * w;
      p[2] = controlPoints[k].z * w;
      if (rational) p[3] = w;
    }
  s.knot[0] = ku;
  s.knot[1] = kv;
  *mSurface = std::move(s);
  return *this;
}

// The core keeps a single rational flag, so this also describes the v direction.
bool AcGeNurbSurface::isRationalInU() const { return mSurface->rational; }

// Both directions always report non-periodic and leave the period untouched.
bool AcGeNurbSurface::isPeriodicInU(double&) const { return false; }
bool AcGeNurbSurface::isPeriodicInV(double&) const { return false; }

int AcGeNurbSurface::degreeInU() const { return mSurface->order[0] - 1; }
int AcGeNurbSurface::degreeInV() const { return mSurface->order[1] - 1; }
int AcGeNurbSurface::numControlPointsInU() const { return mSurface->cvCount[0]; }
int AcGeNurbSurface::numControlPointsInV() const { return mSurface->cvCount[1]; }

AcGePoint3d AcGeNurbSurface::controlPointAt(int i, int j) const {
  // Out-of-range indices give the default point instead of reading outside the grid.
  if (i < 0 || j < 0 || i >= mSurface->cvCount[0] || j >= mSurface->cvCount[1]) return AcGePoint3d();
  const double* p = mSurface->point(i, j);
  const double w = mSurface->rational ? p[3] : 1.0;
  return AcGePoint3d(p[0] / w, p[1] / w, p[2] / w);
}

// Fills the array in the same u-major order that set reads.
void AcGeNurbSurface::getControlPoints(AcGePoint3dArray& points) const {
  points.setLogicalLength(0);
  for (int i = 0; i < mSurface->cvCount[0]; ++i)
    for (int j = 0; j < mSurface->cvCount[1]; ++j) points.append(controlPointAt(i, j));
}

bool AcGeNurbSurface::getWeights(AcGeDoubleArray& weights) const {
  weights.setLogicalLength(0);
  // A non-rational surface gives an empty array and false.
  if (!mSurface->rational) return false;
  for (int i = 0; i < mSurface->cvCount[0]; ++i)
    for (int j = 0; j < mSurface->cvCount[1]; ++j) weights.append(mSurface->point(i, j)[3]);
  return true;
}

void AcGeNurbSurface::getDefinition(int& degreeInU, int& degreeInV, int& propsInU, int& propsInV, int& nU, int& nV,
                                    AcGePoint3dArray& controlPoints, AcGeDoubleArray& weights,
                                    AcGeKnotVector& uKnots, AcGeKnotVector& vKnots) const {
  degreeInU = this->degreeInU();
  degreeInV = this->degreeInV();
  propsInU = mPropsU;
  propsInV = mPropsV;
  nU = numControlPointsInU();
  nV = numControlPointsInV();
  getControlPoints(controlPoints);
  getWeights(weights);
  uKnots = mUKnots;
  vKnots = mVKnots;
}

AcGeEntity3d& AcGeNurbSurface::transformBy(const AcGeMatrix3d& xfm) {
  // The control points change, so the cached validity is reset and closestParam checks the surface
  // again.
  acge_detail::transformControlPoints(mSurface->cv, mSurface->rational, xfm);
  mValid = -1;
  return *this;
}

void AcGeNurbSurface::getEnvelope(AcGeInterval& intrvlU, AcGeInterval& intrvlV) const {
  // An empty surface, for example one left by a failed set, reports zero-length intervals.
  if (mSurface->cvCount[0] == 0) {
    intrvlU.set(0.0, 0.0);
    intrvlV.set(0.0, 0.0);
    return;
  }
  intrvlU.set(mSurface->domainMin(0), mSurface->domainMax(0));
  intrvlV.set(mSurface->domainMin(1), mSurface->domainMax(1));
}

bool AcGeNurbSurface::evaluate(double u, double v, int derivOrd, AcGeVector3d* out) const {
  // n counts the partials up to derivOrd, (d + 1)(d + 2) / 2. For example, d = 3 gives 10, which
  // fits the 30-double stack buffer, while d = 4 gives 15 and uses the heap vector.
  const int n = (derivOrd + 1) * (derivOrd + 2) / 2;
  double buf[3 * 10];
  std::vector<double> big;
  double* b = buf;
  if (n > 10) {
    big.resize(static_cast<size_t>(3) * n);
    b = big.data();
  }
  if (mSurface->cvCount[0] == 0 || !bspline::evaluateSurface(*mSurface, u, v, derivOrd, b)) {
    // On failure all n outputs are zeroed, so callers never read stale vectors.
    for (int i = 0; i < n; ++i) out[i] = AcGeVector3d();
    return false;
  }
  for (int i = 0; i < n; ++i) out[i].set(b[3 * i], b[3 * i + 1], b[3 * i + 2]);
  return true;
}

AcGePoint2d AcGeNurbSurface::closestParam(const AcGePoint3d& pnt, double tol) const {
  if (mSurface->cvCount[0] == 0) return AcGePoint2d();
  const double p[3] = {pnt.x, pnt.y, pnt.z};
  const double box[4] = {mSurface->domainMin(0), mSurface->domainMax(0), mSurface->domainMin(1),
                         mSurface->domainMax(1)};
  // mValid caches the result of isValid: -1 means not yet checked, and set and transformBy put it
  // back to -1.
  if (mValid < 0) mValid = mSurface->isValid() ? 1 : 0;
  double u = box[0], v = box[2];
  // An invalid surface gives the lower corner of its domain.
  if (mValid) bspline::closestParams(*mSurface, p, box, tol, u, v, true);
  return AcGePoint2d(u, v);
}
