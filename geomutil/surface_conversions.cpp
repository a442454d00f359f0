/*
 * Builds host NURBS surfaces from host planes, cylinders and spheres by making the matching
 * openNURBS form and converting it. It also fits curves through offset points along one side of a
 * surface's parameter box. analyticSurfaceToNurbs dispatches on the surface kind. A plane goes
 * through planePatchCorners and bilinearPatch; a cylinder or sphere goes through its openNURBS
 * NURBS form, which validNurbs checks before conversion. offsetIsoBoundaryCurve evaluates points
 * and normals along one side and passes them to makeCurveFromPoints.
 */
#include "surface_conversions.h"

#include <cmath>
#include <memory>

#include "curve_fitting.h"
#include "gecylndr.h"
#include "geintrvl.h"
#include "genurb3d.h"
#include "genurbsf.h"
#include "geometry_converters.h"
#include "geplane.h"
#include "gept3dar.h"
#include "gesent3d.h"
#include "gesphere.h"
#include "gevc3dar.h"
#include "opennurbs.h"

namespace {

// Host parameter intervals compare their bounds this closely.
const double kIntervalTolerance = 1e-12;
// A normal within this (< test) of a positive axis takes that axis' fixed side directions.
const double kAxisTolerance = 1e-5;
// Both parameters of a plane patch run from 0 to this.
const double kPatchParameterEnd = 100.0;
// The patch's half side per unit of projected distance between the extents.
const double kHalfSidePerDistance = 2.0;
// Samples per control point along an iso-boundary.
const double kSamplesPerControlPoint = 3.0;

// Only positive axes match: a normal of (0, 0, -1) fails every test and takes the general branch
// of planePatchCorners.
bool nearOne(double x) { return std::fabs(x - 1.0) < kAxisTolerance; }

// The host form of a valid library surface; null when it is not valid.
AcGeSurface* validNurbs(const ON_NurbsSurface& form) {
  if (!form.IsValid()) return nullptr;
  return toAcGeNurbSurface(form);
}

AcGeSurface* planeToNurbs(const AcGePlane& plane, const PointPair& extents) {
  AcGePoint3d c1, c2, c3, c4;
  planePatchCorners(plane.pointOnPlane(), plane.normal(), &extents, c1, c2, c3, c4);
  // The openNURBS patch is freed on return; only the host surface converted from it is handed
  // back.
  std::unique_ptr<ON_NurbsSurface> patch(bilinearPatch(c1, c2, c3, c4));
  return toAcGeNurbSurface(patch.get());
}

AcGeSurface* cylinderToNurbs(const AcGeCylinder& cylinder) {
  const AcGeVector3d axis = cylinder.axisOfSymmetry();
  const AcGeVector3d ref = cylinder.refAxis();
  AcGeInterval heights(kIntervalTolerance);
  cylinder.getHeight(heights);
  // Example: heights [2, 5] put the base circle at origin + 2 axis, and the openNURBS cylinder is
  // 3 high. The cylinder's angle range is not read, so the result spans a full turn.
  const AcGePoint3d base = cylinder.origin() + axis * heights.lowerBound();

  // With x = ref and y = axis x ref, the plane's normal ref x (axis x ref) is the axis when ref is
  // a unit vector square to it.
  const ON_Plane plane(toON3dPoint(base), toON3dVector(ref), toON3dVector(axis.crossProduct(ref)));
  const ON_Circle circle(plane, cylinder.radius());
  const ON_Cylinder on(circle, heights.length());
  ON_NurbsSurface form;
  on.GetNurbForm(form);
  return validNurbs(form);
}

AcGeSurface* sphereToNurbs(const AcGeSphere& sphere) {
  const AcGeVector3d north = sphere.northAxis();
  const AcGeVector3d ref = sphere.refAxis();
  ON_Sphere on(toON3dPoint(sphere.center()), sphere.radius());
  // The library's sphere has its pole on the plane's normal: make that the north axis.
  on.plane = ON_Plane(toON3dPoint(sphere.center()), toON3dVector(ref), toON3dVector(north.crossProduct(ref)));
  ON_NurbsSurface form;
  on.GetNurbForm(form);
  return validNurbs(form);
}

}  // namespace

AcGeSurface* analyticSurfaceToNurbs(AcGeSurface* surface, const PointPair* extents) {
  if (surface == nullptr) return nullptr;
  AcGeSurface* replaced = nullptr;
  if (surface->isKindOf(AcGe::kPlane)) {
    // Without extents there is no size for the patch.
    if (extents == nullptr) return surface;
    replaced = planeToNurbs(*static_cast<AcGePlane*>(surface), *extents);
  } else if (surface->isKindOf(AcGe::kCylinder)) {
    replaced = cylinderToNurbs(*static_cast<AcGeCylinder*>(surface));
  } else if (surface->isKindOf(AcGe::kSphere)) {
    replaced = sphereToNurbs(*static_cast<AcGeSphere*>(surface));
  }
  // The input is deleted only when a replacement exists; callers must use the returned pointer,
  // which is either the input or the new surface.
  if (replaced == nullptr) return surface;
  delete surface;
  return replaced;
}

void planePatchCorners(const AcGePoint3d& point, const AcGeVector3d& normal, const PointPair* extents,
                       AcGePoint3d& c1, AcGePoint3d& c2, AcGePoint3d& c3, AcGePoint3d& c4) {
  const AcGePlane plane(point, normal);
  // extents must be non-null, since it is dereferenced here.
  const AcGePoint3d a = extents->firstPoint().orthoProject(plane);
  const AcGePoint3d b = extents->secondPoint().orthoProject(plane);
  const AcGePoint3d m = a + (b - a) * 0.5;
  // Example: A = (0, 0, 0), B = (1, 0, 0) with normal +Z give m = (0.5, 0, 0), d = 2 and corners
  // (-1.5, -2), (2.5, -2), (2.5, 2), (-1.5, 2), a square of side 4.
  const double d = kHalfSidePerDistance * (a - b).length();

  AcGeVector3d u, v;
  // Each pair (u, v) has u x v along the normal, so c1 to c4 run counterclockwise seen from the
  // normal's side.
  if (nearOne(normal.x)) {
    u = AcGeVector3d::kYAxis;
    v = AcGeVector3d::kZAxis;
  } else if (nearOne(normal.y)) {
    u = AcGeVector3d::kZAxis;
    v = AcGeVector3d::kXAxis;
  } else if (nearOne(normal.z)) {
    u = AcGeVector3d::kXAxis;
    v = AcGeVector3d::kYAxis;
  } else {
    u = normal.perpVector();
    v = normal.crossProduct(u);
  }
  c1 = m - u * d - v * d;
  c2 = m + u * d - v * d;
  c3 = m + u * d + v * d;
  c4 = m - u * d + v * d;
}

ON_NurbsSurface* bilinearPatch(const AcGePoint3d& c1, const AcGePoint3d& c2, const AcGePoint3d& c3,
                               const AcGePoint3d& c4) {
  // Order 2 with 2 control points per direction is degree 1 and needs 2 knots per direction, which
  // the loop below sets to 0 and 100.
  ON_NurbsSurface* patch = ON_NurbsSurface::New(3, false, 2, 2, 2, 2);
  patch->SetCV(0, 0, toON3dPoint(c1));
  patch->SetCV(1, 0, toON3dPoint(c2));
  // Index (0, 1) takes c4 and (1, 1) takes c3, so the grid follows the corners' order around the
  // square.
  patch->SetCV(0, 1, toON3dPoint(c4));
  patch->SetCV(1, 1, toON3dPoint(c3));
  for (int dir = 0; dir < 2; ++dir) {
    patch->SetKnot(dir, 0, 0.0);
    patch->SetKnot(dir, 1, kPatchParameterEnd);
  }
  return patch;
}

AcGeNurbCurve3d* offsetIsoBoundaryCurve(const AcGeSplineEnt3d* curve, const AcGeSurface* surface, int side,
                                        double offset, double uStart, double uEnd, double vStart, double vEnd) {
  if (curve == nullptr || surface == nullptr) return nullptr;
  const int n = curve->numControlPoints();
  if (n <= 0 || side < kSideVStart || side > kSideUEnd) return nullptr;
  const double count = kSamplesPerControlPoint * n;
  const bool alongU = side == kSideVStart || side == kSideVEnd;
  // Sides 0 and 1 hold v fixed and step u; sides 2 and 3 hold u fixed and step v.
  const double step = alongU ? (uEnd - uStart) / count : (vEnd - vStart) / count;

  AcGePoint3dArray points;
  // The bound is inclusive, so there are 3 n + 1 samples. Example: n = 4 gives count 12, 13
  // points, with step equal to one twelfth of the parameter range.
  for (int k = 0; k <= static_cast<int>(count); ++k) {
    AcGePoint2d param;
    switch (side) {
      case kSideVStart: param.set(uStart + k * step, vStart); break;
      case kSideVEnd: param.set(uStart + k * step, vEnd); break;
      case kSideUStart: param.set(uStart, vStart + k * step); break;
      // The side was already checked against 0 to 3, so default is side 3, u = uEnd.
      default: param.set(uEnd, vStart + k * step); break;
    }
    AcGeVector3dArray derivs;
    AcGeVector3d normal;
    // Evaluating with derivative order 1 also returns the normal, along which each sample is moved
    // by offset.
    const AcGePoint3d p = surface->evalPoint(param, 1, derivs, normal);
    points.append(p + normal * offset);
  }
  return makeCurveFromPoints(points);
}
