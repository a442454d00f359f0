// Bezier basis numerics: binomial table, the Bezier-to-power basis matrix and its inverse,
// and a weighted sum of control points by a lower-triangular table.
#pragma once

#include <vector>

// The last row of Pascal's triangle whose entries an int holds: C(34, 17) = 2333606220
// exceeds 2^31 - 1. It bounds the degrees of the matrices below too.
constexpr int kMaxBinomialRow = 33;

// Rows 0 .. n of Pascal's triangle; row i holds the i + 1 values C(i, 0) .. C(i, i).
// The table is resized to n + 1 rows. False, with the table empty, for n < 0 and for
// n > kMaxBinomialRow, whose coefficients an int cannot hold.
bool pascalTriangle(std::vector<std::vector<int>>& table, int n);

// M of degree p: M[i][j] is the coefficient of u^i in the Bernstein polynomial B(j, p), so
// the power coefficients of a Bezier curve are a_i = sum_j M[i][j] P_j. Zero above the
// diagonal; resized to p + 1 rows of p + 1 entries. Every entry is an exact integer. False,
// with the matrix empty, for p < 0 and p > kMaxBinomialRow.
bool bezierToPowerMatrix(std::vector<std::vector<double>>& matrix, int p);

// The inverse of M: MI[i][j] = C(i, j) / C(p, j) for j <= i, zero above the diagonal, each
// entry one rounding from its exact value. False, with the matrix empty, for p < 0 and
// p > kMaxBinomialRow.
bool powerToBezierMatrix(std::vector<std::vector<double>>& matrix, int p);

// out point a + i = sum over k = 0 .. i of table[i][k] points[k], weight a + i = 1, for
// i = 0 .. count. Points are flat x, y, z triples; the out arrays must already hold at
// least a + count + 1 points and weights. Returns count + 1.
int combinePointsByTable(const std::vector<std::vector<double>>& table, const double* points,
                         double* outPoints, double* outWeights, int count, int a);
