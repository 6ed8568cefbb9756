// A whole conversation with a plug-in, run from its bytes, and the shrinking of a
// failing one to the fewest steps that still fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/model/ComponentExpectations.h"

namespace hostsim {

struct ConversationOutcome {
  bool passed = true;
  size_t step = 0;      // the failing step, counted from 0; the step count for the end
  std::string failure;  // what differed from the model
};

// Loads the plug-in at `path` and holds the conversation `bytes` with it, validating
// the component class `componentClass` (against its `expectations`, when given): start-up, the
// steps, and after the last step (or whenever a step has the host unload the module) every
// reference given back, clean-up and the end's books; a step after an unload starts the module
// again. `describe`, when set, learns what each step did, and `calling` each host call as
// it begins (so that a crash leaves the call that it ended). Without `restarts` the
// conversation ends where the host would unload the module: one life of it.
ConversationOutcome RunConversation(
    const std::string& path, const Guid& componentClass, const ComponentExpectations* expectations,
    const std::vector<uint8_t>& bytes,
    const std::function<void(size_t step, const std::string& what)>& describe = {},
    bool restarts = true, const std::function<void(const std::string& call)>& calling = {});

// Removes steps from `bytes` as long as what is left still fails, halves first, then
// smaller runs of steps down to single ones, until no single step can go. `fails` answers
// nothing for a conversation that does not fail, else how many of its first steps take
// part in the failure (the steps after them are dropped at once).
std::vector<uint8_t> ShrinkConversation(
    std::vector<uint8_t> bytes,
    const std::function<std::optional<size_t>(const std::vector<uint8_t>&)>& fails);

}  // namespace hostsim
