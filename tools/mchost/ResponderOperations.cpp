// The operations of IMFExResponder.
#include "tools/mchost/ComponentInterfaces.h"
#include "tools/mchost/Operations.h"

namespace mchost {

// Each entry calls one slot of the responder with fixed arguments. ResultOf is used where the slot
// answers a result code, and NothingOf where it answers nothing.
std::vector<Operation> ResponderOperations() {
  constexpr Face F = Face::kResponder;
  // A typed null, so that a pointer argument is deduced as void* rather than std::nullptr_t when
  // it is forwarded through Invoke's parameter pack.
  void* const none = nullptr;
  return {
      {F, "IMFExResponder::Receive",
       [none](Host& host, void* object) {
         // Passes 1 and two null pointers for the remaining arguments.
         return ResultOf(
             Invoke<int32_t>(host, object, "IMFExResponder::Receive", kReceive, 1, none, none));
       }},
      {F, "IMFExResponder::SelfMenuAction",
       [](Host& host, void* object) {
         return ResultOf(
             Invoke<int32_t>(host, object, "IMFExResponder::SelfMenuAction", kSelfMenuAction, 1));
       }},
      {F, "IMFExResponder::SelfPrepareMenus",
       [](Host& host, void* object) {
         // No arguments beyond the object, and no answer beyond whether it threw.
         return NothingOf(
             InvokeVoid(host, object, "IMFExResponder::SelfPrepareMenus", kSelfPrepareMenus));
       }},
      {F, "IMFExResponder::SelfKeyDown",
       [none](Host& host, void* object) {
         // The key event is passed as a null pointer.
         return ResultOf(
             Invoke<int32_t>(host, object, "IMFExResponder::SelfKeyDown", kSelfKeyDown, none));
       }},
      {F, "IMFExResponder::SelfKeyUp",
       [none](Host& host, void* object) {
         // Same null event as SelfKeyDown, but this slot answers nothing.
         return NothingOf(InvokeVoid(host, object, "IMFExResponder::SelfKeyUp", kSelfKeyUp, none));
       }},
      {F, "IMFExResponder::SelfToolAction",
       [](Host& host, void* object) {
         // Two small integers stand in for the slot's arguments, so that any answer of the
         // component can be noted.
         return ResultOf(Invoke<int32_t>(host, object, "IMFExResponder::SelfToolAction",
                                         kSelfToolAction, 1, 2));
       }},
      {F, "IMFExResponder::GetToolDropCandidate",
       [none](Host& host, void* object) {
         // The candidate is an out-parameter the host holds, so that what the module leaves in it
         // and gives back can be checked.
         HeldObject candidate("IMFDropCandidate");
         Outcome outcome =
             ResultOf(Invoke<int32_t>(host, object, "IMFExResponder::GetToolDropCandidate",
                                      kGetToolDropCandidate, candidate.Slot(), 1, none));
         // details show what the module actually left in the slot. expectedDetails and
         // expectedCalls give the contract: the slot emptied, and one release of what it held.
         outcome.details = "; candidate: " + candidate.State();
         outcome.expectedDetails = "; candidate: " + HeldObject::Emptied();
         outcome.expectedCalls = {candidate.ReleaseCall()};
         return outcome;
       }},
      {F, "IMFExResponder::GetIndirectToolAction",
       [none](Host& host, void* object) {
         // Three out-parameters, each checked the same way as the drop candidate.
         HeldObject action("IShMouseAction"), responder("IMFResponder"), part("IMFPart");
         // An in-out tool number that starts at 7. The contract wants it left unchanged, hence
         // "tool: 7" below.
         int tool = 7;
         const int point[2] = {10, 20};
         Outcome outcome = ResultOf(Invoke<int32_t>(
             host, object, "IMFExResponder::GetIndirectToolAction", kGetIndirectToolAction,
             action.Slot(), &tool, responder.Slot(), part.Slot(), point, 1, none));
         outcome.details = "; action: " + action.State() + "; responder: " + responder.State() +
                           "; part: " + part.State() + "; tool: " + std::to_string(tool);
         outcome.expectedDetails = "; action: " + HeldObject::Emptied() +
                                   "; responder: " + HeldObject::Emptied() +
                                   "; part: " + HeldObject::Emptied() + "; tool: 7";
         // The releases are expected in the order of the out-parameters: action, then responder,
         // then part.
         outcome.expectedCalls = {action.ReleaseCall(), responder.ReleaseCall(),
                                  part.ReleaseCall()};
         return outcome;
       }},
      {F, "IMFExResponder::BecameFirstResponder",
       [](Host& host, void* object) {
         // A one-byte argument is passed as uint8_t, so that the pack deduces a byte and not an
         // int.
         return NothingOf(InvokeVoid(host, object, "IMFExResponder::BecameFirstResponder",
                                     kBecameFirstResponder, uint8_t{1}));
       }},
  };
}

}  // namespace mchost
