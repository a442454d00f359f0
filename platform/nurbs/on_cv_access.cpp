/*
 * Reads and writes one NURBS control point stored as raw doubles: dim coordinates, then a weight
 * when the point is rational. The same helpers convert it to and from Euclidean or homogeneous
 * points and apply a transform to it. CVRef carries the pointer, dimension and rational flag, so
 * each helper touches exactly dim or dim + 1 values. The knot helpers assume the shortened vector
 * of order + cvCount - 2 knots, whose domain runs from knot[order - 2] to knot[cvCount - 1].
 */
#include "on_cv_access.h"

#include <algorithm>

namespace on_detail {

void setEuclidean(CVRef r, const ON_3dPoint& p) {
  // Coordinates past the third become 0, and a dim below 3 drops the point's extra components.
  for (int d = 0; d < r.dim; ++d) r.cv[d] = (d < 3) ? p[d] : 0.0;
  // The weight sits at index dim, so the buffer must hold dim + 1 values.
  if (r.rational) r.cv[r.dim] = 1.0;
}

bool setHomogeneous(CVRef r, const ON_4dPoint& p) {
  if (r.rational) {
    for (int d = 0; d < r.dim; ++d) r.cv[d] = (d < 3) ? p[d] : 0.0;
    // Stored as given, so the coordinates stay premultiplied by w.
    r.cv[r.dim] = p.w;
    return true;
  }
  // No Euclidean point for w = 0: the raw values are written and the call fails.
  const double s = (p.w != 0.0) ? 1.0 / p.w : 1.0;
  for (int d = 0; d < r.dim; ++d) r.cv[d] = (d < 3) ? p[d] * s : 0.0;
  return p.w != 0.0;
}

bool getEuclidean(const double* cv, int dim, bool rational, ON_3dPoint& p) {
  p = ON_3dPoint(0.0, 0.0, 0.0);
  // Only min(dim, 3) values are read, so a 2-D point gets z = 0.
  for (int d = 0; d < dim && d < 3; ++d) p[d] = cv[d];
  if (!rational) return true;
  if (cv[dim] == 0.0) return false;
  // Example: stored (2, 4, 6, 2) gives (1, 2, 3).
  p /= cv[dim];
  return true;
}

void getHomogeneous(const double* cv, int dim, bool rational, ON_4dPoint& p) {
  p = ON_4dPoint(0.0, 0.0, 0.0, 1.0);
  for (int d = 0; d < dim && d < 3; ++d) p[d] = cv[d];
  if (rational) p.w = cv[dim];
}

void transformCV(CVRef r, const ON_Xform& xf) {
  ON_4dPoint h;
  getHomogeneous(r.cv, r.dim, r.rational, h);
  // Working in homogeneous space lets a projective map change the weight as well.
  h = xf * h;
  if (r.rational) {
    for (int d = 0; d < r.dim && d < 3; ++d) r.cv[d] = h[d];
    r.cv[r.dim] = h.w;
    return;
  }
  // affine maps keep w = 1; a projective one is divided through
  const double s = (h.w != 0.0) ? 1.0 / h.w : 1.0;
  for (int d = 0; d < r.dim && d < 3; ++d) r.cv[d] = h[d] * s;
}

std::vector<double> withUnitWeights(const std::vector<double>& cv, int dim, int count) {
  std::vector<double> out(static_cast<size_t>(count) * (dim + 1));
  for (int k = 0; k < count; ++k) {
    // Example with dim 2: (a, b, c, d) becomes (a, b, 1, c, d, 1); cv must hold at least count *
    // dim values.
    std::copy(cv.begin() + static_cast<size_t>(k) * dim, cv.begin() + static_cast<size_t>(k + 1) * dim,
              out.begin() + static_cast<size_t>(k) * (dim + 1));
    out[static_cast<size_t>(k) * (dim + 1) + dim] = 1.0;
  }
  return out;
}

int knotMultiplicity(const std::vector<double>& knot, int k) {
  const int n = static_cast<int>(knot.size());
  if (k < 0 || k >= n) return 0;
  int a = k, b = k;
  while (a > 0 && knot[a - 1] == knot[k]) --a;
  while (b + 1 < n && knot[b + 1] == knot[k]) ++b;
  // Example: for knots {0, 0, 1, 1, 1, 2} and k = 3, a stops at 2 and b at 4, giving 3.
  return b - a + 1;
}

int spanCount(const std::vector<double>& knot, int order, int cvCount) {
  if (order < 2 || static_cast<int>(knot.size()) != order + cvCount - 2) return 0;
  int n = 0;
  // Counts strict increases inside the domain. Example: order 3, cvCount 4, knots {0, 0, 1, 2, 2}:
  // i runs over 1 and 2, and both steps rise, giving 2.
  for (int i = order - 2; i < cvCount - 1; ++i)
    if (knot[i] < knot[i + 1]) ++n;
  return n;
}

bool spanVector(const std::vector<double>& knot, int order, int cvCount, double* out) {
  if (!out || spanCount(knot, order, cvCount) < 1) return false;
  int n = 0;
  // The domain start comes first, then the end of each non-empty span.
  out[n++] = knot[order - 2];
  for (int i = order - 2; i < cvCount - 1; ++i)
    if (knot[i] < knot[i + 1]) out[n++] = knot[i + 1];
  return true;
}

}  // namespace on_detail
