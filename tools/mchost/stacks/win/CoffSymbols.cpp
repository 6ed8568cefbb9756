/*
 * Reads the whole image into memory, checks the DOS and PE signatures, reads the section headers,
 * then walks the COFF symbol table. Each function symbol in a real section is stored under its
 * offset from the image base, which is its section's virtual address plus the symbol's value,
 * together with that section's end. FunctionAt looks up the nearest entry at or below an offset.
 */
#include "tools/mchost/stacks/win/CoffSymbols.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace mchost {
namespace {

// A copy of the structure at `offset` of the file, or false when the file is too short.
template <class Structure>
bool ReadAt(const std::vector<char>& file, uint64_t offset, Structure& structure) {
  // Comparing the offset first keeps the subtraction from wrapping on an offset past the end.
  if (offset > file.size() || file.size() - offset < sizeof structure) return false;
  std::memcpy(&structure, file.data() + offset, sizeof structure);
  return true;
}

}  // namespace

CoffSymbols::CoffSymbols(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(stream),
                               std::istreambuf_iterator<char>()};
  IMAGE_DOS_HEADER dos{};
  DWORD signature = 0;
  IMAGE_FILE_HEADER header{};
  if (!ReadAt(file, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      !ReadAt(file, dos.e_lfanew, signature) || signature != IMAGE_NT_SIGNATURE ||
      !ReadAt(file, dos.e_lfanew + sizeof signature, header))
    return;
  std::vector<IMAGE_SECTION_HEADER> sections(header.NumberOfSections);
  // The section headers follow the signature, the file header and an optional header of the size
  // the file header gives.
  const uint64_t firstSection =
      dos.e_lfanew + sizeof signature + sizeof header + header.SizeOfOptionalHeader;
  for (size_t i = 0; i < sections.size(); ++i)
    if (!ReadAt(file, firstSection + i * sizeof(IMAGE_SECTION_HEADER), sections[i])) return;

  // The string table, which holds the names longer than eight bytes, follows the symbols.
  const uint64_t strings =
      header.PointerToSymbolTable + uint64_t{header.NumberOfSymbols} * IMAGE_SIZEOF_SYMBOL;
  for (DWORD i = 0; i < header.NumberOfSymbols; ++i) {
    IMAGE_SYMBOL symbol{};
    if (!ReadAt(file, header.PointerToSymbolTable + uint64_t{i} * IMAGE_SIZEOF_SYMBOL, symbol))
      return;
    // Auxiliary records follow their symbol and are skipped by advancing the index.
    i += symbol.NumberOfAuxSymbols;
    // Section numbers of zero or below mark symbols in no section; others are 1-based indices into
    // the section headers.
    if (!ISFCN(symbol.Type) || symbol.SectionNumber <= 0 ||
        static_cast<size_t>(symbol.SectionNumber) > sections.size())
      continue;
    std::string name;
    // A non-zero Short means the name is stored inline in up to eight bytes, with no terminator
    // when it fills them. Otherwise Long is an offset into the string table.
    if (symbol.N.Name.Short) {
      name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                  strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
    } else if (strings + symbol.N.Name.Long < file.size()) {
      const char* start = file.data() + strings + symbol.N.Name.Long;
      // An offset outside the file leaves the name empty.
      name.assign(start, strnlen(start, file.data() + file.size() - start));
    }
    const IMAGE_SECTION_HEADER& section = sections[symbol.SectionNumber - 1];
    // A later symbol at the same offset replaces the earlier one.
    functions_[section.VirtualAddress + uint64_t{symbol.Value}] = {
        .name = name, .sectionEnd = section.VirtualAddress + uint64_t{section.Misc.VirtualSize}};
  }
}

std::string CoffSymbols::FunctionAt(uint64_t offset) const {
  // With functions at 0x1000 and 0x1800, offset 0x1900 finds 0x1800. An offset below 0x1000 finds
  // nothing.
  auto after = functions_.upper_bound(offset);
  if (after == functions_.begin()) return "";
  const Function& function = std::prev(after)->second;
  // An offset past the section's end belongs to no function.
  return offset < function.sectionEnd ? function.name : "";
}

}  // namespace mchost
