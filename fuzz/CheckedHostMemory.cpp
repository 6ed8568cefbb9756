/*
 * Hands out C heap memory and records each live pointer with its byte count, in one map for blocks
 * and another for object memory. Constructing it installs it as gMemoryUtilities, and destroying
 * it uninstalls it and frees whatever is still recorded. Both allocators share Allocate, which
 * counts every request. Both frees share Free, which aborts on a pointer that is not in its map.
 */
#include "fuzz/CheckedHostMemory.h"

#include <cstdlib>

#include "MCCore/PublicAPI/HostMemory.h"
#include "fuzz/FuzzCheck.h"

CheckedHostMemory::CheckedHostMemory() {
  // Only one instance may exist at a time. A second construction aborts rather than replacing the
  // installed one.
  FuzzRequire(!gMemoryUtilities, "a memory service is already installed");
  gMemoryUtilities = this;
}

CheckedHostMemory::~CheckedHostMemory() {
  gMemoryUtilities = nullptr;
  for (auto& entry : fBlocks) std::free(entry.first);
  for (auto& entry : fObjects) std::free(entry.first);
}

int64_t CheckedHostMemory::BlockSize(const void* block) const {
  auto found = fBlocks.find(const_cast<void*>(block));
  // Returning -1 keeps an unknown pointer apart from a live block of zero bytes.
  return found == fBlocks.end() ? -1 : found->second;
}

MCErr CheckedHostMemory::QueryInterface(const MCGUID&, void** result) {
  *result = nullptr;
  return kErrNoInterface;
}

void* CheckedHostMemory::AllocateBlock(uint32_t byteCount) {
  return Allocate(fBlocks, byteCount);
}

void CheckedHostMemory::FreeBlock(void* block) {
  FuzzRequire(block != nullptr, "FreeBlock called with null");
  Free(fBlocks, block, "FreeBlock of a pointer that is no live block");
}

void* CheckedHostMemory::AllocateObjectMemory(uint32_t byteCount) {
  return Allocate(fObjects, byteCount);
}

void CheckedHostMemory::FreeObjectMemory(void* memory) {
  // Unlike FreeBlock, this accepts null and ignores it.
  if (memory) Free(fObjects, memory, "FreeObjectMemory of a pointer that is no live object");
}

void CheckedHostMemory::MCHostSlot4() {
  FuzzFail("memory service slot 4 called");
}
void CheckedHostMemory::MCHostSlot5() {
  FuzzFail("memory service slot 5 called");
}

void* CheckedHostMemory::Allocate(std::map<void*, uint32_t>& live, uint32_t byteCount) {
  ++fAllocations;
  // The failure happens once and still counts as an allocation. Clearing the flag lets the next
  // request succeed.
  if (fFailNext) {
    fFailNext = false;
    return nullptr;
  }
  // malloc(0) may return null, which the check below would take for exhaustion. The map still
  // records 0.
  void* memory = std::malloc(byteCount ? byteCount : 1);
  FuzzRequire(memory != nullptr, "the C heap ran out");
  live[memory] = byteCount;
  return memory;
}

void CheckedHostMemory::Free(std::map<void*, uint32_t>& live, void* memory, const char* what) {
  auto found = live.find(memory);
  FuzzRequire(found != live.end(), what);
  live.erase(found);
  std::free(memory);
}
