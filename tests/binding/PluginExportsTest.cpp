// What the built plug-in shows its host: its dynamic symbols, the libraries it brings.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "hostsim/PluginLoader.h"

namespace {

using hostsim::PluginLoader;

// The names of the dynamic symbols that the file at `path` defines.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  const std::string command = std::string(MC_NM) + " -D --defined-only " + path;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::set<std::string> names;
  if (!pipe) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return names;
}

TEST(PluginExports, OnlyTheEntryPointsAndTheExceptionTypeInformation) {
  const std::set<std::string> allowed = {
      "MCDllInit",          "MCDllGetClassObject", "MCDllCanUnloadNow",  "MCDllCleanUp",
      "_ZTI12TMCException", "_ZTS12TMCException",  "_ZTV12TMCException",
  };
  const std::set<std::string> symbols = DefinedDynamicSymbols(MC_PLUGIN_PATH);
  for (const std::string& symbol : symbols) EXPECT_TRUE(allowed.count(symbol)) << symbol;
  for (const char* required :
       {"MCDllInit", "MCDllGetClassObject", "MCDllCanUnloadNow", "MCDllCleanUp"})
    EXPECT_TRUE(symbols.count(required)) << required;
}

TEST(PluginExports, CryptoGlobalsAreLoadedWithThePlugin) {
  PluginLoader plugin(MC_PLUGIN_PATH);
  ASSERT_TRUE(plugin.Loaded()) << plugin.Error();
  const auto* defaultChannel =
      static_cast<const std::string*>(plugin.Symbol("_ZN8CryptoPP15DEFAULT_CHANNELB5cxx11E"));
  const auto* aadChannel =
      static_cast<const std::string*>(plugin.Symbol("_ZN8CryptoPP11AAD_CHANNELB5cxx11E"));
  ASSERT_NE(defaultChannel, nullptr);
  ASSERT_NE(aadChannel, nullptr);
  EXPECT_EQ(*defaultChannel, "");
  EXPECT_EQ(*aadChannel, "AAD");
  EXPECT_NE(plugin.Symbol("_ZN8CryptoPP20g_nullNameValuePairsE"), nullptr);
}

TEST(PluginLoading, MissingEntryPointsAreReportedNotFatal) {
  PluginLoader library(MC_LIBRARY_WITHOUT_ENTRY_POINTS);
  ASSERT_TRUE(library.Loaded()) << library.Error();
  EXPECT_EQ(library.Missing(), (std::vector<std::string>{"MCDllInit", "MCDllGetClassObject",
                                                         "MCDllCanUnloadNow", "MCDllCleanUp"}));
  EXPECT_EQ(library.MCDllInit, nullptr);

  PluginLoader absent("/nonexistent/modeler_extension.so");
  EXPECT_FALSE(absent.Loaded());
  EXPECT_FALSE(absent.Error().empty());
}

}  // namespace
