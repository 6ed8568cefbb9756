// Fuzz target: the expectations reader, on any bytes an author's file may hold. Every
// input is either read, and then what is written of it reads back the same, or refused
// with an ExpectationsError that names the file and the place: "PATH:LINE:COLUMN: ..."
// for malformed JSON, "PATH: at KEY: ..." for a file that says something the format does
// not. Any other exception, a crash or a hang is a finding.
//
// The reader takes a path, as mchost gives it: each input is written to a file of this
// process's own first.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "hostsim/model/ComponentExpectations.h"

namespace {

const std::string& InputPath() {
  static const std::string path = [] {
    std::atexit([] { std::remove(InputPath().c_str()); });
    return (std::filesystem::temp_directory_path() /
            ("mc-expectations-fuzz-" + std::to_string(getpid()) + ".json"))
        .string();
  }();
  return path;
}

bool SameExpectations(const hostsim::ComponentExpectations& a,
                      const hostsim::ComponentExpectations& b) {
  return a.classId == b.classId && a.interfaces == b.interfaces && a.operations == b.operations;
}

// Whether `message` is a refusal of the file at `path` that says where: a line and
// column, or the key at fault.
bool NamesThePlace(const std::string& message, const std::string& path) {
  if (!message.starts_with(path)) return false;
  const std::string rest = message.substr(path.size());
  if (rest.starts_with(": at ")) return rest.size() > 5;
  size_t line = 0, column = 0;
  int consumed = 0;
  return std::sscanf(rest.c_str(), ":%zu:%zu: %n", &line, &column, &consumed) == 2 &&
         consumed > 0 && line > 0 && column > 0 && rest.size() > static_cast<size_t>(consumed);
}

hostsim::ComponentExpectations ReadText(const std::string& text) {
  std::ofstream(InputPath(), std::ios::binary | std::ios::trunc) << text;
  return hostsim::ReadExpectations(InputPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hostsim::ComponentExpectations read;
  try {
    read = ReadText(text);
  } catch (const hostsim::ExpectationsError& error) {
    if (!NamesThePlace(error.what(), InputPath())) {
      std::fprintf(stderr, "the refusal does not say where: %s\n", error.what());
      FuzzFail("a refusal without its place");
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the reader threw %s\n", error.what());
    FuzzFail("an exception other than ExpectationsError");
  } catch (...) {
    FuzzFail("an exception of no standard type");
  }
  // What the reader took, written out, is a file it reads back the same.
  const std::string written = hostsim::WriteExpectations(read);
  try {
    FuzzRequire(SameExpectations(ReadText(written), read), "what was written reads back different");
  } catch (const hostsim::ExpectationsError& error) {
    std::fprintf(stderr, "the written file is refused: %s\n%s\n", error.what(), written.c_str());
    FuzzFail("what was written is refused");
  }
  return 0;
}
