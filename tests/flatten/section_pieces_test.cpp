#include "section_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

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

}  // namespace
