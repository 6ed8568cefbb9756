// The stack report of a scenario's child: a child that crashes, or that mchost finds
// hung, writes the addresses of its stack as frame events on standard output before it
// ends, so that the report can name the functions the plug-in was in. The capture is the
// platform's, in posix/ or win/ beside this header.
#pragma once

namespace mchost {

// From now on a crash of this process first writes the stack of the crashing thread,
// and a stack request (RequestStack) makes it write the stack of the thread that called
// this (on POSIX systems, of the thread the request interrupts); the process goes on.
// A crash then ends the process as it would have.
void ReportStackOnCrash();

// Asks the child `processId`, which called ReportStackOnCrash, for its stack (SIGUSR1 on
// POSIX systems, a named event on Windows). Without an answer in time, nothing is lost.
void RequestStack(unsigned long processId);

}  // namespace mchost
