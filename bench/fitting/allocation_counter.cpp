#include "allocation_counter.h"

#include <malloc.h>

#include <cstdlib>

namespace {

bool counting = false;
AllocationCount total;
// Bytes held now, of blocks handed out while counting (what was freed of older blocks
// is not subtracted below zero).
size_t live = 0;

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

void held(void* block) {
  if (!counting || !block) return;
  live += malloc_usable_size(block);
  if (live > total.peak) total.peak = live;
}

void released(void* block) {
  if (!counting || !block) return;
  const size_t n = malloc_usable_size(block);
  live = live > n ? live - n : 0;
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
  void* p = __libc_malloc(bytes);
  held(p);
  return p;
}
void* calloc(size_t count, size_t size) {
  note(count * size);
  void* p = __libc_calloc(count, size);
  held(p);
  return p;
}
void* realloc(void* block, size_t bytes) {
  note(bytes);
  const size_t before = block ? malloc_usable_size(block) : 0;
  void* p = __libc_realloc(block, bytes);
  // A failed reallocation leaves the block as it was.
  if (!p && bytes > 0) return p;
  if (counting) live = live > before ? live - before : 0;
  held(p);
  return p;
}
void free(void* block) {
  released(block);
  __libc_free(block);
}
}
#endif

AllocationCounter::AllocationCounter() {
  total = AllocationCount();
  live = 0;
  counting = true;
}

AllocationCount AllocationCounter::finish() {
  counting = false;
  open_ = false;
  AllocationCount result = total;
  result.held = live;
  result.counted = kStandIn;
  return result;
}

AllocationCounter::~AllocationCounter() {
  if (open_) counting = false;
}
