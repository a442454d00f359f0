// Object roots and the abstract parametric curve.
#pragma once

#include <vector>

#include "on_conics.h"

class ON_NurbsCurve;

class ON_Object {
 public:
  virtual ~ON_Object() = default;
  virtual ON_Object* Duplicate() const = 0;
  virtual bool IsValid() const = 0;
};

class ON_Geometry : public ON_Object {
 public:
  ON_Geometry* Duplicate() const override = 0;
  virtual int Dimension() const = 0;
  virtual bool Transform(const ON_Xform& xf) = 0;
};

// A curve C(t) over the increasing interval Domain().
class ON_Curve : public ON_Geometry {
 public:
  static ON_Curve* Cast(ON_Object* p) { return dynamic_cast<ON_Curve*>(p); }
  static const ON_Curve* Cast(const ON_Object* p) { return dynamic_cast<const ON_Curve*>(p); }

  ON_Curve* Duplicate() const override = 0;
  ON_Curve* DuplicateCurve() const { return Duplicate(); }

  virtual ON_Interval Domain() const = 0;
  bool GetDomain(double* t0, double* t1) const;
  // Needs t0 < t1.
  virtual bool SetDomain(double t0, double t1) = 0;
  // Needs an increasing interval.
  bool SetDomain(ON_Interval domain);
  virtual int Degree() const = 0;
  virtual int SpanCount() const = 0;
  // SpanCount() + 1 increasing span ends.
  virtual bool GetSpanVector(double* knots) const = 0;

  // The point and der_count derivatives at t, v_stride doubles apart. side < 0 evaluates
  // from below, > 0 from above (matters at knots). The hint is not needed and ignored.
  virtual bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                        int* hint = nullptr) const = 0;
  // ON_3dPoint::UnsetPoint when evaluation fails.
  ON_3dPoint PointAt(double t) const;
  ON_3dPoint PointAtStart() const { return PointAt(Domain().Min()); }
  ON_3dPoint PointAtEnd() const { return PointAt(Domain().Max()); }
  ON_3dVector DerivativeAt(double t) const;
  ON_3dVector TangentAt(double t) const;
  bool EvPoint(double t, ON_3dPoint& p, int side = 0) const;
  bool Ev1Der(double t, ON_3dPoint& p, ON_3dVector& d1, int side = 0) const;
  bool Ev2Der(double t, ON_3dPoint& p, ON_3dVector& d1, ON_3dVector& d2, int side = 0) const;

  // Start and end within ON_ZERO_TOLERANCE of each other (and not a point).
  virtual bool IsClosed() const;
  virtual bool Reverse() = 0;
  // Keeps the part over the interval; the base refuses.
  virtual bool Trim(const ON_Interval& domain);
  // Cuts at t into two new or reused curves; the base refuses.
  virtual bool Split(double t, ON_Curve*& left, ON_Curve*& right) const;

  virtual bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const;
  // Fits an arc through the start, the parametric middle and the end (start, quarter and
  // middle point for a closed curve) and checks samples of every span against it. A plane
  // argument only skips the planarity test.
  virtual bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
                     double tolerance = ON_ZERO_TOLERANCE) const;
  virtual bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const;

  // 0: no NURBS form; 1: same parametrisation; 2: the parametrisation differs.
  virtual int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                          const ON_Interval* subdomain = nullptr) const = 0;
  virtual int HasNurbForm() const { return 1; }
  ON_NurbsCurve* NurbsCurve(ON_NurbsCurve* nurbs = nullptr, double tolerance = 0.0,
                            const ON_Interval* subdomain = nullptr) const;

  // Next parameter strictly between t0 and t1 (searching backwards when t0 > t1) where
  // the curve is not continuous of kind c; dtype 0 position, 1 tangent, 2 curvature,
  // 3 a knot (Cinfinity).
  virtual bool GetNextDiscontinuity(ON::continuity c, double t0, double t1, double* t,
                                    int* hint = nullptr, int* dtype = nullptr,
                                    double cos_angle_tolerance = ON_DEFAULT_ANGLE_TOLERANCE_COSINE,
                                    double curvature_tolerance = ON_SQRT_EPSILON) const;

 protected:
  // Candidate parameters for a discontinuity of kind c, increasing: the distinct
  // interior knots that the curve class can break at. The base has none.
  virtual std::vector<double> DiscontinuityCandidates(ON::continuity c) const;
  // Point and first two derivatives as 3d values (missing coordinates 0).
  bool Eval3d(double t, int der_count, ON_3dVector* out, int side) const;
};
