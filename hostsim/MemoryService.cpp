/*
 * Simulates the host's memory service: a recording object whose slots 3, 6, 7 and 8 hold static
 * functions. Each of these takes the host lock, logs the call, and forwards to Allocate or Free
 * with a kind of block or object memory. Live allocations are kept with their kind, size and log
 * position. Freed addresses are held, not released, and both sets are freed only in the
 * destructor. Allocations can be made to fail all at once, or at one numbered call.
 */
#include "hostsim/MemoryService.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hostsim/CallLog.h"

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
}  // namespace

MemoryService::MemoryService() : RecordingObject("IShMemoryUtilities", 9) {
  AnswerAs(FromText("031DD1DB-024E-11D2-8F2E-00609798E77D"));
  SetSlot(3, reinterpret_cast<Slot>(&RawAllocateBlock));
  SetSlot(6, reinterpret_cast<Slot>(&RawFreeBlock));
  SetSlot(7, reinterpret_cast<Slot>(&RawAllocateObjectMemory));
  SetSlot(8, reinterpret_cast<Slot>(&RawFreeObjectMemory));
}

MemoryService::~MemoryService() {
  for (auto& [memory, allocation] : live_) std::free(memory);
  for (void* memory : freed_) std::free(memory);
}

size_t MemoryService::LiveCount(Kind kind) const {
  size_t count = 0;
  for (const auto& entry : live_) count += entry.second.kind == kind;
  return count;
}

void* MemoryService::Allocate(Kind kind, uint32_t size) {
  ++allocations_;
  // The counter rises even for refused calls, so failAt_ = 3 makes exactly the third allocation
  // return null.
  if (failAll_ || allocations_ == failAt_) return nullptr;
  // One byte at least, so that every allocation has an address of its own.
  void* memory = std::malloc(size ? size : 1);
  // The allocating call is recorded right after this, as the log's next call.
  if (memory) live_[memory] = {kind, size, CallLog::Get().Calls().size()};
  return memory;
}

void MemoryService::Free(Kind kind, void* memory) {
  ++frees_;
  // A null free still counts, but only FreeBlock reports it as a violation; null object memory is
  // ignored.
  if (!memory) {
    if (kind == Kind::kBlock) CallLog::Get().Violation("FreeBlock called with null");
    return;
  }
  auto found = live_.find(memory);
  if (found == live_.end()) {
    CallLog::Get().Violation(
        std::string(freed_.count(memory) ? "double free of " : "free of unknown ") +
        KindName(kind) + " " + Address(memory));
    return;
  }
  // A kind mismatch is reported, yet the memory is still retired under its recorded kind.
  if (found->second.kind != kind)
    CallLog::Get().Violation(std::string("freed as ") + KindName(kind) + ": " +
                             KindName(found->second.kind) + " " + Address(memory));
  live_.erase(found);
  // The memory is kept, not freed, so malloc cannot hand the address out again. A second free of
  // it is then told apart as a double free and not an unknown address.
  freed_.insert(memory);
}

void* MemoryService::RawAllocateBlock(void* self, uint32_t size) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  void* block = service->Allocate(Kind::kBlock, size);
  // Logged after Allocate, at the index Allocate stored with the allocation.
  CallLog::Get().Record(service->Name(), "AllocateBlock",
                        std::to_string(size) + " -> " + Address(block));
  return block;
}

void MemoryService::RawFreeBlock(void* self, void* block) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  CallLog::Get().Record(service->Name(), "FreeBlock", Address(block));
  service->Free(Kind::kBlock, block);
}

void* MemoryService::RawAllocateObjectMemory(void* self, uint32_t size) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  void* memory = service->Allocate(Kind::kObject, size);
  CallLog::Get().Record(service->Name(), "AllocateObjectMemory",
                        std::to_string(size) + " -> " + Address(memory));
  return memory;
}

void MemoryService::RawFreeObjectMemory(void* self, void* memory) {
  const HostLock lock;
  auto* service = Host<MemoryService>(self);
  CallLog::Get().Record(service->Name(), "FreeObjectMemory", Address(memory));
  service->Free(Kind::kObject, memory);
}

}  // namespace hostsim
