// cadhost: the CAD program the module runs in. Makes a drawing from a SAT file, loads the
// module, types its command, answers its prompts from the options and saves the drawing
// as DXF.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "acadhost.h"
#include "dbents.h"
#include "dbsurf.h"
#include "dbsymtb.h"
#include "drivemap.h"
#include "dxf_writer.h"
#include "textconv.h"

namespace fs = std::filesystem;

namespace {

// Exit codes: a user's mistake, and a fault of the program or the module.
constexpr int kUsageError = 2;
constexpr int kInternalError = 1;

const char kInstallFolder[] = "C/Program Files/Morvanta/Plenvar For AutoCAD";

const char kUsage[] =
    "usage: cadhost INPUT.sat -o OUTPUT.dxf [options]\n"
    "  --module PATH      the application to load (default: kelvarno.arx beside cadhost)\n"
    "  --command NAME     the command to type (default: plenvar)\n"
    "  --drive-root DIR   the folder that plays the drives (default: a fresh temporary one)\n"
    "  --point X,Y,Z      add a point to the drawing and pick it at the second prompt\n"
    "  --pick-all         pick every entity but the surface at the second prompt\n";

struct Options {
  std::string input, output, module, command = "plenvar", driveRoot;
  std::vector<AcGePoint3d> points;
  bool pickAll = false;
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
    } else if (a == "--pick-all") {
      o.pickAll = true;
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
  if (o.command.empty()) throw UsageError{"--command needs a name"};
  if (o.module.empty()) o.module = selfDirectory() + "/kelvarno.arx";
  return o;
}

std::string readInput(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".dxf" || ext == ".dwg")
    throw UsageError{path + ": drawings cannot be read yet; give a SAT file"};
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw UsageError{"cannot read " + path + ": is a directory"};
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UsageError{"cannot read " + path + ": " + std::strerror(errno)};
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw UsageError{"cannot read " + path};
  std::string sat = text.str();
  // The first line of SAT text starts with its version number.
  size_t i = sat.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(sat[i])))
    throw UsageError{path + " is not SAT text"};
  return sat;
}

// The output is written beside its final place and renamed over it at the end, so that a
// failed run leaves nothing half-written there.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path) : mPath(path) {
    fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw UsageError{"cannot write " + path + ": is a directory"};
    std::string pattern = (dir / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw UsageError{"cannot write " + path + ": " + std::strerror(errno)};
    // mkstemp makes the file private; a drawing gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    mTemp = name.data();
  }
  ~OutputFile() {
    if (!mTemp.empty()) ::unlink(mTemp.c_str());
  }
  const std::string& tempPath() const { return mTemp; }
  bool commit() {
    if (::rename(mTemp.c_str(), mPath.c_str()) != 0) return false;
    mTemp.clear();
    return true;
  }

 private:
  std::string mPath, mTemp;
};

// The folder that plays the drives, with the module's install folder in it. A folder of
// our own making is removed at the end.
class DriveRoot {
 public:
  explicit DriveRoot(const std::string& given) {
    if (given.empty()) {
      std::string pattern = (fs::temp_directory_path() / "cadhost-drives-XXXXXX").string();
      std::vector<char> name(pattern.begin(), pattern.end());
      name.push_back('\0');
      if (!::mkdtemp(name.data()))
        throw UsageError{std::string("cannot make a drive folder: ") + std::strerror(errno)};
      mRoot = name.data();
      mOwned = true;
    } else {
      mRoot = given;
    }
    std::error_code ec;
    fs::create_directories(fs::path(mRoot) / kInstallFolder, ec);
    if (ec) throw UsageError{"cannot use drive root " + mRoot + ": " + ec.message()};
  }
  ~DriveRoot() {
    std::error_code ec;
    if (mOwned) fs::remove_all(mRoot, ec);
  }
  const std::string& path() const { return mRoot; }

 private:
  std::string mRoot;
  bool mOwned = false;
};

AcDbObjectId appendToModelSpace(AcDbDatabase* db, AcDbEntity* ent) {
  AcDbBlockTable* table = nullptr;
  db->getSymbolTable(table, AcDb::kForRead);
  AcDbBlockTableRecord* model = nullptr;
  table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite);
  table->close();
  AcDbObjectId id;
  model->appendAcDbEntity(id, ent);
  model->close();
  ent->close();
  return id;
}

int run(const Options& o) {
  std::string sat = readInput(o.input);
  OutputFile output(o.output);
  DriveRoot drives(o.driveRoot);
  setHostDriveRoot(drives.path());

  AcDbDatabase* db = kvhost::newDrawing(kvUtf8ToWide(fs::path(o.input).filename().string()).c_str());
  AcDbObjectId surface = appendToModelSpace(db, new AcDbSurface(sat));
  std::vector<AcDbObjectId> picks;
  for (const AcGePoint3d& p : o.points) picks.push_back(appendToModelSpace(db, new AcDbPoint(p)));
  if (o.pickAll) {
    picks.clear();
    AcDbBlockTable* table = nullptr;
    db->getSymbolTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* model = nullptr;
    table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForRead);
    table->close();
    AcDbBlockTableRecordIterator* it = nullptr;
    model->newIterator(it);
    for (; !it->done(); it->step()) {
      AcDbObjectId id;
      it->getEntityId(id);
      if (id != surface) picks.push_back(id);
    }
    delete it;
    model->close();
  }

  // The user picks the surface, then the points and curves (or presses Enter).
  kvhost::queueSelection(kvhost::Selection::objects({surface}));
  kvhost::queueSelection(picks.empty() ? kvhost::Selection::enter()
                                       : kvhost::Selection::objects(picks));
  kvhost::setTranscriptEcho(true);

  std::string error;
  if (!kvhost::loadApplication(o.module, error)) throw UsageError{error};
  std::wstring command = kvUtf8ToWide(o.command);
  bool known = kvhost::typeCommand(command.c_str());
  std::string unloadError;
  bool unloaded = kvhost::unloadApplication(o.module, unloadError);
  kvhost::setTranscriptEcho(false);
  if (!kvhost::transcript().empty() && kvhost::transcript().back() != L'\n') std::cout << "\n";
  std::cout.flush();
  if (!known) throw UsageError{"Unknown command \"" + o.command + "\"."};
  if (!unloaded) std::cerr << "cadhost: " << unloadError << "\n";

  int skipped = 0;
  {
    std::ofstream out(output.tempPath(), std::ios::binary | std::ios::trunc);
    if (!out || !writeDxf(db, out, skipped)) {
      std::cerr << "cadhost: cannot write " << o.output << "\n";
      return kUsageError;
    }
    out.close();
    if (!out) {
      std::cerr << "cadhost: cannot write " << o.output << "\n";
      return kUsageError;
    }
  }
  if (skipped > 0)
    std::cerr << "cadhost: " << skipped << " entities of kinds DXF output does not cover were left out\n";
  if (!output.commit()) {
    std::cerr << "cadhost: cannot write " << o.output << ": " << std::strerror(errno) << "\n";
    return kUsageError;
  }
  kvhost::closeDrawing();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
