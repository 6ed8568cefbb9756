/*
 * Maps every kServiceTable name to a service: the three specialised members, and a plain owned
 * recording object for each other name. QueryInterface finds the service by identifier and checks
 * the throw set before the refuse set. Only then does it add a reference on the service.
 * Identifiers outside the table fall back to the base class.
 */
#include "hostsim/objects/Shell.h"

#include "hostsim/interface/ServiceTable.h"

namespace hostsim {

Shell::Shell() : RecordingObject("Shell", 3) {
  services_ = {{memory_.Name(), &memory_}, {smp_.Name(), &smp_}, {threeD_.Name(), &threeD_}};
  // The services the module only looks up and releases.
  for (const ServiceInfo& info : kServiceTable) {
    if (services_.count(info.name)) continue;
    auto service = std::make_unique<RecordingObject>(info.name, 3);
    service->AnswerAs(FromText(info.iid));
    services_[info.name] = service.get();
    plainServices_.push_back(std::move(service));
  }
}

std::vector<RecordingObject*> Shell::Services() const {
  std::vector<RecordingObject*> services;
  services.reserve(kServiceTable.size());
  for (const ServiceInfo& info : kServiceTable)
    services.push_back(services_.find(std::string_view(info.name))->second);
  return services;
}

int32_t Shell::QueryInterface(const Guid& iid, void** result) {
  const ServiceInfo* info = FindService(iid);
  if (!info) return RecordingObject::QueryInterface(iid, result);
  if (throwing_.count(info->name)) throw ShellLookUpFailure(info->name);
  if (refused_.count(info->name)) {
    *result = nullptr;
    return kHostNoInterface;
  }
  RecordingObject* service = services_.find(std::string_view(info->name))->second;
  service->AddHostReference();
  *result = service->Raw();
  return givenAnswer_;
}

}  // namespace hostsim
