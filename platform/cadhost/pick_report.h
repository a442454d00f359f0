// What became of the user's picks: which of them the command drew on the pattern, and
// how far each picked point or curve lies from the surface it was meant to lie on.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dbmain.h"

class AcGeSurface;

// The untrimmed surface of the first face of SAT text, as the host reads it from the
// modeller data: a plane, a cone or cylinder (elliptic ones too) or a B-spline surface.
class FaceSurface {
 public:
  FaceSurface();
  ~FaceSurface();
  // False when the first face's surface is of a kind or layout not measured here.
  bool read(const std::string& sat);
  // How far a point lies from the surface.
  double distanceTo(const AcGePoint3d& p) const;
  // Distances up to this count as on the surface: the modeller's own tolerance, or what
  // rounding leaves at the size of the point's coordinates, whichever is larger.
  double tolerance(const AcGePoint3d& p) const;

 private:
  enum Kind { kNone, kPlane, kCone, kSpline } mKind = kNone;
  double mResabs = 0.0;
  AcGePoint3d mRoot;
  AcGeVector3d mAxis, mMajor, mMinor;  // the minor axis has the minor radius as its length
  double mSine = 0.0, mCosine = 1.0;
  std::unique_ptr<AcGeSurface> mSpline;
};

// The largest distance from the surface of a picked point or of samples along a picked
// curve; negative for any other entity.
double pickDistance(const FaceSurface& surface, const AcDbEntity* pick, double& tolerance);

// The name DXF gives an entity's kind ("LINE").
std::string dxfKind(const AcDbEntity* ent);

struct PickCounts {
  int picked = 0;  // distinct entities picked
  int drawn = 0;   // of those, the ones the command drew something for
};

// Names on `err`, one line each, every pick that gave nothing on the pattern and every
// picked point or curve that lies off the surface. `made` are the entities the command
// added; `nameOf` says how the user knows a pick ("entity 3A").
PickCounts reportPicks(const std::vector<AcDbObjectId>& picks, const std::vector<AcDbObjectId>& made,
                       const AcDbObjectId& surface,
                       const std::function<std::string(const AcDbObjectId&)>& nameOf,
                       std::ostream& err);
