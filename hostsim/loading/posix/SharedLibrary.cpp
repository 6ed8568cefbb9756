// The POSIX loader: dlopen.
#include "hostsim/loading/SharedLibrary.h"

#include <dlfcn.h>

namespace hostsim {

void* OpenLibrary(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every undefined symbol at load, so an unresolvable plug-in fails here;
  // RTLD_LOCAL keeps its symbols out of later global lookups.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) error = dlerror();
  return handle;
}

void* FindSymbol(void* handle, const char* name) {
  return dlsym(handle, name);
}

void CloseLibrary(void* handle) {
  dlclose(handle);
}

}  // namespace hostsim
