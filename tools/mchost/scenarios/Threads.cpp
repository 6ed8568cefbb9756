// Components of one class, each driven on a host thread of its own, all at the same
// time, each with values of its own: every component must read back what its own thread
// set, whatever the others did meanwhile. State that components share (a scratch buffer
// in a function's static, a module-wide "current" value) shows as one component's value
// read back from another. Each round ends at a gate that all threads reach, so the
// verdict does not depend on how the machine schedules them; a module that never answers
// is the watchdog's, as in every scenario.
//
// The threads are the host's: the module may take host memory on them. A thread the
// module starts is not, and the accounts at the end report memory taken on one.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

constexpr int kThreads = 3;
constexpr int kRounds = 6;

// Value operations that read the component's state and create nothing: what the threads
// compare when the expectations declare no parameters to set.
constexpr const char* kReadOperations[] = {
    "IExDataExchanger::GetResID", "IExDataExchanger::GetMiniPartID",
    "IExDataExchanger::GetParamsBufferSize", "I3DExModule::GetPrefsBufferSize",
    "I3DExModule::GetPreferredRoom"};

// A gate that opens each time all threads have come to it, again and again. Written
// with one mutex, as tests/support's start gate is and for the same reason: MinGW's
// std::barrier may lose a wake-up.
class RoundGate {
 public:
  explicit RoundGate(int count) : count_(count), missing_(count) {}

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    const uint64_t round = round_;
    if (--missing_ == 0) {
      missing_ = count_;
      ++round_;
      opened_.notify_all();
      return;
    }
    opened_.wait(lock, [&] { return round_ != round; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  const int count_;
  int missing_;
  uint64_t round_ = 0;
};

struct Driven {
  std::string name;  // "component 2"
  void* object = nullptr;
  Faces faces{};
  void* listener = nullptr;
  std::vector<std::string> differences{};  // what its thread found, in order
};

// A declared parameter that can tell components apart: it has two legal values or more.
struct Setting {
  uint32_t key;
  const hostsim::DeclaredParameter* declared;
};

std::vector<Setting> Settings(const Session& session) {
  std::vector<Setting> settings;
  if (session.Answers())
    for (const auto& [key, declared] : session.Answers()->parameters)
      if (declared.values.size() >= 2) settings.push_back({key, &declared});
  return settings;
}

// The value that thread `thread` sets for `setting` in `round`: neighbouring threads
// differ in every round.
const std::vector<uint8_t>& ValueFor(const Setting& setting, int thread, int round) {
  const auto& values = setting.declared->values;
  return values[static_cast<size_t>(thread + round) % values.size()];
}

std::string KeyText(const Setting& setting) {
  return "key " + std::to_string(setting.key) + " (" + setting.declared->type + ")";
}

// Thread `thread`'s rounds on `component`: each parameter set by every thread before the
// next one is (so that state shared by components shows whatever the machine's
// schedule), then every one read back.
void SetAndGet(Host& host, RoundGate& gate, const std::vector<Setting>& settings, int thread,
               Driven& component) {
  auto differ = [&](int round, const std::string& text) {
    component.differences.push_back(component.name + ", round " + std::to_string(round + 1) + ", " +
                                    text);
  };
  for (int round = 0; round < kRounds; ++round) {
    gate.ArriveAndWait();
    for (const Setting& setting : settings) {
      const std::vector<uint8_t>& value = ValueFor(setting, thread, round);
      std::vector<uint64_t> data((value.size() + 7) / 8 + 1);
      std::memcpy(data.data(), value.data(), value.size());
      Answer<int32_t> set = host.Harness().CallSlot<int32_t>(
          "IExDataExchanger::SetParameter(" + component.name + ", " + KeyText(setting) + ")",
          component.faces.exchanger, kSetParameter, setting.key, static_cast<void*>(data.data()));
      if (const hostsim::Judgement judged = hostsim::JudgeSuccess(set); !judged.Holds())
        differ(round, "SetParameter(" + KeyText(setting) + ") answered " + judged.actual);
      gate.ArriveAndWait();
    }
    for (const Setting& setting : settings) {
      const std::vector<uint8_t>& value = ValueFor(setting, thread, round);
      std::vector<uint64_t> data((value.size() + 7) / 8 + 1);
      std::memset(data.data(), hostsim::MemoryService::kFreshFill, data.size() * 8);
      Answer<int32_t> get = host.Harness().CallSlot<int32_t>(
          "IExDataExchanger::GetParameter(" + component.name + ", " + KeyText(setting) + ")",
          component.faces.exchanger, kGetParameter, setting.key, static_cast<void*>(data.data()));
      const auto* read = reinterpret_cast<const uint8_t*>(data.data());
      if (const hostsim::Judgement judged = hostsim::JudgeSuccess(get); !judged.Holds())
        differ(round, "GetParameter(" + KeyText(setting) + ") answered " + judged.actual);
      else if (std::memcmp(read, value.data(), value.size()) != 0)
        differ(round, KeyText(setting) + ": set " +
                          hostsim::DescribeParameter(*setting.declared, value.data()) +
                          ", read back " + hostsim::DescribeParameter(*setting.declared, read));
    }
  }
}

// Thread `thread`'s rounds on `component` without parameters to set: the read operations,
// each answering as the component answered on the host's first thread.
void Read(Host& host, RoundGate& gate, const std::map<std::string, hostsim::ExpectedAnswer>& alone,
          Driven& component) {
  for (int round = 0; round < kRounds; ++round) {
    gate.ArriveAndWait();
    for (const Operation& operation : ComponentOperations()) {
      auto first = alone.find(operation.name);
      void* face = component.faces.Of(static_cast<int>(operation.face));
      if (first == alone.end() || !face) continue;
      hostsim::Judgement judgement =
          hostsim::Judge(hostsim::Run(operation, host.Harness(), face), &first->second);
      if (!judgement.Holds())
        component.differences.push_back(component.name + ", round " + std::to_string(round + 1) +
                                        ", " + operation.name + ": answered " + judgement.actual +
                                        ", alone " + judgement.want);
    }
  }
}

// What each read operation answers with no other thread at work.
std::map<std::string, hostsim::ExpectedAnswer> AnswersAlone(Host& host, const Driven& component) {
  std::map<std::string, hostsim::ExpectedAnswer> answers;
  for (const Operation& operation : ComponentOperations()) {
    void* face = component.faces.Of(static_cast<int>(operation.face));
    if (!face || std::find(std::begin(kReadOperations), std::end(kReadOperations),
                           std::string_view(operation.name)) == std::end(kReadOperations))
      continue;
    if (auto answer = hostsim::Answered(hostsim::Run(operation, host.Harness(), face), true))
      answers[operation.name] = *answer;
  }
  return answers;
}

std::string Listed(const std::vector<Driven>& components) {
  std::string text;
  size_t count = 0;
  for (const Driven& component : components)
    for (const std::string& difference : component.differences)
      if (++count <= 3) text += (text.empty() ? "" : "; ") + difference;
  if (count > 3) text += "; and " + std::to_string(count - 3) + " more";
  return text;
}

}  // namespace

void RunThreads(Session& session) {
  if (!session.Load()) return;
  if (session.StartUp()) {
    session.report().Group("threads");
    if (void* factory = session.GetFactory(session.ClassId(), "the component's class")) {
      // The components are made and given back on the host's first thread: the module's
      // count of live objects is no thread's to share.
      std::vector<Driven> components;
      for (int i = 0; i < kThreads; ++i) {
        Driven component{"component " + std::to_string(i + 1)};
        component.object = session.Create(factory, nullptr, component.name);
        if (!component.object) continue;
        component.faces = QueryFaces(session, component.object, component.name);
        if (component.faces.module)
          component.listener = Initialize(session, component.faces.module, component.name);
        components.push_back(std::move(component));
      }
      std::vector<Driven*> driven;
      for (Driven& component : components)
        if (component.faces.exchanger) driven.push_back(&component);
      const std::vector<Setting> settings = Settings(session);
      const auto alone = settings.empty() && !driven.empty()
                             ? AnswersAlone(session.host(), *driven.front())
                             : std::map<std::string, hostsim::ExpectedAnswer>{};
      if (driven.size() >= 2) {
        RoundGate gate(static_cast<int>(driven.size()));
        session.host().ReportEachCall(false);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < driven.size(); ++i)
          threads.emplace_back([&, i] {
            if (settings.empty())
              Read(session.host(), gate, alone, *driven[i]);
            else
              SetAndGet(session.host(), gate, settings, static_cast<int>(i), *driven[i]);
          });
        for (std::thread& thread : threads) thread.join();
        session.host().ReportEachCall(true);
        const std::string held = (settings.empty() ? "the same answers, "
                                                   : "each value as its "
                                                     "thread set it, ") +
                                 std::to_string(driven.size()) + " threads";
        const std::string actual = Listed(components);
        session.report().Check("each-thread-keeps-own-state", actual.empty(),
                               settings.empty()
                                   ? "each component answers on a thread of its own as it answers "
                                     "alone, with the others at work on theirs"
                                   : "each component reads back the parameters its own thread set, "
                                     "with the others set on theirs at the same time",
                               held, actual.empty() ? held : actual);
      }
      for (Driven& component : components) {
        if (component.faces.module)
          Destroy(session, component.faces.module, component.listener, component.name);
        ReleaseFaces(session, component.faces, component.name);
        session.CheckCount({"last-release-{of}", component.name},
                           "the last Release of " + component.name, 0,
                           session.Release(component.object, "Release(" + component.name + ")"));
      }
      session.CheckCount({"last-release-{of}", "the factory"}, "the last Release of the factory", 0,
                         session.Release(factory, "Release(factory)"));
    }
  }
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
