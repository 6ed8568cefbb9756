// The Windows loader: LoadLibrary.
#include "hostsim/loading/SharedLibrary.h"

#include <windows.h>

namespace hostsim {

void* OpenLibrary(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  // Windows reports a failure only as an error number, so the reason is built from the path and
  // that number.
  if (!module) error = "LoadLibrary(" + path + ") failed: error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* FindSymbol(void* handle, const char* name) {
  // GetProcAddress returns a function pointer type, cast to void* so FindSymbol has the same
  // signature on every platform.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void CloseLibrary(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}

}  // namespace hostsim
