/*
 * Loads a whole PE file into memory and answers questions about it by reading fixed offsets
 * straight out of that byte string. The constructor checks the DOS and PE signatures and the PE32+
 * magic. It records where the optional header and the COFF symbol table lie and copies each
 * section's address range, and sets valid_ only after all of that. Every later lookup turns
 * addresses relative to the image base into file offsets through OffsetOf over those sections, and
 * reads fields with At, which yields zero for any field that would run past the end of the bytes.
 * The export, import, resource and symbol queries share no state beyond what the constructor
 * stored.
 */
#include "PeImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kSectionHeaderSize = 40;
// COFF symbol records are 18 bytes each, and the string table begins right after the last one,
// which is how SymbolRva finds it.
constexpr uint32_t kSymbolSize = 18;
// The high bit of an entry's second word marks a subdirectory rather than a data entry, and
// Resource masks it off to get the offset.
constexpr uint32_t kResourceSubdirectory = 0x80000000;
}  // namespace

PeImage::PeImage(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // When the file cannot be opened, bytes_ stays empty and the size check below returns with
  // valid_ still false.
  bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // 0x40 is the size of the DOS header, the least that can hold the word at 0x3C.
  if (bytes_.size() < 0x40 || bytes_.compare(0, 2, "MZ") != 0) return;
  // The word at 0x3C is the file offset of the "PE\0\0" signature.
  const uint32_t pe = At<uint32_t>(0x3C);
  if (bytes_.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return;
  // The COFF header follows the 4-byte signature, with the section count at 2, the symbol table
  // offset at 8, the symbol count at 12 and the optional header size at 16.
  const uint64_t coff = pe + 4;
  const uint16_t sectionCount = At<uint16_t>(coff + 2);
  symbolTable_ = At<uint32_t>(coff + 8);
  symbolCount_ = At<uint32_t>(coff + 12);
  const uint16_t optionalSize = At<uint16_t>(coff + 16);
  optionalHeader_ = coff + kCoffHeaderSize;
  // Only PE32+ is accepted, because Directory reads the data directories at the PE32+ offsets 108
  // and 112.
  if (At<uint16_t>(optionalHeader_) != kPe32PlusMagic) return;
  // The section table starts after the optional header's declared size, not after a fixed size.
  const uint64_t sectionTable = optionalHeader_ + optionalSize;
  for (uint16_t index = 0; index < sectionCount; ++index) {
    const uint64_t header = sectionTable + uint64_t{index} * kSectionHeaderSize;
    // The header holds the virtual size at 8, the virtual address at 12, the raw size at 16 and
    // the raw offset at 20, reordered here to match Section's fields.
    sections_.push_back({At<uint32_t>(header + 12), At<uint32_t>(header + 8),
                         At<uint32_t>(header + 20), At<uint32_t>(header + 16)});
  }
  valid_ = true;
}

template <class T>
T PeImage::At(uint64_t offset) const {
  T value{};
  // On a short read, value keeps its zero initialisation.
  if (offset + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + offset, sizeof(T));
  return value;
}

uint64_t PeImage::OffsetOf(uint32_t rva) const {
  for (const Section& section : sections_) {
    // The test uses rawSize, so an address in a section's zero-filled tail past its raw data finds
    // nothing; for example, with VA 0x1000, raw size 0x200 and raw offset 0x400, the rva 0x1010
    // maps to 0x410.
    if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize)
      return section.rawOffset + (rva - section.virtualAddress);
  }
  // Zero serves as "not found" because file offset 0 is the DOS header; TextAt and Resource treat
  // it as nothing.
  return 0;
}

std::string PeImage::TextAt(uint64_t offset) const {
  // The read stops at the next NUL, and std::string always keeps one past its end.
  if (offset == 0 || offset >= bytes_.size()) return {};
  return std::string(bytes_.c_str() + offset);
}

std::pair<uint32_t, uint32_t> PeImage::Directory(int index) const {
  // PE32+: the count of data directories at 108, the directories from 112 on.
  if (!valid_ || static_cast<uint32_t>(index) >= At<uint32_t>(optionalHeader_ + 108)) return {};
  const uint64_t entry = optionalHeader_ + 112 + uint64_t(index) * 8;
  return {At<uint32_t>(entry), At<uint32_t>(entry + 4)};
}

std::vector<std::string> PeImage::ExportNames() const {
  std::vector<std::string> names;
  const auto [rva, size] = Directory(0);
  if (rva == 0 || size == 0) return names;
  const uint64_t directory = OffsetOf(rva);
  // In the export directory, the number of names is at 24 and the address of the name pointer
  // table is at 32; each entry of that table is a 4-byte address of a name.
  const uint32_t count = At<uint32_t>(directory + 24);
  const uint64_t nameTable = OffsetOf(At<uint32_t>(directory + 32));
  for (uint32_t index = 0; index < count; ++index)
    names.push_back(TextAt(OffsetOf(At<uint32_t>(nameTable + uint64_t{index} * 4))));
  return names;
}

std::vector<uint64_t> PeImage::ImportDescriptors() const {
  std::vector<uint64_t> descriptors;
  const auto [rva, size] = Directory(1);
  if (rva == 0 || size == 0) return descriptors;
  // Descriptors of 20 bytes, the DLL's name at 12, up to an all-zero descriptor.
  for (uint64_t descriptor = OffsetOf(rva); At<uint32_t>(descriptor + 12) != 0; descriptor += 20)
    descriptors.push_back(descriptor);
  return descriptors;
}

std::vector<std::string> PeImage::ImportedDlls() const {
  std::vector<std::string> names;
  for (uint64_t descriptor : ImportDescriptors())
    names.push_back(TextAt(OffsetOf(At<uint32_t>(descriptor + 12))));
  return names;
}

std::vector<std::string> PeImage::ImportedFunctions(const std::string& dll) const {
  std::vector<std::string> names;
  for (uint64_t descriptor : ImportDescriptors()) {
    // This is an exact, case-sensitive match against the name as the table spells it.
    if (TextAt(OffsetOf(At<uint32_t>(descriptor + 12))) != dll) continue;
    // The lookup table: 8-byte entries up to a zero one; an entry with the top bit clear
    // is the address of a 2-byte hint followed by the name.
    for (uint64_t entry = OffsetOf(At<uint32_t>(descriptor)); At<uint64_t>(entry) != 0;
         entry += 8) {
      const uint64_t value = At<uint64_t>(entry);
      // An entry with the top bit set imports by ordinal and is skipped; the +2 steps over the
      // hint.
      if (!(value >> 63)) names.push_back(TextAt(OffsetOf(static_cast<uint32_t>(value)) + 2));
    }
  }
  return names;
}

uint32_t PeImage::ResourceEntry(uint32_t directory, int64_t id) const {
  // A directory of 16 bytes, then its named entries and its numbered entries, 8 bytes
  // each: the name or identifier, then the offset of the data or of a subdirectory.
  const uint64_t base = OffsetOf(Directory(2).first);
  // Resource directory offsets count from the start of the resource data, not from the image base.
  const uint64_t header = base + directory;
  // Named entries come first, then numbered ones, and both are scanned; a named entry's first word
  // carries the high bit, so a numeric id matches it only if that id has the high bit too.
  const uint32_t entries = uint32_t{At<uint16_t>(header + 12)} + At<uint16_t>(header + 14);
  for (uint32_t index = 0; index < entries; ++index) {
    const uint64_t entry = header + 16 + uint64_t{index} * 8;
    // A negative id takes the first entry, which Resource uses for the language level.
    if (id < 0 || At<uint32_t>(entry) == static_cast<uint32_t>(id)) return At<uint32_t>(entry + 4);
  }
  return 0;
}

std::string PeImage::Resource(uint32_t type, uint32_t id) const {
  if (Directory(2).first == 0) return {};
  // Three levels: type, identifier, language; then the data entry (address, size).
  const uint32_t types = ResourceEntry(0, type);
  // The type and identifier levels must both point to subdirectories, and only the language level
  // may point to a data entry.
  if (!(types & kResourceSubdirectory)) return {};
  const uint32_t ids = ResourceEntry(types & ~kResourceSubdirectory, id);
  if (!(ids & kResourceSubdirectory)) return {};
  const uint32_t language = ResourceEntry(ids & ~kResourceSubdirectory, -1);
  if (language == 0 || (language & kResourceSubdirectory)) return {};
  // A data entry holds the data's address at 0 and its size at 4; that address is relative to the
  // image base, so it goes through OffsetOf again.
  const uint64_t data = OffsetOf(Directory(2).first) + language;
  const uint64_t offset = OffsetOf(At<uint32_t>(data));
  const uint32_t size = At<uint32_t>(data + 4);
  // This checks the bounds before substr, which would otherwise clip the result or throw.
  if (offset == 0 || offset + size > bytes_.size()) return {};
  return bytes_.substr(offset, size);
}

uint32_t PeImage::SymbolRva(const std::string& name) const {
  const uint64_t strings = uint64_t{symbolTable_} + uint64_t{symbolCount_} * kSymbolSize;
  // A symbolTable_ of zero means the image carries no symbol table, so the loop never runs.
  for (uint32_t index = 0; symbolTable_ != 0 && index < symbolCount_; ++index) {
    const uint64_t symbol = symbolTable_ + uint64_t{index} * kSymbolSize;
    // A short name in place, or a zero word and the offset of the name in the strings.
    const std::string symbolName = At<uint32_t>(symbol) == 0
                                       ? TextAt(strings + At<uint32_t>(symbol + 4))
                                       : std::string(bytes_.c_str() + symbol, 8).c_str();
    const int16_t section = At<int16_t>(symbol + 12);
    // Section numbers start at 1; zero and negative numbers mark symbols outside any section and
    // are skipped, and the word at 8 is the offset within the section.
    if (symbolName == name && section > 0 && static_cast<size_t>(section) <= sections_.size())
      return sections_[section - 1].virtualAddress + At<uint32_t>(symbol + 8);
    // Byte 17 counts the 18-byte auxiliary records that follow, which are skipped together with
    // the ++index.
    index += At<uint8_t>(symbol + 17);  // its auxiliary records
  }
  return 0;
}
