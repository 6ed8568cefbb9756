// The module's side of the binary interface as the host knows it: identifier values
// and the slot of every operation, by interface. Nothing here comes from the module.
#pragma once

#include <string>

#include "hostsim/RawObject.h"

namespace mchost {

// Identifiers, the host's own values.
inline const hostsim::Guid kIID_IMCUnknown =
    hostsim::FromText("00000000-0000-0000-C000-000000000046");
inline const hostsim::Guid kIID_IMCClassFactory =
    hostsim::FromText("00000001-0000-0000-C000-000000000046");
inline const hostsim::Guid kIID_IExDataExchanger =
    hostsim::FromText("B295B680-3A02-101C-885F-04021C007002");
inline const hostsim::Guid kIID_IMFExResponder =
    hostsim::FromText("787A5701-EB6F-11D1-AB25-00600815AD45");
inline const hostsim::Guid kIID_I3DExModule =
    hostsim::FromText("45BFB0A0-BA0F-11CF-9909-00400522BFCC");
inline const hostsim::Guid kIID_IMFResponder =
    hostsim::FromText("787A5705-EB6F-11D1-AB25-00600815AD45");
inline const hostsim::Guid kIID_IChangeListener =
    hostsim::FromText("9AB72E24-D94F-11D1-A0D5-00AA00D307EB");
inline const hostsim::Guid kCLSID_Modeler =
    hostsim::FromText("18C73002-9988-11CF-8B99-0020AF114785");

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
