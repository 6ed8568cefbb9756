// The lines a scenario's child process writes and mchost reads back.
#include <gtest/gtest.h>

#include "tools/mchost/protocol/Protocol.h"
#include "tools/mchost/stacks/FrameLine.h"

namespace {

using mchost::Decode;
using mchost::Encode;
using mchost::Event;

TEST(ProtocolTest, EventsSurviveTheLineWithAwkwardText) {
  // Real tab, newline and carriage return are mixed with a literal backslash-t and a literal
  // backslash. The encoding must therefore keep escaped control characters apart from text that
  // already holds backslashes.
  const std::string awkward = "tab\there\nline \\t back\\slash\r";
  // The checks are built with four, six and seven text arguments, so the optional group, cause and
  // id fields are covered both empty and filled.
  const Event events[] = {Event::Call(3, "IShMemoryUtilities", "AllocateBlock", awkward),
                          Event::Check(true, awkward, "0x00000000", "x"),
                          Event::Check(false, "", "", ""),
                          Event::Check(false, "follows", "0", "1", awkward, awkward),
                          Event::Check(true, "ids", "0", "0", "start-up", "", "mcdllinit-answers"),
                          Event::Note(awkward),
                          Event::Unbound("MCDllInit missing"),
                          Event::Done(),
                          Event::Frame("/lib\\plug-in.so", 0x59e0, true)};
  for (const Event& event : events) {
    std::string line = Encode(event);
    // The child's output is read back line by line, so an encoded event must hold no raw line
    // feed.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::optional<Event> back = Decode(line);
    ASSERT_TRUE(back) << line;
    // Every field is compared, so a field that the encoding drops, or that is filled in for the
    // wrong kind, shows up.
    EXPECT_EQ(back->kind, event.kind);
    EXPECT_EQ(back->depth, event.depth);
    EXPECT_EQ(back->ok, event.ok);
    EXPECT_EQ(back->detail, event.detail);
    EXPECT_EQ(back->what, event.what);
    EXPECT_EQ(back->actual, event.actual);
    EXPECT_EQ(back->group, event.group);
    EXPECT_EQ(back->cause, event.cause);
    EXPECT_EQ(back->id, event.id);
    EXPECT_EQ(back->text, event.text);
    EXPECT_EQ(back->module, event.module);
    EXPECT_EQ(back->offset, event.offset);
    EXPECT_EQ(back->returnAddress, event.returnAddress);
  }
}

TEST(ProtocolTest, LinesThatAreNotEventsAreIgnored) {
  // Ordinary plug-in output, the prefix alone, a check with too few fields, a call whose depth is
  // not a number, an unknown kind, a prefix not at the start of the line and a frame offset that
  // is not hex must all decode to nothing.
  for (const char* line : {"", "hello from the plug-in", "@mchost", "@mchost\tcheck\t1\tonly two",
                           "@mchost\tcall\tdeep\to\tp\td", "@mchost\tunknown\tx", "x@mchost\tdone",
                           "@mchost\tframe\tm.so\tnot hex\t1"})
    EXPECT_FALSE(Decode(line)) << line;
}

// The line a crashed or hung child builds without allocating is the frame event itself,
// between line feeds.
TEST(ProtocolTest, AFrameLineIsTheFrameEvent) {
  // The first module name holds a tab, a line feed and backslashes. The second frame has an empty
  // name and an offset that needs all 64 bits.
  const Event frames[] = {Event::Frame("C:\\plug\tins\\a\nb.dll", 0, false),
                          Event::Frame("", 0xfedcba9876543210, true)};
  for (const Event& frame : frames) {
    mchost::FrameLine line(frame.module.c_str(), frame.offset, frame.returnAddress);
    // The leading line feed puts the frame on a line of its own even if a partial line was being
    // written when it was built.
    EXPECT_EQ(line.Text(), "\n" + Encode(frame) + "\n");
  }
}

}  // namespace
