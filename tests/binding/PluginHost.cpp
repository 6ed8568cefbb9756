/*
 * Turns the shared call log into short strings that the start-up tests compare as whole lists.
 * Calls the module made appear as object.operation, and each QueryInterface on the shell appears
 * as a look-up by interface name. The free helpers build the expected side of those comparisons:
 * look-ups and releases by name, and names taken from a range of the service table.
 */
#include "PluginHost.h"

#include "hostsim/interface/ServiceTable.h"

namespace binding_test {

using hostsim::CallLog;
using hostsim::CallRecord;

std::vector<std::string> PluginHost::ModuleCalls() {
  return ModuleCalls({});
}

std::vector<std::string> PluginHost::ModuleCalls(const std::string& operation) {
  std::vector<std::string> calls;
  for (const CallRecord& call : CallLog::Get().Calls()) {
    // Records at depth zero are skipped; an empty operation keeps every operation.
    if (call.depth == 0 || (!operation.empty() && call.operation != operation)) continue;
    if (call.object == "Shell" && call.operation == "QueryInterface") {
      const hostsim::ServiceInfo* service =
          hostsim::FindService(hostsim::FromText(call.detail.c_str()));
      calls.push_back("lookup " + (service ? std::string(service->name) : call.detail));
    } else {
      calls.push_back(call.object + "." + call.operation);
    }
  }
  return calls;
}

std::vector<std::string> LookUpsOf(const std::vector<std::string>& names) {
  std::vector<std::string> calls;
  for (const std::string& name : names) calls.push_back("lookup " + name);
  return calls;
}

std::vector<std::string> ReleasesOf(const std::vector<std::string>& names) {
  std::vector<std::string> calls;
  for (const std::string& name : names) calls.push_back(name + ".Release");
  return calls;
}

std::vector<std::string> ServiceNames(size_t first, size_t last) {
  std::vector<std::string> names;
  // Half-open range: ServiceNames(0, 21) gives the names at indices 0 through 20.
  for (size_t index = first; index < last; ++index)
    names.push_back(hostsim::kServiceTable[index].name);
  return names;
}

}  // namespace binding_test
