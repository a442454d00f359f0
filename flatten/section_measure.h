// How far a cone or cylinder with an elliptic cross-section develops along its section:
// for a cylinder the arc length along the section, for a cone the angle that the rulings
// sweep measured on the surface itself. Circular sections need none of this (R t and
// t |sine|); the engine uses it only when the section is an ellipse.
#pragma once

#include <vector>

// The base ellipse runs through (R cos theta, R k sin theta, 0); a cone's apex lies at
// (0, 0, h). With r(theta) the vector from the apex to that point, the rate of the measure
// is |r'| for a cylinder (h = 0) and |r x r'| / |r|^2 for a cone.
class SectionMeasure {
 public:
  // R > 0 the major radius, k > 0 the ratio of the minor radius to it, h the apex height
  // (0 or less: a cylinder). Other radii or ratios give no meaningful measure.
  // The measure is built once, on pieces of the quarter turn where a polynomial follows its
  // rate to rounding, halving the worst piece until the estimates add up to 1e-15 of the
  // quarter or the pieces run out (512): every measure comes out promptly, with the best
  // estimate, also for ratios far from 1, whose rate rises steeply at one end.
  SectionMeasure(double majorRadius, double ratio, double apexHeight);

  // Degree of the polynomial on each piece.
  static constexpr int kDegree = 16;

  // The measure from parameter 0 to theta, for any real theta; negative below 0. Accurate
  // to about 1e-14 relative to the whole turn.
  double upTo(double theta) const;
  // The measure of one whole turn: the section's perimeter, or the cone's flat angle.
  double fullTurn() const { return 4.0 * quarter_; }
  // The parameter of the section point that lies, seen from the centre, at the polar angle
  // psi from the major axis; on the same turn as psi (they differ by under a quarter turn).
  double parameterAt(double psi) const;
  // Distance from the apex to the base point at parameter theta (a cone's ruling length).
  double rulingLength(double theta) const;
  // The measure was built for these radius, ratio and apex height.
  bool describes(double majorRadius, double ratio, double apexHeight) const {
    return R_ == majorRadius && k_ == ratio && h_ == apexHeight;
  }

 private:
  // One piece [a, b] of the quarter turn: the measure from a as a Chebyshev series in
  // s = (2 x - a - b) / (b - a), its value at b, its error estimate and the measure up to a.
  struct Piece {
    double a = 0.0, b = 0.0;
    double coef[kDegree + 2] = {};
    double value = 0.0;
    double error = 0.0;
    double before = 0.0;
  };

  double rate(double theta) const;
  Piece makePiece(double a, double b) const;
  void build();
  // The measure from 0 to x for x in [0, pi/2].
  double fromMajorAxis(double x) const;

  double R_;
  double k_;
  double h_;
  double quarter_;  // the measure from the major axis to the minor axis
  std::vector<Piece> pieces_;  // in order from 0 to pi/2
};
