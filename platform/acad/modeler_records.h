// SAT text as the host's modeller reads it: the header's numbers and the records in file
// order, each cut at its closing "#".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvmodeler {

struct SatRecord {
  size_t position = 0;    // its place among the records, counting empty ones
  std::string_view keyword;
  std::string_view text;  // what follows the keyword, up to the "#"

  // The blank-separated tokens after the keyword, as views into the text.
  std::vector<std::string_view> tokens() const;
};

// Views into the text it was read from, which must outlive it.
struct SatModel {
  int version = -1;     // the first header number: 700 for ACIS 7.0; -1 when it is none
  double resabs = 0.0;  // the modeller's distance tolerance (header line 3), 0 when absent
  // The records that hold something, in file order; an empty record (blanks before its
  // "#") only takes its place, so text of nothing but "#" costs no memory per record.
  std::vector<SatRecord> records;
  size_t positions = 0;  // records in all, empty ones included

  // The record a reference ("$n", the n-th record in file order) names, or null.
  const SatRecord* at(std::string_view reference) const;
  // The first face record, and the surface record it names (its last reference); null
  // when there is none.
  const SatRecord* firstFace() const;
  const SatRecord* firstFaceSurface() const;
};

SatModel readSatModel(std::string_view sat);

// The B-spline surface of a "spline-surface" record's block, as the block holds it.
struct SplineNet {
  int degree[2] = {0, 0};
  bool rational = false;
  // Each knot as often as its multiplicity, without the two end knots other systems add.
  std::vector<double> knots[2];
  int count[2] = {0, 0};       // control points in u and in v
  std::vector<double> points;  // x, y, z of each control point, u running fastest
  std::vector<double> weights; // one per control point when rational
};

// The net of a spline-surface record's tokens; false when its block is in a layout this
// reading does not know (a reference to another block, a number after the sub-type), or
// of a degree above what the geometry library evaluates.
bool readSplineNet(const std::vector<std::string_view>& tokens, SplineNet& net);

// A finite number written as a token of SAT text.
bool readNumber(std::string_view token, double& value);

// The version number that opens SAT text (700 for ACIS 7.0): false, and the version left
// as it was, unless the token is a whole number from 0 to INT_MAX.
bool readVersion(std::string_view token, int& version);

// The root point and unit normal of a "plane-surface" record.
struct PlaneRecord {
  double root[3], normal[3];
};
bool readPlaneRecord(const std::vector<std::string_view>& tokens, PlaneRecord& plane);

// The numbers of a "cone-surface" record: the base ellipse (centre, unit axis, major
// axis, ratio of minor to major) and the half-angle's sine and cosine, the radius growing
// along the axis by sine / cosine.
struct ConeRecord {
  double root[3], axis[3], major[3], ratio, sine, cosine;
};
bool readConeRecord(const std::vector<std::string_view>& tokens, ConeRecord& cone);

// Where the data of a geometry record begin: after its leading references, and the id
// number that some layouts write between them.
size_t dataStart(const std::vector<std::string_view>& tokens);

}  // namespace kvmodeler
