#include <optional>

#include "hostsim/interface/ServiceTable.h"
#include "tools/mchost/scenarios/Scenario.h"
#include "tools/mchost/session/Host.h"
#include "tools/mchost/session/Reporter.h"
#include "tools/mchost/session/Session.h"

namespace mchost {

void RunLoad(Session& session);
void RunConversation(Session& session);
void RunMultiInstance(Session& session);
void RunCleanUpWhileAlive(Session& session);
void RunHostFreedoms(Session& session);
void RunLookUpSweep(Session& session);
void RunArgumentDomains(Session& session);
void RunAllocationSweep(Session& session);

namespace {

struct Entry {
  Scenario scenario;
  void (*run)(Session&);
  std::optional<Faults> faults{};  // a faulty host of the plain run: its faults replace any given
};

// The faulty hosts that every run plays, each in a child of its own: a throw at each
// look-up of the guarded extension start-up, 3D utilities without a change channel, a
// null shell and a refused memory service.
std::vector<Entry> FaultyHosts() {
  std::vector<Entry> entries;
  auto add = [&entries](const std::string& name, const std::string& summary, Faults faults) {
    entries.push_back({{"faulty-host:" + name, "the conversation with " + summary},
                       RunConversation,
                       std::move(faults)});
  };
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

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> all = {
        {{"load", "load the plug-in and bind its four entry points"}, RunLoad},
        {{"conversation", "the host's whole conversation with the module and one component"},
         RunConversation},
        {{"multi-instance",
          "several factories and components alive at once, released in mixed order"},
         RunMultiInstance},
        {{"cleanup-while-alive", "clean-up while components live on, released afterwards"},
         RunCleanUpWhileAlive},
        {{"host-freedoms",
          "a host that uses its freedoms: answers of its own, slots that hold references, "
          "null slots, a memory service that refuses, an outer object and a responder of "
          "their own"},
         RunHostFreedoms},
        {{"look-up-sweep",
          "a throw at each look-up of start-up, each in a module loaded afresh, and the "
          "clean-up after it"},
         RunLookUpSweep},
        {{"argument-domains",
          "every entry point and operation with arguments from each parameter's domain: "
          "identifiers known and unknown, slots empty, holding a reference or left out, with "
          "and without an outer object and memory, lent host objects, boundary numbers"},
         RunArgumentDomains},
        {{"allocation-sweep",
          "a failure of each allocation of start-up, creation, the component's life and "
          "clean-up, each in a module loaded afresh, and what must follow it"},
         RunAllocationSweep},
    };
    for (Entry& entry : FaultyHosts()) all.push_back(std::move(entry));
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

bool IsFaultyHost(const Scenario& scenario) {
  for (const Entry& entry : Entries())
    if (entry.scenario.name == scenario.name) return entry.faults.has_value();
  return false;
}

int RunScenarioHere(const Options& options) {
  for (const Entry& entry : Entries()) {
    if (options.child != entry.scenario.name) continue;
    Options settings = options;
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

void RunLoad(Session& session) {
  session.report().Group("binding");
  size_t mark = session.host().Mark();
  if (!session.host().Load(true)) return;
  session.host().Unload();
  session.CheckCalls("loading and unloading call nothing in the host", {}, mark);
}

}  // namespace mchost
