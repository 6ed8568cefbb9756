/*
 * Turns identifiers into readable names, trying the component identifiers first, then the host's
 * services, and falling back to the identifier's text.
 */
#include "hostsim/interface/ComponentIdentifiers.h"

#include "hostsim/interface/ServiceTable.h"

namespace hostsim {

std::string IdentifierName(const Guid& id) {
  static const struct {
    const Guid& id;
    const char* name;
  } kNames[] = {{kIID_IMCUnknown, "IID_IMCUnknown"},
                {kIID_IMCClassFactory, "IID_IMCClassFactory"},
                {kIID_IExDataExchanger, "IID_IExDataExchanger"},
                {kIID_IMFExResponder, "IID_IMFExResponder"},
                {kIID_I3DExModule, "IID_I3DExModule"},
                {kIID_IMFResponder, "IID_IMFResponder"},
                {kIID_IChangeListener, "IID_IChangeListener"},
                {kCLSID_Modeler, "CLSID_Modeler"}};
  // A match here shadows a service that has the same value.
  for (const auto& known : kNames)
    if (known.id == id) return known.name;
  if (const ServiceInfo* service = FindService(id)) return service->name;
  return ToText(id);
}

// Goes through IdentifierName, so only the seven askable interfaces match. "CLSID_Modeler" and
// service names give none.
std::optional<Guid> ComponentInterfaceNamed(const std::string& name) {
  for (const Guid* id : kAskableInterfaces)
    if (IdentifierName(*id) == name) return *id;
  return std::nullopt;
}

}  // namespace hostsim
