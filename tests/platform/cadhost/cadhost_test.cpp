#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A small SAT text: the host program stores it as it stands and does not read it.
const char kSat[] =
    "700 0 1 0\n"
    "@33 Kelvarno host program test fixture 12 ACIS 7.0 NT 24 Mon Dec 14 06:00:00 2026\n"
    "1 9.9999999999999995e-07 1e-10\n"
    "body $-1 -1 $-1 $1 $-1 $-1 #\n"
    "lump $-1 -1 $-1 $-1 $2 $0 #\n"
    "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
    "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #\n"
    "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #\n"
    // Longer than a DXF line, with the letter whose code needs an escape at every offset.
    "attrib-name $-1 -1 $-1 $-1 $2 BC AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA #\n"
    "End-of-ACIS-data\n";

struct Result {
  int code = -1;    // the exit status, -1 when a signal ended the program
  int signal = 0;   // the signal that ended it
  std::string out, err;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a folder holds: for each path its kind, mode and content (or link target).
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st;
    ::lstat(it->path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode))
      what += fs::read_symlink(it->path()).string();
    else if (S_ISREG(st.st_mode))
      what += slurp(it->path());
    out[fs::relative(it->path(), root).string()] = what;
  }
  return out;
}

class CadhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = "kv-cadhost-" + std::to_string(::getpid()) + "-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::temp_directory_path() / name;
    io = fs::temp_directory_path() / (name + "-io");
    for (const fs::path& p : {dir, io}) {
      fs::remove_all(p);
      fs::create_directories(p);
    }
    // The host program's own temporary folders go here, where the tests can see them.
    tmp = io / "tmp";
    fs::create_directories(tmp);
    input = dir / "surface.sat";
    std::ofstream(input) << kSat;
  }
  void TearDown() override {
    // Folders a test made read-only must be writable again to be removed.
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory() && !e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
    fs::remove_all(io);
  }

  // Runs the host program with the arguments and the extra environment ("NAME=value").
  // With closedStdout its standard output is a pipe nobody reads any more.
  Result run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
             bool closedStdout = false) {
    const fs::path outFile = io / "stdout", errFile = io / "stderr";
    int pipeEnds[2] = {-1, -1};
    if (closedStdout && ::pipe(pipeEnds) != 0) return Result();
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("TMPDIR", tmp.c_str(), 1);
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      int out = closedStdout ? pipeEnds[1] : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (closedStdout) ::close(pipeEnds[0]);
      int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(KV_CADHOST));
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(KV_CADHOST, argv.data());
      ::_exit(127);
    }
    if (closedStdout) {
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    if (WIFEXITED(status)) r.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = closedStdout ? std::string() : slurp(outFile);
    r.err = slurp(errFile);
    return r;
  }

  // Temporary files beside outputs (hidden names) and temporary folders of the host.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename().string().rfind(".", 0) == 0) found.push_back(e.path().string());
    for (auto& e : fs::directory_iterator(tmp)) found.push_back(e.path().string());
    return found;
  }

  // The independent reader's verdict: empty when the file is sound (and matches the
  // expectations, when given).
  std::string checkDxf(const fs::path& dxf, const fs::path& expect = fs::path()) {
    std::string cmd = "/usr/bin/python3 " + quote(KV_CHECK_DXF) + " " + quote(dxf.string());
    if (!expect.empty()) cmd += " " + quote(expect.string());
    cmd += " >" + quote((io / "check").string()) + " 2>&1";
    int status = std::system(cmd.c_str());
    std::string report = slurp(io / "check");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return report.empty() ? "reader failed" : report;
    return "";
  }

  fs::path dir, io, tmp, input;
};

}  // namespace

TEST_F(CadhostTest, EveryEntityKindSurvivesTheRoundTripThroughEzdxf) {
  fs::path out = dir / "all.dxf";
  fs::path expect = dir / "expect.json";
  fs::path drives = dir / "drives";
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite", "--drive-root", drives.string(), "--point", "1,2,3", "--point",
                  "-4.5,0.25,1e-3"},
                 {"KV_EXPECT_JSON=" + expect.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The transcript shows both prompts, answered in their modes.
  EXPECT_NE(r.out.find("\n Pick the surface:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("prompts answered 5100 5100 with 1 and 2 objects"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("export status 0"), std::string::npos) << r.out;
  // The export went through the drive mapping into the install folder cadhost made.
  EXPECT_EQ(slurp(drives / "C/Program Files/Morvanta/Plenvar For AutoCAD/buffer.sat"), kSat);
  ASSERT_TRUE(fs::exists(expect));
  EXPECT_EQ(checkDxf(out, expect), "");
}

TEST_F(CadhostTest, WithoutPicksTheSecondPromptIsAnsweredWithEnter) {
  fs::path out = dir / "nopicks.dxf";
  fs::path expect = dir / "expect.json";
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "KVWRITE"},
                 {"KV_EXPECT_JSON=" + expect.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("prompts answered 5100 -5001 with 1 and 0 objects"), std::string::npos)
      << r.out;
  EXPECT_EQ(checkDxf(out, expect), "");
}

TEST_F(CadhostTest, TabsAndWindowsLineEndsInTheSatTextStillGiveAReadableDrawing) {
  // Other modellers separate tokens with tabs and end lines with CR LF.
  std::string text = kSat;
  std::string spaced;
  for (char c : text) spaced += c == ' ' ? std::string("\t") : c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(input, std::ios::binary | std::ios::trunc) << spaced;
  fs::path out = dir / "tabs.dxf";
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(checkDxf(out), "");
}

#ifdef KV_DEFAULT_MODULE
TEST_F(CadhostTest, APatternDrawnIsSavedAndNamedInTheLastLine) {
  fs::path out = dir / "pattern.dxf";
  Result r = run({std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat", "-o", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string last = "cadhost: drew 4 curves and 0 points; wrote " + out.string() + "\n";
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  EXPECT_EQ(checkDxf(out), "");
  // The drawing keeps the surface it was given.
  EXPECT_NE(slurp(out).find("\nBODY\n"), std::string::npos);
  EXPECT_TRUE(leftovers().empty());
}
#endif

TEST_F(CadhostTest, ALinkIsFollowedToTheFileItNames) {
  fs::path real = dir / "real.dxf", link = dir / "link.dxf";
  std::ofstream(real) << "an earlier drawing\n";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real.filename(), link);
  Result r = run({input.string(), "-o", link.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), real.filename());
  EXPECT_EQ(checkDxf(real), "");
  // The replaced drawing keeps its permissions.
  EXPECT_EQ(fs::status(real).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CadhostTest, UserMistakesAndHostilePathsGiveOneMessageAndTouchNothing) {
  const std::string before = "an earlier drawing\n";
  fs::path out = dir / "keep.dxf";
  std::ofstream(out) << before;
  fs::path notSat = dir / "notes.sat";
  std::ofstream(notSat) << "hello\n";
  fs::path binary = dir / "binary.sat";
  {
    // Starts like SAT text, then control bytes.
    std::ofstream b(binary, std::ios::binary);
    b << "700 0 1 0\n";
    b.put('\0');
    b << "\x01\x02\xff body";
  }
  fs::create_directories(dir / "adir.dxf");
  fs::path readOnly = dir / "readonly.dxf";
  std::ofstream(readOnly) << before;
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
  fs::path lockedFolder = dir / "locked";
  fs::create_directories(lockedFolder);
  fs::path fifo = dir / "pipe.dxf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(input.filename(), dir / "input-link.dxf");
  fs::create_hard_link(input, dir / "input-hard.dxf");
  fs::create_symlink("missing.dxf", dir / "dangling.dxf");
  const std::string headerOnly = std::string(kSat).substr(0, std::string(kSat).find("body"));
  std::ofstream(dir / "header.sat") << headerOnly;
  std::string cylinder = slurp(std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat");
  std::ofstream(dir / "truncated.sat") << cylinder.substr(0, cylinder.find("coedge") + 20);
  fs::permissions(lockedFolder, fs::perms::owner_read | fs::perms::owner_exec);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string in = input.string(), o = out.string(), d = dir.string();
  std::vector<Case> cases = {
      {"missing input", {d + "/none.sat", "-o", o}, 2, "cannot read"},
      {"input not SAT", {notSat.string(), "-o", o}, 2, "is not SAT text"},
      {"binary input that starts with a digit", {binary.string(), "-o", o}, 2,
       "is not SAT text: byte 0x00 at offset 10"},
      {"no output", {in}, 2, "no output file"},
      {"output folder missing", {in, "-o", d + "/no/such/out.dxf"}, 2, "cannot write"},
      {"output is a folder", {in, "-o", d + "/adir.dxf"}, 2, "is a directory"},
      {"output is the input", {in, "-o", in}, 2, "it is the input file"},
      {"output is a link to the input", {in, "-o", d + "/input-link.dxf"}, 2,
       "it is the input file"},
      {"output is a hard link to the input", {in, "-o", d + "/input-hard.dxf"}, 2,
       "it is the input file"},
      {"output is a link to a missing file", {in, "-o", d + "/dangling.dxf"}, 2,
       "it is a link to a missing file"},
      {"output is a device node", {in, "-o", "/dev/null"}, 2,
       "it is not a regular file (a device, FIFO or socket)"},
      {"output is a FIFO", {in, "-o", fifo.string()}, 2,
       "it is not a regular file (a device, FIFO or socket)"},
      {"output is read-only", {in, "-o", readOnly.string()}, 2, "the file is read-only"},
      {"output folder is read-only", {in, "-o", lockedFolder.string() + "/out.dxf"}, 2,
       "is read-only"},
      {"module missing", {in, "-o", o, "--module", d + "/none.arx"}, 2, "Cannot load application"},
      {"not an application", {in, "-o", o, "--module", KV_NOT_A_MODULE}, 2,
       "lacks acrxEntryPoint"},
      {"unknown command", {in, "-o", o, "--module", KV_WRITER_MODULE, "--command", "nope"}, 2,
       "Unknown command \"nope\"."},
      {"bad point", {in, "-o", o, "--point", "1,2"}, 2, "--point takes X,Y,Z"},
      {"unknown option", {in, "-o", o, "--fast"}, 2, "unknown option --fast"},
#ifdef KV_DEFAULT_MODULE
      {"header-only SAT", {d + "/header.sat", "-o", o}, 3, "no pattern was drawn"},
      {"truncated SAT", {d + "/truncated.sat", "-o", o}, 3, "no pattern was drawn"},
      {"planar surface", {in, "-o", o}, 4, "the surface is planar"},
#endif
  };
  const auto files = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = run(c.args);
    EXPECT_EQ(r.code, c.status);
    // One line, the host program's, that says what went wrong.
    EXPECT_EQ(r.err.rfind("cadhost: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(snapshot(dir) == files);
    EXPECT_TRUE(leftovers().empty());
  }
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(CadhostTest, ASignalMidwayLeavesNoTemporaryFileNorDriveFolder) {
  fs::path out = dir / "stopped.dxf";
  const std::string before = "an earlier drawing\n";
  struct Case {
    const char* name;
    int signal;
  };
  const Case cases[] = {{"Ctrl-C", SIGINT}, {"kill", SIGTERM}, {"hang-up", SIGHUP},
                        {"broken pipe", SIGPIPE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(out) << before;
    Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                    "kvstop"},
                   {"KV_SIGNAL=" + std::to_string(c.signal)});
    EXPECT_EQ(r.signal, c.signal) << r.err;
    EXPECT_EQ(slurp(out), before);
    EXPECT_TRUE(leftovers().empty());
  }
  // A standard output that nobody reads any more: the first prompt's echo stops the run.
  fs::remove(out);
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"},
                 {}, true);
  EXPECT_EQ(r.signal, SIGPIPE) << r.err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(leftovers().empty());
}
