// The scenarios of a validation run. Each runs in a child process of its own, so that a
// plug-in that crashes or hangs in one is reported and the others still run.
#pragma once

#include <string>
#include <vector>

#include "tools/mchost/cli/Options.h"

namespace mchost {

struct Scenario {
  std::string name;
  std::string summary;
};

// In the order they run; "load" comes first, and a plug-in that cannot be bound stops
// the run there.
const std::vector<Scenario>& AllScenarios();
// Whether `scenario` is one of the faulty hosts of the plain run, which a run with
// faults of its own from the command line leaves out.
bool IsFaultyHost(const Scenario& scenario);

// Runs the scenario `options.child` in this process, reporting on standard output.
// Returns the process's exit status.
int RunScenarioHere(const Options& options);

}  // namespace mchost
