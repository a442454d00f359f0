// Memory of the host's database objects comes from the host's heap.
#pragma once

#include <cstddef>

class AcHeapOperators {
 public:
  static void* allocRawMem(size_t size);
  static void freeRawMem(void* p);

  static void* operator new(size_t size) { return allocRawMem(size); }
  static void operator delete(void* p) { freeRawMem(p); }
  static void* operator new[](size_t size) { return allocRawMem(size); }
  static void operator delete[](void* p) { freeRawMem(p); }
};
