// The road from the SAT text of one face to its flat pattern, written once for the
// command, the tests and the benchmarks: the reader, the face's loops and surface, the
// engine on them with the apex flag and the cone description, and flatten. Every road
// that ends without a pattern has printed the one line that says why.
#pragma once

#include <memory>

#include "sat_reader.h"
#include "surface_flattener.h"

// Grid intervals the command develops a general surface with, in u and in v.
constexpr int kCommandGridIntervals = 88;

// What the engine takes from a reader that has read its text: the boundary loops of the
// first face (their holders borrowed from the reader), its spline surface and its cone.
struct SatFace {
  LoopList edgeLoops;
  LoopList paramLoops;
  SurfaceHolder* holder = nullptr;  // the reader's, or null without a spline surface
  ConeDescription* cone = nullptr;  // the reader's, or null without a cone record
  bool apexLoop = false;            // a loop of the face lies at the cone's apex
};

// Appends the face's loops and takes its surface, cone and apex flag from the reader.
// False, with the line that says why, when the boundary cannot be read, or when the face
// has neither a spline surface nor a cone to develop because the record of its own
// surface, a spline or a cone, could not be read. A face on any other surface is no
// failure here: the engine refuses it.
bool takeSatFace(SatReader& reader, SatFace& face);

// The engine on the face, built as the command builds it: `intervals` in u and in v, the
// apex flag, then the cone description when there is no spline surface; flatten's result
// in `flattened`. The engine borrows the face's holders and cone, so the reader must
// outlive it. Never null.
std::unique_ptr<SurfaceFlattener> flattenSatFace(const SatFace& face, int intervals,
                                                 bool& flattened);

// One SAT file or text taken the whole road: the reader, the face and the engine, held
// together so that they go in the right order (the engine first, the reader last).
class SatFlattening {
 public:
  // Builds the reader on the file and reads it (readSatFile); nothing else yet, so that
  // the caller may do what belongs between reading and flattening.
  explicit SatFlattening(const char* path);
  // Takes over a reader that has read its text.
  explicit SatFlattening(std::unique_ptr<SatReader> reader);
  SatFlattening(const SatFlattening&) = delete;
  SatFlattening& operator=(const SatFlattening&) = delete;

  // takeSatFace, then flattenSatFace; once. False, with the line that says why, when the
  // face cannot be taken (no engine is built) or flatten fails (the engine stays).
  bool flatten(int intervals = kCommandGridIntervals);

  // The reader, for what the caller wants of the text besides the face.
  SatReader& reader() { return *reader_; }
  const SatFace& face() const { return face_; }
  // The engine; null until flatten has built one.
  SurfaceFlattener* engine() const { return engine_.get(); }

 private:
  std::unique_ptr<SatReader> reader_;
  SatFace face_;
  std::unique_ptr<SurfaceFlattener> engine_;
};
