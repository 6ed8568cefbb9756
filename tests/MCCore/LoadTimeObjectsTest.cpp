// The module-wide objects as the load leaves them: the strings with their texts, the
// arrays empty without storage, the references null.
#include <gtest/gtest.h>

#include <string>

#include "MCCore/PublicAPI/LoadTimeObjects.h"

namespace {

TEST(LoadTimeObjects, StringsHoldTheirTexts) {
  struct Case {
    const char* name;
    const TMCString& string;
    const char* text;
    uint32_t maxLength;
  };
  const Case cases[] = {
      {"kNullString", kNullString, "", 15},
      {"kTintTokenText", kTintTokenText, "{T}", 15},
      {"kScaleTokenText", kScaleTokenText, "{S}", 15},
      {"kTintChopProcTokenText", kTintChopProcTokenText, "{TChp}", 15},
      {"gProgressString", gProgressString, "", 1023},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(c.string.GetString(), c.string.GetByteLength()), c.text) << c.name;
    EXPECT_EQ(c.string.GetCharCount(), std::string(c.text).size()) << c.name;
    EXPECT_EQ(c.string.GetMaxLength(), c.maxLength) << c.name;
  }
}

template <class TArray>
void ExpectEmptyDefault(const char* name, const TArray& array, uint32_t growStep) {
  EXPECT_EQ(array.fElemCount, 0u) << name;
  EXPECT_EQ(array.fElemSpace, 0u) << name;
  EXPECT_EQ(array.fData, nullptr) << name;
  // Zero-fill, set up and smart growth, with the elements of 128 KiB as the step.
  EXPECT_EQ(array.fFlags, 0xB0000000u | growStep) << name;
}

TEST(LoadTimeObjects, ArraysAreEmptyAndReferencesNull) {
  ExpectEmptyDefault("sOpenedFiles", TMCResourceFile::sOpenedFiles, 0x4000);
  ExpectEmptyDefault("sOpenLangFileList", TMCResourceFile::sOpenLangFileList, 0x8000);
  ExpectEmptyDefault("sSharedResources", TMCSharedResource::sSharedResources, 0x4000);
  ExpectEmptyDefault("sTintInfo", TMCUIImage::sTintInfo, 0x4000);
  EXPECT_EQ(TFaceSetTopologyCache::sBuilders.Get(), nullptr);
  EXPECT_EQ(TMCGraphicContext::fgStringWidthContext.Get(), nullptr);
  EXPECT_EQ(TMCMenuBar::fgMainMenuBar.Get(), nullptr);
}

}  // namespace
