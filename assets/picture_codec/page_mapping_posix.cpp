// Page mappings through mmap, marked for transparent huge pages.
#include <sys/mman.h>

#include "assets/picture_codec/page_mapping.h"

void *mapPages(size_t length) {
  void *mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(mapping, length, MADV_HUGEPAGE);
#endif
  return mapping;
}

void unmapPages(void *pages, size_t length) { munmap(pages, length); }
