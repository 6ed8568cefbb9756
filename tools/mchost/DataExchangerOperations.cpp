// The operations of IExDataExchanger.
#include "tools/mchost/ComponentInterfaces.h"
#include "tools/mchost/Operations.h"

namespace mchost {

// Builds the operations of IExDataExchanger, one for each slot; each lambda calls that slot on the
// object through the host and wraps the answer with ValueOf, ResultOf or NothingOf into the
// Outcome it returns.
std::vector<Operation> DataExchangerOperations() {
  constexpr Face F = Face::kDataExchanger;
  // This null is typed as void*, so the variadic Invoke calls that receive it pass a pointer
  // argument rather than nullptr_t.
  void* const none = nullptr;
  return {
      {F, "IExDataExchanger::Clone",
       [](Host& host, void* object) {
         // The held object sits in the out-slot with one reference, so the check can see whether
         // Clone empties the slot and releases that reference.
         HeldObject held("IExDataExchanger");
         Outcome outcome = NothingOf(InvokeVoid(host, object, "IExDataExchanger::Clone", kClone,
                                                held.Slot(), static_cast<void*>(nullptr)));
         // The second call passes no result slot at all; the expectation is that it returns
         // without throwing.
         Answer<int32_t> nullSlot =
             InvokeVoid(host, object, "IExDataExchanger::Clone(no result slot)", kClone,
                        static_cast<void**>(nullptr), static_cast<void*>(nullptr));
         // The details record the slot's state and release count, for example "null, released 1",
         // along with whether the call without a slot threw.
         outcome.details =
             "; result: " + held.State() + "; without a slot: " +
             (nullSlot.Threw() ? "threw " + DescribeException(*nullSlot.thrown) : "returned");
         outcome.expectedDetails =
             "; result: " + HeldObject::Emptied() + "; without a slot: returned";
         // The held object's Release is the one call expected to be recorded.
         outcome.expectedCalls = {held.ReleaseCall()};
         return outcome;
       }},
      {F, "IExDataExchanger::IsEqual",
       [none](Host& host, void* object) {
         return ValueOf(Invoke<uint8_t>(host, object, "IExDataExchanger::IsEqual", kIsEqual, none));
       }},
      {F, "IExDataExchanger::GetParameter",
       [](Host& host, void* object) {
         // A local int serves as the parameter buffer for parameter number 1.
         int data = 0;
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::GetParameter",
                                         kGetParameter, 1u, static_cast<void*>(&data)));
       }},
      {F, "IExDataExchanger::SetParameter",
       [](Host& host, void* object) {
         int data = 0;
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::SetParameter",
                                         kSetParameter, 1u, static_cast<void*>(&data)));
       }},
      {F, "IExDataExchanger::GetExtensionDataBuffer",
       [](Host& host, void* object) {
         // The value is whether a buffer came: 0 for none.
         Answer<void*> buffer = Invoke<void*>(
             host, object, "IExDataExchanger::GetExtensionDataBuffer", kGetExtensionDataBuffer);
         // This Outcome is built directly, with kValue as its kind, whether the pointer is
         // non-null as its value, and any thrown exception.
         return Outcome{hostsim::ExpectedAnswer::Kind::kValue, buffer.value != nullptr,
                        buffer.thrown};
       }},
      {F, "IExDataExchanger::ExtensionDataChanged",
       [](Host& host, void* object) {
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::ExtensionDataChanged",
                                         kExtensionDataChanged));
       }},
      {F, "IExDataExchanger::HandleEvent",
       [none](Host& host, void* object) {
         // Each call passes event 1 with two null pointers.
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::HandleEvent",
                                         kHandleEvent, 1, none, none));
       }},
      {F, "IExDataExchanger::SimpleHandleEvent",
       [none](Host& host, void* object) {
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::SimpleHandleEvent",
                                         kSimpleHandleEvent, 1, none, none));
       }},
      {F, "IExDataExchanger::GetUIHandler",
       [](Host& host, void* object) {
         // The handler starts as a non-null no-op function, so the details can tell whether the
         // module cleared it; the expected result is null.
         void (*handler)() = [] {};
         Outcome outcome = NothingOf(
             InvokeVoid(host, object, "IExDataExchanger::GetUIHandler", kGetUIHandler, &handler));
         outcome.details = std::string("; handler: ") + (handler ? "still set" : "null");
         outcome.expectedDetails = "; handler: null";
         return outcome;
       }},
      {F, "IExDataExchanger::GetResID",
       [](Host& host, void* object) {
         // GetResID answers a 16-bit value, unlike the 32-bit answers of the other slots.
         return ValueOf(Invoke<int16_t>(host, object, "IExDataExchanger::GetResID", kGetResID));
       }},
      {F, "IExDataExchanger::GetMiniPartID",
       [](Host& host, void* object) {
         return ValueOf(
             Invoke<int32_t>(host, object, "IExDataExchanger::GetMiniPartID", kGetMiniPartID));
       }},
      {F, "IExDataExchanger::OverridesMiniPartID",
       [](Host& host, void* object) {
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::OverridesMiniPartID",
                                         kOverridesMiniPartID));
       }},
      {F, "IExDataExchanger::InitComponent",
       [](Host& host, void* object) {
         return ResultOf(
             Invoke<int32_t>(host, object, "IExDataExchanger::InitComponent", kInitComponent));
       }},
      {F, "IExDataExchanger::CopyComponentExtraData",
       [none](Host& host, void* object) {
         return ResultOf(Invoke<int32_t>(host, object, "IExDataExchanger::CopyComponentExtraData",
                                         kCopyComponentExtraData, none));
       }},
      {F, "IExDataExchanger::GetParamsBufferSize",
       [](Host& host, void* object) {
         // GetParamsBufferSize answers an unsigned 32-bit size, taken as a plain value rather than
         // a result code.
         return ValueOf(Invoke<uint32_t>(host, object, "IExDataExchanger::GetParamsBufferSize",
                                         kGetParamsBufferSize));
       }},
  };
}

}  // namespace mchost
