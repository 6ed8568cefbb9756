// What the built DLL shows the system loader and a host, read from its image file: the
// entry points alone in its export table, KERNEL32 and the C runtime alone in its import
// table, and the manifest it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "PeImage.h"

namespace {

using Names = std::vector<std::string>;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsCRuntime(const std::string& dll) {
  const std::string name = Lower(dll);
  return name == "msvcrt.dll" || name == "ucrtbase.dll" || name.rfind("api-ms-win-crt-", 0) == 0;
}

class DllImage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(image.Valid()) << MC_PLUGIN_PATH; }

  PeImage image{MC_PLUGIN_PATH};
};

TEST_F(DllImage, ExportsTheFourEntryPointsAndNothingElse) {
  EXPECT_EQ(image.ExportNames(),
            (Names{"MCDllCanUnloadNow", "MCDllCleanUp", "MCDllGetClassObject", "MCDllInit"}));
}

TEST_F(DllImage, ImportsFromKernel32AndTheCRuntimeOnly) {
  const Names dlls = image.ImportedDlls();
  ASSERT_EQ(std::count_if(dlls.begin(), dlls.end(),
                          [](const std::string& dll) { return Lower(dll) == "kernel32.dll"; }),
            1);
  for (const std::string& dll : dlls)
    EXPECT_TRUE(Lower(dll) == "kernel32.dll" || IsCRuntime(dll)) << dll;

  // The module's own calls: the string orderings and the system handles' exit handler.
  Names kernel32;
  for (const std::string& dll : dlls)
    if (Lower(dll) == "kernel32.dll") kernel32 = image.ImportedFunctions(dll);
  for (const char* function : {"lstrcmpiA", "CloseHandle", "InitializeCriticalSection",
                               "DeleteCriticalSection", "GetActiveProcessorCount"})
    EXPECT_NE(std::find(kernel32.begin(), kernel32.end(), function), kernel32.end()) << function;
}

TEST_F(DllImage, ManifestRunsAsInvokerWithoutUIAccess) {
  // Resource type 24 is a manifest; identifier 2 is a DLL's own.
  const std::string manifest = image.Resource(24, 2);
  ASSERT_NE(manifest.find("<requestedExecutionLevel"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(R"(uiAccess="false")"), std::string::npos) << manifest;
}

}  // namespace
