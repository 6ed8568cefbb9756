// Fuzz target: sequences of operations on the three array templates, each checked after
// every step against ArrayModel: counts, space, flags, the bytes of every element the
// model knows, the host block and its size, the allocations made, and, for counted
// elements, every AddRef and Release in order and the reference count of every element.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "MCCore/PublicAPI/MCArray.h"
#include "fuzz/ArrayModel.h"
#include "fuzz/CheckedHostMemory.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr int kElementChoices = 4;

// An element of the pointer array: never followed, only stored.
struct Marker {
  char unused;
};
Marker gMarkers[kElementChoices];

// An element of the counted array. The fuzz target holds one reference on each, so the
// count never reaches zero while the array is right.
class CountedElement {
 public:
  uint32_t AddRef() {
    fLog->push_back({true, fValue});
    return static_cast<uint32_t>(++fRefCount);
  }
  uint32_t Release() {
    fLog->push_back({false, fValue});
    FuzzRequire(fRefCount > 1, "the array released a reference it did not hold");
    return static_cast<uint32_t>(--fRefCount);
  }

  uint64_t fValue = 0;
  int32_t fRefCount = 1;
  std::vector<ArrayModelEvent>* fLog = nullptr;
};

// How the elements of each template map to the model's values (0 is null).
struct PlainElements {
  using Array = TMCArray<uint32_t>;
  static constexpr EArrayKind kKind = EArrayKind::kPlain;
  uint64_t ValueOf(uint32_t element) const { return element; }
  uint32_t ElementOf(uint64_t value) const { return static_cast<uint32_t>(value); }
  uint64_t Choose(FuzzedDataProvider& input) const { return input.ConsumeIntegral<uint32_t>(); }
};

struct PointerElements {
  using Array = TMCPtrArray<Marker>;
  static constexpr EArrayKind kKind = EArrayKind::kPointer;
  uint64_t ValueOf(Marker* element) const { return element ? element - gMarkers + 1 : 0; }
  Marker* ElementOf(uint64_t value) const { return value ? &gMarkers[value - 1] : nullptr; }
  uint64_t Choose(FuzzedDataProvider& input) const {
    return input.ConsumeIntegralInRange(0, kElementChoices);
  }
};

struct CountedElements {
  using Array = TMCCountedPtrArray<CountedElement>;
  static constexpr EArrayKind kKind = EArrayKind::kCounted;
  uint64_t ValueOf(CountedElement* element) const { return element ? element->fValue : 0; }
  CountedElement* ElementOf(uint64_t value) const { return value ? &(*pool)[value - 1] : nullptr; }
  uint64_t Choose(FuzzedDataProvider& input) const {
    return input.ConsumeIntegralInRange(0, kElementChoices);
  }
  std::array<CountedElement, kElementChoices>* pool;
};

enum class Operation {
  kSetElemCount,
  kSetElemSpace,
  kArrayFree,
  kRecreate,
  kArrayAlloc,
  kSetSmartGrow,
  kWriteElement,
  kToggleFixedSpace,
  kMaxValue = kToggleFixedSpace
};

// Mostly small sizes, now and then one whose byte size cannot fit in 32 bits.
uint32_t ChooseSize(FuzzedDataProvider& input) {
  static constexpr uint32_t kHuge[] = {0x40000000, 0x80000000, 0xFFFFFFFF};
  const uint8_t choice = input.ConsumeIntegral<uint8_t>();
  return choice >= 0xFD ? kHuge[choice - 0xFD] : choice % 48;
}

template <class TElements>
class Subject {
 public:
  using Array = typename TElements::Array;
  using Elem = std::remove_pointer_t<decltype(Array::fData)>;

  Subject(TElements elements, CheckedHostMemory& memory)
      : fElements(elements), fMemory(memory), fModel(TElements::kKind, sizeof(Elem)) {
    fArray.emplace();
    fModel.Construct();
  }

  ~Subject() { Recreate(false); }

  ArrayModel& Model() { return fModel; }

  void Apply(Operation operation, bool failAllocation, FuzzedDataProvider& input) {
    fMemory.FailNextAllocation(failAllocation);
    fModel.failNextAllocation = failAllocation;
    const uint64_t before = fMemory.Allocations();
    const uint64_t modelBefore = fModel.allocations;
    Run(operation, input);
    FuzzRequire(fMemory.Allocations() - before == fModel.allocations - modelBefore,
                "allocations differ from the model's");
    FuzzRequire(fMemory.FailurePending() == fModel.failNextAllocation,
                "the failing allocation was not the model's");
    fMemory.FailNextAllocation(false);
    Check();
  }

  // Matches the real array against the model; counted elements against the events.
  void Check() const {
    const Array& array = *fArray;
    FuzzRequire(array.fElemCount == fModel.count, "fElemCount");
    FuzzRequire(array.fElemSpace == fModel.space, "fElemSpace");
    FuzzRequire(array.fFlags == fModel.flags, "fFlags");
    FuzzRequire((array.fData == nullptr) == (fModel.space == 0), "fData null exactly when empty");
    if (array.fData) {
      FuzzRequire(
          fMemory.BlockSize(array.fData) == static_cast<int64_t>(fModel.space * sizeof(Elem)),
          "the block is no live host block of the recorded space");
    }
    for (uint32_t i = 0; i < fModel.space; ++i) {
      if (fModel.block[i] && fElements.ValueOf(array.fData[i]) != *fModel.block[i])
        FuzzFail("an element differs from the model's");
    }
    if constexpr (TElements::kKind == EArrayKind::kCounted) {
      FuzzRequire(fLog == fModel.events, "AddRef and Release calls differ from the model's");
      for (const CountedElement& element : *fElements.pool) {
        int32_t held = 0;
        for (const auto& slot : fModel.block) held += slot == element.fValue;
        FuzzRequire(element.fRefCount == 1 + held, "an element's reference count");
      }
    }
  }

  std::vector<ArrayModelEvent> fLog;

 private:
  void Run(Operation operation, FuzzedDataProvider& input) {
    Array& array = *fArray;
    // An array whose set-up failed is not set up: it may only be set up again or go.
    if (!(fModel.flags & kArrayAllocated) && operation != Operation::kRecreate &&
        operation != Operation::kArrayAlloc)
      return;
    switch (operation) {
      case Operation::kSetElemCount: {
        const uint32_t count = ChooseSize(input);
        Agree(array.SetElemCount(count), fModel.SetElemCount(count));
        break;
      }
      case Operation::kSetElemSpace: {
        const uint32_t space = ChooseSize(input);
        Agree(array.SetElemSpace(space), fModel.SetElemSpace(space));
        break;
      }
      case Operation::kArrayFree:
        array.ArrayFree();
        fModel.ArrayFree();
        break;
      case Operation::kRecreate:
        Recreate(true);
        break;
      case Operation::kArrayAlloc: {
        // Set-up from nothing: only on an array without a block, which it would lose.
        if (TElements::kKind == EArrayKind::kCounted || array.fData) break;
        const uint32_t count = ChooseSize(input);
        const uint32_t space = ChooseSize(input);
        const uint32_t step = input.ConsumeIntegral<uint32_t>();
        const bool zeroFill = input.ConsumeBool();
        Agree(array.ArrayAlloc(count, space, step, zeroFill),
              fModel.ArrayAlloc(count, space, step, zeroFill));
        break;
      }
      case Operation::kSetSmartGrow:
        if (TElements::kKind == EArrayKind::kCounted) break;
        array.SetSmartGrow();
        fModel.SetSmartGrow();
        break;
      case Operation::kWriteElement: {
        const uint64_t value = fElements.Choose(input);
        if constexpr (TElements::kKind == EArrayKind::kCounted) {
          // An index in use, or one at or beyond the space, which is refused. Callers never
          // store between the count and the space: slots there stay null.
          uint32_t index = input.ConsumeIntegralInRange<uint32_t>(0, fModel.count + 2);
          if (index >= fModel.count) index = fModel.space + (index - fModel.count);
          Agree(array.SetElem(index, fElements.ElementOf(value)), fModel.SetElem(index, value));
        } else {
          if (fModel.count == 0) break;
          const uint32_t index = input.ConsumeIntegralInRange<uint32_t>(0, fModel.count - 1);
          array.fData[index] = fElements.ElementOf(value);
          fModel.block[index] = value;
        }
        break;
      }
      case Operation::kToggleFixedSpace:
        array.fFlags ^= kArrayFixedSpace;
        fModel.flags ^= kArrayFixedSpace;
        break;
    }
  }

  // Destroys the array and, when asked, builds a new one in its place. A block that the
  // array kept because its space was fixed belongs to whoever fixed it: the harness.
  void Recreate(bool again) {
    void* const kept = (fModel.flags & kArrayFixedSpace) ? fArray->fData : nullptr;
    fArray.reset();
    fModel.Destruct();
    if (kept) {
      FuzzRequire(fMemory.BlockSize(kept) >= 0, "a fixed block was freed");
      MCfree(kept);
    }
    if (!again) return;
    fArray.emplace();
    fModel.Construct();
  }

  static void Agree(MCBoolean real, bool model) {
    FuzzRequire((real != 0) == model, "an answer differs from the model's");
  }

  TElements fElements;
  CheckedHostMemory& fMemory;
  ArrayModel fModel;
  std::optional<Array> fArray;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  CheckedHostMemory memory;
  std::array<CountedElement, kElementChoices> pool;
  {
    Subject<PlainElements> plain({}, memory);
    Subject<PointerElements> pointers({}, memory);
    Subject<CountedElements> counted({&pool}, memory);
    for (uint64_t i = 0; i < pool.size(); ++i) pool[i] = {i + 1, 1, &counted.fLog};

    while (input.remaining_bytes() > 0) {
      const int which = input.ConsumeIntegralInRange(0, 2);
      const auto operation = input.ConsumeEnum<Operation>();
      const bool failAllocation = input.ConsumeIntegralInRange(0, 7) == 0;
      switch (which) {
        case 0:
          plain.Apply(operation, failAllocation, input);
          break;
        case 1:
          pointers.Apply(operation, failAllocation, input);
          break;
        default:
          counted.Apply(operation, failAllocation, input);
          break;
      }
      const size_t blocks =
          (plain.Model().space > 0) + (pointers.Model().space > 0) + (counted.Model().space > 0);
      FuzzRequire(memory.LiveBlocks() == blocks, "host blocks that no array holds");
    }
  }
  FuzzRequire(memory.LiveBlocks() == 0, "a block outlived its array");
  for (const CountedElement& element : pool)
    FuzzRequire(element.fRefCount == 1, "an element outlived its array with a reference");
  return 0;
}
