/*
 * Runs a byte conversation as successive lives of the module, each in a fresh harness with a
 * cleared call log. A life uses one step to start up, then runs steps until the bytes end or one
 * asks for an unload, then finishes. Shrinking deletes runs of steps while the rest still fails.
 */
#include "hostsim/stress/ConversationRun.h"

#include <algorithm>

#include "hostsim/loading/Harness.h"
#include "hostsim/model/ConversationModel.h"
#include "hostsim/model/HostOperations.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/stress/ConversationSteps.h"

namespace hostsim {

ConversationOutcome RunConversation(
    const std::string& path, const Guid& componentClass, const ComponentExpectations* expectations,
    const std::vector<uint8_t>& bytes,
    const std::function<void(size_t step, const std::string& what)>& describe, bool restarts,
    const std::function<void(const std::string& call)>& calling) {
  // Trailing bytes short of a whole step are ignored.
  const size_t steps = StepCount(bytes);
  size_t step = 0;
  while (step < steps) {
    CallLog::Get().Clear();
    Harness harness;
    harness.SetComponentClass(componentClass);
    if (calling)
      // The call that begins is the last one recorded.
      harness.SetBeforeCall([&] { calling(CallLog::Get().Calls().back().operation); });
    const PluginLoader& plugin = harness.Load(path);
    if (!plugin.Loaded()) return {false, step, "the plug-in does not load: " + plugin.Error()};
    if (!plugin.Missing().empty())
      return {false, step, "the plug-in does not export " + plugin.Missing().front()};
    ConversationModel model(harness, componentClass, expectations);
    HostOperations host(harness, model);
    std::optional<std::string> failure = host.StartUp(&bytes[step * kStepBytes]);
    if (describe) describe(step, host.Described());
    if (failure) return {false, step, *failure};
    for (++step; step < steps; ++step) {
      const uint8_t* bytesOfStep = &bytes[step * kStepBytes];
      if (host.WantsUnload(bytesOfStep)) {
        if (describe) describe(step, "the host unloads the module");
        break;
      }
      failure = host.Step(bytesOfStep);
      if (describe) describe(step, host.Described());
      if (failure) return {false, step, *failure};
    }
    if (failure = host.Finish(); failure) return {false, step, *failure};
    // Skips the unload step, so the next life starts up from the step after it; after the last
    // step, step equals steps and the loop ends.
    if (step < steps) ++step;
    if (!restarts) break;
  }
  return {};
}

std::vector<uint8_t> ShrinkConversation(
    std::vector<uint8_t> bytes,
    const std::function<std::optional<size_t>(const std::vector<uint8_t>&)>& fails) {
  // Run lengths halve down to 1: with 10 steps, runs of 5, 2 and 1 are tried.
  for (size_t run = std::max<size_t>(StepCount(bytes) / 2, 1); run > 0; run /= 2) {
    bool removed = true;
    while (removed) {
      removed = false;
      // Keeps at least one step; the bound is re-read because each accepted removal shortens
      // bytes.
      for (size_t first = 0; first < StepCount(bytes) && StepCount(bytes) > 1; first += run) {
        const size_t count = std::min(run, StepCount(bytes) - first);
        std::vector<uint8_t> candidate = bytes;
        candidate.erase(
            candidate.begin() + static_cast<std::ptrdiff_t>(first * kStepBytes),
            candidate.begin() + static_cast<std::ptrdiff_t>((first + count) * kStepBytes));
        if (const std::optional<size_t> taking = fails(candidate)) {
          // Drops the steps after those taking part in the failure, keeping at least one.
          candidate.resize(std::min(candidate.size(), std::max<size_t>(*taking, 1) * kStepBytes));
          bytes = std::move(candidate);
          removed = true;
          // Steps back one run so the increment retries this position, which now holds later
          // steps; at position 0 the loop moves on instead.
          first -= std::min(first, run);
        }
      }
    }
  }
  return bytes;
}

}  // namespace hostsim
