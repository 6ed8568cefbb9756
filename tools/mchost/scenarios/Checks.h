// The groups of checks that the conversation runs, one file each.
#pragma once

#include <cstdint>
#include <string>

#include "hostsim/objects/Responder.h"
#include "tools/mchost/session/Session.h"

namespace mchost {

// Factories for identifiers that differ from the validated class in each byte, and for
// the null identifier: none of them makes anything.
void CheckUnknownClasses(Session& session);
// LockServer(1) alone, LockServer(0) alone and LockServer(1) twice change nothing.
void CheckLockServer(Session& session);
// p->QueryInterface(iid, &p) on the only reference, for each interface of the factory
// and of the component: the object lives on, or goes exactly once when not answered.
void CheckQueryIntoOwnSlot(Session& session, void* factory);
// CreateInstance under an outer object for an identifier that neither answers.
void CheckAggregatedUnanswered(Session& session, void* factory);
// BecameFirstResponder(1) and (0) on the aggregated component's `face`: each flag
// reaches the outer object's `responder` unchanged, which is released once each time.
void CheckFirstResponder(Session& session, void* face, const hostsim::Responder& responder);

}  // namespace mchost
