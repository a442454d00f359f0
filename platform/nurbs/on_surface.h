// The abstract parametric surface and NURBS surfaces. Direction 0 is u, 1 is v;
// control point (i, j) has u index i.
#pragma once

#include "bspline_core.h"
#include "on_curve.h"

class ON_NurbsSurface;

class ON_Surface : public ON_Geometry {
 public:
  static ON_Surface* Cast(ON_Object* p) { return dynamic_cast<ON_Surface*>(p); }
  static const ON_Surface* Cast(const ON_Object* p) { return dynamic_cast<const ON_Surface*>(p); }

  ON_Surface* Duplicate() const override = 0;
  ON_Surface* DuplicateSurface() const { return Duplicate(); }

  virtual ON_Interval Domain(int dir) const = 0;
  bool GetDomain(int dir, double* t0, double* t1) const;
  virtual int Degree(int dir) const = 0;
  virtual int SpanCount(int dir) const;
  virtual bool GetSpanVector(int dir, double* knots) const;

  // Point and partial derivatives S, Su, Sv, Suu, Suv, Svv, ... (all of total order d
  // before d + 1), array_stride doubles apart. quadrant 0 default, 1 (u+, v+), 2 (u-, v+),
  // 3 (u-, v-), 4 (u+, v-) picks the side at knots. The hint is ignored.
  virtual bool Evaluate(double u, double v, int num_der, int array_stride, double* der_array,
                        int quadrant = 0, int* hint = nullptr) const = 0;
  ON_3dPoint PointAt(double u, double v) const;
  ON_3dVector NormalAt(double u, double v) const;
  bool Ev1Der(double u, double v, ON_3dPoint& p, ON_3dVector& du, ON_3dVector& dv) const;

  // dir 0: u varies and v = c; dir 1: u = c and v varies. New curve, owned by the caller.
  virtual ON_Curve* IsoCurve(int dir, double c) const;
  // Every control point of the NURBS form within tolerance of one plane.
  virtual bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;
  // 0: none; 1: same parametrisation; 2: exact shape, other parametrisation.
  virtual int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const = 0;
  virtual int HasNurbForm() const { return 1; }
  ON_NurbsSurface* NurbsSurface(ON_NurbsSurface* nurbs = nullptr, double tolerance = 0.0) const;
};

class ON_NurbsSurface : public ON_Surface {
 public:
  ON_NurbsSurface() = default;
  ON_NurbsSurface(int dimension, bool is_rational, int order0, int order1, int cv_count0,
                  int cv_count1);

  static ON_NurbsSurface* New();
  static ON_NurbsSurface* New(int dimension, bool is_rational, int order0, int order1,
                              int cv_count0, int cv_count1);
  static ON_NurbsSurface* Cast(ON_Object* p) { return dynamic_cast<ON_NurbsSurface*>(p); }
  static const ON_NurbsSurface* Cast(const ON_Object* p) {
    return dynamic_cast<const ON_NurbsSurface*>(p);
  }

  // False for dimension < 1, an order below 2 or fewer control points than the order.
  bool Create(int dimension, bool is_rational, int order0, int order1, int cv_count0,
              int cv_count1);
  void Destroy();

  ON_NurbsSurface* Duplicate() const override { return new ON_NurbsSurface(*this); }
  bool IsValid() const override;
  int Dimension() const override { return m_core.dim; }
  bool Transform(const ON_Xform& xf) override;

  int Order(int dir) const { return m_core.order[dir ? 1 : 0]; }
  int Degree(int dir) const override { return Order(dir) - 1; }
  int CVCount(int dir) const { return m_core.cvCount[dir ? 1 : 0]; }
  int CVCount() const { return m_core.cvCount[0] * m_core.cvCount[1]; }
  int KnotCount(int dir) const { return Order(dir) >= 2 ? m_core.knotCount(dir ? 1 : 0) : 0; }
  int CVSize() const { return m_core.stride(); }
  bool IsRational() const { return m_core.rational; }
  bool MakeRational();

  // Euclidean point; a rational surface gets weight 1 there.
  bool SetCV(int i, int j, const ON_3dPoint& p);
  // Homogeneous on a rational surface; a non-rational one divides by w.
  bool SetCV(int i, int j, const ON_4dPoint& p);
  bool GetCV(int i, int j, ON_3dPoint& p) const;
  bool GetCV(int i, int j, ON_4dPoint& p) const;
  double* CV(int i, int j);
  const double* CV(int i, int j) const;
  double Weight(int i, int j) const;
  // False when k is outside 0 .. KnotCount(dir) - 1.
  bool SetKnot(int dir, int k, double value);
  double Knot(int dir, int k) const;
  const double* Knot(int dir) const { return m_core.knot[dir ? 1 : 0].data(); }
  int KnotMultiplicity(int dir, int k) const;

  ON_Interval Domain(int dir) const override;
  bool SetDomain(int dir, double t0, double t1);
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* knots) const override;

  bool Evaluate(double u, double v, int num_der, int array_stride, double* der_array,
                int quadrant = 0, int* hint = nullptr) const override;
  // A NURBS curve with the knots of direction dir, its control points the other
  // direction's curves evaluated at c (from above).
  ON_Curve* IsoCurve(int dir, double c) const override;
  // The plane at the middle of the domain (normal there, x along Su) holds every control point.
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;

  const bspline::Surface& Core() const { return m_core; }
  bspline::Surface& Core() { return m_core; }

 private:
  bool validIndex(int i, int j) const {
    return i >= 0 && j >= 0 && i < m_core.cvCount[0] && j < m_core.cvCount[1] && !m_core.cv.empty();
  }

  bspline::Surface m_core;
};
