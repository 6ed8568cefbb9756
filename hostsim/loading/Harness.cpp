/*
 * Sets up a simulated host for one module. It builds the shell and connects the 3D service to the
 * change channel. It marks the current thread as the host's and watches freed module memory. Each
 * call into the module goes through Call or CallSlot with a label, so the call is logged and
 * anything thrown comes back as an Answer.
 */
#include "hostsim/loading/Harness.h"

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/loading/FreedObjectGate.h"

namespace hostsim {

Harness::Harness() : shell_(std::make_unique<hostsim::Shell>()) {
  shell_->ThreeD().SetChangeChannel(&channel_);
  // The thread that sets up the host is the host's; the module may take memory on it and
  // on every thread the host calls it on, and on no other.
  CallLog::MarkHostThread();
  shell_->Memory().RequireHostThreads();
  WatchFreedObjects(shell_->Memory());
}

Harness::~Harness() {
  // The module is unloaded while watching is still on, so calls made during unload are still
  // gated.
  Unload();
  StopWatching(shell_->Memory());
}

PluginLoader& Harness::Load(const std::string& path) {
  // A loaded module is unloaded before the new loader replaces it.
  Unload();
  plugin_ = std::make_unique<PluginLoader>(path);
  return *plugin_;
}

void Harness::Unload() {
  if (!Loaded()) return;
  // Calls the module makes while unloading are recorded under "unload".
  CallLog::HostCall scope("unload");
  plugin_->Unload();
}

Answer<int32_t> Harness::Init(void* shell) {
  // The label tells a null shell apart from a real one.
  return Call<int32_t>(shell ? "MCDllInit(shell)" : "MCDllInit(null)",
                       [&] { return plugin_->MCDllInit(shell); });
}

Answer<int32_t> Harness::CanUnloadNow() {
  return Call<int32_t>("MCDllCanUnloadNow()", [&] { return plugin_->MCDllCanUnloadNow(); });
}

Answer<int32_t> Harness::CleanUp() {
  return Call<int32_t>("MCDllCleanUp()", [&] { return plugin_->MCDllCleanUp(); });
}

Answer<int32_t> Harness::GetClassObject(const Guid& classId, const Guid& iid, void** result) {
  return Call<int32_t>(
      "MCDllGetClassObject(" + IdentifierName(classId) + ", " + IdentifierName(iid) + ")",
      [&] { return plugin_->MCDllGetClassObject(classId, iid, result); });
}

Answer<int32_t> Harness::QueryInterface(void* object, const Guid& iid, void** result,
                                        const std::string& what) {
  // Slot 0 takes the identifier by address, so &iid is passed, as the table expects.
  return CallSlot<int32_t>(what, object, kQueryInterface, &iid, result);
}

Answer<uint32_t> Harness::AddRef(void* object, const std::string& what) {
  return CallSlot<uint32_t>(what, object, kAddRef);
}

Answer<uint32_t> Harness::Release(void* object, const std::string& what) {
  return CallSlot<uint32_t>(what, object, kRelease);
}

Answer<int32_t> Harness::CreateInstance(void* factory, void* outer, const Guid& iid, void** result,
                                        const std::string& what) {
  // The outer object is passed as given. A non-null one asks for an aggregated instance.
  return CallSlot<int32_t>(what, factory, kCreateInstance, outer, &iid, result);
}

}  // namespace hostsim
