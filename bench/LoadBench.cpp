// The plug-in's whole life at every start of the host (dlopen, MCDllInit, MCDllCleanUp,
// dlclose) beside loading and unloading the libraries it depends on alone, read off its
// DT_NEEDED entries: the difference is the module's own load-time cost.
//
// This program links none of those libraries, so that each iteration really maps and
// unmaps them; libraries the process already has (the C++ runtime) cost both sides the
// same reference count.
#include <dlfcn.h>
#include <elf.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/MallocHost.h"
#include "bench/Pair.h"

namespace {

// The DT_NEEDED names of a 64-bit ELF shared object, in their order.
std::vector<std::string> NeededLibraries(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
  const auto* segments = reinterpret_cast<const Elf64_Phdr*>(image.data() + header->e_phoff);
  const auto fileOffset = [&](Elf64_Addr address) -> Elf64_Off {
    for (int i = 0; i < header->e_phnum; ++i) {
      const Elf64_Phdr& segment = segments[i];
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
          address < segment.p_vaddr + segment.p_filesz)
        return address - segment.p_vaddr + segment.p_offset;
    }
    return 0;
  };
  std::vector<std::string> names;
  for (int i = 0; i < header->e_phnum; ++i) {
    if (segments[i].p_type != PT_DYNAMIC) continue;
    const auto* dynamic = reinterpret_cast<const Elf64_Dyn*>(image.data() + segments[i].p_offset);
    const char* strings = nullptr;
    for (const Elf64_Dyn* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
      if (entry->d_tag == DT_STRTAB) strings = image.data() + fileOffset(entry->d_un.d_ptr);
    for (const Elf64_Dyn* entry = dynamic; strings && entry->d_tag != DT_NULL; ++entry)
      if (entry->d_tag == DT_NEEDED) names.emplace_back(strings + entry->d_un.d_val);
  }
  return names;
}

constexpr int kLoadMode = RTLD_NOW | RTLD_LOCAL;

// True when `name` is mapped in this process.
bool Loaded(const char* name) {
  void* handle = dlopen(name, kLoadMode | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The libraries of `names` that this process has not loaded, in their order: the ones
// whose loading costs anything.
std::vector<std::string> NotLoadedYet(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  for (const std::string& name : names)
    if (!Loaded(name.c_str())) result.push_back(name);
  return result;
}

void PluginLife(benchmark::State& state) {
  using InitFunction = int32_t (*)(void*);
  using CleanUpFunction = int32_t (*)();
  int32_t failed = 0;
  for (auto _ : state) {
    void* plugin = dlopen(MC_PLUGIN_PATH, kLoadMode);
    if (!plugin) {
      state.SkipWithError(dlerror());
      return;
    }
    failed |= reinterpret_cast<InitFunction>(dlsym(plugin, "MCDllInit"))(bench::MemoryOnlyShell());
    failed |= reinterpret_cast<CleanUpFunction>(dlsym(plugin, "MCDllCleanUp"))();
    dlclose(plugin);
  }
  if (failed) state.SkipWithError("an entry point failed");
  if (Loaded(MC_PLUGIN_PATH)) state.SkipWithError("the plug-in stays loaded after dlclose");
}

// Loads the libraries in order and unloads them in reverse.
void LoadAndUnload(benchmark::State& state, const std::vector<std::string>& libraries) {
  std::vector<void*> handles(libraries.size());
  for (auto _ : state) {
    for (size_t i = 0; i < libraries.size(); ++i) {
      handles[i] = dlopen(libraries[i].c_str(), kLoadMode);
      if (!handles[i]) {
        state.SkipWithError(dlerror());
        return;
      }
    }
    for (size_t i = libraries.size(); i-- > 0;) dlclose(handles[i]);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  const std::vector<std::string> needed = NeededLibraries(MC_PLUGIN_PATH);
  std::string list;
  for (const std::string& name : needed) list += (list.empty() ? "" : " ") + name;
  benchmark::AddCustomContext("mc_plugin_dependencies", list);
  const auto dependencies = [needed](benchmark::State& state) { LoadAndUnload(state, needed); };
  // The module's whole life against the loader's fixed cost of one more shared object
  // with the plug-in's dependencies, whatever it holds: an empty object in its place.
  const auto emptyObject = [needed](benchmark::State& state) {
    if (NotLoadedYet(NeededLibraries(MC_EMPTY_OBJECT_PATH)) != NotLoadedYet(needed))
      return state.SkipWithError("the empty object's dependencies differ from the plug-in's");
    LoadAndUnload(state, {MC_EMPTY_OBJECT_PATH});
  };
  bench::RegisterPair("load+MCDllInit+MCDllCleanUp+unload, against an empty object", PluginLife,
                      emptyObject);
  bench::RegisterPair("load floor: an empty object, against its dependencies alone", emptyObject,
                      dependencies);
  return true;
}();

}  // namespace
