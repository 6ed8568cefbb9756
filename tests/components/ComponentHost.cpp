/*
 * Starts the built plug-in with the simulated shell, checks after each test that it has left
 * nothing behind before cleaning it up, and creates modelers through its class factory.
 */
#include "ComponentHost.h"

void ComponentHostTest::SetUp() {
  ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
  ASSERT_EQ(plugin.Missing(), std::vector<std::string>{});
  // The refusal must come before MCDllInit so the module never sees the 3D utilities.
  if (!offerThreeDUtilities) shell.Refuse("I3DShUtilities");
  ASSERT_EQ(plugin.MCDllInit(shell.Raw()), 0);
  // Snapshot taken after start-up, so memory the module keeps from MCDllInit is not counted by
  // LiveSinceStartUp.
  startUpMemory_ = memory.Live();
  hostsim::CallLog::Get().Clear();
}

void ComponentHostTest::TearDown() {
  // If loading failed, SetUp already failed and there is no module to check or clean up.
  if (!plugin.Loaded()) return;
  EXPECT_EQ(CanUnloadNow(), 0);
  EXPECT_EQ(LiveSinceStartUp(), 0u) << "memory not handed back";
  EXPECT_EQ(hostsim::CallLog::Get().Violations(), std::vector<std::string>{});
  plugin.MCDllCleanUp();
}

int32_t ComponentHostTest::GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid,
                                          void** result) {
  return plugin.MCDllGetClassObject(classId, iid, result);
}

int32_t ComponentHostTest::CanUnloadNow() {
  return plugin.MCDllCanUnloadNow();
}

void ComponentHostTest::RefuseChangeChannel() {
  shell.ThreeD().SetChangeChannel(nullptr);
}

void* ComponentHostTest::CreateModeler(const hostsim::Guid& iid, void* outerObject) {
  void* factory = nullptr;
  EXPECT_EQ(GetClassObject(host::kCLSID_Modeler, host::kIID_IMCClassFactory, &factory),
            host::kNoErr);
  void* object = nullptr;
  EXPECT_EQ(hostsim::CallSlot<int32_t>(factory, host::kCreateInstance, outerObject, &iid, &object),
            host::kNoErr);
  host::Release(factory);
  EXPECT_NE(object, nullptr);
  // Clearing here keeps the factory's calls out of what each test inspects.
  hostsim::CallLog::Get().Clear();
  return object;
}
