// What a saved report needs so that its run can be repeated: the mchost that made it,
// the plug-in it checked (path and hash of the file), every option and the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mchost/cli/Options.h"

namespace mchost {

struct RunHead {
  std::string version = kVersion;
  std::string plugin;
  std::string sha256{};  // of the plug-in's file; empty when unreadable
  uint64_t seed = 0;
  std::vector<std::string> arguments{};  // every option, the seed included, and the plug-in

  // The head of a run of `options` with `seed`, the plug-in's file hashed.
  static RunHead Of(const Options& options, uint64_t seed);
  // The command line that repeats the run, each argument quoted where a shell needs it:
  // "mchost --seed 7 --timeout-ms 10000 build/plugin.so".
  std::string Command() const;
};

// `argument` as a POSIX shell reads it back: as it is when it is plain, else in single
// quotes.
std::string ShellQuoted(const std::string& argument);

}  // namespace mchost
