// A SAT text read and flattened the way the command does it, for the engine's tests.
#pragma once

#include <memory>
#include <string>

#include "sat_fixtures.h"
#include "sat_flattening.h"

namespace flatfix {

// The text read through a file (satfix::readText) and taken the command's road with the
// command's grid (takeSatFace, flattenSatFace): `f` is the engine, null when the face
// could not be taken; `ok` is what the road answered.
struct SatRun {
  std::unique_ptr<SatReader> reader;
  SatFace face;
  std::unique_ptr<SurfaceFlattener> f;
  bool ok = false;
  explicit SatRun(const std::string& text) : reader(satfix::readText(text)) {
    if (takeSatFace(*reader, face)) f = flattenSatFace(face, kCommandGridIntervals, ok);
  }
};

}  // namespace flatfix
