/*
 * Records what a run needs to be repeated and writes it back as a shell command: Of hashes the
 * plug-in and keeps the seed and arguments, and Command quotes each argument after "mchost".
 */
#include "tools/mchost/reports/RunHead.h"

#include <cctype>
#include <string_view>

#include "tools/mchost/reports/FileHash.h"

namespace mchost {

RunHead RunHead::Of(const Options& options, uint64_t seed) {
  RunHead head;
  head.plugin = options.plugin;
  head.sha256 = FileSha256(options.plugin);
  head.seed = seed;
  head.arguments = RunArguments(options, seed);
  return head;
}

std::string RunHead::Command() const {
  std::string command = "mchost";
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  return command;
}

std::string ShellQuoted(const std::string& argument) {
  // An empty argument is not plain, so it prints as '' instead of vanishing from the command.
  bool plain = !argument.empty();
  for (char c : argument)
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) ||
                      std::string_view("-_./:=,+@%").find(c) != std::string_view::npos);
  if (plain) return argument;
  std::string quoted = "'";
  // A single quote closes the quotes, adds an escaped quote and reopens them: it's gives
  // 'it'\''s'.
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace mchost
