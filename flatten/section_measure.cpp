#include "section_measure.h"

#include <cmath>

namespace {

const double kPi = std::acos(-1.0);

// Nodes and weights of the ten-point Gauss-Legendre rule on [-1, 1], found once by Newton's
// method on the Legendre polynomial.
struct GaussRule {
  static const int kCount = 10;
  double node[kCount];
  double weight[kCount];
};

// P_n(x) and its derivative by the three-term recurrence.
void legendre(int n, double x, double& p, double& dp) {
  double p0 = 1.0, p1 = x;
  for (int k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  p = p1;
  dp = n * (x * p1 - p0) / (x * x - 1.0);
}

const GaussRule& gaussRule() {
  static const GaussRule rule = [] {
    GaussRule g{};
    const int n = GaussRule::kCount;
    for (int i = 0; i < n; ++i) {
      double x = std::cos(kPi * (i + 0.75) / (n + 0.5));  // close to the i-th root
      double p = 0.0, dp = 1.0;
      for (int step = 0; step < 50; ++step) {
        legendre(n, x, p, dp);
        const double dx = p / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-16) break;
      }
      legendre(n, x, p, dp);
      g.node[i] = x;
      g.weight[i] = 2.0 / ((1.0 - x * x) * dp * dp);
    }
    return g;
  }();
  return rule;
}

// Deepest bisection; the rates here are smooth, so the limit only guards against a rate
// that is not a number.
const int kMaxDepth = 40;

template <class Rate>
double panel(const Rate& f, double a, double b) {
  const GaussRule& g = gaussRule();
  const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
  double sum = 0.0;
  for (int i = 0; i < GaussRule::kCount; ++i) sum += g.weight[i] * f(mid + half * g.node[i]);
  return sum * half;
}

// Bisects until the two halves agree with the whole within `tol`.
template <class Rate>
double adaptive(const Rate& f, double a, double b, double whole, double tol, int depth) {
  const double mid = 0.5 * (a + b);
  const double left = panel(f, a, mid), right = panel(f, mid, b);
  if (depth >= kMaxDepth || !(std::fabs(left + right - whole) > tol)) return left + right;
  return adaptive(f, a, mid, left, tol, depth + 1) + adaptive(f, mid, b, right, tol, depth + 1);
}

}  // namespace

SectionMeasure::SectionMeasure(double majorRadius, double ratio, double apexHeight)
    : R_(majorRadius), k_(ratio), h_(apexHeight), quarter_(0.0) {
  quarter_ = fromMajorAxis(0.5 * kPi);
}

double SectionMeasure::rate(double theta) const {
  const double c = std::cos(theta), s = std::sin(theta);
  if (h_ <= 0.0) return R_ * std::sqrt(s * s + k_ * k_ * c * c);
  const double across = R_ * std::sqrt(h_ * h_ * (k_ * k_ * c * c + s * s) + R_ * R_ * k_ * k_);
  return across / (R_ * R_ * (c * c + k_ * k_ * s * s) + h_ * h_);
}

double SectionMeasure::fromMajorAxis(double x) const {
  if (!(x > 0.0)) return 0.0;
  auto f = [this](double t) { return rate(t); };
  const double whole = panel(f, 0.0, x);
  // Absolute tolerance: a few units of rounding of the quarter turn's measure.
  const double scale = 0.5 * kPi * (rate(0.0) + rate(0.5 * kPi));
  return adaptive(f, 0.0, x, whole, 2e-15 * scale, 0);
}

double SectionMeasure::upTo(double theta) const {
  // The rate has period pi and is symmetric about pi/2.
  const double turns = std::floor(theta / kPi);
  double r = theta - turns * kPi;
  if (r < 0.0) r = 0.0;
  if (r > kPi) r = kPi;
  const double part = r <= 0.5 * kPi ? fromMajorAxis(r) : 2.0 * quarter_ - fromMajorAxis(kPi - r);
  return turns * 2.0 * quarter_ + part;
}

double SectionMeasure::parameterAt(double psi) const {
  const double theta = std::atan2(std::sin(psi), k_ * std::cos(psi));
  return theta + 2.0 * kPi * std::round((psi - theta) / (2.0 * kPi));
}

double SectionMeasure::rulingLength(double theta) const {
  const double c = std::cos(theta), s = std::sin(theta);
  return std::sqrt(R_ * R_ * (c * c + k_ * k_ * s * s) + h_ * h_);
}
