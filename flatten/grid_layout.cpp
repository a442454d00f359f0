// Laying the sampled surface grid out in the plane so that every grid edge keeps its
// length on the surface: each new node is the meeting point of two circles around
// nodes already placed.
#include <algorithm>
#include <cmath>

#include "flatten_constants.h"
#include "surface_flattener.h"

LayoutCode evalSurfacePoint(const ON_NurbsSurface& surface, double u, double v, ON_3dPoint& point) {
  double p[3] = {0.0, 0.0, 0.0};
  if (!surface.Evaluate(u, v, 0, 3, p, 0, nullptr)) return kLayoutEvaluation;
  point.Set(p[0], p[1], p[2]);
  return kLayoutOk;
}

double angleBetween(const ON_3dVector& u, const ON_3dVector& v) {
  ON_3dVector a = u, b = v;
  if (!a.Unitize() || !b.Unitize()) return 0.0;
  const double d = a * b;
  if (std::fabs(d) <= 1.0) return std::acos(d);
  return d < -1.0 ? flat::kStraightAngle : 0.0;
}

double gridScore(const PointGrid& grid) {
  double s = flat::kStraightAngle;
  const int N = static_cast<int>(grid.size());
  if (N == 0) return s;
  const int M = static_cast<int>(grid[0].size());
  auto consider = [&](const ON_3dPoint& prev, const ON_3dPoint& at, const ON_3dPoint& next) {
    const double a = angleBetween(prev - at, next - at);
    if (std::fabs(a) < s) s = a;
  };
  for (int i = 1; i <= N - 2; ++i) {
    consider(grid[i - 1][0], grid[i][0], grid[i + 1][0]);
    consider(grid[i - 1][M - 1], grid[i][M - 1], grid[i + 1][M - 1]);
  }
  for (int j = 1; j <= M - 2; ++j) {
    consider(grid[0][j - 1], grid[0][j], grid[0][j + 1]);
    consider(grid[N - 1][j - 1], grid[N - 1][j], grid[N - 1][j + 1]);
  }
  return s;
}

namespace {

// Plain lengths: grid distances are far from overflow or underflow, and these run some
// hundred thousand times per flattening.
inline double dot(const ON_3dVector& u, const ON_3dVector& v) {
  return u.x * v.x + u.y * v.y + u.z * v.z;
}
inline double norm(const ON_3dVector& v) { return std::sqrt(dot(v, v)); }
inline ON_3dVector cross(const ON_3dVector& u, const ON_3dVector& v) {
  return ON_3dVector(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}
inline ON_3dVector diff(const ON_3dPoint& a, const ON_3dPoint& b) {
  return ON_3dVector(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Squared distances whose ratio is above this have square roots at least 5e-15 apart in
// ratio, many units in the last place: comparing the squares orders them as the roots would.
constexpr double kDistinctSquares = 1.00000000000001;
// Below this (`<=`) a square may be subnormal and the ratio test above no longer holds.
constexpr double kSmallestSquare = 1e-290;
// Quadrant rows laid out side by side, so that the arithmetic of their nodes overlaps.
constexpr int kPlacementLanes = 4;

// Puts the farther of p and q from the reference in `farther`, exactly as comparing the
// two distances would; false when they are equal. The squared distances decide unless
// they lie so close together that their square roots might round to one value.
bool orderByDistance(const ON_3dPoint& p, const ON_3dPoint& q, const ON_3dPoint& reference,
                     ON_3dPoint& farther, ON_3dPoint& nearer) {
  const ON_3dVector fp = diff(p, reference), fq = diff(q, reference);
  double dp = dot(fp, fp), dq = dot(fq, fq);
  const double lo = std::min(dp, dq), hi = std::max(dp, dq);
  // A NaN fails the test and goes to the roots as well.
  if (!(hi > lo * kDistinctSquares && (lo == 0.0 || lo > kSmallestSquare))) {
    dp = std::sqrt(dp);
    dq = std::sqrt(dq);
  }
  if (dp == dq) return false;
  farther = dp > dq ? p : q;
  nearer = dp > dq ? q : p;
  return true;
}

// Places the nodes of a quadrant: `rows` rows from firstRow on by rowStep, `columns`
// columns from firstColumn on by columnStep; node (i, j) comes from the node one row back
// in its column and the one a column back in its row. Taken `lanes` rows at a time along
// the anti-diagonals, the nodes of one step depend on none of each other, so their
// arithmetic overlaps; one lane is the plain order, row by row.
template <class Place>
void placeQuadrant(int firstRow, int rowStep, int rows, int firstColumn, int columnStep,
                   int columns, int lanes, Place place) {
  for (int first = 0; first < rows; first += lanes) {
    const int band = std::min(lanes, rows - first);
    for (int step = 0; step < columns + band - 1; ++step)
      for (int k = 0; k < band; ++k) {
        const int column = step - k;
        if (column < 0 || column >= columns) continue;
        place(firstRow + (first + k) * rowStep, firstColumn + column * columnStep);
      }
  }
}

}  // namespace

bool gridEdgeLength(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c,
                    double tolerance, double& length) {
  const double ab = norm(diff(b, a));
  const double bc = norm(diff(c, b));
  length = ab;
  // The tolerance is a share of the two edges: a grid of any size measures alike.
  const double near = tolerance * (ab + bc);
  if (ab < near || bc < near) return true;
  // Distance of b from the straight line through a and c.
  const ON_3dVector ac = diff(c, a);
  const double acLength = norm(ac);
  const double off = acLength > 0.0 ? norm(cross(diff(b, a), ac)) / acLength : ab;
  if (off < near) return true;
  // The circle through the three points (the arc from a through b to c), in closed form:
  // with p = a - c and q = b - c the centre is c + ((|p|^2 q - |q|^2 p) x (p x q)) / (2 |p x q|^2).
  const ON_3dVector p = diff(a, c), q = diff(b, c);
  const ON_3dVector n = cross(p, q);
  const double n2 = dot(n, n);
  if (!(n2 > 0.0) || !std::isfinite(n2)) return false;  // no circle through points in line
  const ON_3dVector toCentre = cross(q * dot(p, p) - p * dot(q, q), n) * (1.0 / (2.0 * n2));
  const double radius = norm(toCentre);
  if (!std::isfinite(radius) || radius <= ON_ZERO_TOLERANCE) return false;
  // a - centre = p - toCentre and b - centre = q - toCentre, both of length radius.
  const double cosine = dot(p - toCentre, q - toCentre) / (radius * radius);
  // Rounding may push the cosine just past 1.
  length = radius * std::acos(std::max(-1.0, std::min(1.0, cosine)));
  return true;
}

namespace {

// How many points the circles share, read in the coordinates in which their quadratic is
// taken: (a, b) = (x, y), or (y, x) with y2 taken as y1 when the centres are level in y
// within `near`. The discriminant L^2 - 4 K Q of the quadratic K a^2 + L a + Q that
// the first circle gives along the line b = D a + J through the solutions equals
// 4 (e / (b2 - b1))^2 (r1^2 - t^2), with e and t of the centres in those coordinates, and
// is computed so: L^2 and 4 K Q grow as 1 / (b2 - b1)^2 and cancel, which left the
// decision to rounding with centres near level. False, no discriminant, when the centres
// are level in both roles: they then lie within `near` of each other in the plane,
// which the caller's 3D distance has already refused, so this only guards a division by
// zero.
bool discriminantInRoles(double r1, double r2, double ex, double ey, double e, double near,
                         double& delta) {
  const bool swapped = std::fabs(ey) <= near;
  const double db = swapped ? ex : ey;  // b2 - b1
  if (db == 0.0) return false;
  const double eRoles = swapped ? std::fabs(ex) : e;
  const double tRoles = 0.5 * (eRoles + (r1 - r2) * (r1 + r2) / eRoles);
  const double stretch = eRoles / db;
  delta = 4.0 * stretch * stretch * (r1 - tRoles) * (r1 + tRoles);
  return true;
}

}  // namespace

LayoutCode intersectCircles(double r1, const ON_3dPoint& c1, double r2, const ON_3dPoint& c2,
                            const ON_3dPoint& reference, int& count, ON_3dPoint& chosen,
                            ON_3dPoint& nearer) {
  count = 0;
  const double ex = c2.x - c1.x, ey = c2.y - c1.y;
  const double e = std::sqrt(ex * ex + ey * ey);  // the centres' distance in the plane
  // Centres at one height, as in a layout, are the plane's distance apart.
  const double d = c1.z == c2.z ? e : norm(diff(c1, c2));
  // Tolerances are shares of the circles' size: a layout of any size decides alike.
  const double size = std::fabs(r1) + std::fabs(r2);
  const double near = flat::kCircleShare * size;
  if (d < near) return kLayoutCoincidentCentres;
  double delta = 0.0;
  if (!discriminantInRoles(r1, r2, ex, ey, e, near, delta)) return kLayoutCoincidentCentres;

  // Along the line of centres in the plane (length e > 0, unit u), the foot of the line
  // through the solutions lies t = (e^2 + r1^2 - r2^2) / (2 e) from C1, the solutions
  // h = sqrt(r1^2 - t^2) across it either way.
  const double t = 0.5 * (e + (r1 - r2) * (r1 + r2) / e);
  const bool touchOutside = std::fabs(d - r1 - r2) <= near;
  const bool touchInside = std::fabs(d - std::fabs(r1 - r2)) <= near;
  const bool two = !touchOutside && !touchInside && delta > flat::kTwoMeetsShare * size * size;
  if (!two && !touchOutside && !touchInside && delta < flat::kNearMissShare * size * size) {
    // The circles miss each other: the middle of the gap on the line of centres.
    ON_3dVector dir = c1 - c2;
    dir.Unitize();
    chosen = c2 + dir * (r2 + (d - r1 - r2) / 2.0);
    return kLayoutOk;
  }

  // Where: the foot and the two points across from it. Each lies on both circles to
  // within a few units in the last place of the largest of the coordinates, e, r1 and r2
  // (on the second circle, of that times (e + r1) / r2); solving the quadratic for a
  // divided by b2 - b1 and missed the circles by up to 6e-6 with centres 1.4e-4 from
  // level.
  const double ux = ex / e, uy = ey / e;
  const double hh = (r1 - t) * (r1 + t);
  const ON_3dPoint foot(c1.x + t * ux, c1.y + t * uy, c1.z);
  // Rounding may leave no chord where the discriminant saw two solutions: the foot is
  // then the one solution.
  if (!two || !(hh > 0.0)) {
    chosen = foot;
    count = 1;
    return kLayoutOk;
  }
  const double h = std::sqrt(hh);
  const ON_3dPoint p(foot.x - h * uy, foot.y + h * ux, c1.z);
  const ON_3dPoint q(foot.x + h * uy, foot.y - h * ux, c1.z);
  if (!orderByDistance(p, q, reference, chosen, nearer)) return kLayoutTie;
  count = 2;
  return kLayoutOk;
}

namespace {

// Start node of each start type.
bool startNode(int type, int N, int M, int& r, int& c) {
  switch (type) {
    case 0: r = 0; c = 0; break;
    case 1: r = 0; c = M - 2; break;
    case 2: r = N - 2; c = M - 2; break;
    case 3: r = N - 3; c = 2; break;
    case 4: r = static_cast<int>(0.25 * N); c = static_cast<int>(0.25 * M); break;
    case 5: r = static_cast<int>(0.25 * N); c = static_cast<int>(0.75 * M); break;
    case 6: r = static_cast<int>(0.75 * N); c = static_cast<int>(0.25 * M); break;
    case 7: r = static_cast<int>(0.75 * N); c = static_cast<int>(0.75 * M); break;
    case 8: r = static_cast<int>(0.5 * N - 1); c = static_cast<int>(0.5 * M - 1); break;
    default: return false;
  }
  return true;
}

// Row and column edge lengths of N rows of M nodes, row i starting at rows[i]; false when
// an edge cannot be measured.
bool measureGridLines(const std::vector<const ON_3dPoint*>& rows, int N, int M, double tolerance,
                      std::vector<double>& rowLengths, std::vector<double>& columnLengths) {
  auto P = [&](int i, int j) -> const ON_3dPoint& { return rows[static_cast<size_t>(i)][j]; };
  rowLengths.assign(static_cast<size_t>(N) * (M - 1), 0.0);
  columnLengths.assign(static_cast<size_t>(M) * (N - 1), 0.0);
  // Each edge forwards, with the next node beyond its far end; the last one of a line
  // backwards from the line's last node.
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= M - 2; ++j) {
      double& len = rowLengths[static_cast<size_t>(i) * (M - 1) + j];
      const bool ok = j <= M - 3
                          ? gridEdgeLength(P(i, j), P(i, j + 1), P(i, j + 2), tolerance, len)
                          : gridEdgeLength(P(i, M - 1), P(i, M - 2), P(i, M - 3), tolerance, len);
      if (!ok) return false;
    }
  for (int j = 0; j < M; ++j)
    for (int i = 0; i <= N - 2; ++i) {
      double& len = columnLengths[static_cast<size_t>(j) * (N - 1) + i];
      const bool ok = i <= N - 3
                          ? gridEdgeLength(P(i, j), P(i + 1, j), P(i + 2, j), tolerance, len)
                          : gridEdgeLength(P(N - 1, j), P(N - 2, j), P(N - 3, j), tolerance, len);
      if (!ok) return false;
    }
  return true;
}

}  // namespace

LayoutCode sampleSurfaceGrid(int uIntervals, int vIntervals, double uMin, double uMax,
                             double vMin, double vMax, const ON_NurbsSurface& surface,
                             std::vector<double>& uParams, std::vector<double>& vParams,
                             std::vector<ON_3dPoint>* nodes, PointGrid& surfaceGrid) {
  // Fewer than 4 intervals leave start cells and measuring nodes outside the grid.
  if (uIntervals < 4 || vIntervals < 4) return kLayoutStartType;
  const int N = uIntervals + 1, M = vIntervals + 1;
  const double du = (uMax - uMin) / uIntervals, dv = (vMax - vMin) / vIntervals;
  if (nodes) nodes->reserve(static_cast<size_t>(N) * M);
  for (int i = 0; i < N; ++i) {
    const double u = uMin + i * du;
    uParams.push_back(u);
    std::vector<ON_3dPoint> row;
    row.reserve(static_cast<size_t>(M));
    for (int j = 0; j < M; ++j) {
      const double v = vMin + j * dv;
      if (i == 0) vParams.push_back(v);
      ON_3dPoint p;
      if (evalSurfacePoint(surface, u, v, p) != kLayoutOk) return kLayoutEvaluation;
      if (nodes) nodes->push_back(p);
      row.push_back(p);
    }
    surfaceGrid.push_back(std::move(row));
  }
  return kLayoutOk;
}

namespace {

// A node of the grid: row i, column j.
struct Node {
  int i, j;
};

// One layout attempt from the start cell (r, c) of N rows of M sampled nodes: the row and
// column lengths it reads, the strip diagonals it measures and the flat grid, shaped N x M,
// that it writes node by node.
class GridAttempt {
 public:
  GridAttempt(const std::vector<const ON_3dPoint*>& sampled, int rows, int columns, int startRow,
              int startColumn, const GridLayoutWork& work, PointGrid& flatGrid)
      : sampled_(sampled), N(rows), M(columns), r(startRow), c(startColumn),
        rowLengths_(work.rowLengths), columnLengths_(work.columnLengths), flat_(flatGrid) {}

  // The diagonals of the four strips, in the order each strip walks away from the start
  // cell; false when one cannot be measured.
  bool measureDiagonals(double tolerance);
  // Every node: the start cell, the four strips, then the four quadrants `lanes` rows at a
  // time (placeQuadrant). kLayoutOk, or the code of the first node that fails.
  LayoutCode layOut(const ON_3dPoint& flatOrigin, double theta, int lanes);

 private:
  const ON_3dPoint& P(int i, int j) const { return sampled_[static_cast<size_t>(i)][j]; }
  double row(int i, int j) const { return rowLengths_[static_cast<size_t>(i) * (M - 1) + j]; }
  double col(int i, int j) const { return columnLengths_[static_cast<size_t>(j) * (N - 1) + i]; }
  ON_3dPoint& at(Node n) { return flat_[static_cast<size_t>(n.i)][n.j]; }
  // Node x where the circle of radius la about a meets the one of radius lb about b, the
  // meeting point away from ref; nothing once a node has failed.
  void place(Node x, Node a, double la, Node b, double lb, Node ref);
  void placeRightStrip();
  void placeLeftStrip();
  void placeDownStrip();
  void placeUpStrip();
  void placeQuadrants(int lanes);

  const std::vector<const ON_3dPoint*>& sampled_;
  const int N, M, r, c;
  const std::vector<double>& rowLengths_;
  const std::vector<double>& columnLengths_;
  std::vector<double> right_, left_, down_, up_;
  PointGrid& flat_;
  LayoutCode code_ = kLayoutOk;
};

bool GridAttempt::measureDiagonals(double tolerance) {
  bool measured = true;
  // After the first failure nothing more is measured: the attempt is over.
  auto add = [&](std::vector<double>& strip, Node a, Node b, Node next) {
    double len = 0.0;
    if (measured && !gridEdgeLength(P(a.i, a.j), P(b.i, b.j), P(next.i, next.j), tolerance, len))
      measured = false;
    strip.push_back(len);
  };
  if (c <= M - 3)
    for (int j = c + 1; j <= M - 2; ++j) {
      if (r <= N - 3)
        add(right_, {r, j + 1}, {r + 1, j}, {r + 2, j - 1});
      else if (j <= M - 3)
        add(right_, {r + 1, j}, {r, j + 1}, {r - 1, j + 2});
      else
        add(right_, {r + 1, M - 1}, {r, M - 2}, {r - 1, M - 3});
    }
  if (c >= 1)
    for (int j = c - 1; j >= 0; --j) {
      if (r >= 1)
        add(left_, {r + 1, j}, {r, j + 1}, {r - 1, j + 2});
      else if (j >= 1)
        add(left_, {0, j + 1}, {1, j}, {2, j - 1});
      else
        add(left_, {0, 0}, {1, 1}, {2, 2});
    }
  if (r <= N - 3)
    for (int i = r + 1; i <= N - 2; ++i) {
      if (c >= 1)
        add(down_, {i + 1, c + 1}, {i, c}, {i - 1, c - 1});
      else if (i <= N - 3)
        add(down_, {i, 0}, {i + 1, 1}, {i + 2, 2});
      else
        add(down_, {N - 1, 0}, {N - 2, 1}, {N - 3, 2});
    }
  if (r >= 1)
    for (int i = r - 1; i >= 0; --i) {
      if (c <= M - 3)
        add(up_, {i, c}, {i + 1, c + 1}, {i + 2, c + 2});
      else if (i >= 1)
        add(up_, {i + 1, c + 1}, {i, c}, {i - 1, c - 1});
      else
        add(up_, {0, c + 1}, {1, c}, {2, c - 1});
    }
  return measured;
}

void GridAttempt::place(Node x, Node a, double la, Node b, double lb, Node ref) {
  if (code_ != kLayoutOk) return;
  int count = 0;
  ON_3dPoint chosen, nearer;
  code_ = intersectCircles(la, at(a), lb, at(b), at(ref), count, chosen, nearer);
  if (code_ == kLayoutOk) at(x) = chosen;
}

// Rows r and r + 1, columns c + 1 to M - 1. Started in the last row but one, the strip's
// last cell is closed the other way round, with its main diagonal.
void GridAttempt::placeRightStrip() {
  const bool lastRowStart = (r == N - 2 && c <= M - 3);
  for (int j = c; j <= M - 2; ++j) {
    if (lastRowStart && j == M - 2)
      place({r, M - 1}, {r, M - 2}, row(r, M - 2), {r + 1, M - 1}, col(r, M - 1), {r + 1, M - 2});
    else
      place({r + 1, j + 1}, {r, j + 1}, col(r, j + 1), {r + 1, j}, row(r + 1, j), {r, j});
    if (j > M - 3) continue;
    if (lastRowStart && j == M - 3)
      place({r + 1, M - 1}, {r + 1, M - 2}, row(r + 1, M - 2), {r, M - 2},
            right_[static_cast<size_t>(M - 2 - (c + 1))], {r, M - 3});
    else
      place({r, j + 2}, {r + 1, j + 1}, right_[static_cast<size_t>(j - c)], {r, j + 1},
            row(r, j + 1), {r, j});
  }
}

// Rows r and r + 1, columns c - 1 down to 0; from the first row, the last cell takes its
// main diagonal.
void GridAttempt::placeLeftStrip() {
  for (int j = c - 1; j >= 0; --j) {
    const double diag = left_[static_cast<size_t>(c - 1 - j)];
    if (r == 0 && j == 0) {
      place({0, 0}, {0, 1}, row(0, 0), {1, 1}, diag, {1, 2});
      place({1, 0}, {1, 1}, row(1, 0), {0, 0}, col(0, 0), {0, 1});
    } else {
      place({r + 1, j}, {r, j + 1}, diag, {r + 1, j + 1}, row(r + 1, j), {r + 1, j + 2});
      place({r, j}, {r + 1, j}, col(r, j), {r, j + 1}, row(r, j), {r + 1, j + 1});
    }
  }
}

// Columns c and c + 1, rows r + 2 to N - 1; from the first column, the last cell takes its
// cross diagonal.
void GridAttempt::placeDownStrip() {
  for (int i = r + 1; i <= N - 2; ++i) {
    const double diag = down_[static_cast<size_t>(i - (r + 1))];
    if (c == 0 && i == N - 2) {
      place({N - 1, 0}, {N - 2, 0}, col(N - 2, 0), {N - 2, 1}, diag, {N - 3, 1});
      place({N - 1, 1}, {N - 1, 0}, row(N - 1, 0), {N - 2, 1}, col(N - 2, 1), {N - 2, 0});
    } else {
      place({i + 1, c + 1}, {i, c}, diag, {i, c + 1}, col(i, c + 1), {i - 1, c + 1});
      place({i + 1, c}, {i, c}, col(i, c), {i + 1, c + 1}, row(i + 1, c), {i, c + 1});
    }
  }
}

// Columns c and c + 1, rows r - 1 down to 0; from the last column but one, the last cell
// takes its cross diagonal.
void GridAttempt::placeUpStrip() {
  for (int i = r - 1; i >= 0; --i) {
    const double diag = up_[static_cast<size_t>(r - 1 - i)];
    if (c == M - 2 && i == 0) {
      place({0, c + 1}, {1, c + 1}, col(0, c + 1), {1, c}, diag, {2, c});
      place({0, c}, {0, c + 1}, row(0, c), {1, c}, col(0, c), {1, c + 1});
    } else {
      place({i, c}, {i + 1, c + 1}, diag, {i + 1, c}, col(i, c), {i + 2, c});
      place({i, c + 1}, {i + 1, c + 1}, col(i, c + 1), {i, c}, row(i, c), {i + 1, c});
    }
  }
}

// The four quadrants, each node from its two neighbours on the start's side, away from
// the cell's corner diagonally opposite it.
void GridAttempt::placeQuadrants(int lanes) {
  auto quadrant = [&](int firstRow, int rowStep, int rows, int firstColumn, int columnStep,
                      int columns) {
    placeQuadrant(firstRow, rowStep, rows, firstColumn, columnStep, columns, lanes,
                  [&](int i, int j) {
                    const int pi = i - rowStep, pj = j - columnStep;
                    place({i, j}, {pi, j}, col(std::min(i, pi), j), {i, pj},
                          row(i, std::min(j, pj)), {pi, pj});
                  });
  };
  quadrant(r + 2, 1, N - r - 2, c + 2, 1, M - c - 2);
  quadrant(r + 2, 1, N - r - 2, c - 1, -1, c);
  quadrant(r - 1, -1, r, c - 1, -1, c);
  quadrant(r - 1, -1, r, c + 2, 1, M - c - 2);
}

LayoutCode GridAttempt::layOut(const ON_3dPoint& flatOrigin, double theta, int lanes) {
  code_ = kLayoutOk;
  // The start cell: its first row edge along +x, its first column edge turned by the
  // surface's angle there.
  at({r, c}) = flatOrigin;
  at({r, c + 1}) = flatOrigin + ON_3dVector(row(r, c), 0.0, 0.0);
  at({r + 1, c}) = flatOrigin + ON_3dVector(std::cos(theta), std::sin(theta), 0.0) * col(r, c);
  placeRightStrip();
  placeLeftStrip();
  placeDownStrip();
  placeUpStrip();
  placeQuadrants(lanes);
  return code_;
}

// The first sampled node of each row, from the caller's list when it keeps one, else from
// the rows of surfaceGrid. False when the sampled grid is not N x M.
bool sampledRows(const std::vector<ON_3dPoint>* nodes, const PointGrid& surfaceGrid, int N, int M,
                 std::vector<const ON_3dPoint*>& rows) {
  rows.clear();
  if (nodes) {
    if (nodes->size() != static_cast<size_t>(N) * M) return false;
    for (int i = 0; i < N; ++i) rows.push_back(nodes->data() + static_cast<size_t>(i) * M);
    return true;
  }
  if (surfaceGrid.size() != static_cast<size_t>(N)) return false;
  for (const auto& gridRow : surfaceGrid) {
    if (gridRow.size() != static_cast<size_t>(M)) return false;
    rows.push_back(gridRow.data());
  }
  return true;
}

}  // namespace

LayoutCode layoutGridNodes(int uIntervals, int vIntervals, double tolerance,
                           const ON_3dPoint& flatOrigin, ON_3dPoint& gridStartPoint, int startType,
                           const std::vector<ON_3dPoint>* nodes, const PointGrid& surfaceGrid,
                           PointGrid& flatGrid, GridLayoutWork& work) {
  const int N = uIntervals + 1, M = vIntervals + 1;
  int r = 0, c = 0;
  if (!startNode(startType, N, M, r, c)) return kLayoutStartType;
  if (uIntervals < 4 || vIntervals < 4) return kLayoutStartType;
  std::vector<const ON_3dPoint*>& sampled = work.sampledRows;
  if (!sampledRows(nodes, surfaceGrid, N, M, sampled)) return kLayoutEvaluation;

  const ON_3dPoint& start = sampled[static_cast<size_t>(r)][c];
  gridStartPoint = start;
  const double theta = angleBetween(sampled[static_cast<size_t>(r)][c + 1] - start,
                                    sampled[static_cast<size_t>(r) + 1][c] - start);
  // Every length is measured before any node is placed. Row and column edges are measured
  // through the same nodes whatever the start: once for all attempts.
  if (!work.linesMeasured) {
    work.linesValid =
        measureGridLines(sampled, N, M, tolerance, work.rowLengths, work.columnLengths);
    work.linesMeasured = true;
  }
  if (!work.linesValid) return kLayoutEdgeLength;
  GridAttempt attempt(sampled, N, M, r, c, work, flatGrid);
  if (!attempt.measureDiagonals(tolerance)) return kLayoutEdgeLength;
  // Written in place into `flatGrid`, shaped N x M first.
  flatGrid.resize(static_cast<size_t>(N));
  for (auto& gridRow : flatGrid) gridRow.resize(static_cast<size_t>(M));
  // Every node gets the same inputs in either order, so the interleaved order gives the
  // same grid; a failure is looked up again in the plain order for the first failing node.
  const LayoutCode code = attempt.layOut(flatOrigin, theta, kPlacementLanes);
  return code == kLayoutOk ? code : attempt.layOut(flatOrigin, theta, 1);
}

LayoutCode layoutGrid(int uIntervals, int vIntervals, double tolerance,
                      const ON_3dPoint& flatOrigin, double uMin, double uMax, double vMin,
                      double vMax, const ON_NurbsSurface& surface, std::vector<double>& uParams,
                      std::vector<double>& vParams, PointGrid& resultGrid,
                      ON_3dPoint& gridStartPoint, int startType, std::vector<ON_3dPoint>& nodes,
                      PointGrid& surfaceGrid) {
  int r = 0, c = 0;
  if (!startNode(startType, uIntervals + 1, vIntervals + 1, r, c)) return kLayoutStartType;
  if (startType == 0) {
    const LayoutCode code = sampleSurfaceGrid(uIntervals, vIntervals, uMin, uMax, vMin, vMax,
                                              surface, uParams, vParams, &nodes, surfaceGrid);
    if (code != kLayoutOk) return code;
  }
  GridLayoutWork work;
  PointGrid flat;
  const LayoutCode code = layoutGridNodes(uIntervals, vIntervals, tolerance, flatOrigin,
                                          gridStartPoint, startType, &nodes, surfaceGrid, flat, work);
  if (code == kLayoutOk) resultGrid = std::move(flat);
  return code;
}
