// The SAT reader: reads the SAT text of one surface into record objects, links them,
// reads their geometry and hands out the boundary loops of the first face, its
// B-spline surface and its cone or cylinder.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sat_analytic.h"
#include "sat_holders.h"
#include "sat_records.h"
#include "sat_spline.h"
#include "sat_text.h"

// Codes of the factory's keyword table; every code has its record class.
enum KeywordCode : int {
  kKeywordBody = 1,
  kKeywordLump = 2,
  kKeywordShell = 3,
  kKeywordFace = 4,
  kKeywordEdge = 5,
  kKeywordCoedge = 6,
  kKeywordVertex = 7,
  kKeywordTransform = 11,
  kKeywordPcurve = 12,
  kKeywordPoint = 13,
  kKeywordWire = 14,
  kKeywordLoop = 15,
  kKeywordConeSurface = 16,
  kKeywordSplineSurface = 17,
  kKeywordPlaneSurface = 18,
  kKeywordTorusSurface = 19,
  kKeywordSphereSurface = 20,
  kKeywordEllipseCurve = 21,
  kKeywordIntcurveCurve = 22,
  kKeywordStraightCurve = 23,
  kKeywordPattern = 24,
  kKeywordOther = 26,  // any keyword the table does not name: an attribute record
  kKeywordTVertex = 27,
};

// What the loops of one face have taken so far: every coedge once, every edge as often
// as its coedges were taken.
struct FaceUses {
  std::unordered_set<const acis_coedge*> coedges;
  std::unordered_map<const acis_edge*, int> edges;
};

// One reader per file: made empty, filled once by readSatFile, then asked for the loops,
// the surface and the cone. The holders, loops and cone it hands out are borrowed and
// must not outlive it. Nothing here ends the command: failures print a line on the
// standard output, leave the model partly filled and show in the results below.
class SatReader {
 public:
  // Copies the path (null reads as empty); reads nothing.
  explicit SatReader(const char* path);
  // Deletes the records, with the holders they made, and the cone description.
  ~SatReader();
  SatReader(const SatReader&) = delete;
  SatReader& operator=(const SatReader&) = delete;

  // Reads the file, makes the record objects, links them and reads their geometry, each
  // once. Always true: failures show in the results of the loop operations.
  bool readSatFile();

  // Cuts the file into header lines and record strings; " can't open file " and nothing
  // read when it does not open.
  void openSatFile();
  // One record object per record string, given the version of header line 1; nothing
  // without a header line. The piece after the last "#" is dropped, and a string
  // without index is skipped, so later references count past it: so is every empty piece
  // of a numbered text, with the factory's message, while every empty piece of an
  // unnumbered text is an attribute record without data at its own position. Each record
  // takes its string over, and the list of strings is left empty.
  void buildEntities();
  // Links every record, in file order.
  void linkEntities();
  // Reads every edge's range, then every surface and curve in file order; then the
  // first face's cone surface, when it read without error, becomes the cone
  // description; last every edge gets the holder of its curve over its own range (the
  // last edge of a curve record the record's own holder, each earlier one a holder of its
  // own). Tests no result.
  void readGeometry();

  // The record object for one record string, owned by the caller; null, with
  // " getDataStructure: input data is not correct. ", when the string has no index.
  static EntityRecord* getDataStructure(std::string record);
  // Keyword code of the factory's table (whole, case-sensitive); kKeywordOther for any
  // other keyword.
  static int getKeywordCode(const std::string& keyword);

  // ---- Results for the flattening engine ----
  // The surface of the first face when it is a spline surface that was read; null
  // otherwise.
  SurfaceHolder* getSurfaceHolder() const;
  // The surface record of the first face, read or not; null without a face or surface.
  const acis_surface* getFaceSurface() const;
  // Appends the 3D curves of every loop of the first face, loop by loop (getEdgeLoop);
  // a chain of loops ends at a loop already visited, and a face without loops gives true
  // and nothing. A coedge belongs to one loop: a loop whose ring belongs to another loop,
  // or whose coedges an earlier loop took, is broken; so is one that uses an edge that the
  // face's loops already used twice (a seam, up and down). False without a face, or at the
  // first loop that fails, the loops before it kept.
  bool getEdgeLoops(LoopList& out);
  // Appends the holders of one loop's edges in coedge order and runs the closure test
  // with 1% of the shortest curve after the first (1e8 when none is measured); its
  // result does not change the outcome. A first edge without curve is the apex of a
  // cone: true, nothing appended and apexLoop set when there is a cone description,
  // false otherwise. False for a missing coedge, edge or later curve, a coedge that
  // names another loop or a wire as its owner, a ring that runs into a coedge it passed
  // instead of coming back to its first, a third coedge on one edge, and a first curve
  // without holder in a ring of more coedges when there is no cone. A ring may be as
  // long as the text makes it. A curve without holder (one that could not be read) stands
  // in its place as a null entry; the closure test then runs over each stretch of read
  // curves from one such entry to the next, round the loop.
  bool getEdgeLoop(acis_loop* loop, std::vector<CurveHolder*>& list);
  // The same loops as parameter-space curves (getParamLoop), a coedge again belonging to
  // one loop and an edge to two coedges at most. False, without looking at the face, when
  // no spline surface was read or there is a cone description.
  bool getParamLoops(LoopList& out);
  // The pcurve holders of one loop in coedge order; false when a coedge has no pcurve or
  // its pcurve no holder, or the ring is broken as for getEdgeLoop. No closure test.
  bool getParamLoop(acis_loop* loop, std::vector<CurveHolder*>& list);

  // Plain read access to the fields.
  ConeDescription* getCone() const { return cone; }
  bool getApexLoop() const { return apexLoop; }
  const std::string& getPath() const { return path; }
  const sat::RecordList& getRecords() const { return records; }
  const std::vector<std::string>& getHeaderLines() const { return headerLines; }
  const EntityList& getEntities() const { return entities; }
  int getVersion() const { return version; }
  const std::vector<SurfaceHolder*>& getSurfaces() const { return surfaces; }
  const std::vector<CurveHolder*>& getCurves() const { return curves; }

  std::string path;
  sat::RecordList records;              // until the records take their strings over
  std::vector<std::string> headerLines;
  // Owned, except that every empty piece of an unnumbered text stands as emptyRecord: an
  // attribute record of no data, which nothing reads but its type.
  EntityList entities;
  int version = 0;
  std::vector<SurfaceHolder*> surfaces;  // borrowed from the records
  std::vector<CurveHolder*> curves;      // borrowed from the records
  ConeDescription* cone = nullptr;       // owned
  bool apexLoop = false;

 private:
  acis_attrib emptyRecord{-1, std::string()};
  acis_face* firstFace() const;
  // The single-loop walks, `taken` holding what the loops of the face took.
  bool edgeLoop(acis_loop* loop, std::vector<CurveHolder*>& list, FaceUses& taken);
  bool paramLoop(acis_loop* loop, std::vector<CurveHolder*>& list, FaceUses& taken);
};

// Makes consecutive curves of a loop meet by setting reversed flags, never clearing one:
// the first curve turns when its start is within (<) the tolerance of the second's
// ends, a later one when its start is farther (>) than the tolerance from the end
// before it. False when a gap stays, with " the boundary for the sruface is not closed
// within the tolerance: %f " on the command line, or when a curve has no ends; true for
// fewer than two curves. The last curve's end is not compared with the first's start.
bool checkLoopClosure(std::vector<CurveHolder*>& list, double tolerance);
// The ends of a curve in traversal order (reversed flag applied); an ellipse's at the
// holder's range. False, the points unchanged, for a holder without curve or none.
bool getSegmentEnds(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end);
// The same in the curve's own direction.
bool getSegmentEndsUnturned(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end);
// Length of a NURBS curve by the host's arc length to its equal-point tolerance; of an
// ellipse, the arc of the circle of its larger radius over the range, about 1.6e-6 long
// by its constants (negative when t1 < t0). 10000 for a curve that cannot be measured.
double getSegmentLength(const CurveHolder* h);
