// Several host threads at once, for the tests where the host calls the module from more
// than one thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

// A gate that opens when `count` threads have come to it: each waits there until the
// last one arrives.
//
// Not std::latch: where the platform has no futex (MinGW's libstdc++ 12), its wait
// reads a counter and then sleeps on a condition variable that the last arrival
// notifies without taking that variable's mutex, so a notification that falls between
// the two is lost and the waiter sleeps for ever. Under Wine the thread tests hung so at
// their start about one run in ten. Here the count is read and the wait begun under one
// mutex, which the last arrival takes to open the gate.
class StartGate {
 public:
  explicit StartGate(int count) : missing_(count) {}
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // Counts this thread as arrived; returns once every thread has.
  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--missing_ == 0) {
      opened_.notify_all();
      return;
    }
    opened_.wait(lock, [this] { return missing_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  int missing_;
};

// Runs `work(index)` for each index below `count`, each on a thread of its own. The
// threads start their work together, so that as much of it as the machine allows runs
// at the same time; returns when every thread has ended.
inline void RunOnThreads(int count, const std::function<void(int)>& work) {
  StartGate start(count);
  std::vector<std::thread> threads;
  for (int index = 0; index < count; ++index) {
    threads.emplace_back([&, index] {
      start.ArriveAndWait();
      work(index);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace test_support
