// A reader of a PE image file (a Windows DLL or program), written from the PE/COFF
// layout: what the image shows the system loader (its exported names, the DLLs it
// imports, its resources) and where its own symbols lie (the COFF symbol table that the
// linker keeps in an image that is not stripped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PeImage {
 public:
  // Reads the whole file; Valid() tells whether it is a PE32+ image.
  explicit PeImage(const std::string& path);

  bool Valid() const { return valid_; }
  // The names in the export table, in its (sorted) order; none without an export table.
  std::vector<std::string> ExportNames() const;
  // The names of the DLLs in the import table, in its order.
  std::vector<std::string> ImportedDlls() const;
  // The names of the functions imported by name from the DLL `dll` (as the import table
  // spells it).
  std::vector<std::string> ImportedFunctions(const std::string& dll) const;
  // The bytes of the resource of the given type and identifier (first language), or
  // empty when there is none.
  std::string Resource(uint32_t type, uint32_t id) const;
  // The address, relative to the image base, of the symbol `name` of the COFF symbol
  // table, or 0 when the table has no such symbol.
  uint32_t SymbolRva(const std::string& name) const;

 private:
  struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawOffset;
    uint32_t rawSize;
  };

  template <class T>
  T At(uint64_t offset) const;
  // The file offset of an address relative to the image base; 0 when no section holds it.
  uint64_t OffsetOf(uint32_t rva) const;
  std::string TextAt(uint64_t offset) const;
  // The file offsets of the import table's descriptors.
  std::vector<uint64_t> ImportDescriptors() const;
  // The address and size of data directory `index` (0 exports, 1 imports, 2 resources).
  std::pair<uint32_t, uint32_t> Directory(int index) const;
  // The offset of the entry of resource directory `directory` with identifier `id`, or
  // of its first entry when `id` is negative; 0 when there is none.
  uint32_t ResourceEntry(uint32_t directory, int64_t id) const;

  std::string bytes_;
  bool valid_ = false;
  uint64_t optionalHeader_ = 0;
  uint32_t symbolTable_ = 0;
  uint32_t symbolCount_ = 0;
  std::vector<Section> sections_;
};
