// Which file a run validates: a bare name in the current directory, the default beside
// mchost only where it exists.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tools/mchost/cli/PluginPath.h"

namespace {

namespace fs = std::filesystem;
using mchost::PluginPath;

class PluginPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("mchost-plugin-path-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(folder_ / "sub");
    for (const char* file : {"my_plugin.so", "sub/my_plugin.so"}) std::ofstream(folder_ / file);
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }

  fs::path previous_ = fs::current_path();
  fs::path folder_;
};

TEST_F(PluginPathTest, ABareNameIsLookedUpInTheCurrentDirectoryFirst) {
  const std::string here = (fs::path(".") / "my_plugin.so").string();
  EXPECT_EQ(PluginPath("my_plugin.so", ""), here);
  // Not here: the system's loader searches its own folders.
  EXPECT_EQ(PluginPath("libc.so.6", ""), "libc.so.6");
  // A path with a folder is taken as it is.
  EXPECT_EQ(PluginPath("sub/my_plugin.so", ""), "sub/my_plugin.so");
}

TEST_F(PluginPathTest, TheDefaultIsThePluginBesideMchostOnlyWhereItExists) {
  const std::string beside = (folder_ / "sub" / "my_plugin.so").string();
  EXPECT_EQ(PluginPath("", beside), beside);
  // An installed mchost has no plug-in beside it: the command line must name one.
  EXPECT_EQ(PluginPath("", (folder_ / "modeler_extension.so").string()), "");
}

}  // namespace
