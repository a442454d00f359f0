// The road from a SAT text to a flattened surface, in the command's order of steps.
#include "sat_flattening.h"

#include <utility>

#include "acutads.h"
#include "flatten_messages.h"

bool takeSatFace(SatReader& reader, SatFace& face) {
  if (!reader.getEdgeLoops(face.edgeLoops)) {
    acutPrintf(flatmsg::kUnreadableBoundary);
    return false;
  }
  // False whenever the text holds no spline surface or holds a cone: nothing to look at.
  reader.getParamLoops(face.paramLoops);
  face.holder = reader.getSurfaceHolder();
  face.cone = reader.getCone();
  face.apexLoop = reader.getApexLoop();
  if (!face.holder && !face.cone) {
    // The face's own surface record is there but its data was not taken in: say so rather
    // than name a surface type the face does not have.
    const acis_surface* surface = reader.getFaceSurface();
    if (surface && surface->subtype == acis_surface::kSpline) {
      acutPrintf(flatmsg::kUnreadableSpline);
      return false;
    }
    if (surface && surface->subtype == acis_surface::kCone) {
      acutPrintf(flatmsg::kUnreadableCone);
      return false;
    }
  }
  return true;
}

std::unique_ptr<SurfaceFlattener> flattenSatFace(const SatFace& face, int intervals,
                                                 bool& flattened) {
  auto engine = std::make_unique<SurfaceFlattener>(intervals, intervals, face.holder,
                                                   face.edgeLoops, face.paramLoops);
  engine->setApexLoop(face.apexLoop);
  if (!face.holder && face.cone) engine->setConeDescription(face.cone);
  flattened = engine->flatten();
  return engine;
}

SatFlattening::SatFlattening(const char* path) : reader_(std::make_unique<SatReader>(path)) {
  reader_->readSatFile();
}

SatFlattening::SatFlattening(std::unique_ptr<SatReader> reader) : reader_(std::move(reader)) {}

bool SatFlattening::flatten(int intervals) {
  if (!takeSatFace(*reader_, face_)) return false;
  bool flattened = false;
  engine_ = flattenSatFace(face_, intervals, flattened);
  return flattened;
}
