// The conversation as a sequence diagram: lifelines, arrows, memory blocks and checks.
#include <gtest/gtest.h>

#include "tools/mchost/SequenceDiagram.h"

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
      Event::Call(0, "host", "IMCClassFactory::CreateInstance(component 2)", ""),
      Event::Call(1, "IShMemoryUtilities", "AllocateObjectMemory", "64 -> 0xa"),
      Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0xb"),
      Event::Check(true, "CreateInstance makes component 2", "", "an object"),
      Event::Call(0, "host", "Release(component 2)", ""),
      Event::Call(1, "IShMemoryUtilities", "FreeObjectMemory", "0xa"),
      Event::Check(false, "all memory is freed", "none held", "8 bytes <from> host"),
      Event::Note("a note"),
  };
  std::string svg = mchost::SequenceSvg(scenario, "s1");
  EXPECT_EQ(Count(svg, "<svg class=\"sequence\""), 1u);
  // host, the factory and component 2 on the module's side, the memory service.
  EXPECT_EQ(Count(svg, "<g class=\"lifeline\">"), 4u);
  EXPECT_NE(svg.find(">component 2</text>"), std::string::npos);
  EXPECT_EQ(Count(svg, "<g class=\"call\">"), 5u);
  // 0xa is freed, 0xb never is.
  EXPECT_EQ(Count(svg, "<rect class=\"block\""), 1u);
  EXPECT_EQ(Count(svg, "<rect class=\"block leaked\""), 1u);
  EXPECT_EQ(Count(svg, "<g class=\"check ok\">"), 1u);
  EXPECT_EQ(Count(svg, "<g class=\"check failed\" id=\"s1-failure-0\">"), 1u);
  EXPECT_NE(svg.find("all memory is freed: expected none held, actual 8 bytes &lt;from&gt; host"),
            std::string::npos);
  EXPECT_EQ(Count(svg, "<g class=\"note\">"), 1u);
}

}  // namespace
