// A folder of a test's own for the files it writes.
#pragma once

#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace test_support {

// `name`, made apart for this process, under the system's temporary folder, created if
// need be: runs of the suite side by side (presets, worktrees) never share its files.
inline std::filesystem::path TestFolder(const std::string& name) {
#if defined(_WIN32)
  const long process = _getpid();
#else
  const long process = getpid();
#endif
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(process));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace test_support
