// cadhost: the CAD program the module runs in. Makes a drawing from a SAT file, loads the
// module, types its command, answers its prompts from the options and saves the drawing
// as DXF.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "acadhost.h"
#include "dbbody.h"
#include "dbelipse.h"
#include "dbents.h"
#include "dbregion.h"
#include "dbsol3d.h"
#include "dbspline.h"
#include "geplane.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drivemap.h"
#include "dxf_reader.h"
#include "dxf_writer.h"
#include "leftovers.h"
#include "modeler_records.h"
#include "pick_report.h"
#include "textconv.h"

namespace fs = std::filesystem;

namespace {

// Exit statuses, as --help lists them.
constexpr int kDrawn = 0;
constexpr int kInternalError = 1;
constexpr int kUsageError = 2;
constexpr int kNothingDrawn = 3;
constexpr int kPlanarSurface = 4;
constexpr int kNotWritten = 5;

// The module's hand-off file, named as the module names it; its folder is the install
// folder that the module's installer would have made.
const char kHandOffFile[] = "C:\\Program Files\\Morvanta\\Plenvar For AutoCAD\\buffer.sat";

const char kUsage[] =
    "usage: cadhost INPUT.sat -o OUTPUT.dxf [options]\n"
    "       cadhost DRAWING.dxf -o OUTPUT.dxf [options]\n"
    "A SAT file becomes a surface entity of a new drawing of release 2010, which can be\n"
    "given back as input. A DXF drawing (ASCII, release 2000 to 2010) is saved again as it\n"
    "is, in its own release, with the pattern added to its model space. Its model space's\n"
    "lines, arcs, circles, ellipses, splines, polylines, points, surfaces, solids, regions\n"
    "and bodies can be picked; a picked entity of another kind, or in paper space, is\n"
    "named on the error stream. A drawing is known by its content too: a DWG file is\n"
    "refused whatever its name, and a byte-order mark before a DXF drawing is allowed.\n"
    "\n"

    "  --surface HANDLE   the drawing's entity picked at the first prompt (default: its\n"
    "                     first surface); only surface entities (release 2007 and later)\n"
    "                     are developed: the command refuses a solid, region or body\n"
    "  --pick HANDLE      pick the drawing's entity at the second prompt (repeatable; a\n"
    "                     handle given twice is one pick)\n"
    "  --module PATH      the application to load (default: kelvarno.arx beside cadhost)\n"
    "  --command NAME     the command to type (default: plenvar)\n"
    "  --drive-root DIR   an existing folder that plays the drives, left as it was found,\n"
    "                     also when a signal stops the run (default: a fresh temporary one)\n"
    "  --point X,Y,Z      add a point to the drawing and pick it at the second prompt\n"
    "  --pick-all         pick every entity but the surface at the second prompt\n"
    "\n"
    "OUTPUT is replaced only when the command drew something. A link is followed to the\n"
    "file it names; the input itself, a folder, a device, a FIFO, a read-only file, a\n"
    "file in a read-only folder and \"-\" (the standard output shows the command line)\n"
    "are refused.\n"
    "\n"
    "The last line says how many curves and points were drawn, and how many of the picked\n"
    "entities are on the pattern. A picked entity that gave nothing, and a picked point or\n"
    "curve farther from the surface than the modeller's tolerance (with its distance), are\n"
    "named on the error stream.\n"
    "\n"
    "exit status:\n"
    "  0  a pattern was drawn and OUTPUT written\n"
    "  1  an internal fault\n"
    "  2  a mistake in the command line or the input; nothing was run or written\n"
    "  3  the command ran and drew nothing; OUTPUT was not written\n"
    "  4  the surface is planar: there is nothing to develop; OUTPUT was not written\n"
    "  5  the command drew a pattern but OUTPUT could not be written (disk full, a file\n"
    "     size limit, a rename refused); OUTPUT is as it was\n"
    "A run stopped by a signal (Ctrl-C, kill, a closed output pipe) leaves no file behind\n"
    "and ends by that signal.\n";

struct Options {
  std::string input, output, module, command = "plenvar", driveRoot;
  std::vector<AcGePoint3d> points;
  std::vector<std::string> pointTexts;  // as given, to name them by
  bool pickAll = false;
  std::string surfaceHandle;
  std::vector<std::string> pickHandles;
};

// One clear message for a user's mistake.
struct UsageError {
  std::string message;
};

bool parsePoint(const std::string& text, AcGePoint3d& p) {
  double v[3];
  std::istringstream in(text);
  for (int i = 0; i < 3; ++i) {
    if (!(in >> v[i])) return false;
    char comma = 0;
    if (i < 2 && !(in >> comma && comma == ',')) return false;
  }
  std::string rest;
  if (in >> rest) return false;
  p.set(v[0], v[1], v[2]);
  return true;
}

std::string selfDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

Options parse(int argc, char** argv) {
  Options o;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw UsageError{std::string(argv[i]) + " needs a value"};
    return argv[++i];
  };
  // A handle never starts with "-": what follows there is the next option, not a value.
  auto handle = [&](int& i) -> std::string {
    if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-')
      throw UsageError{std::string(argv[i]) + " needs a value: the handle of an entity of the drawing"};
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-o" || a == "--output") {
      o.output = value(i);
    } else if (a == "--module") {
      o.module = value(i);
    } else if (a == "--command") {
      o.command = value(i);
    } else if (a == "--drive-root") {
      o.driveRoot = value(i);
    } else if (a == "--point") {
      std::string text = value(i);
      AcGePoint3d p;
      if (!parsePoint(text, p)) throw UsageError{"--point takes X,Y,Z, not \"" + text + "\""};
      o.points.push_back(p);
      o.pointTexts.push_back(text);
    } else if (a == "--pick-all") {
      o.pickAll = true;
    } else if (a == "--surface") {
      o.surfaceHandle = handle(i);
    } else if (a == "--pick") {
      o.pickHandles.push_back(handle(i));
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"unknown option " + a};
    } else if (o.input.empty()) {
      o.input = a;
    } else {
      throw UsageError{"more than one input: " + o.input + " and " + a};
    }
  }
  if (o.input.empty()) throw UsageError{"no input file"};
  if (o.output.empty()) throw UsageError{"no output file (-o OUTPUT.dxf)"};
  // The standard output carries the command line's transcript: a drawing there would be
  // mixed into it.
  if (o.output == "-")
    throw UsageError{"cannot write the drawing to the standard output (\"-o -\"), which shows "
                     "the command line; name a file"};
  if (o.command.empty()) throw UsageError{"--command needs a name"};
  if (o.module.empty()) o.module = selfDirectory() + "/kelvarno.arx";
  return o;
}

std::string extensionOf(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The whole file, read into one string of its size.
std::string readFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw UsageError{"cannot read " + path + ": is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read " + path + ": " + std::strerror(errno)};
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    in.read(&text[0], size);
    text.resize(static_cast<size_t>(in.gcount()));
  }
  // A file that grows while it is read, or has no size (a pipe): the rest as it comes.
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
  if (in.bad()) throw UsageError{"cannot read " + path};
  return text;
}

// A drawing in the native binary format: its release, "AC" and four digits, comes first.
bool isDwg(const std::string& text) {
  if (text.size() < 6 || text.compare(0, 2, "AC") != 0) return false;
  return std::all_of(text.begin() + 2, text.begin() + 6,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// DXF text starts with a group code 0 before "SECTION", or with a comment (999); the
// binary form names itself.
bool looksLikeDxf(const std::string& text, size_t from) {
  if (text.compare(from, 18, "AutoCAD Binary DXF") == 0) return true;
  auto line = [&](size_t& at) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string s = text.substr(at, std::min<size_t>(end - at, 64));
    at = end + 1;
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
  };
  size_t at = from;
  const std::string code = line(at);
  if (code == "999") return true;
  return code == "0" && at < text.size() && line(at) == "SECTION";
}

std::string checkedSat(const std::string& path, std::string sat) {
  // The first line of SAT text starts with its version number.
  size_t i = sat.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(sat[i])))
    throw UsageError{path + " is not SAT text"};
  // SAT text is printable ASCII in lines; anything else would end up in the drawing's
  // modeller data, which no reader could then decode.
  for (size_t k = 0; k < sat.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(sat[k]);
    if ((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\r' || c == '\n') continue;
    char where[80];
    std::snprintf(where, sizeof where, ": byte 0x%02X at offset %zu is not text", c, k);
    throw UsageError{path + " is not SAT text" + where};
  }
  // Readers take the version number as an int: one past that is no SAT text.
  int version = 0;
  const size_t end = std::min(sat.find_first_of(" \t\r\n", i), sat.size());
  if (!kvmodeler::readVersion(std::string_view(sat).substr(i, end - i), version))
    throw UsageError{path + " is not SAT text: the version number that opens it is not a whole "
                            "number from 0 to " + std::to_string(INT_MAX)};
  return sat;
}

std::string folderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  return dir.empty() ? std::string(".") : dir;
}

// The file the drawing will replace: the output path, or the file a link there names.
// Refuses what writing must not touch: the input, anything but a regular file, a file or
// folder whose mode forbids writing (checked on the mode, since root may write anyway).
std::string outputTarget(const std::string& output, const std::string& input) {
  const std::string refused = "cannot write " + output + ": ";
  std::string target = output;
  struct stat st;
  if (::lstat(output.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = ::realpath(output.c_str(), nullptr);
    if (!real)
      throw UsageError{refused + (errno == ENOENT ? std::string("it is a link to a missing file")
                                                  : std::string(std::strerror(errno)))};
    target = real;
    std::free(real);
  }
  if (::stat(target.c_str(), &st) == 0) {
    struct stat in;
    if (::stat(input.c_str(), &in) == 0 && in.st_dev == st.st_dev && in.st_ino == st.st_ino)
      throw UsageError{refused + "it is the input file"};
    if (S_ISDIR(st.st_mode)) throw UsageError{refused + "is a directory"};
    if (!S_ISREG(st.st_mode))
      throw UsageError{refused + "it is not a regular file (a device, FIFO or socket)"};
    if (!(st.st_mode & S_IWUSR)) throw UsageError{refused + "the file is read-only"};
  } else if (errno != ENOENT) {
    throw UsageError{refused + std::strerror(errno)};
  }
  const std::string dir = folderOf(target);
  if (::stat(dir.c_str(), &st) != 0) throw UsageError{refused + std::strerror(errno)};
  if (!S_ISDIR(st.st_mode)) throw UsageError{refused + dir + " is not a folder"};
  if (!(st.st_mode & S_IWUSR)) throw UsageError{refused + "the folder " + dir + " is read-only"};
  return target;
}

// The output is written beside its final place and renamed over it at the end, so that a
// failed or stopped run leaves nothing half-written there, and nothing beside it.
class OutputFile {
 public:
  explicit OutputFile(const std::string& target, const std::string& shown) : mPath(target) {
    std::string pattern = folderOf(target) + "/." + fs::path(target).filename().string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw UsageError{"cannot write " + shown + ": " + std::strerror(errno)};
    mTemp = name.data();
    mSlot = addLeftover(mTemp, false);
    // mkstemp makes the file private; a replaced drawing keeps its permissions, a new
    // one gets the usual ones.
    struct stat st;
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
  }
  ~OutputFile() {
    if (!mTemp.empty()) ::unlink(mTemp.c_str());
    dropLeftover(mSlot);
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  const std::string& tempPath() const { return mTemp; }
  bool commit() {
    if (::rename(mTemp.c_str(), mPath.c_str()) != 0) return false;
    mTemp.clear();
    dropLeftover(mSlot);
    mSlot = -1;
    return true;
  }

 private:
  std::string mPath, mTemp;
  int mSlot = -1;
};

// The folder that plays the drives, with the module's install folder in it. A folder of
// our own making is removed at the end; a folder the user named is left as it was found:
// the levels of the install folder made here and the hand-off file go again, and a
// hand-off file that was there already gets its content back.
class DriveRoot {
 public:
  explicit DriveRoot(const std::string& given) {
    if (given.empty()) {
      // The temporary folder as POSIX names it; one that is missing or no folder is a
      // mistake of the environment, which the folder's making reports.
      const char* tmp = std::getenv("TMPDIR");
      const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cadhost-drives-XXXXXX";
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      if (!::mkdtemp(name.data()))
        throw UsageError{std::string("cannot make a drive folder: ") + std::strerror(errno)};
      mRoot = name.data();
      mOwned = true;
      mSlots.push_back(addLeftover(mRoot, true));
    } else {
      // Only the install folder is made: a root that is not there is a mistyped name.
      struct stat st;
      if (::stat(given.c_str(), &st) != 0)
        throw UsageError{"cannot use drive root " + given + ": " + std::strerror(errno)};
      if (!S_ISDIR(st.st_mode))
        throw UsageError{"cannot use drive root " + given + ": it is not a folder"};
      mRoot = given;
    }
    // The hand-off file's local name comes from the platform's drive mapping, as the
    // module's comes. Each level of the install folder that is made here, then the file,
    // so that a signal removes them innermost first; the root and what holds it are there.
    setHostDriveRoot(mRoot);
    const fs::path buffer = hostFilePath(kHandOffFile);
    fs::path level;
    for (const auto& part : buffer.parent_path()) {
      level /= part;
      std::error_code ec;
      if (fs::is_directory(level, ec)) continue;
      if (!fs::create_directory(level, ec) || ec) {
        undo();
        throw UsageError{"cannot use drive root " + mRoot + ": " +
                         (ec ? ec.message() : std::string("cannot make ") + level.string())};
      }
      mMade.push_back(level.string());
      mSlots.push_back(addLeftover(level.string(), true));
    }
    mBuffer = buffer.string();
    std::ifstream old(mBuffer, std::ios::binary);
    if (old) {
      std::stringstream text;
      text << old.rdbuf();
      mOldBuffer = text.str();
      mHadBuffer = true;
      // A signal gives the user's file its content back as well.
      mSlots.push_back(addRestore(mBuffer, mOldBuffer.data(), mOldBuffer.size()));
    } else {
      mSlots.push_back(addLeftover(mBuffer, false));
    }
  }
  ~DriveRoot() { undo(); }
  DriveRoot(const DriveRoot&) = delete;
  DriveRoot& operator=(const DriveRoot&) = delete;
  const std::string& path() const { return mRoot; }

 private:
  void undo() {
    std::error_code ec;
    if (mOwned) {
      fs::remove_all(mRoot, ec);
    } else {
      if (mHadBuffer)
        std::ofstream(mBuffer, std::ios::binary | std::ios::trunc) << mOldBuffer;
      else if (!mBuffer.empty())
        fs::remove(mBuffer, ec);
      for (auto it = mMade.rbegin(); it != mMade.rend(); ++it) fs::remove(*it, ec);
    }
    for (int slot : mSlots) dropLeftover(slot);
    mSlots.clear();
    mMade.clear();
    mBuffer.clear();
    mOwned = mHadBuffer = false;
  }

  std::string mRoot, mBuffer, mOldBuffer;
  bool mOwned = false, mHadBuffer = false;
  std::vector<std::string> mMade;
  std::vector<int> mSlots;
};

std::string counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the command added to model space: curves, points and anything else.
struct Drawn {
  int curves = 0, points = 0, others = 0;
  std::vector<AcDbObjectId> ids;
  int total() const { return curves + points + others; }
};

Drawn drawnSince(AcDbDatabase* db, const std::vector<AcDbObjectId>& before,
                 const std::vector<AcDbObjectId>& leftOut = {}) {
  Drawn d;
  std::vector<AcDbObjectId> old = before;
  old.insert(old.end(), leftOut.begin(), leftOut.end());
  std::sort(old.begin(), old.end());
  for (const AcDbObjectId& id : kvhost::modelSpaceIds(db)) {
    if (std::binary_search(old.begin(), old.end(), id)) continue;
    d.ids.push_back(id);
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) {
      ++d.others;
      continue;
    }
    if (AcDbCurve::cast(ent))
      ++d.curves;
    else if (AcDbPoint::cast(ent))
      ++d.points;
    else
      ++d.others;
    ent->close();
  }
  return d;
}

bool isPlanar(AcDbObjectId surface) {
  AcDbEntity* ent = nullptr;
  if (acdbOpenAcDbEntity(ent, surface, AcDb::kForRead) != Acad::eOk) return false;
  AcGePlane plane;
  AcDb::Planarity type = AcDb::kNonPlanar;
  const bool planar = ent->getPlane(plane, type) == Acad::eOk && type == AcDb::kPlanar;
  ent->close();
  return planar;
}

// A kind's name with the article it takes read out: a name said as a word goes by its
// first letter ("an ARC", "an INSERT", "a LINE", "a SPLINE"), "un" is said as in
// "under" ("an UNDERLAY"), and a letter said by its name before a consonant starts with
// a vowel sound ("an MTEXT", "an LWPOLYLINE", "an XLINE"); a digit is said as a number
// ("a 3DSOLID").
std::string withArticle(const std::string& kind) {
  auto letter = [&](size_t i) { return i < kind.size() ? kind[i] : '\0'; };
  auto consonant = [&](size_t i) {
    return std::isalpha(static_cast<unsigned char>(letter(i))) && !std::strchr("AEIOUY", letter(i));
  };
  const char first = letter(0);
  const bool an = (first != '\0' && std::strchr("AEIO", first)) ||
                  (first == 'U' && consonant(1) && consonant(2)) ||
                  (first != '\0' && std::strchr("LMRX", first) && consonant(1));
  return (an ? "an " : "a ") + kind;
}

bool isModellerKind(const std::string& kind) {
  static const char* const kinds[] = {"SURFACE",       "EXTRUDEDSURFACE", "LOFTEDSURFACE",
                                      "REVOLVEDSURFACE", "SWEPTSURFACE",  "PLANESURFACE",
                                      "NURBSURFACE",   "3DSOLID",         "REGION",
                                      "BODY"};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// The entity of a drawing named by a handle on the command line: an entity cadhost
// read, or (when `unread` is given) one it did not read, added there.
AcDbObjectId entityOf(const DxfDrawing& drawing, const std::string& handle,
                      const std::string& input,
                      std::vector<const DxfDrawing::Unread*>* unread = nullptr) {
  uint64_t h = 0;
  if (parseHandle(handle, h)) {
    auto found = drawing.entities.find(h);
    if (found != drawing.entities.end()) return found->second;
    if (const DxfDrawing::Unread* u = drawing.unreadEntity(h)) {
      if (!unread)
        throw UsageError{"entity " + handle + " of " + input + " is " +
                         withArticle(drawing.reasonOf(*u)) + ", which cadhost cannot pick"};
      // A handle given twice is one pick.
      if (std::find(unread->begin(), unread->end(), u) == unread->end()) unread->push_back(u);
      return AcDbObjectId();
    }
  }
  throw UsageError{"no model-space entity with handle " + handle + " in " + input};
}

// Picked entities that cadhost could not hand to the command: one line per kind and
// reason, naming them by handle.
void sayUnpicked(const DxfDrawing& drawing, const std::vector<const DxfDrawing::Unread*>& unread) {
  constexpr size_t kNamed = 20;  // handles named per line; the rest are counted
  std::vector<std::pair<std::string, std::vector<const DxfDrawing::Unread*>>> byReason;
  std::unordered_map<std::string, size_t> index;
  for (const DxfDrawing::Unread* u : unread) {
    const std::string reason = drawing.reasonOf(*u);
    auto found = index.emplace(reason, byReason.size());
    if (found.second) byReason.emplace_back(reason, std::vector<const DxfDrawing::Unread*>());
    byReason[found.first->second].second.push_back(u);
  }
  for (const auto& [reason, list] : byReason) {
    std::string line = "cadhost: cannot pick " + std::to_string(list.size()) + " " + reason + ":";
    for (size_t i = 0; i < list.size() && i < kNamed; ++i) line += (i ? ", " : " ") + list[i]->handleText();
    if (list.size() > kNamed) line += " and " + std::to_string(list.size() - kNamed) + " more";
    std::cerr << line << "\n";
  }
}

// The entity named to be developed. Solids, regions and bodies go to the command, which
// has its own word for them; anything that is no modeller entity at all is a mistake of
// the command line.
AcDbObjectId surfaceOf(const DxfDrawing& drawing, const std::string& handle,
                       const std::string& input) {
  uint64_t h = 0;
  const DxfDrawing::Unread* unread = parseHandle(handle, h) ? drawing.unreadEntity(h) : nullptr;
  if (unread) {
    const std::string kind = drawing.kindOf(*unread);
    if (!isModellerKind(kind)) throw UsageError{"entity " + handle + " is " + withArticle(kind) + ", not a surface"};
  }
  const AcDbObjectId id = entityOf(drawing, handle, input);
  AcDbEntity* ent = nullptr;
  if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) return id;
  const std::string kind = dxfKind(ent);
  ent->close();
  if (!isModellerKind(kind)) throw UsageError{"entity " + handle + " is " + withArticle(kind) + ", not a surface"};
  return id;
}

// What a drawing without a surface holds instead: "3 solids, 1 region", or "".
std::string modellerEntities(AcDbDatabase* db) {
  int solids = 0, regions = 0, bodies = 0;
  for (const AcDbObjectId& id : kvhost::modelSpaceIds(db)) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) continue;
    solids += AcDb3dSolid::cast(ent) != nullptr;
    regions += AcDbRegion::cast(ent) != nullptr;
    bodies += AcDbBody::cast(ent) != nullptr;
    ent->close();
  }
  std::string held;
  auto add = [&](int n, const char* one, const char* many) {
    if (n > 0) held += (held.empty() ? "" : ", ") + counted(n, one, many);
  };
  add(solids, "solid", "solids");
  add(regions, "region", "regions");
  add(bodies, "body", "bodies");
  return held;
}

// A surface without a face gives the command nothing to develop.
bool holdsFace(const std::string& sat) { return kvmodeler::readSatModel(sat).firstFace() != nullptr; }
const char kHoldsNoFace[] = " holds no face: there is no surface to develop";

std::string hexHandle(uint64_t handle) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
  return text;
}

std::string handleOf(const DxfDrawing& drawing, const AcDbObjectId& id) {
  for (const auto& e : drawing.entities)
    if (e.second == id) return hexHandle(e.first);
  return "without a handle";
}

// The surface and the picks: a new drawing with the SAT file's surface, or the drawing
// as it was saved. Picks are handed to the second prompt in the order given; `names` says
// how the user knows each entity that can be picked.
AcDbObjectId openInput(const Options& o, DxfDrawing& drawing, std::vector<AcDbObjectId>& picks,
                       std::map<AcDbObjectId, std::string>& names, size_t& unusable) {
  std::string text = readFile(o.input);
  // Whatever its name says.
  if (isDwg(text))
    throw UsageError{o.input + " is a DWG file: DWG drawings cannot be read; save the drawing as "
                     "DXF (2000 to 2010)"};
  // Editors on Windows may start a text file with a byte-order mark.
  const size_t bom = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  const bool dxf = extensionOf(o.input) == ".dxf" || looksLikeDxf(text, bom);
  if (dxf) text.erase(0, bom);
  AcDbDatabase* db = kvhost::newDrawing(kvUtf8ToWide(fs::path(o.input).filename().string()).c_str());
  AcDbObjectId surface;
  std::vector<const DxfDrawing::Unread*> unread;
  if (!dxf) {
    if (!o.surfaceHandle.empty() || !o.pickHandles.empty())
      throw UsageError{"--surface and --pick name entities of a drawing, and " + o.input +
                       " is a SAT file"};
    std::string sat = checkedSat(o.input, std::move(text));
    if (!holdsFace(sat)) throw UsageError{o.input + kHoldsNoFace};
    std::string error;
    if (!readDxf(blankDrawing(), db, drawing, error))
      throw std::runtime_error("the blank drawing cannot be read: " + error);
    surface = appendToModelSpace(db, new AcDbSurface(std::move(sat)));
  } else {
    std::string error;
    if (!readDxf(std::move(text), db, drawing, error))
      throw UsageError{"cannot read the drawing " + o.input + ": " + error};
    std::string notRead;
    for (const auto& [reason, count] : drawing.reasonCounts())
      notRead += (notRead.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
    if (!o.surfaceHandle.empty()) {
      surface = surfaceOf(drawing, o.surfaceHandle, o.input);
    } else if (drawing.firstSurface.isNull()) {
      // Releases 2000 and 2004 have no surface entity: their modeller entities are
      // solids, regions and bodies, which the command does not take.
      const std::string held = modellerEntities(db);
      if (!held.empty())
        throw UsageError{o.input + " holds " + held +
                         ": only surface entities, release 2007 and later, can be developed"};
      throw UsageError{o.input + " holds no surface entity in model space" +
                       (notRead.empty() ? std::string() : " that cadhost reads (not read: " + notRead + ")")};
    } else {
      surface = drawing.firstSurface;
    }
    AcDbEntity* ent = nullptr;
    if (acdbOpenAcDbEntity(ent, surface, AcDb::kForRead) == Acad::eOk) {
      const std::string* sat = AcDbSurface::cast(ent) ? kvhost::modellerText(ent) : nullptr;
      const bool faceless = sat && !holdsFace(*sat);
      ent->close();
      if (faceless)
        throw UsageError{"the surface " + handleOf(drawing, surface) + " of " + o.input +
                         kHoldsNoFace};
    }
    // A handle given twice is one pick, as a selection holds each entity once: it would
    // be drawn twice else, and a cutter would cut it twice.
    std::set<AcDbObjectId> picked;
    for (const std::string& h : o.pickHandles) {
      AcDbObjectId id = entityOf(drawing, h, o.input, &unread);
      if (!id.isNull() && picked.insert(id).second) picks.push_back(id);
    }
    for (const auto& e : drawing.entities) names[e.second] = "entity " + hexHandle(e.first);
  }
  for (size_t k = 0; k < o.points.size(); ++k) {
    picks.push_back(appendToModelSpace(db, new AcDbPoint(o.points[k])));
    names[picks.back()] = "the point " + o.pointTexts[k];
  }
  if (o.pickAll) {
    picks.clear();
    unread.clear();
    for (const AcDbObjectId& id : kvhost::modelSpaceIds(db))
      if (id != surface) picks.push_back(id);
    for (const DxfDrawing::Unread& u : drawing.unread)
      if (!u.paperSpace) unread.push_back(&u);
  }
  sayUnpicked(drawing, unread);
  // They were picked all the same: the last line counts them among the picks.
  unusable = unread.size();
  return surface;
}

// A new entity the writer refused, as the user reads it ("a SPLINE").
std::string describeRefused(const AcDbObjectId& id) {
  AcDbEntity* ent = nullptr;
  if (acdbOpenAcDbEntity(ent, id, AcDb::kForRead) != Acad::eOk) return "an entity";
  const std::string kind = dxfKind(ent);
  ent->close();
  return withArticle(kind);
}

int run(const Options& o) {
  const std::string target = outputTarget(o.output, o.input);
  std::vector<AcDbObjectId> picks;
  DxfDrawing drawing;
  std::map<AcDbObjectId, std::string> names;
  size_t unusable = 0;
  AcDbObjectId surface = openInput(o, drawing, picks, names, unusable);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  OutputFile output(target, o.output);
  DriveRoot drives(o.driveRoot);

  const std::vector<AcDbObjectId> before = kvhost::modelSpaceIds(db);

  // The user picks the surface, then the points and curves (or presses Enter).
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  kvhost::queueSelection(picks.empty() ? kvhost::Selection::enter()
                                       : kvhost::Selection::objects(picks));
  kvhost::setTranscriptEcho(true);
  // What the command makes while a pick is open it makes for that pick. The surface is
  // open all along, so it is not watched.
  std::vector<AcDbObjectId> watched;
  for (const AcDbObjectId& id : picks)
    if (id != surface) watched.push_back(id);
  kvhost::watchOpenings(watched);

  std::string error;
  if (!kvhost::loadApplication(o.module, error)) throw UsageError{error};
  std::wstring command = kvUtf8ToWide(o.command);
  bool known = kvhost::typeCommand(command.c_str());
  std::string unloadError;
  bool unloaded = kvhost::unloadApplication(o.module, unloadError);
  kvhost::setTranscriptEcho(false);
  kvhost::watchOpenings({});
  if (!kvhost::transcript().empty() && kvhost::transcript().back() != L'\n') std::cout << "\n";
  std::cout.flush();
  if (!known) throw UsageError{"Unknown command \"" + o.command + "\"."};
  if (!unloaded) std::cerr << "cadhost: " << unloadError << "\n";

  // Only a drawing the command added to is saved: a run that drew nothing says so and
  // leaves the output as it was.
  Drawn drawn = drawnSince(db, before);
  if (drawn.total() == 0) {
    if (isPlanar(surface)) {
      std::cerr << "cadhost: the surface is planar: there is nothing to develop; no pattern was "
                   "drawn and "
                << o.output << " was not written\n";
      return kPlanarSurface;
    }
    std::cerr << "cadhost: no pattern was drawn; " << o.output << " was not written\n";
    return kNothingDrawn;
  }

  PickCounts picked = reportPicks(
      picks, drawn.ids, surface,
      [&](const AcDbObjectId& id) {
        auto name = names.find(id);
        return name != names.end() ? name->second : std::string("an entity without a handle");
      },
      std::cerr);
  picked.picked += static_cast<int>(unusable);

  // From here on the command has run: a failure to save is not a mistake of the command
  // line, and says that the pattern is lost.
  auto notWritten = [&](int error) {
    std::cerr << "cadhost: the command drew a pattern, but " << o.output << " was not written: "
              << (error ? std::strerror(error) : "the write failed") << "\n";
    return kNotWritten;
  };
  // The drawing as it was read, with what was added to its model space since.
  const std::vector<AcDbObjectId> all = kvhost::modelSpaceIds(db);
  const std::vector<AcDbObjectId> added(
      all.begin() + static_cast<long>(std::min(drawing.entityCount, all.size())), all.end());
  DxfWriteReport report;
  {
    errno = 0;
    std::ofstream out(output.tempPath(), std::ios::binary | std::ios::trunc);
    if (!out) return notWritten(errno);
    std::string why;
    const bool written = writeDxf(drawing.source, added, out, report, why);
    const int writeError = errno;
    if (!written) {
      if (writeError == 0 && !why.empty()) {
        std::cerr << "cadhost: the command drew a pattern, but " << o.output
                  << " was not written: " << why << "\n";
        return kNotWritten;
      }
      return notWritten(writeError);
    }
    errno = 0;
    out.close();
    if (!out) return notWritten(errno);
  }
  // Nothing unreadable goes into the drawing: what the writer refused is said, and left
  // out of the count.
  std::vector<AcDbObjectId> refused;
  for (const auto& r : report.refused) {
    std::cerr << "cadhost: " << describeRefused(r.first) << " the command drew was not written: "
              << r.second << "\n";
    refused.push_back(r.first);
  }
  drawn = drawnSince(db, before, refused);
  if (drawn.total() == 0) {
    std::cerr << "cadhost: no pattern was drawn; " << o.output << " was not written\n";
    return kNothingDrawn;
  }
  if (!output.commit()) return notWritten(errno);
  kvhost::closeDrawing();
  std::string what = counted(drawn.curves, "curve", "curves") + " and " +
                     counted(drawn.points, "point", "points");
  if (drawn.others > 0) what += " and " + counted(drawn.others, "other entity", "other entities");
  if (picked.picked > 0)
    what += " (" + std::to_string(picked.drawn) + " of " +
            counted(picked.picked, "picked entity", "picked entities") + " on the pattern)";
  std::cout << "cadhost: drew " << what << "; wrote " << o.output << "\n";
  return kDrawn;
}

}  // namespace

int main(int argc, char** argv) {
  installLeftoverCleanup();
  // Past a file size limit a write fails (and says so) instead of ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    Options o = parse(argc, argv);
    int rc = run(o);
    kvhost::closeDrawing();
    return rc;
  } catch (const UsageError& e) {
    kvhost::closeDrawing();
    std::cerr << "cadhost: " << e.message << "\n";
    if (argc <= 1) std::cerr << kUsage;
    return kUsageError;
  } catch (const std::exception& e) {
    kvhost::closeDrawing();
    std::cerr << "cadhost: " << e.what() << "\n";
    return kInternalError;
  }
}
