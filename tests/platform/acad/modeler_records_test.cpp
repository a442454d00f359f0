#include <gtest/gtest.h>

#include <string>

#include "modeler_records.h"

namespace {

// References count records by their place in the file, empty ones included, so a face
// behind a run of empty records still finds its surface, and the empty ones are not kept.
TEST(ModelerRecords, EmptyRecordsKeepTheirPlaceButAreNotKept) {
  struct Case {
    const char* name;
    int emptyBefore;  // empty records in front of the face
  };
  const Case cases[] = {{"none", 0}, {"one", 1}, {"many", 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sat = "700 0 1 0\n@7 unknown 12 ACIS 7.0 NT 24 Mon Jan 01 00:00:00 2000\n"
                      "1 9.9999999999999995e-07 1e-10\n";
    for (int i = 0; i < c.emptyBefore; ++i) sat += " #\n";
    const int plane = c.emptyBefore + 1;
    sat += "face $-1 -1 $-1 $-1 $-1 $-1 $" + std::to_string(plane) + " forward single #\n";
    sat += "plane-surface $-1 -1 $-1 0 0 5 0 0 1 1 0 0 forward_v I I I I #\nEnd-of-ACIS-data\n";
    const kvmodeler::SatModel m = kvmodeler::readSatModel(sat);
    EXPECT_EQ(m.positions, static_cast<size_t>(c.emptyBefore) + 2);
    EXPECT_EQ(m.records.size(), 2u);
    const kvmodeler::SatRecord* surface = m.firstFaceSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->keyword, "plane-surface");
    EXPECT_EQ(m.at("$" + std::to_string(c.emptyBefore)), m.firstFace());
    if (c.emptyBefore) {
      EXPECT_EQ(m.at("$" + std::to_string(c.emptyBefore - 1)), nullptr);
    }
  }
}

}  // namespace
