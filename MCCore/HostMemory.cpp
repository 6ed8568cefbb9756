// Memory forwarding to the host. None of these functions keeps state, adds a header or
// aligns: the memory is the host's. A missing service gives null or does nothing.
#include "MCCore/PublicAPI/HostMemory.h"

#include <cstdint>

#include "MCCore/PublicAPI/MCMemory.h"
#include "MCCore/PublicAPI/MCObject.h"

IShMemoryUtilities* gMemoryUtilities = nullptr;

namespace {
// The host takes 32-bit byte counts; a larger request is not passed on.
bool FitsHostCount(size_t size) { return size <= UINT32_MAX; }
}  // namespace

void* MCmalloc(size_t size) {
  IShMemoryUtilities* memory = gMemoryUtilities;
  if (!memory || !FitsHostCount(size)) return nullptr;
  return memory->AllocateBlock(static_cast<uint32_t>(size));
}

void MCfree(void* block) {
  IShMemoryUtilities* memory = gMemoryUtilities;
  if (memory && block) memory->FreeBlock(block);
}

void* TMCObject::operator new(size_t size) noexcept {
  IShMemoryUtilities* memory = gMemoryUtilities;
  if (!memory || !FitsHostCount(size)) return nullptr;
  return memory->AllocateObjectMemory(static_cast<uint32_t>(size));
}

void TMCObject::operator delete(void* memory) noexcept {
  IShMemoryUtilities* service = gMemoryUtilities;
  if (service) service->FreeObjectMemory(memory);
}
