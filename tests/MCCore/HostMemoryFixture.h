// A test fixture whose framework memory comes from the simulated host's memory service,
// and which fails the test on a leak, a double free or any other violation it saw.
#pragma once

#include <gtest/gtest.h>

#include "MCCore/PublicAPI/HostMemory.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"

class HostMemoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::CallLog::Get().Clear();
    gMemoryUtilities = static_cast<IShMemoryUtilities*>(memory.Raw());
  }
  void TearDown() override {
    EXPECT_TRUE(memory.Live().empty()) << memory.Live().size() << " allocations leaked";
    EXPECT_TRUE(hostsim::CallLog::Get().Violations().empty())
        << hostsim::CallLog::Get().Violations().front();
    gMemoryUtilities = nullptr;
  }

  hostsim::MemoryService memory;
};
