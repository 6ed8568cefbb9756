// IMFExResponder: a component's part in the host's chain of user-interface responders.
#pragma once

#include "abi/ExtensionHostTypes.h"
#include "abi/HostInterfaces.h"

class IMFExResponder : public IMCUnknown {
 public:
  virtual MCErr Receive(int message, IMFResponder* source, void* data) = 0;  // slot 3
  virtual MCErr SelfMenuAction(int action) = 0;                              // slot 4
  virtual void SelfPrepareMenus() = 0;                                       // slot 5
  virtual MCErr SelfKeyDown(TMCPlatformEvent* event) = 0;                    // slot 6
  virtual void SelfKeyUp(TMCPlatformEvent* event) = 0;                       // slot 7
  virtual MCErr SelfToolAction(int tool, int action) = 0;                    // slot 8
  virtual MCErr GetToolDropCandidate(IMFDropCandidate** candidate, int tool,
                                     IMFToolbarPart* toolbar) = 0;  // slot 9
  virtual MCErr GetIndirectToolAction(IShMouseAction** action, int& tool, IMFResponder** responder,
                                      IMFPart** part, const TMCPoint& where, int modifiers,
                                      IMFToolbarPart* toolbar) = 0;  // slot 10
  virtual void BecameFirstResponder(MCBoolean isFirst) = 0;          // slot 11

 protected:
  ~IMFExResponder() = default;
};
