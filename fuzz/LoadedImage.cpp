#include "fuzz/LoadedImage.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "fuzz/FuzzCheck.h"

namespace {

using Interval = std::pair<uintptr_t, uintptr_t>;  // [begin, end)

struct Segments {
  const link_map* library;
  std::vector<Interval> writable;
  uintptr_t readOnlyEnd = 0;  // the end of what the loader protects after relocation
};

int FindSegments(dl_phdr_info* info, size_t, void* data) {
  auto& segments = *static_cast<Segments*>(data);
  if (info->dlpi_addr != segments.library->l_addr ||
      std::strcmp(info->dlpi_name, segments.library->l_name) != 0)
    return 0;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    if (header.p_type == PT_LOAD && (header.p_flags & PF_W))
      segments.writable.emplace_back(begin, begin + header.p_memsz);
    if (header.p_type == PT_GNU_RELRO)
      segments.readOnlyEnd = (begin + header.p_memsz) & ~(page - 1);
  }
  return 1;
}

// What of `library`'s writable memory is not its state: the statics built on their first
// use with their guard variables (each guard `_ZGV<name>` guards the object `_Z<name>`),
// and clang's profile counters, which add up what ran over the whole process. (libFuzzer's
// coverage counters are state: it resets them before each input, and a fresh load counts
// what the load ran.)
std::vector<Interval> NotState(const link_map* library) {
  FuzzRequire(elf_version(EV_CURRENT) != EV_NONE, "libelf's version");
  const int file = open(library->l_name, O_RDONLY | O_CLOEXEC);
  FuzzRequire(file >= 0, "the library's file opens");
  Elf* elf = elf_begin(file, ELF_C_READ, nullptr);
  FuzzRequire(elf != nullptr, "the library's file is ELF");
  size_t sectionNames = 0;
  FuzzRequire(elf_getshdrstrndx(elf, &sectionNames) == 0, "the library's section names");
  std::vector<Interval> notState;
  std::vector<std::pair<std::string, Interval>> symbols;
  for (Elf_Scn* section = elf_nextscn(elf, nullptr); section; section = elf_nextscn(elf, section)) {
    GElf_Shdr header;
    if (!gelf_getshdr(section, &header)) continue;
    const std::string name = elf_strptr(elf, sectionNames, header.sh_name);
    if (name.starts_with("__llvm_prf_"))
      notState.emplace_back(library->l_addr + header.sh_addr,
                            library->l_addr + header.sh_addr + header.sh_size);
    if (header.sh_type != SHT_SYMTAB) continue;
    Elf_Data* data = elf_getdata(section, nullptr);
    for (size_t i = 0; data && i < header.sh_size / header.sh_entsize; ++i) {
      GElf_Sym symbol;
      if (!gelf_getsym(data, static_cast<int>(i), &symbol) ||
          GELF_ST_TYPE(symbol.st_info) != STT_OBJECT)
        continue;
      const uintptr_t begin = library->l_addr + symbol.st_value;
      symbols.emplace_back(elf_strptr(elf, header.sh_link, symbol.st_name),
                           Interval{begin, begin + symbol.st_size});
    }
  }
  elf_end(elf);
  close(file);
  std::set<std::string> guarded;
  for (const auto& [name, where] : symbols)
    if (name.starts_with("_ZGV")) guarded.insert("_Z" + name.substr(4));
  for (const auto& [name, where] : symbols)
    if (name.starts_with("_ZGV") || guarded.contains(name)) notState.push_back(where);
  return notState;
}

// `from` less every interval of `holes` (sorted).
std::vector<Interval> Without(Interval from, const std::vector<Interval>& holes) {
  std::vector<Interval> left;
  for (const auto& [begin, end] : holes) {
    if (end <= from.first || begin >= from.second) continue;
    if (begin > from.first) left.emplace_back(from.first, begin);
    from.first = std::max(from.first, end);
  }
  if (from.first < from.second) left.push_back(from);
  return left;
}

// Reads and writes without AddressSanitizer's checks: the writable segments hold the red
// zones that it keeps poisoned between the library's globals.
__attribute__((no_sanitize("address"))) std::vector<uint8_t> Copy(const Interval& range) {
  std::vector<uint8_t> bytes(range.second - range.first);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = *reinterpret_cast<const volatile uint8_t*>(range.first + i);
  return bytes;
}

__attribute__((no_sanitize("address"))) void Write(const std::vector<uint8_t>& bytes,
                                                   uintptr_t to) {
  for (size_t i = 0; i < bytes.size(); ++i) *reinterpret_cast<volatile uint8_t*>(to + i) = bytes[i];
}

}  // namespace

LoadedImage::LoadedImage(void* handle) {
  if (!handle) FuzzFail(dlerror());
  Segments segments{};
  FuzzRequire(dlinfo(handle, RTLD_DI_LINKMAP, &segments.library) == 0, "dlinfo finds the library");
  dl_iterate_phdr(FindSegments, &segments);
  FuzzRequire(!segments.writable.empty(), "the library has writable segments");
  std::vector<Interval> notState = NotState(segments.library);
  std::sort(notState.begin(), notState.end());
  for (const auto& [begin, end] : segments.writable)
    for (const Interval& range : Without({std::max(begin, segments.readOnlyEnd), end}, notState))
      ranges_.push_back({range.first, Copy(range)});
}

void LoadedImage::Restore() const {
  for (const Range& range : ranges_) Write(range.kept, range.begin);
}
