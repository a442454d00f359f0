// Opens a DXF drawing (ASCII, release 2000 to 2010) into the host's drawing database and
// keeps the file as it stands, so that it is saved again whole with what was added to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbmain.h"

// The file a drawing was read from, and where the writer adds to it (byte offsets into
// `text`, each at the start of a line).
struct DxfSource {
  static constexpr size_t npos = static_cast<size_t>(-1);
  std::string text;
  std::string version;   // $ACADVER
  std::string codepage;  // $DWGCODEPAGE, empty when the header names none
  std::string lineEnd = "\n";
  // The value line of $HANDSEED (its text, without the line end), or npos when the
  // header has none; then it is added before the group that ends the header.
  size_t seedBegin = npos, seedEnd = npos;
  size_t headerEnd = npos;
  // The first entity of the ENTITIES section (or its ENDSEC), where new entities go, and
  // the group that ends it; when the file has none, entitiesEnd is the start of the
  // section after the blocks (or the end of file), where a section is added for them.
  size_t entitiesBegin = npos, entitiesEnd = npos;
  bool hasEntities = false;
  // Above every handle the file uses and its $HANDSEED; 0 when the file uses the last.
  uint64_t nextHandle = 1;
  // The handle of model space's block record, as the file writes it.
  std::string modelSpace;
};

struct DxfDrawing {
  DxfSource source;
  // Model-space entities that became entities of the database, by handle, and how many
  // there are (also those without a handle). They come first in model space.
  std::unordered_map<uint64_t, AcDbObjectId> entities;
  size_t entityCount = 0;
  AcDbObjectId firstSurface;

  // Entities of the ENTITIES section this host does not read, in file order. They stay
  // in the drawing as they are; each costs a few words, whatever its kind.
  struct Unread {
    uint64_t handle;
    size_t typeAt;     // its type, in the source's text
    const char* why;   // why it is not read: "a kind cadhost does not read", ...
    uint32_t typeSize;
    bool named;        // the file gives it a handle
    bool paperSpace;
    // The handle as the user writes it, or "without a handle".
    std::string handleText() const;
  };
  std::vector<Unread> unread;

  // The unread entity of a handle, or null.
  const Unread* unreadEntity(uint64_t handle) const;
  // Its type ("TEXT"), and its type and why ("TEXT (a kind cadhost does not read)").
  std::string kindOf(const Unread& u) const;
  std::string reasonOf(const Unread& u) const;
  // Every reason with the number of unread entities it has, in the order they first
  // appear.
  std::vector<std::pair<std::string, size_t>> reasonCounts() const;

  std::unordered_map<uint64_t, size_t> unreadByHandle;
};

// Reads the drawing's layers and model space into the database, in file order, and keeps
// `text` in `drawing.source`. False, with one sentence saying why, for a file that is not
// such a drawing or that no reader could take back whole: binary, truncated, malformed,
// of another release, with modeller data in binary form, with a carriage return inside a
// value.
bool readDxf(std::string text, AcDbDatabase* db, DxfDrawing& drawing, std::string& error);

// A line of modeller data as DXF keeps it, back to SAT text.
std::string decodeSatLine(const std::string& line);

// Appends a new entity to the drawing's model space and closes it; its id.
AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent);

// A handle as the user or the file writes it (hexadecimal, any case, leading zeros).
// False for anything else.
bool parseHandle(const std::string& text, uint64_t& handle);
