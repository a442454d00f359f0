#include "polygon_helpers.h"

#include <cmath>
#include <iostream>

#include "gevec2d.h"
#include "gevec3d.h"

namespace {

// The even-odd crossing count over any vertex list with x and y members.
template <class Array>
int crossingParity(const Array& poly, double px, double py) {
  const int n = poly.length();
  int c = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double xi = poly[i].x, yi = poly[i].y;
    const double xj = poly[j].x, yj = poly[j].y;
    // The half-open rule makes yi != yj whenever the division runs.
    if (((yi <= py && py < yj) || (yj <= py && py < yi)) && px < xi + (py - yi) * (xj - xi) / (yj - yi)) c = 1 - c;
  }
  return c;
}

template <class Array>
double shoelace(const Array& poly) {
  const int n = poly.length();
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const int k = (i + 1) % n;
    sum += poly[i].x * poly[k].y - poly[k].x * poly[i].y;
  }
  return 0.5 * sum;
}

double cross2d(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// Counterclockwise angle in degrees from e1 to e2 about ref, both taken as z = 0 vectors.
double cornerDegrees(const AcGeVector2d& e1, const AcGeVector2d& e2, const AcGeVector3d& ref) {
  AcGeVector3d u(e1.x, e1.y, 0.0), w(e2.x, e2.y, 0.0);
  u.normalize(AcGeContext::gTol);
  w.normalize(AcGeContext::gTol);
  return u.angleTo(w, ref) * 180.0 / polygon_tol::kHalfTurn;
}

// Codes 0 and 1 for parallel lines, else T along AB of the crossing with the line CD.
bool lineParameter(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                   double tol, int& code, double& t) {
  const AcGeVector2d ab = b - a, cd = d - c, ca = a - c;
  const double den = cross2d(ab, cd);
  if (std::fabs(den) < tol) {
    code = (std::fabs(cross2d(ab, ca)) < tol && std::fabs(cross2d(cd, ca)) < tol) ? kCrossCollinear : kCrossParallel;
    return false;
  }
  t = cross2d(cd, ca) / den;
  return true;
}

}  // namespace

int pointInPolygon2d(const Polygon2d& polygon, const AcGePoint2d& p) { return crossingParity(polygon, p.x, p.y); }

double polygonArea2d(const Polygon2d& polygon) { return shoelace(polygon); }

bool cornersTurn(const Polygon2d& polygon) {
  const int n = polygon.length();
  for (int k = 0; k < n; ++k) {
    const AcGePoint2d& v = polygon[k];
    const AcGeVector2d u = polygon[(k + 1) % n] - v;
    const AcGeVector2d w = polygon[(k + n - 1) % n] - v;
    if (cornerDegrees(u, w, AcGeVector3d::kZAxis) < polygon_tol::kMinCornerDeg) return false;
  }
  return true;
}

bool cleanPolygon(bool ccw, int n, const AcGePoint2d* pts, Polygon2d& out) {
  if (n < 1 || !pts) return false;
  // The caller is meant to size the list; growing it keeps a short list from being
  // written past its end.
  if (out.length() < n + 1) out.setLogicalLength(n + 1);
  const AcGeVector3d ref = ccw ? AcGeVector3d::kZAxis : -AcGeVector3d::kZAxis;
  for (int k = 0; k < n; ++k) {
    out[k] = pts[k];
    if (k == n - 1) out[n] = pts[0];
    const AcGeVector2d e1 = pts[(k + 1) % n] - pts[k];
    const AcGeVector2d e2 = pts[(k + n - 1) % n] - pts[k];
    if (e1.length() < polygon_tol::kMinEdge || e2.length() < polygon_tol::kMinEdge) return false;
    if (cornerDegrees(e1, e2, ref) < polygon_tol::kMinCornerDeg) return false;
  }
  return true;
}

void widenRange(int index, AcGePoint3d p, double& min, double& max) {
  const double c = p[static_cast<unsigned int>(index)];
  if (max < c) max = c;
  if (min > c) min = c;
}

int intersectSegments2d(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                        double tol, AcGePoint2d& x) {
  if (a.distanceTo(b) < tol || c.distanceTo(d) < tol) return kCrossDegenerate;
  if (a.distanceTo(c) < tol || a.distanceTo(d) < tol || b.distanceTo(c) < tol || b.distanceTo(d) < tol)
    return kCrossAtEnd;
  int code = 0;
  double t = 0.0;
  if (!lineParameter(a, b, c, d, tol, code, t)) return code;
  if (std::fabs(t) < tol || std::fabs(t - 1.0) < tol) return kCrossAtEnd;
  x = a + t * (b - a);
  return (tol < t && t < 1.0) ? kCrossInside : kCrossOutside;
}

int intersectLineSegment2d(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                           double tol, AcGePoint2d& x) {
  int code = 0;
  double t = 0.0;
  if (!lineParameter(a, b, c, d, tol, code, t)) return code;
  x = a + t * (b - a);
  return (-tol < t && t < 1.0 + tol) ? kCrossInside : kCrossOutside;
}

int FindPointInsidePolygon(const Polygon2d& polygon, AcGePoint2d& x) {
  const int n = polygon.length();
  if (n == 0) {
    std::cout << " FindPointInsidePolygon: the internal list is empty" << std::endl;
    return 0;
  }
  AcGeVector2d sum;
  for (const AcGePoint2d& p : polygon) sum += p.asVector();
  const AcGePoint2d centre = AcGePoint2d::kOrigin + sum / n;
  if (pointInPolygon2d(polygon, centre) == 1) {
    x = centre;
    return 1;
  }
  if (n >= 2) {
    int longest = 1;
    double longestLen = -1.0;
    for (int i = 1; i < n; ++i) {
      const double len = polygon[i - 1].distanceTo(polygon[i]);
      if (len > longestLen) {  // strict: of equal edges the first wins
        longestLen = len;
        longest = i;
      }
    }
    const AcGePoint2d mid = polygon[longest - 1] + 0.5 * (polygon[longest] - polygon[longest - 1]);
    const AcGePoint2d far = centre + 2.0 * (mid - centre);
    AcGePoint2dArray hits;
    for (int i = 1; i < n; ++i) {
      AcGePoint2d hit;
      if (intersectLineSegment2d(polygon[i - 1], polygon[i], centre, far, polygon_tol::kProbeTol, hit) == kCrossInside)
        hits.append(hit);
    }
    for (int k = 1; k < hits.length(); ++k) {
      const AcGePoint2d m = hits[k - 1] + 0.5 * (hits[k] - hits[k - 1]);
      if (pointInPolygon2d(polygon, m) == 1) {
        x = m;
        return 1;
      }
    }
  }
  std::cout << " FindPointInsidePolygon: can't find a point inside a polygon, it may be a degenerated polygon"
            << std::endl;
  return 0;
}

double polygonAreaXY(const PolygonXY& polygon) { return shoelace(polygon); }

int pointInPolygonXY(const PolygonXY& polygon, const ON_3dPoint& p) { return crossingParity(polygon, p.x, p.y); }

bool orderLoopCurves(CurveLoopON& loop) {
  const int n = loop.length();
  for (int i = 0; i < n; ++i) {
    const int m = (i + 1) % n;
    ON_Curve* ci = loop[i];
    ON_Curve* cm = loop[m];
    if (!ci || !cm) return false;
    const ON_3dPoint si = ci->PointAtStart(), ei = ci->PointAtEnd();
    const ON_3dPoint sm = cm->PointAtStart(), em = cm->PointAtEnd();
    const double d[4] = {ei.DistanceTo(sm), ei.DistanceTo(em), si.DistanceTo(sm), si.DistanceTo(em)};
    // The strictly smallest distance decides; a tie leaves both curves as they are.
    int best = -1;
    for (int k = 0; k < 4; ++k) {
      bool smallest = true;
      for (int l = 0; l < 4; ++l)
        if (l != k && !(d[k] < d[l])) smallest = false;
      if (smallest) best = k;
    }
    switch (best) {
      case 1:
        cm->Reverse();
        break;
      case 2:
        ci->Reverse();
        break;
      case 3:
        ci->Reverse();
        cm->Reverse();
        break;
      default:
        break;
    }
  }
  return true;
}
