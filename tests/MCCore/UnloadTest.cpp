// Unloading destroys the module-wide objects in the reverse order of their construction:
// each counted reference is released, the smart pointer's manager releases its items and
// frees its array, and each array frees its storage.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hostsim/loading/PluginLoader.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"
#include "hostsim/objects/RecordingObject.h"

namespace {

using hostsim::CallLog;
using hostsim::RecordingObject;

std::string Address(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

TEST(LoadTimeObjectsUnload, DestroyedInReverseOrderOfConstruction) {
  hostsim::MemoryService memory;
  RecordingObject graphicContext("TMCGraphicContext", 3);
  RecordingObject menuBar("TMCMenuBar", 3);
  RecordingObject item("TAssoc8x8Item", 3);
  hostsim::PluginLoader probe(MC_UNLOAD_PROBE_PATH);
  ASSERT_TRUE(probe.Loaded()) << probe.Error();
  using Fill = void (*)(void*, void*, void*, void*);
  const auto fill = reinterpret_cast<Fill>(probe.Symbol("FillLoadTimeObjects"));
  ASSERT_NE(fill, nullptr);
  fill(memory.Raw(), graphicContext.Raw(), menuBar.Raw(), item.Raw());

  std::map<std::string, uint32_t> blockSizes;
  for (const auto& [block, allocation] : memory.Live())
    blockSizes[Address(block)] = allocation.size;
  ASSERT_EQ(blockSizes.size(), 5u);
  CallLog::Get().Clear();

  probe.Unload();

  std::vector<std::string> calls;
  for (const hostsim::CallRecord& call : CallLog::Get().Calls()) {
    calls.push_back(call.operation == "FreeBlock"
                        ? "FreeBlock " + std::to_string(blockSizes.at(call.detail))
                        : call.object + "." + call.operation);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "TMCMenuBar.Release", "TMCGraphicContext.Release",
                       "TAssoc8x8Item.Release",  // the manager's items, then its array
                       "FreeBlock 8",
                       "FreeBlock 24",  // sTintInfo
                       "FreeBlock 16",  // sSharedResources
                       "FreeBlock 12",  // sOpenLangFileList
                       "FreeBlock 8",   // sOpenedFiles
                   }));
  EXPECT_TRUE(memory.Live().empty());
  EXPECT_TRUE(CallLog::Get().Violations().empty());
  for (const RecordingObject* object : {&graphicContext, &menuBar, &item}) {
    EXPECT_EQ(object->RefCount(), 1) << object->Name();
  }
}

}  // namespace
