// Surfaces of a drawing, kept as ACIS SAT text.
#pragma once

#include <string>

#include "dbmain.h"

class AcDbSurface : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDbSurface)
 public:
  AcDbSurface() = default;
  explicit AcDbSurface(const std::string& satText) : mSat(satText) {}
  // The whole SAT text: header, records and the end marker.
  const std::string& satText() const { return mSat; }
  Acad::ErrorStatus setSatText(const std::string& satText);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
  // From the modeller data: the first spline surface's control net, or planes only.
  // eNotApplicable when the data does not say.
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& type) const override;

 private:
  std::string mSat;
};
