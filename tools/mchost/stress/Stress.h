// mchost --stress: random host conversations with the plug-in, held against the model of
// what the host can see. The conversation runs in a child process, so that a crash or a
// hang is reported; a failing one is shrunk, in further children, to the fewest steps
// that still fail, and printed with its seed.
#pragma once

#include "tools/mchost/cli/Options.h"

namespace mchost {

// Runs `options.stress` steps from the seed; the exit status (0 passed, 1 failed, 3 the
// plug-in crashed, 4 it hung).
int RunStress(const Options& options);

// The child's side: holds the conversation in the file `options.stressReplay` and prints
// its outcome ("passed", or "failed STEP what"), with `options.trace` each step as it
// goes; with `options.stressShrink` a conversation that fails a check is then shrunk
// here, written back to the file, and "shrunk" printed.
int ReplayConversation(const Options& options);

}  // namespace mchost
