// The child side of a stack report: a scenario's child that crashes, or that mchost
// finds hung, writes the addresses of its stack as frame events on standard output
// before it ends, so that the report can name the functions the plug-in was in.
#pragma once

namespace mchost {

// From now on a crash of this process first writes the stack of the crashing thread;
// on POSIX systems so does kStackRequestSignal, which the runner sends to a child that
// does not answer in time. The crash then ends the process as it would have.
void ReportStackOnCrash();

#if !defined(_WIN32)
// The signal that asks a hung child for its stack (SIGUSR1).
extern const int kStackRequestSignal;
#endif

}  // namespace mchost
