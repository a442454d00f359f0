#include "leftovers.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A fixed table, so that the handler touches no allocator and no C++ object: unlink,
// rmdir, open, write and close are safe to call from a signal handler, most else is not.
// Slots are never reused, so the newest path always has the highest slot.
constexpr int kSlots = 32;
enum class Undo { kRemoveFile, kRemoveFolder, kRestore };
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
  Undo undo;
  // The content a restored file gets back; the caller keeps it alive and unchanged.
  const char* content;
  size_t size;
};
Slot gSlots[kSlots];
int gNext = 0;

void removeLeftovers(int sig) {
  for (int i = kSlots - 1; i >= 0; --i) {
    Slot& s = gSlots[i];
    if (!s.used) continue;
    if (s.undo == Undo::kRemoveFolder) {
      ::rmdir(s.path);
    } else if (s.undo == Undo::kRemoveFile) {
      ::unlink(s.path);
    } else {
      const int fd = ::open(s.path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      for (size_t done = 0; fd >= 0 && done < s.size;) {
        const ssize_t n = ::write(fd, s.content + done, s.size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      if (fd >= 0) ::close(fd);
    }
    s.used = 0;
  }
  // End as the signal would have ended the program, so the caller sees why.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void installLeftoverCleanup() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removeLeftovers;
  sigemptyset(&action.sa_mask);
  // The table is walked with every handled signal held back, so two signals in a row
  // do not clean up at once.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &action, nullptr);
}

namespace {

int addSlot(const std::string& path, Undo undo, const char* content, size_t size) {
  if (path.size() >= PATH_MAX || gNext >= kSlots) return -1;
  Slot& s = gSlots[gNext];
  std::memcpy(s.path, path.c_str(), path.size() + 1);
  s.undo = undo;
  s.content = content;
  s.size = size;
  s.used = 1;
  return gNext++;
}

}  // namespace

int addLeftover(const std::string& path, bool folder) {
  return addSlot(path, folder ? Undo::kRemoveFolder : Undo::kRemoveFile, nullptr, 0);
}

int addRestore(const std::string& path, const char* content, size_t size) {
  return addSlot(path, Undo::kRestore, content, size);
}

void dropLeftover(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].used = 0;
}
