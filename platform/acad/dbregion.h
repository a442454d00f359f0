// Regions of a drawing: bounded planar areas, kept as ACIS SAT text.
#pragma once

#include <string>

#include "dbmain.h"

class AcDbRegion : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDbRegion)
 public:
  AcDbRegion() = default;
  explicit AcDbRegion(const std::string& satText) : mSat(satText) {}
  const std::string& satText() const { return mSat; }
  Acad::ErrorStatus setSatText(const std::string& satText);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  std::string mSat;
};
