// A frame of a crashed or hung plug-in's stack, as the report shows it. Symbolize reads
// the platform's symbols (its source in posix/ or win/ beside this header).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mchost {

struct StackFrame {
  std::string module;          // the module's path as it was loaded
  uint64_t offset = 0;         // the address within the module
  bool returnAddress = false;  // an address after a call, not the one that stopped
  std::string function{};      // demangled; empty when the module has no symbol for it
  std::string file{};          // empty without debug information
  int line = 0;
};

// Fills in function, file and line from each module's symbol table and debug
// information, where it has them. A frame whose function is already named is left as
// it is.
void Symbolize(std::vector<StackFrame>& frames);

// The C++ name a mangled symbol stands for ("_ZN1A1fEv": "A::f()"); any other name as
// it is.
std::string Demangled(const char* name);

// The frames from the one that stopped to the host's call into the module: the walk is
// cut after the first frame of `host` (mchost itself) that follows a frame of another
// module, and that frame is named "mchost's call into the plug-in". A stack entirely in
// the host is kept whole.
std::vector<StackFrame> UpToHost(const std::vector<StackFrame>& frames, const std::string& host);

// "TBrokenModeler::GetPrefsBufferSize() const at /src/BrokenModeler.cpp:52
// (broken_Crash.so+0x1a2b)".
std::string DescribeFrame(const StackFrame& frame);

}  // namespace mchost
