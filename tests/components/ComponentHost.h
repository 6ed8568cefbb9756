// The host's side of the component tests: it knows the module only by identifier values
// and slot positions, and holds the simulated services the components use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/interface/RawObject.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/CaughtException.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/ChangeChannel.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/MemoryService.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Responder.h"
#include "hostsim/objects/Shell.h"

namespace host {

using hostsim::Guid;

// The identifiers as the host knows them.
using namespace hostsim::component_identifiers;

// The modeler's class identifier with its last byte changed, and one nobody knows.
inline const Guid kCLSIDModelerLastByte = hostsim::FromText("18C73002-9988-11CF-8B99-0020AF114786");
inline const Guid kCLSIDUnknown = hostsim::FromText("01234567-89AB-CDEF-0123-456789ABCDEF");

// The result codes the host reads.
using namespace hostsim::result_codes;

// Where every module object keeps its own count: after its table pointer.
constexpr size_t kRefCountOffset = 8;

// The slots the host calls.
using namespace hostsim::component_slots;

// IMCUnknown's three operations, called by slot.
inline int32_t QueryInterface(void* object, const Guid& iid, void** result) {
  return hostsim::CallSlot<int32_t>(object, kQueryInterface, &iid, result);
}
inline uint32_t AddRef(void* object) {
  return hostsim::CallSlot<uint32_t>(object, kAddRef);
}
inline uint32_t Release(void* object) {
  return hostsim::CallSlot<uint32_t>(object, kRelease);
}

// Typed nulls for arguments passed by slot.
inline void* const kNoOuter = nullptr;
inline void** const kNoResultAddress = nullptr;

// A pointer value that no call may touch: it is no object, so a module that released it
// would crash.
inline void* const kUntouched = reinterpret_cast<void*>(uintptr_t{0x5A5A5A5A});

}  // namespace host

// A host that has loaded the built plug-in and started it with its shell, whose 3D
// utilities hand out `channel`; it also holds an outer object and a responder for
// aggregation. After each test it checks that the host got back every byte it handed
// out since start-up, that no object of the module is left, and that no host object saw
// a contract violation; then it cleans the module up.
class ComponentHostTest : public ::testing::Test {
 public:
 protected:
  void SetUp() override;
  void TearDown() override;

  int32_t GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid, void** result);
  // 1 while any factory or component of the module is alive, else 0.
  int32_t CanUnloadNow();
  // The 3D utilities hand out no change channel from now on.
  void RefuseChangeChannel();
  // Host allocations made since start-up and not yet handed back.
  size_t LiveSinceStartUp() const { return memory.Live().size() - startUpMemory_.size(); }

  // Asks a fresh factory for the modeler's `iid` interface, under `outer` when given;
  // the factory is released again, and the call log cleared. Fails the test unless the
  // object came back.
  void* CreateModeler(const hostsim::Guid& iid, void* outer = nullptr);

  // Set before SetUp: whether the host offers its 3D utilities at all.
  bool offerThreeDUtilities = true;
  hostsim::OuterObject outer;
  hostsim::Responder responder;
  // The host: its shell, whose 3D utilities hand out `channel`, and the plug-in.
  hostsim::Harness host;
  hostsim::Shell& shell = host.Shell();
  hostsim::MemoryService& memory = host.Memory();
  hostsim::ChangeChannel& channel = host.Channel();
  hostsim::PluginLoader& plugin = host.Load(MC_PLUGIN_PATH);

 private:
  // What the module held of the host's memory once started.
  std::map<void*, hostsim::MemoryService::Allocation> startUpMemory_;
};
