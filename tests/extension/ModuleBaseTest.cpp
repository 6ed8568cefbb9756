// What only a module author reaches: the module base's own Release and its menu-bar hook.
#include <gtest/gtest.h>

#include "extension/PublicAPI/BasicModule.h"

namespace {

// A module that supplies what the base leaves abstract, reaches the base's own Release
// by name, and counts the calls of its menu-bar hook, whose answer is ignored.
class TMenuModule : public TBasicModule {
 public:
  uint32_t Release() override { return TBasicModule::Release(); }
  using TBasicModule::BuildMenuBar;
  MCErr BuildMenuBar() override {
    ++hookCalls;
    return kErrFailed;
  }
  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}

  int hookCalls = 0;
};

TEST(ModuleBase, ReleaseOfTheBaseAlwaysThrows) {
  TMenuModule module;
  try {
    module.Release();
    FAIL() << "no exception";
  } catch (const TMCException& e) {
    EXPECT_EQ(e.fError, kErrFailed);
    EXPECT_STREQ(e.fFile, "BasicModule.cpp");
    EXPECT_EQ(e.fLine, 65);
  }
  EXPECT_EQ(module.AddRef(), 2u) << "the count was not touched";
}

TEST(ModuleBase, MenuBarGoesThroughTheDerivedHookOnce) {
  TMenuModule module;
  I3DExModule& asModule = module;
  EXPECT_EQ(asModule.BuildMenuBar(nullptr), kNoErr);
  EXPECT_EQ(module.hookCalls, 1);
}

}  // namespace
