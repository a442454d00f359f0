// Moving homogeneous control points by an affine map. Internal to the library.
#pragma once

#include <vector>

#include "gemat3d.h"

namespace acge_detail {

// Affine maps commute with the rational combination: the Euclidean points move, the
// weights stay. cv holds (x w, y w, z w[, w]) per point.
inline void transformControlPoints(std::vector<double>& cv, bool rational, const AcGeMatrix3d& xfm) {
  const size_t stride = rational ? 4 : 3;
  for (size_t k = 0; k + stride <= cv.size(); k += stride) {
    double* p = cv.data() + k;
    const double w = rational ? p[3] : 1.0;
    const AcGePoint3d q = xfm * AcGePoint3d(p[0] / w, p[1] / w, p[2] / w);
    p[0] = q.x * w;
    p[1] = q.y * w;
    p[2] = q.z * w;
  }
}

}  // namespace acge_detail
