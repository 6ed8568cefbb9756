// Host types that the extension interfaces only pass on or ignore. The module never
// looks inside them: the ones whose out-parameters it empties are interfaces (it calls
// their Release), the rest are declared only.
#pragma once

#include "MCCore/PublicAPI/IMCUnknown.h"

class IMFDropCandidate : public IMCUnknown {
 protected:
  ~IMFDropCandidate() = default;
};

class IShMouseAction : public IMCUnknown {
 protected:
  ~IShMouseAction() = default;
};

class IMFPart : public IMCUnknown {
 protected:
  ~IMFPart() = default;
};

class IMFToolbarPart;
class IMCMenuBar;
class I3DShModule;
class IMFToolGroup;
class IPropertiesClient;
struct TMCPlatformEvent;
struct TMCPoint;
struct TModelerToolInfo;
struct TToolBarInfo;
