// The host's 28 services as the shell hands them out: interface names and identifier
// values, in the order in which a module of this host asks for them at start-up.
#pragma once

#include <array>
#include <string>

#include "hostsim/interface/RawObject.h"

namespace hostsim {

struct ServiceInfo {
  const char* name;  // the interface name, also the name of the service's calls in the log
  const char* iid;
};

extern const std::array<ServiceInfo, 28> kServiceTable;

// How many services, from the first, start-up's unguarded first step looks up; the
// rest are looked up by the guarded extension start-up.
inline constexpr size_t kFirstStepServices = 21;

// The services' names in the order in which a module of this host releases them at
// clean-up: the 3D services, the image services, then the 21 of the first start-up step
// in an order of their own, which is not the reverse of their look-up (the memory
// service goes third).
extern const std::array<const char*, 28> kCleanUpOrder;

// The service whose identifier is `iid`, or null.
const ServiceInfo* FindService(const Guid& iid);

}  // namespace hostsim
