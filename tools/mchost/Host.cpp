/*
 * Runs one simulated host for a scenario. The constructor sets the shell's services up with the
 * command line's faults, and Load binds the plug-in's entry points. Each entry point then goes
 * through Call, which records it as a host call and turns any exception into an answer. The call
 * log is shared and global: Mark, CallsSince and LastHostCall read it to tell which calls the
 * module made into the host during a host call.
 */
#include "tools/mchost/Host.h"

#include <algorithm>

#include "tools/mchost/ComponentInterfaces.h"
#include "tools/mchost/ResultCodes.h"

namespace mchost {
namespace {

// "object.operation"; a look-up names the service asked for.
std::string Describe(const hostsim::CallRecord& call) {
  std::string text = call.object + "." + call.operation;
  // Only a shell look-up carries an interface identifier in its detail, so every other call is
  // just "object.operation".
  if (call.object != "Shell" || call.operation != "QueryInterface") return text;
  return text + "(" + IdentifierName(hostsim::FromText(call.detail.c_str())) + ")";
}

}  // namespace

std::string DescribeException(const TMCException& error) {
  std::string text = "TMCException " + DescribeCode(error.fError);
  if (error.fFile) {
    std::string file = error.fFile;
    // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so a bare
    // "Module.cpp" is kept whole while "src/Module.cpp" becomes "Module.cpp".
    text += ", line " + std::to_string(error.fLine) + " of " +
            file.substr(file.find_last_of("/\\") + 1);
  }
  return text;
}

std::string CodeText(const Answer<int32_t>& answer) {
  // A thrown answer's value is the default it started with, so what was thrown is shown in place
  // of the value.
  return answer.Threw() ? "threw " + *answer.thrown : DescribeCode(answer.value);
}

std::string CountText(const Answer<uint32_t>& answer) {
  return answer.Threw() ? "threw " + *answer.thrown : DescribeCount(answer.value);
}

Host::Host(const Options& options, Reporter& report)
    : options_(options), report_(report), shell_(std::make_unique<hostsim::Shell>()) {
  // Faults are installed before any plug-in is loaded, so the module's first look-up already meets
  // them.
  const Faults& faults = options.faults;
  for (const std::string& service : faults.refused) shell_->Refuse(service);
  for (const std::string& service : faults.throwing) shell_->ThrowOn(service);
  if (!faults.noChangeChannel) shell_->ThreeD().SetChangeChannel(&channel_);
  // Counted from the first allocation of the run.
  if (faults.failAllocation) Memory().FailAllocation(faults.failAllocation);
}

Host::~Host() {
  // Unloading here, before the members are destroyed, lets the plug-in's unload-time code still
  // reach a live shell.
  Unload();
}

bool Host::Load(bool checkEach) {
  plugin_ = std::make_unique<hostsim::PluginLoader>(options_.plugin);
  if (!plugin_->Loaded()) {
    // When the load fails, the check and the "not bound" line both carry the loader's error text.
    if (checkEach) report_.Check(false, "the plug-in loads", "loaded", plugin_->Error());
    report_.Unbound("cannot load " + options_.plugin + ": " + plugin_->Error());
    return false;
  }
  const std::vector<std::string>& missing = plugin_->Missing();
  if (checkEach) {
    report_.Check(true, "the plug-in loads", "loaded", "loaded");
    for (const char* name :
         {"MCDllInit", "MCDllGetClassObject", "MCDllCanUnloadNow", "MCDllCleanUp"}) {
      // An entry point counts as found when it is absent from the loader's missing list.
      bool found = std::find(missing.begin(), missing.end(), name) == missing.end();
      report_.Check(found, std::string("the plug-in exports ") + name, "bound by name",
                    found ? "bound by name" : "missing");
    }
  }
  if (missing.empty()) return true;
  std::string names;
  // Joins the names with ", ", for example "MCDllInit, MCDllCleanUp".
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  report_.Unbound("missing entry points: " + names);
  return false;
}

void Host::Unload() {
  if (!plugin_ || !plugin_->Loaded()) return;
  // The scope makes whatever the plug-in calls while unloading count under an "unload" host call.
  hostsim::CallLog::HostCall scope("unload");
  plugin_->Unload();
}

Answer<int32_t> Host::Init() {
  // With the null-shell fault, MCDllInit gets null, and the recorded name says so.
  void* shell = options_.faults.nullShell ? nullptr : shell_->Raw();
  return Call<int32_t>(shell ? "MCDllInit(shell)" : "MCDllInit(null)",
                       [&] { return plugin_->MCDllInit(shell); });
}

Answer<int32_t> Host::CanUnloadNow() {
  return Call<int32_t>("MCDllCanUnloadNow()", [&] { return plugin_->MCDllCanUnloadNow(); });
}

Answer<int32_t> Host::CleanUp() {
  return Call<int32_t>("MCDllCleanUp()", [&] { return plugin_->MCDllCleanUp(); });
}

Answer<int32_t> Host::GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid,
                                     void** result) {
  return Call<int32_t>(
      "MCDllGetClassObject(" + IdentifierName(classId) + ", " + IdentifierName(iid) + ")",
      [&] { return plugin_->MCDllGetClassObject(classId, iid, result); });
}

std::string Host::LastHostCall() const {
  const auto& calls = hostsim::CallLog::Get().Calls();
  const hostsim::CallRecord* call = hostsim::CallLog::Get().HostCallOf(calls.size() - 1);
  return call ? call->operation : "none";
}

std::vector<std::string> Host::CallsSince(size_t mark) const {
  std::vector<std::string> names;
  const auto& calls = hostsim::CallLog::Get().Calls();
  // Records of object "host" are the host calls themselves, so only the module's calls into the
  // host are kept.
  for (size_t i = mark; i < calls.size(); ++i)
    if (calls[i].object != "host") names.push_back(Describe(calls[i]));
  return names;
}

bool Host::AllocationFailedSince(uint64_t allocations) const {
  uint64_t failing = options_.faults.failAllocation;
  // A value of 0 means no allocation fault. For --fail-alloc 3 with 2 allocations counted at the
  // mark and 5 now, 2 < 3 <= 5 holds and the result is true; with 3 counted at the mark it is
  // false.
  return failing != 0 && allocations < failing && failing <= shell_->Memory().Allocations();
}

}  // namespace mchost
