/*
 * Maps each scenario of the catalog to the function that runs it, and expands the catalog's
 * "faulty-host" entry into one conversation per fault. Entries() builds that list once, in catalog
 * order, on its first use; AllScenarios, IsFaultyHost and RunScenarioHere all read from it.
 * RunScenarioHere runs the entry named in the options with a fresh Reporter, Host and Session, and
 * gives a faulty host its own faults in place of any given. RunLoad, the "load" scenario, binds
 * the plug-in and unloads it again.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "hostsim/interface/ServiceTable.h"
#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/scenarios/Scenario.h"
#include "tools/mchost/session/Host.h"
#include "tools/mchost/session/Reporter.h"
#include "tools/mchost/session/Session.h"

namespace mchost {

// The run functions named by kRuns below.
void RunLoad(Session& session);
void RunConversation(Session& session);
void RunMultiInstance(Session& session);
void RunCleanUpWhileAlive(Session& session);
void RunHostFreedoms(Session& session);
void RunLookUpSweep(Session& session);
void RunArgumentDomains(Session& session);
void RunAllocationSweep(Session& session);
void RunLifeStates(Session& session);
void RunThreads(Session& session);

namespace {

// `faults` is set only on the entries FaultyHosts makes; IsFaultyHost and RunScenarioHere go by
// whether it has a value.
struct Entry {
  Scenario scenario;
  void (*run)(Session&);
  std::optional<Faults> faults{};  // a faulty host of the plain run: its faults replace any given
};

// The faulty hosts that every run plays, each in a child of its own: a throw at each
// look-up of the guarded extension start-up, 3D utilities without a change channel, a
// null shell and a refused memory service.
std::vector<Entry> FaultyHosts(const std::string& family) {
  std::vector<Entry> entries;
  auto add = [&](const std::string& name, const std::string& summary, Faults faults) {
    entries.push_back({{family + ":" + name, "the conversation with " + summary},
                       RunConversation,
                       std::move(faults)});
  };
  // One entry per service from kFirstStepServices to the end of the table, named
  // "faulty-host:throw-at:" followed by the service name.
  for (size_t i = hostsim::kFirstStepServices; i < hostsim::kServiceTable.size(); ++i) {
    std::string service = hostsim::kServiceTable[i].name;
    add("throw-at:" + service, "a shell that throws at the look-up of " + service,
        {.throwing = {service}});
  }
  add("no-change-channel", "3D utilities that hand out no change channel",
      {.noChangeChannel = true});
  add("null-shell", "no shell given to MCDllInit", {.nullShell = true});
  add("refuse:IShMemoryUtilities", "a shell that refuses its memory service",
      {.refused = {"IShMemoryUtilities"}});
  return entries;
}

// What runs each scenario of the catalog, by its name.
const struct {
  std::string_view name;
  void (*run)(Session&);
} kRuns[] = {
    {"load", RunLoad},
    {"conversation", RunConversation},
    {"multi-instance", RunMultiInstance},
    {"cleanup-while-alive", RunCleanUpWhileAlive},
    {"host-freedoms", RunHostFreedoms},
    {"look-up-sweep", RunLookUpSweep},
    {"argument-domains", RunArgumentDomains},
    {"allocation-sweep", RunAllocationSweep},
    {"life-states", RunLifeStates},
    {"threads", RunThreads},
};

// The scenarios of the catalog in its order, a family's by its members.
const std::vector<Entry>& Entries() {
  // Built once, on the first call from any of the three public functions; a catalog name with no
  // run throws std::logic_error there.
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all;
    for (const catalog::ScenarioEntry& scenario : catalog::kScenarios) {
      std::string name(scenario.name);
      // "faulty-host" has no row in kRuns; it is replaced by the entries FaultyHosts makes.
      if (name == "faulty-host") {
        for (Entry& entry : FaultyHosts(name)) all.push_back(std::move(entry));
        continue;
      }
      auto run = std::find_if(std::begin(kRuns), std::end(kRuns),
                              [&name](const auto& run) { return run.name == name; });
      if (run == std::end(kRuns)) throw std::logic_error("no run for the scenario " + name);
      all.push_back({{name, std::string(scenario.summary)}, run->run});
    }
    return all;
  }();
  return entries;
}

}  // namespace

const std::vector<Scenario>& AllScenarios() {
  static const std::vector<Scenario> scenarios = [] {
    std::vector<Scenario> all;
    for (const Entry& entry : Entries()) all.push_back(entry.scenario);
    return all;
  }();
  return scenarios;
}

// A name not in the list counts as not faulty.
bool IsFaultyHost(const Scenario& scenario) {
  for (const Entry& entry : Entries())
    if (entry.scenario.name == scenario.name) return entry.faults.has_value();
  return false;
}

// Always returns 0, whatever the checks found and even when no entry matches `options.child`, in
// which case nothing runs.
int RunScenarioHere(const Options& options) {
  for (const Entry& entry : Entries()) {
    if (options.child != entry.scenario.name) continue;
    Options settings = options;
    // A faulty host's faults replace any given on the command line.
    if (entry.faults) {
      settings.faults = *entry.faults;
      settings.writeExpectFile.clear();  // the plain conversation writes the answers
    }
    Reporter report;
    Host host(settings, report);
    Session session(host);
    entry.run(session);
    report.Done();
  }
  return 0;
}

// The mark is taken before loading, so CheckCalls, with its empty list, expects no host call from
// loading or unloading; a failed load returns before any check.
void RunLoad(Session& session) {
  session.report().Group("binding");
  size_t mark = session.host().Mark();
  if (!session.host().Load(true)) return;
  session.host().Unload();
  session.CheckCalls("loading-calls-nothing", "loading and unloading call nothing in the host", {},
                     mark);
}

}  // namespace mchost
