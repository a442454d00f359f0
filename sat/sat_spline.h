// B-spline records of the SAT text: the 3D edge curve (intcurve), the edge curve in
// the surface's parameter space (pcurve) and the B-spline surface, with the readers of
// their "nubs" and "nurbs" data blocks.
#pragma once

#include <string>

#include "sat_holders.h"
#include "sat_records.h"
#include "sat_text.h"

// Moves the cursor to the first token that begins with "{" and appends the token after
// it (the sub-type word) to `out`; false when no token begins with "{".
bool getSubType(sat::TokenCursor& cur, std::string& out);

// Curve block from the cursor's token on: degree, closure word, distinct knot count,
// (knot, multiplicity) pairs, then x y z [w] (3D) or u v [w] (2D) per control point.
// On success `out` is a new rational curve of dimension 3 owned by the caller.
bool readSplineCurve3d(sat::TokenCursor& cur, ON_NurbsCurve*& out, bool rational);
bool readSplineCurve2d(sat::TokenCursor& cur, ON_NurbsCurve*& out, bool rational);
// Surface block: degrees in u and v, four ("nubs") or five ("nurbs") words, knot counts,
// the u then v knots, then rows of control points with u running fastest.
bool readSplineSurface(sat::TokenCursor& cur, ON_NurbsSurface*& out);
bool readRationalSplineSurface(sat::TokenCursor& cur, ON_NurbsSurface*& out);

class acis_intcurveCurve : public acis_curve {
 public:
  acis_intcurveCurve(int index, const std::string& text);
  ~acis_intcurveCurve() override;
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  CurveHolder* getCurve() override { return holder; }
  bool setRange(double t0, double t1) override;
  bool readSplineData(std::vector<CurveHolder*>& curves);

  CurveHolder* holder = nullptr;  // owned
};

class acis_pcurve : public EntityRecord {
 public:
  acis_pcurve(int index, const std::string& text);
  ~acis_pcurve() override;
  void link(const EntityList& entities) override;
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  CurveHolder* getHolder() const { return holder; }

  CurveHolder* holder = nullptr;  // owned only when made from the record's own data
  bool shared = false;            // refers to a curve record instead of carrying data

 private:
  bool ownsHolder_ = false;
};

class acis_splineSurface : public acis_surface {
 public:
  acis_splineSurface(int index, const std::string& text);
  ~acis_splineSurface() override;
  void link(const EntityList& entities) override;
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;
  bool readSplineData(std::vector<SurfaceHolder*>& surfaces);

  SurfaceHolder* holder = nullptr;  // owned
};
