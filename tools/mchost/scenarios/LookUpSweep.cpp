// A throw at each look-up of start-up, the safe first ones and the guarded ones alike,
// each in a module loaded afresh: the host's exception passes back from the first 21
// look-ups and MCDllInit answers 1 for the others; the module holds exactly the services
// it was given before the throw, and clean-up gives every one of them back.
#include <memory>
#include <vector>

#include "hostsim/interface/ServiceTable.h"
#include "hostsim/loading/Harness.h"
#include "tools/mchost/session/ResultCodes.h"
#include "tools/mchost/session/Session.h"

namespace mchost {
namespace {

// "IShUtilities, IShFileFormatUtilities" for the services holding a reference of the module.
std::string Held(hostsim::Shell& shell) {
  std::string names;
  for (hostsim::RecordingObject* service : shell.Services())
    if (service->RefCount() > 1) names += (names.empty() ? "" : ", ") + service->Name();
  return names.empty() ? "none" : names;
}

}  // namespace

void RunLookUpSweep(Session& session) {
  session.report().Group("throw-at-each-look-up");
  // Each look-up's host lives to the scenario's end, so that no two of the blocks that
  // stay with the hosts share an address on the scenario's page.
  std::vector<std::unique_ptr<hostsim::Harness>> hosts;
  for (size_t failing = 0; failing < hostsim::kServiceTable.size(); ++failing) {
    const std::string service = hostsim::kServiceTable[failing].name;
    hostsim::Harness& harness = *hosts.emplace_back(std::make_unique<hostsim::Harness>());
    if (!harness.Load(session.host().Settings().plugin).Loaded()) return;
    harness.Shell().ThrowOn(service);
    Answer<int32_t> init = harness.Init(harness.Shell().Raw());
    const bool guarded = failing >= hostsim::kFirstStepServices;
    const std::string answer = guarded ? CodeText(init)
                               : init.Threw() && init.thrown->kind == CaughtException::Kind::kHost
                                   ? "threw the host's own exception"
                                   : CodeText(init);
    std::string expectedHeld;
    for (size_t i = 0; i < failing; ++i)
      expectedHeld +=
          (expectedHeld.empty() ? "" : ", ") + std::string(hostsim::kServiceTable[i].name);
    const std::string heldAfterStartUp = Held(harness.Shell());
    session.NoteLiveMemory(harness.Memory(), kStartUpBlocks);
    harness.CleanUp();
    const std::string heldAfterCleanUp = Held(harness.Shell());
    harness.Unload();
    session.report().Compare(
        {"throw-at-{service}", service},
        "a throw at the look-up of " + service +
            ": start-up's answer, what it holds, what "
            "clean-up leaves",
        (guarded ? DescribeCode(1) : std::string("threw the host's own exception")) +
            "; held: " + (expectedHeld.empty() ? "none" : expectedHeld) + "; after clean-up: none",
        answer + "; held: " + heldAfterStartUp + "; after clean-up: " + heldAfterCleanUp);
  }
}

}  // namespace mchost
