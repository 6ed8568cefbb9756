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

// Whether a line of a child's standard output shows it is getting on (a scenario's event,
// written each time the plug-in answered what the host asked).
using Progress = std::function<bool(const std::string& line)>;

// Starts `program` with `arguments`, reads its standard output and standard error until
// both end, and kills it when it has not ended after `timeoutMs`: counted from its start,
// and afresh from each line of its standard output that `progress` accepts, where given.
// So a long run that gets on is not taken for a hung one, whatever the machine's load.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     unsigned timeoutMs, const Progress& progress = {});

// What a read of a child's outputs came to: both ended, the deadline passed with nothing
// read, or something was read (the read returns as soon as it has read something).
enum class ChildRead { kEnd, kDeadline, kData };

// The watchdog's wait on a child's output, with `readUntil` (which reads until the
// deadline it is given): true when the output ended, false when it went `timeoutMs`
// without ending and without a new line of `lines` that `progress` accepts. `deadline` is
// left at the last wait's end, which also bounds the child's exit.
bool WaitForOutputEnd(
    const std::function<ChildRead(std::chrono::steady_clock::time_point)>& readUntil,
    const std::vector<std::string>& lines, unsigned timeoutMs, const Progress& progress,
    std::chrono::steady_clock::time_point& deadline);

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
// The system's text for why a child could not start (an errno, or a Windows error code).
std::string StartErrorText(int code);

}  // namespace mchost
