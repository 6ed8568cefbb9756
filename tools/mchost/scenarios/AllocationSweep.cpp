// A failure of each allocation the module asks the host for, one at a time, each in the
// module loaded afresh: a conversation of start-up, a factory, a component initialised,
// asked every operation and destroyed, the releases and clean-up. A run without failure
// counts the allocations of each step first. The creation model says what the failing
// step answers where the contract fixes it (start-up goes on without the block; no
// factory or component comes without its own block), and every run must end with nothing
// of the module alive, nothing left on the heap but what start-up keeps by design,
// nothing freed twice or written out of bounds, and every reference given back.
#include <functional>
#include <set>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/model/CreationModel.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"
#include "tools/mchost/session/Session.h"

namespace mchost {
namespace {

// What the contract fixes for the step in which an allocation failed.
enum class Phase { kStartUp, kFactory, kComponent, kOther };

struct Step {
  uint64_t firstAllocation;  // the number of the step's first allocation, from 1
  std::string name;
  Phase phase;
};

// One run of the conversation in a harness of its own, failing the allocation `failAt`
// (0: none). It notes where each step began and what the fixed steps answered.
class SweepRun {
 public:
  SweepRun(Session& session, uint64_t failAt) : session_(session) {
    if (!harness_.Load(session.host().Settings().plugin).Loaded()) return;
    loaded_ = true;
    harness_.Memory().FailAllocation(failAt);
    violations_ = hostsim::CallLog::Get().Violations().size();
    Converse();
  }

  bool Loaded() const { return loaded_; }
  const std::vector<Step>& Steps() const { return steps_; }
  uint64_t Allocations() const { return allocations_; }
  // What a phase's step answered: "0x00000000 (no error)", "threw ...; no factory".
  const std::string& Answer(Phase phase) const { return answers_.at(phase); }
  // Everything the run left wrong at its end, or "nothing".
  const std::string& End() const { return end_; }

 private:
  void Begin(const std::string& name, Phase phase) {
    steps_.push_back({harness_.Memory().Allocations() + 1, name, phase});
  }

  void Converse() {
    hostsim::MemoryService& memory = harness_.Memory();
    Begin("MCDllInit", Phase::kStartUp);
    answers_[Phase::kStartUp] = CodeText(harness_.Init(harness_.Shell().Raw()));
    std::set<void*> startUp;
    for (const auto& entry : memory.Live()) startUp.insert(entry.first);
    session_.NoteLiveMemory(memory, kStartUpBlocks);

    void* factory = nullptr;
    Begin("MCDllGetClassObject", Phase::kFactory);
    const hostsim::Answer<int32_t> got =
        harness_.GetClassObject(session_.ClassId(), kIID_IMCClassFactory, &factory);
    answers_[Phase::kFactory] = CodeText(got) + (factory ? "; a factory" : "; no factory");
    if (factory) {
      void* object = nullptr;
      Begin("IMCClassFactory::CreateInstance", Phase::kComponent);
      const hostsim::Answer<int32_t> made =
          harness_.CreateInstance(factory, nullptr, kIID_IMCUnknown, &object);
      answers_[Phase::kComponent] = CodeText(made) + (object ? "; a component" : "; no component");
      if (object) UseComponent(object);
      harness_.Release(factory, "Release(factory)");
    }
    Begin("MCDllCanUnloadNow", Phase::kOther);
    const std::string unload = NumberText(harness_.CanUnloadNow());
    Begin("MCDllCleanUp", Phase::kOther);
    harness_.CleanUp();
    allocations_ = memory.Allocations();

    std::vector<std::string> wrong;
    if (unload != "0") wrong.push_back("MCDllCanUnloadNow at the end: " + unload);
    std::string left;
    for (const auto& [block, allocation] : memory.Live())
      if (!startUp.count(block))
        left += (left.empty() ? "" : ", ") + std::to_string(allocation.size) + " bytes";
    if (!left.empty()) wrong.push_back("left on the heap, not kept by start-up: " + left);
    memory.CheckHeap();
    const auto& violations = hostsim::CallLog::Get().Violations();
    if (violations.size() > violations_)
      wrong.push_back("the host noticed: " + violations[violations_]);
    for (hostsim::RecordingObject* service : harness_.Shell().Services())
      if (service->RefCount() != 1) wrong.push_back(service->Name() + " not given back");
    if (harness_.Channel().RefCount() != 1) wrong.push_back("the change channel not given back");
    for (const std::string& each : wrong) end_ += (end_.empty() ? "" : "; ") + each;
    if (end_.empty()) end_ = "nothing";
    harness_.Unload();
  }

  // Initialize, every operation that leaves the life state alone, Destroy and the
  // releases; the component copes with a refused allocation as it will.
  void UseComponent(void* object) {
    std::map<hostsim::Face, void*> faces;
    for (hostsim::Face face :
         {hostsim::Face::kDataExchanger, hostsim::Face::kResponder, hostsim::Face::kModule}) {
      void* raw = nullptr;
      harness_.QueryInterface(object, hostsim::FaceIdentifier(face), &raw);
      if (raw) faces[face] = raw;
    }
    void* module = faces.count(hostsim::Face::kModule) ? faces[hostsim::Face::kModule] : nullptr;
    if (module) {
      Begin("I3DExModule::Initialize", Phase::kOther);
      harness_.CallSlot<int32_t>("I3DExModule::Initialize", module, kInitialize,
                                 harness_.Shell().Raw());
    }
    for (const hostsim::Operation& operation : hostsim::ComponentOperations()) {
      auto face = faces.find(operation.face);
      if (face == faces.end()) continue;
      Begin(operation.name, Phase::kOther);
      hostsim::Run(operation, harness_, face->second);
    }
    if (module) {
      Begin("I3DExModule::Destroy", Phase::kOther);
      harness_.CallSlot<int32_t>("I3DExModule::Destroy", module, kDestroy);
    }
    for (const auto& [face, raw] : faces) harness_.Release(raw, "Release(an interface)");
    Begin("the last Release of the component", Phase::kOther);
    harness_.Release(object, "Release(component)");
  }

  Session& session_;
  hostsim::Harness harness_;
  bool loaded_ = false;
  size_t violations_ = 0;
  std::vector<Step> steps_;
  uint64_t allocations_ = 0;
  std::map<Phase, std::string> answers_;
  std::string end_;
};

// The step of `steps` in which allocation `n` falls.
const Step& StepOf(const std::vector<Step>& steps, uint64_t n) {
  size_t i = 0;
  while (i + 1 < steps.size() && steps[i + 1].firstAllocation <= n) ++i;
  return steps[i];
}

}  // namespace

void RunAllocationSweep(Session& session) {
  session.report().Group("fail-each-allocation");
  const SweepRun reference(session, 0);
  if (!reference.Loaded()) return;
  session.report().Compare("allocation-sweep-reference",
                           "the conversation without a failure ends clean", "nothing",
                           reference.End());
  // What a run leaves behind stays in the host's record unfreed, where the next run's
  // note of start-up's blocks would count it: the sweep stops at the first run that
  // leaves anything.
  if (reference.End() != "nothing") return;
  struct PhaseCheck {
    Phase phase;
    catalog::CheckKey key;
    const char* what;
    size_t rows{};
    std::string want{}, actual{};
  };
  PhaseCheck checks[] = {
      {Phase::kStartUp, "allocation-sweep-start-up", "a failure of each allocation of start-up"},
      {Phase::kFactory, "allocation-sweep-factory",
       "a failure of each allocation of MCDllGetClassObject"},
      {Phase::kComponent, "allocation-sweep-create",
       "a failure of each allocation of CreateInstance"},
      {Phase::kOther, "allocation-sweep-life",
       "a failure of each allocation of the component's life and clean-up"},
  };
  for (uint64_t n = 1; n <= reference.Allocations(); ++n) {
    const Step& step = StepOf(reference.Steps(), n);
    const SweepRun run(session, n);
    if (!run.Loaded()) return;
    // The contract fixes the answer of the step whose first allocation fails: start-up
    // goes on without it, and no factory or component comes without its own block.
    const bool first = step.firstAllocation == n;
    std::string want, actual;
    if (step.phase == Phase::kStartUp) {
      want = DescribeCode(kNoErr);
      actual = run.Answer(Phase::kStartUp);
    } else if (step.phase == Phase::kFactory && first) {
      want = hostsim::PredictGetClassObject(false, true).DescribeAnswer() + "; no factory";
      actual = run.Answer(Phase::kFactory);
    } else if (step.phase == Phase::kComponent && first) {
      want = hostsim::PredictCreateInstance(true, false, true, std::nullopt).DescribeAnswer() +
             "; no component";
      actual = run.Answer(Phase::kComponent);
    }
    want += std::string(want.empty() ? "" : "; ") + "left wrong at the end: nothing";
    actual += std::string(actual.empty() ? "" : "; ") + "left wrong at the end: " + run.End();
    bool stop = false;
    for (PhaseCheck& check : checks) {
      if (check.phase != step.phase) continue;
      ++check.rows;
      if (!check.want.empty() || want == actual) continue;
      const std::string row = "allocation " + std::to_string(n) + " (in " + step.name + "): ";
      check.want = row + want;
      check.actual = row + actual;
      stop = run.End() != "nothing";
    }
    if (stop) break;
  }
  for (const PhaseCheck& check : checks) {
    if (check.rows == 0) continue;
    const std::string all = std::to_string(check.rows) + " failures met as the contract says";
    session.report().Compare(check.key, check.what, check.want.empty() ? all : check.want,
                             check.want.empty() ? all : check.actual);
  }
}

}  // namespace mchost
