// Symbols for stack frames on Windows: a function is named from the image's COFF symbol
// table where it has one (CoffSymbols), from DbgHelp otherwise; the file and line come
// from DbgHelp, which reads the image's debug information (the DWARF that MinGW-w64
// writes into it, or a PDB). Each image is read from its file, at a base of its own.
#include <windows.h>
// After windows.h, which it needs.
#include <dbghelp.h>

#include <cstdint>
#include <map>
#include <memory>

#include "tools/mchost/stacks/win/CoffSymbols.h"
#include "tools/mchost/stacks/StackFrame.h"

namespace mchost {
namespace {

// Where DbgHelp places the images: one per step, far enough apart for any image.
constexpr DWORD64 kModuleSpacing = DWORD64{1} << 32;

struct Image {
  DWORD64 base = 0;  // 0 when DbgHelp could not read the file
  CoffSymbols symbols;
};

std::string DbgHelpFunction(HANDLE session, DWORD64 address) {
  alignas(SYMBOL_INFO) char buffer[sizeof(SYMBOL_INFO) + MAX_SYM_NAME];
  auto* symbol = reinterpret_cast<SYMBOL_INFO*>(buffer);
  symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
  symbol->MaxNameLen = MAX_SYM_NAME;
  DWORD64 displacement = 0;
  return SymFromAddr(session, address, &displacement, symbol) ? symbol->Name : "";
}

}  // namespace

void Symbolize(std::vector<StackFrame>& frames) {
  // DbgHelp keeps a session per process handle; a value of this function's own, which is
  // no process, makes it read files only, apart from the running process.
  static const char kSessionTag = 0;
  const HANDLE session = const_cast<char*>(&kSessionTag);
  // MinGW's names are mangled for the Itanium ABI, which DbgHelp does not undecorate.
  SymSetOptions(SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS | SYMOPT_NO_PROMPTS);
  const bool dbgHelp = SymInitialize(session, nullptr, FALSE);
  std::map<std::string, std::unique_ptr<Image>> images;
  for (const StackFrame& frame : frames) {
    if (frame.module.empty() || images.count(frame.module)) continue;
    const DWORD64 base = (images.size() + 1) * kModuleSpacing;
    images[frame.module] = std::make_unique<Image>(
        Image{.base = dbgHelp ? SymLoadModuleEx(session, nullptr, frame.module.c_str(), nullptr,
                                                base, 0, nullptr, 0)
                              : 0,
              .symbols = CoffSymbols(frame.module)});
  }

  for (StackFrame& frame : frames) {
    auto found = images.find(frame.module);
    if (found == images.end() || !frame.function.empty()) continue;
    const Image& image = *found->second;
    // A return address belongs to the instruction after the call: step back into it.
    const uint64_t offset = frame.offset - (frame.returnAddress ? 1 : 0);
    std::string function = image.symbols.FunctionAt(offset);
    if (function.empty() && image.base) function = DbgHelpFunction(session, image.base + offset);
    frame.function = Demangled(function.c_str());
    IMAGEHLP_LINE64 line{};
    line.SizeOfStruct = sizeof line;
    DWORD column = 0;
    if (image.base && SymGetLineFromAddr64(session, image.base + offset, &column, &line) &&
        line.FileName) {
      frame.file = line.FileName;
      frame.line = static_cast<int>(line.LineNumber);
    }
  }
  if (dbgHelp) SymCleanup(session);
}

}  // namespace mchost
