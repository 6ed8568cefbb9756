/*
 * Opens a plug-in through the platform's shared-library loader and binds the four entry points by
 * name, noting each one the plug-in lacks. Unload closes the library and nulls every entry point,
 * so nothing stays callable into unloaded code.
 */
#include "hostsim/loading/PluginLoader.h"

#include "hostsim/loading/SharedLibrary.h"

namespace hostsim {

PluginLoader::PluginLoader(const std::string& path) {
  handle_ = OpenLibrary(path, error_);
  // A failed open binds nothing: every entry point stays null, Missing stays empty and Error holds
  // the loader's reason.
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
