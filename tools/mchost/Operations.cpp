#include "tools/mchost/Operations.h"

#include <cstring>

#include "tools/mchost/ComponentInterfaces.h"
#include "tools/mchost/ResultCodes.h"

namespace mchost {
namespace {

template <class R, class... A>
Answer<R> Invoke(Host& host, void* object, const char* name, int slot, A... args) {
  return host.Call<R>(name, [&] { return hostsim::CallSlot<R>(object, slot, args...); });
}

// An operation that returns no result.
template <class... A>
Answer<int32_t> InvokeVoid(Host& host, void* object, const char* name, int slot, A... args) {
  return host.Call<int32_t>(name, [&] {
    hostsim::CallSlot<void>(object, slot, args...);
    return 0;
  });
}

std::string VoidText(const Answer<int32_t>& answer) {
  return answer.Threw() ? "threw " + DescribeException(*answer.thrown) : "returned";
}

Comparison Code(Host& host, void* object, const char* name, int slot, int32_t expected) {
  return {DescribeCode(expected), CodeText(Invoke<int32_t>(host, object, name, slot)), {}};
}

// Recognisable bytes that an operation must leave as they are.
template <size_t N>
struct Pattern {
  Pattern() {
    for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<unsigned char>(0xA5 ^ i);
  }
  std::string State() const { return *this == Pattern() ? "untouched" : "changed"; }
  bool operator==(const Pattern& other) const { return std::memcmp(bytes, other.bytes, N) == 0; }
  unsigned char bytes[N];
};

std::vector<Operation> MakeOperations() {
  using F = Face;
  std::vector<Operation> operations = {
      // IExDataExchanger
      {F::kDataExchanger, "IExDataExchanger::Clone",
       [](Host& host, void* object) {
         HeldObject held("IExDataExchanger");
         Answer<int32_t> first = InvokeVoid(host, object, "IExDataExchanger::Clone", kClone,
                                            held.Slot(), static_cast<void*>(nullptr));
         Answer<int32_t> nullSlot =
             InvokeVoid(host, object, "IExDataExchanger::Clone(no result slot)", kClone,
                        static_cast<void**>(nullptr), static_cast<void*>(nullptr));
         return Comparison{
             "returned; result: " + HeldObject::Emptied() + "; without a slot: returned",
             VoidText(first) + "; result: " + held.State() +
                 "; without a slot: " + VoidText(nullSlot),
             {held.ReleaseCall()}};
       }},
      {F::kDataExchanger, "IExDataExchanger::IsEqual",
       [](Host& host, void* object) {
         auto answer = Invoke<uint8_t>(host, object, "IExDataExchanger::IsEqual", kIsEqual,
                                       static_cast<void*>(nullptr));
         return Comparison{"1", NumberText(answer), {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetParameter",
       [](Host& host, void* object) {
         int data = 0;
         return Comparison{DescribeCode(kErrNotImplemented),
                           CodeText(Invoke<int32_t>(host, object, "IExDataExchanger::GetParameter",
                                                    kGetParameter, 1u, static_cast<void*>(&data))),
                           {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::SetParameter",
       [](Host& host, void* object) {
         int data = 0;
         return Comparison{DescribeCode(kErrNotImplemented),
                           CodeText(Invoke<int32_t>(host, object, "IExDataExchanger::SetParameter",
                                                    kSetParameter, 1u, static_cast<void*>(&data))),
                           {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetExtensionDataBuffer",
       [](Host& host, void* object) {
         auto answer = Invoke<void*>(host, object, "IExDataExchanger::GetExtensionDataBuffer",
                                     kGetExtensionDataBuffer);
         return Comparison{"null",
                           answer.Threw() ? "threw " + DescribeException(*answer.thrown)
                           : answer.value ? "a buffer"
                                          : "null",
                           {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::ExtensionDataChanged",
       [](Host& host, void* object) {
         return Code(host, object, "IExDataExchanger::ExtensionDataChanged", kExtensionDataChanged,
                     0);
       }},
      {F::kDataExchanger, "IExDataExchanger::HandleEvent",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotImplemented),
             CodeText(Invoke<int32_t>(host, object, "IExDataExchanger::HandleEvent", kHandleEvent,
                                      1, static_cast<void*>(nullptr), static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::SimpleHandleEvent",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotImplemented),
             CodeText(Invoke<int32_t>(host, object, "IExDataExchanger::SimpleHandleEvent",
                                      kSimpleHandleEvent, 1, static_cast<void*>(nullptr),
                                      static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetUIHandler",
       [](Host& host, void* object) {
         void (*handler)() = [] {};
         auto answer =
             InvokeVoid(host, object, "IExDataExchanger::GetUIHandler", kGetUIHandler, &handler);
         return Comparison{"returned; handler: null",
                           VoidText(answer) + "; handler: " + (handler ? "still set" : "null"),
                           {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetResID",
       [](Host& host, void* object) {
         return Comparison{
             "999",
             NumberText(Invoke<int16_t>(host, object, "IExDataExchanger::GetResID", kGetResID)),
             {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetMiniPartID",
       [](Host& host, void* object) {
         return Comparison{"0",
                           NumberText(Invoke<int32_t>(
                               host, object, "IExDataExchanger::GetMiniPartID", kGetMiniPartID)),
                           {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::OverridesMiniPartID",
       [](Host& host, void* object) {
         return Code(host, object, "IExDataExchanger::OverridesMiniPartID", kOverridesMiniPartID,
                     kErrNotImplemented);
       }},
      {F::kDataExchanger, "IExDataExchanger::InitComponent",
       [](Host& host, void* object) {
         return Code(host, object, "IExDataExchanger::InitComponent", kInitComponent,
                     kErrNotSupported);
       }},
      {F::kDataExchanger, "IExDataExchanger::CopyComponentExtraData",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotSupported),
             CodeText(Invoke<int32_t>(host, object, "IExDataExchanger::CopyComponentExtraData",
                                      kCopyComponentExtraData, static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kDataExchanger, "IExDataExchanger::GetParamsBufferSize",
       [](Host& host, void* object) {
         return Comparison{
             "0",
             NumberText(Invoke<uint32_t>(host, object, "IExDataExchanger::GetParamsBufferSize",
                                         kGetParamsBufferSize)),
             {}};
       }},
      // IMFExResponder
      {F::kResponder, "IMFExResponder::Receive",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(0),
             CodeText(Invoke<int32_t>(host, object, "IMFExResponder::Receive", kReceive, 1,
                                      static_cast<void*>(nullptr), static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kResponder, "IMFExResponder::SelfMenuAction",
       [](Host& host, void* object) {
         return Comparison{DescribeCode(0),
                           CodeText(Invoke<int32_t>(host, object, "IMFExResponder::SelfMenuAction",
                                                    kSelfMenuAction, 1)),
                           {}};
       }},
      {F::kResponder, "IMFExResponder::SelfPrepareMenus",
       [](Host& host, void* object) {
         return Comparison{"returned",
                           VoidText(InvokeVoid(host, object, "IMFExResponder::SelfPrepareMenus",
                                               kSelfPrepareMenus)),
                           {}};
       }},
      {F::kResponder, "IMFExResponder::SelfKeyDown",
       [](Host& host, void* object) {
         return Comparison{DescribeCode(0),
                           CodeText(Invoke<int32_t>(host, object, "IMFExResponder::SelfKeyDown",
                                                    kSelfKeyDown, static_cast<void*>(nullptr))),
                           {}};
       }},
      {F::kResponder, "IMFExResponder::SelfKeyUp",
       [](Host& host, void* object) {
         return Comparison{"returned",
                           VoidText(InvokeVoid(host, object, "IMFExResponder::SelfKeyUp",
                                               kSelfKeyUp, static_cast<void*>(nullptr))),
                           {}};
       }},
      {F::kResponder, "IMFExResponder::SelfToolAction",
       [](Host& host, void* object) {
         return Comparison{DescribeCode(0),
                           CodeText(Invoke<int32_t>(host, object, "IMFExResponder::SelfToolAction",
                                                    kSelfToolAction, 1, 2)),
                           {}};
       }},
      {F::kResponder, "IMFExResponder::GetToolDropCandidate",
       [](Host& host, void* object) {
         HeldObject candidate("IMFDropCandidate");
         auto answer = Invoke<int32_t>(host, object, "IMFExResponder::GetToolDropCandidate",
                                       kGetToolDropCandidate, candidate.Slot(), 1,
                                       static_cast<void*>(nullptr));
         return Comparison{DescribeCode(0) + "; candidate: " + HeldObject::Emptied(),
                           CodeText(answer) + "; candidate: " + candidate.State(),
                           {candidate.ReleaseCall()}};
       }},
      {F::kResponder, "IMFExResponder::GetIndirectToolAction",
       [](Host& host, void* object) {
         HeldObject action("IShMouseAction"), responder("IMFResponder"), part("IMFPart");
         int tool = 7;
         const int point[2] = {10, 20};
         auto answer =
             Invoke<int32_t>(host, object, "IMFExResponder::GetIndirectToolAction",
                             kGetIndirectToolAction, action.Slot(), &tool, responder.Slot(),
                             part.Slot(), point, 1, static_cast<void*>(nullptr));
         return Comparison{DescribeCode(0) + "; action: " + HeldObject::Emptied() +
                               "; responder: " + HeldObject::Emptied() +
                               "; part: " + HeldObject::Emptied() + "; tool: 7",
                           CodeText(answer) + "; action: " + action.State() +
                               "; responder: " + responder.State() + "; part: " + part.State() +
                               "; tool: " + std::to_string(tool),
                           {action.ReleaseCall(), responder.ReleaseCall(), part.ReleaseCall()}};
       }},
      {F::kResponder, "IMFExResponder::BecameFirstResponder",
       [](Host& host, void* object) {
         return Comparison{"returned",
                           VoidText(InvokeVoid(host, object, "IMFExResponder::BecameFirstResponder",
                                               kBecameFirstResponder, uint8_t{1})),
                           {}};
       }},
      // I3DExModule
      {F::kModule, "I3DExModule::Hydrate",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::Hydrate", kHydrate, 0);
       }},
      {F::kModule, "I3DExModule::Dehydrate",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::Dehydrate", kDehydrate, 0);
       }},
      {F::kModule, "I3DExModule::Activate",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::Activate", kActivate, 0);
       }},
      {F::kModule, "I3DExModule::Deactivate",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::Deactivate", kDeactivate, 0);
       }},
      {F::kModule, "I3DExModule::Import",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotImplemented),
             CodeText(Invoke<int32_t>(host, object, "I3DExModule::Import", kImport,
                                      static_cast<void*>(nullptr), static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kModule, "I3DExModule::BuildMenuBar",
       [](Host& host, void* object) {
         return Comparison{DescribeCode(0),
                           CodeText(Invoke<int32_t>(host, object, "I3DExModule::BuildMenuBar",
                                                    kBuildMenuBar, static_cast<void*>(nullptr))),
                           {}};
       }},
      {F::kModule, "I3DExModule::GetPreferredRoom",
       [](Host& host, void* object) {
         uint32_t room = 77;
         auto answer = Invoke<int32_t>(host, object, "I3DExModule::GetPreferredRoom",
                                       kGetPreferredRoom, &room);
         return Comparison{DescribeCode(kErrNotImplemented) + "; room: 0",
                           CodeText(answer) + "; room: " + std::to_string(room),
                           {}};
       }},
      {F::kModule, "I3DExModule::WantsToBeInCurrentRoom",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::WantsToBeInCurrentRoom", kWantsToBeInCurrentRoom,
                     1);
       }},
      {F::kModule, "I3DExModule::SubModuleClosedMainWindow",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(1),
             CodeText(Invoke<int32_t>(host, object, "I3DExModule::SubModuleClosedMainWindow",
                                      kSubModuleClosedMainWindow, static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kModule, "I3DExModule::SubModuleAboutToBeDestroyed",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotImplemented),
             CodeText(Invoke<int32_t>(host, object, "I3DExModule::SubModuleAboutToBeDestroyed",
                                      kSubModuleAboutToBeDestroyed, static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kModule, "I3DExModule::SubModuleAboutToBeHydrated",
       [](Host& host, void* object) {
         return Comparison{
             DescribeCode(kErrNotImplemented),
             CodeText(Invoke<int32_t>(host, object, "I3DExModule::SubModuleAboutToBeHydrated",
                                      kSubModuleAboutToBeHydrated, static_cast<void*>(nullptr))),
             {}};
       }},
      {F::kModule, "I3DExModule::HaveSubModuleActive",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::HaveSubModuleActive", kHaveSubModuleActive, 0);
       }},
      {F::kModule, "I3DExModule::AboutToCloseMainWindow",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::AboutToCloseMainWindow", kAboutToCloseMainWindow,
                     kErrNotImplemented);
       }},
      {F::kModule, "I3DExModule::SavesInNativeFormat",
       [](Host& host, void* object) {
         return Code(host, object, "I3DExModule::SavesInNativeFormat", kSavesInNativeFormat, 0);
       }},
      {F::kModule, "I3DExModule::GetToolBarsInfo",
       [](Host& host, void* object) {
         Pattern<32> array;  // the host's array of tool-bar records, larger than the module's view
         auto answer =
             InvokeVoid(host, object, "I3DExModule::GetToolBarsInfo", kGetToolBarsInfo, &array);
         return Comparison{"returned; tool bars: untouched",
                           VoidText(answer) + "; tool bars: " + array.State(),
                           {}};
       }},
      {F::kModule, "I3DExModule::AddTools",
       [](Host& host, void* object) {
         return Comparison{"returned",
                           VoidText(InvokeVoid(host, object, "I3DExModule::AddTools", kAddTools, 1,
                                               static_cast<void*>(nullptr))),
                           {}};
       }},
      {F::kModule, "I3DExModule::GetDefaultPropertiesClient",
       [](Host& host, void* object) {
         HeldObject client("IPropertiesClient");
         auto answer = Invoke<int32_t>(host, object, "I3DExModule::GetDefaultPropertiesClient",
                                       kGetDefaultPropertiesClient, client.Slot());
         return Comparison{DescribeCode(1) + "; client: " + HeldObject::Untouched(),
                           CodeText(answer) + "; client: " + client.State(),
                           {}};
       }},
      {F::kModule, "I3DExModule::GetPrefsBufferSize",
       [](Host& host, void* object) {
         return Comparison{
             "4",
             NumberText(Invoke<uint32_t>(host, object, "I3DExModule::GetPrefsBufferSize",
                                         kGetPrefsBufferSize)),
             {}};
       }},
      {F::kModule, "I3DExModule::GetMainToolInfo",
       [](Host& host, void* object) {
         Pattern<256> info;  // the host's tool record
         auto answer =
             Invoke<int32_t>(host, object, "I3DExModule::GetMainToolInfo", kGetMainToolInfo, &info);
         return Comparison{DescribeCode(kErrNotImplemented) + "; record: untouched",
                           CodeText(answer) + "; record: " + info.State(),
                           {}};
       }},
      {F::kModule, "I3DExModule::IsToolBarActive",
       [](Host& host, void* object) {
         return Comparison{DescribeCode(1),
                           CodeText(Invoke<int32_t>(host, object, "I3DExModule::IsToolBarActive",
                                                    kIsToolBarActive, 1)),
                           {}};
       }},
      {F::kModule, "I3DExModule::DocumentAttached",
       [](Host& host, void* object) {
         return Comparison{
             "returned",
             VoidText(InvokeVoid(host, object, "I3DExModule::DocumentAttached", kDocumentAttached)),
             {}};
       }},
  };
  return operations;
}

std::string CallsText(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "; calls the host: " : ", ") + call;
  return text;
}

}  // namespace

const std::vector<Operation>& ModelerOperations() {
  static const std::vector<Operation> operations = MakeOperations();
  return operations;
}

void RunOperation(Host& host, const Operation& operation, void* object, bool expectModeler) {
  size_t mark = host.Mark();
  int foreign = host.ForeignExceptions();
  int thrown = host.ModuleExceptions();
  Comparison comparison = operation.run(host, object);
  // A foreign exception failed where it crossed; its answer has nothing more to tell.
  if (host.ForeignExceptions() != foreign) return;
  std::string actual = comparison.actual + CallsText(host.CallsSince(mark));
  if (!expectModeler) {
    // Whatever the component answers, the contract wants an answer, not a TMCException.
    if (host.ModuleExceptions() != thrown)
      host.Report().Check(false, std::string(operation.name) + " answers the host", "an answer",
                          actual);
    else
      host.Report().Note(std::string(operation.name) + " answered " + actual);
    return;
  }
  std::string expected = comparison.expected + CallsText(comparison.expectedCalls);
  host.Report().Check(expected == actual, operation.name, expected, actual);
}

}  // namespace mchost
