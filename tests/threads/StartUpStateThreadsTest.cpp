// The module's start-up state as several host threads see it: the module is started on
// one thread, then worker threads read what start-up stored and take turns in its
// critical sections, all at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "MCCore/PublicAPI/MCSMP.h"
#include "binding/EntryPoints.h"
#include "binding/HostServices.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/Shell.h"
#include "tests/support/HostThreads.h"

namespace {

using test_support::RunOnThreads;

constexpr int kThreads = 4;

// What start-up stored, as one thread reads it.
struct StartUpState {
  int32_t processors;
  uintptr_t tlsIndex;
  uintptr_t isInMainSMPProcessIndex;
  MCBoolean renderingNode;
  void* memory;
  void* threeD;
  TMCCriticalSection* atomicExchange;
  TMCCriticalSection* localStorage;

  static StartUpState Read() {
    return {gNumberOfProcessors, gTLSIndex,         gIsInMainSMPProcessTLSIndex,
            gIsRenderingNode,    gMemoryUtilities,  gShell3DUtilities.Get(),
            gAtomicExchangeCS,   gMacLocalStorageCS};
  }
  bool operator==(const StartUpState&) const = default;
};

class StartedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::CallLog::Get().Clear();
    shell.SMP().SetIndexAddresses(&tlsIndex_, &isInMainSMPProcessIndex_);
    shell.ThreeD().SetRenderingNode(1);
    ASSERT_EQ(MCDllInit(static_cast<IMCUnknown*>(shell.Raw())), kNoErr);
    ASSERT_NE(gAtomicExchangeCS, nullptr);
    ASSERT_NE(gMacLocalStorageCS, nullptr);
  }
  void TearDown() override {
    MCDllCleanUp();
    EXPECT_EQ(hostsim::CallLog::Get().Violations(), std::vector<std::string>{});
  }

  hostsim::Shell shell;

 private:
  uintptr_t tlsIndex_ = 0x7154;
  uintptr_t isInMainSMPProcessIndex_ = 0x3A1;
};

// Every worker sees what start-up stored, and counts under both critical sections,
// entering the first one twice: no count is lost, and ThreadSanitizer sees the sections
// order the counting.
TEST_F(StartedModule, WorkersReadTheStateAndCountUnderTheCriticalSections) {
  const StartUpState stored = StartUpState::Read();
  EXPECT_EQ(stored.tlsIndex, 0x7154u);
  EXPECT_EQ(stored.isInMainSMPProcessIndex, 0x3A1u);
  EXPECT_EQ(stored.renderingNode, 1);
  EXPECT_GT(stored.processors, 0);

  constexpr int kRounds = 20000;
  int count = 0;
  RunOnThreads(kThreads, [&](int) {
    EXPECT_EQ(StartUpState::Read(), stored);
    for (int round = 0; round < kRounds; ++round) {
      gAtomicExchangeCS->Enter();
      gMacLocalStorageCS->Enter();
      gAtomicExchangeCS->Enter();
      ++count;
      gAtomicExchangeCS->Leave();
      gMacLocalStorageCS->Leave();
      gAtomicExchangeCS->Leave();
    }
  });
  EXPECT_EQ(count, kThreads * kRounds);
}

// A thread that has entered twice keeps every other thread out until it has left twice.
TEST_F(StartedModule, AHolderKeepsOthersOutUntilItsLastLeave) {
  using namespace std::chrono_literals;
  TMCCriticalSection& section = *gAtomicExchangeCS;
  std::atomic<bool> entered{false};

  section.Enter();
  section.Enter();
  std::thread other([&] {
    section.Enter();
    entered = true;
    section.Leave();
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(entered) << "entered while the section was held twice";
  section.Leave();
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(entered) << "entered while the section was still held once";
  section.Leave();
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
