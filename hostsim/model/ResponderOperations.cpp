// The operations of IMFExResponder.
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/objects/HeldObject.h"

namespace hostsim {

// Returns the IMFExResponder operations, all of face kResponder, each calling the responder once
// with fixed integers and null pointers. Operations with out-parameter slots report what the
// module left in them through HeldOut, after ResultOf or NothingOf has taken the answer.
std::vector<Operation> ResponderOperations() {
  constexpr Face F = Face::kResponder;
  void* const none = nullptr;
  return {
      {F, "IMFExResponder::Receive",
       [none](Harness& harness, void* object) {
         // Receive gets the integer 1 and two null pointers.
         return ResultOf(
             Invoke<int32_t>(harness, object, "IMFExResponder::Receive", kReceive, 1, none, none));
       }},
      {F, "IMFExResponder::SelfMenuAction",
       [](Harness& harness, void* object) {
         return ResultOf(Invoke<int32_t>(harness, object, "IMFExResponder::SelfMenuAction",
                                         kSelfMenuAction, 1));
       }},
      {F, "IMFExResponder::SelfPrepareMenus",
       [](Harness& harness, void* object) {
         return NothingOf(
             InvokeVoid(harness, object, "IMFExResponder::SelfPrepareMenus", kSelfPrepareMenus));
       }},
      {F, "IMFExResponder::SelfKeyDown",
       [none](Harness& harness, void* object) {
         // Key operations get a null pointer where their event would be; SelfKeyDown answers a
         // result code, SelfKeyUp nothing.
         return ResultOf(
             Invoke<int32_t>(harness, object, "IMFExResponder::SelfKeyDown", kSelfKeyDown, none));
       }},
      {F, "IMFExResponder::SelfKeyUp",
       [none](Harness& harness, void* object) {
         return NothingOf(
             InvokeVoid(harness, object, "IMFExResponder::SelfKeyUp", kSelfKeyUp, none));
       }},
      {F, "IMFExResponder::SelfToolAction",
       [](Harness& harness, void* object) {
         // SelfToolAction gets the integers 1 and 2.
         return ResultOf(Invoke<int32_t>(harness, object, "IMFExResponder::SelfToolAction",
                                         kSelfToolAction, 1, 2));
       }},
      {F, "IMFExResponder::GetToolDropCandidate",
       [none](Harness& harness, void* object) {
         // The slot's address goes first, with 1 and a null pointer after it; HeldOut reports what
         // the module put there.
         HeldObject candidate("IMFDropCandidate");
         Outcome outcome =
             ResultOf(Invoke<int32_t>(harness, object, "IMFExResponder::GetToolDropCandidate",
                                      kGetToolDropCandidate, candidate.Slot(), 1, none));
         outcome.out.push_back(HeldOut(harness, "candidate", candidate));
         return outcome;
       }},
      {F, "IMFExResponder::GetIndirectToolAction",
       [none](Harness& harness, void* object) {
         HeldObject action("IShMouseAction"), responder("IMFResponder"), part("IMFPart");
         // `tool` is reported after the call, so it reads "7" when the module never writes it;
         // `point` is an input only.
         int tool = 7;
         const int point[2] = {10, 20};
         Outcome outcome = ResultOf(Invoke<int32_t>(
             harness, object, "IMFExResponder::GetIndirectToolAction", kGetIndirectToolAction,
             action.Slot(), &tool, responder.Slot(), part.Slot(), point, 1, none));
         // Assigned, not appended: the out-parameters are exactly these four, in this order.
         outcome.out = {HeldOut(harness, "action", action),
                        HeldOut(harness, "responder", responder),
                        HeldOut(harness, "part", part),
                        {"tool", std::to_string(tool)}};
         return outcome;
       }},
      {F, "IMFExResponder::BecameFirstResponder",
       [](Harness& harness, void* object) {
         // Written as uint8_t{1} so the argument has type uint8_t rather than int.
         return NothingOf(InvokeVoid(harness, object, "IMFExResponder::BecameFirstResponder",
                                     kBecameFirstResponder, uint8_t{1}));
       }},
  };
}

}  // namespace hostsim
