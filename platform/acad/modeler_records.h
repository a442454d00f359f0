// SAT text as the host's modeller reads it: the header's numbers and the records in file
// order, each cut at its closing "#".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvmodeler {

struct SatRecord {
  std::string_view keyword;
  std::string_view text;  // what follows the keyword, up to the "#"

  // The blank-separated tokens after the keyword.
  std::vector<std::string> tokens() const;
};

// Views into the text it was read from, which must outlive it.
struct SatModel {
  int version = -1;     // the first header number: 700 for ACIS 7.0
  double resabs = 0.0;  // the modeller's distance tolerance (header line 3), 0 when absent
  std::vector<SatRecord> records;

  // The record a reference ("$n", the n-th record in file order) names, or null.
  const SatRecord* at(const std::string& reference) const;
  // The first face record, and the surface record it names (its last reference); null
  // when there is none.
  const SatRecord* firstFace() const;
  const SatRecord* firstFaceSurface() const;
};

SatModel readSatModel(std::string_view sat);

// Where the data of a geometry record begin: after its leading references, and the id
// number that some layouts write between them.
size_t dataStart(const std::vector<std::string>& tokens);

}  // namespace kvmodeler
