// The module's side of the binary interface as the host knows it: identifier values
// and the slot of every operation, by interface. Nothing here comes from the module.
#pragma once

#include <string>

#include "hostsim/ComponentIdentifiers.h"
#include "hostsim/RawObject.h"

namespace mchost {

// Identifiers, the host's own values.
using namespace hostsim::component_identifiers;

// The name of a known identifier ("IID_IExDataExchanger", "IShUtilities" for a host
// service), or its text.
std::string IdentifierName(const hostsim::Guid& id);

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

}  // namespace mchost
