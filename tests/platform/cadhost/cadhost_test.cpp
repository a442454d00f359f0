#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  int code = -1;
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

class CadhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kv-cadhost-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    input = dir / "surface.sat";
    std::ofstream(input) << kSat;
  }
  void TearDown() override { fs::remove_all(dir); }

  Result run(const std::vector<std::string>& args, const std::string& env = "") {
    std::string cmd = env + " " + quote(KV_CADHOST);
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " >" + quote((dir / "stdout").string()) + " 2>" + quote((dir / "stderr").string());
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "stdout");
    r.err = slurp(dir / "stderr");
    return r;
  }

  // The independent reader's verdict: empty when the file is sound (and matches the
  // expectations, when given).
  std::string checkDxf(const fs::path& dxf, const fs::path& expect = fs::path()) {
    std::string cmd = "/usr/bin/python3 " + quote(KV_CHECK_DXF) + " " + quote(dxf.string());
    if (!expect.empty()) cmd += " " + quote(expect.string());
    cmd += " >" + quote((dir / "check").string()) + " 2>&1";
    int status = std::system(cmd.c_str());
    std::string report = slurp(dir / "check");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return report.empty() ? "reader failed" : report;
    return "";
  }

  fs::path dir, input;
};

}  // namespace

TEST_F(CadhostTest, EveryEntityKindSurvivesTheRoundTripThroughEzdxf) {
  fs::path out = dir / "all.dxf";
  fs::path expect = dir / "expect.json";
  fs::path drives = dir / "drives";
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite", "--drive-root", drives.string(), "--point", "1,2,3", "--point",
                  "-4.5,0.25,1e-3"},
                 "KV_EXPECT_JSON=" + quote(expect.string()));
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
                 "KV_EXPECT_JSON=" + quote(expect.string()));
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
TEST_F(CadhostTest, RunsTheModuleBuiltBesideIt) {
  fs::path out = dir / "pattern.dxf";
  Result r = run({input.string(), "-o", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(checkDxf(out), "");
  // The drawing keeps the surface it was given.
  std::string text = slurp(out);
  EXPECT_NE(text.find("\nBODY\n"), std::string::npos);
}
#endif

TEST_F(CadhostTest, UserMistakesGiveOneMessageAndLeaveTheOutputAlone) {
  fs::path out = dir / "keep.dxf";
  const std::string before = "an earlier drawing\n";
  fs::path notSat = dir / "notes.sat";
  std::ofstream(notSat) << "hello\n";
  fs::create_directories(dir / "adir.dxf");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  const std::string in = input.string(), o = out.string();
  const Case cases[] = {
      {"missing input", {(dir / "none.sat").string(), "-o", o}, "cannot read"},
      {"input not SAT", {notSat.string(), "-o", o}, "is not SAT text"},
      {"drawing input", {(dir / "d.dxf").string(), "-o", o}, "drawings cannot be read yet"},
      {"no output", {in}, "no output file"},
      {"output folder missing", {in, "-o", (dir / "no/such/out.dxf").string()}, "cannot write"},
      {"output is a folder", {in, "-o", (dir / "adir.dxf").string()}, "is a directory"},
      {"module missing", {in, "-o", o, "--module", (dir / "none.arx").string()},
       "Cannot load application"},
      {"not an application", {in, "-o", o, "--module", KV_NOT_A_MODULE}, "lacks acrxEntryPoint"},
      {"unknown command", {in, "-o", o, "--module", KV_WRITER_MODULE, "--command", "nope"},
       "Unknown command \"nope\"."},
      {"bad point", {in, "-o", o, "--point", "1,2"}, "--point takes X,Y,Z"},
      {"unknown option", {in, "-o", o, "--fast"}, "unknown option --fast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(out) << before;
    Result r = run(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("cadhost: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(slurp(out), before);
    // No temporary file is left beside the output.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(".keep.dxf", 0) == 0) ++files;
    EXPECT_EQ(files, 0);
  }
}
