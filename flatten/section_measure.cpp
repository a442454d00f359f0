#include "section_measure.h"

#include <algorithm>
#include <cmath>

#include "turns.h"

namespace {

// Cosines of the multiples of pi / kDegree, the Chebyshev-Lobatto nodes and the cosine
// transform that takes node values to coefficients.
struct ChebyshevTable {
  double cosine[2 * SectionMeasure::kDegree];
  ChebyshevTable() {
    for (int m = 0; m < 2 * SectionMeasure::kDegree; ++m)
      cosine[m] = std::cos(kHalfTurn * m / SectionMeasure::kDegree);
  }
};

const ChebyshevTable& chebyshev() {
  static const ChebyshevTable table;
  return table;
}

// The sum of c[j] T_j(s) for j = 0 .. n - 1 (Clenshaw's recurrence).
double chebyshevSum(const double* c, int n, double s) {
  double b1 = 0.0, b2 = 0.0;
  for (int j = n - 1; j >= 1; --j) {
    const double b0 = 2.0 * s * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return s * b1 - b2 + c[0];
}

// The measure of the quarter turn is built until the error estimates of its pieces add up
// to this share of it, or the pieces reach their limit and the best estimate stands.
constexpr double kRelativeTolerance = 1e-15;
constexpr size_t kMaxPieces = 512;

}  // namespace

SectionMeasure::SectionMeasure(double majorRadius, double ratio, double apexHeight)
    : R_(majorRadius), k_(ratio), h_(apexHeight), quarter_(0.0) {
  build();
}

double SectionMeasure::rate(double theta) const {
  const double c = std::cos(theta), s = std::sin(theta);
  if (h_ <= 0.0) return R_ * std::sqrt(s * s + k_ * k_ * c * c);
  const double across = R_ * std::sqrt(h_ * h_ * (k_ * k_ * c * c + s * s) + R_ * R_ * k_ * k_);
  return across / (R_ * R_ * (c * c + k_ * k_ * s * s) + h_ * h_);
}

SectionMeasure::Piece SectionMeasure::makePiece(double a, double b) const {
  const ChebyshevTable& t = chebyshev();
  const int n = kDegree;
  const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
  double f[kDegree + 1];
  for (int i = 0; i <= n; ++i) f[i] = rate(mid + half * t.cosine[i]);
  // Coefficients of the interpolating polynomial, then of its antiderivative in the
  // piece's own variable s in [-1, 1], times the half width, zero at s = -1.
  double c[kDegree + 1];
  for (int j = 0; j <= n; ++j) {
    double sum = 0.5 * (f[0] + (j % 2 ? -f[n] : f[n]));
    for (int i = 1; i < n; ++i) sum += f[i] * t.cosine[(i * j) % (2 * n)];
    c[j] = sum * 2.0 / n;
  }
  c[0] *= 0.5;
  c[n] *= 0.5;
  Piece p;
  p.a = a;
  p.b = b;
  p.coef[1] = half * (c[0] - 0.5 * c[2]);
  for (int j = 2; j < n; ++j) p.coef[j] = half * (c[j - 1] - c[j + 1]) / (2.0 * j);
  p.coef[n] = half * c[n - 1] / (2.0 * n);
  p.coef[n + 1] = half * c[n] / (2.0 * (n + 1));
  double atStart = 0.0;
  for (int j = 1; j <= n + 1; ++j) atStart += j % 2 ? -p.coef[j] : p.coef[j];
  p.coef[0] = -atStart;
  p.value = 0.0;
  for (int j = 0; j <= n + 1; ++j) p.value += p.coef[j];
  // The last two coefficients stand for what the polynomial leaves out.
  p.error = (b - a) * (std::fabs(c[n - 1]) + std::fabs(c[n]));
  if (std::isnan(p.error)) p.error = HUGE_VAL;
  return p;
}

void SectionMeasure::build() {
  // The piece with the largest error estimate is halved next.
  auto smaller = [](const Piece& x, const Piece& y) { return x.error < y.error; };
  std::vector<Piece> heap{makePiece(0.0, 0.5 * kHalfTurn)};
  for (;;) {
    double error = 0.0, total = 0.0;
    for (const Piece& p : heap) {
      error += p.error;
      total += p.value;
    }
    if (!(error > kRelativeTolerance * std::fabs(total)) || !std::isfinite(total) ||
        heap.size() >= kMaxPieces)
      break;
    std::pop_heap(heap.begin(), heap.end(), smaller);
    const Piece worst = heap.back();
    const double m = 0.5 * (worst.a + worst.b);
    if (!(m > worst.a && m < worst.b)) {
      // Too narrow to halve: it stays as it is.
      heap.back().error = 0.0;
      std::push_heap(heap.begin(), heap.end(), smaller);
      continue;
    }
    heap.back() = makePiece(worst.a, m);
    std::push_heap(heap.begin(), heap.end(), smaller);
    heap.push_back(makePiece(m, worst.b));
    std::push_heap(heap.begin(), heap.end(), smaller);
  }
  std::sort(heap.begin(), heap.end(), [](const Piece& x, const Piece& y) { return x.a < y.a; });
  pieces_ = std::move(heap);
  double sum = 0.0;
  for (Piece& p : pieces_) {
    p.before = sum;
    sum += p.value;
  }
  quarter_ = sum;
}

double SectionMeasure::fromMajorAxis(double x) const {
  if (!(x > 0.0)) return 0.0;
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), x,
                                [](double v, const Piece& p) { return v < p.a; });
  const Piece& p = *(after == pieces_.begin() ? after : after - 1);
  if (x >= p.b) return p.before + p.value;
  const double s = (2.0 * x - p.a - p.b) / (p.b - p.a);
  return p.before + chebyshevSum(p.coef, kDegree + 2, s);
}

double SectionMeasure::upTo(double theta) const {
  // The rate has period pi and is symmetric about pi/2.
  const double turns = std::floor(theta / kHalfTurn);
  double r = theta - turns * kHalfTurn;
  if (r < 0.0) r = 0.0;
  if (r > kHalfTurn) r = kHalfTurn;
  const double part = r <= 0.5 * kHalfTurn ? fromMajorAxis(r) : 2.0 * quarter_ - fromMajorAxis(kHalfTurn - r);
  return turns * 2.0 * quarter_ + part;
}

double SectionMeasure::parameterAt(double psi) const {
  const double theta = std::atan2(std::sin(psi), k_ * std::cos(psi));
  return theta + kFullTurn * std::round((psi - theta) / kFullTurn);
}

double SectionMeasure::rulingLength(double theta) const {
  const double c = std::cos(theta), s = std::sin(theta);
  return std::sqrt(R_ * R_ * (c * c + k_ * k_ * s * s) + h_ * h_);
}
