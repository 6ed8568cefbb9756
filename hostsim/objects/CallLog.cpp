#include "hostsim/objects/CallLog.h"

#include <algorithm>
#include <utility>

namespace hostsim {
namespace {
std::recursive_mutex gHostMutex;
// How deep in host calls each host thread is.
thread_local int tDepth = 0;
thread_local bool tHostThread = false;
}  // namespace

HostLock::HostLock() : guard_(gHostMutex) {}

CallLog& CallLog::Get() {
  static CallLog log;
  return log;
}

void CallLog::Record(std::string object, std::string operation, std::string detail) {
  const HostLock lock;
  // A thread that is not the host's makes no host call: whatever it records, the module
  // called on its own, inside whatever the host is doing meanwhile.
  calls_.push_back(
      {tHostThread ? tDepth : 1, std::move(object), std::move(operation), std::move(detail)});
}

void CallLog::Violation(std::string text) {
  const HostLock lock;
  violations_.push_back(std::move(text));
}

const CallRecord* CallLog::HostCallOf(size_t index) const {
  for (size_t i = std::min(index + 1, calls_.size()); i-- > 0;)
    if (calls_[i].depth == 0) return &calls_[i];
  return nullptr;
}

std::vector<std::string> CallLog::Names(const std::string& object) const {
  std::vector<std::string> names;
  for (const CallRecord& call : calls_)
    if (object.empty() || call.object == object)
      names.push_back(call.object + "." + call.operation);
  return names;
}

void CallLog::Clear() {
  const HostLock lock;
  calls_.clear();
  violations_.clear();
}

void CallLog::MarkHostThread() {
  tHostThread = true;
}

bool CallLog::OnHostThread() {
  return tHostThread;
}

CallLog::HostCall::HostCall(std::string what, std::string detail) {
  tHostThread = true;
  Get().Record("host", std::move(what), std::move(detail));
  ++tDepth;
}

CallLog::HostCall::~HostCall() {
  --tDepth;
}

}  // namespace hostsim
