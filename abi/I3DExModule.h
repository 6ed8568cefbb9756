// I3DExModule: the life of a module as the host drives it: initialised and destroyed,
// hydrated and dehydrated, activated and deactivated, its menu bar, tools and tool bars,
// and the host's questions about rooms and main windows.
//
// The host calls these on its own threads, one call at a time per object. Arguments are
// the host's, borrowed for the call; an interface stored in an out-parameter carries one
// reference that passes to the caller.
#pragma once

#include "abi/ExtensionHostTypes.h"
#include "abi/IMCUnknown.h"

class I3DExModule : public IMCUnknown {
 public:
  // Slot 3. Called once the host has created the module, with its shell (borrowed); the
  // module registers with the host's change channel here.
  virtual MCErr Initialize(IMCUnknown* shell) = 0;
  // Slot 4. Called before the host lets the module go; it unregisters here.
  virtual MCErr Destroy() = 0;
  // Slots 5 and 6. The module's document is read in or written out.
  virtual MCErr Hydrate() = 0;
  virtual MCErr Dehydrate() = 0;
  // Slots 7 and 8. The module becomes the active one, or stops being it.
  virtual MCErr Activate() = 0;
  virtual MCErr Deactivate() = 0;
  // Slot 9. Asked to import `data` from `source`.
  virtual MCErr Import(IMCUnknown* source, void* data) = 0;
  // Slot 10. Asked to build its menus into the host's `menuBar`.
  virtual MCErr BuildMenuBar(IMCMenuBar* menuBar) = 0;
  // Slot 11. Asked for the room the module prefers, stored in `room`.
  virtual MCErr GetPreferredRoom(uint32_t& room) = 0;
  // Slot 12. Asked whether the module wants to stay in the current room.
  virtual MCErr WantsToBeInCurrentRoom() = 0;
  // Slots 13 to 15. A sub-module closed its main window, is about to be destroyed, or
  // about to be hydrated.
  virtual MCErr SubModuleClosedMainWindow(I3DShModule* subModule) = 0;
  virtual MCErr SubModuleAboutToBeDestroyed(I3DShModule* subModule) = 0;
  virtual MCErr SubModuleAboutToBeHydrated(I3DShModule* subModule) = 0;
  // Slot 16. Asked whether a sub-module is active.
  virtual MCErr HaveSubModuleActive() = 0;
  // Slot 17. The host is about to close the main window.
  virtual MCErr AboutToCloseMainWindow() = 0;
  // Slot 18. Asked whether the module saves in the host's native format.
  virtual MCErr SavesInNativeFormat() = 0;
  // Slot 19. Asked to add its tool bars to the host's array (host memory, the host's).
  virtual void GetToolBarsInfo(TMCArray<TToolBarInfo>& toolBars) = 0;
  // Slot 20. Asked to add its tools to the host's tool group `group`.
  virtual void AddTools(int group, IMFToolGroup* tools) = 0;
  // Slot 21. Asked for the module's default properties client, stored in *client with
  // one reference for the caller.
  virtual MCErr GetDefaultPropertiesClient(IPropertiesClient** client) = 0;
  // Slot 22. The byte size of the module's preferences buffer.
  virtual uint32_t GetPrefsBufferSize() const = 0;
  // Slot 23. Asked to describe the module's main tool in `info`.
  virtual MCErr GetMainToolInfo(TModelerToolInfo& info) = 0;
  // Slot 24. Asked whether the tool bar `toolBar` is active.
  virtual MCErr IsToolBarActive(int toolBar) = 0;
  // Slot 25. A document was attached to the module.
  virtual void DocumentAttached() = 0;

 protected:
  ~I3DExModule() = default;
};
