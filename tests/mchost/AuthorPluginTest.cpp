// An author's component written on the framework: its correct form passes mchost, plain
// and in a random conversation; each of an author's mistakes fails it with a line that
// names the mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "hostsim/model/ComponentExpectations.h"
#include "tests/support/TestFolder.h"
#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/reports/Report.h"

namespace {

using mchost::ChildResult;

std::string AuthorPlugin(const std::string& fault) {
  return std::string(MC_AUTHOR_PLUGIN_DIR) + "/author_" + fault + MC_PLUGIN_SUFFIX;
}

bool HasLine(const ChildResult& result, const std::string& text) {
  return std::any_of(result.lines.begin(), result.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The plug-in's two classes, which the same code makes; MC_AUTHOR_CLASSES_EXPECT holds the
// expectations of both, the stamp's first.
constexpr const char* kStamp = "7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F";
constexpr const char* kOutlineStamp = "5E4D3C2B-1A09-4F8E-9D7C-6B5A49382716";

// A copying Clone, look-ups of services in Initialize, Destroy, Activate and Deactivate,
// an interface of its own in the expectations, out-parameters they do not state, a
// Release that frees a block the object owns, parameters of four types with an extension
// data buffer that carries them, a Dehydrate that keeps them in another byte order, and a
// key map taken in Activate and given back in Deactivate: nothing of it is a failure, in
// any scenario (several components on threads and every life state among them) or in a
// random conversation.
TEST(AuthorPluginTest, TheCorrectComponentPasses) {
  ChildResult plain =
      mchost::RunChild(MCHOST_PATH, {"--timeout-ms", "60000", AuthorPlugin("None")}, 300000);
  EXPECT_EQ(plain.code, mchost::kExitPassed) << plain.lines.back();
  EXPECT_TRUE(HasLine(plain, "OK    the component's answer to IID_IStampInfo: answered"));
  ChildResult stress = mchost::RunChild(
      MCHOST_PATH, {"--stress", "3000", "--seed", "6", AuthorPlugin("None")}, 300000);
  EXPECT_EQ(stress.code, mchost::kExitPassed) << stress.lines.back();
  // A block of its own refused while it is made, after the component's own block: it does
  // without it, and is made all the same.
  ChildResult refused = mchost::RunChild(
      MCHOST_PATH, {"--fail-alloc", "7", "--scenario", "multi-instance", AuthorPlugin("None")},
      300000);
  EXPECT_EQ(refused.code, mchost::kExitPassed) << refused.lines.back();
}

// A component that uses many of an author's freedoms at once (FreedomComponent.cpp): host
// references and blocks held to its own end, blocks made on first use, no data buffer,
// error codes of its own for unknown keys, interfaces of its own asked of what the host
// lends, answers its expectations leave unstated; and one whose responder is a tear-off, a
// new object for each request (TearOffComponent.cpp). Their scenarios are tests of their
// own (mchost_author_Freedoms.*, mchost_author_TearOff.*); here they hold in random
// conversations of several seeds.
TEST(AuthorPluginTest, TheComponentsUsingAuthorsFreedomsPassRandomConversations) {
  for (const char* plugin : {"Freedoms", "TearOff"})
    for (const char* seed : {"1", "2", "3"}) {
      ChildResult stress = mchost::RunChild(
          MCHOST_PATH, {"--stress", "2000", "--seed", seed, AuthorPlugin(plugin)}, 300000);
      EXPECT_EQ(stress.code, mchost::kExitPassed)
          << plugin << ", seed " << seed << ": " << stress.lines.back();
    }
}

TEST(AuthorPluginTest, EachMistakeIsFlagged) {
  // A lent component of the stamp's class that a reference kept beyond the end keeps alive.
  const std::string kUnloadRefused =
      "FAIL  MCDllCanUnloadNow once the host released everything: expected 0, actual 1";
  const std::string kLentComponentLeft =
      "bytes from host: IMCClassFactory::CreateInstance(the lent component)";
  // The parameters after the state checks set them away from their defaults, as the host
  // must read them back.
  const std::string kAway =
      "1: 0x00000000 (no error), 12; 2: 0x00000000 (no error), 100000; 3: "
      "0x00000000 (no error), 0.001; 4: 0x00000000 (no error), true";
  const struct {
    const char* fault;
    std::vector<std::string> failLines;  // each a part of a line mchost prints
    const char* scenario = "conversation";
    int exit = mchost::kExitChecksFailed;
  } kCases[] = {
    {"CloneKeepsCopy",
     {"FAIL  IExDataExchanger::Clone: expected returned; result: overwritten, released 1; copy: "
      "equal: 1, last Release: 0, actual returned; result: overwritten, released 1; copy: "
      "equal: 1, last Release: 1"}},
    // The expectations say IsEqual gives back what it takes; a component may keep what it
    // is lent, but not beyond its end.
    {"KeepsLentObject",
     {"FAIL  IExDataExchanger::IsEqual: expected 0; lent exchanger: references held: 0, actual "
      "0; lent exchanger: references held: 1",
      "every reference kept on an object the host lent is given back: expected none held, "
      "actual IMCUnknown(changed): 1 held, taken during host: IChangeListener::DataChanged; "
      "IExDataExchanger(host): 1 held, taken during host: IExDataExchanger::IsEqual; "
      "IMCUnknown(host): 1 held, taken during host: I3DExModule::Import"}},
    // An object of the host's, and another stamp, each lent as what changed.
    {"ReleasesLentObject",
     {"FAIL  IChangeListener::DataChanged returns: expected returned; lent object: references "
      "held: 0, actual returned; lent object: references held: -1",
      "FAIL  a component of the class lent as what changed and as a source to import from keeps "
      "the host's reference: expected the host's reference kept, actual references left: 0"}},
    // Only a component of the stamp's own class, lent as what changed, answers the
    // interface it keeps.
    {"KeepsStampInfo",
     {"FAIL  the last Release of the lent component, after the component's end: expected 0, "
      "actual 1"}},
    // A component of the stamp's own class, lent to IsEqual, to CopyComponentExtraData and
    // as the source of an Import, answers the stamp's interface: a reference on it kept
    // and never given back leaves the lent component with the host, a block of it taken
    // in place of a copy is freed twice. With the host's objects alone, each passed.
    // The stamp and a copy set apart from it keep each other.
    {"EqualKeepsUnequal",
     {"FAIL  the last Release of the component: expected 0, actual ", kLentComponentLeft}},
    {"ImportKeepsWithData", {kUnloadRefused, kLentComponentLeft}, "argument-domains"},
    // The blocks are named in the order of their addresses.
    {"ImportKeepsWhenActive",
     {"FAIL  every memory block is freed: expected none held, actual 2 allocations of ",
      kLentComponentLeft},
     "life-states"},
    {"CopySharesMarks",
     {"FAIL  no memory is freed twice: expected none, actual double free of block of 32 bytes "
      "allocated during host: IMCClassFactory::CreateInstance(the lent component), freed "
      "first during host: Release(the lent component), again during host: "}},
    {"CopyReleasesTwice",
     {"FAIL  IExDataExchanger::CopyComponentExtraData: expected 0x80010006 (kErrNotSupported); "
      "lent exchanger: references held: 0; lent component: references held: 0, actual "
      "0x80010006 (kErrNotSupported); lent exchanger: references held: 0; lent component: "
      "references held: -1"}},
    // The expectations state that IsEqual compares every parameter.
    {"EqualSkipsAngle",
     {"FAIL  a copy apart from its original in one parameter IsEqual compares is unequal to it "
      "both ways: expected parameter 1 apart: 0, 0; parameter 2 apart: 0, 0; parameter 3 apart: "
      "0, 0; parameter 4 apart: 0, 0, actual parameter 1 apart: 0, 0; parameter 2 apart: 0, 0; "
      "parameter 3 apart: 1, 1; parameter 4 apart: 0, 0"}},
    // A float written as a double; a value answered with success but never written.
    {"ParamBytes",
     {"FAIL  parameter 1 (float): each legal value set reads back as it was: expected set "
      "0x00000000 (no error), get 0x00000000 (no error), 2.5 |",
      "actual set 0x00000000 (no error), get 0x00000000 (no error), 0, 4 bytes past it written |",
      "FAIL  parameter 2 (int32): each legal value set reads back as it was:",
      "actual set 0x00000000 (no error), get 0x00000000 (no error), not written |"}},
    // The stamp's expectations say its buffer carries all four parameters.
    {"BufferTooSmall",
     {"FAIL  the extension data buffer's 16 bytes, written back, bring back the parameters they "
      "carry (1, 2, 3, 4) and leave the others as set: expected " +
      kAway +
      ", actual 1: 0x00000000 (no error), 12; 2: 0x00000000 (no error), 100000; 3: "
      "0x00000000 (no error), 0.001; 4: 0x00000000 (no error), false"}},
    // The marked ruler (FreedomComponent.cpp) whose ExtensionDataChanged forgets its buffer:
    // its expectations do not say what the buffer carries, its bytes do.
    {"IgnoresBuffer",
     {"FAIL  the extension data buffer's 16 bytes, written back, bring back the parameters they "
      "carry (1, 2, 3) and leave the others as set: expected 1: 0x00000001, 32767; 2: "
      "0x00000001, 3; 3: 0x00000001, -1e+06; 4: 0x00000001, 72756c657200, actual 1: 0x00000001, "
      "-3; 2: 0x00000001, 2; 3: 0x00000001, 0.25; 4: 0x00000001, 72756c657200"}},
    {"BufferTooLarge",
     {"FAIL  the extension data buffer holds the bytes GetParamsBufferSize gives: expected ",
      " bytes where its block has "}},
    {"BufferMissing",
     {"FAIL  GetParamsBufferSize gives no bytes when there is no extension data buffer: expected "
      "0 bytes, no buffer, actual 24 bytes, no buffer"}},
    {"DehydrateByteOrder",
     {"FAIL  Dehydrate then Hydrate keep the parameters: expected " + kAway +
      ", actual 1: 0x00000000 (no error), 2.305e-41;"}},
    {"ActivateResets",
     {"FAIL  Deactivate then Activate keep the parameters: expected " + kAway +
      ", actual 1: 0x00000000 (no error), 2.5; 2: 0x00000000 (no error), 3; 3: 0x00000000 (no "
      "error), 45; 4: 0x00000000 (no error), false"}},
    {"CloneForgetsData",
     {"FAIL  a copy made by Clone has its original's parameters and equals it: expected " + kAway +
      "; IsEqual both ways: 1, 1, actual 1: 0x00000000 (no error), 2.5; 2: 0x00000000 (no "
      "error), 3; 3: 0x00000000 (no error), 45; 4: 0x00000000 (no error), false; IsEqual both "
      "ways: 0, 0"}},
    {"CloneGivesItself",
     {"FAIL  a parameter changed on the copy leaves the original's as they were: expected " +
      kAway + ", actual 1: 0x00000000 (no error), 0.75; 2: 0x00000000 (no error), -1;"}},
    // Whichever thread sets a parameter last, the others read its value back.
    {"SharedScratch",
     {"FAIL  each component reads back the parameters its own thread set, with the others set "
      "on theirs at the same time: expected each value as its thread set it, 3 threads, actual "
      "component "},
     "threads"},
    // The ruler (FreedomComponent.cpp) answering I3DExModule with its IExDataExchanger
    // pointer: named before the host's first call through it crashes the plug-in.
    {"SharedFace",
     {"FAIL  the component gives each of its three interfaces a pointer of its own: expected 3 "
      "pointers, actual 2 pointers"},
     "conversation",
     mchost::kExitCrashed},
    // The ruler answering IID_IChangeListener, as its expectations say, and IID_IMCClassFactory,
    // which they say it does not: the identifier mchost asks where the component must refuse.
    {"AnswersFactory",
     {"FAIL  an identifier it does not answer goes to the outer object: expected asked: 1, given: "
      "nothing, actual asked: 0, given: an interface",
      "FAIL  the component's IMFExResponder asked into the slot of its only reference: expected "
      "asked for itself: 0x00000000 (no error); p: the live object; its last Release: 0; frees: 1 "
      "or more | asked for IMCClassFactory: 0x80014002 (kErrNoInterface)"}},
    // A tear-off (TearOffComponent.cpp) that answers IID_IMCUnknown with itself.
    {"TearOffIdentity",
     {"FAIL  each interface answers IID_IMCUnknown with the component's identity: expected the "
      "component, actual another pointer through IMFExResponder"}},
    {"MemoryOnOwnThread",
     {"FAIL  host memory is taken and given back only on the threads the host calls on: "
      "expected none, actual host memory on a thread the host never called on: AllocateBlock "
      "64 -> "}},
    // Ended while active, the stamp keeps the block it took in Activate.
    {"EndLeavesScratch",
     {"FAIL  every memory block is freed: expected none held, actual 1 allocations of 64 bytes "
      "still held: 64 bytes from host: I3DExModule::Activate(the component ended active)"},
     "life-states"},
    // The value's one byte ends where the host's page does: the read past it stops the
    // plug-in there.
    {"ReadsPastValue",
     {"FAIL  the plug-in runs the scenario without crashing: expected the scenario's end, "
      "actual ",
      " during host: IExDataExchanger::SetParameter(4)"},
     "conversation",
     mchost::kExitCrashed},
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer stops the plug-in at its read of the original's guard zone.
    {"CloneMarksByteTooMany",
     {" during host: IExDataExchanger::Clone(with parameters set)"},
     "conversation",
     mchost::kExitCrashed},
    // AddressSanitizer stops the plug-in at the write into the freed block.
    {"KeyAfterDeactivate", {" during host: IMFExResponder::SelfKeyDown"}, "life-states", 3},
#else
    // The byte past the original's block is its guard byte: copied into the copy's guard
    // zone, it differs from that zone's own.
    {"CloneMarksByteTooMany",
     {"FAIL  no memory is written outside its block: expected none, actual guard zone of block "
      "of 32 bytes allocated during host: IExDataExchanger::Clone(with parameters set) written "
      "past its end, found at its free during host: Release(the copy)"}},
    {"KeyAfterDeactivate",
     {"FAIL  no operation after Deactivate writes memory outside its block or after it was "
      "freed: expected none, actual IMFExResponder::SelfKeyDown: use after free: block of 32 "
      "bytes allocated during host: I3DExModule::Activate(the component after Deactivate), "
      "freed during host: I3DExModule::Deactivate(the component after Deactivate), written "
      "since"},
     "life-states"},
#endif
  };
  for (const auto& c : kCases) {
    ChildResult result = mchost::RunChild(
        MCHOST_PATH, {"--timeout-ms", "60000", "--scenario", c.scenario, AuthorPlugin(c.fault)},
        300000);
    EXPECT_EQ(result.code, c.exit)
        << c.fault << ": " << (result.lines.empty() ? "" : result.lines.back());
    for (const std::string& failLine : c.failLines)
      EXPECT_TRUE(HasLine(result, failLine)) << c.fault << ": no line with: " << failLine;
  }
}

// A random conversation ends with the books closed as the plain run closes them: once the
// host has given back everything, before clean-up, the module holds no block but what
// start-up left it. A block Activate takes and nothing frees, and a module-wide array left
// to the unload (when memory no longer reaches the host), are each named there.
TEST(AuthorPluginTest, ARandomConversationEndsWithTheBooksClosed) {
  // A conversation that reaches both mistakes; the steps and counts are the drawing's.
  const std::string kSeed = "4";
  const struct {
    const char* fault;
    const char* leftBlock;
  } kCases[] = {
      {"LeaksInActivate", "block of 64 bytes allocated during host: I3DExModule::Activate"},
      {"ModuleArrayAtUnload",
       "block of 64 bytes allocated during host: IMCClassFactory::CreateInstance"},
  };
  ChildResult correct = mchost::RunChild(
      MCHOST_PATH, {"--stress", "3000", "--seed", kSeed, AuthorPlugin("None")}, 300000);
  EXPECT_EQ(correct.code, mchost::kExitPassed) << correct.lines.back();
  for (const auto& c : kCases) {
    ChildResult broken = mchost::RunChild(
        MCHOST_PATH, {"--stress", "3000", "--seed", kSeed, AuthorPlugin(c.fault)}, 300000);
    EXPECT_EQ(broken.code, mchost::kExitChecksFailed) << c.fault;
    const std::vector<std::string> parts = {"FAIL  stress.conversation.holds-against-model: step ",
                                            "with nothing of the module alive, the module holds ",
                                            std::string("; the first other: ") + c.leftBlock};
    EXPECT_TRUE(std::any_of(broken.lines.begin(), broken.lines.end(),
                            [&](const std::string& line) {
                              return std::all_of(parts.begin(), parts.end(),
                                                 [&](const std::string& part) {
                                                   return line.find(part) != std::string::npos;
                                                 });
                            }))
        << c.fault << ": no FAIL line that names the " << c.leftBlock;
  }
}

// A file of two classes: each is validated in every scenario, the head names both, and
// the checks of each carry its digits. A class the plug-in forgets to make fails in its
// own scenarios only, and a mistake of the code both classes share fails in both.
// --write-expect fills each class's entry of such a file.
TEST(AuthorPluginTest, EveryClassOfTheExpectationsIsValidated) {
  auto run = [](const std::string& fault, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"--timeout-ms", "60000",    "--scenario",
                                          "conversation", "--expect", MC_AUTHOR_CLASSES_EXPECT};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(AuthorPlugin(fault));
    return mchost::RunChild(MCHOST_PATH, arguments, 300000);
  };
  ChildResult correct = run("None");
  EXPECT_EQ(correct.code, mchost::kExitPassed) << correct.lines.back();
  EXPECT_TRUE(HasLine(correct, std::string("2 classes validated, each in turn: ") + kStamp +
                                   " (7c1d2e3f), " + kOutlineStamp + " (5e4d3c2b)"));
  EXPECT_TRUE(HasLine(correct, "[conversation@7c1d2e3f]"));
  EXPECT_TRUE(HasLine(correct, "[conversation@5e4d3c2b]"));

  ChildResult forgotten = run("ForgetsOutline");
  EXPECT_EQ(forgotten.code, mchost::kExitChecksFailed);
  EXPECT_TRUE(HasLine(forgotten,
                      "conversation@5e4d3c2b.component.create-the-component: expected 0x00000000 "
                      "(no error), an object, actual 0x8001FFFF (kErrCannotCreate), no object"));
  EXPECT_FALSE(HasLine(forgotten, "  conversation@7c1d2e3f."));

  ChildResult broken = run("KeepsLentObject");
  EXPECT_EQ(broken.code, mchost::kExitChecksFailed);
  for (const char* digits : {"7c1d2e3f", "5e4d3c2b"})
    EXPECT_TRUE(HasLine(broken, std::string("conversation@") + digits +
                                    ".operations.iexdataexchanger-isequal: expected 0; lent "
                                    "exchanger: references held: 0, actual 0; lent exchanger: "
                                    "references held: 1"))
        << digits;

  const std::string written =
      (test_support::TestFolder("mchost-author-classes-test") / "written.expect.json").string();
  std::ofstream(written, std::ios::binary) << "{\"classes\": [{\"class\": \"" << kStamp
                                           << "\"}, {\"class\": \"" << kOutlineStamp << "\"}]}";
  ChildResult write =
      mchost::RunChild(MCHOST_PATH,
                       {"--timeout-ms", "60000", "--scenario", "conversation", "--expect", written,
                        "--write-expect", written, AuthorPlugin("None")},
                       300000);
  EXPECT_EQ(write.code, mchost::kExitPassed) << write.lines.back();
  const std::vector<hostsim::ComponentExpectations> classes =
      hostsim::ReadClassExpectations(written);
  ASSERT_EQ(classes.size(), 2u);
  for (const hostsim::ComponentExpectations& one : classes) {
    const hostsim::ExpectedAnswer* resId = one.Find("IExDataExchanger::GetResID");
    ASSERT_TRUE(resId) << hostsim::ToText(*one.classId);
    EXPECT_EQ(resId->number, 4200);
  }
}

}  // namespace
