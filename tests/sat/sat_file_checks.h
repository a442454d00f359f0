// Checks of whole SAT files, shared by the runs over real files and over the files made
// for the tests in other modellers' layouts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sat_fixtures.h"

namespace satfiles {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline acis_face* firstFace(const SatReader& r) {
  for (EntityRecord* e : r.entities)
    if (e->type == kFaceType) return static_cast<acis_face*>(e);
  return nullptr;
}

// Coedges of each loop of the face, walked on the linked records; negative when a ring
// does not close.
inline std::vector<int> coedgeCounts(const acis_face* face, size_t limit) {
  std::vector<int> counts;
  for (const acis_loop* l = face->loop; l && counts.size() < limit; l = l->nextLoop) {
    int n = 0;
    const acis_coedge* c = l->coedge;
    while (c && n < 100000) {
      ++n;
      c = c->next;
      if (c == l->coedge) break;
    }
    counts.push_back(c ? n : -n);
  }
  return counts;
}

// What a file holds, counted independently from its text: faces, then the coedges of
// each loop of the first face, and the first face's surface keyword.
struct Counts {
  const char* file;
  size_t faces;
  std::vector<int> coedges;
  int surfaceSubtype;
};

// Every .sat file of the folder has its counts, and holds them.
inline void expectCounts(const std::string& dir, const std::vector<Counts>& cases) {
  size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".sat") ++seen;
  EXPECT_EQ(seen, cases.size()) << "a file without expected counts";
  for (const Counts& c : cases) {
    SCOPED_TRACE(c.file);
    auto r = satfix::readText(slurp(dir + "/" + c.file));
    size_t faces = 0;
    for (EntityRecord* e : r->entities) faces += e->type == kFaceType;
    EXPECT_EQ(faces, c.faces);
    acis_face* face = firstFace(*r);
    ASSERT_TRUE(face);
    EXPECT_EQ(coedgeCounts(face, 100), c.coedges);
    ASSERT_TRUE(face->surface);
    EXPECT_EQ(face->surface->subtype, c.surfaceSubtype);
    // The loop operations run on every file without failing hard.
    LoopList loops, params;
    r->getEdgeLoops(loops);
    r->getParamLoops(params);
    EXPECT_LE(loops.size(), c.coedges.size());
  }
}

// A writer that puts two tags after the attribute reference moves every analytic value
// by one token: the first face's cylinder does not read and no description of zeros is
// handed on; its circles keep their places as null entries.
inline void expectCylinderNotMadeUp(SatReader& r) {
  acis_face* face = firstFace(r);
  ASSERT_TRUE(face && face->surface);
  EXPECT_EQ(face->surface->error, kConeError);
  EXPECT_EQ(r.cone, nullptr);
  EXPECT_EQ(r.getSurfaceHolder(), nullptr);
  LoopList loops, params;
  r.getEdgeLoops(loops);
  for (const auto& loop : loops) {
    EXPECT_FALSE(loop.empty());
    for (const CurveHolder* h : loop) EXPECT_EQ(h, nullptr);
  }
  EXPECT_FALSE(r.getParamLoops(params));
}

// A face without any loop: no boundary, no cone, no spline.
inline void expectFaceWithoutLoop(SatReader& r) {
  LoopList loops;
  EXPECT_TRUE(r.getEdgeLoops(loops));
  EXPECT_TRUE(loops.empty());
  EXPECT_EQ(r.cone, nullptr);
  EXPECT_EQ(r.getSurfaceHolder(), nullptr);
}

// The text with its first spline block in the layout the reader reads: without the
// number that newer writers put after the sub-type.
inline std::string withoutNumberAfterExactsur(std::string text) {
  const std::string from = "{ exactsur 0 full", to = "{ exactsur full";
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace satfiles
