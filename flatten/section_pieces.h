// The pieces of an extrusion's section, measured once: the length of the section before
// each piece, summed from the first in order, and a tree of boxes over runs of consecutive
// pieces, so that the pieces that may take a point are found by descending it instead of
// trying, and measuring, every piece before them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace flat {

// A box in the section's plane (x0 <= x1, y0 <= y1).
struct PlaneBox {
  double x0, y0, x1, y1;
  // The box of every point: its piece is tried for every point.
  static PlaneBox everywhere();
  // The box of two corners, in any order.
  static PlaneBox spanning(double xa, double ya, double xb, double yb);
  void add(double x, double y);
  void grow(double by);
};

// What trying one piece found.
enum class PieceAnswer {
  kPassed,  // the piece does not take the point: the next one is tried
  kTaken,   // the piece takes it
  kFailed,  // the point cannot be measured
};

class SectionPieces {
 public:
  // Points this far from the section's origin, or boxes reaching this far, are beyond the
  // boxes' arithmetic: such a point tries every piece, such a piece every point.
  static constexpr double kFar = 1e100;

  // Forgets every piece.
  void clear();
  // Appends the next piece: its length and the box outside which it takes no point, apart
  // from the slack a search adds; the box is grown by far more than the rounding of the
  // tests that take a point. A box that is no number or reaches past kFar becomes
  // PlaneBox::everywhere().
  void add(double length, const PlaneBox& reach);
  // Builds the tree, once every piece is added.
  void build();

  size_t size() const { return lengths_.size(); }
  double length(size_t i) const { return lengths_[i]; }
  // The lengths of the pieces before i, summed from the first in order (i up to size()).
  double before(size_t i) const { return before_[i]; }
  double total() const { return before_.back(); }

  // Calls take(i) for every piece whose box, grown by `slack`, holds (x, y), in the pieces'
  // order, until it answers other than kPassed, and returns that answer (kPassed when no
  // piece takes the point). A point or slack that is no number or lies beyond kFar tries
  // every piece in order.
  template <class Take>
  PieceAnswer firstTaking(double x, double y, double slack, Take take) const {
    if (!(within(x) && within(y) && within(slack))) {
      for (size_t i = 0; i < size(); ++i) {
        const PieceAnswer a = take(i);
        if (a != PieceAnswer::kPassed) return a;
      }
      return PieceAnswer::kPassed;
    }
    if (size() == 0) return PieceAnswer::kPassed;
    return visit(levels_.size() - 1, 0, x, y, slack, take);
  }

  // The piece nearest to (x, y), of the earlier ones when several are as near; size() when
  // there is none, or when a piece it had to measure could not be (`failed`). distance(i)
  // gives how far piece i lies from the point (NaN when it cannot tell), and is asked only
  // of pieces whose boxes lie no farther than the nearest piece found so far, nearer boxes
  // first: a point off the section measures the few pieces around its nearest point, not
  // every one. (x, y) must lie within kFar.
  template <class Distance>
  size_t nearest(double x, double y, Distance distance, bool& failed) const {
    Nearest found;
    if (size() > 0) closest(levels_.size() - 1, 0, x, y, distance, found);
    failed = found.failed;
    return found.failed || found.piece >= size() ? size() : found.piece;
  }

 private:
  static bool within(double v) { return v >= -kFar && v <= kFar; }
  static bool holds(const PlaneBox& b, double x, double y, double slack) {
    return x >= b.x0 - slack && x <= b.x1 + slack && y >= b.y0 - slack && y <= b.y1 + slack;
  }

  // Node j of the level: level 0 holds the pieces' own boxes, each level above the unions
  // of pairs of the one below, up to one box.
  template <class Take>
  PieceAnswer visit(size_t level, size_t j, double x, double y, double slack, Take& take) const {
    if (!holds(levels_[level][j], x, y, slack)) return PieceAnswer::kPassed;
    if (level == 0) return take(j);
    const std::vector<PlaneBox>& below = levels_[level - 1];
    for (size_t k = 2 * j; k < below.size() && k < 2 * j + 2; ++k) {
      const PieceAnswer a = visit(level - 1, k, x, y, slack, take);
      if (a != PieceAnswer::kPassed) return a;
    }
    return PieceAnswer::kPassed;
  }

  // How far (x, y) lies from the box; 0 inside it.
  static double apart(const PlaneBox& b, double x, double y) {
    const double dx = x < b.x0 ? b.x0 - x : (x > b.x1 ? x - b.x1 : 0.0);
    const double dy = y < b.y0 ? b.y0 - y : (y > b.y1 ? y - b.y1 : 0.0);
    return std::hypot(dx, dy);
  }

  struct Nearest {
    size_t piece = static_cast<size_t>(-1);
    double distance = HUGE_VAL;
    bool failed = false;
  };

  // Node j of the level, when its box lies no farther than the nearest piece so far: its
  // children the nearer first, or at level 0 the piece itself.
  template <class Distance>
  void closest(size_t level, size_t j, double x, double y, Distance& distance,
               Nearest& found) const {
    if (found.failed || apart(levels_[level][j], x, y) > found.distance) return;
    if (level == 0) {
      const double d = distance(j);
      if (d != d) {
        found.failed = true;
      } else if (d < found.distance || (d == found.distance && j < found.piece)) {
        found.piece = j;
        found.distance = d;
      }
      return;
    }
    const std::vector<PlaneBox>& below = levels_[level - 1];
    size_t first = 2 * j, second = 2 * j + 1;
    if (second >= below.size()) {
      closest(level - 1, first, x, y, distance, found);
      return;
    }
    if (apart(below[second], x, y) < apart(below[first], x, y)) std::swap(first, second);
    closest(level - 1, first, x, y, distance, found);
    closest(level - 1, second, x, y, distance, found);
  }

  std::vector<double> lengths_;
  std::vector<double> before_{0.0};
  std::vector<std::vector<PlaneBox>> levels_{{}};
};

// Lengths along the section already found for points of its plane, by their exact
// coordinates: the boundary's samples are measured once to cut a closed section clear of
// its holes, and the same samples are developed after.
class KnownLengths {
 public:
  void clear() {
    slots_.clear();
    used_ = 0;
  }
  void remember(double x, double y, double length) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    Slot& s = slots_[indexOf(key(x, y))];
    if (!s.used) {
      s.used = true;
      s.key = key(x, y);
      ++used_;
    }
    s.length = length;
  }
  // The length remembered for exactly (x, y); false when there is none.
  bool recall(double x, double y, double& length) const {
    if (used_ == 0) return false;
    const Slot& s = slots_[indexOf(key(x, y))];
    if (!s.used) return false;
    length = s.length;
    return true;
  }

 private:
  struct Key {
    std::uint64_t x, y;
    bool operator==(const Key& o) const { return x == o.x && y == o.y; }
  };
  // One table of slots, probed in turn from the key's hash, at most half full: a map of
  // nodes costs an allocation per point, and the points of a long section number hundreds
  // of thousands.
  struct Slot {
    Key key{0, 0};
    double length = 0.0;
    bool used = false;
  };
  static size_t hash(const Key& k) {
    std::uint64_t h = k.x * 0x9E3779B97F4A7C15ULL ^ (k.y + (k.x >> 29));
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ULL;
    h ^= h >> 32;
    return static_cast<size_t>(h);
  }
  static Key key(double x, double y) {
    Key k;
    std::memcpy(&k.x, &x, sizeof x);
    std::memcpy(&k.y, &y, sizeof y);
    return k;
  }
  // The slot holding k, or the free one where it would go.
  size_t indexOf(const Key& k) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(k) & mask;; i = (i + 1) & mask)
      if (!slots_[i].used || slots_[i].key == k) return i;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot());
    for (const Slot& s : old)
      if (s.used) slots_[indexOf(s.key)] = s;
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace flat
