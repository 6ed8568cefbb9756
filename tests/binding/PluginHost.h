// A host for one scenario: the recording shell and the built plug-in, loaded with dlopen
// and driven only through its exports and the shell's tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostsim/loading/Harness.h"
#include "hostsim/objects/CallLog.h"

namespace binding_test {

class PluginHost : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::CallLog::Get().Clear();
    ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
    ASSERT_NE(plugin.MCDllInit, nullptr);
    ASSERT_NE(plugin.MCDllCanUnloadNow, nullptr);
    ASSERT_NE(plugin.MCDllCleanUp, nullptr);
  }

  int32_t Init(void* shellObject) {
    hostsim::CallLog::HostCall call("MCDllInit");
    return plugin.MCDllInit(shellObject);
  }
  int32_t CleanUp() {
    hostsim::CallLog::HostCall call("MCDllCleanUp");
    return plugin.MCDllCleanUp();
  }

  // The calls the module made into the host, "object.operation", with each look-up
  // written as "lookup" and the interface name.
  static std::vector<std::string> ModuleCalls();
  // ModuleCalls() limited to one operation.
  static std::vector<std::string> ModuleCalls(const std::string& operation);

  hostsim::Harness host;
  hostsim::Shell& shell = host.Shell();
  hostsim::PluginLoader& plugin = host.Load(MC_PLUGIN_PATH);
};

// "lookup NAME" for each name; "NAME.Release" for each name.
std::vector<std::string> LookUpsOf(const std::vector<std::string>& names);
std::vector<std::string> ReleasesOf(const std::vector<std::string>& names);

// The interface names of kServiceTable from `first` to before `last`.
std::vector<std::string> ServiceNames(size_t first, size_t last);

}  // namespace binding_test
