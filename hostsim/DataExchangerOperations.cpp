// The operations of IExDataExchanger.
#include "hostsim/ComponentOperations.h"
#include "hostsim/ComponentSlots.h"
#include "hostsim/HeldObject.h"

namespace hostsim {

// Each entry calls one slot of `object` with placeholder arguments and reduces the reply to an
// Outcome. `none` is a typed null, so the variadic Invoke passes a void* argument, and the lambdas
// that use it capture it by copy.
std::vector<Operation> DataExchangerOperations() {
  constexpr Face F = Face::kDataExchanger;
  void* const none = nullptr;
  return {
      {F, "IExDataExchanger::Clone",
       [](Harness& harness, void* object) {
         // Gives Clone a result slot that already holds a live object, so State can show whether
         // the call emptied the slot and how many releases it made.
         HeldObject held("IExDataExchanger");
         Outcome outcome = NothingOf(InvokeVoid(harness, object, "IExDataExchanger::Clone", kClone,
                                                held.Slot(), static_cast<void*>(nullptr)));
         // A second Clone with a null result slot; the contract expects it to return, not throw.
         Answer<int32_t> nullSlot =
             InvokeVoid(harness, object, "IExDataExchanger::Clone(no result slot)", kClone,
                        static_cast<void**>(nullptr), static_cast<void*>(nullptr));
         // This text is compared with expectedDetails. The text differs when the slot was not
         // emptied, the release count is off, or the null-slot call threw.
         outcome.details =
             "; result: " + held.State() + "; without a slot: " +
             (nullSlot.Threw() ? "threw " + DescribeException(*nullSlot.thrown) : "returned");
         outcome.expectedDetails =
             "; result: " + HeldObject::Emptied() + "; without a slot: returned";
         // The only host call the contract names here is the release of the object that was in the
         // slot.
         outcome.expectedCalls = {held.ReleaseCall()};
         return outcome;
       }},
      {F, "IExDataExchanger::IsEqual",
       [none](Harness& harness, void* object) {
         return ValueOf(
             Invoke<uint8_t>(harness, object, "IExDataExchanger::IsEqual", kIsEqual, none));
       }},
      {F, "IExDataExchanger::GetParameter",
       [](Harness& harness, void* object) {
         // The int on the stack gives the call real storage at the address it receives, and it
         // lives until the call returns.
         int data = 0;
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::GetParameter",
                                         kGetParameter, 1u, static_cast<void*>(&data)));
       }},
      {F, "IExDataExchanger::SetParameter",
       [](Harness& harness, void* object) {
         int data = 0;
         return ResultOf(Invoke<int32_t>(harness, object, "IExDataExchanger::SetParameter",
                                         kSetParameter, 1u, static_cast<void*>(&data)));
       }},
      {F, "IExDataExchanger::GetExtensionDataBuffer",
       [](Harness& harness, void* object) {
         // The value is whether a buffer came: 0 for none.
         Answer<void*> buffer = Invoke<void*>(
             harness, object, "IExDataExchanger::GetExtensionDataBuffer", kGetExtensionDataBuffer);
         // The pointer is reduced to a bool, which becomes 0 or 1 as the int64 number.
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
         // Starts as a real, non-null function pointer, so a null afterwards shows that the
         // component cleared it, as the contract requires.
         void (*handler)() = [] {};
         Outcome outcome = NothingOf(InvokeVoid(harness, object, "IExDataExchanger::GetUIHandler",
                                                kGetUIHandler, &handler));
         outcome.details = std::string("; handler: ") + (handler ? "still set" : "null");
         outcome.expectedDetails = "; handler: null";
         return outcome;
       }},
      {F, "IExDataExchanger::GetResID",
       [](Harness& harness, void* object) {
         // ValueOf widens the int16_t with its sign, so a negative resource id stays negative in
         // the comparison.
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
       [none](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object,
                                         "IExDataExchanger::CopyComponentExtraData",
                                         kCopyComponentExtraData, none));
       }},
      {F, "IExDataExchanger::GetParamsBufferSize",
       [](Harness& harness, void* object) {
         return ValueOf(Invoke<uint32_t>(harness, object, "IExDataExchanger::GetParamsBufferSize",
                                         kGetParamsBufferSize));
       }},
  };
}

}  // namespace hostsim
