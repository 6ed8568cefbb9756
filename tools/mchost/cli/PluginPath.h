// Which file a run validates.
#pragma once

#include <string>

namespace mchost {

// The plug-in named on the command line, as the system's library loader must be given it.
// A name without a folder is a file in the current directory when one is there (the
// loader would otherwise search only its own folders). Without a name, the plug-in built
// beside mchost, `besideMchost`, when it exists; else empty: there is nothing to validate.
std::string PluginPath(const std::string& given, const std::string& besideMchost);

}  // namespace mchost
