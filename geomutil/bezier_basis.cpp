#include "bezier_basis.h"

#include <cstddef>

void pascalTriangle(std::vector<std::vector<int>>& table, int n) {
  table.clear();
  if (n < 0) return;
  table.resize(static_cast<size_t>(n) + 1);
  table[0].assign(1, 1);
  if (n == 0) return;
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
}

namespace {

void sizeSquare(std::vector<std::vector<double>>& m, int p) {
  m.assign(static_cast<size_t>(p) + 1, std::vector<double>(static_cast<size_t>(p) + 1, 0.0));
}

double& at(std::vector<std::vector<double>>& m, int i, int j) {
  return m[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

}  // namespace

void bezierToPowerMatrix(std::vector<std::vector<double>>& M, int p) {
  if (p < 0) {
    M.clear();
    return;
  }
  sizeSquare(M, p);
  std::vector<std::vector<int>> bin;
  pascalTriangle(bin, p);
  auto C = [&bin](int n, int k) { return static_cast<double>(bin[static_cast<size_t>(n)][static_cast<size_t>(k)]); };

  at(M, 0, 0) = 1.0;
  at(M, p, p) = 1.0;
  if (p == 0) return;
  at(M, p, 0) = (p % 2 == 0) ? 1.0 : -1.0;
  double sign = -1.0;
  for (int i = 1; i <= p - 1; ++i) {
    at(M, i, i) = C(p, i);
    at(M, i, 0) = at(M, p, p - i) = sign * C(p, i);
    sign = -sign;
  }
  // Interior entries, two per step by the symmetry M[j][k] = M[p - k][p - j].
  const int k2 = (p + 1) / 2;
  for (int k = 1; k <= k2 - 1; ++k) {
    for (int j = k + 1; j <= p - k; ++j) {
      const double s = ((j - k) % 2 == 0) ? 1.0 : -1.0;
      const double v = s * C(p, k) * C(p - k, j - k);
      at(M, j, k) = v;
      at(M, p - k, p - j) = v;
    }
  }
}

bool powerToBezierMatrix(std::vector<std::vector<double>>& MI, int p) {
  if (p < 0) {
    MI.clear();
    return true;
  }
  std::vector<std::vector<double>> M;
  bezierToPowerMatrix(M, p);
  sizeSquare(MI, p);
  for (int i = 0; i <= p; ++i) {
    at(MI, i, 0) = 1.0;
    at(MI, p, i) = 1.0;
    // M's diagonal holds C(p, i) >= 1: the division is safe.
    at(MI, i, i) = 1.0 / at(M, i, i);
  }
  // Forward substitution down each column of the lower-triangular inverse.
  const int k2 = (p + 1) / 2;
  for (int k = 1; k <= k2 - 1; ++k) {
    for (int j = k + 1; j <= p - k; ++j) {
      double sum = 0.0;
      for (int i = k; i <= j - 1; ++i) sum += at(M, j, i) * at(MI, i, k);
      const double v = -sum / at(M, j, j);
      at(MI, j, k) = v;
      at(MI, p - k, p - j) = v;
    }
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
