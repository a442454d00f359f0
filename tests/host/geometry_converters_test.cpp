/*
 * Checks the converters between openNURBS types (ON_...) and the host's geometry types (AcGe...)
 * in both directions. Points and vectors must match exactly. NURBS curves and surfaces are checked
 * by degree, knots, control points and weights, and each result is sampled against its source to
 * agree within kSameShape. The host keeps one more knot at each end than openNURBS, so a cubic's
 * {0,0,0,1,1,1} becomes {0,0,0,0,1,1,1,1} and back. Host NURBS curves return as rational openNURBS
 * curves even when every weight is 1, and a host ellipse gives null plus a transcript message.
 */
#include "geometry_converters.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "acadhost.h"
#include "gearc3d.h"
#include "gecone.h"
#include "geell3d.h"
#include "gelnsg3d.h"
#include "genurb3d.h"
#include "genurbsf.h"

namespace {

// Curves and surfaces that must be the same geometry agree this closely when sampled.
const double kSameShape = 1e-9;
const double kPi = 3.14159265358979323846;

// Copies every knot of a host curve, including the extra end knots, so whole vectors can be
// compared with one EXPECT_EQ.
std::vector<double> hostKnots(const AcGeNurbCurve3d& c) {
  std::vector<double> k;
  for (int i = 0; i < c.numKnots(); ++i) k.push_back(c.knotAt(i));
  return k;
}

// Copies the openNURBS knots, of which there are order + cvCount - 2: one fewer at each end than
// the host's.
std::vector<double> onKnots(const ON_NurbsCurve& c) {
  std::vector<double> k;
  for (int i = 0; i < c.KnotCount(); ++i) k.push_back(c.Knot(i));
  return k;
}

// The largest distance between the curves at equal steps over their own domains.
double curveGap(const ON_Curve& a, const AcGeCurve3d& b, int n = 40) {
  // Sampling by the same fraction s of each curve's own domain lets curves with different
  // parameter ranges be compared. Because points are paired by fraction and not by nearest
  // distance, the same shape parametrised differently would still show a gap. With n = 40 the
  // samples are s = 0, 0.025, ..., 1, ends included.
  AcGeInterval range;
  b.getInterval(range);
  ON_Interval d = a.Domain();
  double gap = 0;
  for (int i = 0; i <= n; ++i) {
    double s = double(i) / n;
    ON_3dPoint p = a.PointAt(d.ParameterAt(s));
    // Maps the fraction s linearly onto the host interval, the same way ParameterAt does for the
    // openNURBS domain.
    AcGePoint3d q = b.evalPoint(range.lowerBound() + s * (range.upperBound() - range.lowerBound()));
    gap = std::max(gap, p.DistanceTo(toON3dPoint(q)));
  }
  return gap;
}

// Builds a clamped cubic in three dimensions with four control points, and the caller owns the
// result. In the rational case point 1 has weight 2. SetCV takes homogeneous coordinates, so it
// receives (2, 4, 6, 2) for the Euclidean point (1, 2, 3).
ON_NurbsCurve* cubic(bool rational) {
  ON_NurbsCurve* c = ON_NurbsCurve::New(3, rational, 4, 4);
  const double pts[4][3] = {{0, 0, 0}, {1, 2, 3}, {3, 2, 0}, {4, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    double w = rational && i == 1 ? 2.0 : 1.0;
    c->SetCV(i, ON_4dPoint(w * pts[i][0], w * pts[i][1], w * pts[i][2], w));
  }
  // Six knots in openNURBS form, which the host reads as eight.
  const double k[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) c->SetKnot(i, k[i]);
  return c;
}

// Narrows each wide character by truncation, which keeps the ASCII messages intact so they compare
// with narrow literals.
std::string transcript() {
  std::wstring w = kvhost::transcript();
  return std::string(w.begin(), w.end());
}

}  // namespace

TEST(GeometryConverters, PointsAndVectors) {
  // 3e10 must come back exactly, so any arithmetic in the conversion would fail this.
  AcGePoint3d p = toAcGePoint3d(ON_3dPoint(1.5, -2, 3e10));
  EXPECT_EQ(p, AcGePoint3d(1.5, -2, 3e10));
  EXPECT_EQ(toON3dPoint(p), ON_3dPoint(1.5, -2, 3e10));
  AcGeVector3d v = toAcGeVector3d(ON_3dVector(0, -1, 0.25));
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, -1);
  EXPECT_EQ(v.z, 0.25);
  EXPECT_EQ(toON3dVector(v), ON_3dVector(0, -1, 0.25));
}

TEST(GeometryConverters, NurbsCurvesBothWays) {
  struct Case {
    const char* name;
    bool rational;
  } cases[] = {{"polynomial", false}, {"rational", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ON_NurbsCurve> on(cubic(c.rational));
    // The host stores the Euclidean point and its weight apart, so control point 1 reads (1, 2, 3)
    // with weight 2 or 1.
    std::unique_ptr<AcGeNurbCurve3d> host(toAcGeNurbCurve3d(on.get()));
    ASSERT_TRUE(host);
    EXPECT_EQ(host->degree(), 3);
    EXPECT_EQ(hostKnots(*host), std::vector<double>({0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(host->numControlPoints(), 4);
    EXPECT_EQ(host->controlPointAt(1), AcGePoint3d(1, 2, 3));
    EXPECT_EQ(host->weightAt(1), c.rational ? 2.0 : 1.0);
    EXPECT_LT(curveGap(*on, *host), kSameShape);

    std::unique_ptr<ON_NurbsCurve> back(toONNurbsCurve(*host));
    ASSERT_TRUE(back);
    // The polynomial case also comes back rational. Its CV 1 is then the homogeneous (1, 2, 3, 1),
    // and the weighted one is (2, 4, 6, 2).
    EXPECT_TRUE(back->IsRational());
    EXPECT_EQ(back->Dimension(), 3);
    EXPECT_EQ(onKnots(*back), std::vector<double>({0, 0, 0, 1, 1, 1}));
    ON_4dPoint h;
    back->GetCV(1, h);
    EXPECT_EQ(h, c.rational ? ON_4dPoint(2, 4, 6, 2) : ON_4dPoint(1, 2, 3, 1));
    EXPECT_LT(curveGap(*back, *host), kSameShape);
  }
  EXPECT_EQ(toAcGeNurbCurve3d(nullptr), nullptr);
  // A curve without a NURBS form (no control points at all) gives null.
  ON_NurbsCurve empty;
  EXPECT_EQ(toAcGeNurbCurve3d(&empty), nullptr);
}

TEST(GeometryConverters, HostCurveWithoutWeightsBecomesRational) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  pts.append(AcGePoint3d(2, 0, 0));
  AcGeKnotVector kv;
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) kv.append(k);
  // A quadratic host curve given no weight array.
  AcGeNurbCurve3d host(2, kv, pts);
  std::unique_ptr<ON_NurbsCurve> on(toONNurbsCurve(host));
  EXPECT_TRUE(on->IsRational());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(on->Weight(i), 1);
  // The six host knots lose one at each end to give four.
  EXPECT_EQ(onKnots(*on), std::vector<double>({0, 0, 1, 1}));
  EXPECT_LT(curveGap(*on, host), kSameShape);
}

TEST(GeometryConverters, LineCurveToHost) {
  ON_LineCurve line(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 4, 3));
  std::unique_ptr<AcGeNurbCurve3d> host(toAcGeNurbCurve3d(&line));
  ASSERT_TRUE(host);
  EXPECT_EQ(host->degree(), 1);
  EXPECT_EQ(host->numControlPoints(), 2);
  EXPECT_EQ(host->controlPointAt(1), AcGePoint3d(1, 4, 3));
  // The segment runs (0, 4, 3) from its start, so its length is sqrt(16 + 9) = 5.
  EXPECT_NEAR(host->length(host->startParam(), host->endParam()), 5, kSameShape);
}

TEST(GeometryConverters, HostCurvesByKind) {
  // Echo is turned off and the transcript cleared, so the check after the supported kinds sees
  // only what those conversions printed.
  kvhost::setTranscriptEcho(false);
  kvhost::clearTranscript();
  {
    SCOPED_TRACE("open arc: through start, middle and end");
    // Centre (1, 1, 0), radius 2, starting on the x axis and turning a quarter: the start is (3,
    // 1, 0) and the end (1, 3, 0).
    AcGeCircArc3d arc(AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), 2, 0, kPi / 2);
    std::unique_ptr<ON_Curve> on(toONCurve(&arc));
    ASSERT_TRUE(dynamic_cast<ON_ArcCurve*>(on.get()));
    EXPECT_LT(on->PointAtStart().DistanceTo(ON_3dPoint(3, 1, 0)), kSameShape);
    EXPECT_LT(on->PointAtEnd().DistanceTo(ON_3dPoint(1, 3, 0)), kSameShape);
    EXPECT_LT(curveGap(*on, arc), 1e-6);
    // circleToONArcCurve refuses an open arc, and arcToONArcCurve below refuses a full circle.
    // toONCurve handles both, so each kind passes through only one of the two.
    EXPECT_EQ(circleToONArcCurve(arc), nullptr);
  }
  {
    SCOPED_TRACE("closed arc: the full circle");
    // Radius 3 about (0, 0, 2) with reference direction (0, 1, 0): the start is (0, 3, 2). A
    // quarter of the domain later, turning about +z, the point is (-3, 0, 2).
    AcGeCircArc3d circle(AcGePoint3d(0, 0, 2), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0), 3, 0, 2 * kPi);
    std::unique_ptr<ON_Curve> on(toONCurve(&circle));
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->IsClosed());
    EXPECT_LT(on->PointAtStart().DistanceTo(ON_3dPoint(0, 3, 2)), kSameShape);
    EXPECT_LT(on->PointAt(on->Domain().ParameterAt(0.25)).DistanceTo(ON_3dPoint(-3, 0, 2)), 1e-9);
    EXPECT_EQ(arcToONArcCurve(circle), nullptr);
  }
  {
    SCOPED_TRACE("line segment");
    AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 2));
    std::unique_ptr<ON_Curve> on(toONCurve(&seg));
    ASSERT_TRUE(dynamic_cast<ON_LineCurve*>(on.get()));
    EXPECT_EQ(on->PointAtEnd(), ON_3dPoint(2, 2, 2));
  }
  {
    SCOPED_TRACE("NURBS curve");
    std::unique_ptr<ON_NurbsCurve> src(cubic(true));
    std::unique_ptr<AcGeNurbCurve3d> host(toAcGeNurbCurve3d(src.get()));
    std::unique_ptr<ON_Curve> on(toONCurve(host.get()));
    ASSERT_TRUE(dynamic_cast<ON_NurbsCurve*>(on.get()));
    EXPECT_LT(curveGap(*on, *host), kSameShape);
  }
  // The arc, circle, segment and NURBS conversions above print nothing.
  EXPECT_EQ(transcript(), "");
  {
    SCOPED_TRACE("ellipse: message and null");
    AcGeEllipArc3d el(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 2, 1);
    EXPECT_EQ(toONCurve(&el), nullptr);
    // Converting an ellipse both returns null and prints this exact line.
    EXPECT_EQ(transcript(), "\n  Unknown type of entity find in the AOC converter!!! \n");
  }
  EXPECT_EQ(toONCurve(nullptr), nullptr);
}

TEST(GeometryConverters, NurbsSurfacesBothWays) {
  // A rational 3 x 2 patch with one heavier point and uneven knots.
  std::unique_ptr<ON_NurbsSurface> on(ON_NurbsSurface::New(3, true, 3, 2, 3, 2));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double w = i == 1 && j == 0 ? 3.0 : 1.0;
      on->SetCV(i, j, ON_4dPoint(w * i, w * (2 * j + i * i), w * (i + j), w));
    }
  // Orders 3 and 2 with 3 and 2 CVs need 3 + 3 - 2 = 4 u knots and 2 + 2 - 2 = 2 v knots. The
  // repeated 0 and 2 make the u knots uneven.
  const double ku[4] = {0, 0, 2, 2}, kv[2] = {-1, 1};
  for (int k = 0; k < 4; ++k) on->SetKnot(0, k, ku[k]);
  for (int k = 0; k < 2; ++k) on->SetKnot(1, k, kv[k]);

  std::unique_ptr<AcGeNurbSurface> host(toAcGeNurbSurface(*on));
  ASSERT_TRUE(host);
  int du, dv, pu, pv, nu, nv;
  AcGePoint3dArray pts;
  AcGeDoubleArray w;
  AcGeKnotVector hu, hv;
  host->getDefinition(du, dv, pu, pv, nu, nv, pts, w, hu, hv);
  // Host degrees are order minus one: 2 in u and 1 in v.
  EXPECT_EQ(du, 2);
  EXPECT_EQ(dv, 1);
  EXPECT_EQ(pu, 9);
  EXPECT_EQ(pv, 9);
  EXPECT_EQ(nu, 3);
  EXPECT_EQ(nv, 2);
  // u-major: element i * nv + j.
  EXPECT_EQ(pts[1 * 2 + 0], AcGePoint3d(1, 1, 1));
  EXPECT_EQ(w[1 * 2 + 0], 3);
  // CV (2, 1) has weight 1: (2, 2*1 + 2*2, 2 + 1) = (2, 6, 3).
  EXPECT_EQ(pts[2 * 2 + 1], AcGePoint3d(2, 6, 3));
  // Each direction gains one knot per end: 4 becomes 6 and 2 becomes 4.
  ASSERT_EQ(hu.length(), 6);
  EXPECT_EQ(hu[0], 0);
  EXPECT_EQ(hu[5], 2);
  ASSERT_EQ(hv.length(), 4);
  EXPECT_EQ(hv[0], -1);
  EXPECT_EQ(hv[3], 1);
  // The samples include both ends of each domain, u in [0, 2] and v in [-1, 1].
  for (double u : {0.0, 0.7, 2.0})
    for (double v : {-1.0, 0.2, 1.0})
      EXPECT_LT(on->PointAt(u, v).DistanceTo(toON3dPoint(host->evalPoint(AcGePoint2d(u, v)))),
                kSameShape);

  std::unique_ptr<ON_NurbsSurface> back(toONNurbsSurface(*host));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsRational());
  EXPECT_EQ(back->KnotCount(0), 4);
  EXPECT_EQ(back->Knot(0, 1), 0);
  EXPECT_EQ(back->Knot(0, 2), 2);
  ON_4dPoint h;
  back->GetCV(1, 0, h);
  // The weight-3 point returns in homogeneous form, so (1, 1, 1) weighted 3 is (3, 3, 3, 3).
  EXPECT_EQ(h, ON_4dPoint(3, 3, 3, 3));
  for (double u : {0.0, 1.3, 2.0})
    for (double v : {-1.0, 0.5})
      EXPECT_LT(back->PointAt(u, v).DistanceTo(on->PointAt(u, v)), kSameShape);
  // The cast selects the pointer overload, which accepts null.
  EXPECT_EQ(toAcGeNurbSurface(static_cast<const ON_NurbsSurface*>(nullptr)), nullptr);
}

TEST(GeometryConverters, SurfacesOfRevolution) {
  ON_Line axis(ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 1));
  {
    SCOPED_TRACE("cone: the same apex, axis, half-angle and extent");
    ON_RevSurface rev;
    rev.m_axis = axis;
    // A profile from the origin on the axis to (2, 0, 4), revolved about z, is a cone with its
    // apex at the origin and half-angle atan(2 / 4) = atan(0.5).
    rev.SetCurve(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(2, 0, 4)));
    std::unique_ptr<AcGeSurface> s(toAcGeSurface(&rev));
    AcGeCone* cone = dynamic_cast<AcGeCone*>(s.get());
    ASSERT_TRUE(cone);
    EXPECT_LT(cone->apex().distanceTo(AcGePoint3d(0, 0, 0)), kSameShape);
    EXPECT_NEAR(cone->halfAngle(), std::atan(0.5), kSameShape);
    // Every point of the revolved profile lies on the host cone, and the host cone's
    // extent ends at the base circle.
    for (double a : {0.0, 1.0, 4.0})
      for (double t : {0.1, 0.5, 1.0}) {
        // a is the revolution angle in radians, and t a fraction of the profile's domain, up to
        // its end at the base circle.
        ON_3dPoint p = rev.PointAt(a, t * rev.Domain(1).Max());
        EXPECT_TRUE(cone->isOn(toAcGePoint3d(p), AcGeTol())) << a << " " << t;
      }
    AcGeInterval height;
    cone->getHeight(height);
    // The cone's height interval spans 4, the profile's extent along z.
    EXPECT_NEAR(std::fabs(height.upperBound() - height.lowerBound()), 4, kSameShape);
  }
  {
    SCOPED_TRACE("cylinder: the NURBS form");
    ON_RevSurface rev;
    rev.m_axis = axis;
    // A profile parallel to the axis at radius 1 is a cylinder. It comes back as a host NURBS
    // surface, which is compared with openNURBS' own NURBS form at the same (u, v).
    rev.SetCurve(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 0, 3)));
    std::unique_ptr<AcGeSurface> s(toAcGeSurface(&rev));
    AcGeNurbSurface* ns = dynamic_cast<AcGeNurbSurface*>(s.get());
    ASSERT_TRUE(ns);
    ON_NurbsSurface form;
    rev.GetNurbForm(form);
    for (double u : {0.0, 1.0, 5.0})
      for (double v : {0.0, 2.0})
        EXPECT_LT(form.PointAt(u, v).DistanceTo(toON3dPoint(ns->evalPoint(AcGePoint2d(u, v)))),
                  kSameShape);
  }
  EXPECT_EQ(toAcGeSurface(nullptr), nullptr);
}
