/*
 * Builds the domain of shells that start-up runs against, sets a Shell up for one choice, and
 * predicts what MCDllInit answers and which services the module holds. ShellDomain is built on its
 * first call and kept for the process. Choose must be applied to a Shell before start-up runs.
 * PredictStartUp gives the predicted held list and ServicesHeld the actual one; DescribeServices
 * renders both the same way, so they compare as strings.
 */
#include "hostsim/model/StartUpModel.h"

#include <algorithm>

#include "hostsim/interface/ServiceTable.h"

namespace hostsim {
namespace {

constexpr const char* kSMP = "IShSMPUtilities";
constexpr const char* k3D = "I3DShUtilities";
constexpr const char* kMemory = "IShMemoryUtilities";

// Every service the module can do without: all but the two it uses without a test, and
// the memory service, without which its start-up cannot make its critical sections.
std::vector<std::string> Dispensable() {
  std::vector<std::string> names;
  // Names keep the service table's order, compared as strings against the three kept services.
  for (const ServiceInfo& info : kServiceTable)
    if (const std::string name = info.name; name != kSMP && name != k3D && name != kMemory)
      names.push_back(name);
  return names;
}

}  // namespace

const std::vector<ShellChoice>& ShellDomain() {
  static const std::vector<ShellChoice> domain = [] {
    // The first entry takes every default: kHostNoError, nothing refused, rendering node 0, no
    // throwing service.
    std::vector<ShellChoice> shells = {
        {"the shell"},
        {"a shell answering a success code of its own", kHostOddSuccess},
        {"a shell answering an error code while it hands out each service", kHostOwnRefusal},
        {"a shell refusing every service but the SMP, 3D and memory utilities", kHostNoError,
         Dispensable()},
        {"a shell whose SMP service hands out its indices", kHostNoError, {}, 0, true},
    };
    // uint8_t promotes to int in std::to_string, so the names read "1" and "255".
    for (uint8_t node : {uint8_t{1}, uint8_t{0xFF}})
      shells.push_back({"a shell whose IsRenderingNode answers " + std::to_string(node),
                        kHostNoError,
                        {},
                        node});
    // Each of the SMP service's two operations throws in a shell of its own.
    for (const char* operation : {"GetTLSIndexPtr", "GetIsInMainSMPProcessTLSIndexPtr"})
      shells.push_back({std::string("a shell whose ") + operation + " throws",
                        kHostNoError,
                        {},
                        0,
                        false,
                        kSMP,
                        operation});
    shells.push_back({"a shell whose IsRenderingNode throws",
                      kHostNoError,
                      {},
                      0,
                      false,
                      k3D,
                      "IsRenderingNode"});
    return shells;
  }();
  return domain;
}

void Choose(const ShellChoice& choice, Shell& shell, uintptr_t (&indices)[2]) {
  shell.AnswerGivenWith(choice.givenAnswer);
  for (const std::string& name : choice.refused) shell.Refuse(name);
  // Set on every choice, so a shell reused from an earlier choice gets its rendering node back to
  // the default.
  shell.ThreeD().SetRenderingNode(choice.renderingNode);
  // Only these choices hand the SMP service the addresses of the caller's two array elements.
  if (choice.indexAddresses) shell.SMP().SetIndexAddresses(&indices[0], &indices[1]);
  if (!choice.throwingService.empty())
    shell.Service(choice.throwingService).ThrowFrom(choice.throwingOperation);
}

StartUpRecord PredictStartUp(const ShellChoice& choice) {
  StartUpRecord record;
  // The SMP service is called by the unguarded first step, after its 21 look-ups; the
  // 3D utilities by the guarded rest, after every look-up.
  const bool firstStep = choice.throwingService == kSMP;
  record.hostExceptionPasses = firstStep;
  record.code = choice.throwingService == k3D ? 1 : kHostNoError;
  // With the SMP service throwing, only the first kFirstStepServices entries count as looked up;
  // otherwise the whole table. Example: the refusing shell holds the SMP, 3D and memory utilities,
  // in table order.
  const size_t looked = firstStep ? kFirstStepServices : kServiceTable.size();
  for (size_t i = 0; i < looked; ++i) {
    const std::string name = kServiceTable[i].name;
    if (std::find(choice.refused.begin(), choice.refused.end(), name) == choice.refused.end())
      record.held.push_back(name);
  }
  return record;
}

std::string DescribeServices(const std::vector<std::string>& services) {
  if (services.empty()) return "none";
  // Judged by size alone, so a list as long as the table reads "every service".
  if (services.size() == kServiceTable.size()) return "every service";
  std::string text;
  for (const std::string& name : services) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string StartUpRecord::Describe() const {
  // A passing host exception replaces the code in the text; otherwise the code goes through
  // DescribeCode.
  return (hostExceptionPasses ? std::string("threw the host's own exception")
                              : DescribeCode(code)) +
         "; held: " + DescribeServices(held);
}

std::vector<std::string> ServicesHeld(Shell& shell) {
  std::vector<std::string> names;
  for (RecordingObject* service : shell.Services())
    if (service->RefCount() > 1) names.push_back(service->Name());
  return names;
}

}  // namespace hostsim
