// The system's loader of shared libraries (an ELF shared object, a DLL), as the host
// loads a plug-in: by path, its symbols by name. The definitions are the platform's, in
// posix/ or win/ beside this header.
#pragma once

#include <string>

namespace hostsim {

// Loads the library at `path` with every symbol bound now and none made global; null
// when it cannot be loaded, with the loader's reason in `error`.
void* OpenLibrary(const std::string& path, std::string& error);

// The address of the symbol `name` that the library `handle` or one it loaded defines,
// or null.
void* FindSymbol(void* handle, const char* name);

// Unloads the library `handle`, which OpenLibrary gave.
void CloseLibrary(void* handle);

}  // namespace hostsim
