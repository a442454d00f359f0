#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// Tokens are views into the record's text: each is read as a number on its own, whatever
// follows it in the text.
TEST(ModelerRecords, TokenViewsAreReadOnTheirOwn) {
  const std::string longNumber = "1" + std::string(79, '0');
  struct Case {
    const char* name;
    std::string text;
    size_t length;  // of the token, from the start of the text
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"digits follow in the text", "12345", 3, true, 123.0},
      {"an exponent follows in the text", "2e5", 1, true, 2.0},
      {"the whole text", "-0.5", 4, true, -0.5},
      {"longer than most numbers", longNumber + "5", longNumber.size(), true, 1e79},
      {"not a number", "abc", 3, false, 0.0},
      {"a number and more", "1x", 2, false, 0.0},
      {"overflows", "1e999", 5, false, 0.0},
      {"empty", "7", 0, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double v = 0.0;
    EXPECT_EQ(kvmodeler::readNumber(std::string_view(c.text).substr(0, c.length), v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  // A record's tokens, and the numbers of a cone record read from them.
  const std::string sat = "700 0 1 0\n@7 unknown 12 ACIS 7.0 NT 24 Mon Jan 01 00:00:00 2000\n"
                          "1 9.9999999999999995e-07 1e-10\n"
                          "face $-1 -1 $-1 $-1 $-1 $-1 $1 forward single #\n"
                          "cone-surface $-1 -1 $-1 1 2 3 0 0 2 4 0 0 0.5 I I 0.6 0.8 4 forward I I I I#\n"
                          "End-of-ACIS-data\n";
  const kvmodeler::SatModel m = kvmodeler::readSatModel(sat);
  const kvmodeler::SatRecord* surface = m.firstFaceSurface();
  ASSERT_NE(surface, nullptr);
  const std::vector<std::string_view> t = surface->tokens();
  ASSERT_EQ(t.size(), 23u);
  EXPECT_EQ(t.back(), "I");
  kvmodeler::ConeRecord cone;
  ASSERT_TRUE(kvmodeler::readConeRecord(t, cone));
  EXPECT_EQ(cone.root[2], 3.0);
  EXPECT_EQ(cone.axis[2], 1.0);
  EXPECT_EQ(cone.major[0], 4.0);
  EXPECT_EQ(cone.ratio, 0.5);
  EXPECT_EQ(cone.sine, 0.6);
  EXPECT_EQ(cone.cosine, 0.8);
}

// The header's first number is the version only when it is a whole number an int holds.
TEST(ModelerRecords, VersionIsAWholeNumberAnIntHolds) {
  struct Case {
    const char* first;
    int version;
  };
  const Case cases[] = {
      {"700", 700},      {"21200", 21200},       {"700.0", 700},         {"0", 0},
      {"2147483647", 2147483647},                {"2147483648", -1},     {"99999999999", -1},
      {"1e999", -1},     {"-700", -1},           {"7.5", -1},            {"seven", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string sat = std::string(c.first) + " 0 1 0\n@7 unknown 12 ACIS 7.0 NT 24 Mon Jan 01 "
                            "00:00:00 2000\n1 9.9999999999999995e-07 1e-10\nEnd-of-ACIS-data\n";
    EXPECT_EQ(kvmodeler::readSatModel(sat).version, c.version);
    int version = -7;
    EXPECT_EQ(kvmodeler::readVersion(c.first, version), c.version >= 0);
    EXPECT_EQ(version, c.version >= 0 ? c.version : -7);
  }
}

// A spline net of a degree the geometry library cannot evaluate is not read.
TEST(ModelerRecords, SplineNetsPastDegree31AreNotRead) {
  struct Case {
    int du, dv;
    bool ok;
  };
  const Case cases[] = {{1, 1, true}, {31, 1, true}, {1, 31, true}, {32, 1, false},
                        {1, 32, false}, {50, 1, false}, {200, 200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.du << " x " << c.dv);
    std::string text = "$-1 -1 $-1 forward { exactsur full nubs " + std::to_string(c.du) + " " +
                       std::to_string(c.dv) + " open open none none 2 2 0 " + std::to_string(c.du) +
                       " 1 " + std::to_string(c.du) + " 0 " + std::to_string(c.dv) + " 1 " +
                       std::to_string(c.dv);
    for (int j = 0; j <= c.dv; ++j)
      for (int i = 0; i <= c.du; ++i) text += " " + std::to_string(i) + " " + std::to_string(j) + " 0";
    text += " } I I I I";
    kvmodeler::SatRecord record;
    record.keyword = "spline-surface";
    record.text = text;
    kvmodeler::SplineNet net;
    EXPECT_EQ(kvmodeler::readSplineNet(record.tokens(), net), c.ok);
    if (c.ok) {
      EXPECT_EQ(net.count[0], c.du + 1);
      EXPECT_EQ(net.count[1], c.dv + 1);
    }
  }
}

}  // namespace
