// Counts the bytes and blocks the process allocates while a counter is open, and the most
// it holds at once, by standing
// in for the C allocator (every C++ allocation goes through it too). Without the stand-in
// (a sanitizer build brings its own allocator) nothing is counted.
#pragma once

#include <cstddef>

struct AllocationCount {
  size_t bytes = 0;   // requested, a reallocation counting its new size
  size_t blocks = 0;  // calls that handed out memory
  size_t peak = 0;    // the most bytes held at once (blocks' usable sizes), from the start
  size_t held = 0;    // bytes still held at the finish, of blocks handed out while counting
  bool counted = false;
};

// Counts from construction to finish().
class AllocationCounter {
 public:
  AllocationCounter();
  AllocationCount finish();
  ~AllocationCounter();

 private:
  bool open_ = true;
};
