// The host's memory service (IShMemoryUtilities): it hands out blocks (slots 3 and 6)
// and object memory (slots 7 and 8), keeps account of every allocation, can make the
// N-th allocation fail, and reports leaks, double frees and frees of unknown pointers.
//
// It is a debug heap, as a page heap is for C code: each allocation lies between two
// guard zones, each filled with a pattern of its own address (so that guard bytes copied
// from one block into another show), checked at its free and at CheckHeap; new memory is
// filled with a
// pattern, so that a read of memory never written shows; freed memory is poisoned
// (filled with another pattern and, under AddressSanitizer, made inaccessible) and held
// back, so that a use after free fails where it happens and a write after free is seen
// at CheckHeap. Each finding names the host call during which the block was allocated
// and, for a freed block, the one during which it was freed first.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class MemoryService : public RecordingObject {
 public:
  enum class Kind { kBlock, kObject };
  struct Allocation {
    Kind kind;
    uint32_t size;
    size_t call;            // the index in CallLog of the call that made it
    std::string allocated;  // the host call during which it was made
  };

  // The bytes of the debug heap: new memory, freed memory. Each guard zone holds a
  // pattern of its own address.
  static constexpr uint8_t kFreshFill = 0xCD;
  static constexpr uint8_t kFreedFill = 0xDD;
  // The size of each guard zone; a multiple of the alignment malloc gives.
  static constexpr size_t kGuardSize = 16;

  MemoryService();
  ~MemoryService() override;

  // The n-th allocation from now on (blocks and objects counted together, from 1)
  // answers null; 0 fails none.
  void FailAllocation(uint64_t n) { failAt_ = n == 0 ? 0 : allocations_ + n; }
  // Every allocation answers null.
  void FailAll(bool fail) { failAll_ = fail; }
  // From now on, a call made on a thread that is not the host's (see
  // CallLog::MarkHostThread), such as one the module started, is a violation: the host
  // gives memory only on the threads it calls the module on. The call is still served.
  void RequireHostThreads() { hostThreadsOnly_ = true; }

  uint64_t Allocations() const { return allocations_; }
  uint64_t Frees() const { return frees_; }
  // How many allocations answered null.
  uint64_t Refusals() const { return refusals_; }
  // The number of the last allocation that answered null (counted as Allocations()
  // counts them), 0 when none did.
  uint64_t LastRefused() const { return lastRefused_; }
  const std::map<void*, Allocation>& Live() const { return live_; }
  size_t LiveCount(Kind kind) const;

  // What the block that holds `address` was, when it is one this service has taken back
  // ("object memory of 48 bytes allocated during host: ..., freed during host: ..."); none
  // when the address lies in a block given out now, or in none of this service's.
  std::optional<std::string> FreedBlockHolding(const void* address) const;

  // Checks the guard zones of every live block and the poison of every freed one,
  // recording each damage found (once) as a violation; returns the findings of this call.
  std::vector<std::string> CheckHeap();

 private:
  struct Freed {
    Allocation allocation;
    std::string freed;  // the host call during which it was freed
    bool reported = false;
  };

  // Records `operation`, noting a violation when it is made off the host's threads.
  void Record(const char* operation, const std::string& detail);
  void* Allocate(Kind kind, uint32_t size);
  void Free(Kind kind, void* memory);
  // The damage of `memory`'s guard zones ("the 16 bytes after it"), empty when whole.
  static std::string GuardDamage(void* memory, uint32_t size);
  static bool Poisoned(void* memory, uint32_t size);

  static void* RawAllocateBlock(void* self, uint32_t size);
  static void RawFreeBlock(void* self, void* block);
  static void* RawAllocateObjectMemory(void* self, uint32_t size);
  static void RawFreeObjectMemory(void* self, void* memory);

  uint64_t allocations_ = 0;
  uint64_t frees_ = 0;
  uint64_t refusals_ = 0;
  uint64_t lastRefused_ = 0;
  uint64_t failAt_ = 0;
  bool failAll_ = false;
  bool hostThreadsOnly_ = false;
  std::map<void*, Allocation> live_;
  // Freed memory is held back until the service goes, so that a double free is never
  // confused with a free of reused memory, and a use after free meets the poison.
  std::map<void*, Freed> freed_;
};

// How a violation of RequireHostThreads begins.
inline constexpr const char* kOffHostThread = "host memory on a thread the host never called on";

// "a block of 48 bytes allocated during host: CreateInstance(...)".
std::string DescribeAllocation(const MemoryService::Allocation& allocation);

}  // namespace hostsim
