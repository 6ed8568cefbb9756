// Several host threads at once, for the tests where the host calls the module from more
// than one thread.
#pragma once

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace test_support {

// Runs `work(index)` for each index below `count`, each on a thread of its own. The
// threads start their work together, so that as much of it as the machine allows runs
// at the same time; returns when every thread has ended.
inline void RunOnThreads(int count, const std::function<void(int)>& work) {
  std::latch start(count);
  std::vector<std::thread> threads;
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      start.arrive_and_wait();
      work(index);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace test_support
