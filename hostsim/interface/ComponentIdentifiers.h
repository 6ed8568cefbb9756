// The identifiers of the component side of the interface, the host's own values: the
// module's creatable class and the interfaces that the host asks its objects for.
#pragma once

#include <optional>
#include <string>

#include "hostsim/interface/RawObject.h"

namespace hostsim {
// A user may take every identifier with `using namespace hostsim::component_identifiers;`.
inline namespace component_identifiers {

inline const Guid kIID_IMCUnknown = FromText("00000000-0000-0000-C000-000000000046");
inline const Guid kIID_IMCClassFactory = FromText("00000001-0000-0000-C000-000000000046");
inline const Guid kIID_IExDataExchanger = FromText("B295B680-3A02-101C-885F-04021C007002");
inline const Guid kIID_IMFExResponder = FromText("787A5701-EB6F-11D1-AB25-00600815AD45");
inline const Guid kIID_I3DExModule = FromText("45BFB0A0-BA0F-11CF-9909-00400522BFCC");
inline const Guid kIID_IMFResponder = FromText("787A5705-EB6F-11D1-AB25-00600815AD45");
inline const Guid kIID_IChangeListener = FromText("9AB72E24-D94F-11D1-A0D5-00AA00D307EB");
inline const Guid kCLSID_Modeler = FromText("18C73002-9988-11CF-8B99-0020AF114785");

}  // namespace component_identifiers

// The interfaces a host may ask a component for.
inline const Guid* const kAskableInterfaces[] = {
    &kIID_IMCUnknown,  &kIID_IMCClassFactory, &kIID_IExDataExchanger, &kIID_IMFExResponder,
    &kIID_I3DExModule, &kIID_IMFResponder,    &kIID_IChangeListener};
// The interface of those named `name` as IdentifierName names it ("IID_I3DExModule"),
// or none.
std::optional<Guid> ComponentInterfaceNamed(const std::string& name);

// The name of a known identifier ("IID_IExDataExchanger", "IShUtilities" for a host
// service), or its text.
std::string IdentifierName(const Guid& id);
}  // namespace hostsim
