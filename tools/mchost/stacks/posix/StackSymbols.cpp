// Symbols for stack frames from elfutils' libdw: each module's ELF file is read offline,
// its symbol table gives the function and its DWARF line table the file and line.
#include <elfutils/libdwfl.h>

#include <map>
#include <memory>

#include "tools/mchost/stacks/StackFrame.h"

namespace mchost {
namespace {

const Dwfl_Callbacks kOffline = {
    .find_elf = dwfl_build_id_find_elf,
    .find_debuginfo = dwfl_standard_find_debuginfo,
    .section_address = dwfl_offline_section_address,
    .debuginfo_path = nullptr,
};

}  // namespace

void Symbolize(std::vector<StackFrame>& frames) {
  std::unique_ptr<Dwfl, decltype(&dwfl_end)> session(dwfl_begin(&kOffline), &dwfl_end);
  if (!session) return;
  // Each module once, placed by libdw; an offset is counted from the module's first byte.
  std::map<std::string, Dwfl_Module*> modules;
  for (const StackFrame& frame : frames)
    if (!frame.module.empty() && !modules.count(frame.module))
      modules[frame.module] =
          dwfl_report_offline(session.get(), frame.module.c_str(), frame.module.c_str(), -1);
  dwfl_report_end(session.get(), nullptr, nullptr);

  for (StackFrame& frame : frames) {
    auto found = modules.find(frame.module);
    if (found == modules.end() || !found->second || !frame.function.empty()) continue;
    Dwarf_Addr start = 0;
    dwfl_module_info(found->second, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A return address belongs to the instruction after the call: step back into it.
    Dwarf_Addr address = start + frame.offset - (frame.returnAddress ? 1 : 0);
    if (const char* name = dwfl_module_addrname(found->second, address))
      frame.function = Demangled(name);
    if (Dwfl_Line* line = dwfl_module_getsrc(found->second, address)) {
      int number = 0;
      if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr)) {
        frame.file = file;
        frame.line = number;
      }
    }
  }
}

}  // namespace mchost
