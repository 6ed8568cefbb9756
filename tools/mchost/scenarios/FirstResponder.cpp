// BecameFirstResponder on an aggregated component tells the outer object's responder.
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/ComponentInterfaces.h"

namespace mchost {

// For flag 1 then 0, calls BecameFirstResponder on the aggregated face and checks two things: the
// call went through the outer object's QueryInterface, NotifyFirstResponder and Release, and the
// responder was told that flag and got its reference back.
void CheckFirstResponder(Session& session, void* face, const hostsim::Responder& responder) {
  for (uint8_t flag : {uint8_t{1}, uint8_t{0}}) {
    std::string call = "BecameFirstResponder(" + std::to_string(flag) + ")";
    // Counted before the call, so only the notifications this call adds are listed below.
    size_t told = responder.Notifications().size();
    // CheckCalls compares only the calls made after this mark.
    size_t mark = session.host().Mark();
    session.host().Harness().CallVoidSlot("IMFExResponder::" + call + ", aggregated", face,
                                          kBecameFirstResponder, flag);
    session.CheckCalls(
        {"responder-told-{flag}", std::to_string(flag)},
        call + " tells the outer object's responder",
        {"OuterObject.QueryInterface", "IMFResponder.NotifyFirstResponder", "IMFResponder.Release"},
        mark);
    std::string flags;
    for (size_t i = told; i < responder.Notifications().size(); ++i)
      flags += (flags.empty() ? "" : ", ") + std::to_string(responder.Notifications()[i]);
    // One reference is not counted as held: the expected 0 means RefCount() is 1.
    std::string actual = "told: " + (flags.empty() ? "nothing" : flags) +
                         "; references held: " + std::to_string(responder.RefCount() - 1);
    session.report().Compare(
        {"responder-given-back-{flag}", std::to_string(flag)},
        "the responder is told " + std::to_string(flag) + " and its reference given back",
        "told: " + std::to_string(flag) + "; references held: 0", actual);
  }
}

}  // namespace mchost
