/*
 * Maps `readable` read-write bytes followed by one page made inaccessible, so any access reaching
 * that page faults. If the guard cannot be set, the whole mapping is undone and null is returned.
 */
#include "hostsim/objects/GuardedPages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace hostsim {

size_t PageSize() {
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void* MapGuardedPages(size_t readable) {
  void* pages = mmap(nullptr, readable + PageSize(), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  if (mprotect(static_cast<char*>(pages) + readable, PageSize(), PROT_NONE) != 0) {
    munmap(pages, readable + PageSize());
    return nullptr;
  }
  return pages;
}

void UnmapGuardedPages(void* pages, size_t readable) {
  munmap(pages, readable + PageSize());
}

}  // namespace hostsim
