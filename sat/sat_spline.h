// B-spline records of the SAT text: the 3D edge curve (intcurve), the edge curve in
// the surface's parameter space (pcurve) and the B-spline surface, with the readers of
// their "nubs" and "nurbs" data blocks.
#pragma once

#include <string>

#include "sat_holders.h"
#include "sat_records.h"
#include "sat_text.h"

// From the cursor's token on, moves to the first token that begins with "{", then one
// token on, and appends that token (the sub-type word) to `out`; false, `out` unchanged,
// when no token begins with "{". A "{" as the last token gives itself as the word.
bool getSubType(sat::TokenCursor& cur, std::string& out);

// Curve block from the cursor's token on: degree, closure word, distinct knot count,
// (knot, multiplicity) pairs, then x y z [w] (3D) or u v [w] (2D, z = 0) per control
// point, w = 1 unless rational. On success `out` is a new rational curve of dimension 3
// owned by the caller; one with fewer control points than its order is still made, and
// the library leaves it empty. False, nothing made, when a number does not read or the
// counts ask for more numbers than the record holds.
bool readSplineCurve3d(sat::TokenCursor& cur, ON_NurbsCurve*& out, bool rational);
bool readSplineCurve2d(sat::TokenCursor& cur, ON_NurbsCurve*& out, bool rational);
// Surface block: degrees in u and v, four ("nubs") or five ("nurbs") words, knot counts,
// the u then v knots, then rows of control points with u running fastest. Results and
// failures as for the curve blocks.
bool readSplineSurface(sat::TokenCursor& cur, ON_NurbsSurface*& out);
bool readRationalSplineSurface(sat::TokenCursor& cur, ON_NurbsSurface*& out);

// The 3D curve of edges given as a B-spline; it sets no error code of its own.
class acis_intcurveCurve : public acis_curve {
 public:
  acis_intcurveCurve(int index, const std::string& text);
  ~acis_intcurveCurve() override;
  // False without a "{" token; sub-types "exactcur", "surfcur" and "surfintcur" read
  // the block (readSplineData), any other is true without holder.
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  CurveHolder* getCurve() override { return holder; }
  // Trims the curve to the edge's range unless both ends are within 1e-6 (<=) of its
  // domain; a range the library refuses leaves the curve whole. False when an error code
  // is set or there is no curve.
  bool setRange(double t0, double t1) override;
  // A holder of its own with a copy of the holder's curve, limited to the range as
  // setRange limits it; null without a curve, or when the copy would hold more control
  // points than `pointBudget` has left (otherwise they are taken from it).
  CurveHolder* makeEdgeHolder(double t0, double t1, size_t& pointBudget) override;
  // Reads a "nubs" or "nurbs" block into a new holder appended to `curves`; true without
  // holder for any other block word, false when the block does not read.
  bool readSplineData(std::vector<CurveHolder*>& curves);

  CurveHolder* holder = nullptr;  // owned
};

// An edge curve in the surface's parameter space (x = u, y = v, z = 0); it sets no
// error code.
class acis_pcurve : public EntityRecord {
 public:
  acis_pcurve(int index, const std::string& text);
  ~acis_pcurve() override;
  // Looks up the attribute and pattern (a failed lookup leaves them null) and decides
  // from the form token whether the record refers to a curve record (`shared`).
  void link(const EntityList& entities) override;
  // A shared pcurve is true without holder. Otherwise false without a "{" token;
  // "ref m" borrows entry m of `curves` (false when m does not read or is not an entry);
  // "exppc" reads a 2D block into a new holder appended to `curves`; any other word is
  // true without holder.
  bool readCurve(std::vector<CurveHolder*>& curves) override;
  // The holder; null for a shared pcurve or one whose data gave none.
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
  // The surface reference check, with kSplineSurfaceError.
  void link(const EntityList& entities) override;
  // Read even when the reference check failed. False without a "{" token; "exactsur"
  // reads the block (readSplineData), any other sub-type is true without holder.
  bool readSurface(std::vector<SurfaceHolder*>& surfaces) override;
  // Reads a "nubs" or "nurbs" block into a new holder appended to `surfaces`; true
  // without holder for any other block word, false when the block does not read.
  bool readSplineData(std::vector<SurfaceHolder*>& surfaces);

  SurfaceHolder* holder = nullptr;  // owned
};
