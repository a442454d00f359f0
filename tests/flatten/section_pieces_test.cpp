#include "section_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Lengths are found again by the exact coordinates they were remembered with, across the
// table's growth: a point measured once is never answered with another point's length.
TEST(KnownLengths, RecallsExactlyWhatWasRememberedAcrossGrowth) {
  flat::KnownLengths known;
  double length = -1.0;
  EXPECT_FALSE(known.recall(0.0, 0.0, length));
  const int n = 5000;
  for (int i = 0; i < n; ++i) known.remember(std::cos(i * 0.01), std::sin(i * 0.01), i);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(known.recall(std::cos(i * 0.01), std::sin(i * 0.01), length));
    EXPECT_EQ(length, static_cast<double>(i));
  }
  // A point a rounding away is another point.
  EXPECT_FALSE(known.recall(std::nextafter(1.0, 2.0), 0.0, length));
  known.clear();
  EXPECT_FALSE(known.recall(1.0, 0.0, length));
}

TEST(KnownLengths, KeysAreTheCoordinatesBits) {
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {"zero", 0.0, 0.0},
      {"negative zero", -0.0, 0.0},
      {"negative zero in y", 0.0, -0.0},
      {"swapped", 2.0, 1.0},
      {"unswapped", 1.0, 2.0},
  };
  flat::KnownLengths known;
  for (size_t i = 0; i < std::size(cases); ++i) known.remember(cases[i].x, cases[i].y, 10.0 + i);
  // The last of two lengths for one point stands.
  known.remember(1.0, 2.0, 99.0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    double length = 0.0;
    ASSERT_TRUE(known.recall(cases[i].x, cases[i].y, length));
    EXPECT_EQ(length, std::string(cases[i].name) == "unswapped" ? 99.0 : 10.0 + i);
  }
}

// The pieces of a zigzag: segment k from (k, h_k) to (k + 1, h_k+1), h 0 or 1 in turn.
struct Zigzag {
  explicit Zigzag(int n) : n(n) {
    for (int k = 0; k < n; ++k) pieces.add(1.0, flat::PlaneBox::spanning(k, y(k), k + 1, y(k + 1)));
    pieces.build();
  }
  static double y(int k) { return k % 2; }
  double distance(int k, double px, double py) const {
    const double dx = 1.0, dy = y(k + 1) - y(k);
    double t = ((px - k) * dx + (py - y(k)) * dy) / (dx * dx + dy * dy);
    t = std::fmin(1.0, std::fmax(0.0, t));
    return std::hypot(k + t * dx - px, y(k) + t * dy - py);
  }
  int n;
  flat::SectionPieces pieces;
};

// The nearest piece is the one a search of every piece finds, the earlier of two as near,
// and only the pieces around it are measured: a point off a long section does not cost
// the whole section.
TEST(SectionPieces, NearestMeasuresOnlyThePiecesAroundIt) {
  const Zigzag zig(10000);
  struct Case {
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {"above a peak", 4321.0, 40.0},       {"below a valley", 5000.0, -30.0},
      {"beside a slope", 17.3, 0.6},        {"between two slopes, as near to both", 1.0, 0.5},
      {"before the start", -25.0, 3.0},     {"past the end", 10012.0, -4.0},
      {"on a piece", 2500.25, 0.25},        {"far off", 6000.5, 1e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int measured = 0;
    bool failed = true;
    const size_t got = zig.pieces.nearest(
        c.x, c.y, [&](size_t k) { return ++measured, zig.distance(static_cast<int>(k), c.x, c.y); },
        failed);
    ASSERT_FALSE(failed);
    size_t best = 0;
    for (int k = 1; k < zig.n; ++k)
      if (zig.distance(k, c.x, c.y) < zig.distance(static_cast<int>(best), c.x, c.y)) best = k;
    EXPECT_EQ(got, best);
    EXPECT_LT(measured, 200);
  }
}

TEST(SectionPieces, NearestFailsWhenAPieceItMeasuresCannotTell) {
  const Zigzag zig(100);
  bool failed = false;
  auto distance = [&](size_t k) {
    return k == 50 ? std::nan("") : zig.distance(static_cast<int>(k), 50.5, 3.0);
  };
  const size_t got = zig.pieces.nearest(50.5, 3.0, distance, failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(got, zig.pieces.size());
  flat::SectionPieces none;
  none.build();
  EXPECT_EQ(none.nearest(0.0, 0.0, [](size_t) { return 0.0; }, failed), 0u);
  EXPECT_FALSE(failed);
}

}  // namespace
