#include "section_pieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace flat {

namespace {

// A box is grown by this share of its largest coordinate and of its extent: the tests that
// take a point round at about 1e-16 of these.
constexpr double kBoxRounding = 1e-9;

}  // namespace

PlaneBox PlaneBox::everywhere() {
  const double inf = std::numeric_limits<double>::infinity();
  return {-inf, -inf, inf, inf};
}

PlaneBox PlaneBox::spanning(double xa, double ya, double xb, double yb) {
  return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

void PlaneBox::add(double x, double y) {
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}

void PlaneBox::grow(double by) {
  x0 -= by;
  y0 -= by;
  x1 += by;
  y1 += by;
}

void SectionPieces::clear() {
  lengths_.clear();
  before_.assign(1, 0.0);
  levels_.assign(1, {});
}

void SectionPieces::add(double length, const PlaneBox& reach) {
  PlaneBox box = reach;
  const double extent = std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1),
                                  std::fabs(box.y1), box.x1 - box.x0, box.y1 - box.y0});
  box.grow(kBoxRounding * extent);
  // std::min and std::max would let a NaN through: the box is tested as a whole.
  if (!(within(box.x0) && within(box.y0) && within(box.x1) && within(box.y1)))
    box = PlaneBox::everywhere();
  lengths_.push_back(length);
  before_.push_back(before_.back() + length);
  levels_.resize(1);
  levels_[0].push_back(box);
}

void SectionPieces::build() {
  levels_.resize(1);
  while (levels_.back().size() > 1) {
    const std::vector<PlaneBox>& below = levels_.back();
    std::vector<PlaneBox> above;
    above.reserve((below.size() + 1) / 2);
    for (size_t k = 0; k < below.size(); k += 2) {
      PlaneBox b = below[k];
      if (k + 1 < below.size()) {
        b.add(below[k + 1].x0, below[k + 1].y0);
        b.add(below[k + 1].x1, below[k + 1].y1);
      }
      above.push_back(b);
    }
    levels_.push_back(std::move(above));
  }
}

}  // namespace flat
