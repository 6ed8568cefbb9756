/*
 * Implements the host's debug heap behind its four memory slots. Each slot handler takes the host
 * lock, records the call (noting a violation when required host threads are not used), and goes
 * through Allocate or Free. Allocate wraps the memory in guard zones and tracks it in live_ with
 * the host call current at that moment. Free checks kind and guards, fills and poisons the bytes
 * and moves the entry to freed_. CheckHeap and FreedBlockHolding later read both maps, and the
 * destructor returns every block, live or freed, to malloc.
 */
#include "hostsim/objects/MemoryService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "hostsim/objects/CallLog.h"

#if defined(__SANITIZE_ADDRESS__)
// Set under AddressSanitizer, detected either by GCC's macro or by Clang's feature test.
#define HOSTSIM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTSIM_ASAN 1
#endif
#endif
#if defined(HOSTSIM_ASAN)
#include <sanitizer/asan_interface.h>
#define HOSTSIM_POISON(address, size) __asan_poison_memory_region(address, size)
#define HOSTSIM_UNPOISON(address, size) __asan_unpoison_memory_region(address, size)
#else
// Without the sanitizer, poisoning does nothing; the fill patterns and guard checks still detect
// damage.
#define HOSTSIM_POISON(address, size) ((void)(address), (void)(size))
#define HOSTSIM_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace hostsim {
namespace {

const char* KindName(MemoryService::Kind kind) {
  return kind == MemoryService::Kind::kBlock ? "block" : "object memory";
}
std::string Address(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}
// The host call being made now, as the call log names it.
std::string CurrentHostCall() {
  const auto& calls = CallLog::Get().Calls();
  // Walks back from the newest record to the nearest depth-0 entry. An empty log has no last
  // index, so it is handled first.
  const CallRecord* during = calls.empty() ? nullptr : CallLog::Get().HostCallOf(calls.size() - 1);
  return during ? "host: " + during->operation : "outside any host call";
}
uint8_t* Base(void* memory) {
  // Undoes the kGuardSize offset Allocate applies; only pointers Allocate returned may be passed.
  return static_cast<uint8_t*>(memory) - MemoryService::kGuardSize;
}
bool Filled(const uint8_t* bytes, size_t size, uint8_t fill) {
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != fill) return false;
  return true;
}

// Byte `index` of the guard zone at `zone`: a pattern of that address's own, so that the
// guard bytes of one block copied into another's (a copy of one byte too many between
// two blocks of a size) show as damage.
uint8_t GuardByte(const uint8_t* zone, size_t index) {
  // Multiplying by the odd constant spreads address and index into the high bits, whose top byte
  // is kept. Zones at different addresses thus get differing patterns.
  const uint64_t mixed = (reinterpret_cast<uintptr_t>(zone) + index) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint8_t>(mixed >> 56);
}
void FillGuard(uint8_t* zone) {
  for (size_t i = 0; i < MemoryService::kGuardSize; ++i) zone[i] = GuardByte(zone, i);
}
bool GuardWhole(const uint8_t* zone) {
  for (size_t i = 0; i < MemoryService::kGuardSize; ++i)
    if (zone[i] != GuardByte(zone, i)) return false;
  return true;
}

// The entry of `blocks` (keyed by address, each of `SizeOf(entry)` bytes) whose bytes
// hold `address`, or their end; a block of no bytes holds its own address.
template <class Blocks, class SizeOf>
typename Blocks::const_iterator Holding(const Blocks& blocks, const void* address, SizeOf sizeOf) {
  auto after = blocks.upper_bound(const_cast<void*>(address));
  // No block starts at or before `address`.
  if (after == blocks.begin()) return blocks.end();
  auto block = std::prev(after);
  const auto start = reinterpret_cast<uintptr_t>(block->first);
  // A zero-size block counts as one byte, so its own address is inside it.
  const uintptr_t size = std::max<uintptr_t>(sizeOf(block->second), 1);
  // Example: start 0x1000 with size 16. Address 0x100F gives 15 < 16 and is held; 0x1010 gives 16
  // and is not.
  return reinterpret_cast<uintptr_t>(address) - start < size ? block : blocks.end();
}

}  // namespace

std::string DescribeAllocation(const MemoryService::Allocation& allocation) {
  return std::string(KindName(allocation.kind)) + " of " + std::to_string(allocation.size) +
         " bytes allocated during " + allocation.allocated;
}

MemoryService::MemoryService() : RecordingObject("IShMemoryUtilities", 9) {
  AnswerAs(FromText("031DD1DB-024E-11D2-8F2E-00609798E77D"));
  SetSlot(3, reinterpret_cast<Slot>(&RawAllocateBlock));
  SetSlot(6, reinterpret_cast<Slot>(&RawFreeBlock));
  SetSlot(7, reinterpret_cast<Slot>(&RawAllocateObjectMemory));
  SetSlot(8, reinterpret_cast<Slot>(&RawFreeObjectMemory));
}

MemoryService::~MemoryService() {
  // Reverses any poisoning of the guard zones and contents before the whole span, zones included,
  // goes back to malloc.
  auto release = [](void* memory, uint32_t size) {
    HOSTSIM_UNPOISON(Base(memory), size + 2 * kGuardSize);
    std::free(Base(memory));
  };
  for (auto& [memory, allocation] : live_) release(memory, allocation.size);
  // Freed blocks were held back rather than released, so this is where they are given back.
  for (auto& [memory, freed] : freed_) release(memory, freed.allocation.size);
}

size_t MemoryService::LiveCount(Kind kind) const {
  size_t count = 0;
  for (const auto& entry : live_) count += entry.second.kind == kind;
  return count;
}

std::string MemoryService::GuardDamage(void* memory, uint32_t size) {
  uint8_t* before = Base(memory);
  uint8_t* after = static_cast<uint8_t*>(memory) + size;
  // Guard zones stay poisoned between checks; they are opened just for the comparison and closed
  // again at once.
  HOSTSIM_UNPOISON(before, kGuardSize);
  HOSTSIM_UNPOISON(after, kGuardSize);
  const bool beforeWhole = GuardWhole(before);
  const bool afterWhole = GuardWhole(after);
  HOSTSIM_POISON(before, kGuardSize);
  HOSTSIM_POISON(after, kGuardSize);
  if (beforeWhole && afterWhole) return {};
  // Example: only the trailing zone differs gives "written past its end"; both differ gives
  // "written before and past it".
  return !afterWhole ? beforeWhole ? "written past its end" : "written before and past it"
                     : "written before its start";
}

bool MemoryService::Poisoned(void* memory, uint32_t size) {
  // True only when every byte still holds kFreedFill, so any write after the free makes it false.
  HOSTSIM_UNPOISON(memory, size);
  const bool whole = Filled(static_cast<uint8_t*>(memory), size, kFreedFill);
  HOSTSIM_POISON(memory, size);
  return whole;
}

void* MemoryService::Allocate(Kind kind, uint32_t size) {
  // Counted before the failure check so that FailAllocation's target matches. Example: with 5
  // counted, FailAllocation(2) sets failAt_ to 7; the next call (6) is served and the one after
  // (7) is refused.
  ++allocations_;
  if (failAll_ || allocations_ == failAt_) {
    ++refusals_;
    lastRefused_ = allocations_;
    return nullptr;
  }
  // Even a zero size gets an address of its own, between its guard zones.
  auto* base = static_cast<uint8_t*>(std::malloc(size + 2 * kGuardSize));
  // A real malloc failure answers null without counting as a refusal.
  if (!base) return nullptr;
  uint8_t* memory = base + kGuardSize;
  FillGuard(base);
  // The fresh fill makes a read of memory never written show up as the pattern.
  std::memset(memory, kFreshFill, size);
  FillGuard(memory + size);
  HOSTSIM_POISON(base, kGuardSize);
  HOSTSIM_POISON(memory + size, kGuardSize);
  // The allocating call is recorded right after this, as the log's next call.
  live_[memory] = {kind, size, CallLog::Get().Calls().size(), CurrentHostCall()};
  return memory;
}

void MemoryService::Free(Kind kind, void* memory) {
  ++frees_;
  // Null counts as a free, but it is a violation only for blocks; null object memory is accepted
  // silently.
  if (!memory) {
    if (kind == Kind::kBlock) CallLog::Get().Violation("FreeBlock called with null");
    return;
  }
  auto found = live_.find(memory);
  // Not live: either freed earlier (a double free, described with its first free) or never handed
  // out by this service. Neither is touched.
  if (found == live_.end()) {
    auto earlier = freed_.find(memory);
    if (earlier == freed_.end())
      CallLog::Get().Violation("free of unknown " + std::string(KindName(kind)) + " " +
                               Address(memory) + " during " + CurrentHostCall());
    else
      CallLog::Get().Violation("double free of " + DescribeAllocation(earlier->second.allocation) +
                               ", freed first during " + earlier->second.freed + ", again during " +
                               CurrentHostCall());
    return;
  }
  const Allocation allocation = found->second;
  // A kind mismatch is reported, but the free still goes ahead.
  if (allocation.kind != kind)
    CallLog::Get().Violation(std::string("freed as ") + KindName(kind) + ": " +
                             DescribeAllocation(allocation));
  // Damaged guards are reported, but the block is still freed.
  if (std::string damage = GuardDamage(memory, allocation.size); !damage.empty())
    CallLog::Get().Violation("guard zone of " + DescribeAllocation(allocation) + " " + damage +
                             ", found at its free during " + CurrentHostCall());
  live_.erase(found);
  // The freed fill is written before poisoning, so that Poisoned can later tell whether anything
  // wrote here.
  std::memset(memory, kFreedFill, allocation.size);
  HOSTSIM_POISON(memory, allocation.size);
  // The original Allocation is kept so that a later double free or use after free can name where
  // it was made.
  freed_[memory] = {allocation, CurrentHostCall()};
}

std::optional<std::string> MemoryService::FreedBlockHolding(const void* address) const {
  // A block given back and given out again is judged by the block that holds it now.
  if (Holding(live_, address, [](const Allocation& a) { return a.size; }) != live_.end())
    return std::nullopt;
  auto freed = Holding(freed_, address, [](const Freed& f) { return f.allocation.size; });
  if (freed == freed_.end()) return std::nullopt;
  return DescribeAllocation(freed->second.allocation) + ", freed during " + freed->second.freed;
}

std::vector<std::string> MemoryService::CheckHeap() {
  std::vector<std::string> findings;
  // Damage is reported, and the guards are then refilled so that the same damage is not found
  // again on the next call.
  for (auto& [memory, allocation] : live_)
    if (std::string damage = GuardDamage(memory, allocation.size); !damage.empty()) {
      findings.push_back("guard zone of " + DescribeAllocation(allocation) + " " + damage);
      // Made whole again, so that the same damage is reported once.
      HOSTSIM_UNPOISON(Base(memory), kGuardSize);
      HOSTSIM_UNPOISON(static_cast<uint8_t*>(memory) + allocation.size, kGuardSize);
      FillGuard(Base(memory));
      FillGuard(static_cast<uint8_t*>(memory) + allocation.size);
      HOSTSIM_POISON(Base(memory), kGuardSize);
      HOSTSIM_POISON(static_cast<uint8_t*>(memory) + allocation.size, kGuardSize);
    }
  for (auto& [memory, freed] : freed_) {
    // A freed block is reported at most once. Damage to its guard zones, or any byte that no
    // longer holds kFreedFill, counts as a write since its free.
    if (freed.reported) continue;
    if (GuardDamage(memory, freed.allocation.size).empty() &&
        Poisoned(memory, freed.allocation.size))
      continue;
    freed.reported = true;
    findings.push_back("use after free: " + DescribeAllocation(freed.allocation) +
                       ", freed during " + freed.freed + ", written since");
  }
  // Findings are logged only after both scans, and they are also returned to the caller.
  for (const std::string& finding : findings) CallLog::Get().Violation(finding);
  return findings;
}

void MemoryService::Record(const char* operation, const std::string& detail) {
  // The call is still recorded and served after the violation is noted.
  if (hostThreadsOnly_ && !CallLog::OnHostThread())
    CallLog::Get().Violation(std::string(kOffHostThread) + ": " + operation + " " + detail +
                             " on a thread of the module's own, during " + CurrentHostCall());
  CallLog::Get().Record(Name(), operation, detail);
}

void* MemoryService::RawAllocateBlock(void* self, uint32_t size) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  void* block = service->Allocate(Kind::kBlock, size);
  // Allocate runs first so that the detail shows the returned address, null when refused. That
  // order also makes Allocation::call the index of this record.
  service->Record("AllocateBlock", std::to_string(size) + " -> " + Address(block));
  return block;
}

void MemoryService::RawFreeBlock(void* self, void* block) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  service->Record("FreeBlock", Address(block));
  // Free does all the checking; passing kBlock lets it catch memory that was allocated as object
  // memory.
  service->Free(Kind::kBlock, block);
}

void* MemoryService::RawAllocateObjectMemory(void* self, uint32_t size) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  void* memory = service->Allocate(Kind::kObject, size);
  service->Record("AllocateObjectMemory", std::to_string(size) + " -> " + Address(memory));
  return memory;
}

void MemoryService::RawFreeObjectMemory(void* self, void* memory) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  service->Record("FreeObjectMemory", Address(memory));
  // Passing kObject lets Free catch a block freed through the object-memory slot.
  service->Free(Kind::kObject, memory);
}

}  // namespace hostsim
