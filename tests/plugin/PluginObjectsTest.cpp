// The built plug-in carries the module-wide objects, as data of its own that it does not
// export: the static library's unit that defines them is linked in whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// nm's listing of the symbols that the file at `path` defines, demangled, one per line
// as "NAME TYPE VALUE SIZE", with a line break in front of the first.
std::string SymbolListing(const std::string& path) {
  const std::string command = std::string(MC_NM) + " --defined-only -C --format=posix " + path;
  std::string listing = "\n";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
      listing.append(chunk, read);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return listing;
}

TEST(PluginObjects, EveryModuleWideObjectIsLocalDataOfThePlugin) {
  const std::string listing = SymbolListing(MC_PLUGIN_PATH);
  const char* const objects[] = {
      "kNullString",
      "kTintTokenText",
      "kScaleTokenText",
      "kTintChopProcTokenText",
      "gProgressString",
      "TMCResourceFile::sOpenedFiles",
      "TMCResourceFile::sOpenLangFileList",
      "TMCSharedResource::sSharedResources",
      "TMCUIImage::sTintInfo",
      "TFaceSetTopologyCache::sBuilders",
      "TMCGraphicContext::fgStringWidthContext",
      "TMCMenuBar::fgMainMenuBar",
  };
  for (const char* object : objects) {
    const size_t line = listing.find("\n" + std::string(object) + " ");
    ASSERT_NE(line, std::string::npos) << object;
    // 'b' or 'd': local data, zero-filled or initialised.
    const char type = listing[line + std::strlen(object) + 2];
    EXPECT_TRUE(type == 'b' || type == 'd') << object << ": " << type;
  }
}

}  // namespace
