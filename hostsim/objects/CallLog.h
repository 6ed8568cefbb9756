// The simulated host's record of every call that crosses the binary interface.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace hostsim {

// The host's lock. Every call that the module makes into a host object holds it for
// its length, as does every record in the log: the module may call the host from
// several threads at once, as it may call a real host's services, and the host's books
// (the log, references, memory, registrations) stay whole. It is recursive, so that a
// call that holds it may record.
class HostLock {
 public:
  HostLock();
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> guard_;
};

struct CallRecord {
  int depth;           // 0 for a host call into the module, deeper for what it caused (or what the
                       // module did on a thread that is not the host's)
  std::string object;  // the host object called, or "host" for a host call
  std::string operation;  // the operation's name
  std::string detail;     // arguments and answers worth reading
};

class CallLog {
 public:
  static CallLog& Get();

  void Record(std::string object, std::string operation, std::string detail = {});
  // A contract violation that a host object noticed (an unexpected slot, a double free).
  void Violation(std::string text);

  const std::vector<CallRecord>& Calls() const { return calls_; }
  const std::vector<std::string>& Violations() const { return violations_; }
  // The host call during which the call at `index` was made: the nearest host call (depth
  // 0) at or before it; null when there is none.
  const CallRecord* HostCallOf(size_t index) const;
  // "object.operation" for each recorded call of `object` (every object when empty).
  std::vector<std::string> Names(const std::string& object = {}) const;
  void Clear();

  // Counts the calling thread as one of the host's own: the thread that set up the host,
  // and every thread that makes a host call. A thread the module starts is none of them.
  static void MarkHostThread();
  static bool OnHostThread();

  // A host call into the module: recorded at the current depth, and every call the
  // module makes into the host on the same thread until the scope ends is recorded one
  // level deeper. Its thread is the host's (see MarkHostThread).
  class HostCall {
   public:
    explicit HostCall(std::string what, std::string detail = {});
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;
  };

 private:
  std::vector<CallRecord> calls_;
  std::vector<std::string> violations_;
};

}  // namespace hostsim
