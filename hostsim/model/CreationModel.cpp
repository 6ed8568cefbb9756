#include "hostsim/model/CreationModel.h"

#include <algorithm>

#include "hostsim/interface/ResultCodes.h"
#include "hostsim/objects/HeldObject.h"

namespace hostsim {
namespace {

// The slot of an answered look-up: one new reference in it, the old one given back.
const char* const kAnsweredSlot = "overwritten, released 1";

}  // namespace

std::string CreationRecord::DescribeAnswer() const {
  return raised ? DescribeRaised(*raised) : DescribeCode(code);
}

std::string CreationRecord::Describe() const {
  return DescribeAnswer() + "; result: " + (heldSlot.empty() ? "the outer object's" : heldSlot) +
         "; objects made: " + (made ? "1" : "0");
}

bool CreationRecord::Answers(const std::optional<CaughtException>& thrown, int32_t answer) const {
  if (raised) return IsRaised(thrown, *raised);
  return !thrown && answer == code;
}

std::vector<std::string> CreationRecord::CallsOnTheCallsObjects(const std::string& slot,
                                                                const std::string& outer,
                                                                bool created) const {
  std::vector<std::string> calls;
  // The slot's reference goes back exactly when the slot lets it go.
  if (!slot.empty() && !heldSlot.empty() && heldSlot != HeldObject::Untouched())
    calls.push_back(slot + ".Release");
  if (outer.empty() || raised) return calls;
  // Unanswered, the identifier goes to the outer object, the slot untouched.
  if (heldSlot.empty()) return {outer + ".QueryInterface"};
  // Answered, the new reference is counted by the outer object, and so is the creation
  // reference's going.
  if (heldSlot == kAnsweredSlot) {
    calls.push_back(outer + ".AddRef");
    if (created) calls.push_back(outer + ".Release");
  }
  return calls;
}

std::string DescribeCalls(const std::vector<std::string>& calls) {
  // Each object's calls keep their order; which object the module calls first is its own
  // (a new reference taken before the slot's old one goes back is as sound as after).
  std::vector<std::string> byObject = calls;
  std::stable_sort(byObject.begin(), byObject.end(),
                   [](const std::string& a, const std::string& b) {
                     return a.substr(0, a.find('.')) < b.substr(0, b.find('.'));
                   });
  std::string text;
  for (const std::string& call : byObject) text += (text.empty() ? "" : ", ") + call;
  return text.empty() ? "none" : text;
}

namespace {

// An answered look-up puts one new reference in the slot, giving the old one back; a
// refusal empties it, giving the old one back too.
CreationRecord LookUp(bool answered, bool made) {
  if (answered) return {std::nullopt, kNoErr, kAnsweredSlot, made};
  return {std::nullopt, kErrNoInterface, HeldObject::Emptied(), false};
}

}  // namespace

CreationRecord PredictGetClassObject(bool memory, bool answered) {
  // The creation helper is handed no factory: it throws before the slot is touched.
  if (!memory) return {kRaisedNullObject, 0, HeldObject::Untouched(), false};
  return LookUp(answered, true);
}

CreationRecord PredictCreateInstance(bool createsClass, bool memory, bool answered,
                                     std::optional<int32_t> outerRefusal) {
  if (!createsClass || !memory)
    return {std::nullopt, kErrCannotCreate, HeldObject::Untouched(), false};
  // What the component does not answer goes to the outer object, slot untouched, and its
  // refusal comes back unchanged.
  if (!answered && outerRefusal) return {std::nullopt, *outerRefusal, "", false};
  return LookUp(answered, true);
}

CreationRecord PredictQueryInterface(bool answered) {
  return LookUp(answered, false);
}

CreationRecord PredictAggregatedQueryInterface(bool answered, int32_t outerCode) {
  if (answered) return LookUp(true, false);
  return {std::nullopt, outerCode, "", false};
}

}  // namespace hostsim
