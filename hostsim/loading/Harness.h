// The host's side of one conversation with a plug-in: the shell with its services, the
// change channel that its 3D utilities hand out, the loaded plug-in, and every host call
// into the module, made by entry point or by slot, recorded as a host call and guarded,
// so that an exception crossing the interface comes back as the answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/interface/RawObject.h"
#include "hostsim/loading/CaughtException.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/ChangeChannel.h"
#include "hostsim/objects/Shell.h"

namespace hostsim {

// What a host call into the module gave back, as the answer observer learns it.
struct CallAnswer {
  // A result code (int32_t), another number, a pointer, or nothing (a void operation).
  enum class Kind { kCode, kNumber, kPointer, kNothing };
  Kind kind;
  int64_t value;  // the code or number; for a pointer, 0 when null and 1 otherwise
  const std::optional<CaughtException>& thrown;
};

class Harness {
 public:
  // Told of every exception that crosses a call: the call's description and what came.
  using ExceptionObserver = std::function<void(const std::string& what, const CaughtException&)>;
  // Told at the end of every host call what it gave back.
  using AnswerObserver = std::function<void(const CallAnswer&)>;

  // A shell whose 3D utilities hand out the harness's change channel, and whose memory
  // service serves only the host's threads (see MemoryService::RequireHostThreads) and is
  // watched for calls into objects it took back (FreedObjectGate.h); no plug-in yet.
  Harness();
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Loads the plug-in at `path` and binds its entry points; see PluginLoader for what
  // is reported when that fails.
  PluginLoader& Load(const std::string& path);
  // Unloads the plug-in, recorded as the host call "unload"; nothing when none is loaded.
  void Unload();
  // The plug-in of the last Load.
  PluginLoader& Plugin() { return *plugin_; }
  bool Loaded() const { return plugin_ && plugin_->Loaded(); }

  hostsim::Shell& Shell() { return *shell_; }
  hostsim::MemoryService& Memory() { return shell_->Memory(); }
  const hostsim::MemoryService& Memory() const { return shell_->Memory(); }
  hostsim::ChangeChannel& Channel() { return channel_; }

  // The class of the component the host validates, of which it makes other components to
  // lend it (LentComponent); none until set.
  void SetComponentClass(const Guid& classId) { componentClass_ = classId; }
  const std::optional<Guid>& ComponentClass() const { return componentClass_; }

  // `before` runs at the start of every host call (after it is recorded); `observer`
  // learns of every exception that crosses one, `answers` what each gave back.
  void SetBeforeCall(std::function<void()> before) { before_ = std::move(before); }
  void SetExceptionObserver(ExceptionObserver observer) { observer_ = std::move(observer); }
  void SetAnswerObserver(AnswerObserver answers) { answers_ = std::move(answers); }

  // A call into the module, recorded as the host call `what`; an exception that crosses
  // the interface is caught and returned as the answer.
  template <class T, class F>
  Answer<T> Call(const std::string& what, F call) {
    return Guarded<T>(what, call, AnswerKind<T>());
  }
  // An operation that returns nothing, called by slot; its answer's value is 0.
  template <class... A>
  Answer<int32_t> CallVoidSlot(const std::string& what, void* object, int slot, A... args);
  template <class R, class... A>
  Answer<R> CallSlot(const std::string& what, void* object, int slot, A... args) {
    return Call<R>(what, [&] { return hostsim::CallSlot<R>(object, slot, args...); });
  }

  // The four entry points, each a host call named after itself.
  Answer<int32_t> Init(void* shell);
  Answer<int32_t> CanUnloadNow();
  Answer<int32_t> CleanUp();
  Answer<int32_t> GetClassObject(const Guid& classId, const Guid& iid, void** result);

  // IMCUnknown's operations and IMCClassFactory::CreateInstance, by slot.
  Answer<int32_t> QueryInterface(void* object, const Guid& iid, void** result,
                                 const std::string& what = "QueryInterface");
  Answer<uint32_t> AddRef(void* object, const std::string& what = "AddRef");
  Answer<uint32_t> Release(void* object, const std::string& what = "Release");
  Answer<int32_t> CreateInstance(void* factory, void* outer, const Guid& iid, void** result,
                                 const std::string& what = "IMCClassFactory::CreateInstance");

  // The number of calls recorded so far; the calls made since a mark are those after it.
  size_t Mark() const { return CallLog::Get().Calls().size(); }

 private:
  template <class T>
  static constexpr CallAnswer::Kind AnswerKind() {
    if constexpr (std::is_pointer_v<T>) return CallAnswer::Kind::kPointer;
    if constexpr (std::is_same_v<T, int32_t>) return CallAnswer::Kind::kCode;
    return CallAnswer::Kind::kNumber;
  }
  template <class T, class F>
  Answer<T> Guarded(const std::string& what, F call, CallAnswer::Kind kind);

  // Declared in the order the host needs them: the plug-in goes first, and its
  // unload-time destructors may still call the shell's services.
  hostsim::ChangeChannel channel_;
  std::unique_ptr<hostsim::Shell> shell_;
  std::unique_ptr<PluginLoader> plugin_;
  std::optional<Guid> componentClass_;
  std::function<void()> before_;
  ExceptionObserver observer_;
  AnswerObserver answers_;
};

template <class T, class F>
Answer<T> Harness::Guarded(const std::string& what, F call, CallAnswer::Kind kind) {
  Answer<T> answer;
  CallLog::HostCall scope(what);
  if (before_) before_();
  answer.thrown = CatchException([&] { answer.value = call(); });
  if (answer.thrown && observer_) observer_(what, *answer.thrown);
  if (answers_) {
    int64_t value = 0;
    if constexpr (std::is_pointer_v<T>)
      value = answer.value != nullptr;
    else
      value = static_cast<int64_t>(answer.value);
    answers_({kind, value, answer.thrown});
  }
  return answer;
}

template <class... A>
Answer<int32_t> Harness::CallVoidSlot(const std::string& what, void* object, int slot, A... args) {
  return Guarded<int32_t>(
      what,
      [&] {
        hostsim::CallSlot<void>(object, slot, args...);
        return 0;
      },
      CallAnswer::Kind::kNothing);
}

}  // namespace hostsim
