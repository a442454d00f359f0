// Developed chains fitted so that the drawn curve follows the exact development of the
// curve they were sampled from, not only its samples.
#pragma once

#include <cstddef>

#include "seam_pieces.h"

class AcGeNurbCurve3d;

namespace flat {
// What the fits of one face or picked curve may still spend: points refinement may fit
// and develop (work), and control points it may add to the drawing (drawn).
struct FitBudget {
  size_t work = 0;
  size_t drawn = 0;
};
// The budget of a face or picked curve of the given number of samples.
FitBudget fitBudget(size_t samples);
}  // namespace flat

// A new curve through the chain's points, owned by the caller; the chain keeps the points
// it was fitted through. A chain of a curve to be followed (its spans and curve kept) is
// fitted through about every fifth of its points (all of them when that would leave fewer
// than six), at degree 5 (lower for fewer than six points), the points let go standing for
// the middles of the segments they lie in; it is refined until the fit follows the curve's
// development: the curve is developed at the middle of every segment not yet looked at,
// and where the fit misses that point by more than `tolerance` the segment is cut into as
// many pieces as the fit's order of accuracy asks for (at most 8), a segment over three
// times as long as a neighbour into pieces twice as long as that one (a global fit
// overshoots between points spaced so unevenly), and the fit is made again. In the first
// round a segment whose samples let go make at least as many pieces gets them back in
// place of new points, developed already; where they answer the miss, their pieces are not
// looked at again (a segment with none of them waits for the fit through the others). So a
// curve the fit follows easily is drawn with few points, and one that needs its samples
// costs little more than the plain fit through them.
// A segment shorter than `tolerance` is not cut further, and refinement stops after a
// bounded number of rounds or points, so that a curve the fit follows only slowly (a
// corner) still ends. Every round is paid from `budget` before it is made: from its work a
// point for every point it fits and every point it develops (middles and new points), from
// what it may draw a point for every point it adds. A round it cannot pay for is not made,
// and the fit stands as it is: the first fit is always drawn.
// A chain of a radial development (model.radial) whose points keep one distance from the
// flat origin, within `tolerance`, and turn one way about it is an arc about it (a circle
// about a cone's axis): it is fitted through points spaced evenly on that arc between its
// ends and checked against its circle, with nothing developed (and paid for from the work
// as fitted). A chain of two points, of a curve not to be followed, a straight chain, or a
// tolerance of 0 gets the plain fit (fitCurve). Null when the fit fails.
AcGeNurbCurve3d* fitChain(seam::Flat& chain, const seam::Model& model,
                          const seam::DevelopFn& develop, double tolerance, flat::FitBudget& budget);

// Distance from the point to the curve near its parameters a to b (a < b): the nearest
// point found by Newton steps from `start`, kept within one bracket width either side of
// [a, b] and inside the curve's interval. The search stops at the first point found within
// `enough` (0: the nearest it can find), whose distance it then returns.
double distanceNear(const AcGeNurbCurve3d& curve, const AcGePoint3d& point, double a, double b,
                    double start, double enough = 0.0);
