/*
 * Picks a direction about an axis that boundary polylines leave uncovered. Each point is mapped
 * through m, flattened and, off the axis, pushed out to radius r. Each new direction joins
 * whichever chain end lies nearer, unless it lies near a chain point or inside the fan already
 * spanned. A gap wider than 10 degrees between the ends is probed along their bisector, both ways;
 * otherwise a chain end is picked.
 */
#include "seam_direction.h"

#include <cmath>

#include "polygon_helpers.h"

bool isNearAnyPoint(const AcGePoint2d& p, double tol, const AcGePoint2dArray& s) {
  for (const AcGePoint2d& q : s)
    if (p.distanceTo(q) < tol) return true;
  return false;
}

bool probeDirectionInside(const AcGePoint2d& p, double r, AcGePoint2dArray& s) {
  // Half the radius keeps the probe within the circle the chain lies on, so the test asks whether
  // p's direction falls inside the fan.
  const AcGePoint2d probe = AcGePoint2d::kOrigin + 0.5 * r * p.asVector().normal(AcGeContext::gTol);
  // Closing the chain through the origin makes it the fan of directions already taken.
  s.append(AcGePoint2d::kOrigin);
  const bool inside = pointInPolygon2d(s, probe) == 1;
  s.removeLast();
  return inside;
}

bool findSeamDirection(const AcArray<AcGePoint3dArray>& lists, const AcGeMatrix3d& m, double r, AcGePoint3d& out) {
  const double eps = seam_tol::kAxisShare * r;
  AcGePoint2dArray chain;
  for (const AcGePoint3dArray& line : lists) {
    for (AcGePoint3d q : line) {
      q.transformBy(m);
      const AcGePoint2d xy(q.x, q.y);
      if (std::fabs(xy.x) < eps && std::fabs(xy.y) < eps) continue;  // on the axis: no direction
      const AcGePoint2d w = AcGePoint2d::kOrigin + r * xy.asVector().normal(AcGeContext::gTol);
      // The first two directions only seed the chain. A second one within eps of the first is
      // dropped, and the near-point and fan tests wait until two exist.
      if (chain.length() < 2) {
        if (chain.isEmpty() || w.distanceTo(chain[0]) > eps) chain.append(w);
        continue;
      }
      if (isNearAnyPoint(xy, eps, chain) || probeDirectionInside(xy, r, chain)) continue;
      // Joining the nearer end keeps the chain ordered around the circle; a tie appends.
      if (w.distanceTo(chain.last()) > w.distanceTo(chain.first()))
        chain.insertAt(0, w);
      else
        chain.append(w);
    }
  }
  // Nothing off the axis: there is no direction to leave free.
  if (chain.isEmpty()) return false;

  const AcGeVector2d f = chain.first().asVector();
  const AcGeVector2d l = chain.last().asVector();
  if (std::fabs(f.angleTo(l)) > seam_tol::kMinGap) {
    // Example: ends (r, 0) and (0, r) give d = (0.3 r, 0.3 r), between them. If that point lies
    // inside the chain's polygon, the gap is on the far side, so -d is tried next.
    AcGeVector2d d = seam_tol::kGapProbe * (f + l);
    // Ends opposite each other: their sum has no direction, so probe across the chord.
    if (d.length() < eps) d = seam_tol::kGapProbe * f.perpVector();
    if (pointInPolygon2d(chain, AcGePoint2d::kOrigin + d) != 1) {
      out.set(d.x, d.y, 0.0);
      return true;
    }
    if (pointInPolygon2d(chain, AcGePoint2d::kOrigin - d) != 1) {
      out.set(-d.x, -d.y, 0.0);
      return true;
    }
  }

  // No open gap was found, so a chain end is returned, preferring the last, that lies within eps
  // of some polyline's flattened first or last point.
  const AcGePoint3d o1(f.x, f.y, 0.0), o2(l.x, l.y, 0.0);
  for (const AcGePoint3dArray& line : lists) {
    if (line.isEmpty()) continue;  // no ends to compare
    AcGePoint3d a = line.first(), b = line.last();
    a.transformBy(m);
    b.transformBy(m);
    a.z = 0.0;
    b.z = 0.0;
    if (a.distanceTo(o2) < eps || b.distanceTo(o2) < eps) {
      out = o2;
      return true;
    }
    if (a.distanceTo(o1) < eps || b.distanceTo(o1) < eps) {
      out = o1;
      return true;
    }
  }
  out = o2;
  return true;
}
