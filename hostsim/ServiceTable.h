// The host's 28 services as the shell hands them out: interface names and identifier
// values, in the order in which a module of this host asks for them at start-up.
#pragma once

#include <array>
#include <string>

#include "hostsim/RawObject.h"

namespace hostsim {

struct ServiceInfo {
  const char* name;  // the interface name, also the name of the service's calls in the log
  const char* iid;
};

extern const std::array<ServiceInfo, 28> kServiceTable;

// The service whose identifier is `iid`, or null.
const ServiceInfo* FindService(const Guid& iid);

}  // namespace hostsim
