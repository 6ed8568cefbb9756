// A component as the host holds it, and the steps of its life that several scenarios
// take: its interfaces, registration with the change channel at Initialize, Destroy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/mchost/session/Session.h"

namespace mchost {

// The component's interfaces, each holding one reference.
struct Faces {
  void* exchanger = nullptr;
  void* responder = nullptr;
  void* module = nullptr;

  void* Of(int face) const { return face == 0 ? exchanger : face == 1 ? responder : module; }
};

// Asks `object` (its IMCUnknown) for its three interfaces; checks that each is answered
// with a pointer of its own. Null members for what was not answered.
Faces QueryFaces(Session& session, void* object, const std::string& name);
// Releases the three references of `faces`.
void ReleaseFaces(Session& session, Faces& faces, const std::string& name);

// An identifier the component does not answer, as its expectations say (without them, as
// the module base: IID_IChangeListener, which it never hands out), and its name without
// "IID_": the first of IChangeListener, IMCClassFactory and IMFResponder it leaves alone.
struct Unanswered {
  const hostsim::Guid& iid;
  std::string name;
};
Unanswered UnansweredInterface(const Session& session);

// I3DExModule::Initialize, checked against what the host's set-up allows: registration
// of a listener with the change channel, or TMCException kErrFailed when there is none.
// Returns the listener registered, or null.
void* Initialize(Session& session, void* module, const std::string& name);
// I3DExModule::Destroy: unregisters `listener` (null when none was registered) and
// drops the channel.
void Destroy(Session& session, void* module, void* listener, const std::string& name);

// Which calls into the host ("object.operation", in the order they were made from now
// on) are those of registration with the change channel, the only ones Initialize and
// Destroy are held to: the first GetChangeChannel, AddListener, RemoveListener, and a
// Release of the channel that leaves the module none of its references while its
// listener is still registered (it would unregister through a channel it no longer
// holds) or gives back one it did not hold. Whatever else they do (look-ups of services, memory,
// references of the component's own to the channel) is the component's own, and the accounts at the
// end hold it to giving back what it takes.
std::function<bool(const std::string&)> RegistrationCalls(Session& session);

// How many blocks the end of an object gave back, as the checks compare it: "0", or "1 or
// more" (its own, with whatever blocks it owned; a block freed twice is the memory
// service's to report).
std::string FreedText(uint64_t count);
inline const std::string kObjectFreed = "1 or more";

// The change channel that the host's 3D utilities hand out.
// Initialize's or Destroy's `answer` (`operation` as the expectations name it) as the
// expectations state it, else any success code (hostsim::JudgeSuccess).
void CompareLifeAnswer(Session& session, const catalog::CheckKey& key, const std::string& what,
                       const char* operation, const Answer<int32_t>& answer);

hostsim::ChangeChannel& Channel(Session& session);

}  // namespace mchost
