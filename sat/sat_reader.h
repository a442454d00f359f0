// The SAT reader: reads the SAT text of one surface into record objects, links them,
// reads their geometry and hands out the boundary loops of the first face, its
// B-spline surface and its cone or cylinder.
#pragma once

#include <string>
#include <vector>

#include "sat_analytic.h"
#include "sat_holders.h"
#include "sat_records.h"
#include "sat_spline.h"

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

class SatReader {
 public:
  explicit SatReader(const char* path);
  ~SatReader();
  SatReader(const SatReader&) = delete;
  SatReader& operator=(const SatReader&) = delete;

  // Reads the file, makes the record objects, links them and reads their geometry.
  // Always true: failures show in the results of the loop operations.
  bool readSatFile();

  void openSatFile();
  void buildEntities();
  void linkEntities();
  void readGeometry();

  // The record object for one record string; null (with a message) when the string has
  // no readable index.
  static EntityRecord* getDataStructure(const std::string& record);
  // Keyword code of the factory's table; 26 for every other keyword.
  static int getKeywordCode(const std::string& keyword);

  // ---- Results for the flattening engine ----
  // The surface of the first face when it is a spline surface that was read.
  SurfaceHolder* getSurfaceHolder() const;
  // The surface record of the first face, read or not; null without a face or surface.
  const acis_surface* getFaceSurface() const;
  bool getEdgeLoops(LoopList& out);
  bool getEdgeLoop(acis_loop* loop, std::vector<CurveHolder*>& list);
  bool getParamLoops(LoopList& out);
  bool getParamLoop(acis_loop* loop, std::vector<CurveHolder*>& list);

  ConeDescription* getCone() const { return cone; }
  bool getApexLoop() const { return apexLoop; }
  const std::string& getPath() const { return path; }
  const std::vector<std::string>& getRecords() const { return records; }
  const std::vector<std::string>& getHeaderLines() const { return headerLines; }
  const EntityList& getEntities() const { return entities; }
  int getVersion() const { return version; }
  const std::vector<SurfaceHolder*>& getSurfaces() const { return surfaces; }
  const std::vector<CurveHolder*>& getCurves() const { return curves; }

  std::string path;
  std::vector<std::string> records;
  std::vector<std::string> headerLines;
  EntityList entities;                  // owned
  int version = 0;
  std::vector<SurfaceHolder*> surfaces;  // borrowed from the records
  std::vector<CurveHolder*> curves;      // borrowed from the records
  ConeDescription* cone = nullptr;       // owned
  bool apexLoop = false;

 private:
  acis_face* firstFace() const;
};

// Makes consecutive curves of a loop meet by setting their reversed flags; false (with
// the message on the command line) when a gap stays greater than the tolerance.
bool checkLoopClosure(std::vector<CurveHolder*>& list, double tolerance);
// The ends of a curve in traversal order (reversed flag applied).
bool getSegmentEnds(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end);
// The ends of a curve in its own direction.
bool getSegmentEndsUnturned(const CurveHolder* h, ON_3dPoint& start, ON_3dPoint& end);
// Length of a curve; 10000 when it cannot be measured.
double getSegmentLength(const CurveHolder* h);
