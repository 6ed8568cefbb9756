// A component as the host holds it, and the steps of its life that several scenarios
// take: its interfaces, registration with the change channel at Initialize, Destroy.
#pragma once

#include <cstdint>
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

// I3DExModule::Initialize, checked against what the host's set-up allows: registration
// of a listener with the change channel, or TMCException kErrFailed when there is none.
// Returns the listener registered, or null.
void* Initialize(Session& session, void* module, const std::string& name);
// I3DExModule::Destroy: unregisters `listener` (null when none was registered) and
// drops the channel.
void Destroy(Session& session, void* module, void* listener, const std::string& name);

// Whether `call` ("object.operation") is one of registration with the change channel:
// the only calls into the host that Initialize and Destroy are held to; whatever else
// they do (look-ups of services, memory) is the component's own, and the accounts at the
// end hold it to giving back what it takes.
bool RegistrationCall(const std::string& call);

// How many blocks the end of an object gave back, as the checks compare it: "0", or "1 or
// more" (its own, with whatever blocks it owned; a block freed twice is the memory
// service's to report).
std::string FreedText(uint64_t count);
inline const std::string kObjectFreed = "1 or more";

// The change channel that the host's 3D utilities hand out.
hostsim::ChangeChannel& Channel(Session& session);

}  // namespace mchost
