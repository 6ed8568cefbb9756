// The functions named in a PE image's COFF symbol table, which MinGW-w64 writes into
// every image it links unless it is stripped. Its debug information describes no thunk,
// and DbgHelp under Wine reads the table only from images without DWARF: this names a
// function wherever the linker put one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace mchost {

class CoffSymbols {
 public:
  // Reads the symbol table of the image file at `path`; none when the file cannot be read
  // or is no PE image.
  explicit CoffSymbols(const std::string& path);

  // The symbol (as the compiler mangled it) of the function that holds `offset`, counted
  // from the image's base: the closest function at or before it in the same section;
  // empty when there is none.
  std::string FunctionAt(uint64_t offset) const;

 private:
  struct Function {
    std::string name;
    uint64_t sectionEnd = 0;
  };
  std::map<uint64_t, Function> functions_;  // by offset
};

}  // namespace mchost
