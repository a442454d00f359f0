// Saves a drawing as DXF: the file it was opened from, byte for byte, with the entities
// added to its model space since.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dbmain.h"
#include "dxf_reader.h"

struct DxfWriteReport {
  // The added entities written, and those refused, each with the reason.
  std::vector<AcDbObjectId> written;
  std::vector<std::pair<AcDbObjectId, std::string>> refused;
};

// Writes `source` as it was read, with the entities `added` (new entities of the
// drawing's model space, in that order, solids, regions, bodies and surfaces after the
// rest) at the start of its ENTITIES section: in its
// release and text encoding, owned by model space, with handles above every handle the
// file uses, and $HANDSEED raised past them. Points, lines, circles, arcs, ellipses,
// splines, 3D polylines, and solids, regions, bodies and surfaces with their SAT text
// (surfaces as bodies before release 2007) are written; an entity of another kind, or
// holding a number that is not finite or a text with a control character, is refused:
// nothing unreadable is written. False, with `error`, when the stream fails or the
// drawing has no handle left.
bool writeDxf(const DxfSource& source, const std::vector<AcDbObjectId>& added,
              std::ostream& out, DxfWriteReport& report, std::string& error);

// The text of a drawing of release 2010 (the last that keeps modeller data as SAT text)
// with nothing in it: what an input that is not a drawing is added to.
std::string blankDrawing();

// The text of a SAT line as DXF keeps it in modeller data.
std::string encodeSatLine(const std::string& line);
