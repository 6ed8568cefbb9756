// What mchost prints: a line per check (OK, or FAIL with expected and actual), the
// calls of --trace indented under the host call that caused them, and a verdict.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/cli/Options.h"
#include "tools/mchost/protocol/Protocol.h"
#include "tools/mchost/reports/RunHead.h"
#include "tools/mchost/stacks/StackFrame.h"

namespace mchost {

// Exit statuses.
enum ExitCode : int {
  kExitPassed = 0,
  kExitChecksFailed = 1,
  kExitNotBound = 2,
  kExitCrashed = 3,
  kExitHung = 4,
  kExitUsage = 64,
};

struct ScenarioReport {
  enum class Outcome { kCompleted, kNotBound, kCrashed, kHung };
  std::string name;
  unsigned run = 1;
  uint64_t seed = 0;
  Outcome outcome = Outcome::kCompleted;
  std::vector<Event> events;      // in the order the child reported them
  std::vector<StackFrame> stack;  // where a crashed or hung child stopped, innermost first
  // What the child wrote on its standard error, line by line: the plug-in's own messages,
  // its C++ runtime's, a sanitizer's report.
  std::vector<std::string> errorOutput;

  // The scenario as its child process reported it; a child that ended without
  // reporting its end crashed, and the report says during which host call and, from the
  // frames the child wrote, in which functions.
  static ScenarioReport FromChild(std::string name, unsigned run, uint64_t seed,
                                  const ChildResult& child, unsigned timeoutMs);

  // The failed check that stands for a crash or hang (the last check of a scenario that
  // did not complete), or null.
  const Event* StopCheck() const;
};

// "completed", "not bound", "crashed", "hung".
const char* OutcomeName(ScenarioReport::Outcome outcome);

class Report {
 public:
  Report(const Options& options, RunHead head, bool colour);

  // Adds a scenario's report, keeping of its checks those that --only and --skip select.
  void Add(ScenarioReport scenario);
  const std::vector<ScenarioReport>& Scenarios() const { return scenarios_; }

  int Passed() const;
  int Failed() const;
  int Exit() const;

  const RunHead& Head() const { return head_; }
  // The mchost, plug-in, hash and command that repeats the run, the classes validated,
  // as text, and the warnings.
  std::string Header() const;
  // "class validated: GUID", or each class of a run of several with the digits that name
  // its scenarios ("conversation@7c1d2e3f"), a line.
  std::string Classes() const;
  // What the author should know before reading the checks, a line each ("warning: ..."):
  // no expectations file was found, so the answers are noted, not checked, and the class
  // validated may not be the author's. Empty when there is nothing to say.
  std::string Warnings() const;
  // A scenario's checks, notes, standard error and stack; standard error or a stack that
  // an earlier scenario printed already is named, not printed again.
  std::string Text(const ScenarioReport& scenario) const;
  // After the scenarios' texts, what they printed once though several scenarios gave it,
  // with a count; with `printedAbove` false (their texts were not printed), every
  // scenario's standard error in full, each kind once. Empty when there is nothing to say.
  std::string Repeats(bool printedAbove) const;
  // The scenario's name, with its run when the run repeats scenarios: "load run 2".
  std::string Title(const ScenarioReport& scenario) const;
  // "N checks passed, M failed".
  std::string Verdict() const;
  // The failed checks by id, with expected and actual, and the command that runs just
  // them again; empty when none failed.
  std::string FailureBlock() const;
  std::string Json() const;

 private:
  std::string Paint(const char* colour, const std::string& text) const;

  const Options& options_;
  RunHead head_;
  bool colour_;
  std::vector<ScenarioReport> scenarios_;
};

}  // namespace mchost
