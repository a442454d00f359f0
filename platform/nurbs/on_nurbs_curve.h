// NURBS curves. Knot vectors hold order + cv_count - 2 knots (the two end knots that other
// systems add are not kept); rational control points are homogeneous (x*w, y*w, z*w, w).
#pragma once

#include "bspline_core.h"
#include "on_curve.h"

class ON_NurbsCurve : public ON_Curve {
 public:
  ON_NurbsCurve() = default;
  ON_NurbsCurve(int dimension, bool is_rational, int order, int cv_count);

  static ON_NurbsCurve* New();
  static ON_NurbsCurve* New(int dimension, bool is_rational, int order, int cv_count);
  static ON_NurbsCurve* Cast(ON_Object* p) { return dynamic_cast<ON_NurbsCurve*>(p); }
  static const ON_NurbsCurve* Cast(const ON_Object* p) { return dynamic_cast<const ON_NurbsCurve*>(p); }

  // False when dimension < 1, order < 2 or cv_count < order. Values are zero (weights 1).
  bool Create(int dimension, bool is_rational, int order, int cv_count);
  void Destroy();

  ON_NurbsCurve* Duplicate() const override { return new ON_NurbsCurve(*this); }
  bool IsValid() const override;
  int Dimension() const override { return m_core.dim; }
  bool Transform(const ON_Xform& xf) override;

  int Order() const { return m_core.order; }
  int Degree() const override { return m_core.order - 1; }
  int CVCount() const { return m_core.cvCount; }
  int KnotCount() const { return m_core.order >= 2 ? m_core.knotCount() : 0; }
  int CVSize() const { return m_core.stride(); }
  bool IsRational() const { return m_core.rational; }
  bool MakeRational();  // every weight 1
  bool MakeNonRational();

  // Sets the Euclidean point; a rational curve gets weight 1 there.
  bool SetCV(int i, const ON_3dPoint& p);
  // Homogeneous on a rational curve; a non-rational one divides by w (false when w is 0).
  bool SetCV(int i, const ON_4dPoint& p);
  // Euclidean point (divided by the weight); false when the weight is 0.
  bool GetCV(int i, ON_3dPoint& p) const;
  // Homogeneous point, w = 1 on a non-rational curve.
  bool GetCV(int i, ON_4dPoint& p) const;
  double* CV(int i);
  const double* CV(int i) const;
  // 1 on a non-rational curve.
  double Weight(int i) const;
  bool SetWeight(int i, double w);  // keeps the Euclidean point
  // False when k is outside 0 .. KnotCount() - 1; order is not checked.
  bool SetKnot(int k, double value);
  double Knot(int k) const;
  const double* Knot() const { return m_core.knot.data(); }
  int KnotMultiplicity(int k) const;
  bool IsClamped(int end = 2) const;  // 0 start, 1 end, 2 both

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override;
  bool GetSpanVector(double* knots) const override;

  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Reverse() override;
  // Refuses only a non-increasing interval; outside the domain the curve is extended.
  bool Trim(const ON_Interval& domain) override;
  bool Split(double t, ON_Curve*& left, ON_Curve*& right) const override;

  // The control points lie within tolerance of the chord from the first to the last.
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  // Every control point lies within tolerance of one plane.
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;

  // The numeric data, for code that runs the B-spline core directly.
  const bspline::Curve& Core() const { return m_core; }
  bspline::Curve& Core() { return m_core; }

 protected:
  std::vector<double> DiscontinuityCandidates(ON::continuity c) const override;

 private:
  bool validIndex(int i) const { return i >= 0 && i < m_core.cvCount && !m_core.cv.empty(); }
  // Moves t onto a knot that it misses only by rounding.
  double snapToKnot(double t) const;

  bspline::Curve m_core;
};
