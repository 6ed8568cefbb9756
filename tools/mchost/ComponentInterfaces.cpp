/*
 * Gives a component identifier a readable name. It tries the interface and class identifiers the
 * host knows first, then the host services in the service table, and falls back to the
 * identifier's text.
 */
#include "tools/mchost/ComponentInterfaces.h"

#include "hostsim/ServiceTable.h"

namespace mchost {

std::string IdentifierName(const hostsim::Guid& id) {
  // The table is built once, on the first call, and holds references to the identifier constants,
  // whose values are then compared.
  static const struct {
    const hostsim::Guid& id;
    const char* name;
  } kNames[] = {{kIID_IMCUnknown, "IID_IMCUnknown"},
                {kIID_IMCClassFactory, "IID_IMCClassFactory"},
                {kIID_IExDataExchanger, "IID_IExDataExchanger"},
                {kIID_IMFExResponder, "IID_IMFExResponder"},
                {kIID_I3DExModule, "IID_I3DExModule"},
                {kIID_IMFResponder, "IID_IMFResponder"},
                {kIID_IChangeListener, "IID_IChangeListener"},
                {kCLSID_Modeler, "CLSID_Modeler"}};
  for (const auto& known : kNames)
    if (known.id == id) return known.name;
  if (const hostsim::ServiceInfo* service = hostsim::FindService(id)) return service->name;
  return hostsim::ToText(id);
}

}  // namespace mchost
