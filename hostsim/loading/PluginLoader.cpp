#include "hostsim/loading/PluginLoader.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace hostsim {
namespace {

// The system's library loader; the only platform-specific part of PluginLoader.
#if defined(_WIN32)
void* OpenLibrary(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) error = "LoadLibrary(" + path + ") failed: error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
#else
void* OpenLibrary(const std::string& path, std::string& error) {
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
#endif

}  // namespace

PluginLoader::PluginLoader(const std::string& path) {
  handle_ = OpenLibrary(path, error_);
  if (!handle_) return;
  Bind(MCDllInit, "MCDllInit");
  Bind(MCDllGetClassObject, "MCDllGetClassObject");
  Bind(MCDllCanUnloadNow, "MCDllCanUnloadNow");
  Bind(MCDllCleanUp, "MCDllCleanUp");
}

template <class F>
void PluginLoader::Bind(F& entry, const char* name) {
  entry = reinterpret_cast<F>(Symbol(name));
  if (!entry) missing_.push_back(name);
}

void* PluginLoader::Symbol(const char* name) const {
  return handle_ ? FindSymbol(handle_, name) : nullptr;
}

void PluginLoader::Unload() {
  if (!handle_) return;
  CloseLibrary(handle_);
  handle_ = nullptr;
  MCDllInit = nullptr;
  MCDllGetClassObject = nullptr;
  MCDllCanUnloadNow = nullptr;
  MCDllCleanUp = nullptr;
}

}  // namespace hostsim
