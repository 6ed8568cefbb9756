// Every operation of the component interfaces sits at its slot of the table that the
// host calls through.
#include <gtest/gtest.h>

#include "abi/I3DExModule.h"
#include "abi/IChangeListener.h"
#include "abi/IExDataExchanger.h"
#include "abi/IMCClassFactory.h"
#include "abi/IMFExResponder.h"
#include "tests/support/VirtualSlot.h"

namespace {

// operation names the entry in failure messages; actual is the slot index SlotOf finds for the
// member function.
struct SlotCase {
  const char* operation;
  long actual;
};

// Each table lists the operations from slot 3 on, in slot order.
void ExpectFromSlotThree(std::initializer_list<SlotCase> cases) {
  // expected rises by one per entry, so the list order is the table order. A missing, extra or
  // moved declaration shifts every later slot, and each of those entries fails.
  long expected = 3;
  // The operation name is streamed so that a failure names the entry, not just two numbers.
  for (const SlotCase& c : cases) EXPECT_EQ(c.actual, expected++) << c.operation;
}

TEST(ComponentInterfaceSlots, ClassFactory) {
  // CreateInstance at slot 3, LockServer at 4.
  ExpectFromSlotThree({
      {"CreateInstance", SlotOf(&IMCClassFactory::CreateInstance)},
      {"LockServer", SlotOf(&IMCClassFactory::LockServer)},
  });
}

TEST(ComponentInterfaceSlots, DataExchanger) {
  using I = IExDataExchanger;
  // Fifteen operations, slots 3 through 17.
  ExpectFromSlotThree({
      {"Clone", SlotOf(&I::Clone)},
      {"IsEqual", SlotOf(&I::IsEqual)},
      {"GetParameter", SlotOf(&I::GetParameter)},
      {"SetParameter", SlotOf(&I::SetParameter)},
      {"GetExtensionDataBuffer", SlotOf(&I::GetExtensionDataBuffer)},
      {"ExtensionDataChanged", SlotOf(&I::ExtensionDataChanged)},
      {"HandleEvent", SlotOf(&I::HandleEvent)},
      {"SimpleHandleEvent", SlotOf(&I::SimpleHandleEvent)},
      {"GetUIHandler", SlotOf(&I::GetUIHandler)},
      {"GetResID", SlotOf(&I::GetResID)},
      {"GetMiniPartID", SlotOf(&I::GetMiniPartID)},
      {"OverridesMiniPartID", SlotOf(&I::OverridesMiniPartID)},
      {"InitComponent", SlotOf(&I::InitComponent)},
      {"CopyComponentExtraData", SlotOf(&I::CopyComponentExtraData)},
      {"GetParamsBufferSize", SlotOf(&I::GetParamsBufferSize)},
  });
}

TEST(ComponentInterfaceSlots, ResponderExtension) {
  using I = IMFExResponder;
  // Nine operations, slots 3 through 11.
  ExpectFromSlotThree({
      {"Receive", SlotOf(&I::Receive)},
      {"SelfMenuAction", SlotOf(&I::SelfMenuAction)},
      {"SelfPrepareMenus", SlotOf(&I::SelfPrepareMenus)},
      {"SelfKeyDown", SlotOf(&I::SelfKeyDown)},
      {"SelfKeyUp", SlotOf(&I::SelfKeyUp)},
      {"SelfToolAction", SlotOf(&I::SelfToolAction)},
      {"GetToolDropCandidate", SlotOf(&I::GetToolDropCandidate)},
      {"GetIndirectToolAction", SlotOf(&I::GetIndirectToolAction)},
      {"BecameFirstResponder", SlotOf(&I::BecameFirstResponder)},
  });
}

TEST(ComponentInterfaceSlots, Module) {
  using I = I3DExModule;
  // Twenty-three operations, slots 3 through 25: Initialize first, DocumentAttached last.
  ExpectFromSlotThree({
      {"Initialize", SlotOf(&I::Initialize)},
      {"Destroy", SlotOf(&I::Destroy)},
      {"Hydrate", SlotOf(&I::Hydrate)},
      {"Dehydrate", SlotOf(&I::Dehydrate)},
      {"Activate", SlotOf(&I::Activate)},
      {"Deactivate", SlotOf(&I::Deactivate)},
      {"Import", SlotOf(&I::Import)},
      {"BuildMenuBar", SlotOf(&I::BuildMenuBar)},
      {"GetPreferredRoom", SlotOf(&I::GetPreferredRoom)},
      {"WantsToBeInCurrentRoom", SlotOf(&I::WantsToBeInCurrentRoom)},
      {"SubModuleClosedMainWindow", SlotOf(&I::SubModuleClosedMainWindow)},
      {"SubModuleAboutToBeDestroyed", SlotOf(&I::SubModuleAboutToBeDestroyed)},
      {"SubModuleAboutToBeHydrated", SlotOf(&I::SubModuleAboutToBeHydrated)},
      {"HaveSubModuleActive", SlotOf(&I::HaveSubModuleActive)},
      {"AboutToCloseMainWindow", SlotOf(&I::AboutToCloseMainWindow)},
      {"SavesInNativeFormat", SlotOf(&I::SavesInNativeFormat)},
      {"GetToolBarsInfo", SlotOf(&I::GetToolBarsInfo)},
      {"AddTools", SlotOf(&I::AddTools)},
      {"GetDefaultPropertiesClient", SlotOf(&I::GetDefaultPropertiesClient)},
      {"GetPrefsBufferSize", SlotOf(&I::GetPrefsBufferSize)},
      {"GetMainToolInfo", SlotOf(&I::GetMainToolInfo)},
      {"IsToolBarActive", SlotOf(&I::IsToolBarActive)},
      {"DocumentAttached", SlotOf(&I::DocumentAttached)},
  });
}

TEST(ComponentInterfaceSlots, ChangeListener) {
  // A single operation, at slot 3.
  ExpectFromSlotThree({{"DataChanged", SlotOf(&IChangeListener::DataChanged)}});
}

}  // namespace
