#include "polygon_helpers.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "gevec2d.h"
#include "gevec3d.h"
#include "turns.h"

namespace {

// A point inside is kept this far (<= fails) from every edge, per unit of the largest
// coordinate: far beyond the rounding of crossings, far below any real gap.
constexpr double kInsideMargin = 1e-12;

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

// Summed about the first vertex: the area does not depend on where the polygon lies, and
// products of large coordinates would lose it all (a unit square at 1e8 came out as 0).
template <class Array>
double shoelace(const Array& poly) {
  const int n = poly.length();
  if (n == 0) return 0.0;
  const double x0 = poly[0].x, y0 = poly[0].y;
  double sum = 0.0;
  for (int i = 1; i + 1 < n; ++i)
    sum += (poly[i].x - x0) * (poly[i + 1].y - y0) - (poly[i + 1].x - x0) * (poly[i].y - y0);
  return 0.5 * sum;
}

double cross2d(const AcGeVector2d& a, const AcGeVector2d& b) { return a.x * b.y - a.y * b.x; }

// Counterclockwise angle in degrees from e1 to e2 about ref, both taken as z = 0 vectors.
double cornerDegrees(const AcGeVector2d& e1, const AcGeVector2d& e2, const AcGeVector3d& ref) {
  AcGeVector3d u(e1.x, e1.y, 0.0), w(e2.x, e2.y, 0.0);
  u.normalize(AcGeContext::gTol);
  w.normalize(AcGeContext::gTol);
  return toDegrees(u.angleTo(w, ref));
}

// Whether p lies within tol of the line through a along v (of length len > 0): the cross
// product is the distance times len.
bool nearLine(const AcGePoint2d& a, const AcGeVector2d& v, double len, const AcGePoint2d& p, double tol) {
  return std::fabs(cross2d(v, p - a)) < tol * len;
}

// Codes 0 and 1 for parallel lines, else T along AB of the crossing with the line CD. The
// tests are distances, whatever the lengths: the lines are parallel when, along `extent`,
// their distance changes by less than tol (the cross product of the directions is the
// sine of their angle times both lengths), and on one line when the ends of the shorter
// lie within tol of the longer's line.
bool lineParameter(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                   double tol, double extent, int& code, double& t) {
  const AcGeVector2d ab = b - a, cd = d - c, ca = a - c;
  const double lab = ab.length(), lcd = cd.length();
  const double den = cross2d(ab, cd);
  // den is 0 too when a length is: no direction to cross with.
  if (den == 0.0 || std::fabs(den) * extent < tol * lab * lcd) {
    bool collinear;
    if (lab >= lcd)
      collinear = lab > 0.0 ? nearLine(a, ab, lab, c, tol) && nearLine(a, ab, lab, d, tol) : a.distanceTo(c) < tol;
    else
      collinear = nearLine(c, cd, lcd, a, tol) && nearLine(c, cd, lcd, b, tol);
    code = collinear ? kCrossCollinear : kCrossParallel;
    return false;
  }
  t = cross2d(cd, ca) / den;
  return true;
}

// Largest absolute coordinate of the polygon: the size of its rounding errors.
double coordinateScale(const Polygon2d& polygon) {
  double scale = 0.0;
  for (const AcGePoint2d& p : polygon) scale = std::fmax(scale, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  return scale;
}

double segmentDistance(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  const AcGeVector2d v = b - a;
  const double l2 = v.dotProduct(v);
  double s = l2 > 0.0 ? (p - a).dotProduct(v) / l2 : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  return p.distanceTo(a + s * v);
}

// Inside by the even-odd rule and farther than margin from every edge, the closing one
// included: the half-open rule alone counts some boundary points as inside.
bool strictlyInside(const Polygon2d& polygon, const AcGePoint2d& p, double margin) {
  if (pointInPolygon2d(polygon, p) != 1) return false;
  const int n = polygon.length();
  for (int i = 0, j = n - 1; i < n; j = i++)
    if (segmentDistance(polygon[j], polygon[i], p) <= margin) return false;
  return true;
}

// The midpoints between consecutive crossings of the line through p and q with the edges,
// widest gap first; the first strictly inside is written to x.
bool probeLine(const Polygon2d& polygon, const AcGePoint2d& p, const AcGePoint2d& q, double margin,
               AcGePoint2d& x) {
  const AcGeVector2d dir = q - p;
  const double len2 = dir.dotProduct(dir);
  if (!(len2 > 0.0)) return false;
  std::vector<double> along;  // crossing positions along the line, in units of |q - p|
  const int n = polygon.length();
  for (int i = 0, j = n - 1; i < n; j = i++) {
    AcGePoint2d hit;
    if (intersectLineSegment2d(polygon[j], polygon[i], p, q, polygon_tol::kProbeTol, hit) == kCrossInside)
      along.push_back((hit - p).dotProduct(dir) / len2);
  }
  std::sort(along.begin(), along.end());
  struct Gap {
    double width, mid;
  };
  std::vector<Gap> gaps;
  const double len = std::sqrt(len2);
  for (size_t k = 1; k < along.size(); ++k) {
    const double width = (along[k] - along[k - 1]) * len;
    // Crossings at one point (a vertex met by two edges) leave no room between them.
    if (width > 2.0 * margin) gaps.push_back({width, 0.5 * (along[k] + along[k - 1])});
  }
  std::stable_sort(gaps.begin(), gaps.end(), [](const Gap& g, const Gap& h) { return g.width > h.width; });
  for (const Gap& g : gaps) {
    const AcGePoint2d m = p + g.mid * dir;
    if (strictlyInside(polygon, m, margin)) {
      x = m;
      return true;
    }
  }
  return false;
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
  const double lab = a.distanceTo(b);
  if (!lineParameter(a, b, c, d, tol, std::fmax(lab, c.distanceTo(d)), code, t)) return code;
  // tol along AB as a share of its length.
  const double tt = tol / lab;
  if (std::fabs(t) < tt || std::fabs(t - 1.0) < tt) return kCrossAtEnd;
  x = a + t * (b - a);
  return (tt < t && t < 1.0) ? kCrossInside : kCrossOutside;
}

int intersectLineSegment2d(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                           double tol, AcGePoint2d& x) {
  int code = 0;
  double t = 0.0;
  // The line has no extent of its own: parallel is judged along AB.
  const double lab = a.distanceTo(b);
  if (!lineParameter(a, b, c, d, tol, lab, code, t)) return code;
  x = a + t * (b - a);
  // tol along AB as a share of its length (AB has a length: a point gives no crossing).
  const double tt = tol / lab;
  return (-tt < t && t < 1.0 + tt) ? kCrossInside : kCrossOutside;
}

int FindPointInsidePolygon(const Polygon2d& polygon, AcGePoint2d& x) {
  const int n = polygon.length();
  if (n == 0) {
    std::cout << " FindPointInsidePolygon: the internal list is empty" << std::endl;
    return 0;
  }
  // Farther from the boundary than rounding of the coordinates reaches.
  const double margin = kInsideMargin * coordinateScale(polygon);
  AcGeVector2d sum;
  for (const AcGePoint2d& p : polygon) sum += p.asVector();
  const AcGePoint2d centre = AcGePoint2d::kOrigin + sum / n;
  if (strictlyInside(polygon, centre, margin)) {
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
    const AcGePoint2d& e0 = polygon[longest - 1];
    const AcGePoint2d& e1 = polygon[longest];
    const AcGePoint2d mid = e0 + 0.5 * (e1 - e0);
    // The probe from the average through the longest edge's middle, then, should that line
    // have no direction or find no room, the line across that edge at its middle: one side
    // of an edge is inside.
    if (probeLine(polygon, centre, centre + 2.0 * (mid - centre), margin, x)) return 1;
    if (probeLine(polygon, mid, mid + (e1 - e0).perpVector(), margin, x)) return 1;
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
