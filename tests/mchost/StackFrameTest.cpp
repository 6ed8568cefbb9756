// Which frames of a crashed plug-in's stack the report shows, and how.
#include <gtest/gtest.h>

#include "tools/mchost/stacks/StackFrame.h"

namespace {

using mchost::StackFrame;

// Collects each frame's module name in walk order, so a case compares as a plain list of names.
std::vector<std::string> Modules(const std::vector<StackFrame>& frames) {
  std::vector<std::string> modules;
  for (const StackFrame& frame : frames) modules.push_back(frame.module);
  return modules;
}

// Each case gives the modules a walk found and those UpToHost keeps, with "host" as the host
// module; the expected lists end at the first host frame after a plug-in frame.
TEST(StackFrameTest, TheWalkEndsAtTheHostsCallIntoThePlugin) {
  const struct {
    std::vector<std::string> walked;
    std::vector<std::string> shown;
  } kCases[] = {
      {{"libc", "plugin", "host", "host"}, {"libc", "plugin", "host"}},
      // A crash in mchost itself, after returning from the plug-in, keeps its whole stack.
      {{"host", "host"}, {"host", "host"}},
      {{"host", "plugin", "host", "host"}, {"host", "plugin", "host"}},
      {{"plugin", "plugin"}, {"plugin", "plugin"}},
      {{}, {}},
  };
  for (const auto& c : kCases) {
    std::vector<StackFrame> frames;
    for (const std::string& module : c.walked) frames.push_back({.module = module});
    std::vector<StackFrame> shown = mchost::UpToHost(frames, "host");
    EXPECT_EQ(Modules(shown), c.shown);
    // A shown stack ends in the host's call only when a host frame follows a non-host one last:
    // {"host","plugin","host"} does, {"host","host"} does not.
    bool endsInTheCall = !shown.empty() && shown.back().module == "host" && shown.size() > 1 &&
                         shown[shown.size() - 2].module != "host";
    // Only then must the last frame's function be relabelled as the host's call.
    EXPECT_EQ(!shown.empty() && shown.back().function == "mchost's call into the plug-in",
              endsInTheCall);
  }
}

TEST(StackFrameTest, AFrameNamesFunctionLineAndModule) {
  // The module's directories are dropped; the offset prints in hex after its base name.
  EXPECT_EQ(mchost::DescribeFrame({.module = "/build/plug-in.so",
                                   .offset = 0x59e0,
                                   .function = "TModeler::Hydrate()",
                                   .file = "/src/Modeler.cpp",
                                   .line = 58}),
            "TModeler::Hydrate() at /src/Modeler.cpp:58 (plug-in.so+0x59e0)");
  EXPECT_EQ(mchost::DescribeFrame({.module = "C:\\x\\plug-in.dll", .offset = 0x10}),
            "?? (plug-in.dll+0x10)");
}

}  // namespace
