// A host's whole conversation with the built plug-in, loaded with dlopen and driven only
// through its exports and by slot: start-up, the modeler made plain and aggregated
// through class factories, initialised, destroyed and released, then clean-up.
//
// The conversation accepts exactly the answers the module documents for what the host
// hands it: with memory refused, those of hostsim's creation model for the class-object
// entry point and a factory; without 3D utilities or a change channel, kErrFailed from
// Initialize. Every other answer fails the test. At the
// end nothing of the module may be alive, the host must have got back every byte except
// the two critical sections that clean-up cannot return, every service reference must
// be given back, and no host object may have seen a contract violation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/interface/RawObject.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/CaughtException.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/ChangeChannel.h"
#include "hostsim/objects/MemoryService.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Shell.h"

namespace reliability {

// The identifiers and slots the host uses.
using namespace hostsim::component_identifiers;
using namespace hostsim::component_slots;
// A class that the module does not know.
inline const hostsim::Guid kCLSIDUnknown =
    hostsim::FromText("01234567-89AB-CDEF-0123-456789ABCDEF");

// Result codes as the host reads them.
using namespace hostsim::result_codes;

// IMCUnknown's operations, called by slot.
inline int32_t QueryInterface(void* object, const hostsim::Guid& iid, void** result) {
  return hostsim::CallSlot<int32_t>(object, kQueryInterface, &iid, result);
}
inline uint32_t Release(void* object) {
  return hostsim::CallSlot<uint32_t>(object, kRelease);
}

class HostConversation : public ::testing::Test {
 protected:
  HostConversation();
  void TearDown() override;

  // The host's k-th allocation from now on fails.
  void FailAllocation(uint64_t k);
  // What the module will be without, as the host arranged it.
  void WithoutMemory() { memoryOffered_ = false; }
  void Without3DUtilities() { threeDOffered_ = false; }
  void WithoutChangeChannel();

  // MCDllInit with `shellObject`; what the module holds of host memory afterwards is
  // what clean-up may leave behind.
  int32_t StartUp(void* shellObject);
  // The modeler made, used and released plain and aggregated, asked of each factory once
  // more for an interface it lacks, and a factory for a class the module does not know.
  void Serve();
  // Nothing alive, clean-up, and the balance of memory, references and contract.
  void Finish();

  int32_t GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid, void** result);
  int32_t CanUnloadNow() { return plugin.MCDllCanUnloadNow(); }
  int32_t CleanUp() { return plugin.MCDllCleanUp(); }
  // The host allocations made since start-up and not handed back.
  size_t LiveSinceStartUp() const;

  hostsim::OuterObject outer;
  // The host: its shell, whose 3D utilities hand out `channel`, and the plug-in.
  hostsim::Harness host;
  hostsim::Shell& shell = host.Shell();
  hostsim::MemoryService& memory = host.Memory();
  hostsim::ChangeChannel& channel = host.Channel();
  hostsim::PluginLoader& plugin = host.Load(MC_PLUGIN_PATH);

  // A factory for `classId`, or null when the host refused its memory.
  void* MakeFactory(const hostsim::Guid& classId);
  // The modeler's IMCUnknown under `outerObject`, or null when the host refused memory.
  void* MakeModeler(void* factory, void* outerObject);
  // Initialize, GetResID and Destroy through the modeler's interfaces.
  void UseModeler(void* modeler);
  // A new reference to the held object, to put in an out-parameter: a call that fails
  // must leave it there, one that succeeds must release it once.
  void* HeldReference();
  // Expects `slot` to hold the held object still, and gives that reference back.
  void DropHeldReference(void* slot);

 private:
  // Whether the host has refused, or will refuse, an allocation made from `before` on.
  bool MemoryRefusedSince(uint64_t before) const;

  hostsim::RecordingObject held_{"HeldObject", 3};
  bool memoryOffered_ = true;
  bool threeDOffered_ = true;
  bool channelOffered_ = true;
  uint64_t failingAllocation_ = 0;  // absolute index, 0 for none
  std::map<void*, hostsim::MemoryService::Allocation> startUpMemory_;
};

}  // namespace reliability
