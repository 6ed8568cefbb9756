#include "tools/mchost/session/Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hostsim/loading/FreedObjectGate.h"
#include "hostsim/model/RaisedExceptions.h"
#include "tools/mchost/reports/Report.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// "object.operation"; a look-up names the service asked for.
std::string Describe(const hostsim::CallRecord& call) {
  std::string text = call.object + "." + call.operation;
  if (call.object != "Shell" || call.operation != "QueryInterface") return text;
  return text + "(" + IdentifierName(hostsim::FromText(call.detail.c_str())) + ")";
}

}  // namespace

std::string AnswerText(const hostsim::CallAnswer& answer) {
  using Kind = hostsim::CallAnswer::Kind;
  if (answer.thrown) return "threw " + DescribeException(*answer.thrown);
  switch (answer.kind) {
    case Kind::kNothing:
      return "returned";
    case Kind::kPointer:
      return answer.value ? "a pointer" : "null";
    case Kind::kCode:
      // A result code by its name; a positive answer is more often a value than a code.
      if (answer.value <= 0) return DescribeCode(static_cast<int32_t>(answer.value));
      break;
    case Kind::kNumber:
      break;
  }
  return std::to_string(answer.value);
}

std::string CodeText(const Answer<int32_t>& answer) {
  return answer.Threw() ? "threw " + DescribeException(*answer.thrown) : DescribeCode(answer.value);
}

std::string CountText(const Answer<uint32_t>& answer) {
  return answer.Threw() ? "threw " + DescribeException(*answer.thrown)
                        : DescribeCount(answer.value);
}

Host::Host(const Options& options, Reporter& report) : options_(options), report_(report) {
  const Faults& faults = options.faults;
  hostsim::Shell& shell = harness_.Shell();
  for (const std::string& service : faults.refused) shell.Refuse(service);
  for (const std::string& service : faults.throwing) shell.ThrowOn(service);
  if (faults.noChangeChannel) shell.ThreeD().SetChangeChannel(nullptr);
  // Counted from the first allocation of the run.
  if (faults.failAllocation) Memory().FailAllocation(faults.failAllocation);
  ReportEachCall(true);
  hostsim::OnFreedObjectCall([this](const std::string& failure) { StopAtFreedObject(failure); });
}

Host::~Host() {
  hostsim::OnFreedObjectCall({});
}

void Host::StopAtFreedObject(const std::string& failure) {
  report_.Group("outcome");
  report_.Check("no-use-after-destroy", false,
                "the host calls only objects of the module that are alive",
                "every object it calls alive", failure);
  report_.Done();
  if (Reporter::Capturing()) {
    std::fprintf(stderr, "mchost: FAIL  %s\n", failure.c_str());
    std::fflush(nullptr);
    std::_Exit(kExitChecksFailed);
  }
  // The child ends here, its report whole: nothing after this call could be trusted, and
  // what the module still holds is the scenario's abandonment, not a leak to check.
  std::fflush(nullptr);
  std::_Exit(0);
}

void Host::ReportEachCall(bool report) {
  if (!report) {
    harness_.SetBeforeCall({});
    harness_.SetAnswerObserver({});
    harness_.SetExceptionObserver({});
    return;
  }
  harness_.SetBeforeCall([this] { report_.FlushCalls(); });
  harness_.SetAnswerObserver(
      [this](const hostsim::CallAnswer& answer) { report_.Answer(AnswerText(answer)); });
  // No host can handle an exception it does not know: wherever one crosses, that is a
  // failure of its own, whatever the call was expected to answer.
  harness_.SetExceptionObserver([this](const std::string& what, const CaughtException& caught) {
    moduleExceptions_ += caught.kind == CaughtException::Kind::kModule;
    // Every field of the module's exception reaches the host's handlers: wherever one
    // names a place the framework does not raise it from, that is a failure of its own.
    if (std::string mismatch = hostsim::RaiseMismatch(caught); !mismatch.empty())
      report_.Check("raises-as-framework", false,
                    what + " raises its TMCException as the framework does",
                    "the framework's code, file name, line and what()",
                    DescribeException(caught) + ": " + mismatch);
    if (caught.kind != CaughtException::Kind::kForeign) return;
    ++foreignExceptions_;
    report_.Check("no-foreign-exception", false,
                  what + " lets no exception of a type the host does not know out",
                  "an answer or a TMCException", "threw " + DescribeException(caught));
  });
}

bool Host::Load(bool checkEach) {
  hostsim::PluginLoader& plugin = harness_.Load(options_.plugin);
  if (!plugin.Loaded()) {
    if (checkEach) report_.Check("loads", false, "the plug-in loads", "loaded", plugin.Error());
    report_.Unbound("cannot load " + options_.plugin + ": " + plugin.Error());
    return false;
  }
  const std::vector<std::string>& missing = plugin.Missing();
  if (checkEach) {
    report_.Check("loads", true, "the plug-in loads", "loaded", "loaded");
    for (const char* name :
         {"MCDllInit", "MCDllGetClassObject", "MCDllCanUnloadNow", "MCDllCleanUp"}) {
      bool found = std::find(missing.begin(), missing.end(), name) == missing.end();
      report_.Check({"exports-{entry}", name}, found, std::string("the plug-in exports ") + name,
                    "bound by name", found ? "bound by name" : "missing");
    }
  }
  if (missing.empty()) return true;
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  report_.Unbound("missing entry points: " + names);
  return false;
}

Answer<int32_t> Host::Init() {
  return harness_.Init(options_.faults.nullShell ? nullptr : Shell().Raw());
}

std::string Host::LastHostCall() const {
  const auto& calls = hostsim::CallLog::Get().Calls();
  const hostsim::CallRecord* call = hostsim::CallLog::Get().HostCallOf(calls.size() - 1);
  return call ? call->operation : "none";
}

std::vector<std::string> Host::CallsSince(size_t mark) const {
  std::vector<std::string> names;
  const auto& calls = hostsim::CallLog::Get().Calls();
  for (size_t i = mark; i < calls.size(); ++i)
    if (calls[i].object != "host") names.push_back(Describe(calls[i]));
  return names;
}

bool Host::AllocationFailedSince(uint64_t allocations) const {
  return harness_.Memory().LastRefused() > allocations;
}

}  // namespace mchost
