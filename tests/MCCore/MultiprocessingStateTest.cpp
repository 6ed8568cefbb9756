// The multiprocessing state: processor count, host indices, critical sections and the
// per-thread storage table, against the recording SMP and memory services.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCSMP.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"
#include "hostsim/objects/SMPService.h"
#include "platform/posix/ProcessorCountForTesting.h"

namespace {

using hostsim::CallLog;
using hostsim::MemoryService;
using hostsim::SMPService;
using Calls = std::vector<std::string>;

// SetUp lends both services; TearDown calls TerminateSMP before withdrawing them, so the frees
// made at termination still reach the memory service and count towards the violation check.
class MultiprocessingState : public ::testing::Test {
 protected:
  void SetUp() override {
    CallLog::Get().Clear();
    gMemoryUtilities = static_cast<IShMemoryUtilities*>(memory.Raw());
    gShellSMPUtilities = static_cast<IShSMPUtilities*>(smp.Raw());
  }
  void TearDown() override {
    TerminateSMP();
    gMemoryUtilities = nullptr;
    gShellSMPUtilities = nullptr;
    EXPECT_EQ(CallLog::Get().Violations(), Calls{});
  }

  MemoryService memory;
  SMPService smp;
};

// `askSystem` is passed to InitSMP, `systemReady` sets what the MP layer reports about its own
// initialization, and `countsProcessors` is the expected outcome.
struct CountCase {
  const char* name;
  MCBoolean askSystem;
  bool systemReady;
  bool countsProcessors;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.name;
}

class ProcessorCount : public MultiprocessingState,
                       public ::testing::WithParamInterface<CountCase> {};

// The three branches; the name generator turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Branches, ProcessorCount,
                         ::testing::Values(CountCase{"AskedAndReady", true, true, true},
                                           CountCase{"AskedButNotReady", true, false, false},
                                           CountCase{"NotAsked", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ProcessorCount, AsksTheSystemOnlyWhenToldAndReady) {
  const CountCase& c = GetParam();
  MPForceNotFullyInitializedForTesting(!c.systemReady);
  // Starting from -1 means a 0 afterwards proves InitSMP wrote the count rather than left it.
  gNumberOfProcessors = -1;

  InitSMP(c.askSystem);

  EXPECT_EQ(gNumberOfProcessors, c.countsProcessors ? sysconf(_SC_NPROCESSORS_ONLN) : 0);
  // Readiness is queried once exactly when the system is asked; the processor count is taken only
  // if it is also ready, e.g. AskedButNotReady: one readiness query, no count, 0 processors.
  EXPECT_EQ(MPCallsForTesting().isFullyInitialized, c.askSystem ? 1 : 0);
  EXPECT_EQ(MPCallsForTesting().processorsScheduled, c.countsProcessors ? 1 : 0);
}

TEST_F(MultiprocessingState, CopiesTheHostIndicesByValue) {
  uintptr_t tlsIndex = 0x1234, mainIndex = 0x5678;
  smp.SetIndexAddresses(&tlsIndex, &mainIndex);

  InitSMP(true);
  // Clearing the host variables after InitSMP shows the globals hold copies: they keep 0x1234 and
  // 0x5678. TerminateSMP then zeroes only gTLSIndex.
  tlsIndex = mainIndex = 0;

  EXPECT_EQ(gTLSIndex, 0x1234u);
  EXPECT_EQ(gIsInMainSMPProcessTLSIndex, 0x5678u);
  TerminateSMP();
  EXPECT_EQ(gTLSIndex, 0u);
  EXPECT_EQ(gIsInMainSMPProcessTLSIndex, 0x5678u);
}

// The service hands out null index addresses here: the prior gTLSIndex of 5 survives while the
// main-process index becomes 0, and both getters are called once, in this order.
TEST_F(MultiprocessingState, NullIndexAddressesKeepTheTLSIndexAndClearTheOther) {
  gTLSIndex = 5;
  gIsInMainSMPProcessTLSIndex = 6;

  InitSMP(true);

  EXPECT_EQ(gTLSIndex, 5u);
  EXPECT_EQ(gIsInMainSMPProcessTLSIndex, 0u);
  EXPECT_EQ(CallLog::Get().Names("IShSMPUtilities"),
            (Calls{"IShSMPUtilities.GetTLSIndexPtr",
                   "IShSMPUtilities.GetIsInMainSMPProcessTLSIndexPtr"}));
}

// Without the SMP service no index getter is called, yet the critical sections are still allocated
// because memory is available.
TEST_F(MultiprocessingState, WithoutSMPServiceNoIndexIsAskedButCriticalSectionsAreMade) {
  gShellSMPUtilities = nullptr;

  InitSMP(true);

  EXPECT_EQ(gTLSIndex, 0u);
  EXPECT_EQ(gIsInMainSMPProcessTLSIndex, 0u);
  EXPECT_NE(gAtomicExchangeCS, nullptr);
  EXPECT_NE(gMacLocalStorageCS, nullptr);
  EXPECT_EQ(CallLog::Get().Names("IShSMPUtilities"), Calls{});
}

// The addresses that the memory service's calls named `operation` carried, in order.
Calls AddressesOf(const std::string& operation) {
  Calls addresses;
  for (const hostsim::CallRecord& call : CallLog::Get().Calls()) {
    if (call.operation != operation) continue;
    // A detail of the form "arguments -> result" yields the text after the arrow (the returned
    // address); a detail without an arrow, such as a free's argument, is taken whole.
    const size_t arrow = call.detail.find("-> ");
    addresses.push_back(arrow == std::string::npos ? call.detail : call.detail.substr(arrow + 3));
  }
  return addresses;
}

// Formats with %p so the text can be compared with the addresses in the call log.
std::string Address(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

// The atomic-exchange section is allocated first and freed first, each as object memory of
// sizeof(TMCCriticalSection).
TEST_F(MultiprocessingState, CriticalSectionsAreMadeAndDestroyedInTheSameOrder) {
  InitSMP(true);
  const Calls made = {Address(gAtomicExchangeCS), Address(gMacLocalStorageCS)};
  EXPECT_EQ(AddressesOf("AllocateObjectMemory"), made);
  EXPECT_EQ(memory.Live().at(gAtomicExchangeCS).size, sizeof(TMCCriticalSection));

  TerminateSMP();

  EXPECT_EQ(AddressesOf("FreeObjectMemory"), made);
  EXPECT_EQ(gAtomicExchangeCS, nullptr);
  EXPECT_EQ(gMacLocalStorageCS, nullptr);
  EXPECT_TRUE(memory.Live().empty());
}

// With no memory service no section is made, and TerminateSMP then makes no memory call at all.
TEST_F(MultiprocessingState, WithoutMemoryNoCriticalSectionAndNoCallAtTermination) {
  gMemoryUtilities = nullptr;

  InitSMP(true);
  EXPECT_EQ(gAtomicExchangeCS, nullptr);
  EXPECT_EQ(gMacLocalStorageCS, nullptr);
  TerminateSMP();

  EXPECT_EQ(CallLog::Get().Names("IShMemoryUtilities"), Calls{});
}

TEST_F(MultiprocessingState, TheStorageTableIsFreedBeforeTheCriticalSections) {
  InitSMP(true);
  const Calls sections = {Address(gAtomicExchangeCS), Address(gMacLocalStorageCS)};
  // SetElemCount(3) gives the table an element block; the log is cleared afterwards so only
  // termination's calls remain.
  gAllMacLocalStorage = new TMCArray<MacLocalStorageData>;
  ASSERT_NE(gAllMacLocalStorage, nullptr);
  ASSERT_TRUE(gAllMacLocalStorage->SetElemCount(3));
  const std::string table = Address(gAllMacLocalStorage);
  const std::string elements = Address(gAllMacLocalStorage->fData);
  CallLog::Get().Clear();

  TerminateSMP();

  // Termination frees the element block first, then the table object, then the two sections in
  // creation order.
  EXPECT_EQ(CallLog::Get().Names(),
            (Calls{"IShMemoryUtilities.FreeBlock", "IShMemoryUtilities.FreeObjectMemory",
                   "IShMemoryUtilities.FreeObjectMemory", "IShMemoryUtilities.FreeObjectMemory"}));
  EXPECT_EQ(AddressesOf("FreeBlock"), Calls{elements});
  EXPECT_EQ(AddressesOf("FreeObjectMemory"), (Calls{table, sections[0], sections[1]}));
  EXPECT_EQ(gAllMacLocalStorage, nullptr);
  EXPECT_TRUE(memory.Live().empty());
}

}  // namespace
