/*
 * Holds the watchdog's shared parts: the milliseconds left to a deadline, the wait for output that
 * a progress line pushes back, the bounded read of a hung child's stack, and the text for how a
 * child ended.
 */
#include <algorithm>
#include <cstdio>

#include "tools/mchost/child/ChildProcess.h"

namespace mchost {
namespace {

// How long a hung child's stack may pause between two writes, and take in all.
constexpr std::chrono::milliseconds kStackPause{300};
constexpr std::chrono::milliseconds kStackWait{3000};

}  // namespace

unsigned MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A passed deadline gives 0 rather than a negative count; the cast truncates, so 0.9 ms left
  // also gives 0.
  return left.count() < 0 ? 0 : static_cast<unsigned>(left.count());
}

bool WaitForOutputEnd(
    const std::function<ChildRead(std::chrono::steady_clock::time_point)>& readUntil,
    const std::vector<std::string>& lines, unsigned timeoutMs, const Progress& progress,
    std::chrono::steady_clock::time_point& deadline) {
  using Clock = std::chrono::steady_clock;
  const std::chrono::milliseconds timeout{timeoutMs};
  deadline = Clock::now() + timeout;
  // Only lines added since the last read are handed to `progress`.
  size_t seen = lines.size();
  while (true) {
    switch (readUntil(deadline)) {
      case ChildRead::kEnd:
        return true;
      case ChildRead::kDeadline:
        return false;
      case ChildRead::kData:
        break;
    }
    // Without `progress` data never moves the deadline; once it has passed, the next read with it
    // returns kDeadline or kEnd.
    if (!progress) continue;
    const bool gotOn = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end(),
                                   [&](const std::string& line) { return progress(line); });
    seen = lines.size();
    // With a timeout of 500 ms, an accepted line at 400 ms moves the deadline to 900 ms.
    if (gotOn) deadline = Clock::now() + timeout;
  }
}

void ReadStackAnswer(const std::function<bool(std::chrono::steady_clock::time_point)>& readUntil) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point stop = Clock::now() + kStackWait;
  // Each read waits at most 300 ms and never past `stop`; the loop ends once a read brings nothing
  // or 3 s have passed.
  while (readUntil(std::min(stop, Clock::now() + kStackPause)) && Clock::now() < stop) {
  }
}

std::string ChildResult::Describe(unsigned timeoutMs) const {
  switch (end) {
    case End::kExited:
      // A Windows process ended by an exception exits with the exception's code.
      if (static_cast<uint32_t>(code) >= 0xC0000000u) {
        char text[40];
        std::snprintf(text, sizeof text, "exception 0x%08X", static_cast<uint32_t>(code));
        return text;
      }
      return "exit status " + std::to_string(code);
    case End::kSignalled:
      return "signal " + std::to_string(code) + " (" + SignalName(code) + ")";
    case End::kTimedOut:
      return "no answer within " + std::to_string(timeoutMs) + " ms";
    case End::kNotStarted:
      return "could not start: " + StartErrorText(code);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

}  // namespace mchost
