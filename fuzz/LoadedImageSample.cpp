// A library for LoadedImageTest, with state of each kind a plug-in keeps in its
// writable memory.
#include <string>

namespace {

int gInitialised = 7;
int gZeroed = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void ChangeState() {
  gInitialised = 99;
  gZeroed = 5;
}

__attribute__((visibility("default"))) int Initialised() {
  return gInitialised;
}

__attribute__((visibility("default"))) int Zeroed() {
  return gZeroed;
}

// A static built on its first use; it holds memory of its own.
__attribute__((visibility("default"))) const char* BuiltOnFirstUse() {
  static const std::string built(64, 'b');
  return built.c_str();
}
}
