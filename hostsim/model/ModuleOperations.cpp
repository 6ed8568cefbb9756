// The operations of I3DExModule that leave its life state alone.
#include <cstring>
#include <memory>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/model/LentComponent.h"
#include "hostsim/model/LentObjects.h"
#include "hostsim/objects/HeldObject.h"

namespace hostsim {
namespace {

// Recognisable bytes that an operation must leave as they are.
template <size_t N>
struct Pattern {
  // Each byte is 0xA5 XOR its index, so every fresh Pattern of the same N holds the same bytes,
  // which State and operator== rely on.
  Pattern() {
    for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(0xA5 ^ i);
  }
  // Compares against a freshly built Pattern: any byte written with a new value reads "changed",
  // while a write of the same values goes unseen.
  std::string State() const { return *this == Pattern() ? "untouched" : "changed"; }
  bool operator==(const Pattern& other) const { return std::memcmp(bytes, other.bytes, N) == 0; }
  unsigned char bytes[N];
};

}  // namespace

// Returns the I3DExModule operations, all of face kModule, each lambda calling the module object
// once through its slot and turning the answer into an Outcome. Operations answering a result code
// go through ResultOf, void ones through InvokeVoid and NothingOf. Those with out-parameters or
// lent objects append an OutParameter for each.
std::vector<Operation> ModuleOperations() {
  constexpr Face F = Face::kModule;
  // A null of type void*, not std::nullptr_t, for the pointer arguments the host leaves empty;
  // each lambda that passes it captures it.
  void* const none = nullptr;
  return {
      {F, "I3DExModule::Hydrate",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::Hydrate", kHydrate));
       }},
      {F, "I3DExModule::Dehydrate",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::Dehydrate", kDehydrate));
       }},
      {F, "I3DExModule::Activate",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::Activate", kActivate));
       }},
      {F, "I3DExModule::Deactivate",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::Deactivate", kDeactivate));
       }},
      {F, "I3DExModule::Import",
       [none](Harness& harness, void* object) {
         // What to import from: an object of the host's own, lent for the call.
         auto source = std::make_unique<RecordingObject>("IMCUnknown(host)", 3);
         // Import gets the RecordingObject as its first argument and a null second one; the object
         // must stay owned here until the call returns.
         Outcome outcome = ResultOf(
             Invoke<int32_t>(harness, object, "I3DExModule::Import", kImport, source->Raw(), none));
         // LentOut takes ownership, so this must follow the call; after it `source` is empty.
         outcome.out.push_back(LentOut("lent object", std::move(source)));
         // A second Import with a component of the plug-in's own class as source; it adds nothing
         // when the harness makes no such component, and otherwise appends its references after
         // the lent object's.
         AlsoWithOwnClass<int32_t>(outcome, harness, object, "I3DExModule::Import", kImport,
                                   kIID_IMCUnknown, none);
         return outcome;
       }},
      {F, "I3DExModule::BuildMenuBar",
       [none](Harness& harness, void* object) {
         return ResultOf(
             Invoke<int32_t>(harness, object, "I3DExModule::BuildMenuBar", kBuildMenuBar, none));
       }},
      {F, "I3DExModule::GetPreferredRoom",
       [](Harness& harness, void* object) {
         // Whatever `room` holds after the call is reported, so it reads "77" when the module
         // never writes it.
         uint32_t room = 77;
         Outcome outcome = ResultOf(Invoke<int32_t>(
             harness, object, "I3DExModule::GetPreferredRoom", kGetPreferredRoom, &room));
         outcome.out.push_back({"room", std::to_string(room)});
         return outcome;
       }},
      {F, "I3DExModule::WantsToBeInCurrentRoom",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::WantsToBeInCurrentRoom",
                                         kWantsToBeInCurrentRoom));
       }},
      {F, "I3DExModule::SubModuleClosedMainWindow",
       [none](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::SubModuleClosedMainWindow",
                                         kSubModuleClosedMainWindow, none));
       }},
      {F, "I3DExModule::SubModuleAboutToBeDestroyed",
       [none](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object,
                                         "I3DExModule::SubModuleAboutToBeDestroyed",
                                         kSubModuleAboutToBeDestroyed, none));
       }},
      {F, "I3DExModule::SubModuleAboutToBeHydrated",
       [none](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::SubModuleAboutToBeHydrated",
                                         kSubModuleAboutToBeHydrated, none));
       }},
      {F, "I3DExModule::HaveSubModuleActive",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::HaveSubModuleActive",
                                         kHaveSubModuleActive));
       }},
      {F, "I3DExModule::AboutToCloseMainWindow",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::AboutToCloseMainWindow",
                                         kAboutToCloseMainWindow));
       }},
      {F, "I3DExModule::SavesInNativeFormat",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::SavesInNativeFormat",
                                         kSavesInNativeFormat));
       }},
      {F, "I3DExModule::GetToolBarsInfo",
       [](Harness& harness, void* object) {
         // Passed by address to a void call; afterwards State tells whether any of its 32 bytes
         // differ from the fresh pattern.
         Pattern<32> array;  // the host's array of tool-bar records, larger than the module's view
         Outcome outcome = NothingOf(
             InvokeVoid(harness, object, "I3DExModule::GetToolBarsInfo", kGetToolBarsInfo, &array));
         outcome.out.push_back({"tool bars", array.State()});
         return outcome;
       }},
      {F, "I3DExModule::AddTools",
       [none](Harness& harness, void* object) {
         // AddTools gets the integer 1 and a null pointer, and answers nothing.
         return NothingOf(InvokeVoid(harness, object, "I3DExModule::AddTools", kAddTools, 1, none));
       }},
      {F, "I3DExModule::GetDefaultPropertiesClient",
       [](Harness& harness, void* object) {
         // The module receives the slot's address; HeldOut then reports what it left there and how
         // the object's references stand.
         HeldObject client("IPropertiesClient");
         Outcome outcome =
             ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::GetDefaultPropertiesClient",
                                      kGetDefaultPropertiesClient, client.Slot()));
         outcome.out.push_back(HeldOut(harness, "client", client));
         return outcome;
       }},
      {F, "I3DExModule::GetPrefsBufferSize",
       [](Harness& harness, void* object) {
         // GetPrefsBufferSize answers a uint32_t, reported through ValueOf where the other
         // operations use ResultOf.
         return ValueOf(Invoke<uint32_t>(harness, object, "I3DExModule::GetPrefsBufferSize",
                                         kGetPrefsBufferSize));
       }},
      {F, "I3DExModule::GetMainToolInfo",
       [](Harness& harness, void* object) {
         // Same check as the tool bars, over a 256-byte record, but the call answers a result code
         // as well.
         Pattern<256> info;  // the host's tool record
         Outcome outcome = ResultOf(Invoke<int32_t>(harness, object, "I3DExModule::GetMainToolInfo",
                                                    kGetMainToolInfo, &info));
         outcome.out.push_back({"record", info.State()});
         return outcome;
       }},
      {F, "I3DExModule::IsToolBarActive",
       [](Harness& harness, void* object) {
         // IsToolBarActive is asked with the integer argument 1.
         return ResultOf(
             Invoke<int32_t>(harness, object, "I3DExModule::IsToolBarActive", kIsToolBarActive, 1));
       }},
      {F, "I3DExModule::DocumentAttached",
       [](Harness& harness, void* object) {
         // DocumentAttached takes no arguments and answers nothing, so only the call's record and
         // any exception remain to judge.
         return NothingOf(
             InvokeVoid(harness, object, "I3DExModule::DocumentAttached", kDocumentAttached));
       }},
  };
}

}  // namespace hostsim
