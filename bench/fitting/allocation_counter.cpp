#include "allocation_counter.h"

#include <cstdlib>

namespace {

bool counting = false;
AllocationCount total;

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kStandIn = false;
#else
constexpr bool kStandIn = true;

namespace {

void note(size_t bytes) {
  if (!counting) return;
  total.bytes += bytes;
  ++total.blocks;
}

}  // namespace

// The C library's own allocator under its internal names; the stand-ins below count and
// hand every call on to it, so that memory from either side may be freed by the other.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t bytes) {
  note(bytes);
  return __libc_malloc(bytes);
}
void* calloc(size_t count, size_t size) {
  note(count * size);
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t bytes) {
  note(bytes);
  return __libc_realloc(block, bytes);
}
void free(void* block) { __libc_free(block); }
}
#endif

AllocationCounter::AllocationCounter() {
  total = AllocationCount();
  counting = true;
}

AllocationCount AllocationCounter::finish() {
  counting = false;
  open_ = false;
  AllocationCount result = total;
  result.counted = kStandIn;
  return result;
}

AllocationCounter::~AllocationCounter() {
  if (open_) counting = false;
}
