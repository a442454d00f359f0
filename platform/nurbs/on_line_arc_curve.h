// Line and arc curves: exact shapes with their own parametrisation.
#pragma once

#include "on_curve.h"

// The segment m_line over the domain m_t (default [0, 1]).
class ON_LineCurve : public ON_Curve {
 public:
  // Evaluate maps m_t[0] to m_line.from and m_t[1] to m_line.to.
  ON_Line m_line;
  // Must be increasing for IsValid, Evaluate and Trim to succeed.
  ON_Interval m_t{0.0, 1.0};
  // Values written per point by Evaluate; IsValid requires at least 2, and values past the third
  // are written as 0.
  int m_dim = 3;

  ON_LineCurve() = default;
  // The domain stays [0, 1].
  explicit ON_LineCurve(const ON_Line& line) : m_line(line) {}
  ON_LineCurve(const ON_3dPoint& a, const ON_3dPoint& b) : m_line(a, b) {}
  ON_LineCurve(const ON_Line& line, double t0, double t1) : m_line(line), m_t(t0, t1) {}

  // Null for any other type; Split uses this to vet caller-supplied outputs.
  static ON_LineCurve* Cast(ON_Object* p) { return dynamic_cast<ON_LineCurve*>(p); }
  static const ON_LineCurve* Cast(const ON_Object* p) { return dynamic_cast<const ON_LineCurve*>(p); }

  // Copies every member, m_dim included.
  ON_LineCurve* Duplicate() const override { return new ON_LineCurve(*this); }
  bool IsValid() const override;
  int Dimension() const override { return m_dim; }
  bool Transform(const ON_Xform& xf) override;

  ON_Interval Domain() const override { return m_t; }
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int Degree() const override { return 1; }
  // One span covering the whole domain, whose ends GetSpanVector returns.
  int SpanCount() const override { return 1; }
  bool GetSpanVector(double* knots) const override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Reverse() override;
  bool Trim(const ON_Interval& domain) override;
  bool Split(double t, ON_Curve*& left, ON_Curve*& right) const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  // Order 2, two control points, knots = the domain (or the subdomain); returns 1.
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
};

// The arc m_arc over the domain m_t, which runs from 0 to the arc length when made from an
// arc or a circle; the angle follows the parameter linearly.
class ON_ArcCurve : public ON_Curve {
 public:
  // Evaluate, Trim and Split reach its angle interval only through angleAt.
  ON_Arc m_arc;
  // Applies only to the default and parameter-taking constructors; the others set it to [0,
  // length].
  ON_Interval m_t{0.0, 2.0 * ON_PI};
  // Values written per point by Evaluate; IsValid requires at least 2.
  int m_dim = 3;

  ON_ArcCurve() = default;
  // The domain is [0, arc length], so with a rate of 1 / radius the first derivative has unit
  // length.
  explicit ON_ArcCurve(const ON_Arc& arc);
  ON_ArcCurve(const ON_Arc& arc, double t0, double t1);
  explicit ON_ArcCurve(const ON_Circle& circle);
  ON_ArcCurve(const ON_Circle& circle, double t0, double t1);

  static ON_ArcCurve* Cast(ON_Object* p) { return dynamic_cast<ON_ArcCurve*>(p); }
  static const ON_ArcCurve* Cast(const ON_Object* p) { return dynamic_cast<const ON_ArcCurve*>(p); }

  ON_ArcCurve* Duplicate() const override { return new ON_ArcCurve(*this); }
  bool IsValid() const override;
  int Dimension() const override { return m_dim; }
  bool Transform(const ON_Xform& xf) override;

  ON_Interval Domain() const override { return m_t; }
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  // Degree() reports 2 for every arc.
  int Degree() const override { return 2; }
  int SpanCount() const override { return 1; }
  bool GetSpanVector(double* knots) const override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  // Closed exactly when the arc is a full circle.
  bool IsClosed() const override { return m_arc.IsCircle(); }
  bool IsCircle() const { return m_arc.IsCircle(); }
  double Radius() const { return m_arc.Radius(); }
  bool Reverse() override;
  bool Trim(const ON_Interval& domain) override;
  bool Split(double t, ON_Curve*& left, ON_Curve*& right) const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  // The arc's radian form with its knots moved onto the domain; returns 2.
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;

 private:
  // Linear map from m_t onto the angle interval. Example: m_t = [0, 2] and angles [0, pi]: t = 0.5
  // normalises to 0.25 and gives pi/4.
  double angleAt(double t) const { return m_arc.m_angle.ParameterAt(m_t.NormalizedParameterAt(t)); }
};
