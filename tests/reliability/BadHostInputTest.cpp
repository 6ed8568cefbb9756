// The table of bad host input, each case through the built plug-in in a process of its
// own: a null shell, each service refused, a look-up that throws at each position, no
// change channel, null result addresses, reference-count underflow, clean-up before
// start-up, and clean-up while objects are alive. Each case ends with the balance of
// HostConversation wherever the module documents one.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "HostConversation.h"
#include "hostsim/interface/ServiceTable.h"
#include "hostsim/objects/CallLog.h"

namespace reliability {
namespace {

using hostsim::CallLog;
using hostsim::CallSlot;
using hostsim::kServiceTable;

// Where the module keeps an object's own count: after its table pointer.
constexpr size_t kRefCountOffset = 8;

using hostsim::kFirstStepServices;

// While it lives, LeakSanitizer (when the build has it) does not report what is allocated.
class LeakCheckPause {
 public:
  LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
  }
  ~LeakCheckPause() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// The calls the module made into host objects other than the held object.
std::vector<std::string> ModuleCallsToTheHost() {
  std::vector<std::string> calls;
  for (const std::string& call : CallLog::Get().Names())
    if (!call.starts_with("HeldObject.")) calls.push_back(call);
  return calls;
}

std::string ServiceName(const ::testing::TestParamInfo<size_t>& info) {
  return kServiceTable[info.param].name;
}

class BadHostInput : public HostConversation {
 protected:
  // The module goes without the service `name` from start-up on.
  void Lacks(const std::string& name) {
    if (name == "IShMemoryUtilities") WithoutMemory();
    if (name == "I3DShUtilities") Without3DUtilities();
  }
};

TEST_F(BadHostInput, NullShell) {
  WithoutMemory();
  Without3DUtilities();
  EXPECT_EQ(StartUp(nullptr), kNoErr);
  Serve();
  Finish();
  EXPECT_EQ(ModuleCallsToTheHost(), std::vector<std::string>{});
}

TEST_F(BadHostInput, NoChangeChannel) {
  WithoutChangeChannel();
  EXPECT_EQ(StartUp(shell.Raw()), kNoErr);
  Serve();
  Finish();
}

class RefusedService : public BadHostInput, public ::testing::WithParamInterface<size_t> {};

TEST_P(RefusedService, StartsUpAndServesWithoutIt) {
  const std::string name = kServiceTable[GetParam()].name;
  shell.Refuse(name);
  Lacks(name);
  EXPECT_EQ(StartUp(shell.Raw()), kNoErr);
  Serve();
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Services, RefusedService,
                         ::testing::Range<size_t>(0, kServiceTable.size()), ServiceName);

// A look-up that throws leaves every later service null. Among the safe services the
// exception reaches the host; among the image and 3D services start-up answers 1.
class ThrowingLookUp : public BadHostInput, public ::testing::WithParamInterface<size_t> {};

TEST_P(ThrowingLookUp, ReachesTheHostOrAnswers1) {
  const size_t position = GetParam();
  shell.ThrowOn(kServiceTable[position].name);
  for (size_t later = position; later < kServiceTable.size(); ++later)
    Lacks(kServiceTable[later].name);
  if (position < kFirstStepServices) {
    EXPECT_THROW(StartUp(shell.Raw()), hostsim::ShellLookUpFailure);
  } else {
    EXPECT_EQ(StartUp(shell.Raw()), 1);
  }
  Serve();
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Services, ThrowingLookUp,
                         ::testing::Range<size_t>(0, kServiceTable.size()), ServiceName);

// The plug-in, the host's outer object, and the interface pointers of a factory and of a
// modeler made by it.
struct Objects {
  hostsim::PluginLoader* plugin = nullptr;
  void* outer = nullptr;
  void* factory = nullptr;
  void* modeler = nullptr;  // IMCUnknown
  void* data = nullptr;     // IExDataExchanger
  void* responder = nullptr;
  void* module = nullptr;
};

// A call with a null result address, made on live objects: it must answer as given
// (when the answer is documented), take no reference and leave nothing behind.
struct NullResultCase {
  const char* name;
  bool aggregated;
  std::function<int32_t(const Objects&)> call;
  std::optional<int32_t> answer;
};

void PrintTo(const NullResultCase& c, std::ostream* out) {
  *out << c.name;
}

int32_t CreateInstance(const Objects& o, void* outerObject, const hostsim::Guid& iid) {
  return CallSlot<int32_t>(o.factory, kCreateInstance, outerObject, &iid, nullptr);
}

const hostsim::Guid kModelerIdentities[] = {kIID_IMCUnknown,      kIID_IExDataExchanger,
                                            kIID_IMFExResponder,  kIID_I3DExModule,
                                            kIID_IChangeListener, kCLSIDUnknown};

std::vector<NullResultCase> NullResultCases() {
  std::vector<NullResultCase> cases = {
      {"GetClassObjectFactory", false,
       [](const Objects& o) {
         return o.plugin->MCDllGetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, nullptr);
       },
       kErrNoInterface},
      {"GetClassObjectUnknown", false,
       [](const Objects& o) {
         return o.plugin->MCDllGetClassObject(kCLSIDUnknown, kIID_IMCUnknown, nullptr);
       },
       kErrNoInterface},
      {"Clone", false,
       [](const Objects& o) {
         CallSlot<void>(o.data, kClone, static_cast<void*>(nullptr), static_cast<void*>(nullptr));
         return kNoErr;
       },
       std::nullopt},
      {"GetToolDropCandidate", false,
       [](const Objects& o) {
         return CallSlot<int32_t>(o.responder, kGetToolDropCandidate, static_cast<void*>(nullptr),
                                  0, static_cast<void*>(nullptr));
       },
       kNoErr},
      {"GetIndirectToolAction", false,
       [](const Objects& o) {
         int tool = 7;
         const int point[2] = {0, 0};
         const int32_t answer =
             CallSlot<int32_t>(o.responder, kGetIndirectToolAction, static_cast<void*>(nullptr),
                               &tool, static_cast<void*>(nullptr), static_cast<void*>(nullptr),
                               point, 0, static_cast<void*>(nullptr));
         return tool == 7 ? answer : -1;
       },
       kNoErr},
      {"GetDefaultPropertiesClient", false,
       [](const Objects& o) {
         return CallSlot<int32_t>(o.module, kGetDefaultPropertiesClient,
                                  static_cast<void*>(nullptr));
       },
       1},
  };
  for (const hostsim::Guid* iid : {&kIID_IMCUnknown, &kIID_IMCClassFactory, &kCLSIDUnknown}) {
    cases.push_back({"FactoryQueryInterface", false,
                     [iid](const Objects& o) { return QueryInterface(o.factory, *iid, nullptr); },
                     kErrNoInterface});
  }
  for (bool aggregated : {false, true}) {
    for (const hostsim::Guid& iid : kModelerIdentities) {
      cases.push_back({"CreateInstance", aggregated,
                       [iid, aggregated](const Objects& o) {
                         return CreateInstance(o, aggregated ? o.outer : nullptr, iid);
                       },
                       kErrNoInterface});
      cases.push_back({"ModelerQueryInterface", aggregated,
                       [iid](const Objects& o) { return QueryInterface(o.modeler, iid, nullptr); },
                       kErrNoInterface});
    }
  }
  return cases;
}

class NullResultAddress : public BadHostInput,
                          public ::testing::WithParamInterface<NullResultCase> {};

TEST_P(NullResultAddress, AnswersAndKeepsNothing) {
  const NullResultCase& c = GetParam();
  ASSERT_EQ(StartUp(shell.Raw()), kNoErr);
  Objects o;
  o.plugin = &plugin;
  o.outer = outer.Raw();
  o.factory = MakeFactory(kCLSID_Modeler);
  ASSERT_NE(o.factory, nullptr);
  o.modeler = MakeModeler(o.factory, c.aggregated ? outer.Raw() : nullptr);
  ASSERT_NE(o.modeler, nullptr);
  ASSERT_EQ(QueryInterface(o.modeler, kIID_IExDataExchanger, &o.data), kNoErr);
  ASSERT_EQ(QueryInterface(o.modeler, kIID_IMFExResponder, &o.responder), kNoErr);
  ASSERT_EQ(QueryInterface(o.modeler, kIID_I3DExModule, &o.module), kNoErr);
  const int outerCalls = outer.QueryInterfaces() + outer.AddRefs() + outer.Releases();
  const size_t live = LiveSinceStartUp();

  const int32_t answer = c.call(o);
  if (c.answer) {
    EXPECT_EQ(answer, *c.answer);
  }
  EXPECT_EQ(LiveSinceStartUp(), live) << "something was made and kept";
  EXPECT_EQ(outer.QueryInterfaces() + outer.AddRefs() + outer.Releases(), outerCalls)
      << "the outer object was called";

  // Exactly the references taken above are left: the last release destroys each object.
  Release(o.data);
  Release(o.responder);
  Release(o.module);
  if (c.aggregated) {
    outer.AddHostReference();
    outer.DestroyInnerOnRelease(true);
    EXPECT_EQ(Release(o.modeler), hostsim::kHostReleaseDestroysInner);
  } else {
    EXPECT_EQ(Release(o.modeler), 0u);
  }
  EXPECT_EQ(Release(o.factory), 0u);
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Calls, NullResultAddress, ::testing::ValuesIn(NullResultCases()),
                         [](const auto& info) {
                           return std::string(info.param.name) +
                                  (info.param.aggregated ? "Aggregated" : "") +
                                  std::to_string(info.index);
                         });

// A count already at zero under a live object, as after one Release too many, released
// through each interface of each object type.
struct UnderflowCase {
  const char* name;
  bool modeler;              // else the factory
  const hostsim::Guid* iid;  // the interface released through
};

void PrintTo(const UnderflowCase& c, std::ostream* out) {
  *out << c.name;
}

class RefCountUnderflow : public BadHostInput,
                          public ::testing::WithParamInterface<UnderflowCase> {};

TEST_P(RefCountUnderflow, ReachesTheHostAndTheObjectLives) {
  const UnderflowCase& c = GetParam();
  ASSERT_EQ(StartUp(shell.Raw()), kNoErr);
  void* factory = MakeFactory(kCLSID_Modeler);
  ASSERT_NE(factory, nullptr);
  void* identity = nullptr;
  if (c.modeler) {
    identity = MakeModeler(factory, nullptr);
    ASSERT_NE(identity, nullptr);
  } else {
    ASSERT_EQ(QueryInterface(factory, kIID_IMCUnknown, &identity), kNoErr);
  }
  void* through = nullptr;
  ASSERT_EQ(QueryInterface(identity, *c.iid, &through), kNoErr);
  auto* count = reinterpret_cast<int32_t*>(static_cast<char*>(identity) + kRefCountOffset);
  const int32_t held = *count;

  *count = 0;
  const std::optional<hostsim::CaughtException> error =
      hostsim::CatchException([&] { Release(through); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kErrRefCountUnderflow);
  EXPECT_EQ(error->file, std::nullopt);
  EXPECT_EQ(error->line, 0);
  EXPECT_EQ(*count, -1) << "the lowered count stays";
  EXPECT_EQ(CanUnloadNow(), 1) << "the object lives";

  *count = held;
  Release(through);
  // The modeler's last reference is its own; the factory holds one more, the host's.
  EXPECT_EQ(Release(identity), c.modeler ? 0u : 1u);
  EXPECT_EQ(Release(factory), 0u);
  Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Objects, RefCountUnderflow,
    ::testing::Values(UnderflowCase{"FactoryAsUnknown", false, &kIID_IMCUnknown},
                      UnderflowCase{"FactoryAsClassFactory", false, &kIID_IMCClassFactory},
                      UnderflowCase{"ModelerAsUnknown", true, &kIID_IMCUnknown},
                      UnderflowCase{"ModelerAsDataExchanger", true, &kIID_IExDataExchanger},
                      UnderflowCase{"ModelerAsResponder", true, &kIID_IMFExResponder},
                      UnderflowCase{"ModelerAsModule", true, &kIID_I3DExModule}),
    [](const auto& info) { return std::string(info.param.name); });

// Clean-up before start-up acts once and only once: it calls nobody, start-up and service
// still work, and the later clean-up finds its work done. Unloading then releases only
// the two services held by counted pointers; the multiprocessing state is never ended,
// so the mutexes of its critical sections stay allocated, which the leak checker is told.
TEST_F(BadHostInput, CleanUpBeforeStartUp) {
  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCallsToTheHost(), std::vector<std::string>{});
  {
    const LeakCheckPause neverEnded;
    EXPECT_EQ(StartUp(shell.Raw()), kNoErr);
  }
  Serve();
  EXPECT_EQ(CanUnloadNow(), 0);

  CallLog::Get().Clear();
  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCallsToTheHost(), std::vector<std::string>{});
  plugin.Unload();
  for (hostsim::RecordingObject* service : shell.Services()) {
    const bool counted =
        service->Name() == "I3DShUtilities" || service->Name() == "IShNetworkUtilities";
    EXPECT_EQ(service->RefCount(), counted ? 1 : 2) << service->Name();
  }
}

// Clean-up while a factory and a registered modeler are alive: they keep working, and
// their release destroys them, unregistering the modeler, though their memory can no
// longer be handed back to the host.
class CleanUpWhileAlive : public BadHostInput, public ::testing::WithParamInterface<bool> {};

TEST_P(CleanUpWhileAlive, ThenTheirRelease) {
  const bool destroyFirst = GetParam();
  ASSERT_EQ(StartUp(shell.Raw()), kNoErr);
  void* factory = MakeFactory(kCLSID_Modeler);
  ASSERT_NE(factory, nullptr);
  void* modeler = MakeModeler(factory, nullptr);
  ASSERT_NE(modeler, nullptr);
  void* module = nullptr;
  ASSERT_EQ(QueryInterface(modeler, kIID_I3DExModule, &module), kNoErr);
  ASSERT_EQ(CallSlot<int32_t>(module, kInitialize, nullptr), kNoErr);
  const auto held = memory.Live();

  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(CanUnloadNow(), 1);
  for (hostsim::RecordingObject* service : shell.Services())
    EXPECT_EQ(service->RefCount(), 1) << service->Name();

  if (destroyFirst) {
    EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  }
  EXPECT_EQ(Release(module), 1u);
  EXPECT_EQ(Release(modeler), 0u);
  EXPECT_EQ(Release(factory), 0u);
  EXPECT_EQ(CanUnloadNow(), 0);
  EXPECT_EQ(channel.Added(), channel.Removed());
  EXPECT_EQ(channel.RefCount(), 1);
  EXPECT_EQ(memory.Live().size(), held.size()) << "memory freed without a memory service";
}

INSTANTIATE_TEST_SUITE_P(Modeler, CleanUpWhileAlive, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "DestroyedFirst" : "StillRegistered");
});

}  // namespace
}  // namespace reliability
