// Host conversations with the built plug-in, their steps chosen by the input's bytes
// (see hostsim/stress/ConversationSteps.h), each held against the model of what the host can
// see. A conversation that differs from the model stops the fuzzer with the step and
// what differed; replaying the input with MC_CONVERSATION_TRACE set prints every step.
//
// The plug-in is loaded once, by a handle of this target's that stays open, and before
// each input its writable memory is written back to what the load left (LoadedImage):
// an input is one life of a module as if just loaded, from start-up to clean-up, without
// the host's unload and restart (which mchost --stress holds). Loading it afresh for each
// input cost most of the time and, under AddressSanitizer, memory that grew with every
// load (docs/RELIABILITY.md). libFuzzer reads the plug-in's coverage counters, which live
// in that memory, after each input; they are written back too, to what the load counted,
// as a fresh load would count it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/LoadedImage.h"
#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/model/ComponentExpectations.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/stress/ConversationRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The modeler's answers, as its author wrote them down.
  static const hostsim::ComponentExpectations expectations =
      hostsim::ReadExpectations(MC_EXPECTATIONS_PATH);
  static const LoadedImage image(dlopen(MC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL));
  image.Restore();
  const std::vector<uint8_t> bytes(data, data + size);
  std::function<void(size_t, const std::string&)> describe;
  if (std::getenv("MC_CONVERSATION_TRACE"))
    describe = [](size_t step, const std::string& what) {
      std::fprintf(stderr, "step %zu: %s\n", step, what.c_str());
    };
  const hostsim::ConversationOutcome outcome = hostsim::RunConversation(
      MC_PLUGIN_PATH, hostsim::kCLSID_Modeler, &expectations, bytes, describe, false);
  // The log of the input's calls goes with it, so that an input frees what it allocated
  // and libFuzzer's check for leaks holds each input to that.
  hostsim::CallLog::Get().Clear();
  if (!outcome.passed) {
    std::fprintf(stderr, "the conversation fails at step %zu: %s\n", outcome.step,
                 outcome.failure.c_str());
    std::abort();
  }
  return 0;
}
