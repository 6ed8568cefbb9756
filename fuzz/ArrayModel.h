// A reference model of the three array templates, written straight from their
// documented rules and as plainly as possible: a vector stands for the block, and an
// element whose bytes nobody has written is unknown.
//
// Allocation is the only thing the model cannot decide alone: it is told whether the
// next allocation fails, and it counts the allocations it makes, so that a fuzz target
// can hold the real array to the same allocations. For counted arrays it writes the
// AddRef and Release calls it expects, in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "MCCore/PublicAPI/MCArray.h"

// The model is not what is being fuzzed: no coverage feedback from it.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)

struct ArrayModelEvent {
  bool addRef;     // AddRef, else Release
  uint64_t value;  // the element it was called on
  bool operator==(const ArrayModelEvent&) const = default;
};

class ArrayModel {
 public:
  ArrayModel(EArrayKind kind, uint32_t elemSize) : kind(kind), elemSize(elemSize) {}

  // The default constructor of every template.
  void Construct() {
    ArrayAlloc(0, 0, 1, true);
    SetSmartGrow();
  }

  void Destruct() {
    ArrayFree();
    flags &= ~kArrayAllocated;
  }

  bool ArrayAlloc(uint32_t newCount, uint32_t newSpace, uint32_t growStep, bool zeroFill) {
    count = space = flags = 0;
    block.clear();
    if (newCount > newSpace) return false;
    flags = (growStep & kArrayGrowStepMask) | kArrayAllocated | (zeroFill ? kArrayZeroFill : 0);
    if (!SetElemSpace(newSpace)) return false;
    if (!SetElemCount(newCount)) {
      flags &= ~kArrayAllocated;
      return false;
    }
    return true;
  }

  void SetSmartGrow() {
    flags = (flags & ~kArrayGrowStepMask) | kArraySmartGrow | (128 * 1024 / elemSize);
  }

  bool SetElemSpace(uint32_t newSpace) {
    if (newSpace == space) return true;
    if (flags & kArrayFixedSpace) return false;
    // A block whose byte size does not fit in 32 bits is refused before anything changes.
    if (uint64_t{newSpace} * elemSize > UINT32_MAX) return false;
    if (newSpace < count) {
      // A counted array gives up references only in SetElemCount.
      if (kind == EArrayKind::kCounted) return false;
      count = newSpace;
    }
    if (newSpace == 0) {
      block.clear();
      space = 0;
      return true;
    }
    ++allocations;
    if (failNextAllocation) {
      failNextAllocation = false;
      return false;
    }
    std::vector<std::optional<uint64_t>> fresh(newSpace);
    const uint32_t kept = kind == EArrayKind::kPlain ? count : std::min(space, newSpace);
    for (uint32_t i = 0; i < kept; ++i) fresh[i] = block[i];
    const bool zero = kind == EArrayKind::kCounted || (flags & kArrayZeroFill);
    for (uint32_t i = kept; zero && i < newSpace; ++i) fresh[i] = 0;
    block = std::move(fresh);
    space = newSpace;
    return true;
  }

  bool SetElemCount(uint32_t newCount) {
    if (kind == EArrayKind::kCounted) {
      for (uint32_t i = count; i > newCount; --i) SetElem(i - 1, 0);
    }
    if (newCount > space && !SetElemSpace(newCount)) return false;
    if (kind == EArrayKind::kPlain && (flags & kArrayZeroFill)) {
      for (uint32_t i = newCount; i < count; ++i) block[i] = 0;
    }
    count = newCount;
    return true;
  }

  void ArrayFree() {
    if (!(flags & kArrayAllocated)) return;
    if (kind == EArrayKind::kCounted) {
      for (uint32_t i = 0; i < count; ++i) SetElem(i, 0);
      SetElemCount(0);
      if (!(flags & kArrayFixedSpace)) SetElemSpace(0);
      return;
    }
    if (flags & kArrayFixedSpace) {
      SetElemCount(0);
    } else {
      SetElemSpace(0);
    }
  }

  // Counted arrays: the value 0 is the null element.
  bool SetElem(uint32_t index, uint64_t value) {
    if (index >= space) return false;
    std::optional<uint64_t>& slot = block[index];
    if (slot == value) return true;
    if (*slot) events.push_back({false, *slot});
    if (value) events.push_back({true, value});
    slot = value;
    return true;
  }

  const EArrayKind kind;
  const uint32_t elemSize;
  uint32_t count = 0;
  uint32_t space = 0;
  uint32_t flags = 0;
  std::vector<std::optional<uint64_t>> block;

  bool failNextAllocation = false;
  uint64_t allocations = 0;
  std::vector<ArrayModelEvent> events;
};

#pragma clang attribute pop
