// The slot of every operation of the component interfaces, as the host calls them: the
// position of the operation in the table that the module hands out for the interface.
#pragma once

namespace hostsim {
// A user may take every slot with `using namespace hostsim::component_slots;`.
inline namespace component_slots {

// Slots shared by every interface.
enum UnknownSlot { kQueryInterface = 0, kAddRef = 1, kRelease = 2 };

enum ClassFactorySlot { kCreateInstance = 3, kLockServer = 4 };

enum DataExchangerSlot {
  kClone = 3,
  kIsEqual,
  kGetParameter,
  kSetParameter,
  kGetExtensionDataBuffer,
  kExtensionDataChanged,
  kHandleEvent,
  kSimpleHandleEvent,
  kGetUIHandler,
  kGetResID,
  kGetMiniPartID,
  kOverridesMiniPartID,
  kInitComponent,
  kCopyComponentExtraData,
  kGetParamsBufferSize,
};

enum ResponderSlot {
  kReceive = 3,
  kSelfMenuAction,
  kSelfPrepareMenus,
  kSelfKeyDown,
  kSelfKeyUp,
  kSelfToolAction,
  kGetToolDropCandidate,
  kGetIndirectToolAction,
  kBecameFirstResponder,
};

enum ModuleSlot {
  kInitialize = 3,
  kDestroy,
  kHydrate,
  kDehydrate,
  kActivate,
  kDeactivate,
  kImport,
  kBuildMenuBar,
  kGetPreferredRoom,
  kWantsToBeInCurrentRoom,
  kSubModuleClosedMainWindow,
  kSubModuleAboutToBeDestroyed,
  kSubModuleAboutToBeHydrated,
  kHaveSubModuleActive,
  kAboutToCloseMainWindow,
  kSavesInNativeFormat,
  kGetToolBarsInfo,
  kAddTools,
  kGetDefaultPropertiesClient,
  kGetPrefsBufferSize,
  kGetMainToolInfo,
  kIsToolBarActive,
  kDocumentAttached,
};

enum ChangeListenerSlot { kDataChanged = 3 };

}  // namespace component_slots
}  // namespace hostsim
