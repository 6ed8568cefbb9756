// Growable arrays in one block of host memory: TMCArray (plain elements copied as raw
// bytes), TMCPtrArray (pointers the array never follows) and TMCCountedPtrArray
// (pointers to reference-counted objects, one reference held on each).
//
// Every resize takes a new block of exactly the requested size from MCmalloc, copies,
// and frees the old block with MCfree. Operations report failure by answering false
// and never throw. Elements are read and written directly through fData at indexes
// below fElemCount.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MCCore/PublicAPI/MCMemory.h"
#include "MCCore/PublicAPI/MCObject.h"
#include "abi/MCTypes.h"

// Bit fields of fFlags.
constexpr uint32_t kArrayGrowStepMask = 0x07FFFFFF;  // fGrowStep, in elements
constexpr uint32_t kArrayFixedSpace = 0x08000000;    // the block may not be reallocated
constexpr uint32_t kArrayZeroFill = 0x10000000;      // new space and dropped elements zeroed
constexpr uint32_t kArrayAllocated = 0x20000000;     // set up; ArrayFree acts only while set
constexpr uint32_t kArraySmartGrow = 0x80000000;     // set by SetSmartGrow
// The bytes that one smart growth step fills.
constexpr uint32_t kArraySmartGrowBytes = 128 * 1024;

// What an array's elements are: plain values, pointers, or counted pointers.
enum class EArrayKind { kPlain, kPointer, kCounted };

// The layout and the operations that the three array templates share; the differences
// between them are the kind's. TDerived supplies SetElemCount (and, counted, SetElem).
template <class TDerived, class TElem, EArrayKind kKind>
class TMCArrayCore : public TMCObject {
 public:
  TMCArrayCore(const TMCArrayCore&) = delete;
  TMCArrayCore& operator=(const TMCArrayCore&) = delete;

  // Sets the array up from nothing with `count` elements in use and room for `space`.
  // False when count is above space (all fields then zero) or memory ran out.
  MCBoolean ArrayAlloc(uint32_t count, uint32_t space, uint32_t growStep, MCBoolean zeroFill) {
    fData = nullptr;
    fElemCount = fElemSpace = fFlags = 0;
    if (count > space) return false;
    fFlags = (growStep & kArrayGrowStepMask) | kArrayAllocated | (zeroFill ? kArrayZeroFill : 0);
    if (!SetElemSpace(space)) return false;
    if (!static_cast<TDerived*>(this)->SetElemCount(count)) {
      fFlags &= ~kArrayAllocated;
      return false;
    }
    return true;
  }

  // Keeps the setting bits, marks smart growth, and sets the grow step to the number
  // of elements that fill 128 KiB.
  void SetSmartGrow() {
    fFlags = (fFlags & ~kArrayGrowStepMask) | kArraySmartGrow |
             (kArraySmartGrowBytes / sizeof(TElem) & kArrayGrowStepMask);
  }

  // Reallocates the block to exactly `space` elements. The current space answers true
  // without touching anything. A fixed block, a byte size beyond 32 bits or a failed
  // allocation answers false; a shrink of a plain or pointer array has then already
  // lowered the count to the space. A counted array answers false to a space below its
  // count: the references it holds there are released only by SetElemCount.
  MCBoolean SetElemSpace(uint32_t space) {
    if (space == fElemSpace) return true;
    if (fFlags & kArrayFixedSpace) return false;
    const uint64_t bytes = uint64_t{space} * sizeof(TElem);
    if (bytes > UINT32_MAX) return false;
    if (space < fElemCount) {
      if constexpr (kKind == EArrayKind::kCounted) return false;
      fElemCount = space;
    }
    TElem* const old = fData;
    if (bytes == 0) {
      MCfree(old);
      fData = nullptr;
      fElemSpace = 0;
      return true;
    }
    TElem* const block = static_cast<TElem*>(MCmalloc(bytes));
    if (!block) return false;
    // Plain arrays keep their elements in use; pointer arrays keep the whole old block
    // up to the new size, so slots beyond the count survive.
    const uint32_t kept = kKind == EArrayKind::kPlain ? fElemCount : Min(fElemSpace, space);
    if (old) MCmemcpy(block, old, kept * sizeof(TElem));
    const bool zero = kKind == EArrayKind::kCounted || (fFlags & kArrayZeroFill);
    if (zero && space > kept) MCmemfill8(0, block + kept, (space - kept) * sizeof(TElem));
    fData = block;
    fElemSpace = space;
    MCfree(old);
    return true;
  }

  // Empties the array and frees the block; a fixed block is kept with the count at 0
  // (a plain array with zero-fill zeroes the dropped elements). A counted array first
  // releases its elements, first to last. Does nothing before set-up or after
  // destruction; the array stays usable after it.
  void ArrayFree() {
    if (!(fFlags & kArrayAllocated)) return;
    TDerived& self = *static_cast<TDerived*>(this);
    if constexpr (kKind == EArrayKind::kCounted) {
      for (uint32_t index = 0; index < fElemCount; ++index) self.SetElem(index, nullptr);
    }
    if (fFlags & kArrayFixedSpace) {
      self.SetElemCount(0);
      return;
    }
    if constexpr (kKind == EArrayKind::kCounted) self.SetElemCount(0);
    SetElemSpace(0);
  }

  uint32_t fElemCount = 0;  // the elements in use
  uint32_t fElemSpace = 0;  // the elements the block has room for
  uint32_t fFlags = 0;      // the grow step and the kArray... bits
  TElem* fData = nullptr;   // the block in host memory, or null

 protected:
  TMCArrayCore() = default;
  ~TMCArrayCore() = default;

  // The default set-up of every array: empty, no block, zero-fill and smart growth.
  void SetUpEmpty() {
    ArrayAlloc(0, 0, 1, true);
    SetSmartGrow();
  }

  // The end of an array's life: ArrayFree, then the array is marked as no longer set
  // up, so that a late ArrayFree (a module-wide array reached after its destruction)
  // does nothing. The store is volatile because the compiler may otherwise drop it as a
  // store to an object whose lifetime is ending.
  void FreeForGood() {
    ArrayFree();
    volatile uint32_t& flags = fFlags;
    flags = flags & ~kArrayAllocated;
  }

  // Zeroes the elements from `from` up to, not including, `to`.
  void ZeroElements(uint32_t from, uint32_t to) {
    if (to > from) MCmemfill8(0, fData + from, (to - from) * sizeof(TElem));
  }

 private:
  static uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }
};

// An array of plain elements, copied as raw bytes.
//
// Example: plain values, read and written through fData.
//
// ```cpp
// MCBoolean MakeWeights(TMCArray<float>& weights) {
//   if (!weights.SetElemCount(3)) return false;  // the host gave no memory
//   for (uint32_t index = 0; index < weights.fElemCount; ++index) weights.fData[index] = 1.0f;
//   return true;
// }
// ```
template <class T>
class TMCArray : public TMCArrayCore<TMCArray<T>, T, EArrayKind::kPlain> {
 public:
  TMCArray() { this->SetUpEmpty(); }
  ~TMCArray() { this->FreeForGood(); }

  // Sets the number of elements in use, growing the block to exactly `count` when
  // needed. With zero-fill, dropped elements are zeroed, so growing again shows zeros.
  // A count beyond 32 bits answers false.
  MCBoolean SetElemCount(unsigned long count) {
    if (count > UINT32_MAX) return false;
    const auto wanted = static_cast<uint32_t>(count);
    if (wanted > this->fElemSpace && !this->SetElemSpace(wanted)) return false;
    if (this->fFlags & kArrayZeroFill) this->ZeroElements(wanted, this->fElemCount);
    this->fElemCount = wanted;
    return true;
  }
};

// An array of pointers that it never follows.
template <class T>
class TMCPtrArray : public TMCArrayCore<TMCPtrArray<T>, T*, EArrayKind::kPointer> {
 public:
  TMCPtrArray() { this->SetUpEmpty(); }
  ~TMCPtrArray() { this->FreeForGood(); }

  // Sets the number of elements in use, growing the block to exactly `count` when
  // needed. Dropped slots keep their pointers.
  MCBoolean SetElemCount(uint32_t count) {
    if (count > this->fElemSpace && !this->SetElemSpace(count)) return false;
    this->fElemCount = count;
    return true;
  }
};

// An array of pointers to reference-counted objects, one reference held on each.
//
// Example: the array holds a reference on each object it stores, and gives each back
// when its count drops or it is freed.
//
// ```cpp
// #include "abi/IMCUnknown.h"
//
// MCBoolean KeepListeners(TMCCountedPtrArray<IMCUnknown>& kept, IMCUnknown* a, IMCUnknown* b) {
//   if (!kept.SetElemCount(2)) return false;
//   kept.SetElem(0, a);
//   kept.SetElem(1, b);
//   return true;
// }
// ```
template <class T>
class TMCCountedPtrArray : public TMCArrayCore<TMCCountedPtrArray<T>, T*, EArrayKind::kCounted> {
 public:
  TMCCountedPtrArray() { this->SetUpEmpty(); }
  ~TMCCountedPtrArray() { this->FreeForGood(); }

  // Stores `element` at `index`: the held object is released first, then the new one
  // retained. The slot is empty between the two, so that it never holds a pointer
  // without its reference, also when the Release or the AddRef throws (the exception
  // passes on with the slot null). The pointer already held changes no count. An index
  // at or beyond the space answers false and touches nothing.
  MCBoolean SetElem(uint32_t index, T* element) {
    if (index >= this->fElemSpace) return false;
    T*& slot = this->fData[index];
    if (slot == element) return true;
    if (T* held = slot) {
      slot = nullptr;
      held->Release();
    }
    if (element) element->AddRef();
    slot = element;
    return true;
  }

  // Sets the number of elements in use. Dropped elements are released, last first;
  // slots beyond the count are always null.
  MCBoolean SetElemCount(uint32_t count) {
    for (uint32_t index = this->fElemCount; index > count; --index) SetElem(index - 1, nullptr);
    if (count > this->fElemSpace && !this->SetElemSpace(count)) return false;
    this->fElemCount = count;
    return true;
  }
};

// The layout the host sees, the same for all three templates: three 32-bit fields, then
// the block pointer (both targets are 64-bit).
static_assert(offsetof(TMCArray<char>, fElemCount) == 0);
static_assert(offsetof(TMCArray<char>, fElemSpace) == 4);
static_assert(offsetof(TMCArray<char>, fFlags) == 8);
static_assert(offsetof(TMCArray<char>, fData) == 16 && sizeof(TMCArray<char>) == 24);
static_assert(sizeof(TMCPtrArray<char>) == 24 && sizeof(TMCCountedPtrArray<char>) == 24);
