/*
 * Trims a symbolized stack to the frames that matter for a report and formats each frame as one
 * line: function, file and line when known, then the module's file name and offset.
 */
#include "tools/mchost/StackFrame.h"

#include <cstdio>

namespace mchost {

// Keeps frames from the crash outward until the first frame back in `host` after at least one
// frame outside it, which is renamed and ends the list: modules [plugin, plugin, host, host] keep
// three. A stack wholly in the host is kept whole and unrenamed.
std::vector<StackFrame> UpToHost(const std::vector<StackFrame>& frames, const std::string& host) {
  std::vector<StackFrame> kept;
  bool leftHost = false;
  for (const StackFrame& frame : frames) {
    kept.push_back(frame);
    bool inHost = frame.module == host;
    if (inHost && leftHost) {
      kept.back().function = "mchost's call into the plug-in";
      return kept;
    }
    leftHost = leftHost || !inHost;
  }
  return kept;
}

std::string DescribeFrame(const StackFrame& frame) {
  char offset[24];
  std::snprintf(offset, sizeof offset, "+0x%llx", static_cast<unsigned long long>(frame.offset));
  // With no separator, npos + 1 wraps to 0, so the whole name is kept.
  std::string module = frame.module.substr(frame.module.find_last_of("/\\") + 1);
  std::string text = frame.function.empty() ? "??" : frame.function;
  if (!frame.file.empty()) text += " at " + frame.file + ":" + std::to_string(frame.line);
  return text + " (" + (module.empty() ? "?" : module) + offset + ")";
}

}  // namespace mchost
