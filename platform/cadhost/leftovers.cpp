#include "leftovers.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

// A fixed table, so that the handler touches no allocator and no C++ object: unlink and
// rmdir are safe to call from a signal handler, most else is not.
// Slots are never reused, so the newest path always has the highest slot.
constexpr int kSlots = 32;
struct Slot {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
  bool folder;
};
Slot gSlots[kSlots];
int gNext = 0;

void removeLeftovers(int sig) {
  for (int i = kSlots - 1; i >= 0; --i) {
    if (!gSlots[i].used) continue;
    if (gSlots[i].folder)
      ::rmdir(gSlots[i].path);
    else
      ::unlink(gSlots[i].path);
    gSlots[i].used = 0;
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

int addLeftover(const std::string& path, bool folder) {
  if (path.size() >= PATH_MAX || gNext >= kSlots) return -1;
  Slot& s = gSlots[gNext];
  std::memcpy(s.path, path.c_str(), path.size() + 1);
  s.folder = folder;
  s.used = 1;
  return gNext++;
}

void dropLeftover(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[slot].used = 0;
}
