#include "tools/mchost/expectations/Expectations.h"

#include <algorithm>

#include "hostsim/interface/ServiceTable.h"

namespace mchost {
namespace {

// The last position in the host's look-up order: the 3D services come last.
constexpr size_t kLastService = hostsim::kServiceTable.size() - 1;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Expectations ExpectationsFor(const Faults& faults) {
  Expectations expect;
  if (faults.nullShell) return expect;  // no look-up, and no multiprocessing start-up
  for (size_t i = 0; i < hostsim::kServiceTable.size(); ++i) {
    const std::string name = hostsim::kServiceTable[i].name;
    expect.startUpCalls.push_back("Shell.QueryInterface(" + name + ")");
    if (Contains(faults.throwing, name)) {
      // Thrown in the unguarded first step, the host's exception reaches the host;
      // later, MCDllInit's guard catches it and answers 1.
      expect.init = i < hostsim::kFirstStepServices ? Expectations::Init::kLetsHostExceptionThrough
                                                    : Expectations::Init::kReturnsOne;
      break;
    }
    if (!Contains(faults.refused, name)) expect.held.insert(name);
    if (i + 1 == hostsim::kFirstStepServices) {
      // The multiprocessing start-up: the two index queries (only with the SMP
      // service), then the two critical sections (only with host memory).
      if (expect.Holds("IShSMPUtilities"))
        expect.startUpCalls.insert(
            expect.startUpCalls.end(),
            {"IShSMPUtilities.GetTLSIndexPtr", "IShSMPUtilities.GetIsInMainSMPProcessTLSIndexPtr"});
      if (expect.Memory())
        expect.startUpCalls.insert(expect.startUpCalls.end(), 2,
                                   "IShMemoryUtilities.AllocateObjectMemory");
    }
    if (i == kLastService && expect.Holds("I3DShUtilities"))
      expect.startUpCalls.push_back("I3DShUtilities.IsRenderingNode");
  }
  for (const std::string name : hostsim::kCleanUpOrder)
    if (expect.Holds(name)) expect.cleanUpCalls.push_back(name + ".Release");
  return expect;
}

}  // namespace mchost
