/*
 * Exercises the host program from end to end through the HostTest fixture's run helper. Each test
 * writes SAT input into its own folder, runs the program with chosen arguments and environment,
 * and checks four things: the exit status, the exact messages on standard error, the transcript on
 * standard output, and the files left behind. checkDxf hands each written drawing to an external
 * reader script. Rules about leaving files untouched are checked by comparing snapshots taken
 * before a run, or through leftovers(). Refusals go through expectRefusal with the expected status
 * and message. The cases cover the writer module's round trip, user mistakes and hostile paths,
 * malformed or numerically extreme SAT, failed writes, signals, and the wrapper run script.
 */
#include <cctype>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "host_run.h"
#include "hostile_fixtures.h"
#include "sat_fixtures.h"

namespace {

// A small SAT text with one planar face; the host program stores it as it stands.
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

using namespace hostrun;

// Fixture that places the planar SAT text in each test's folder as the input and offers checkDxf,
// which asks an independent reader to judge a written drawing.
class CadhostTest : public HostTest {
 protected:
  // Writing kSat here gives every test the same input bytes; tests that need a different input
  // overwrite the file or write another one.
  void SetUp() override {
    HostTest::SetUp();
    input = dir / "surface.sat";
    std::ofstream(input) << kSat;
  }

  // The independent reader's verdict: empty when the file is sound (and matches the
  // expectations, when given).
  std::string checkDxf(const fs::path& dxf, const fs::path& expect = fs::path()) {
    // Paths are quoted for the shell, and the expectations file is passed as a second argument
    // only when one is given.
    std::string cmd = "/usr/bin/python3 " + quote(KV_CHECK_DXF) + " " + quote(dxf.string());
    if (!expect.empty()) cmd += " " + quote(expect.string());
    // Both of the reader's streams go to a single file in io, so the report holds everything the
    // reader printed.
    cmd += " >" + quote((io / "check").string()) + " 2>&1";
    // std::system returns a wait status. A reader killed by a signal fails WIFEXITED and counts as
    // a failure, just like a nonzero exit.
    int status = std::system(cmd.c_str());
    std::string report = slurp(io / "check");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return report.empty() ? "reader failed" : report;
    return "";
  }

  // Set by SetUp to surface.sat in the test's folder.
  fs::path input;
};

}  // namespace

TEST_F(CadhostTest, EveryEntityKindSurvivesTheRoundTripThroughEzdxf) {
  fs::path out = dir / "all.dxf";
  fs::path expect = dir / "expect.json";
  fs::path drives = dir / "drives";
  fs::create_directories(drives);
  // The kvwrite command runs with two picked points and a drive root of the test's own.
  // KV_EXPECT_JSON names an expectations file that must exist after the run and is handed to
  // checkDxf.
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite", "--drive-root", drives.string(), "--point", "1,2,3", "--point",
                  "-4.5,0.25,1e-3"},
                 {"KV_EXPECT_JSON=" + expect.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  // The fixture's surface is the plane z = 0.
  EXPECT_EQ(r.err,
            "cadhost: the point 1,2,3 lies 3.0 off the surface; drawn where its closest points "
            "develop\n"
            "cadhost: the point -4.5,0.25,1e-3 lies 0.001 off the surface; drawn where its closest "
            "points develop\n");
  // The transcript shows both prompts, answered in their modes.
  EXPECT_NE(r.out.find("\n Pick the surface:"), std::string::npos) << r.out;
  // With points picked, both prompts report the same answer code; the Enter case below shows how
  // the second one changes when nothing is picked.
  EXPECT_NE(r.out.find("prompts answered 5100 5100 with 1 and 2 objects"), std::string::npos)
      << r.out;
  // The export went through the drive mapping into the install folder cadhost made, and
  // the user's drive folder is left as it was found.
  EXPECT_NE(r.out.find("export status 0, " + std::to_string(std::string(kSat).size()) + " bytes"),
            std::string::npos)
      << r.out;
  // drives was empty before the run and must still be empty afterwards.
  EXPECT_TRUE(fs::is_empty(drives));
  ASSERT_TRUE(fs::exists(expect));
  EXPECT_EQ(checkDxf(out, expect), "");
}

TEST_F(CadhostTest, WithoutPicksTheSecondPromptIsAnsweredWithEnter) {
  fs::path out = dir / "nopicks.dxf";
  fs::path expect = dir / "expect.json";
  // The command name is given in capitals here and in lower case elsewhere, and both run the same
  // command. Without --point, the second prompt gets a different answer and zero objects.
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
  // Every space becomes a tab and every \n becomes \r\n. Binary mode writes the \r bytes exactly,
  // and trunc replaces the copy made by SetUp.
  for (char c : text) spaced += c == ' ' ? std::string("\t") : c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::ofstream(input, std::ios::binary | std::ios::trunc) << spaced;
  fs::path out = dir / "tabs.dxf";
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(checkDxf(out), "");
}

TEST_F(CadhostTest, APatternDrawnIsSavedAndNamedInTheLastLine) {
  fs::path out = dir / "pattern.dxf";
  // Without --module the program draws the example cylinder through its default path, and standard
  // error must stay silent.
  Result r = run({std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat", "-o", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string last = "cadhost: drew 4 curves and 0 points; wrote " + out.string() + "\n";
  // Guards the substr below, which would throw if standard output were shorter than the expected
  // line.
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  EXPECT_EQ(checkDxf(out), "");
  // The drawing keeps the surface it was given, as a surface that can be developed again.
  EXPECT_NE(slurp(out).find("\nSURFACE\n"), std::string::npos);
  // No temporary file from the run may remain.
  EXPECT_TRUE(leftovers().empty());
}

// Whatever a command draws, nothing that is not a finite number reaches the drawing: the
// writer refuses such an entity whole, says which, and writes the rest.
TEST_F(CadhostTest, AnEntityHoldingANumberThatIsNotFiniteIsRefusedAndNamed) {
  fs::path out = dir / "finite.dxf";
  // kvnan draws entities that hold non-finite numbers; refusing them still ends the run with
  // status 0.
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvnan"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "cadhost: a LINE the command drew was not written: it holds a number that is not finite\n"
            "cadhost: a POINT the command drew was not written: it holds a number that is not finite\n"
            "cadhost: a CIRCLE the command drew was not written: it holds a number that is not finite\n");
  // Only one curve counts as drawn: the line that was written.
  EXPECT_NE(r.out.find("drew 1 curve and 0 points"), std::string::npos) << r.out;
  EXPECT_EQ(checkDxf(out), "");
  std::string text = slurp(out);
  // Lower-casing the whole drawing lets a single search catch NaN, nan, INF and every other
  // spelling.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  // What is written besides the surface: the sound line alone.
  EXPECT_NE(text.find("\nline\n"), std::string::npos);
  // Since the line must be present, find equal to rfind shows there is exactly one.
  EXPECT_EQ(text.find("\nline\n"), text.rfind("\nline\n"));
  EXPECT_EQ(text.find("\npoint\n"), std::string::npos);
  EXPECT_EQ(text.find("\ncircle\n"), std::string::npos);
}

TEST_F(CadhostTest, ALinkIsFollowedToTheFileItNames) {
  // The link names its target by a relative name, resolved against the link's own folder.
  fs::path real = dir / "real.dxf", link = dir / "link.dxf";
  std::ofstream(real) << "an earlier drawing\n";
  // Mode 0640 is set so that the later check shows the replaced drawing kept the mode it had.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real.filename(), link);
  Result r = run({input.string(), "-o", link.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The link itself must survive and still name the same target, rather than being replaced by a
  // regular file.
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
  // This earlier content must still be in the file after every refused run.
  std::ofstream(out) << before;
  fs::path notSat = dir / "notes.sat";
  std::ofstream(notSat) << "hello\n";
  fs::path binary = dir / "binary.sat";
  {
    // Starts like SAT text, then control bytes.
    std::ofstream b(binary, std::ios::binary);
    // These ten bytes put the NUL at offset 10, the offset the expected message reports.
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
  // The FIFO must really exist for its case to test anything, so failure stops the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink(input.filename(), dir / "input-link.dxf");
  // A hard link has its own path but is the same file as the input, and the program must still
  // refuse it.
  fs::create_hard_link(input, dir / "input-hard.dxf");
  // The target is never created, so the link dangles.
  fs::create_symlink("missing.dxf", dir / "dangling.dxf");
  // Everything before the first "body", that is, the three header lines with no entity records.
  const std::string headerOnly = std::string(kSat).substr(0, std::string(kSat).find("body"));
  std::ofstream(dir / "header.sat") << headerOnly;
  // A body made of a wire, edge, vertex and curve, with no face anywhere.
  std::ofstream(dir / "wire.sat") << headerOnly
                                  << "body $-1 -1 $-1 $-1 $1 $-1 #\n"
                                     "wire $-1 -1 $-1 $-1 $2 $0 $-1 unknown #\n"
                                     "coedge $-1 -1 $-1 $2 $2 $-1 $3 forward $1 $-1 #\n"
                                     "edge $-1 -1 $-1 $4 0 $4 10 $2 $5 forward @7 unknown #\n"
                                     "vertex $-1 -1 $-1 $3 $6 #\n"
                                     "straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I #\n"
                                     "point $-1 -1 $-1 0 0 0 #\nEnd-of-ACIS-data\n";
  // The plane face of the fixture, and a cone record that no face uses.
  std::string unusedCone = kSat;
  // The cone record is inserted before the end marker so the file stays complete; no face refers
  // to the cone.
  unusedCone.insert(unusedCone.find("End-of-ACIS-data"),
                    "cone-surface $-1 -1 $-1 0 0 0 0 0 1 20 0 0 1 I I 0 1 20 forward I I I I #\n");
  std::ofstream(dir / "unused-cone.sat") << unusedCone;
  std::string cylinder = slurp(std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat");
  // The file is cut 20 bytes past the first "coedge", which leaves the example cylinder's records
  // incomplete.
  std::ofstream(dir / "truncated.sat") << cylinder.substr(0, cylinder.find("coedge") + 20);
  // A torus face bounded by a single full ellipse edge running from 0 to 2π.
  std::ofstream(dir / "torus.sat") << satfix::faceText(
      "torus-surface $-1 -1 $-1 0 0 0 0 0 1 10 2 1 0 0 forward_v I I I I",
      {{satfix::Edge(satfix::ellipse(0, 0, 0, 0, 0, 1, 12, 0, 0, 1), 0, 2 * std::acos(-1.0))}});
  // The owner may list and enter the folder but cannot create files in it.
  fs::permissions(lockedFolder, fs::perms::owner_read | fs::perms::owner_exec);

  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string in = input.string(), o = out.string(), d = dir.string();
  // Status 2 covers problems with arguments, input and output; 3 covers a face from which no
  // pattern was drawn; 4 covers a planar surface. In the "--pick before another option" case,
  // "--surface" must not be taken as the value of --pick.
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
      {"output to the standard output", {in, "-o", "-"}, 2,
       "cannot write the drawing to the standard output (\"-o -\")"},
      {"--pick before another option", {in, "-o", o, "--pick", "--surface", "2F"}, 2,
       "--pick needs a value: the handle of an entity of the drawing"},
      {"--surface last", {in, "-o", o, "--surface"}, 2,
       "--surface needs a value: the handle of an entity of the drawing"},
      {"--pick empty", {in, "-o", o, "--pick", ""}, 2, "--pick needs a value"},
      {"drive root missing", {in, "-o", o, "--drive-root", d + "/no-drives"}, 2,
       "cannot use drive root " + d + "/no-drives: No such file or directory"},
      {"drive root is a file", {in, "-o", o, "--drive-root", notSat.string()}, 2,
       "cannot use drive root " + notSat.string() + ": it is not a folder"},
      {"unknown option", {in, "-o", o, "--fast"}, 2, "unknown option --fast"},
      {"header-only SAT", {d + "/header.sat", "-o", o}, 2,
       d + "/header.sat holds no face: there is no surface to develop"},
      {"SAT of a wire", {d + "/wire.sat", "-o", o}, 2, d + "/wire.sat holds no face"},
      {"truncated SAT", {d + "/truncated.sat", "-o", o}, 3, "no pattern was drawn"},
      {"torus", {d + "/torus.sat", "-o", o}, 3, "no pattern was drawn"},
      {"planar surface", {in, "-o", o}, 4, "the surface is planar"},
      {"planar face beside a cone no face uses", {d + "/unused-cone.sat", "-o", o}, 4,
       "the surface is planar"},
  };
  // Taken after every fixture above exists, so each refusal is compared with the same folder
  // state.
  const auto files = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // expectRefusal gets the result, the expected status and message, and the snapshot from before
    // the runs.
    expectRefusal(run(c.args), c.status, c.message, files);
  }
  // After runs that named /dev/null as the output, it must still be a character device.
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(CadhostTest, ADriveFolderOfTheUsersIsLeftAsItWasFound) {
  // The hand-off path under the drive root that the cases prepare or leave absent.
  const fs::path drives = dir / "drives", install = drives / "C/Program Files/Morvanta";
  const fs::path buffer = install / "Plenvar For AutoCAD/buffer.sat";
  struct Case {
    const char* name;
    const char* buffer;  // the hand-off file found there, if any
  };
  // nullptr leaves the drive root empty; "" creates the install folder with no hand-off file; any
  // text creates a hand-off file with that content.
  const Case cases[] = {{"an empty folder", nullptr},
                        {"a part of the install folder", ""},
                        {"an earlier hand-off file", "an earlier hand-off\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilt for each case, so no case's files carry over into the next.
    fs::remove_all(drives);
    fs::create_directories(drives);
    if (c.buffer && !*c.buffer) fs::create_directories(install);
    if (c.buffer && *c.buffer) {
      fs::create_directories(buffer.parent_path());
      std::ofstream(buffer) << c.buffer;
    }
    const auto before = snapshot(drives);
    Result r = run({input.string(), "-o", (dir / "out.dxf").string(), "--module", KV_WRITER_MODULE,
                    "--command", "kvwrite", "--drive-root", drives.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("export status 0"), std::string::npos) << r.out;
    // Whatever the run did inside the drive root, the tree must match the one found before it.
    EXPECT_TRUE(snapshot(drives) == before);
  }
}

// A temporary folder the environment names that is missing or no folder: the drive
// folder cannot be made, which is the user's to mend.
TEST_F(CadhostTest, ATemporaryFolderThatIsNoneStopsTheRunWithItsReason) {
  const fs::path notAFolder = dir / "a-file";
  std::ofstream(notAFolder) << "not a folder\n";
  struct Case {
    const char* name;
    std::string tmpdir;
    std::string reason;
  };
  // The expected reasons are the system's texts for a missing path and for a path that is not a
  // folder.
  const Case cases[] = {{"a missing folder", (dir / "no-tmp").string(), "No such file or directory"},
                        {"a file", notAFolder.string(), "Not a directory"}};
  const auto files = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TMPDIR is the only change, and with it the program cannot make its drive folder.
    Result r = run({input.string(), "-o", (dir / "out.dxf").string()}, {"TMPDIR=" + c.tmpdir});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "cadhost: cannot make a drive folder: " + c.reason + "\n");
    // Nothing is written into dir, not even the output drawing.
    EXPECT_TRUE(snapshot(dir) == files);
  }
}

TEST_F(CadhostTest, AWriteThatFailsAfterTheCommandRanHasItsOwnStatus) {
  const fs::path out = dir / "out.dxf";
  const std::string before = "an earlier drawing\n";
  {
    SCOPED_TRACE("a file size limit");
    std::ofstream(out) << before;
    // The fixture applies this limit to the next run; it is reset straight away so the second
    // block's run has no limit.
    fileSizeLimit = 1024;
    Result r = run({std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat", "-o", out.string()});
    fileSizeLimit = 0;
    // Status 5 means the command drew a pattern but the drawing could not be written; the earlier
    // drawing is kept.
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "cadhost: the command drew a pattern, but " + out.string() +
                         " was not written: File too large\n");
    EXPECT_EQ(slurp(out), before);
    EXPECT_TRUE(leftovers().empty());
  }
  {
    SCOPED_TRACE("a rename refused: a folder took the output's place meanwhile");
    // Removed first so that the path is free for the folder the run is expected to leave there.
    fs::remove(out);
    Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                    "kvwrite"},
                   {"KV_OCCUPY=" + out.string()});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.err, "cadhost: the command drew a pattern, but " + out.string() +
                         " was not written: Is a directory\n");
    // The folder that took the output's place remains, and no temporary file is left behind.
    EXPECT_TRUE(fs::is_directory(out));
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(CadhostTest, HelpAndReadmeListTheSameExitStatuses) {
  Result r = run({"--help"});
  ASSERT_EQ(r.code, 0);
  // "  N  meaning" lines after "exit status:" in the help; "| N | meaning |" rows in the
  // README's table.
  std::vector<int> help, readme;
  // Parsing starts at "exit status:". If the help lacked that text, find would return npos and
  // substr would throw.
  std::istringstream h(r.out.substr(r.out.find("exit status:")));
  // Matches lines such as "  3  meaning" and takes the digit 3, so only single-digit statuses are
  // read.
  for (std::string line; std::getline(h, line);)
    if (line.size() > 3 && line.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(line[2])) &&
        line[3] == ' ')
      help.push_back(line[2] - '0');
  std::istringstream m(slurp(std::string(KV_SOURCE_DIR) + "/README.md"));
  // Matches table rows such as "| 4 | meaning |" and takes the 4.
  for (std::string line; std::getline(m, line);)
    if (line.size() > 4 && line.compare(0, 2, "| ") == 0 && std::isdigit(static_cast<unsigned char>(line[2])) &&
        line.compare(3, 2, " |") == 0)
      readme.push_back(line[2] - '0');
  // Both lists must be exactly 0 through 5, in the same order.
  EXPECT_EQ(help, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(readme, help);
}

TEST_F(CadhostTest, TheRunScriptShowsOnlyTheHostProgramsOwnOutput) {
  // A stand-in for cmake that talks as much as a build does and, for the build step,
  // puts the host program built for the tests where the build would.
  const fs::path stubs = io / "stubs", build = io / "build", log = io / "build.log";
  fs::create_directories(stubs);
  // The stub echoes a configure line on every call. For --build it either exits with status 2 when
  // KV_BUILD_BREAKS is set, or links the test build of the host program into the build folder's
  // bin.
  std::ofstream(stubs / "cmake") << "#!/bin/sh\n"
                                    "echo '-- configuring: lots of lines'\n"
                                    "if [ \"$1\" = --build ]; then\n"
                                    "  if [ -n \"$KV_BUILD_BREAKS\" ]; then echo 'error: the build broke'; exit 2; fi\n"
                                    "  mkdir -p \"$2/bin\" && ln -sf '" KV_CADHOST "' \"$2/bin/cadhost\"\n"
                                    "fi\n";
  fs::permissions(stubs / "cmake", fs::perms::owner_all);
  const fs::path out = dir / "pattern.dxf";
  // Putting stubs first on PATH makes the script find the stub cmake, and KV_RUN_BUILD_DIR points
  // its build at io/build. The code is -1 when the script is ended by a signal.
  auto runScript = [&](const std::string& env) {
    const std::string cmd = env + " PATH=" + quote(stubs.string()) + ":\"$PATH\" KV_RUN_BUILD_DIR=" +
                            quote(build.string()) + " bash " + quote(std::string(KV_SOURCE_DIR) + "/scripts/run.sh") +
                            " " + quote(std::string(KV_SOURCE_DIR) + "/examples/cylinder.sat") + " -o " +
                            quote(out.string()) + " >" + quote((io / "out").string()) + " 2>" +
                            quote((io / "err").string());
    const int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(io / "out");
    r.err = slurp(io / "err");
    return r;
  };
  {
    SCOPED_TRACE("built");
    Result r = runScript("");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind at position 0 tests that standard output starts with the prompt's echo, with nothing
    // before it.
    EXPECT_EQ(r.out.rfind("\n Selected A Single Surface For Unfolding:", 0), 0u) << r.out;
    // The stub's chatter must stay out of standard output and turn up in build.log instead.
    EXPECT_EQ(r.out.find("configuring"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cadhost: drew 4 curves and 0 points; wrote " + out.string() + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(slurp(log).find("-- configuring: lots of lines"), std::string::npos);
  }
  {
    SCOPED_TRACE("the build fails");
    fs::remove(out);
    Result r = runScript("KV_BUILD_BREAKS=1");
    // When the build fails, the script exits 1 and prints nothing on standard output. Its standard
    // error starts by naming the log and then quotes the log's end, which includes the stub's
    // error line.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("run.sh: building failed; the end of " + log.string() + ":\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("error: the build broke\n"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(CadhostTest, FacesBeyondTheNumbersDrawNothingAndLeaveNothing) {
  // Faces whose values overflow once they are used: the module says why nothing was drawn,
  // the host program ends with its status for that, and its drive folder goes with it.
  struct Case {
    const char* name;
    std::string text;
    const char* line;  // the module's message on the command line
  };
  const Case cases[] = {
      {"closed extrusion whose profile weighs 1e308", hostile::closedExtrusion(1e308),
       "has no curves in its parameter space"},
      {"cone edge whose range starts at -1e308", hostile::coneWithBaseFrom(-1e308),
       "A boundary edge of the selected surface can not be read"},
      {"cone whose apex height overflows", hostile::coneWhoseApexHeightOverflows(),
       "describes no cone or cylinder"},
  };
  const fs::path out = dir / "pattern.dxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path face = dir / "face.sat";
    std::ofstream(face) << c.text;
    const auto files = snapshot(dir);
    // Every face is also given an extreme picked point, and every run must still end with status 3
    // and leave the folder as the snapshot found it.
    Result r = run({face.string(), "-o", out.string(), "--point", "0,0,-1e200"});
    expectRefusal(r, 3, "no pattern was drawn", files);
    // The module's own reason appears in the transcript on standard output.
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
  }
}

TEST_F(CadhostTest, SplinesPastDegree31DrawNothingAndLeaveNothing) {
  // The parabola's extrusion, its surface or its boundary raised past the degree the
  // library evaluates: the face's data cannot be read, and nothing is left behind.
  struct Case {
    const char* name;
    int surfaceDegree, edgeDegree;
    const char* line;  // the module's message on the command line
  };
  const Case cases[] = {
      {"surface of degree 32", 32, 2, "The spline data of the selected surface can not be read"},
      {"surface of degree 33", 33, 2, "The spline data of the selected surface can not be read"},
      {"surface of degree 50", 50, 2, "The spline data of the selected surface can not be read"},
      {"surface of degree 100", 100, 2, "The spline data of the selected surface can not be read"},
      {"surface of degree 200", 200, 2, "The spline data of the selected surface can not be read"},
      {"boundary of degree 32", 2, 32, "The boundary of the selected surface can not be read"},
  };
  const fs::path out = dir / "pattern.dxf";
  const fs::path drives = dir / "drives";
  fs::create_directories(drives);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path face = dir / "face.sat";
    // Degree 31 is the highest expected to be read; degree 32 or above, on the surface or on the
    // boundary, must be refused.
    std::ofstream(face) << hostile::parabolaExtrusion(c.surfaceDegree, c.edgeDegree);
    const auto files = snapshot(dir);
    // A picked point sends the surface to the closest-point search as well.
    Result r = run({face.string(), "-o", out.string(), "--point", "5,3,4"});
    expectRefusal(r, 3, "no pattern was drawn", files);
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    // A drive folder of the user's own is left as it was found.
    r = run({face.string(), "-o", out.string(), "--drive-root", drives.string()});
    // One snapshot serves both runs, because the refused first run must have changed nothing.
    expectRefusal(r, 3, "no pattern was drawn", files);
    EXPECT_TRUE(fs::is_empty(drives));
  }
  {
    SCOPED_TRACE("surface and boundary of degree 31");
    const fs::path face = dir / "face.sat";
    std::ofstream(face) << hostile::parabolaExtrusion(31, 31);
    Result r = run({face.string(), "-o", out.string(), "--point", "5,3,4"});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // At degree 31 the surface and boundary are both read, and the picked point is drawn as well:
    // 4 curves and 1 point.
    EXPECT_NE(r.out.find("cadhost: drew 4 curves and 1 point"), std::string::npos) << r.out;
    EXPECT_TRUE(leftovers().empty());
  }
}

TEST_F(CadhostTest, AVersionNumberNoIntHoldsIsNotSatText) {
  struct Case {
    const char* first;
  };
  const Case cases[] = {{"2147483648"}, {"1e999"}, {"99999999999"}};
  const fs::path out = dir / "pattern.dxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    std::string text = kSat;
    // Replaces the leading "700" with each value in turn: 2147483648 is one more than the largest
    // 32-bit int, 1e999 is not a whole number, and 99999999999 lies far past the range.
    text.replace(0, 3, c.first);
    const fs::path face = dir / "face.sat";
    std::ofstream(face) << text;
    const auto files = snapshot(dir);
    Result r = run({face.string(), "-o", out.string()});
    expectRefusal(r, 2, face.string() + " is not SAT text: the version number that opens it is not "
                        "a whole number from 0 to 2147483647", files);
    // The input is refused before any prompt is echoed.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CadhostTest, ADrawingIsNoMoreThanTwentyTimesItsText) {
  // Boundaries of thousands of short arcs: each arc is drawn as what it is, a short piece
  // of a curve, and the drawing stays a few times its text.
  struct Case {
    const char* name;
    std::string text;
  };
  // Each case has two rings of 2000 short arcs; the check bounds only the drawing's size, at 20
  // times the SAT text's length.
  const Case cases[] = {
      {"frustum of 2 x 2000 arcs", hostile::arcRing(hostile::frustumRecord(), 10, 10, 5, 2000)},
      {"cylinder of 2 x 2000 arcs", hostile::arcRing(satfix::coneSurface(10, 0, 1), 10, 9, 10, 2000)},
  };
  const fs::path out = dir / "pattern.dxf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path face = dir / "face.sat";
    std::ofstream(face) << c.text;
    Result r = run({face.string(), "-o", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_LE(fs::file_size(out), 20 * c.text.size());
  }
}

// Stopped while the command runs (after the module left its note in the hand-off file):
// no temporary file nor drive folder is left, and a drive folder of the user's is as it
// was, its hand-off file with the user's content byte for byte.
TEST_F(CadhostTest, ASignalMidwayLeavesNoTemporaryFileAndTheUsersFilesAsTheyWere) {
  fs::path out = dir / "stopped.dxf";
  const std::string before = "an earlier drawing\n";
  const fs::path drives = dir / "drives";
  const fs::path buffer = drives / "C/Program Files/Morvanta/Plenvar For AutoCAD/buffer.sat";
  const char ownText[] = "the user's own file\r\n\0\xff and more\n";
  // sizeof minus 1 drops only the terminating NUL and keeps the embedded NUL and the 0xff byte;
  // building from the char pointer alone would stop at the first NUL.
  const std::string own(ownText, sizeof ownText - 1);
  struct Case {
    const char* name;
    int signal;
  };
  // Each signal is tried once without a drive root and once with one that holds the user's
  // hand-off file.
  const Case cases[] = {{"Ctrl-C", SIGINT}, {"kill", SIGTERM}, {"hang-up", SIGHUP},
                        {"broken pipe", SIGPIPE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(out) << before;
    Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                    "kvstop"},
                   {"KV_SIGNAL=" + std::to_string(c.signal)});
    // The run must end on the very signal requested through KV_SIGNAL.
    EXPECT_EQ(r.signal, c.signal) << r.err;
    EXPECT_EQ(slurp(out), before);
    EXPECT_TRUE(leftovers().empty());

    fs::remove_all(drives);
    // A fresh drive root for each case, holding only the user's hand-off file with mode 0640.
    fs::create_directories(buffer.parent_path());
    std::ofstream(buffer, std::ios::binary) << own;
    fs::permissions(buffer, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto found = snapshot(drives);
    r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
             "kvstop", "--drive-root", drives.string()},
            {"KV_SIGNAL=" + std::to_string(c.signal)});
    EXPECT_EQ(r.signal, c.signal) << r.err;
    // The hand-off file must come back byte for byte, NUL and 0xff included, and the whole tree
    // must match the snapshot taken before the run.
    EXPECT_EQ(slurp(buffer), own);
    EXPECT_TRUE(snapshot(drives) == found);
    EXPECT_EQ(slurp(out), before);
  }
  // A standard output that nobody reads any more: the first prompt's echo stops the run.
  fs::remove(out);
  // The third argument to run sets up the unread standard output described above; the run must end
  // on SIGPIPE before any drawing is written.
  Result r = run({input.string(), "-o", out.string(), "--module", KV_WRITER_MODULE, "--command",
                  "kvwrite"},
                 {}, true);
  EXPECT_EQ(r.signal, SIGPIPE) << r.err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(leftovers().empty());
}
