// The module's side of the binary interface as the host knows it: identifier values and
// the slot of every operation, by interface, from hostsim. Nothing here comes from the
// module.
#pragma once

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"

namespace mchost {

using namespace hostsim::component_identifiers;
using namespace hostsim::component_slots;
using hostsim::IdentifierName;

}  // namespace mchost
