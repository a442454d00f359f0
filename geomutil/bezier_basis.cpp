#include "bezier_basis.h"

#include <cstddef>

bool pascalTriangle(std::vector<std::vector<int>>& table, int n) {
  table.clear();
  // Beyond the last row an int holds, the sums below would overflow.
  if (n < 0 || n > kMaxBinomialRow) return false;
  table.resize(static_cast<size_t>(n) + 1);
  table[0].assign(1, 1);
  if (n == 0) return true;
  table[1].assign(2, 1);
  for (int i = 2; i <= n; ++i) {
    std::vector<int>& row = table[static_cast<size_t>(i)];
    const std::vector<int>& prev = table[static_cast<size_t>(i) - 1];
    row.assign(static_cast<size_t>(i) + 1, 1);
    // Symmetric rows: fill the left half and mirror it.
    for (int j = 1; j <= i / 2; ++j) {
      const int v = prev[static_cast<size_t>(j) - 1] + prev[static_cast<size_t>(j)];
      row[static_cast<size_t>(j)] = v;
      row[static_cast<size_t>(i - j)] = v;
    }
  }
  return true;
}

namespace {

void sizeSquare(std::vector<std::vector<double>>& m, int p) {
  m.assign(static_cast<size_t>(p) + 1, std::vector<double>(static_cast<size_t>(p) + 1, 0.0));
}

double& at(std::vector<std::vector<double>>& m, int i, int j) {
  return m[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

}  // namespace

bool bezierToPowerMatrix(std::vector<std::vector<double>>& M, int p) {
  std::vector<std::vector<int>> bin;
  if (!pascalTriangle(bin, p)) {
    M.clear();
    return false;
  }
  sizeSquare(M, p);
  auto C = [&bin](int n, int k) { return static_cast<double>(bin[static_cast<size_t>(n)][static_cast<size_t>(k)]); };

  at(M, 0, 0) = 1.0;
  at(M, p, p) = 1.0;
  if (p == 0) return true;
  at(M, p, 0) = (p % 2 == 0) ? 1.0 : -1.0;
  double sign = -1.0;
  for (int i = 1; i <= p - 1; ++i) {
    at(M, i, i) = C(p, i);
    at(M, i, 0) = at(M, p, p - i) = sign * C(p, i);
    sign = -sign;
  }
  // Interior entries, two per step by the symmetry M[j][k] = M[p - k][p - j]. The products
  // stay below 2^53 up to the largest degree, so they are exact.
  const int k2 = (p + 1) / 2;
  for (int k = 1; k <= k2 - 1; ++k) {
    for (int j = k + 1; j <= p - k; ++j) {
      const double s = ((j - k) % 2 == 0) ? 1.0 : -1.0;
      const double v = s * C(p, k) * C(p - k, j - k);
      at(M, j, k) = v;
      at(M, p - k, p - j) = v;
    }
  }
  return true;
}

bool powerToBezierMatrix(std::vector<std::vector<double>>& MI, int p) {
  std::vector<std::vector<int>> bin;
  if (!pascalTriangle(bin, p)) {
    MI.clear();
    return false;
  }
  sizeSquare(MI, p);
  // Each entry straight from its two binomials. Solving M's triangle for it instead sums
  // terms of alternating sign up to 1e14 in size, and the cancellation leaves errors of
  // 1e-5 at degree 30 and 1e-3 at degree 33 in entries of at most 1.
  for (int i = 0; i <= p; ++i) {
    const std::vector<int>& row = bin[static_cast<size_t>(i)];
    for (int j = 0; j <= i; ++j)
      at(MI, i, j) = static_cast<double>(row[static_cast<size_t>(j)]) /
                     static_cast<double>(bin[static_cast<size_t>(p)][static_cast<size_t>(j)]);
  }
  return true;
}

int combinePointsByTable(const std::vector<std::vector<double>>& T, const double* P, double* out,
                         double* w, int count, int a) {
  for (int i = 0; i <= count; ++i) {
    const std::vector<double>& row = T[static_cast<size_t>(i)];
    double x = 0.0, y = 0.0, z = 0.0;
    for (int k = 0; k <= i; ++k) {
      const double t = row[static_cast<size_t>(k)];
      x += t * P[3 * k];
      y += t * P[3 * k + 1];
      z += t * P[3 * k + 2];
    }
    double* o = out + 3 * (a + i);
    o[0] = x;
    o[1] = y;
    o[2] = z;
    w[a + i] = 1.0;
  }
  return count + 1;
}
