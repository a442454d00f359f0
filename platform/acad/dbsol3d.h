// Solids of a drawing, kept as ACIS SAT text.
#pragma once

#include <string>

#include "dbmain.h"

class AcDb3dSolid : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDb3dSolid)
 public:
  AcDb3dSolid() = default;
  explicit AcDb3dSolid(const std::string& satText) : mSat(satText) {}
  const std::string& satText() const { return mSat; }
  Acad::ErrorStatus setSatText(const std::string& satText);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

 private:
  std::string mSat;
};
