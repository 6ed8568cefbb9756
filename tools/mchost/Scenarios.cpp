/*
 * Maps each scenario's name to the function that runs it. RunScenarioHere builds one reporter,
 * host and session and runs the scenario whose name options.child gives.
 */
#include "tools/mchost/Host.h"
#include "tools/mchost/Reporter.h"
#include "tools/mchost/Scenario.h"
#include "tools/mchost/Session.h"

namespace mchost {

void RunLoad(Session& session);
void RunConversation(Session& session);
void RunMultiInstance(Session& session);
void RunCleanUpWhileAlive(Session& session);

namespace {

// A scenario's name and description, together with the function that runs it.
struct Entry {
  Scenario scenario;
  void (*run)(Session&);
};

// Built once, on first use; the order here is the order of AllScenarios.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {{"load", "load the plug-in and bind its four entry points"}, RunLoad},
      {{"conversation", "the host's whole conversation with the module and one component"},
       RunConversation},
      {{"multi-instance",
        "several factories and components alive at once, released in mixed order"},
       RunMultiInstance},
      {{"cleanup-while-alive", "clean-up while components live on, released afterwards"},
       RunCleanUpWhileAlive},
  };
  return entries;
}

}  // namespace

const std::vector<Scenario>& AllScenarios() {
  // Only the names and descriptions, without the functions that run them.
  static const std::vector<Scenario> scenarios = [] {
    std::vector<Scenario> all;
    for (const Entry& entry : Entries()) all.push_back(entry.scenario);
    return all;
  }();
  return scenarios;
}

int RunScenarioHere(const Options& options) {
  Reporter report;
  Host host(options, report);
  Session session(host);
  // A name that matches no entry runs nothing, yet the report is still finished.
  for (const Entry& entry : Entries())
    if (options.child == entry.scenario.name) entry.run(session);
  report.Done();
  return 0;
}

void RunLoad(Session& session) {
  session.report().Group("binding");
  size_t mark = session.host().Mark();
  // When the load fails, Load has already reported it, and there is nothing to unload or check.
  if (!session.host().Load(true)) return;
  session.host().Unload();
  // The mark is taken before loading, so any call the plug-in makes into the host while loading or
  // unloading fails this check.
  session.CheckCalls("loading and unloading call nothing in the host", {}, mark);
}

}  // namespace mchost
