// Host conversations with the built plug-in, their steps chosen by the input's bytes
// (see hostsim/stress/ConversationSteps.h), each held against the model of what the host can
// see. A conversation that differs from the model stops the fuzzer with the step and
// what differed; replaying the input with MC_CONVERSATION_TRACE set prints every step.
//
// libFuzzer reads the plug-in's coverage counters, which live in the plug-in's own
// memory, after each input: the plug-in is loaded afresh as each input begins and stays
// loaded, by a handle of this target's, until the next one. An input is therefore one
// life of the module, from start-up to clean-up, without the host's unload and restart
// (which mchost --stress holds).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/model/ComponentExpectations.h"
#include "hostsim/stress/ConversationRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The modeler's answers, as its author wrote them down.
  static const hostsim::ComponentExpectations expectations =
      hostsim::ReadExpectations(MC_EXPECTATIONS_PATH);
  static void* plugin = nullptr;
  if (plugin) dlclose(plugin);
  plugin = dlopen(MC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  const std::vector<uint8_t> bytes(data, data + size);
  std::function<void(size_t, const std::string&)> describe;
  if (std::getenv("MC_CONVERSATION_TRACE"))
    describe = [](size_t step, const std::string& what) {
      std::fprintf(stderr, "step %zu: %s\n", step, what.c_str());
    };
  const hostsim::ConversationOutcome outcome = hostsim::RunConversation(
      MC_PLUGIN_PATH, hostsim::kCLSID_Modeler, &expectations, bytes, describe, false);
  if (!outcome.passed) {
    std::fprintf(stderr, "the conversation fails at step %zu: %s\n", outcome.step,
                 outcome.failure.c_str());
    std::abort();
  }
  return 0;
}
