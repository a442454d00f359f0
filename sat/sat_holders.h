// The values the boundary model hands to the flattening engine: one boundary curve,
// one B-spline surface, one cone or cylinder.
#pragma once

#include <vector>

#include "opennurbs.h"

// One boundary curve: a NURBS curve, or an ellipse with the edge's parameter range.
class CurveHolder {
 public:
  CurveHolder() = default;
  // Deletes the curve it holds.
  ~CurveHolder();
  CurveHolder(const CurveHolder&) = delete;
  CurveHolder& operator=(const CurveHolder&) = delete;

  ON_NurbsCurve* nurbs = nullptr;  // owned
  ON_Ellipse* ellipse = nullptr;   // owned (an ellipse record's holders for further edges borrow it)
  double t0 = 0.0;                 // the edge's range on the ellipse
  double t1 = 0.0;
  bool reversed = false;           // traversed from end to start; set by the closure test
};

// One NURBS surface read from the SAT text.
class SurfaceHolder {
 public:
  SurfaceHolder() = default;
  // Deletes the surface it holds.
  ~SurfaceHolder();
  SurfaceHolder(const SurfaceHolder&) = delete;
  SurfaceHolder& operator=(const SurfaceHolder&) = delete;

  ON_NurbsSurface* surface = nullptr;  // owned
};

// A cone or cylinder: base ellipse (root, major axis, ratio) about the axis normal, and
// the half-angle's sine (0 for a cylinder) and cosine.
struct ConeDescription {
  ON_3dPoint root;
  ON_3dVector normal;
  ON_3dVector majorAxis;
  double ratio = 0.0;
  double sine = 0.0;
  double cosine = 0.0;
  double uScale = 0.0;
};

// The boundary loops of a face, each a list of borrowed holders in coedge order; a curve
// the reader could not read is a null entry.
typedef std::vector<std::vector<CurveHolder*>> LoopList;
