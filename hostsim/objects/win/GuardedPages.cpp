/*
 * Reserves and commits `readable` bytes plus one page, then makes the page at offset `readable`
 * inaccessible. MEM_RELEASE frees the whole region at once, so unmapping needs no size.
 */
#include "hostsim/objects/GuardedPages.h"

#include <windows.h>

namespace hostsim {

size_t PageSize() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwPageSize;
}

void* MapGuardedPages(size_t readable) {
  void* pages =
      VirtualAlloc(nullptr, readable + PageSize(), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!pages) return nullptr;
  DWORD was = 0;
  if (!VirtualProtect(static_cast<char*>(pages) + readable, PageSize(), PAGE_NOACCESS, &was)) {
    VirtualFree(pages, 0, MEM_RELEASE);
    return nullptr;
  }
  return pages;
}

void UnmapGuardedPages(void* pages, size_t) {
  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace hostsim
