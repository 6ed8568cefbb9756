// What the built plug-in shows its host: its dynamic symbols, the libraries it brings.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "hostsim/loading/PluginLoader.h"

namespace {

using hostsim::PluginLoader;

// The dynamic symbols that the file at `path` defines, each with nm's type letter.
std::map<std::string, char> DefinedDynamicSymbols(const std::string& path) {
  const std::string command = std::string(MC_NM) + " -D --defined-only " + path;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::map<std::string, char> symbols;
  if (!pipe) return symbols;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) symbols[name] = type[0];
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return symbols;
}

TEST(PluginExports, OnlyTheEntryPointsAndTheExceptionTypeInformation) {
  const std::map<std::string, char> symbols = DefinedDynamicSymbols(MC_PLUGIN_PATH);
  // The entry points as functions; TMCException's type information, type name and
  // virtual table as weak objects, which the loader merges with the host's.
  const std::map<std::string, char> expected = {
      {"MCDllInit", 'T'},          {"MCDllGetClassObject", 'T'}, {"MCDllCanUnloadNow", 'T'},
      {"MCDllCleanUp", 'T'},       {"_ZTI12TMCException", 'V'},  {"_ZTS12TMCException", 'V'},
      {"_ZTV12TMCException", 'V'},
  };
  EXPECT_EQ(symbols, expected);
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
