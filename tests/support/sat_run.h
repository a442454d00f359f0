// A SAT text read and flattened the way the command does it, for the engine's tests.
#pragma once

#include <memory>
#include <string>

#include "sat_fixtures.h"
#include "surface_flattener.h"

namespace flatfix {

struct SatRun {
  std::unique_ptr<SatReader> reader;
  LoopList edges, params;
  std::unique_ptr<SurfaceFlattener> f;
  bool ok = false;
  explicit SatRun(const std::string& text) {
    reader = satfix::readText(text);
    if (!reader->getEdgeLoops(edges)) return;
    reader->getParamLoops(params);
    SurfaceHolder* holder = reader->getSurfaceHolder();
    f = std::make_unique<SurfaceFlattener>(88, 88, holder, edges, params);
    f->setApexLoop(reader->apexLoop);
    if (!holder && reader->cone) f->setConeDescription(reader->cone);
    ok = f->flatten();
  }
};

}  // namespace flatfix
