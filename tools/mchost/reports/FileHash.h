// The hash that names a plug-in's build in a report, from the platform's cryptography
// (posix/ or win/ beside this header).
#pragma once

#include <string>

namespace mchost {

// The SHA-256 of the file's bytes in lowercase hexadecimal, as sha256sum prints it;
// empty when the file cannot be read.
std::string FileSha256(const std::string& path);

}  // namespace mchost
