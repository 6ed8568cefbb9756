// The component's state as the host uses it: the parameters its expectations declare,
// set and read back by key (under guard bytes), through the extension data buffer, across
// Dehydrate and Hydrate, Deactivate and Activate, and into a copy made by Clone.
#pragma once

#include "tools/mchost/session/Component.h"

namespace mchost {

// Checks the extension data buffer of the component behind `faces` against its size, and
// the parameters its expectations declare as above (none when they declare none). The
// component is initialised and inactive, and is left so.
void CheckComponentState(Session& session, const Faces& faces);

}  // namespace mchost
