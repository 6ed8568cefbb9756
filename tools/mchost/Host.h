// The simulated host of one scenario: the shell with its services set up with the
// faults of the command line, the loaded plug-in, and every host call into the module,
// recorded as a host call and guarded so that an exception is seen as an answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hostsim/CallLog.h"
#include "hostsim/ChangeChannel.h"
#include "hostsim/ModuleException.h"
#include "hostsim/PluginLoader.h"
#include "hostsim/Shell.h"
#include "tools/mchost/Options.h"
#include "tools/mchost/Reporter.h"

namespace mchost {

// What came back from a host call: a value, or the exception that crossed instead.
template <class T>
struct Answer {
  T value{};
  std::optional<std::string> thrown;  // what was thrown, described
  std::optional<int32_t> thrownCode;  // its code and line, when it was the framework's exception
  int32_t thrownLine = 0;

  bool Threw() const { return thrown.has_value(); }
};

// Text of an answer: a result code in hexadecimal with its name, or what was thrown.
std::string CodeText(const Answer<int32_t>& answer);
// Text of an AddRef or Release answer (see DescribeCount), or what was thrown.
std::string CountText(const Answer<uint32_t>& answer);

// "TMCException 0x80010005 (kErrFailed), line 132 of BasicModule.cpp".
std::string DescribeException(const TMCException& error);

class Host {
 public:
  Host(const Options& options, Reporter& report);
  ~Host();

  // Loads the plug-in and binds the four entry points by name. When `checkEach`, every
  // entry point is a check. Anything missing is reported as "not bound"; returns false.
  bool Load(bool checkEach);
  void Unload();

  // A call into the module, recorded as a host call; an exception that crosses the
  // interface is caught and returned as the answer.
  template <class T, class F>
  Answer<T> Call(const std::string& what, F call);

  // The entry points.
  Answer<int32_t> Init();
  Answer<int32_t> CanUnloadNow();
  Answer<int32_t> CleanUp();
  Answer<int32_t> GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid,
                                 void** result);

  hostsim::Shell& Shell() { return *shell_; }
  // The change channel that the 3D utilities hand out (unless --no-change-channel).
  hostsim::ChangeChannel& Channel() { return channel_; }
  hostsim::MemoryService& Memory() { return shell_->Memory(); }
  Reporter& Report() { return report_; }
  const Options& Settings() const { return options_; }
  // The number of calls recorded so far; the calls made since a mark are those after it.
  size_t Mark() const { return hostsim::CallLog::Get().Calls().size(); }
  // The last host call into the module, as the report names it.
  std::string LastHostCall() const;
  // "object.operation" of every call of the module into the host since `mark`.
  std::vector<std::string> CallsSince(size_t mark) const;

  // Whether the host's N-th allocation, the one --fail-alloc names, happened since
  // `allocations` (a count of Memory().Allocations()).
  bool AllocationFailedSince(uint64_t allocations) const;

 private:
  const Options& options_;
  Reporter& report_;
  // Declared in the order the host needs them: the plug-in goes first, and its
  // unload-time destructors may still call the shell's services.
  hostsim::ChangeChannel channel_;
  std::unique_ptr<hostsim::Shell> shell_;
  std::unique_ptr<hostsim::PluginLoader> plugin_;
};

template <class T, class F>
Answer<T> Host::Call(const std::string& what, F call) {
  Answer<T> answer;
  hostsim::CallLog::HostCall scope(what);
  report_.FlushCalls();
  try {
    answer.value = call();
  } catch (const TMCException& error) {
    answer.thrownCode = error.fError;
    answer.thrownLine = error.fLine;
    answer.thrown = DescribeException(error);
  } catch (const hostsim::ShellLookUpFailure& error) {
    answer.thrown = std::string("the host's own exception (") + error.what() + ")";
  } catch (...) {
    answer.thrown = "an exception of a type the host does not know";
  }
  return answer;
}

}  // namespace mchost
