// Running the host program as a user does, in a folder of its own, and looking at what
// it left there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace hostrun {

namespace fs = std::filesystem;

struct Result {
  int code = -1;   // the exit status, -1 when a signal ended the program
  int signal = 0;  // the signal that ended it
  std::string out, err;
};

inline std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a folder holds: for each path its kind, mode and content (or link target).
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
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

// A test's folder (`dir`) and, apart from it, where the program's streams and its own
// temporary folders go (`io`, `tmp`).
class HostTest : public ::testing::Test {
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
    tmp = io / "tmp";
    fs::create_directories(tmp);
  }
  void TearDown() override {
    // Folders a test made read-only must be writable again to be removed.
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_directory() && !e.is_symlink())
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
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
      if (fileSizeLimit > 0) {
        const struct rlimit limit = {fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      int out = closedStdout ? pipeEnds[1]
                             : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

  // Runs a Python script with Debian's interpreter; its standard output, or "" with the
  // failure noted.
  std::string python(const std::string& script, const std::vector<std::string>& args) {
    std::string cmd = "/usr/bin/python3 " + quote(script);
    for (const std::string& a : args) cmd += " " + quote(a);
    cmd += " >" + quote((io / "py.out").string()) + " 2>" + quote((io / "py.err").string());
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(io / "py.err");
    return slurp(io / "py.out");
  }

  // A refused or fruitless run: its status, one line of the host program's own on the
  // error stream saying what went wrong, and the folder exactly as it was.
  void expectRefusal(const Result& r, int status, const std::string& message,
                     const std::map<std::string, std::string>& before) {
    EXPECT_EQ(r.code, status);
    EXPECT_EQ(r.err.rfind("cadhost: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_TRUE(snapshot(dir) == before);
    EXPECT_TRUE(leftovers().empty());
  }

  // Temporary files beside outputs (hidden names) and temporary folders of the host.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename().string().rfind(".", 0) == 0) found.push_back(e.path().string());
    for (auto& e : fs::directory_iterator(tmp)) found.push_back(e.path().string());
    return found;
  }

  fs::path dir, io, tmp;
  // The largest file the program may write, in bytes (0: no limit).
  rlim_t fileSizeLimit = 0;
};

}  // namespace hostrun
