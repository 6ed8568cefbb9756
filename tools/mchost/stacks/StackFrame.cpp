/*
 * Turns raw stack frames into what the report shows: symbol names demangled, the walk cut at
 * mchost's own call into the plug-in, and each frame rendered as one line of text.
 */
#include "tools/mchost/stacks/StackFrame.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mchost {

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  // A failed demangle (non-zero status, as for a plain C name) returns the name unchanged.
  return status == 0 && plain ? plain.get() : name;
}

std::vector<StackFrame> UpToHost(const std::vector<StackFrame>& frames, const std::string& host) {
  std::vector<StackFrame> kept;
  bool leftHost = false;
  for (const StackFrame& frame : frames) {
    kept.push_back(frame);
    bool inHost = frame.module == host;
    // For frames in plug-in, plug-in, host, host, the first host frame is kept, renamed and ends
    // the walk. Host frames before any plug-in frame do not end it, because leftHost is still
    // false.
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
  // With no separator, npos + 1 wraps to 0 and the whole path is kept.
  std::string module = frame.module.substr(frame.module.find_last_of("/\\") + 1);
  std::string text = frame.function.empty() ? "??" : frame.function;
  if (!frame.file.empty()) text += " at " + frame.file + ":" + std::to_string(frame.line);
  return text + " (" + (module.empty() ? "?" : module) + offset + ")";
}

}  // namespace mchost
