// The modeler served on several host threads at once, through the built plug-in loaded
// as the host loads it and driven only through its exports and by slot.
//
// The host keeps the contract's one rule for threads: the module's objects are created
// and destroyed one at a time (the live-object count is a plain count), under the
// host's own lock. Everything else runs at once: initialising, using and destroying
// different modelers, each on the thread that holds it, reading the services that
// start-up stored on another thread, and handing a modeler from one thread to the next.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/ChangeChannel.h"
#include "hostsim/objects/Shell.h"
#include "tests/support/HostThreads.h"
#include "tools/mchost/session/ComponentInterfaces.h"

namespace {

using namespace hostsim::result_codes;
using namespace mchost;
using hostsim::CallSlot;

void* Query(void* object, const hostsim::Guid& iid) {
  void* face = nullptr;
  EXPECT_EQ(CallSlot<int32_t>(object, kQueryInterface, &iid, &face), kNoErr);
  return face;
}

// Modelers passed from one host thread to the next, in order.
class HandOver {
 public:
  void Put(void* modeler) {
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(modeler);
    }
    ready_.notify_one();
  }
  void* Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return !waiting_.empty(); });
    void* modeler = waiting_.front();
    waiting_.pop_front();
    return modeler;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<void*> waiting_;
};

class ModuleOnHostThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::CallLog::Get().Clear();
    ASSERT_TRUE(plugin_.Loaded()) << plugin_.Error();
    shell_.ThreeD().SetChangeChannel(&channel_);
    ASSERT_EQ(plugin_.MCDllInit(shell_.Raw()), kNoErr);
    for (const auto& entry : shell_.Memory().Live()) startUpMemory_.insert(entry.first);
  }

  // Nothing of the module alive, every registration undone, and after clean-up every
  // byte back but what start-up made, every reference given back, no violation.
  void TearDown() override {
    EXPECT_EQ(plugin_.MCDllCanUnloadNow(), 0);
    EXPECT_EQ(plugin_.MCDllCleanUp(), kNoErr);
    EXPECT_EQ(std::multiset<void*>(channel_.Added().begin(), channel_.Added().end()),
              std::multiset<void*>(channel_.Removed().begin(), channel_.Removed().end()));
    EXPECT_EQ(channel_.RefCount(), 1);
    for (hostsim::RecordingObject* service : shell_.Services())
      EXPECT_EQ(service->RefCount(), 1) << service->Name();
    std::set<void*> live;
    for (const auto& entry : shell_.Memory().Live()) live.insert(entry.first);
    EXPECT_EQ(live, startUpMemory_);
    EXPECT_EQ(hostsim::CallLog::Get().Violations(), std::vector<std::string>{});
  }

  // A new modeler's IMCUnknown, made under the host's creation lock.
  void* NewModeler() {
    const std::lock_guard lock(lifeCycle_);
    void* factory = nullptr;
    EXPECT_EQ(plugin_.MCDllGetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
    void* modeler = nullptr;
    EXPECT_EQ(CallSlot<int32_t>(factory, kCreateInstance, nullptr, &kIID_IMCUnknown, &modeler),
              kNoErr);
    EXPECT_EQ(CallSlot<uint32_t>(factory, kRelease), 0u);
    return modeler;
  }

  // The modeler's last reference given back under the same lock.
  void ReleaseModeler(void* modeler) {
    const std::lock_guard lock(lifeCycle_);
    EXPECT_EQ(CallSlot<uint32_t>(modeler, kRelease), 0u);
  }

  // A modeler's life between creation and release: registered with the change channel,
  // asked through three of its interfaces, unregistered.
  static void Serve(void* modeler) {
    void* module = Query(modeler, kIID_I3DExModule);
    void* exchanger = Query(modeler, kIID_IExDataExchanger);
    void* responder = Query(modeler, kIID_IMFExResponder);
    EXPECT_EQ(CallSlot<int32_t>(module, kInitialize, nullptr), kNoErr);
    EXPECT_EQ(CallSlot<int16_t>(exchanger, kGetResID), 999);
    EXPECT_EQ(CallSlot<uint32_t>(module, kGetPrefsBufferSize), 4u);
    CallSlot<void>(responder, kBecameFirstResponder, uint8_t{1});
    EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
    EXPECT_EQ(CallSlot<uint32_t>(responder, kRelease), 3u);
    EXPECT_EQ(CallSlot<uint32_t>(exchanger, kRelease), 2u);
    EXPECT_EQ(CallSlot<uint32_t>(module, kRelease), 1u);
  }

 private:
  // Declared before the plug-in, whose unload-time destructors may call the services.
  hostsim::ChangeChannel channel_;
  hostsim::Shell shell_;
  hostsim::PluginLoader plugin_{MC_PLUGIN_PATH};
  std::mutex lifeCycle_;
  std::set<void*> startUpMemory_;
};

TEST_F(ModuleOnHostThreads, EachThreadServesModelersOfItsOwn) {
  test_support::RunOnThreads(4, [&](int) {
    for (int round = 0; round < 100; ++round) {
      void* modeler = NewModeler();
      Serve(modeler);
      ReleaseModeler(modeler);
    }
  });
}

TEST_F(ModuleOnHostThreads, ModelersAreCreatedUsedAndReleasedOnThreeThreads) {
  constexpr int kModelers = 300;
  HandOver toUse;
  HandOver toRelease;
  test_support::RunOnThreads(3, [&](int stage) {
    for (int made = 0; made < kModelers; ++made) {
      if (stage == 0) toUse.Put(NewModeler());
      if (stage == 1) {
        void* modeler = toUse.Take();
        Serve(modeler);
        toRelease.Put(modeler);
      }
      if (stage == 2) ReleaseModeler(toRelease.Take());
    }
  });
}

}  // namespace
