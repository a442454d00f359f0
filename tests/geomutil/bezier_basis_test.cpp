/*
 * Tests the tables that convert between Bezier control points and power-basis coefficients of
 * degree p: Pascal rows, the matrix M that gives power coefficients from control points, its
 * inverse MI, and a routine that applies a table to packed 3D points. Reference values come from a
 * floating binomial and an exact 64-bit one, and a de Casteljau evaluator checks that M really
 * reproduces the curve. Each builder writes into an output that may already hold data, so tests
 * check sizes as well as entries, and refused degrees must return false and leave every output
 * empty.
 */
#include "bezier_basis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Matrix = std::vector<std::vector<double>>;

// Entries are sums of small integers and their quotients: rounding only.
constexpr double kTol = 1e-12;

// Running product: after step i the value is C(n - k + i, i), an integer, so each division is
// exact for the small n used here; for C(4, 2) the steps are 1 * 3 / 1 = 3, then 3 * 4 / 2 = 6.
double binomial(int n, int k) {
  double c = 1.0;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

// Bezier point by de Casteljau, one coordinate.
double deCasteljau(std::vector<double> p, double u) {
  // Pass r blends each p[i] with p[i + 1], so one fewer live point remains after each pass; after
  // size - 1 passes p[0] is the curve point. p is taken by value, so the caller's points are
  // untouched.
  for (size_t r = 1; r < p.size(); ++r)
    for (size_t i = 0; i + r < p.size(); ++i) p[i] = (1.0 - u) * p[i] + u * p[i + 1];
  return p[0];
}

TEST(PascalTriangle, RowsHoldBinomialCoefficients) {
  std::vector<std::vector<int>> table;
  // The same table is passed again with larger degrees below, so the size checks show that each
  // call replaces the rows rather than adding to them.
  pascalTriangle(table, 0);
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0], std::vector<int>({1}));

  pascalTriangle(table, 4);
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[4], std::vector<int>({1, 4, 6, 4, 1}));

  pascalTriangle(table, 20);
  ASSERT_EQ(table.size(), 21u);
  for (int i = 0; i <= 20; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(table[static_cast<size_t>(i)].size(), static_cast<size_t>(i) + 1);
    for (int j = 0; j <= i; ++j) EXPECT_EQ(table[static_cast<size_t>(i)][static_cast<size_t>(j)], binomial(i, j));
  }
}

TEST(BezierToPowerMatrix, CubicRowsAndGeneralEntries) {
  Matrix M;
  bezierToPowerMatrix(M, 3);
  // Row i gives power coefficient i from the control points: for the cubic, a1 = -3 P0 + 3 P1 and
  // a3 = -P0 + 3 P1 - 3 P2 + P3.
  const Matrix expected = {{1, 0, 0, 0}, {-3, 3, 0, 0}, {3, -6, 3, 0}, {-1, 3, -3, 1}};
  EXPECT_EQ(M, expected);

  for (int p = 0; p <= 9; ++p) {
    SCOPED_TRACE(p);
    bezierToPowerMatrix(M, p);
    ASSERT_EQ(M.size(), static_cast<size_t>(p) + 1);
    for (int i = 0; i <= p; ++i) {
      ASSERT_EQ(M[static_cast<size_t>(i)].size(), static_cast<size_t>(p) + 1);
      for (int j = 0; j <= p; ++j) {
        // Entry (-1)^(i-j) C(p, j) C(p - j, i - j) on and below the diagonal, zero above: for p =
        // 3, i = 2, j = 1 this is -1 * 3 * 2 = -6.
        const double want = j > i ? 0.0 : ((i - j) % 2 ? -1.0 : 1.0) * binomial(p, j) * binomial(p - j, i - j);
        EXPECT_EQ(M[static_cast<size_t>(i)][static_cast<size_t>(j)], want) << i << "," << j;
      }
    }
  }
}

TEST(PowerToBezierMatrix, IsTheInverse) {
  Matrix MI;
  EXPECT_TRUE(powerToBezierMatrix(MI, 3));
  // MI entry C(i, j) / C(p, j): for p = 3, i = 2, j = 1 this is 2 / 3.
  const Matrix expected = {{1, 0, 0, 0}, {1, 1.0 / 3, 0, 0}, {1, 2.0 / 3, 1.0 / 3, 0}, {1, 1, 1, 1}};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j) EXPECT_NEAR(MI[i][j], expected[i][j], kTol);

  for (int p = 0; p <= 9; ++p) {
    SCOPED_TRACE(p);
    Matrix M;
    bezierToPowerMatrix(M, p);
    ASSERT_TRUE(powerToBezierMatrix(MI, p));
    const size_t n = static_cast<size_t>(p) + 1;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        // Both products are formed, so MI must be a two-sided inverse of M at every degree up to
        // 9.
        double mmi = 0.0, mim = 0.0;
        for (size_t k = 0; k < n; ++k) {
          mmi += M[i][k] * MI[k][j];
          mim += MI[i][k] * M[k][j];
        }
        const double id = i == j ? 1.0 : 0.0;
        EXPECT_NEAR(mmi, id, 1e-9) << i << "," << j;
        EXPECT_NEAR(mim, id, 1e-9) << i << "," << j;
        const double want = j > i ? 0.0 : binomial(static_cast<int>(i), static_cast<int>(j)) / binomial(p, static_cast<int>(j));
        EXPECT_NEAR(MI[i][j], want, kTol) << i << "," << j;
      }
    }
  }
}

// C(n, k) in 64 bits, exact for every n used here.
uint64_t exactBinomial(int n, int k) {
  // Same running product in unsigned 64 bits; for the degrees tested the largest intermediate c *
  // (n - k + i) stays far below 2^64.
  uint64_t c = 1;
  for (int i = 1; i <= k; ++i) c = c * static_cast<uint64_t>(n - k + i) / static_cast<uint64_t>(i);
  return c;
}

TEST(BezierBasis, DegreesUpToTheLastIntRowAreExactAndLargerOnesRefused) {
  // C(34, 17) = 2333606220 no longer fits an int: row 34 came out negative and the
  // matrices of degree 34 and more were built from it.
  struct Case {
    const char* name;
    int degree;
    bool built;
  };
  const Case cases[] = {
      {"degree 33: the last row an int holds", 33, true},
      {"degree 34: C(34, 17) overflows an int", 34, false},
      {"degree 60", 60, false},
      {"negative degree", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int p = c.degree;
    // Outputs start with a dummy {7} so a refused degree is seen to clear them, not just leave
    // them as they were.
    std::vector<std::vector<int>> table = {{7}};
    Matrix M = {{7}}, MI = {{7}};
    // All three builders must agree on which degrees they accept.
    EXPECT_EQ(pascalTriangle(table, p), c.built);
    EXPECT_EQ(bezierToPowerMatrix(M, p), c.built);
    EXPECT_EQ(powerToBezierMatrix(MI, p), c.built);
    if (!c.built) {
      EXPECT_TRUE(table.empty());
      EXPECT_TRUE(M.empty());
      EXPECT_TRUE(MI.empty());
      continue;
    }
    ASSERT_EQ(table.size(), static_cast<size_t>(p) + 1);
    ASSERT_EQ(M.size(), static_cast<size_t>(p) + 1);
    ASSERT_EQ(MI.size(), static_cast<size_t>(p) + 1);
    for (int j = 0; j <= p; ++j)
      EXPECT_EQ(static_cast<uint64_t>(table[static_cast<size_t>(p)][static_cast<size_t>(j)]), exactBinomial(p, j)) << j;
    for (int i = 0; i <= p; ++i) {
      for (int j = 0; j <= i; ++j) {
        // Integers below 2^53: exact in a double.
        const double m = static_cast<double>(exactBinomial(p, j) * exactBinomial(p - j, i - j));
        EXPECT_EQ(M[static_cast<size_t>(i)][static_cast<size_t>(j)], (i - j) % 2 ? -m : m) << i << "," << j;
        const long double mi = static_cast<long double>(exactBinomial(i, j)) / exactBinomial(p, j);
        const double got = MI[static_cast<size_t>(i)][static_cast<size_t>(j)];
        // MI entries are quotients, so they are held to a long double reference within a relative
        // bound just above 2^-52, about one rounding step of a double.
        EXPECT_LE(std::fabs(static_cast<long double>(got) - mi), 2.3e-16L * mi) << i << "," << j;
      }
    }
  }
}

TEST(CombinePointsByTable, PowerCoefficientsReproduceTheBezierCurve) {
  // A quartic in 3D: power coefficients a = M P evaluate to the de Casteljau point, and
  // MI a brings the control points back.
  const int p = 4;
  // Five control points packed as x, y, z triples; point k sits at indices 3k to 3k + 2.
  const std::vector<double> P = {0, 0, 0, 1, 2, -1, 3, 3, 0.5, 4, -1, 2, 6, 0, 1};
  Matrix M, MI;
  bezierToPowerMatrix(M, p);
  powerToBezierMatrix(MI, p);

  // Written at an offset: the slots in front stay as they were.
  const int a = 2;
  // Every slot starts at -7 so any write in front of the offset would show.
  std::vector<double> coeff(3 * (a + p + 1), -7.0), w(a + p + 1, -7.0);
  // The call returns the number of points written, p + 1, and sets each weight from slot a on to
  // 1.
  EXPECT_EQ(combinePointsByTable(M, P.data(), coeff.data(), w.data(), p, a), p + 1);
  for (int i = 0; i < 3 * a; ++i) EXPECT_EQ(coeff[static_cast<size_t>(i)], -7.0);
  EXPECT_EQ(w[0], -7.0);
  EXPECT_EQ(w[1], -7.0);
  for (int i = a; i <= a + p; ++i) EXPECT_EQ(w[static_cast<size_t>(i)], 1.0);

  for (double u : {0.0, 0.1, 0.37, 0.5, 0.92, 1.0}) {
    for (int c = 0; c < 3; ++c) {
      std::vector<double> coord;
      for (int k = 0; k <= p; ++k) coord.push_back(P[static_cast<size_t>(3 * k + c)]);
      double power = 0.0;
      // Horner's rule over the power coefficients at slot a + i gives the curve point at u.
      for (int i = p; i >= 0; --i) power = power * u + coeff[static_cast<size_t>(3 * (a + i) + c)];
      EXPECT_NEAR(power, deCasteljau(coord, u), 1e-12) << "u " << u << " coord " << c;
    }
  }

  std::vector<double> back(3 * (p + 1)), wb(p + 1);
  // MI is applied to the coefficients read from offset a and written at offset 0, which must give
  // the original control points back.
  combinePointsByTable(MI, coeff.data() + 3 * a, back.data(), wb.data(), p, 0);
  for (size_t i = 0; i < P.size(); ++i) EXPECT_NEAR(back[i], P[i], 1e-12);
}

}  // namespace
