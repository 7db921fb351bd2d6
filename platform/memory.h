// Start-up set-up of the heap, before anything else allocates.
#pragma once

// Grows the heap once by a large region marked for huge pages and keeps large
// allocations (the GL driver's texture storage among them) inside it. On this
// kind of machine the first touch of fresh memory costs a page fault per 4 KB
// page; in the region it costs one per 2 MB, which halves the first asset load.
// Does nothing where the C library is not glibc or where malloc is replaced
// (sanitizers, Valgrind).
void reserveHugePageHeap();
