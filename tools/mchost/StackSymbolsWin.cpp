// The Windows build reads no debug information: a frame is shown as module and offset,
// which a MinGW toolchain's addr2line turns into a function and line.
#include "tools/mchost/StackFrame.h"

namespace mchost {

void Symbolize(std::vector<StackFrame>&) {}

}  // namespace mchost
