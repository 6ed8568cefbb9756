// IMFExResponder: a component's part in the host's chain of user-interface responders:
// messages, menus, keys and tools reach the module through it while the host routes its
// user interface to the module.
//
// The host calls these on its own threads, one call at a time per object. Arguments are
// the host's, borrowed for the call; an interface stored in an out-parameter carries one
// reference that passes to the caller.
#pragma once

#include "abi/ExtensionHostTypes.h"
#include "abi/HostInterfaces.h"

class IMFExResponder : public IMCUnknown {
 public:
  // Slot 3. A message of the host's user interface, sent by `source`.
  virtual MCErr Receive(int message, IMFResponder* source, void* data) = 0;
  // Slot 4. The user chose the module's menu item `action`.
  virtual MCErr SelfMenuAction(int action) = 0;
  // Slot 5. Called before the host shows its menus, so the module can prepare its items.
  virtual void SelfPrepareMenus() = 0;
  // Slots 6 and 7. A key went down or up; the event is the host's.
  virtual MCErr SelfKeyDown(TMCPlatformEvent* event) = 0;
  virtual void SelfKeyUp(TMCPlatformEvent* event) = 0;
  // Slot 8. The user applied `action` with the module's tool `tool`.
  virtual MCErr SelfToolAction(int tool, int action) = 0;
  // Slot 9. Asked for what a drop of `tool` from `toolbar` lands on; stored in
  // *candidate with one reference for the caller.
  virtual MCErr GetToolDropCandidate(IMFDropCandidate** candidate, int tool,
                                     IMFToolbarPart* toolbar) = 0;
  // Slot 10. Asked which mouse action, responder and part handle `tool` at `where` with
  // `modifiers`; each is stored in its out-parameter with one reference for the caller,
  // and `tool` may be changed.
  virtual MCErr GetIndirectToolAction(IShMouseAction** action, int& tool, IMFResponder** responder,
                                      IMFPart** part, const TMCPoint& where, int modifiers,
                                      IMFToolbarPart* toolbar) = 0;
  // Slot 11. Tells the module that it became (1) or stopped being (0) the host's first
  // responder.
  virtual void BecameFirstResponder(MCBoolean isFirst) = 0;

 protected:
  ~IMFExResponder() = default;
};
