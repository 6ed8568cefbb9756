// Pages of the process's own, the last of them made inaccessible: the platform's service
// under GuardedBytes. The definitions are in posix/ or win/ beside this header.
#pragma once

#include <cstddef>

namespace hostsim {

// The size of a page.
size_t PageSize();

// `readable` bytes (a whole number of pages) that may be read and written, followed by
// one page that may not be touched; the first byte, or null when the system gives none.
void* MapGuardedPages(size_t readable);

// Gives back the pages MapGuardedPages(readable) gave.
void UnmapGuardedPages(void* pages, size_t readable);

}  // namespace hostsim
