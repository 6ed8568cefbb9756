// The service globals and the rendering-node flag as the module sees them after start-up.
#include <gtest/gtest.h>

#include "MCCore/PublicAPI/MCSMP.h"
#include "binding/HostServices.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/Shell.h"

namespace {

using hostsim::CallLog;
using hostsim::Shell;

IMCUnknown* AsUnknown(Shell& shell) {
  // Hands the init functions the shell's raw object, typed as the identity interface they take.
  return static_cast<IMCUnknown*>(shell.Raw());
}

TEST(HostServicesState, NullShellLeavesEveryGlobalAsItWas) {
  // Set to 42 first, so any write during a null-shell start-up would show. Every other global is
  // expected to stay empty.
  gNumberOfProcessors = 42;

  InitSafeUtilities(nullptr);
  InitImagesUtilities(nullptr);
  Init3DUtilities(nullptr);

  EXPECT_EQ(gNumberOfProcessors, 42);
  EXPECT_EQ(gShellUtilities, nullptr);
  EXPECT_EQ(gMemoryUtilities, nullptr);
  EXPECT_EQ(gNetworkUtilities.Get(), nullptr);
  EXPECT_EQ(gShell3DUtilities.Get(), nullptr);
  EXPECT_EQ(gAtomicExchangeCS, nullptr);
  EXPECT_FALSE(gIsRenderingNode);
}

TEST(HostServicesState, GlobalsHoldTheShellsServicesUntilCleanUp) {
  Shell shell;
  // The refused look-up leaves gFileUtilities null, while the services the shell does offer are
  // stored.
  shell.Refuse("IShFileUtilities");

  InitSafeUtilities(AsUnknown(shell));
  // Addresses are compared, so each global must hold the shell's own object.
  EXPECT_EQ(static_cast<void*>(gShellUtilities), shell.Service("IShUtilities").Raw());
  EXPECT_EQ(static_cast<void*>(gMemoryUtilities), shell.Memory().Raw());
  EXPECT_EQ(static_cast<void*>(gNetworkUtilities.Get()),
            shell.Service("IShNetworkUtilities").Raw());
  EXPECT_EQ(gFileUtilities, nullptr);
  // After clean-up, each of these globals is null again.
  CleanUpSafeUtilities();

  EXPECT_EQ(gShellUtilities, nullptr);
  EXPECT_EQ(gMemoryUtilities, nullptr);
  EXPECT_EQ(gNetworkUtilities.Get(), nullptr);
}

// answer is the byte the shell reports from its rendering-node query; stored is what
// gIsRenderingNode must then hold.
struct RenderingNodeCase {
  const char* name;
  bool offersThreeD;
  unsigned char answer;
  MCBoolean stored;
};

void PrintTo(const RenderingNodeCase& c, std::ostream* out) {
  *out << c.name;
}

class RenderingNode : public ::testing::TestWithParam<RenderingNodeCase> {};

// AnyNonZeroByte expects 0x80 stored as 0x80, so the byte is kept as given rather than turned into
// 1. No3DUtilities expects 0 because the question is never asked.
INSTANTIATE_TEST_SUITE_P(Answers, RenderingNode,
                         ::testing::Values(RenderingNodeCase{"Node", true, 1, 1},
                                           RenderingNodeCase{"NotANode", true, 0, 0},
                                           RenderingNodeCase{"AnyNonZeroByte", true, 0x80, 0x80},
                                           RenderingNodeCase{"No3DUtilities", false, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RenderingNode, StoresTheAnswerOfThe3DUtilities) {
  const RenderingNodeCase& c = GetParam();
  Shell shell;
  shell.ThreeD().SetRenderingNode(c.answer);
  if (!c.offersThreeD) shell.Refuse("I3DShUtilities");
  // Clearing the log leaves only the calls that Init3DUtilities makes.
  CallLog::Get().Clear();

  Init3DUtilities(AsUnknown(shell));

  EXPECT_EQ(gIsRenderingNode, c.stored);
  // One call on the 3D utilities when they are offered, none when they are refused.
  EXPECT_EQ(CallLog::Get().Names("I3DShUtilities").size(), c.offersThreeD ? 1u : 0u);
  Cleanup3DUtilities();
}

}  // namespace
