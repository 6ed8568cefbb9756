// What the host expects of a module at start-up and clean-up, given the faults it
// injects: which services are asked for and held, how MCDllInit answers, and the calls
// each of the two entry points makes into the host, in order.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/mchost/cli/Options.h"

namespace mchost {

struct Expectations {
  enum class Init { kSucceeds, kReturnsOne, kLetsHostExceptionThrough };

  Init init = Init::kSucceeds;
  std::set<std::string> held;             // services the module holds after start-up
  std::vector<std::string> startUpCalls;  // "Shell.QueryInterface(IShUtilities)", ...
  std::vector<std::string> cleanUpCalls;  // "I3DShUtilities.Release", ...

  bool Holds(const std::string& service) const { return held.count(service) != 0; }
  // Objects can be made only with the host's memory.
  bool Memory() const { return Holds("IShMemoryUtilities"); }
  // Initialize registers with a change channel only when the 3D utilities give one.
  bool ChangeChannel(const Faults& faults) const {
    return Holds("I3DShUtilities") && !faults.noChangeChannel;
  }
};

Expectations ExpectationsFor(const Faults& faults);

}  // namespace mchost
