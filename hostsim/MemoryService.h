// The host's memory service (IShMemoryUtilities): it hands out blocks (slots 3 and 6)
// and object memory (slots 7 and 8), keeps account of every allocation, can make the
// N-th allocation fail, and reports leaks, double frees and frees of unknown pointers.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "hostsim/RecordingObject.h"

namespace hostsim {

class MemoryService : public RecordingObject {
 public:
  enum class Kind { kBlock, kObject };
  struct Allocation {
    Kind kind;
    uint32_t size;
    size_t call;  // the index in CallLog of the call that made it
  };

  MemoryService();
  ~MemoryService() override;

  // The n-th allocation from now on (blocks and objects counted together, from 1)
  // answers null; 0 fails none.
  void FailAllocation(uint64_t n) { failAt_ = n == 0 ? 0 : allocations_ + n; }
  // Every allocation answers null.
  void FailAll(bool fail) { failAll_ = fail; }

  uint64_t Allocations() const { return allocations_; }
  uint64_t Frees() const { return frees_; }
  const std::map<void*, Allocation>& Live() const { return live_; }
  size_t LiveCount(Kind kind) const;

 private:
  void* Allocate(Kind kind, uint32_t size);
  void Free(Kind kind, void* memory);

  static void* RawAllocateBlock(void* self, uint32_t size);
  static void RawFreeBlock(void* self, void* block);
  static void* RawAllocateObjectMemory(void* self, uint32_t size);
  static void RawFreeObjectMemory(void* self, void* memory);

  uint64_t allocations_ = 0;
  uint64_t frees_ = 0;
  uint64_t failAt_ = 0;
  bool failAll_ = false;
  std::map<void*, Allocation> live_;
  // Freed memory is held back until the service goes, so that a double free is never
  // confused with a free of reused memory.
  std::set<void*> freed_;
};

}  // namespace hostsim
