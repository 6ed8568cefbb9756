// The three array templates over the simulated host's memory service: flags, exact-size
// growth, zero-fill rules, failed allocations, fixed space, freeing, and the references
// that a counted array moves.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "HostMemoryFixture.h"
#include "MCCore/PublicAPI/MCArray.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/HostException.h"

namespace {

using hostsim::CallLog;
using Events = std::vector<std::string>;

// Element records of the sizes that the host's arrays hold.
struct TEightBytes {
  uint32_t first, second;
};
struct TSixteenBytes {
  uint64_t first, second;
};
class TOpaque;

// A counted element that writes its AddRef and Release calls into a log; a host object,
// it may fail either by the host's exception (fThrowing names the operation), before it
// counts.
class TCountedElem {
 public:
  uint32_t AddRef() {
    Called("AddRef");
    return static_cast<uint32_t>(++fCount);
  }
  uint32_t Release() {
    Called("Release");
    return static_cast<uint32_t>(--fCount);
  }
  std::string fName;
  Events* fLog = nullptr;
  int fCount = 0;  // references that arrays hold
  std::string fThrowing;

 private:
  void Called(const std::string& operation) {
    if (fLog) fLog->push_back(fName + "." + operation);
    if (fThrowing == operation) throw hostsim::HostException(fName + "." + operation);
  }
};

template <class TElem>
bool IsZero(const TElem& element) {
  const TElem zero{};
  return std::memcmp(&element, &zero, sizeof element) == 0;
}

template <class TElem>
bool Same(const TElem& a, const TElem& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the typed tests need to know of each template: its element, how a distinct
// non-zero element is made and stored, and the grow step its default construction sets.
template <class TArray>
struct ArrayTraits;

template <class T>
struct ArrayTraits<TMCArray<T>> {
  using Elem = T;
  static constexpr bool kCounted = false;
  static Elem Value(int i) {
    Elem element;
    std::memset(&element, i + 1, sizeof element);
    return element;
  }
  static void Put(TMCArray<T>& array, uint32_t index, Elem value) { array.fData[index] = value; }
};

template <class T>
struct ArrayTraits<TMCPtrArray<T>> {
  using Elem = T*;
  static constexpr bool kCounted = false;
  static Elem Value(int i) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0x1000 * (i + 1)));
  }
  static void Put(TMCPtrArray<T>& array, uint32_t index, Elem value) { array.fData[index] = value; }
};

template <>
struct ArrayTraits<TMCCountedPtrArray<TCountedElem>> {
  using Elem = TCountedElem*;
  static constexpr bool kCounted = true;
  static TCountedElem* Pool() {
    static TCountedElem pool[8];
    return pool;
  }
  static Elem Value(int i) { return &Pool()[i]; }
  static void Put(TMCCountedPtrArray<TCountedElem>& array, uint32_t index, Elem value) {
    array.SetElem(index, value);
  }
};

template <class TArray, uint32_t kDefaultGrowStep>
struct Case {
  using Array = TArray;
  static constexpr uint32_t kGrowStep = kDefaultGrowStep;
};

template <class TCase>
class ArrayTest : public HostMemoryFixture {
 protected:
  using Array = typename TCase::Array;
  using Traits = ArrayTraits<Array>;
  using Elem = typename Traits::Elem;

  void TearDown() override {
    if constexpr (Traits::kCounted) {
      for (int i = 0; i < 8; ++i) EXPECT_EQ(Traits::Pool()[i].fCount, 0) << "element " << i;
    }
    HostMemoryFixture::TearDown();
  }

  // Gives elements [from, to) the distinct values from..to-1.
  static void Fill(Array& array, uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) Traits::Put(array, i, Traits::Value(static_cast<int>(i)));
  }
  static bool Holds(const Array& array, uint32_t index, int value) {
    return Same(array.fData[index], Traits::Value(value));
  }
  // The byte size of the block the host handed out for `array`, or 0 if it has none.
  uint32_t BlockBytes(const Array& array) const {
    auto found = memory.Live().find(static_cast<void*>(array.fData));
    return found == memory.Live().end() ? 0 : found->second.size;
  }
  // Dropped elements read zero from a plain array with zero-fill and null (released)
  // from a counted array; a pointer array leaves them as they were.
  static void ExpectDropped(const Array& array, uint32_t from, uint32_t to) {
    constexpr bool kKeeps = std::is_same_v<Array, TMCPtrArray<TOpaque>>;
    for (uint32_t i = from; i < to; ++i) {
      if (kKeeps)
        EXPECT_TRUE(Holds(array, i, static_cast<int>(i))) << "element " << i;
      else
        EXPECT_TRUE(IsZero(array.fData[i])) << "element " << i;
    }
  }
  static void SetFixed(Array& array, bool fixed) {
    array.fFlags = fixed ? array.fFlags | kArrayFixedSpace : array.fFlags & ~kArrayFixedSpace;
  }
};

using ArrayCases =
    ::testing::Types<Case<TMCArray<uint16_t>, 0x10000>, Case<TMCArray<uint32_t>, 0x8000>,
                     Case<TMCArray<TEightBytes>, 0x4000>, Case<TMCArray<TSixteenBytes>, 0x2000>,
                     Case<TMCPtrArray<TOpaque>, 0x4000>,
                     Case<TMCCountedPtrArray<TCountedElem>, 0x4000>>;

class ArrayCaseNames {
 public:
  template <class TCase>
  static std::string GetName(int) {
    using Array = typename TCase::Array;
    if constexpr (ArrayTraits<Array>::kCounted) return "Counted";
    if constexpr (std::is_same_v<Array, TMCPtrArray<TOpaque>>) return "Pointer";
    return "Plain" + std::to_string(sizeof(typename ArrayTraits<Array>::Elem));
  }
};
TYPED_TEST_SUITE(ArrayTest, ArrayCases, ArrayCaseNames);

TYPED_TEST(ArrayTest, DefaultIsEmptyWithZeroFillAndSmartGrowth) {
  typename TestFixture::Array array;
  EXPECT_EQ(array.fElemCount, 0u);
  EXPECT_EQ(array.fElemSpace, 0u);
  EXPECT_EQ(array.fData, nullptr);
  EXPECT_EQ(array.fFlags, 0xB0000000u | TypeParam::kGrowStep);
  EXPECT_EQ(this->memory.Allocations(), 0u);
  array.ArrayFree();
  EXPECT_EQ(this->memory.Frees(), 0u);
}

TYPED_TEST(ArrayTest, GrowsToExactlyTheCountKeepingElementsAndZeroingNewOnes) {
  using Elem = typename TestFixture::Elem;
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(5));
  EXPECT_EQ(array.fElemCount, 5u);
  EXPECT_EQ(array.fElemSpace, 5u);
  EXPECT_EQ(this->BlockBytes(array), 5 * sizeof(Elem));
  for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(IsZero(array.fData[i])) << i;

  this->Fill(array, 0, 5);
  ASSERT_TRUE(array.SetElemCount(7));
  EXPECT_EQ(array.fElemSpace, 7u);
  EXPECT_EQ(this->BlockBytes(array), 7 * sizeof(Elem));
  EXPECT_EQ(this->memory.Allocations(), 2u);
  EXPECT_EQ(this->memory.Live().size(), 1u) << "the old block went back";
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(this->Holds(array, i, i)) << i;
  for (uint32_t i = 5; i < 7; ++i) EXPECT_TRUE(IsZero(array.fData[i])) << i;

  ASSERT_TRUE(array.SetElemCount(6));
  EXPECT_EQ(array.fElemSpace, 7u) << "a smaller count keeps the block";
  EXPECT_EQ(this->memory.Allocations(), 2u);
}

TYPED_TEST(ArrayTest, DroppedElementsOnRegrowingTheCount) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(5));
  this->Fill(array, 0, 5);
  ASSERT_TRUE(array.SetElemCount(2));
  ASSERT_TRUE(array.SetElemCount(5));
  EXPECT_EQ(this->memory.Allocations(), 1u);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(this->Holds(array, i, i)) << i;
  this->ExpectDropped(array, 2, 5);
}

// A plain or pointer array lowers its count to a smaller space; a counted array holds
// references there and refuses.
TYPED_TEST(ArrayTest, ShrinkingTheSpaceBelowTheCount) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(5));
  this->Fill(array, 0, 5);
  if constexpr (TestFixture::Traits::kCounted) {
    EXPECT_FALSE(array.SetElemSpace(3));
    EXPECT_EQ(array.fElemCount, 5u);
    EXPECT_EQ(array.fElemSpace, 5u);
    EXPECT_EQ(this->memory.Allocations(), 1u);
  } else {
    ASSERT_TRUE(array.SetElemSpace(3));
    EXPECT_EQ(array.fElemCount, 3u);
    EXPECT_EQ(array.fElemSpace, 3u);
    EXPECT_EQ(this->BlockBytes(array), 3 * sizeof(typename TestFixture::Elem));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(this->Holds(array, i, i)) << i;

    // A refused shrink has already lowered the count; block and space stay.
    this->memory.FailAllocation(1);
    auto* const block = array.fData;
    EXPECT_FALSE(array.SetElemSpace(2));
    EXPECT_EQ(array.fElemCount, 2u);
    EXPECT_EQ(array.fElemSpace, 3u);
    EXPECT_EQ(array.fData, block);
  }
}

TYPED_TEST(ArrayTest, SpaceZeroFreesTheBlock) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(4));
  ASSERT_TRUE(array.SetElemCount(0));
  ASSERT_TRUE(array.SetElemSpace(0));
  EXPECT_EQ(array.fElemCount, 0u);
  EXPECT_EQ(array.fElemSpace, 0u);
  EXPECT_EQ(array.fData, nullptr);
  EXPECT_TRUE(this->memory.Live().empty());
}

TYPED_TEST(ArrayTest, FailedGrowthChangesNothing) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(2));
  this->Fill(array, 0, 2);
  auto* const block = array.fData;
  const auto check = [&](const char* what) {
    EXPECT_EQ(array.fElemCount, 2u) << what;
    EXPECT_EQ(array.fElemSpace, 2u) << what;
    EXPECT_EQ(array.fData, block) << what;
    EXPECT_TRUE(this->Holds(array, 0, 0) && this->Holds(array, 1, 1)) << what;
  };
  this->memory.FailAllocation(1);
  EXPECT_FALSE(array.SetElemCount(6));
  check("count refused by the host");
  this->memory.FailAllocation(1);
  EXPECT_FALSE(array.SetElemSpace(8));
  check("space refused by the host");
  gMemoryUtilities = nullptr;
  EXPECT_FALSE(array.SetElemCount(3));
  check("no memory service");
  gMemoryUtilities = static_cast<IShMemoryUtilities*>(this->memory.Raw());
}

// The host takes 32-bit byte counts: a space whose bytes do not fit is refused without
// asking, and the largest that fits is asked for in full.
TYPED_TEST(ArrayTest, ByteSizeMustFitIn32Bits) {
  constexpr uint32_t kLargest = UINT32_MAX / sizeof(typename TestFixture::Elem);
  typename TestFixture::Array array;
  EXPECT_FALSE(array.SetElemSpace(kLargest + 1));
  EXPECT_FALSE(array.SetElemCount(kLargest + 1));
  typename TestFixture::Array other;
  EXPECT_FALSE(other.ArrayAlloc(0, kLargest + 1, 1, true));
  EXPECT_EQ(this->memory.Allocations(), 0u);

  this->memory.FailAll(true);
  EXPECT_FALSE(array.SetElemSpace(kLargest));
  ASSERT_EQ(CallLog::Get().Calls().size(), 1u);
  const std::string bytes = std::to_string(kLargest * sizeof(typename TestFixture::Elem));
  EXPECT_EQ(CallLog::Get().Calls()[0].detail.rfind(bytes + " -> ", 0), 0u)
      << CallLog::Get().Calls()[0].detail;
  EXPECT_EQ(array.fElemSpace, 0u);
}

TYPED_TEST(ArrayTest, ArrayAllocSetsUpFromNothing) {
  struct AllocCase {
    const char* what;
    uint32_t count, space, growStep;
    MCBoolean zeroFill;
    bool result;
    uint32_t flags;
  };
  const AllocCase cases[] = {
      {"count above space", 3, 2, 1, true, false, 0},
      {"count within space", 2, 4, 1, true, true, 0x30000001},
      {"nothing, no zero-fill", 0, 0, 7, false, true, 0x20000007},
      {"grow step cut to 27 bits", 1, 1, 0xFFFFFFFF, false, true, 0x27FFFFFF},
  };
  for (const AllocCase& c : cases) {
    typename TestFixture::Array array;
    EXPECT_EQ(array.ArrayAlloc(c.count, c.space, c.growStep, c.zeroFill), c.result) << c.what;
    EXPECT_EQ(array.fFlags, c.flags) << c.what;
    EXPECT_EQ(array.fElemCount, c.result ? c.count : 0) << c.what;
    EXPECT_EQ(array.fElemSpace, c.result ? c.space : 0) << c.what;
    EXPECT_EQ(array.fData == nullptr, !c.result || c.space == 0) << c.what;
    for (uint32_t i = 0; i < array.fElemSpace && c.zeroFill; ++i)
      EXPECT_TRUE(IsZero(array.fData[i])) << c.what << ", element " << i;
  }
  EXPECT_TRUE(this->memory.Live().empty());

  // Refused by the host: still marked as set up, with nothing allocated.
  typename TestFixture::Array refused;
  this->memory.FailAllocation(1);
  EXPECT_FALSE(refused.ArrayAlloc(2, 4, 1, true));
  EXPECT_EQ(refused.fFlags, 0x30000001u);
  EXPECT_EQ(refused.fData, nullptr);
  EXPECT_EQ(refused.fElemSpace, 0u);
}

TYPED_TEST(ArrayTest, FixedSpaceKeepsItsBlock) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(3));
  this->Fill(array, 0, 3);
  auto* const block = array.fData;
  const uint64_t allocations = this->memory.Allocations();
  this->SetFixed(array, true);

  EXPECT_TRUE(array.SetElemSpace(3)) << "the current space needs no new block";
  EXPECT_FALSE(array.SetElemSpace(4));
  EXPECT_FALSE(array.SetElemSpace(2));
  EXPECT_FALSE(array.SetElemCount(4));
  EXPECT_EQ(array.fElemCount, 3u);
  EXPECT_TRUE(array.SetElemCount(2));
  EXPECT_TRUE(array.SetElemCount(3));

  array.ArrayFree();
  EXPECT_EQ(array.fElemCount, 0u);
  EXPECT_EQ(array.fElemSpace, 3u);
  EXPECT_EQ(array.fData, block);
  this->ExpectDropped(array, 0, 3);
  EXPECT_EQ(this->memory.Allocations(), allocations);
  EXPECT_EQ(this->memory.Frees(), 0u);

  this->SetFixed(array, false);
}

TYPED_TEST(ArrayTest, ArrayFreeEmptiesAndTheArrayStaysUsable) {
  typename TestFixture::Array array;
  ASSERT_TRUE(array.SetElemCount(4));
  this->Fill(array, 0, 4);
  array.ArrayFree();
  EXPECT_EQ(array.fElemCount, 0u);
  EXPECT_EQ(array.fElemSpace, 0u);
  EXPECT_EQ(array.fData, nullptr);
  EXPECT_TRUE(array.fFlags & kArrayAllocated);
  EXPECT_TRUE(this->memory.Live().empty());

  ASSERT_TRUE(array.SetElemCount(2));
  EXPECT_EQ(array.fElemSpace, 2u);
}

// A module-wide array may be reached after its destructor ran; it must then do nothing.
// The array is reached through a pointer the compiler cannot follow, as code in another
// unit would reach it.
TYPED_TEST(ArrayTest, DestructorFreesAndLaterArrayFreeDoesNothing) {
  using Array = typename TestFixture::Array;
  alignas(Array) unsigned char storage[sizeof(Array)];
  Array* volatile array = ::new (storage) Array;
  ASSERT_TRUE(array->SetElemCount(3));
  this->Fill(*array, 0, 3);
  array->~Array();
  EXPECT_TRUE(this->memory.Live().empty());
  const uint64_t frees = this->memory.Frees();

  EXPECT_EQ(array->fFlags & kArrayAllocated, 0u);
  array->ArrayFree();
  EXPECT_EQ(this->memory.Frees(), frees);
}

// What sets the plain and the pointer array apart.
class UncountedArrayTest : public HostMemoryFixture {};

// Without zero-fill, a plain array leaves dropped elements as they were.
TEST_F(UncountedArrayTest, PlainWithoutZeroFillKeepsDroppedElements) {
  TMCArray<uint32_t> array;
  ASSERT_TRUE(array.ArrayAlloc(3, 3, 1, false));
  for (uint32_t i = 0; i < 3; ++i) array.fData[i] = 10 + i;
  ASSERT_TRUE(array.SetElemCount(1));
  ASSERT_TRUE(array.SetElemCount(3));
  EXPECT_EQ(array.fData[1], 11u);
  EXPECT_EQ(array.fData[2], 12u);
}

// Counted-array reference moves.
class CountedArrayTest : public HostMemoryFixture {
 protected:
  void SetUp() override {
    HostMemoryFixture::SetUp();
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
      elements[i].fName = names[i];
      elements[i].fLog = &log;
    }
  }
  void TearDown() override {
    for (const TCountedElem& element : elements) EXPECT_EQ(element.fCount, 0) << element.fName;
    HostMemoryFixture::TearDown();
  }
  void FillAbc(TMCCountedPtrArray<TCountedElem>& array) {
    ASSERT_TRUE(array.SetElemCount(3));
    for (uint32_t i = 0; i < 3; ++i) array.SetElem(i, &elements[i]);
    log.clear();
  }

  Events log;
  TCountedElem elements[3];
};

TEST_F(CountedArrayTest, SetElemReleasesTheOldBeforeRetainingTheNew) {
  TMCCountedPtrArray<TCountedElem> array;
  ASSERT_TRUE(array.SetElemCount(1));
  TCountedElem& a = elements[0];
  TCountedElem& b = elements[1];
  EXPECT_TRUE(array.SetElem(0, &a));
  EXPECT_TRUE(array.SetElem(0, &a));
  EXPECT_EQ(a.fCount, 1) << "the same object twice takes one reference";
  EXPECT_TRUE(array.SetElem(0, &b));
  EXPECT_TRUE(array.SetElem(0, nullptr));
  EXPECT_EQ(array.fData[0], nullptr);
  EXPECT_EQ(log, (Events{"a.AddRef", "a.Release", "b.AddRef", "b.Release"}));
}

// A slot never holds a pointer without its reference: when the new element's AddRef or
// the old one's Release throws, the exception passes on and the slot is left empty, so
// that neither a later store nor the array's end releases what it does not hold.
TEST_F(CountedArrayTest, SetElemWhoseHostObjectThrowsLeavesTheSlotEmpty) {
  struct ThrowCase {
    const char* name;
    int thrower;  // elements[0] is held, elements[1] stored over it
    const char* operation;
    int heldCountAfter;
  };
  const ThrowCase cases[] = {
      {"the new element's AddRef", 1, "AddRef", 0},
      {"the old element's Release", 0, "Release", 1},
  };
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TMCCountedPtrArray<TCountedElem> array;
      ASSERT_TRUE(array.SetElemCount(1));
      array.SetElem(0, &elements[0]);
      elements[c.thrower].fThrowing = c.operation;
      EXPECT_THROW(array.SetElem(0, &elements[1]), hostsim::HostException);
      elements[c.thrower].fThrowing.clear();
      EXPECT_EQ(array.fData[0], nullptr);
      EXPECT_EQ(elements[0].fCount, c.heldCountAfter);
      EXPECT_EQ(elements[1].fCount, 0);
    }
    EXPECT_EQ(elements[0].fCount, c.heldCountAfter) << "the array's end released nothing more";
    // A Release that threw gave nothing back: the host's count is its own.
    elements[0].fCount = 0;
  }
}

TEST_F(CountedArrayTest, SetElemBeyondTheSpaceIsRefused) {
  TMCCountedPtrArray<TCountedElem> array;
  ASSERT_TRUE(array.SetElemCount(2));
  EXPECT_FALSE(array.SetElem(2, &elements[0]));
  EXPECT_TRUE(log.empty());
  TMCCountedPtrArray<TCountedElem> empty;
  EXPECT_FALSE(empty.SetElem(0, &elements[0]));
  EXPECT_TRUE(log.empty());
}

TEST_F(CountedArrayTest, LoweringTheCountReleasesLastFirst) {
  TMCCountedPtrArray<TCountedElem> array;
  FillAbc(array);
  ASSERT_TRUE(array.SetElemCount(0));
  EXPECT_EQ(log, (Events{"c.Release", "b.Release", "a.Release"}));
  EXPECT_EQ(array.fElemSpace, 3u);
  ASSERT_TRUE(array.SetElemCount(3));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(array.fData[i], nullptr) << i;
}

TEST_F(CountedArrayTest, ArrayFreeAndDestructorReleaseFirstToLast) {
  {
    TMCCountedPtrArray<TCountedElem> array;
    FillAbc(array);
    array.ArrayFree();
    EXPECT_EQ(log, (Events{"a.Release", "b.Release", "c.Release"}));
    EXPECT_EQ(array.fData, nullptr);

    FillAbc(array);
  }
  EXPECT_EQ(log, (Events{"a.Release", "b.Release", "c.Release"}));
}

// Growth zeroes new slots even without zero-fill, so that no slot beyond the count
// holds anything the array would release.
TEST_F(CountedArrayTest, GrowthAlwaysGivesNullSlots) {
  TMCCountedPtrArray<TCountedElem> array;
  ASSERT_TRUE(array.ArrayAlloc(2, 2, 1, false));
  array.SetElem(0, &elements[0]);
  array.SetElem(1, &elements[1]);
  ASSERT_TRUE(array.SetElemSpace(6));
  EXPECT_EQ(array.fData[0], &elements[0]);
  EXPECT_EQ(array.fData[1], &elements[1]);
  for (uint32_t i = 2; i < 6; ++i) EXPECT_EQ(array.fData[i], nullptr) << i;
}

// A pointer array's reallocation copies the whole old block up to the new size, so
// pointers beyond the count survive it.
TEST_F(UncountedArrayTest, PointerReallocationKeepsSlotsBeyondTheCount) {
  TMCPtrArray<TOpaque> array;
  ASSERT_TRUE(array.SetElemCount(4));
  for (uintptr_t i = 0; i < 4; ++i) array.fData[i] = reinterpret_cast<TOpaque*>(0x100 * (i + 1));
  ASSERT_TRUE(array.SetElemCount(1));
  ASSERT_TRUE(array.SetElemSpace(6));
  ASSERT_TRUE(array.SetElemCount(6));
  for (uintptr_t i = 0; i < 4; ++i)
    EXPECT_EQ(array.fData[i], reinterpret_cast<TOpaque*>(0x100 * (i + 1)));
  EXPECT_EQ(array.fData[4], nullptr);
  EXPECT_EQ(array.fData[5], nullptr);
}

TEST(MemoryHelpers, CopyAndFillTakeTheirArgumentsInOrder) {
  char destination[6] = "-----";
  MCmemcpy(destination, "abc", 3);
  EXPECT_STREQ(destination, "abc--");
  MCmemfill8('x', destination + 1, 3);
  EXPECT_STREQ(destination, "axxx-");
}

}  // namespace
