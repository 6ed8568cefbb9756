// A host memory service for fuzz targets. Blocks and object memory come from the C
// heap and go back to it at once, so that AddressSanitizer sees every use after free.
// It keeps account of what is live, can refuse the next allocation, and reports a
// free of anything it did not hand out. While it exists it is the module's memory
// service.
#pragma once

#include <cstdint>
#include <map>

#include "abi/HostInterfaces.h"

class CheckedHostMemory final : public IShMemoryUtilities {
 public:
  CheckedHostMemory();
  ~CheckedHostMemory();
  CheckedHostMemory(const CheckedHostMemory&) = delete;
  CheckedHostMemory& operator=(const CheckedHostMemory&) = delete;

  // Whether the next allocation answers null.
  void FailNextAllocation(bool fail) { fFailNext = fail; }
  bool FailurePending() const { return fFailNext; }

  uint64_t Allocations() const { return fAllocations; }
  // The byte count of a live block, or -1 when `block` is not a live block.
  int64_t BlockSize(const void* block) const;
  size_t LiveBlocks() const { return fBlocks.size(); }
  size_t LiveObjects() const { return fObjects.size(); }

  MCErr QueryInterface(const MCGUID& iid, void** result) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  void* AllocateBlock(uint32_t byteCount) override;
  void FreeBlock(void* block) override;
  void* AllocateObjectMemory(uint32_t byteCount) override;
  void FreeObjectMemory(void* memory) override;

 private:
  void MCHostSlot4() override;
  void MCHostSlot5() override;
  void* Allocate(std::map<void*, uint32_t>& live, uint32_t byteCount);
  static void Free(std::map<void*, uint32_t>& live, void* memory, const char* what);

  std::map<void*, uint32_t> fBlocks;
  std::map<void*, uint32_t> fObjects;
  uint64_t fAllocations = 0;
  bool fFailNext = false;
};
