// The operations of IExDataExchanger.
#include <array>
#include <cstdint>
#include <memory>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/model/LentComponent.h"
#include "hostsim/model/LentObjects.h"
#include "hostsim/objects/ForeignExchanger.h"
#include "hostsim/objects/HeldObject.h"

namespace hostsim {
namespace {

// The host's value of parameter 1 for GetParameter and SetParameter, whose type only the
// component knows: room for any, zero.
using ParameterData = std::array<uint64_t, 8>;

}  // namespace

// Builds one entry per IExDataExchanger operation, each tagged with the data-exchanger face. Each
// lambda calls its operation on `object` through the harness and turns the answer into an Outcome:
// ValueOf for a returned value, ResultOf for a result code, and NothingOf for a void call whose
// out-parameters are listed afterwards.
std::vector<Operation> DataExchangerOperations() {
  constexpr Face F = Face::kDataExchanger;
  // Captured by the two event lambdas so that both pointer arguments of HandleEvent and
  // SimpleHandleEvent go in as null.
  void* const none = nullptr;
  return {
      {F, "IExDataExchanger::Clone",
       [](Harness& harness, void* object) {
         // A result slot whose state after the call ("kept", "overwritten" and so on) becomes the
         // "result" out-parameter, judged by held.Consistent().
         HeldObject held("IExDataExchanger");
         // Taken before the call so that a refusal by the memory service during this Clone can be
         // told apart from earlier ones.
         const uint64_t refusals = harness.Memory().Refusals();
         Outcome outcome = NothingOf(InvokeVoid(harness, object, "IExDataExchanger::Clone", kClone,
                                                held.Slot(), static_cast<void*>(nullptr)));
         // Non-null only when the component stored a new object in the slot in place of what the
         // host left there.
         void* copy = held.Replacement();
         outcome.out.push_back(OutParameter{"result", held.State(), held.Consistent()});
         if (copy) {
           // The copy is the host's, with its one reference: it equals its original,
           // and its last Release gives it back.
           Answer<uint8_t> equal = Invoke<uint8_t>(
               harness, object, "IExDataExchanger::IsEqual(the copy)", kIsEqual, copy);
           // A last Release answering 0 shows the copy had exactly the one reference it was handed
           // out with.
           Answer<uint32_t> last = harness.Release(copy, "Release(the copy)");
           outcome.out.push_back(
               {"copy",
                "equal: " + (equal.Threw() ? "threw" : std::to_string(equal.value)) +
                    ", last Release: " + (last.Threw() ? "threw" : std::to_string(last.value)),
                "equal: 1, last Release: 0"});
           return outcome;
         }
         // A component that copies nothing even with memory to spare may be asked without
         // a slot; one that copies would store its copy there.
         if (harness.Memory().Refusals() != refusals || harness.Memory().RefCount() <= 1)
           return outcome;
         // The result slot itself is null here; the expected outcome is a plain return, with no
         // exception.
         Answer<int32_t> nullSlot =
             InvokeVoid(harness, object, "IExDataExchanger::Clone(no result slot)", kClone,
                        static_cast<void**>(nullptr), static_cast<void*>(nullptr));
         outcome.out.push_back(
             {"without a slot",
              nullSlot.Threw() ? "threw " + DescribeException(*nullSlot.thrown) : "returned",
              "returned"});
         return outcome;
       }},
      {F, "IExDataExchanger::IsEqual",
       [](Harness& harness, void* object) {
         // Compared with an exchanger of the host's own, which it may only ask through
         // its interface.
         auto other = std::make_unique<ForeignExchanger>();
         // The foreign exchanger is passed raw, then moved with its ownership into the
         // lent-exchanger out-parameter, so it still exists when the outcome is judged.
         Outcome outcome = ValueOf(
             Invoke<uint8_t>(harness, object, "IExDataExchanger::IsEqual", kIsEqual, other->Raw()));
         outcome.out.push_back(LentOut("lent exchanger", std::move(other)));
         // And with another of its class, which answers its interfaces.
         AlsoWithOwnClass<uint8_t>(outcome, harness, object, "IExDataExchanger::IsEqual", kIsEqual,
                                   kIID_IExDataExchanger);
         return outcome;
       }},
      {F, "IExDataExchanger::GetParameter",
       [](Harness& harness, void* object) {
         // Zero-initialised: 8 times 8 = 64 bytes of zeros stand for the parameter's value,
         // whatever its type.
         ParameterData data{};
         // Parameter 1, with the zeroed block as the place to read it into.
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::GetParameter",
                                         kGetParameter, 1u, static_cast<void*>(data.data())));
       }},
      {F, "IExDataExchanger::SetParameter",
       [](Harness& harness, void* object) {
         ParameterData data{};
         // The same zeroed 64-byte block is handed in as the value to store.
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::SetParameter",
                                         kSetParameter, 1u, static_cast<void*>(data.data())));
       }},
      {F, "IExDataExchanger::GetExtensionDataBuffer",
       [](Harness& harness, void* object) {
         // The value is whether a buffer came: 0 for none.
         Answer<void*> buffer = Invoke<void*>(
             harness, object, "IExDataExchanger::GetExtensionDataBuffer", kGetExtensionDataBuffer);
         // A value outcome whose value is 1 when a buffer pointer came back and 0 for null,
         // keeping any thrown exception.
         return Outcome{hostsim::ExpectedAnswer::Kind::kValue, buffer.value != nullptr,
                        buffer.thrown};
       }},
      {F, "IExDataExchanger::ExtensionDataChanged",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::ExtensionDataChanged",
                                         kExtensionDataChanged));
       }},
      {F, "IExDataExchanger::HandleEvent",
       [none](Harness& harness, void* object) {
         // Event 1, with both pointer arguments null.
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::HandleEvent",
                                         kHandleEvent, 1, none, none));
       }},
      {F, "IExDataExchanger::SimpleHandleEvent",
       [none](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::SimpleHandleEvent",
                                         kSimpleHandleEvent, 1, none, none));
       }},
      {F, "IExDataExchanger::GetUIHandler",
       [](Harness& harness, void* object) {
         // Starts as a non-null no-op, so "null" is reported only if the component wrote null into
         // it.
         void (*handler)() = [] {};
         Outcome outcome = NothingOf(InvokeVoid(harness, object, "IExDataExchanger::GetUIHandler",
                                                kGetUIHandler, &handler));
         outcome.out.push_back({"handler", handler ? "set" : "null"});
         return outcome;
       }},
      {F, "IExDataExchanger::GetResID",
       [](Harness& harness, void* object) {
         return ValueOf(Invoke<int16_t>(harness, object, "IExDataExchanger::GetResID", kGetResID));
       }},
      {F, "IExDataExchanger::GetMiniPartID",
       [](Harness& harness, void* object) {
         return ValueOf(
             Invoke<int32_t>(harness, object, "IExDataExchanger::GetMiniPartID", kGetMiniPartID));
       }},
      {F, "IExDataExchanger::OverridesMiniPartID",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::OverridesMiniPartID",
                                         kOverridesMiniPartID));
       }},
      {F, "IExDataExchanger::InitComponent",
       [](Harness& harness, void* object) {
         return ResultOf(
             Invoke<int32_t>(harness, object, "IExDataExchanger::InitComponent", kInitComponent));
       }},
      {F, "IExDataExchanger::CopyComponentExtraData",
       [](Harness& harness, void* object) {
         // The source is a host-side exchanger that the component can reach only through its
         // interface; it is lent the same way as in IsEqual.
         auto source = std::make_unique<ForeignExchanger>();
         Outcome outcome =
             ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::CopyComponentExtraData",
                                      kCopyComponentExtraData, source->Raw()));
         outcome.out.push_back(LentOut("lent exchanger", std::move(source)));
         // Repeats the call with an object of the component's own class as the source.
         AlsoWithOwnClass<int32_t>(outcome, harness, object,
                                   "IExDataExchanger::CopyComponentExtraData",
                                   kCopyComponentExtraData, kIID_IExDataExchanger);
         return outcome;
       }},
      {F, "IExDataExchanger::GetParamsBufferSize",
       [](Harness& harness, void* object) {
         return ValueOf(Invoke<uint32_t>(harness, object, "IExDataExchanger::GetParamsBufferSize",
                                         kGetParamsBufferSize));
       }},
  };
}

}  // namespace hostsim
