// Bodies of a drawing, kept as ACIS SAT text, and the SAT export of the host.
#pragma once

#include <string>

#include "dbmain.h"

class AcDbBody : public AcDbEntity {
  ACRX_DECLARE_MEMBERS(AcDbBody)
 public:
  AcDbBody() = default;
  explicit AcDbBody(const std::string& satText) : mSat(satText) {}
  const std::string& satText() const { return mSat; }
  Acad::ErrorStatus setSatText(const std::string& satText);
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;

  // Writes the SAT text of the entities (surfaces, solids, regions or bodies) to the file. Windows drive
  // paths go through the platform's drive mapping; a folder that does not exist gives
  // eFileAccessErr and no file. Only one entity per file is supported here
  // (eNotImplementedYet for more).
  static Acad::ErrorStatus acisOut(const ACHAR* fileName, const AcDbVoidPtrArray& ents);

 private:
  std::string mSat;
};
