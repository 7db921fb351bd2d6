#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ under glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void reserveHugePageHeap() {
  constexpr size_t kRegion = size_t(128) << 20;
  constexpr size_t kHugePage = size_t(2) << 20;
  constexpr int kDefaultTopPad = 128 << 10;
  // Allocations up to 32 MB come from the heap, and freed heap memory stays.
  if (mallopt(M_MMAP_THRESHOLD, 32 << 20) != 1 || mallopt(M_TRIM_THRESHOLD, 1 << 30) != 1) return;
  // One allocation that does not fit the heap's free top grows it by the pad.
  mallopt(M_TOP_PAD, static_cast<int>(kRegion));
  auto *start = static_cast<char *>(sbrk(0));
  void *volatile probe = std::malloc(kHugePage);
  auto *end = static_cast<char *>(sbrk(0));
  std::free(probe);
  mallopt(M_TOP_PAD, kDefaultTopPad);
  const auto first = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = reinterpret_cast<uintptr_t>(end) & ~(kHugePage - 1);
  if (start == reinterpret_cast<char *>(-1) || last <= first) return;  // malloc does not use this heap
  madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

#else

void reserveHugePageHeap() {}

#endif
