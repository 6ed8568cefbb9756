#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fuzz/LoadedImage.h"

namespace {

class LoadedImageTest : public ::testing::Test {
 protected:
  // The library's function `name`; a failed test when it has none.
  template <class F>
  F* Function(const char* name) {
    auto* function = reinterpret_cast<F*>(dlsym(library_, name));
    if (!function) throw std::runtime_error(std::string("the sample lacks ") + name);
    return function;
  }

  void* library_ = dlopen(MC_SAMPLE_PATH, RTLD_NOW | RTLD_LOCAL);
};

TEST_F(LoadedImageTest, WritesBackTheStateTheLoadLeft) {
  ASSERT_NE(library_, nullptr) << dlerror();
  const LoadedImage image(library_);
  Function<void()>("ChangeState")();
  ASSERT_EQ(Function<int()>("Initialised")(), 99);
  image.Restore();
  EXPECT_EQ(Function<int()>("Initialised")(), 7);
  EXPECT_EQ(Function<int()>("Zeroed")(), 0);
}

// Written back, its guard would have it built again over the first, whose memory would
// leak (LeakSanitizer fails the test at its exit) and whose text would move.
TEST_F(LoadedImageTest, KeepsAStaticBuiltOnItsFirstUseAfterward) {
  ASSERT_NE(library_, nullptr) << dlerror();
  const LoadedImage image(library_);
  const char* built = Function<const char*()>("BuiltOnFirstUse")();
  image.Restore();
  EXPECT_EQ(Function<const char*()>("BuiltOnFirstUse")(), built);
  EXPECT_EQ(std::string(built), std::string(64, 'b'));
}

}  // namespace
