#include "bench/MallocHost.h"

#include <cstdlib>

namespace bench {

const hostsim::Guid kMemoryServiceId = hostsim::FromText("031DD1DB-024E-11D2-8F2E-00609798E77D");

namespace {

constexpr int32_t kNoInterface = static_cast<int32_t>(0x80014002);

// A host object whose table is the only field, as the module expects.
struct RawHostObject {
  const hostsim::Slot* table;
};

// Host objects live as long as the process: their counts are not kept.
uint32_t KeepAlive(void*) {
  return 1;
}
// Slots the module never calls; reaching one is a broken benchmark.
[[noreturn]] void Unused(void*) {
  std::abort();
}

int32_t NoInterface(void*, const hostsim::Guid&, void** result) {
  *result = nullptr;
  return kNoInterface;
}
void* Allocate(void*, uint32_t size) {
  return std::malloc(size);
}
void Free(void*, void* memory) {
  std::free(memory);
}

template <class F>
hostsim::Slot AsSlot(F* function) {
  return reinterpret_cast<hostsim::Slot>(function);
}

const hostsim::Slot kMemoryTable[] = {AsSlot(NoInterface), AsSlot(KeepAlive), AsSlot(KeepAlive),
                                      AsSlot(Allocate),    AsSlot(Unused),    AsSlot(Unused),
                                      AsSlot(Free),        AsSlot(Allocate),  AsSlot(Free)};
RawHostObject gMemory{kMemoryTable};

int32_t ShellQueryInterface(void* self, const hostsim::Guid& iid, void** result) {
  if (!(iid == kMemoryServiceId)) return NoInterface(self, iid, result);
  *result = &gMemory;
  return 0;
}

const hostsim::Slot kShellTable[] = {AsSlot(ShellQueryInterface), AsSlot(KeepAlive),
                                     AsSlot(KeepAlive)};
RawHostObject gShell{kShellTable};

}  // namespace

void* MallocMemoryService() {
  return &gMemory;
}
void* MemoryOnlyShell() {
  return &gShell;
}

}  // namespace bench
