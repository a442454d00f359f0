// How far a cone or cylinder with an elliptic cross-section develops along its section:
// for a cylinder the arc length along the section, for a cone the angle that the rulings
// sweep measured on the surface itself. Circular sections need none of this (R t and
// t |sine|); the engine uses it only when the section is an ellipse.
#pragma once

// The base ellipse runs through (R cos theta, R k sin theta, 0); a cone's apex lies at
// (0, 0, h). With r(theta) the vector from the apex to that point, the rate of the measure
// is |r'| for a cylinder (h = 0) and |r x r'| / |r|^2 for a cone.
class SectionMeasure {
 public:
  // R > 0 the major radius, k > 0 the ratio of the minor radius to it, h the apex height
  // (0 or less: a cylinder). Other radii or ratios give no meaningful measure.
  SectionMeasure(double majorRadius, double ratio, double apexHeight);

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

 private:
  double rate(double theta) const;
  // The measure from 0 to x for x in [0, pi/2].
  double fromMajorAxis(double x) const;

  double R_;
  double k_;
  double h_;
  double quarter_;  // the measure from the major axis to the minor axis
};
