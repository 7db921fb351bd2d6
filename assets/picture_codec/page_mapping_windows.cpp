// Page mappings through VirtualAlloc. Large pages need a privilege that a
// player's account does not have, so these are ordinary pages.
#include <windows.h>

#include "assets/picture_codec/page_mapping.h"

void *mapPages(size_t length) {
  return VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapPages(void *pages, size_t) { VirtualFree(pages, 0, MEM_RELEASE); }
