/*
 * Gives each host object a function table copied from per-slot traps, with the first three slots
 * set to static trampolines. Each trampoline takes the host lock, records the call, then
 * dispatches to the virtual QueryInterface, AddRef or Release. Every recorded call goes both to
 * the CallLog and to each ThreadRecord open on the calling thread. References held are tracked as
 * a stack of CallLog indexes, pushed when one is taken and popped on Release, next to a set of
 * live object pointers.
 */
#include "hostsim/objects/RecordingObject.h"

#include <array>
#include <set>
#include <utility>

#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/HostException.h"
#include "hostsim/objects/ThreadRecord.h"

namespace hostsim {
namespace {

// slotCount must not exceed this, since the constructor copies that many entries out of kTraps.
constexpr int kMaxSlots = 128;

// A slot the host does not expect the module to call: recorded as a violation.
template <int kSlot>
uintptr_t Unexpected(void* self) {
  const HostLock lock;
  RecordingObject* owner = OwnerOf(self);
  CallLog::Get().Record(owner->Name(), "slot " + std::to_string(kSlot));
  ThreadRecord::Called(*owner, "slot " + std::to_string(kSlot));
  CallLog::Get().Violation(owner->Name() + ": the module called slot " + std::to_string(kSlot) +
                           ", which it never uses");
  return 0;
}

template <int... kSlots>
constexpr std::array<Slot, kMaxSlots> MakeTraps(std::integer_sequence<int, kSlots...>) {
  // One instantiation per index, so each trap can report which slot the module called; the module
  // receives 0 from it.
  return {reinterpret_cast<Slot>(&Unexpected<kSlots>)...};
}

const std::array<Slot, kMaxSlots> kTraps = MakeTraps(std::make_integer_sequence<int, kMaxSlots>{});

// The pointers of the host objects alive now; kept under the host's lock.
std::set<const void*>& LiveHostObjects() {
  static std::set<const void*> objects;
  return objects;
}

}  // namespace

RecordingObject::RecordingObject(std::string name, int slotCount)
    : table_(kTraps.begin(), kTraps.begin() + slotCount),
      header_{table_.data(), this},
      name_(std::move(name)) {
  // Only the three IUnknown slots are set here; derived classes set their further slots in their
  // own constructors.
  SetSlot(0, reinterpret_cast<Slot>(&RawQueryInterface));
  SetSlot(1, reinterpret_cast<Slot>(&RawAddRef));
  SetSlot(2, reinterpret_cast<Slot>(&RawRelease));
  const HostLock lock;
  LiveHostObjects().insert(Raw());
  ThreadRecord::Born(*this);
}

RecordingObject::~RecordingObject() {
  const HostLock lock;
  LiveHostObjects().erase(Raw());
  ThreadRecord::Gone(*this);
}

bool RecordingObject::IsHostObject(const void* raw) {
  const HostLock lock;
  return LiveHostObjects().count(raw) > 0;
}

namespace {
// The index of the call recorded last, in which a reference is being taken.
size_t LastCall() {
  const auto& calls = CallLog::Get().Calls();
  // With an empty log a reference is attributed to index 0.
  return calls.empty() ? 0 : calls.size() - 1;
}
}  // namespace

void RecordingObject::AddHostReference() {
  ++refCount_;
  ThreadRecord::Counted(*this, 1);
  taken_.push_back(LastCall());
}

void RecordingObject::ThrowFrom(const std::string& operation, bool throwing) {
  if (throwing)
    throwing_.insert(operation);
  else
    throwing_.erase(operation);
}

void RecordingObject::Called(const std::string& operation, const std::string& detail) {
  CallLog::Get().Record(name_, operation, detail);
  ThreadRecord::Called(*this, operation);
  // The check comes after recording, so a call set to fail still appears in the log and in the
  // thread records.
  if (throwing_.count(operation))
    throw HostException("the host's " + name_ + "." + operation + " failed");
}

int32_t RecordingObject::QueryInterface(const Guid& iid, void** result) {
  static const Guid unknown = FromText("00000000-0000-0000-C000-000000000046");
  bool known = iid == unknown;
  // The IUnknown identifier and those added with AnswerAs are known; anything else is refused and
  // leaves the slot null.
  for (const Guid& identity : identities_) known = known || iid == identity;
  if (!known) {
    *result = nullptr;
    return refusal_;
  }
  *result = Raw();
  ++refCount_;
  ThreadRecord::Counted(*this, 1);
  taken_.push_back(LastCall());
  return success_;
}

uint32_t RecordingObject::AddRef() {
  taken_.push_back(LastCall());
  ThreadRecord::Counted(*this, 1);
  // The base changes only the answer: with a base of 100 and a count going from 1 to 2, AddRef
  // answers 102 while RefCount is 2.
  return countBase_ + static_cast<uint32_t>(++refCount_);
}

uint32_t RecordingObject::Release() {
  // The latest taken index is popped whichever call took it; a Release with nothing taken pops
  // nothing.
  if (!taken_.empty()) taken_.pop_back();
  ThreadRecord::Counted(*this, -1);
  if (--refCount_ < 0) CallLog::Get().Violation(name_ + ": released more often than referenced");
  return countBase_ + static_cast<uint32_t>(refCount_);
}

int32_t RecordingObject::RawQueryInterface(void* self, const Guid& iid, void** result) {
  const HostLock lock;
  RecordingObject* owner = OwnerOf(self);
  owner->Called("QueryInterface", ToText(iid));
  return owner->QueryInterface(iid, result);
}

uint32_t RecordingObject::RawAddRef(void* self) {
  const HostLock lock;
  RecordingObject* owner = OwnerOf(self);
  owner->Called("AddRef");
  return owner->AddRef();
}

uint32_t RecordingObject::RawRelease(void* self) {
  const HostLock lock;
  RecordingObject* owner = OwnerOf(self);
  owner->Called("Release");
  const uint32_t count = owner->Release();
  // Tested after Release ran, so the count has already dropped when this exception leaves.
  if (owner->Throws(kReleaseThenThrow))
    throw HostException("the host's " + owner->Name() +
                        ".Release failed once it took the reference back");
  return count;
}

}  // namespace hostsim
