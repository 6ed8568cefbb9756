// A plug-in that crashes or hangs: mchost reports the host call that was running and the
// plug-in's stack, from the function it stopped in to mchost's call into it, named from
// the plug-in's symbols and debug information (mchost.exe under Wine too).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/reports/Report.h"

namespace {

std::string Output(const mchost::ChildResult& result) {
  std::string text;
  for (const std::string& line : result.lines) text += line + "\n";
  return text;
}

TEST(BrokenStackTest, ACrashAndAHangShowThePluginsFunctionsAndLines) {
  const struct {
    const char* plugin;
    int exit;
    std::vector<const char*> lines;  // patterns, each found in a line of the output
  } kCases[] = {
      {MC_BROKEN_CRASH,
       mchost::kExitCrashed,
       {"^  FAIL  the plug-in runs the scenario without crashing: expected the scenario's end, "
        "actual .* during host: I3DExModule::GetPrefsBufferSize$",
#if !defined(__SANITIZE_ADDRESS__)
        // A sanitizer build stops the plug-in at the bad load itself, before any signal,
        // so it has no stack.
        "^        #0 non-virtual thunk to \\(anonymous namespace\\)::TBrokenModeler::"
        "GetPrefsBufferSize\\(\\) const"
#if !defined(_WIN32)
        // Wine's DbgHelp has lines only for the functions that the debug information
        // describes, and a thunk that GCC fills with the function's body is none.
        " at .*plugins/BrokenModeler\\.cpp:[0-9]+"
#endif
        " \\(broken_Crash\\.(so|dll)\\+0x[0-9a-f]+\\)$",
        "^        #1 mchost's call into the plug-in \\(mchost(\\.exe)?\\+0x[0-9a-f]+\\)$"
#endif
       }},
      {MC_BROKEN_HANG,
       mchost::kExitHung,
       {"^  FAIL  the plug-in answers every host call in time: expected an answer within 2000 "
        "ms, actual no answer within 2000 ms during host: I3DExModule::Hydrate$",
        "^        #[0-9]+ \\(anonymous namespace\\)::WaitForever\\(\\) at .+:[0-9]+ "
        "\\(broken_Hang\\.(so|dll)\\+0x[0-9a-f]+\\)$",
        // A frame at its line in the plug-in's source (the wait's own line may be in the
        // standard library's header, where the sleep was inlined).
        "plugins[/\\\\]BrokenModeler\\.cpp:[0-9]+ \\(broken_Hang\\.(so|dll)\\+0x[0-9a-f]+\\)$",
        "^        #[0-9]+ .*\\(anonymous namespace\\)::TBrokenModeler::Hydrate\\(\\) ",
        "^        #[0-9]+ mchost's call into the plug-in \\(mchost(\\.exe)?\\+0x[0-9a-f]+\\)$"}},
  };
  for (const auto& c : kCases) {
    // Time enough for the scenario on a loaded machine where the plug-in crashes, and no
    // more than needed where it hangs.
    const char* timeout = c.exit == mchost::kExitHung ? "2000" : "60000";
    mchost::ChildResult result = mchost::RunChild(
        MCHOST_PATH, {"--timeout-ms", timeout, "--scenario", "conversation", c.plugin}, 300000);
    EXPECT_EQ(result.code, c.exit) << Output(result);
    for (const char* pattern : c.lines) {
      const std::regex expected(pattern);
      EXPECT_TRUE(
          std::any_of(result.lines.begin(), result.lines.end(),
                      [&](const std::string& line) { return std::regex_search(line, expected); }))
          << c.plugin << ": no line like: " << pattern << "\n"
          << Output(result);
    }
  }
}

// A component released from its own Destroy is gone while the host still holds it. Once
// the host's memory service has gone (clean-up while it lives), the host's Release reaches
// what the component's destruction left in its table: the runtime's handler of abstract
// operations (libstdc++'s ends the process with a message; the DLL's throws
// kErrPureVirtualCall). mchost names the fault either way. The runtime's message is shown
// under the scenario; the same message and stack of a second run are named, and the end
// counts them.
TEST(BrokenStackTest, AComponentReleasedFromItsOwnDestroyIsNamedAndItsOutputPrintedOnce) {
  const std::string plugin =
      std::string(MC_BROKEN_PLUGIN_DIR) + "/broken_ReleaseInDestroy" + MC_PLUGIN_SUFFIX;
  mchost::ChildResult result = mchost::RunChild(
      MCHOST_PATH,
      {"--timeout-ms", "60000", "--repeat", "2", "--scenario", "cleanup-while-alive", plugin},
      300000);
  const std::string run1 = "\\[cleanup-while-alive run 1\\]";
  std::vector<std::string> lines = {
#if defined(_WIN32)
    "^  FAIL  the last Release of the component after clean-up: expected 0, actual threw "
    "TMCException 0x80010003 \\(kErrPureVirtualCall: the component was used after it was "
    "destroyed\\)$",
#else
    "^  FAIL  the plug-in runs the scenario without crashing: .* during host: Release\\(the "
    "component\\): the component was used after it was destroyed",
    "^  stderr  pure virtual method called$",
    "^  stderr  the same 2 lines as in " + run1 + "$",
    "^        the same stack as in " + run1 + "$",
    "^  the standard error of " + run1 + " \\(2 lines\\), printed in 2 scenarios: " +
        "cleanup-while-alive run 1, cleanup-while-alive run 2$",
    "^  the stack of " + run1 + ", printed in 2 scenarios",
#endif
  };
  for (const std::string& pattern : lines) {
    const std::regex expected(pattern);
    EXPECT_EQ(
        std::count_if(result.lines.begin(), result.lines.end(),
                      [&](const std::string& line) { return std::regex_search(line, expected); }),
        pattern.find("FAIL") == std::string::npos ? 1 : 2)
        << "lines like: " << pattern << "\n"
        << Output(result);
  }
}

}  // namespace
