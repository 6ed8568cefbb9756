// Host types that the extension interfaces only pass on or ignore. The module never
// looks inside them: the ones whose out-parameters it empties are interfaces (it calls
// their Release), the rest are declared only.
#pragma once

#include "abi/IMCUnknown.h"

// What the host may drop a tool on.
class IMFDropCandidate : public IMCUnknown {
 protected:
  ~IMFDropCandidate() = default;
};

// A mouse action of the host's.
class IShMouseAction : public IMCUnknown {
 protected:
  ~IShMouseAction() = default;
};

// A part of the host's user interface.
class IMFPart : public IMCUnknown {
 protected:
  ~IMFPart() = default;
};

// The core's arrays in host memory, passed by reference: only their layout is shared.
template <class T>
class TMCArray;
template <class T>
class TMCPtrArray;

class IMFToolbarPart;
class IMCMenuBar;
class I3DShModule;
class IMFToolGroup;
class IPropertiesClient;
struct TMCPlatformEvent;
struct TMCPoint;
struct TModelerToolInfo;
struct TToolBarInfo;
