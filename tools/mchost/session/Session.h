// The steps of the host's conversation with a module that every scenario shares, each
// reported as checks: start-up, components from factories, references, clean-up, unload
// and the host's accounting at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "hostsim/model/ComponentExpectations.h"
#include "tools/mchost/expectations/Expectations.h"
#include "tools/mchost/session/Host.h"

namespace mchost {

// Why the blocks that start-up takes stay with the host: the module frees them at
// clean-up, after it has given the memory service back.
inline constexpr const char* kStartUpBlocks =
    "made at start-up and freed at clean-up after the memory service is released";

class Session {
 public:
  explicit Session(Host& host);

  // Loads the plug-in (quietly: the "load" scenario checks the binding). False when
  // it cannot be bound, which is reported.
  bool Load();
  // MCDllCanUnloadNow, MCDllInit and the calls start-up makes. Returns whether the
  // module started, so that the host may ask it for components.
  bool StartUp();
  // MCDllCleanUp with its releases, then a second one that must do nothing. Objects of the
  // module still alive keep the service references they took of their own; clean-up gives
  // back the rest.
  void CleanUp();
  // The references to each service, by name, that objects of the module alive at clean-up
  // held of their own (beyond start-up's): theirs to use and give back after it.
  const std::map<std::string, int32_t>& ServicesKeptByObjects() const { return keptByObjects_; }
  // Unloads the plug-in and settles the accounts: service references, host memory and
  // everything the host objects noticed.
  void Finish();
  // Allocations that stay with the host by design (freed after the memory service
  // went): reported as a note, not as a leak.
  void KeepLiveMemory(const std::string& why);
  // The same note for the live blocks of another harness's memory service (a module
  // loaded afresh for one check), which this session's accounts do not hold.
  void NoteLiveMemory(const hostsim::MemoryService& memory, const std::string& why);

  // A factory for `classId`, or null when the module gives none (checked against the
  // creation model's answer when the host gives no memory).
  void* GetFactory(const hostsim::Guid& classId, const std::string& name);
  // A new component from `factory`, aggregated under `outer` when given, as its
  // IMCUnknown; null when the module makes none (checked likewise).
  void* Create(void* factory, void* outer, const std::string& name);
  Answer<int32_t> Query(void* object, const hostsim::Guid& iid, void** result,
                        const std::string& what);
  Answer<uint32_t> AddRef(void* object, const std::string& what);
  Answer<uint32_t> Release(void* object, const std::string& what);
  // The reference count of a component that is not aggregated, read with an AddRef and a
  // Release made outside any host call: the module sees them, the report does not. So
  // mchost learns which host call took a reference that the host was never given.
  uint32_t References(void* object);
  // Whether a check follows from the scenario's earlier steps (see
  // Reporter::CheckFollowing).
  enum Following { kOwn, kFollows };
  void CheckCanUnload(int32_t expected, const std::string& when, Following following = kOwn);
  // The check `key`: an AddRef or Release answered `expected`.
  void CheckCount(const catalog::CheckKey& key, const std::string& what, uint32_t expected,
                  const Answer<uint32_t>& answer);
  // An object that the module gave where the host expected none: released again, so
  // that what follows is not blamed on the module twice.
  void ReleaseUnexpected(void* object);
  // What the module stored in `held`'s slot in place of emptying it or leaving it,
  // released likewise.
  void ReleaseGiven(const HeldObject& held);
  // Checks that the calls since `mark` are `expected`, in order; on a difference the
  // report shows the first one. With `counts`, only the calls it selects are compared:
  // the others are the component's own business.
  void CheckCalls(const catalog::CheckKey& key, const std::string& what,
                  const std::vector<std::string>& expected, size_t mark,
                  const std::function<bool(const std::string&)>& counts = {});

  Host& host() { return host_; }
  Reporter& report() { return host_.Report(); }
  const Expectations& expect() const { return expect_; }
  // What the component must answer, or null when its answers are only noted.
  const hostsim::ComponentExpectations* Answers() const { return answers_ ? &*answers_ : nullptr; }
  // The expected answer of `operation`, or null.
  const hostsim::ExpectedAnswer* ExpectedAnswer(const std::string& operation) const {
    return answers_ ? answers_->Find(operation) : nullptr;
  }
  const hostsim::Guid& ClassId() const { return classId_; }

  // With --randomise, puts `items` in the order of the run's seed.
  template <class T>
  void Shuffle(std::vector<T>& items) {
    if (host_.Settings().randomise) std::shuffle(items.begin(), items.end(), random_);
  }

 private:
  // Whether the calls since `mark` are `expected` (see CheckCalls), with the expected and
  // actual text of the check.
  struct CallsCompared {
    bool ok;
    std::string expected, actual;
  };
  CallsCompared CompareCalls(const std::vector<std::string>& expected, size_t mark,
                             const std::function<bool(const std::string&)>& counts);
  Host& host_;
  Expectations expect_;
  hostsim::Guid classId_;
  std::optional<hostsim::ComponentExpectations> answers_;
  std::mt19937_64 random_;
  std::set<void*> kept_;     // allocations allowed to stay with the host
  bool memoryGone_ = false;  // clean-up released the module's memory service
  std::map<std::string, int32_t> keptByObjects_;
};

}  // namespace mchost
