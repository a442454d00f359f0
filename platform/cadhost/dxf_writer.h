// Saves a drawing as a DXF file, release 2000, ASCII.
#pragma once

#include <ostream>
#include <string>

#include "dbmain.h"

// Writes the layers and the model space of the drawing: points, lines, circles, arcs,
// ellipses, splines, 3D polylines, solids and regions, and surfaces and bodies as BODY
// entities, each with its SAT text. Other kinds of entity are left out; their count is returned through
// `skipped`. False when the stream failed.
bool writeDxf(AcDbDatabase* db, std::ostream& out, int& skipped);

// The text of a SAT line as DXF keeps it in modeller data.
std::string encodeSatLine(const std::string& line);
