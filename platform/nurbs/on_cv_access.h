// Control point and knot vector access shared by NURBS curves and surfaces (internal).
#pragma once

#include <vector>

#include "on_values.h"

namespace on_detail {

// A control point of `dim` coordinates, followed by its weight when rational.
struct CVRef {
  double* cv;
  int dim;
  bool rational;
};

// Euclidean input: coordinates copied, weight 1 on a rational point.
void setEuclidean(CVRef r, const ON_3dPoint& p);
// Homogeneous input; a non-rational point divides by w (false for w == 0, raw values kept).
bool setHomogeneous(CVRef r, const ON_4dPoint& p);
// Euclidean point; false for a zero weight.
bool getEuclidean(const double* cv, int dim, bool rational, ON_3dPoint& p);
// Homogeneous point, w = 1 when not rational.
void getHomogeneous(const double* cv, int dim, bool rational, ON_4dPoint& p);
// Applies xf to the homogeneous point.
void transformCV(CVRef r, const ON_Xform& xf);
// Copies `count` points of `dim` values into points of dim + 1 values with weight 1.
std::vector<double> withUnitWeights(const std::vector<double>& cv, int dim, int count);

// Knots equal to knot[k], counted over the run that holds k; 0 outside the vector.
int knotMultiplicity(const std::vector<double>& knot, int k);
// Non-empty spans of the domain [knot[order - 2], knot[cvCount - 1]].
int spanCount(const std::vector<double>& knot, int order, int cvCount);
// The span ends, spanCount() + 1 values; false when there is no span.
bool spanVector(const std::vector<double>& knot, int order, int cvCount, double* out);

}  // namespace on_detail
