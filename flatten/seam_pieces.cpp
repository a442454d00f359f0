// Cutting at the seam, putting seam points on the side of the face, joining the developed
// pieces and closing the cut outline along the seam.
#include "seam_pieces.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gelnsg3d.h"

namespace seam {

namespace {

// A crossing this close to a sample, as a share of its segment's length (`<=`), moves the
// sample onto the seam instead of adding a point next to it.
constexpr double kSnapShare = 1e-3;
// A piece of a known curve with fewer points than this is filled in from the curve, so
// that a short piece left at a cut still follows the curve.
constexpr size_t kFewestPoints = 5;
// Bisection steps for a crossing found on the curve itself.
constexpr int kBisectionSteps = 80;
// Seam coordinates: within this share of the period of 0 or of the period (`<=`).
constexpr double kSeamCoordShare = 1e-12;
// A sample within this share of a piece's parameter range of a quarter point (`<=`) stands
// for that quarter point when a short piece is filled in.
constexpr double kSameParamShare = 1e-12;
// A short piece of a known curve is filled in at the quarters of its parameter range.
constexpr int kFillSteps = 4;
// Points a piece may have reserved beyond what it holds before it is moved to a smaller
// block, on top of a quarter of what it holds.
constexpr size_t kSpareShrinkPoints = 16;

// The parameter where the curve crosses the seam's plane between two parameters, when the
// curve's ends there lie on both sides of the plane.
bool crossingOnCurve(const Polyline& line, const Model& model, double t0, double t1,
                     AcGePoint3d& x, double& t) {
  double f0 = model.across(line.at(t0));
  const double f1 = model.across(line.at(t1));
  if (!(f0 * f1 < 0.0)) return false;
  double a = t0, b = t1;
  for (int k = 0; k < kBisectionSteps; ++k) {
    const double m = 0.5 * (a + b);
    if (m == a || m == b) break;
    const double fm = model.across(line.at(m));
    if (fm == 0.0) {
      a = b = m;
      break;
    }
    if ((fm < 0.0) == (f0 < 0.0)) {
      a = m;
      f0 = fm;
    } else {
      b = m;
    }
  }
  t = 0.5 * (a + b);
  x = line.at(t);
  return true;
}

// One point of a polyline on its way into a piece.
struct Sample {
  AcGePoint3d point;
  double param;
  double coord;
  bool on;
};

// A piece is gathered sample by sample: seam points stay kUndecided until the piece is
// whole, and a known curve's parameters are kept until then (a short piece is filled in
// from them).
void append(Piece& piece, const Sample& s, bool known) {
  piece.points.push_back(s.point);
  piece.sides.push_back(s.on ? kUndecided : kOff);
  piece.coords.push_back(s.on ? 0.0 : s.coord);
  if (known) piece.params.push_back(s.param);
}

void reserve(Piece& piece, size_t n, bool known) {
  piece.points.reserve(n);
  piece.sides.reserve(n);
  piece.coords.reserve(n);
  if (known) piece.params.reserve(n);
}

// Gives back what a piece reserved beyond a quarter more than it holds (a few points
// more are not worth moving it for).
void shrink(Piece& piece) {
  const size_t n = piece.points.size();
  if (piece.points.capacity() <= n + n / 4 + kSpareShrinkPoints) return;
  piece.points.shrink_to_fit();
  piece.sides.shrink_to_fit();
  piece.coords.shrink_to_fit();
  piece.params.shrink_to_fit();
}

// The piece put in front of or behind a chain keeps its spans in the order of its points.
void turnAround(Flat& piece) {
  std::reverse(piece.points.begin(), piece.points.end());
  std::reverse(piece.coords.begin(), piece.coords.end());
  std::reverse(piece.spans.begin(), piece.spans.end());
  for (Span& s : piece.spans) std::swap(s.from, s.to);
}

// A short piece of a known curve gets points at the quarters of its parameter range,
// besides the samples it has.
bool fillIn(const Polyline& line, const Model& model, std::vector<Sample>& samples) {
  if (samples.size() >= kFewestPoints) return true;
  const double a = samples.front().param, b = samples.back().param;
  std::vector<Sample> out;
  out.push_back(samples.front());
  size_t next = 1;
  for (int k = 1; k < kFillSteps; ++k) {
    const double t = a + k * (b - a) / kFillSteps;
    // The samples already inside the range stay, in parameter order.
    while (next + 1 < samples.size() && (samples[next].param - t) * (b - a) <= 0.0)
      out.push_back(samples[next++]);
    if (std::fabs(out.back().param - t) <= kSameParamShare * std::fabs(b - a)) continue;
    Sample s{line.at(t), t, 0.0, false};
    s.on = model.onSeam(s.point);
    if (!s.on && !model.coordinate(s.point, s.coord)) return false;
    out.push_back(s);
  }
  while (next + 1 < samples.size()) out.push_back(samples[next++]);
  out.push_back(samples.back());
  samples.swap(out);
  return true;
}

// The same for a piece still holding its parameters.
bool fillIn(const Polyline& line, const Model& model, Piece& piece) {
  const size_t n = piece.points.size();
  if (n >= kFewestPoints) return true;
  std::vector<Sample> samples;
  for (size_t i = 0; i < n; ++i)
    samples.push_back({piece.points[i], piece.params[i], piece.coords[i], piece.sides[i] != kOff});
  if (!fillIn(line, model, samples)) return false;
  Piece filled;
  for (const Sample& s : samples) append(filled, s, true);
  piece = std::move(filled);
  return true;
}

bool near(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance) {
  return a.distanceTo(b) < tolerance;
}

// The piece lies wholly on the seam.
bool undecided(const Piece& piece) {
  if (piece.points.empty()) return false;
  for (int s : piece.sides)
    if (s != kUndecided) return false;
  return true;
}

}  // namespace

std::vector<Polyline> transformed(std::vector<Polyline> lines, const AcGeMatrix3d& m) {
  // One copy of the transform, shared by every curve: a loop may have many thousands.
  std::shared_ptr<const AcGeMatrix3d> frame;
  for (Polyline& line : lines) {
    for (AcGePoint3d& p : line.points) p.transformBy(m);
    if (line.at) {
      if (!frame) frame = std::make_shared<const AcGeMatrix3d>(m);
      line.at = [world = std::move(line.at), frame](double t) {
        AcGePoint3d p = world(t);
        return p.transformBy(*frame);
      };
    }
  }
  return lines;
}

bool cut(const Polyline& line, const Model& model, std::vector<Piece>& pieces) {
  const size_t n = line.points.size();
  if (n == 0) return true;
  const bool known = line.at && line.params.size() == n;
  const size_t first = pieces.size();
  auto sample = [&](size_t i, Sample& s) {
    s = Sample{line.points[i], known ? line.params[i] : 0.0, 0.0, model.onSeam(line.points[i])};
    return s.on || model.coordinate(s.point, s.coord);
  };
  // The samples go through one at a time, each piece built as they come: a piece ends
  // where the polyline comes onto the seam, and the next starts there. A piece started at
  // sample i holds at most n - i points: its first, the samples after i, and a crossing
  // only where it ends before the last sample.
  Piece part;
  reserve(part, n, known);
  bool cutOnce = false, lastOn = false;
  size_t emitted = 0;
  auto finish = [&](Piece& piece, bool fill) {
    if (fill && !fillIn(line, model, piece)) return false;
    if (!line.follow) std::vector<double>().swap(piece.params);
    shrink(piece);
    decideWithinPiece(model, piece);
    pieces.push_back(std::move(piece));
    return true;
  };
  auto emit = [&](const Sample& s, bool last, size_t i) {
    append(part, s, known);
    if (emitted > 0 && !last && s.on && !lastOn) {
      if (!finish(part, known)) return false;
      cutOnce = true;
      part = Piece();
      reserve(part, n - i, known);
      append(part, s, known);
    }
    lastOn = s.on;
    ++emitted;
    return true;
  };
  auto fail = [&]() {
    pieces.resize(first);
    return false;
  };

  // The seam points of the crossings go in between the samples. A straight segment of two
  // points stays whole: it develops to the segment between its developed ends.
  Sample current, next;
  if (!sample(0, current)) return fail();
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 < n && !sample(i + 1, next)) return fail();
    Sample kept = current;
    bool added = false;
    Sample x{AcGePoint3d(), 0.0, 0.0, true};
    if (n > 2 && i + 1 < n && !current.on && !next.on &&
        model.crossing(current.point, current.coord, next.point, next.coord, x.point)) {
      const double length = current.point.distanceTo(next.point);
      const double share = length > 0.0 ? current.point.distanceTo(x.point) / length : 0.0;
      x.param = current.param + share * (next.param - current.param);
      if (known && model.across) crossingOnCurve(line, model, current.param, next.param, x.point, x.param);
      if (x.point.distanceTo(current.point) <= kSnapShare * length)
        kept = x;
      else if (x.point.distanceTo(next.point) <= kSnapShare * length)
        next = x;
      else
        added = true;
    }
    if (!emit(kept, i + 1 == n, i)) return fail();
    if (added && !emit(x, false, i)) return fail();
    current = next;
  }
  if (!finish(part, known && cutOnce)) return fail();
  return true;
}

void decideWithinPiece(const Model& model, Piece& piece) {
  const size_t n = piece.points.size();
  // Each run of seam points takes the side of the nearest point off the seam before or
  // after it; the one before wins a tie.
  const size_t none = n;
  size_t before = none;
  for (size_t i = 0; i < n;) {
    if (piece.sides[i] == kOff) {
      before = i++;
      continue;
    }
    size_t end = i;
    while (end < n && piece.sides[end] != kOff) ++end;
    const size_t after = end;  // `none` when the run reaches the end
    for (; i < end; ++i) {
      size_t j = before;
      if (j == none || (after != none && after - i < i - j)) j = after;
      piece.sides[i] = j == none ? kUndecided : (piece.coords[j] > 0.5 * model.period ? kEnd : kStart);
    }
  }
}

void decideAlongLoop(const std::vector<Piece*>& pieces, double tolerance) {
  std::vector<const Piece*> decidedHere;
  for (Piece* p : pieces) {
    if (!undecided(*p)) continue;
    const AcGePoint3d a = p->points.front(), b = p->points.back();
    int side = -1;
    for (const Piece* q : decidedHere) {
      const AcGePoint3d qa = q->points.front(), qb = q->points.back();
      if ((near(a, qa, tolerance) && near(b, qb, tolerance)) ||
          (near(a, qb, tolerance) && near(b, qa, tolerance))) {
        side = q->sides.front() == kStart ? kEnd : kStart;
        break;
      }
    }
    if (side < 0) {
      bool seen[2] = {false, false};
      for (const Piece* q : pieces) {
        if (q == p || q->points.empty()) continue;
        for (size_t k : {size_t(0), q->points.size() - 1}) {
          const int s = q->sides[k];
          if ((s == kStart || s == kEnd) &&
              (near(q->points[k], a, tolerance) || near(q->points[k], b, tolerance)))
            seen[s] = true;
        }
      }
      side = seen[1] && !seen[0] ? kEnd : kStart;
    }
    std::fill(p->sides.begin(), p->sides.end(), side);
    decidedHere.push_back(p);
  }
}

void joinMeeting(std::vector<Flat> pieces, double tolerance, std::vector<Flat>& chains) {
  std::vector<bool> used(pieces.size(), false);
  for (size_t first = 0; first < pieces.size(); ++first) {
    if (used[first] || pieces[first].points.empty()) continue;
    used[first] = true;
    Flat chain = std::move(pieces[first]);
    for (bool attached = true; attached;) {
      attached = false;
      for (size_t k = 0; k < pieces.size(); ++k) {
        if (used[k] || pieces[k].points.empty()) continue;
        const AcGePoint3d S = chain.points.front(), E = chain.points.back();
        Flat& piece = pieces[k];
        const AcGePoint3d PS = piece.points.front(), PE = piece.points.back();
        // The joint keeps the chain's own point; the piece's segments keep their spans.
        const bool spans = !chain.spans.empty() && !piece.spans.empty();
        if (near(S, PE, tolerance) || near(S, PS, tolerance)) {
          if (!near(S, PE, tolerance)) turnAround(piece);
          chain.points.insert(chain.points.begin(), piece.points.begin(), piece.points.end() - 1);
          chain.coords.insert(chain.coords.begin(), piece.coords.begin(), piece.coords.end() - 1);
          if (spans) chain.spans.insert(chain.spans.begin(), piece.spans.begin(), piece.spans.end());
        } else if (near(E, PS, tolerance) || near(E, PE, tolerance)) {
          if (!near(E, PS, tolerance)) turnAround(piece);
          chain.points.insert(chain.points.end(), piece.points.begin() + 1, piece.points.end());
          chain.coords.insert(chain.coords.end(), piece.coords.begin() + 1, piece.coords.end());
          if (spans) chain.spans.insert(chain.spans.end(), piece.spans.begin(), piece.spans.end());
        } else {
          continue;
        }
        if (!spans) chain.spans.clear();
        piece = Flat();
        used[k] = true;
        attached = true;
      }
    }
    chains.push_back(std::move(chain));
  }
}

void developLoop(std::vector<Polyline> lines, const Model& model, const DevelopFn& develop,
                 double tolerance, const ChainsFn& take) {
  const size_t count = lines.size();
  // A curve to be followed stays with its chains, for a fit that asks for more of it.
  std::vector<std::function<AcGePoint3d(double)>> curves(count);
  // The pieces of every polyline in one list, polyline after polyline: those of polyline k
  // start at firstPiece[k]. A polyline is cut into one piece unless it meets the seam.
  std::vector<Piece> pieces;
  pieces.reserve(count);
  std::vector<size_t> firstPiece;
  firstPiece.reserve(count + 1);
  for (size_t k = 0; k < count; ++k) {
    firstPiece.push_back(pieces.size());
    cut(lines[k], model, pieces);  // a polyline that cannot be cut leaves no piece
    if (lines[k].follow && lines[k].at && lines[k].params.size() == lines[k].points.size())
      curves[k] = std::move(lines[k].at);
    lines[k] = Polyline();
  }
  firstPiece.push_back(pieces.size());
  std::vector<Polyline>().swap(lines);
  {
    std::vector<Piece*> all;
    all.reserve(pieces.size());
    for (Piece& p : pieces) all.push_back(&p);
    decideAlongLoop(all, tolerance);
  }
  for (size_t k = 0; k < count; ++k) {
    std::vector<Flat> flats;
    flats.reserve(firstPiece[k + 1] - firstPiece[k]);
    bool ok = firstPiece[k + 1] > firstPiece[k];
    for (size_t j = firstPiece[k]; j < firstPiece[k + 1]; ++j) {
      const Piece& p = pieces[j];
      Flat f;
      f.points.reserve(p.points.size());
      f.coords.reserve(p.points.size());
      if (!(ok = develop(p, f))) break;
      if (curves[k] && p.params.size() == p.points.size() && f.points.size() == p.points.size()) {
        f.spans.reserve(p.params.size());
        for (size_t i = 0; i + 1 < p.params.size(); ++i) f.spans.push_back({p.params[i], p.params[i + 1]});
        f.at = curves[k];
      }
      flats.push_back(std::move(f));
      pieces[j] = Piece();
    }
    for (size_t j = firstPiece[k]; j < firstPiece[k + 1]; ++j) pieces[j] = Piece();
    curves[k] = nullptr;
    std::vector<Flat> chains;
    if (ok) joinMeeting(std::move(flats), tolerance, chains);
    take(k, chains);
  }
}

void developWithin(const Flat& chain, const std::vector<size_t>& segments,
                   const std::vector<double>& params, const Model& model, const DevelopFn& develop,
                   std::vector<Developed>& out) {
  out.assign(segments.size(), Developed());
  if (!chain.at || params.size() != segments.size()) return;
  // One piece of every point that can be placed: the development goes point by point.
  Piece piece;
  std::vector<size_t> which;
  for (size_t i = 0; i < segments.size(); ++i) {
    const size_t k = segments[i];
    if (k >= chain.spans.size() || k + 1 >= chain.coords.size()) continue;
    const AcGePoint3d p = chain.at(params[i]);
    const double middle = 0.5 * (chain.coords[k] + chain.coords[k + 1]);
    double c = 0.0;
    int side = kOff;
    if (model.onSeam && model.onSeam(p)) {
      side = middle > 0.5 * model.period ? kEnd : kStart;
    } else {
      if (!model.coordinate(p, c)) continue;
      // Inside a segment the turn runs on from its ends: a point a hair across the seam
      // keeps their side of it.
      if (model.period > 0.0) {
        if (c - middle > 0.5 * model.period) c -= model.period;
        if (middle - c > 0.5 * model.period) c += model.period;
      }
    }
    piece.points.push_back(p);
    piece.sides.push_back(side);
    piece.coords.push_back(c);
    piece.params.push_back(params[i]);
    which.push_back(i);
  }
  if (which.empty()) return;
  Flat flat;
  if (!develop(piece, flat) || flat.points.size() != which.size() || flat.coords.size() != which.size())
    return;
  for (size_t j = 0; j < which.size(); ++j) out[which[j]] = {true, flat.points[j], flat.coords[j]};
}

void splitSegments(Flat& chain, const std::vector<Insert>& inserts) {
  const size_t n = chain.points.size();
  if (inserts.empty() || n < 2 || chain.spans.size() + 1 != n || chain.coords.size() != n) return;
  Flat out;
  out.at = std::move(chain.at);
  out.points.reserve(n + inserts.size());
  out.coords.reserve(n + inserts.size());
  out.spans.reserve(n - 1 + inserts.size());
  size_t next = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    out.points.push_back(chain.points[k]);
    out.coords.push_back(chain.coords[k]);
    double from = chain.spans[k].from;
    for (; next < inserts.size() && inserts[next].segment == k; ++next) {
      out.spans.push_back({from, inserts[next].t});
      out.points.push_back(inserts[next].flat);
      out.coords.push_back(inserts[next].coord);
      from = inserts[next].t;
    }
    out.spans.push_back({from, chain.spans[k].to});
  }
  out.points.push_back(chain.points.back());
  out.coords.push_back(chain.coords.back());
  chain = std::move(out);
}

bool clearOfInnerLoops(const std::vector<std::vector<double>>& loops, double period, double& at) {
  // The stretch each hole covers, [from, to) with `from` in [0, period); one that runs past
  // the period also covers the start of the turn.
  std::vector<std::pair<double, double>> stretches;
  for (const std::vector<double>& loop : loops) {
    if (loop.empty()) continue;
    double unwound = loop.front(), lo = unwound, hi = unwound;
    for (size_t k = 1; k < loop.size(); ++k) {
      unwound += std::remainder(loop[k] - loop[k - 1], period);
      lo = std::min(lo, unwound);
      hi = std::max(hi, unwound);
    }
    const double back = unwound + std::remainder(loop.front() - loop.back(), period);
    if (std::fabs(back - loop.front()) > 0.5 * period) continue;  // round the turn
    if (hi - lo >= period) return false;  // a hole that meets every cut
    const double from = lo - period * std::floor(lo / period);
    stretches.push_back({from, from + (hi - lo)});
    if (from + (hi - lo) >= period) stretches.push_back({from - period, from + (hi - lo) - period});
  }
  if (stretches.empty()) return false;
  // The seam, at 0 and at the period, already keeps clear of them: it stays.
  bool seamMeets = false;
  for (const auto& s : stretches) seamMeets = seamMeets || (s.first <= 0.0 && s.second >= 0.0);
  if (!seamMeets) return false;
  std::sort(stretches.begin(), stretches.end());
  // The widest gap between them, the last round to the first a turn on.
  double reach = stretches.front().second, widest = 0.0;
  for (size_t k = 1; k <= stretches.size(); ++k) {
    const double next = k < stretches.size() ? stretches[k].first : stretches.front().first + period;
    if (next - reach > widest) {
      widest = next - reach;
      at = reach + 0.5 * widest;
    }
    if (k < stretches.size()) reach = std::max(reach, stretches[k].second);
  }
  return widest > 0.0;
}

void closeAlongSeam(const std::vector<End>& ends, double period, bool radial, bool apex,
                    double tolerance, std::vector<AcGeEntity3d*>& lines) {
  struct Open {
    AcGePoint3d point;
    double key;
    int loop;  // -1 for the apex
  };
  auto keyOf = [radial](const AcGePoint3d& p) { return radial ? std::hypot(p.x, p.y) : p.y; };
  std::vector<Open> open[2];
  const double edge = kSeamCoordShare * period;
  for (size_t i = 0; i < ends.size(); ++i) {
    const double c = ends[i].coord;
    const int side = c <= edge ? 0 : (c >= period - edge ? 1 : -1);
    if (side < 0) continue;
    bool met = false;
    for (size_t j = 0; j < ends.size() && !met; ++j)
      met = j != i && near(ends[j].point, ends[i].point, tolerance);
    if (!met) open[side].push_back({ends[i].point, keyOf(ends[i].point), ends[i].loop});
  }
  for (int side = 0; side < 2; ++side) {
    std::vector<Open>& list = open[side];
    if (apex) list.push_back({AcGePoint3d::kOrigin, 0.0, -1});
    std::stable_sort(list.begin(), list.end(),
                     [](const Open& a, const Open& b) { return a.key < b.key; });
    for (size_t k = 0; k + 1 < list.size(); k += 2) {
      const Open* a = &list[k];
      const Open* b = &list[k + 1];
      if (near(a->point, b->point, tolerance)) continue;
      const bool apexLine = a->loop < 0 || b->loop < 0;
      if ((apexLine || a->loop == b->loop) ? side == 1 : a->loop > b->loop) std::swap(a, b);
      lines.push_back(new AcGeLineSeg3d(a->point, b->point));
    }
  }
}

}  // namespace seam
