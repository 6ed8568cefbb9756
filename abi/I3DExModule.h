// I3DExModule: the life of a module as the host drives it.
#pragma once

#include "abi/ExtensionHostTypes.h"
#include "abi/IMCUnknown.h"

class I3DExModule : public IMCUnknown {
 public:
  virtual MCErr Initialize(IMCUnknown* shell) = 0;                           // slot 3
  virtual MCErr Destroy() = 0;                                               // slot 4
  virtual MCErr Hydrate() = 0;                                               // slot 5
  virtual MCErr Dehydrate() = 0;                                             // slot 6
  virtual MCErr Activate() = 0;                                              // slot 7
  virtual MCErr Deactivate() = 0;                                            // slot 8
  virtual MCErr Import(IMCUnknown* source, void* data) = 0;                  // slot 9
  virtual MCErr BuildMenuBar(IMCMenuBar* menuBar) = 0;                       // slot 10
  virtual MCErr GetPreferredRoom(uint32_t& room) = 0;                        // slot 11
  virtual MCErr WantsToBeInCurrentRoom() = 0;                                // slot 12
  virtual MCErr SubModuleClosedMainWindow(I3DShModule* subModule) = 0;       // slot 13
  virtual MCErr SubModuleAboutToBeDestroyed(I3DShModule* subModule) = 0;     // slot 14
  virtual MCErr SubModuleAboutToBeHydrated(I3DShModule* subModule) = 0;      // slot 15
  virtual MCErr HaveSubModuleActive() = 0;                                   // slot 16
  virtual MCErr AboutToCloseMainWindow() = 0;                                // slot 17
  virtual MCErr SavesInNativeFormat() = 0;                                   // slot 18
  virtual void GetToolBarsInfo(TMCArray<TToolBarInfo>& toolBars) = 0;        // slot 19
  virtual void AddTools(int group, IMFToolGroup* tools) = 0;                 // slot 20
  virtual MCErr GetDefaultPropertiesClient(IPropertiesClient** client) = 0;  // slot 21
  virtual uint32_t GetPrefsBufferSize() const = 0;                           // slot 22
  virtual MCErr GetMainToolInfo(TModelerToolInfo& info) = 0;                 // slot 23
  virtual MCErr IsToolBarActive(int toolBar) = 0;                            // slot 24
  virtual void DocumentAttached() = 0;                                       // slot 25

 protected:
  ~I3DExModule() = default;
};
