// How large a face is and how far from the world origin it lies. Lengths on the way to its
// pattern are compared against shares of its size, so that the same face scaled develops to
// the same pattern scaled; never below what rounding leaves of coordinates that far out, so
// that the same face moved develops to the same pattern.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

#include "gepnt3d.h"

namespace flat {

// Rounding of a coordinate that went through the reader, a curve's evaluation and a frame:
// a few units in its last place.
constexpr double kRoundoffShare = 32.0 * DBL_EPSILON;

class FaceScale {
 public:
  // Grows the box by a point; non-finite points are passed over.
  void add(const AcGePoint3d& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    lo_.set(std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z));
    hi_.set(std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z));
    reach_ = std::max({reach_, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    empty_ = false;
    ++count_;
  }
  // How many (finite) points were added.
  size_t count() const { return count_; }
  // The diagonal of the box; 1 before any point (or for a box of one point), so that the
  // shares then read as lengths.
  double size() const {
    const double d = empty_ ? 0.0 : lo_.distanceTo(hi_);
    return d > 0.0 ? d : 1.0;
  }
  // The largest coordinate, in size, of any point added.
  double reach() const { return reach_; }
  // `share` of the size, or the rounding of coordinates as far out as the face, whichever
  // is larger.
  double length(double share) const { return std::max(share * size(), kRoundoffShare * reach_); }

 private:
  AcGePoint3d lo_{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  AcGePoint3d hi_{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  double reach_ = 0.0;
  bool empty_ = true;
  size_t count_ = 0;
};

// The box of every point of the polylines.
template <class Polylines>
FaceScale measureFace(const Polylines& polylines) {
  FaceScale scale;
  for (const auto& line : polylines)
    for (const AcGePoint3d& p : line) scale.add(p);
  return scale;
}

}  // namespace flat
