/*
 * Guards every host call into a module object against objects that lie in memory already freed.
 * The watched memory services and the refusal are kept under the host's lock. The call gate is set
 * while any service is watched. RefuseFreedObjects never lets a refused call through: it runs the
 * refusal, prints the failure and aborts.
 */
#include "hostsim/loading/FreedObjectGate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "hostsim/interface/CallGate.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"

namespace hostsim {
namespace {

// Each is read and changed under the host's lock.
std::vector<const MemoryService*>& Watched() {
  static std::vector<const MemoryService*> watched;
  return watched;
}
FreedObjectRefusal& Refusal() {
  static FreedObjectRefusal refusal;
  return refusal;
}

// Reports the host call during which the most recent recorded call was made.
std::string CurrentHostCall() {
  const auto& calls = CallLog::Get().Calls();
  const CallRecord* during = calls.empty() ? nullptr : CallLog::Get().HostCallOf(calls.size() - 1);
  return during ? "host: " + during->operation : "a host call outside any recorded one";
}

void RefuseFreedObjects(const void* object, int slot) {
  std::optional<std::string> block;
  std::string failure;
  FreedObjectRefusal refusal;
  {
    const HostLock lock;
    for (const MemoryService* memory : Watched())
      if ((block = memory->FreedBlockHolding(object))) break;
    // An object not inside a freed block of any watched service is let through.
    if (!block) return;
    char address[32];
    std::snprintf(address, sizeof address, "%p", object);
    failure = std::string(kFreedObjectMeaning) + ": " + CurrentHostCall() + " calls slot " +
              std::to_string(slot) + " of the object at " + address + ", which lies in " + *block +
              "; the call was not made";
    // The refusal is copied so that it runs after the lock is released.
    refusal = Refusal();
  }
  if (refusal) refusal(failure);
  // This is reached when no refusal is set, or when one returns despite its rule.
  std::fprintf(stderr, "hostsim: %s\n", failure.c_str());
  std::abort();
}

}  // namespace

void WatchFreedObjects(const MemoryService& memory) {
  const HostLock lock;
  // Watching one service twice adds it twice. std::erase in StopWatching removes every copy.
  Watched().push_back(&memory);
  SetCallGate(&RefuseFreedObjects);
}

void StopWatching(const MemoryService& memory) {
  const HostLock lock;
  std::erase(Watched(), &memory);
  // The gate stays set until the last watched service is removed.
  if (Watched().empty()) SetCallGate(nullptr);
}

void OnFreedObjectCall(FreedObjectRefusal refusal) {
  const HostLock lock;
  Refusal() = std::move(refusal);
}

}  // namespace hostsim
