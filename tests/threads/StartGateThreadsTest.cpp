// The gate that starts the host threads of these tests together: it holds each thread
// until the last arrives, and it lets every thread through, however often it is used.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/HostThreads.h"

namespace {

using test_support::StartGate;

TEST(StartGate, HoldsEveryThreadUntilTheLastArrives) {
  StartGate gate(3);
  std::atomic<int> through{0};
  std::thread first([&] {
    gate.ArriveAndWait();
    ++through;
  });
  std::thread second([&] {
    gate.ArriveAndWait();
    ++through;
  });
  // However loaded the machine, a gate that opened early shows it here or not at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(through, 0);
  gate.ArriveAndWait();
  first.join();
  second.join();
  EXPECT_EQ(through, 2);
}

// A wake-up lost at a gate leaves a thread waiting there for ever: this test then hangs
// until its time limit ends it. Six threads pass a row of gates in step, so that at each
// gate the last arrival races the others' waits. Built on the standard latch of MinGW's
// library, which loses such wake-ups, it hung in each of ten runs under Wine.
TEST(StartGate, LetsEveryThreadThroughGateAfterGate) {
  constexpr int kGates = 1000;
  constexpr int kThreads = 6;
  std::vector<std::unique_ptr<StartGate>> gates;
  for (int gate = 0; gate < kGates; ++gate) gates.push_back(std::make_unique<StartGate>(kThreads));
  std::atomic<int> passed{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&] {
      for (const auto& gate : gates) {
        gate->ArriveAndWait();
        ++passed;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(passed, kGates * kThreads);
}

}  // namespace
