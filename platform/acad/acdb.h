// Enumerations of the host's drawing database.
#pragma once

namespace AcDb {
enum OpenMode {
  kForRead = 0,
  kForWrite = 1,
  kForNotify = 2,
};

// What an entity's getPlane finds.
enum Planarity {
  kNonPlanar = 0,
  kPlanar = 1,
  kLinear = 2,
};

enum Poly3dType {
  k3dSimplePoly = 0,
  k3dQuadSplinePoly = 1,
  k3dCubicSplinePoly = 2,
};
}  // namespace AcDb

// Names of the standard block table records.
#define ACDB_MODEL_SPACE ACRX_T("*Model_Space")
#define ACDB_PAPER_SPACE ACRX_T("*Paper_Space")
