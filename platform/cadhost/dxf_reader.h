// Opens a DXF drawing (ASCII, release 2000 to 2010) into the host's drawing database.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dbmain.h"

struct DxfDrawing {
  // Model-space entities that became entities of the database, by their handle (upper
  // case, without leading zeros), and the first surface among them.
  std::map<std::string, AcDbObjectId> entities;
  AcDbObjectId firstSurface;
  // Model-space entities this host does not carry: their kind (and why), by handle,
  // and how many of each, in the order they first appear.
  std::map<std::string, std::string> skipped;
  std::vector<std::pair<std::string, int>> skippedKinds;
};

// Reads the drawing's layers and model space into the database, in file order. False,
// with one sentence saying why, for a file that is not such a drawing: binary, truncated,
// malformed, of another release, or with modeller data in binary form.
bool readDxf(const std::string& text, AcDbDatabase* db, DxfDrawing& drawing, std::string& error);

// A line of modeller data as DXF keeps it, back to SAT text.
std::string decodeSatLine(const std::string& line);

// Appends a new entity to the drawing's model space and closes it; its id.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent);

// A handle as the user or the file writes it, in the form the maps above use.
std::string normalHandle(const std::string& handle);
