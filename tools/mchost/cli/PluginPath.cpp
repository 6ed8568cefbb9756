/*
 * Resolves the plug-in argument into the path handed to the library loader, falling back to the
 * plug-in built beside mchost.
 */
#include "tools/mchost/cli/PluginPath.h"

#include <filesystem>
#include <system_error>

namespace mchost {

std::string PluginPath(const std::string& given, const std::string& besideMchost) {
  std::error_code error;
  if (given.empty())
    return std::filesystem::is_regular_file(besideMchost, error) ? besideMchost : std::string();
  std::filesystem::path path(given);
  // A name with a folder, or one not found here, passes unchanged; "lib.so" becomes "./lib.so".
  if (path.has_parent_path() || !std::filesystem::is_regular_file(path, error)) return given;
  return (std::filesystem::path(".") / path).string();
}

}  // namespace mchost
