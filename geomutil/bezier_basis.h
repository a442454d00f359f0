// Bezier basis numerics: binomial table, the Bezier-to-power basis matrix and its inverse,
// and a weighted sum of control points by a lower-triangular table.
#pragma once

#include <vector>

// Rows 0 .. n of Pascal's triangle; row i holds the i + 1 values C(i, 0) .. C(i, i).
// The table is resized to n + 1 rows; n < 0 leaves it empty.
void pascalTriangle(std::vector<std::vector<int>>& table, int n);

// M of degree p: M[i][j] is the coefficient of u^i in the Bernstein polynomial B(j, p), so
// the power coefficients of a Bezier curve are a_i = sum_j M[i][j] P_j. Zero above the
// diagonal; resized to p + 1 rows of p + 1 entries.
void bezierToPowerMatrix(std::vector<std::vector<double>>& matrix, int p);

// The inverse of M: MI[i][j] = C(i, j) / C(p, j) for j <= i, zero above the diagonal.
// Always true.
bool powerToBezierMatrix(std::vector<std::vector<double>>& matrix, int p);

// out point a + i = sum over k = 0 .. i of table[i][k] points[k], weight a + i = 1, for
// i = 0 .. count. Points are flat x, y, z triples; the out arrays must already hold at
// least a + count + 1 points and weights. Returns count + 1.
int combinePointsByTable(const std::vector<std::vector<double>>& table, const double* points,
                         double* outPoints, double* outWeights, int count, int a);
