// The main job end to end: the host program develops each example surface with the
// module built beside it, and an independent DXF reader checks the pattern's geometry.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the host program as a shell command on each example SAT file in the source tree, with the
// built module, writing a DXF into a fresh per-process folder. A Python checker then reads that
// DXF. A run fails if the host exits non-zero or prints "error", or if the checker exits non-zero
// or prints anything.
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

// The parameter is the example's file name without ".sat"; it is also passed to the checker, which
// tells it the expected shape.
class PlenvarExamples : public ::testing::TestWithParam<const char*> {};

TEST_P(PlenvarExamples, PatternHasTheDevelopedShape) {
  const std::string name = GetParam();
  const fs::path dir = fs::temp_directory_path() /
                       ("kv-plenvar-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path dxf = dir / "pattern.dxf";
  const std::string input = std::string(KV_SOURCE_DIR) + "/examples/" + name + ".sat";
  // Both streams go to one file, so the prompt and "error" checks see stderr too.
  std::string cmd = quote(KV_CADHOST) + " " + quote(input) + " -o " + quote(dxf.string()) +
                    " --module " + quote(KV_MODULE) + " >" + quote((dir / "out").string()) +
                    " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(dir / "out");
  // The command line shows the two prompts and nothing else.
  EXPECT_NE(slurp(dir / "out").find("Selected Curves/Points For Unfolding"), std::string::npos);
  // Any occurrence of the lowercase word fails the run, even inside a longer word.
  EXPECT_EQ(slurp(dir / "out").find("error"), std::string::npos);
  const std::string check = "/usr/bin/python3 " + quote(KV_CHECK_PATTERN) + " " +
                            quote(dxf.string()) + " " + name + " >" +
                            quote((dir / "check").string()) + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_EQ(slurp(dir / "check"), "");
  // This is reached only when the assertion above passed, so a failed host run leaves its folder
  // behind.
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Examples, PlenvarExamples,
                         ::testing::Values("cone-frustum", "cylinder", "bspline-saddle"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so hyphens become underscores.
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
