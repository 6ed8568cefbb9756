// The author's expectations of a component (--expect) at work in the conversation: the
// identifiers it answers, and the record of what it answers now (--write-expect).
#pragma once

#include "hostsim/model/ComponentExpectations.h"
#include "tools/mchost/session/Session.h"

namespace mchost {

// Asks the component's identity `object` for every identifier its expectations name.
void CheckExpectedInterfaces(Session& session, void* object);
// Records which of the component identifiers `object` answers.
void RecordInterfaces(Session& session, void* object, hostsim::ComponentExpectations& record);
// Writes `record` to the file of --write-expect, as a check that it was written.
void WriteRecord(Session& session, const hostsim::ComponentExpectations& record);

}  // namespace mchost
