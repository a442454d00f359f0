// Developments that go once round, about an axis or along a closed cross-section: a
// polyline is cut where it meets the seam, every point on the seam goes to the side of the
// face it bounds, the developed pieces are joined again where they meet, and the ends that
// the cut leaves open are closed along the seam's two images.
#pragma once

#include <functional>
#include <vector>

#include "geent3d.h"
#include "gemat3d.h"
#include "gepnt3d.h"

namespace seam {

typedef std::vector<AcGePoint3d> Points;

// Where a point lies with respect to the seam.
enum Side {
  kOff = -1,       // off the seam: its own coordinate round the turn
  kStart = 0,      // on the seam, taken as the start of the turn
  kEnd = 1,        // on the seam, taken as the end of the turn
  kUndecided = 2,  // on the seam, in a piece that lies wholly on it
};

// A development that goes once round: a point's coordinate runs from 0 to `period` and
// jumps back to 0 across the seam. Points are in the development's own frame.
struct Model {
  double period = 0.0;
  // The point lies on the seam, where the start and the end of the turn meet.
  std::function<bool(const AcGePoint3d&)> onSeam;
  // The coordinate of a point off the seam; false when the point cannot be placed.
  std::function<bool(const AcGePoint3d&, double&)> coordinate;
  // The seam point of a segment between two points off the seam (given with their
  // coordinates), when the segment crosses the seam.
  std::function<bool(const AcGePoint3d&, double, const AcGePoint3d&, double, AcGePoint3d&)>
      crossing;
  // Signed distance from the plane the seam lies in, when it lies in one: a crossing of a
  // known curve is then found on the curve itself. May be empty.
  std::function<double(const AcGePoint3d&)> across;
  // The development is about the flat origin, as a cone's about its apex: distances from
  // the origin are the curve's distances from the apex, so that a chain of a conic whose
  // points keep one distance from the origin is an arc about it.
  bool radial = false;
};

// A polyline in the model's frame. When `at` is set, `params` holds the curve parameter of
// every point and `at` gives the curve's point (model frame) at a parameter.
struct Polyline {
  Points points;
  std::vector<double> params;
  std::function<AcGePoint3d(double)> at;
  // The known curve's chains are to follow it between the samples too: they keep the curve
  // and their spans, for a fit that refines them (fitChain).
  bool follow = false;
};

// The polylines moved by a transform; a curve given with one is evaluated and then moved.
// Lines handed over (moved in) are moved in place.
std::vector<Polyline> transformed(std::vector<Polyline> lines, const AcGeMatrix3d& m);

// A stretch of a polyline between two meetings with the seam: every point with its side
// and, off the seam, its coordinate; for a known curve also each point's parameter.
struct Piece {
  Points points;
  std::vector<int> sides;
  std::vector<double> coords;
  std::vector<double> params;  // empty unless the polyline is a curve to be followed
};

// The curve's parameters at the two ends of one segment of a developed chain.
struct Span {
  double from;
  double to;
};

// A developed piece: flat points and the coordinate round the turn of each (0 or `period`
// exactly for a point on the seam). A chain of a known curve also keeps the curve (model
// frame) and the parameters at the ends of every segment, so that more of it can be
// developed where a fit needs it; `spans` is empty otherwise.
struct Flat {
  Points points;
  std::vector<double> coords;
  std::vector<Span> spans;
  std::function<AcGePoint3d(double)> at;
};

// Develops one piece whose seam points all have a side; false when it cannot be developed.
typedef std::function<bool(const Piece&, Flat&)> DevelopFn;

// Cuts the polyline wherever it crosses or touches the seam, appending the pieces in
// order. Every sample is kept (one within 1e-3 of its segment's length from a crossing is
// moved onto the seam); the seam point ends one piece and starts the next. A polyline of
// two points is never cut at a crossing. A piece of a known curve with fewer than five
// points is filled in from the curve. False, with no piece appended, when a point cannot be
// placed.
bool cut(const Polyline& line, const Model& model, std::vector<Piece>& pieces);

// Gives every point on the seam the side of the nearest point off it in its piece; a piece
// wholly on the seam keeps kUndecided.
void decideWithinPiece(const Model& model, Piece& piece);

// The undecided pieces of one loop, in loop order: a piece that lies where an earlier one
// lies goes to the other side (a seam edge used twice has the face on both sides);
// otherwise it takes the side of the seam ends of the loop that touch it, when they agree,
// and the start of the turn when they do not.
void decideAlongLoop(const std::vector<Piece*>& pieces, double tolerance);

// Joins developed pieces whose ends meet (within `tolerance`, `<`) into chains; each chain
// starts from the first piece not yet used, in order.
void joinMeeting(std::vector<Flat> pieces, double tolerance, std::vector<Flat>& chains);

// A point of a chain's curve developed: its flat point and its coordinate round the turn.
struct Developed {
  bool ok = false;
  AcGePoint3d point;
  double coord = 0.0;
};

// The chain's curve developed at params[i] within segments[i], for every i, into out[i]: a
// point on the seam goes to the side the segment's ends lie on, a point off it to the turn
// their coordinates lie on. A point that cannot be placed or developed, or whose segment
// is none of the chain's, is not ok; so is every point of a chain that keeps no curve.
void developWithin(const Flat& chain, const std::vector<size_t>& segments,
                   const std::vector<double>& params, const Model& model, const DevelopFn& develop,
                   std::vector<Developed>& out);

// A point put into a segment of a chain of a known curve: the segment, the curve's parameter
// there, its developed point and its coordinate.
struct Insert {
  size_t segment;
  double t;
  AcGePoint3d flat;
  double coord;
};

// The chain's segments split at the inserts, given in order along the chain (by segment,
// then by parameter), in one pass however many there are. Inserts into no segment of the
// chain are passed over.
void splitSegments(Flat& chain, const std::vector<Insert>& inserts);

// Receives the chains of one polyline as soon as they are made: the polyline's index and
// its chains (none when it could not be developed), which it may take.
typedef std::function<void(size_t, std::vector<Flat>&)> ChainsFn;

// Every polyline of one loop cut, decided, developed and joined, its chains handed to
// `take` polyline by polyline, in order. A polyline's samples and pieces are let go as soon
// as its pieces and its chains are made, so that a loop of many edges holds little more
// than one copy of its samples at a time. The chains of a polyline that is to be followed
// keep its curve and their spans.
void developLoop(std::vector<Polyline> lines, const Model& model, const DevelopFn& develop,
                 double tolerance, const ChainsFn& take);

// One end of a developed outline curve: its flat point, its coordinate round the turn and
// the loop it belongs to.
struct End {
  AcGePoint3d point;
  double coord;
  int loop;
};

// Lines along the two images of the seam that close the outline where the cut left it
// open: on each side the curve ends on the seam that meet no other end (within
// `tolerance`, `<`), ordered along the seam (by distance from the flat origin when
// `radial`, else by y) and joined in pairs. `apex` adds the flat origin, the image of a
// cone's apex, to both sides: the line on the start side runs from it, the one on the end
// side back to it. Other lines run from the end of the earlier loop to that of the later;
// within one loop away from the origin (up) on the start side and back on the end side.
// The caller owns the new segments.
void closeAlongSeam(const std::vector<End>& ends, double period, bool radial, bool apex,
                    double tolerance, std::vector<AcGeEntity3d*>& lines);

// Where a development that goes once round may be cut clear of its loops that do not go
// round (holes): each loop is given by the coordinates of its points in order, in any turn;
// a loop that comes back a whole turn further goes round and is passed over. `at` gets the
// middle of the widest gap between the stretches the other loops cover. False, `at`
// unchanged, when there is no such loop, when the seam (coordinate 0) already meets none
// of them, or when they cover the whole turn.
bool clearOfInnerLoops(const std::vector<std::vector<double>>& loops, double period, double& at);

}  // namespace seam
