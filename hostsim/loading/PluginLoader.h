// Loads a plug-in of this host by path and binds its four entry points by name, as the
// host does. A missing entry point is reported, not fatal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"

namespace hostsim {

class PluginLoader {
 public:
  using InitFunction = int32_t (*)(void* shell);
  using GetClassObjectFunction = int32_t (*)(const Guid& clsid, const Guid& iid, void** result);
  using CanUnloadNowFunction = int32_t (*)();
  using CleanUpFunction = int32_t (*)();

  explicit PluginLoader(const std::string& path);
  ~PluginLoader() { Unload(); }
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // Why loading failed; empty when it succeeded.
  const std::string& Error() const { return error_; }
  // The names of the entry points that the plug-in does not export.
  const std::vector<std::string>& Missing() const { return missing_; }
  // Any symbol that the plug-in or a library it loaded defines, or null.
  void* Symbol(const char* name) const;
  // Unloads the plug-in (its unload-time destructors run) and unbinds the entry points.
  void Unload();

  // The entry points, null when missing.
  InitFunction MCDllInit = nullptr;
  GetClassObjectFunction MCDllGetClassObject = nullptr;
  CanUnloadNowFunction MCDllCanUnloadNow = nullptr;
  CleanUpFunction MCDllCleanUp = nullptr;

 private:
  template <class F>
  void Bind(F& entry, const char* name);

  void* handle_ = nullptr;
  std::string error_;
  std::vector<std::string> missing_;
};

}  // namespace hostsim
