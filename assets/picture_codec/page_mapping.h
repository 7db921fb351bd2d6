// Whole pages straight from the system for the decoder's large planes,
// marked for huge pages where the system has them. Implemented for POSIX
// (mmap) and Windows (VirtualAlloc).
#pragma once

#include <cstddef>

// `length` bytes of zeroed pages; null when the system refuses.
void *mapPages(size_t length);
void unmapPages(void *pages, size_t length);
