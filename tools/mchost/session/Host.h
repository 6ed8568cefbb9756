// The simulated host of one scenario: hostsim's harness with the faults of the command
// line set up in its shell, every host call reported to the scenario's trace before it
// is made, and every exception of a type the host does not know reported as a failure
// where it crossed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/loading/Harness.h"
#include "hostsim/objects/HeldObject.h"
#include "tools/mchost/cli/Options.h"
#include "tools/mchost/session/Reporter.h"

namespace mchost {

using hostsim::Answer;
using hostsim::CaughtException;
using hostsim::HeldObject;

using hostsim::DescribeException;
// Text of an answer: a result code in hexadecimal with its name, or what was thrown.
std::string CodeText(const Answer<int32_t>& answer);
// Text of an AddRef or Release answer (see DescribeCount), or what was thrown.
std::string CountText(const Answer<uint32_t>& answer);
// Text of any other answer: the value in decimal, or what was thrown.
template <class T>
std::string NumberText(const Answer<T>& answer) {
  return answer.Threw() ? "threw " + DescribeException(*answer.thrown)
                        : std::to_string(answer.value);
}
// Text of what any host call gave back, as the trace and the diagram show it: "returned",
// "null", a result code (0 or an error) as CodeText shows it, a number in decimal.
std::string AnswerText(const hostsim::CallAnswer& answer);

class Host {
 public:
  // While it lives, a host call into an object the module already freed is not made
  // (hostsim/loading/FreedObjectGate.h): the scenario ends there with the failed check
  // "outcome.no-use-after-destroy", written as the child's last events (in mchost's own
  // process, on standard error, with the exit status of failed checks).
  Host(const Options& options, Reporter& report);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads the plug-in and binds the four entry points by name. When `checkEach`, every
  // entry point is a check. Anything missing is reported as "not bound"; returns false.
  bool Load(bool checkEach);
  void Unload() { harness_.Unload(); }

  // A call into the module; see hostsim::Harness::Call.
  template <class T, class F>
  Answer<T> Call(const std::string& what, F call) {
    return harness_.Call<T>(what, call);
  }

  // The entry points; MCDllInit with the shell, or with null under --null-shell.
  Answer<int32_t> Init();
  Answer<int32_t> CanUnloadNow() { return harness_.CanUnloadNow(); }
  Answer<int32_t> CleanUp() { return harness_.CleanUp(); }
  Answer<int32_t> GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid,
                                 void** result) {
    return harness_.GetClassObject(classId, iid, result);
  }

  // Whether each host call is reported as it is made: its calls flushed to the trace, its
  // answer, and an exception that crosses it checked where it crosses (the default).
  // Without, several threads may make host calls at once, and the caller reports what
  // they gave once they are done.
  void ReportEachCall(bool report);

  hostsim::Harness& Harness() { return harness_; }
  hostsim::Shell& Shell() { return harness_.Shell(); }
  // The change channel that the 3D utilities hand out (unless --no-change-channel).
  hostsim::ChangeChannel& Channel() { return harness_.Channel(); }
  hostsim::MemoryService& Memory() { return harness_.Memory(); }
  Reporter& Report() { return report_; }
  const Options& Settings() const { return options_; }
  // The number of calls recorded so far; the calls made since a mark are those after it.
  size_t Mark() const { return harness_.Mark(); }
  // The last host call into the module, as the report names it.
  std::string LastHostCall() const;
  // "object.operation" of every call of the module into the host since `mark`.
  std::vector<std::string> CallsSince(size_t mark) const;

  // Whether the host answered an allocation with null since `allocations` (a count of
  // Memory().Allocations()): the one --fail-alloc names, or one a scenario refuses.
  bool AllocationFailedSince(uint64_t allocations) const;
  // How many exceptions of a type the host does not know, and how many TMCExceptions,
  // crossed so far.
  int ForeignExceptions() const { return foreignExceptions_; }
  int ModuleExceptions() const { return moduleExceptions_; }

 private:
  [[noreturn]] void StopAtFreedObject(const std::string& failure);

  const Options& options_;
  Reporter& report_;
  hostsim::Harness harness_;
  int foreignExceptions_ = 0;
  int moduleExceptions_ = 0;
};

}  // namespace mchost
