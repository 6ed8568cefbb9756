// Runs a program as a child process under a watchdog and collects its standard output
// and standard error, so that a plug-in that crashes or hangs in a scenario is reported,
// not fatal, with what it and its runtime wrote. Starting, watching and preparing a child
// are the platform's, in posix/ or win/ beside this header.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mchost {

struct ChildResult {
  enum class End { kExited, kSignalled, kTimedOut, kNotStarted };
  End end = End::kNotStarted;
  int code = 0;                    // the exit status, or the signal that ended the child
  std::vector<std::string> lines;  // its standard output, line by line
  // Its standard error, line by line: what the plug-in, its C++ runtime ("pure virtual
  // method called") or a sanitizer wrote there.
  std::vector<std::string> errors;

  // "exit status 1", "signal 11 (Segmentation fault)", "no answer within 500 ms".
  std::string Describe(unsigned timeoutMs) const;
};

// Starts `program` with `arguments`, reads its standard output and standard error until
// both end, and kills it when it has not ended after `timeoutMs`.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     unsigned timeoutMs);

// The whole milliseconds left until `deadline`, 0 once it has passed: the watchdog's wait.
unsigned MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

// Reads a hung child's answer to RequestStack with `readUntil`, which reads the child's
// output until the deadline it is given and tells whether it read anything: until the
// output pauses, and a few seconds at most in all.
void ReadStackAnswer(const std::function<bool(std::chrono::steady_clock::time_point)>& readUntil);

// Makes this process a scenario's child: it does not outlive mchost, and a crash ends
// it at once (on Windows with the exception's code, instead of starting a debugger).
void PrepareChildProcess();

// The path of the running executable.
std::string SelfPath();
// Whether standard output is a terminal (and so may be coloured).
bool OutputIsTerminal();
// The name of a signal that ended a child.
std::string SignalName(int signal);

}  // namespace mchost
