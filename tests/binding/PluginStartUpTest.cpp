// Start-up and clean-up of the built plug-in, as the host sees them through the shell.
#include <gtest/gtest.h>

#include <algorithm>

#include "PluginHost.h"
#include "hostsim/interface/ServiceTable.h"

namespace binding_test {
namespace {

using hostsim::CallLog;
using hostsim::RecordingObject;
using hostsim::ShellLookUpFailure;
using Calls = std::vector<std::string>;

Calls Concat(std::initializer_list<Calls> parts) {
  Calls all;
  for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Calls Without(Calls calls, const std::string& call) {
  calls.erase(std::remove(calls.begin(), calls.end(), call), calls.end());
  return calls;
}

const Calls kCleanUpReleases =
    ReleasesOf({hostsim::kCleanUpOrder.begin(), hostsim::kCleanUpOrder.end()});

class PluginStartUp : public PluginHost {
 protected:
  // Every service holds as many references as the host's own one plus `held`.
  void ExpectEveryServiceHolds(int32_t held) {
    for (RecordingObject* service : shell.Services())
      EXPECT_EQ(service->RefCount(), 1 + held) << service->Name();
  }
  void ExpectNoViolation() { EXPECT_EQ(CallLog::Get().Violations(), std::vector<std::string>{}); }
};

TEST_F(PluginStartUp, LooksUpEveryServiceInOrderAndStartsTheMultiprocessingState) {
  uintptr_t tlsIndex = 7, mainIndex = 9;
  shell.SMP().SetIndexAddresses(&tlsIndex, &mainIndex);

  EXPECT_EQ(Init(shell.Raw()), 0);

  EXPECT_EQ(ModuleCalls(), Concat({LookUpsOf(ServiceNames(0, 21)),
                                   {"IShSMPUtilities.GetTLSIndexPtr",
                                    "IShSMPUtilities.GetIsInMainSMPProcessTLSIndexPtr",
                                    "IShMemoryUtilities.AllocateObjectMemory",
                                    "IShMemoryUtilities.AllocateObjectMemory"},
                                   LookUpsOf(ServiceNames(21, 28)),
                                   {"I3DShUtilities.IsRenderingNode"}}));
  ExpectEveryServiceHolds(1);
  EXPECT_EQ(plugin.MCDllCanUnloadNow(), 0);
  CleanUp();
  ExpectNoViolation();
}

TEST_F(PluginStartUp, CleanUpReleasesEveryServiceInItsFixedOrder) {
  ASSERT_EQ(Init(shell.Raw()), 0);
  CallLog::Get().Clear();

  EXPECT_EQ(CleanUp(), 0);

  EXPECT_EQ(ModuleCalls(), kCleanUpReleases);
  ExpectEveryServiceHolds(0);
  // The two critical sections are destroyed after the memory service has gone, so their
  // memory stays with the host.
  EXPECT_EQ(shell.Memory().LiveCount(hostsim::MemoryService::Kind::kObject), 2u);
  ExpectNoViolation();
}

TEST_F(PluginStartUp, NullShellMakesNoHostCall) {
  EXPECT_EQ(Init(nullptr), 0);
  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCalls(), Calls{});
}

TEST_F(PluginStartUp, SecondCleanUpMakesNoHostCall) {
  ASSERT_EQ(Init(shell.Raw()), 0);
  ASSERT_EQ(CleanUp(), 0);
  CallLog::Get().Clear();

  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCalls(), Calls{});
}

TEST_F(PluginStartUp, NothingAliveRightAfterLoad) {
  EXPECT_EQ(plugin.MCDllCanUnloadNow(), 0);
}

// A service the host does not offer stays null: nothing uses it, nothing releases it,
// and start-up goes on.
struct RefusedCase {
  const char* service;
  Calls startUpCalls;  // the calls of start-up other than look-ups
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.service;
}

class RefusedService : public PluginStartUp, public ::testing::WithParamInterface<RefusedCase> {};

const Calls kIndexQueries = {"IShSMPUtilities.GetTLSIndexPtr",
                             "IShSMPUtilities.GetIsInMainSMPProcessTLSIndexPtr"};
const Calls kCriticalSections = {"IShMemoryUtilities.AllocateObjectMemory",
                                 "IShMemoryUtilities.AllocateObjectMemory"};
const Calls kRenderingNode = {"I3DShUtilities.IsRenderingNode"};

INSTANTIATE_TEST_SUITE_P(
    Services, RefusedService,
    ::testing::Values(
        RefusedCase{"IShNetworkUtilities",
                    Concat({kIndexQueries, kCriticalSections, kRenderingNode})},
        RefusedCase{"IShComponentUtilities",
                    Concat({kIndexQueries, kCriticalSections, kRenderingNode})},
        RefusedCase{"IShImageUtilities",
                    Concat({kIndexQueries, kCriticalSections, kRenderingNode})},
        RefusedCase{"I3DDBActionServer",
                    Concat({kIndexQueries, kCriticalSections, kRenderingNode})},
        // Without the SMP service there are no indices, but still two critical sections.
        RefusedCase{"IShSMPUtilities", Concat({kCriticalSections, kRenderingNode})},
        // Without memory no critical section can be made.
        RefusedCase{"IShMemoryUtilities", Concat({kIndexQueries, kRenderingNode})},
        // Without 3D utilities the host is not asked whether it is a rendering node.
        RefusedCase{"I3DShUtilities", Concat({kIndexQueries, kCriticalSections})}),
    [](const auto& info) { return std::string(info.param.service); });

TEST_P(RefusedService, StaysNullAndUnreleased) {
  const RefusedCase& c = GetParam();
  shell.Refuse(c.service);

  EXPECT_EQ(Init(shell.Raw()), 0);
  Calls startUp = ModuleCalls();
  std::erase_if(startUp, [](const std::string& call) { return call.starts_with("lookup "); });
  EXPECT_EQ(startUp, c.startUpCalls);
  EXPECT_EQ(shell.Service(c.service).RefCount(), 1);

  CallLog::Get().Clear();
  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCalls(), Without(kCleanUpReleases, std::string(c.service) + ".Release"));
  ExpectEveryServiceHolds(0);
  ExpectNoViolation();
}

// The extension start-up (image and 3D services) raising an exception: MCDllInit answers
// 1, keeps what it looked up, and clean-up still releases all of it.
class ThrowingExtensionLookUp : public PluginStartUp,
                                public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Services, ThrowingExtensionLookUp,
                         ::testing::Values("IShRasterLayerUtilities", "IShPixelBucketUtilities",
                                           "I3DShUtilities", "I3DDBActionServer"));

TEST_P(ThrowingExtensionLookUp, InitAnswers1AndCleanUpReleasesWhatWasLookedUp) {
  const std::string thrower = GetParam();
  shell.ThrowOn(thrower);

  EXPECT_EQ(Init(shell.Raw()), 1);
  const Calls lookUps = ModuleCalls("QueryInterface");
  ASSERT_FALSE(lookUps.empty());
  EXPECT_EQ(lookUps.back(), "lookup " + thrower);

  EXPECT_EQ(CleanUp(), 0);
  ExpectEveryServiceHolds(0);
  ExpectNoViolation();
}

TEST_F(PluginStartUp, SafeLookUpThatThrowsReachesTheHost) {
  shell.ThrowOn("IShDebugUtilities");

  EXPECT_THROW(Init(shell.Raw()), ShellLookUpFailure);
  EXPECT_EQ(ModuleCalls(), LookUpsOf(ServiceNames(0, 7)));

  CallLog::Get().Clear();
  EXPECT_EQ(CleanUp(), 0);
  EXPECT_EQ(ModuleCalls(),
            ReleasesOf({"IShSMPUtilities", "IShResourceUtilities", "IShFileUtilities",
                        "IShFileFormatUtilities", "IShUtilities", "IShNetworkUtilities"}));
  ExpectEveryServiceHolds(0);
}

TEST_F(PluginStartUp, UnloadWithoutCleanUpReleasesOnlyTheCountedServices) {
  // No memory service: no critical section is made, so none is left behind either.
  shell.Refuse("IShMemoryUtilities");
  ASSERT_EQ(Init(shell.Raw()), 0);
  CallLog::Get().Clear();

  {
    CallLog::HostCall call("unload");
    plugin.Unload();
  }

  Calls releases = ModuleCalls();
  std::sort(releases.begin(), releases.end());
  EXPECT_EQ(releases, ReleasesOf({"I3DShUtilities", "IShNetworkUtilities"}));
  EXPECT_EQ(shell.Service("I3DShUtilities").RefCount(), 1);
  EXPECT_EQ(shell.Service("IShNetworkUtilities").RefCount(), 1);
  EXPECT_EQ(shell.Service("IShUtilities").RefCount(), 2);
}

}  // namespace
}  // namespace binding_test
