// The conversation as a sequence diagram: lifelines, arrows, memory blocks and checks.
#include <gtest/gtest.h>

#include "tools/mchost/reports/SequenceDiagram.h"

namespace {

using mchost::Event;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(SequenceDiagramTest, DrawsCallsBlocksAndChecksInTheirPlaces) {
  mchost::ScenarioReport scenario;
  scenario.name = "conversation";
  scenario.events = {
      Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0xc"),
      Event::Note(std::string("1 allocations of 8 bytes") + mchost::kStaysWithHost + "by contract"),
      Event::Call(0, "host", "IMCClassFactory::CreateInstance(component 2)", ""),
      Event::Call(1, "IShMemoryUtilities", "AllocateObjectMemory", "64 -> 0xa"),
      Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0xb"),
      Event::Check(true, "CreateInstance makes component 2", "", "an object"),
      Event::Call(0, "host", "Release(component 2)", ""),
      Event::Call(1, "IShMemoryUtilities", "FreeObjectMemory", "0xa"),
      Event::Check(false, "all memory is freed", "none held", "8 bytes <from> host"),
      Event::Note("a note"),
  };
  std::string html = mchost::SequenceDiagram(scenario, "s1");
  EXPECT_EQ(Count(html, "<div class=\"sequence\""), 1u);
  // host, the plug-in, the factory and component 2 on the module's side, the memory
  // service, named once, in the header.
  EXPECT_EQ(Count(html, "<g class=\"lifeline\">"), 5u);
  EXPECT_NE(html.find(">component 2</text>"), std::string::npos);
  EXPECT_EQ(Count(html, "<g class=\"call\">"), 6u);
  // 0xa is freed; 0xc stays with the host, made before the note that says so; 0xb is never
  // freed.
  EXPECT_EQ(Count(html, "<rect class=\"block\" data-block=\"0xa\""), 1u);
  EXPECT_EQ(Count(html, "<rect class=\"block kept\" data-block=\"0xc\""), 1u);
  EXPECT_EQ(Count(html, "<rect class=\"block leaked\" data-block=\"0xb\""), 1u);
  EXPECT_EQ(Count(html, "<g class=\"check ok\">"), 1u);
  EXPECT_EQ(Count(html, "<g class=\"check failed\" id=\"s1-failure-0\">"), 1u);
  EXPECT_NE(html.find("all memory is freed: expected none held, actual 8 bytes &lt;from&gt; host"),
            std::string::npos);
  EXPECT_EQ(Count(html, "<g class=\"note\">"), 2u);
}

// Each group of checks is a part of its own; a long one where everything passed is folded,
// one with a failure is open however long, and a block is drawn in each part it spans.
TEST(SequenceDiagramTest, FoldsLongPassingPartsOnly) {
  mchost::ScenarioReport scenario;
  scenario.name = "conversation";
  scenario.events.push_back(Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0xa"));
  for (const char* group : {"long", "failing", "short"}) {
    size_t calls = std::string(group) == "short" ? 3 : 40;
    for (size_t i = 0; i < calls; ++i)
      scenario.events.push_back(Event::Call(0, "host", "Call", ""));
    scenario.events.push_back(
        Event::Check(group != std::string("failing"), "check", "", "", group));
  }
  scenario.events.push_back(Event::Call(1, "IShMemoryUtilities", "FreeBlock", "0xa"));
  std::string html = mchost::SequenceDiagram(scenario, "s0");
  EXPECT_EQ(Count(html, "<details class=\"part\">"), 1u);
  EXPECT_EQ(Count(html, "<details class=\"part\" open>"), 2u);
  EXPECT_NE(html.find("<details class=\"part\"><summary>long: 41 calls, 1 checks passed</summary>"),
            std::string::npos);
  EXPECT_NE(html.find("<summary>failing: 40 calls, 0 checks passed, 1 failed</summary>"),
            std::string::npos);
  EXPECT_EQ(Count(html, "<rect class=\"block\" data-block=\"0xa\""), 3u);
}

}  // namespace
