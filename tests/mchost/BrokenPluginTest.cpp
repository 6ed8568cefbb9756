// Deliberately broken plug-ins: mchost flags each with a clear FAIL line and the exit
// status of its kind of failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/reports/Report.h"

namespace {

// Whether AddressSanitizer watches the plug-in: it stops some broken ones where a plain
// build runs on to the host's own findings.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

using mchost::ChildResult;

// A failing run ends with its failures by id and a command that runs just them again,
// which fails them again; --quiet prints nothing else.
TEST(BrokenPluginTest, TheFailureBlockRunsJustTheFailuresAgain) {
  const std::string plugin =
      std::string(MC_BROKEN_PLUGIN_DIR) + "/broken_ResultCode" + MC_PLUGIN_SUFFIX;
  ChildResult result =
      mchost::RunChild(MCHOST_PATH, {"--timeout-ms", "120000", "--quiet", plugin}, 300000);
  EXPECT_EQ(result.code, mchost::kExitChecksFailed);
  const std::vector<std::string> expected = {
      "", "Failed checks:",
      "  conversation.operations.i3dexmodule-deactivate: expected 0x00000000 (no error), actual "
      "0x80010005 (kErrFailed)"};
  ASSERT_GE(result.lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(result.lines.begin(), result.lines.begin() + 3), expected);
  const std::string prefix = "Run just these again: mchost ";
  const std::string& again = result.lines[result.lines.size() - 3];
  ASSERT_TRUE(again.starts_with(prefix)) << again;
  std::vector<std::string> arguments;
  std::istringstream words(again.substr(prefix.size()));
  for (std::string word; words >> word;) arguments.push_back(word);
  ChildResult rerun = mchost::RunChild(MCHOST_PATH, arguments, 300000);
  EXPECT_EQ(rerun.code, mchost::kExitChecksFailed);
  EXPECT_NE(rerun.lines.back().find("0 checks passed, "), std::string::npos) << rerun.lines.back();
}

TEST(BrokenPluginTest, EachBreakIsFlagged) {
  const struct {
    const char* plugin;
    int exit;
    const char* failLine;
    const char* absent = nullptr;  // a line that the failure must not bring with it
    // The scenario that shows the break, so that each plug-in runs once, and briefly.
    const char* scenario = "conversation";
  } kCases[] = {
    {"broken_Leak", 1, "FAIL  the last Release of the component: expected 0, actual 1"},
    // The causes: the call that took the reference, and the calls that made the blocks.
    {"broken_Leak", 1,
     "FAIL  CreateInstance gives the host the only reference to the component: expected 1 "
     "reference, actual 2 references"},
    {"broken_Leak", 1, " bytes from host: IMCClassFactory::CreateInstance(the component)"},
    // What follows from the reference kept is shown as its consequence.
    {"broken_Leak", 1,
     "then  every change-channel reference is given back: expected none held, actual 1 held, "
     "taken during host: I3DExModule::Initialize(component 1), because",
     nullptr, "multi-instance"},
    {"broken_Leak", 1, "then  all object memory is freed: expected none held, actual "},
    {"broken_Leak", 1,
     "then  MCDllCanUnloadNow once the host released everything: expected 0, actual 1, because"},
    {"broken_ForeignException", 1,
     "FAIL  IExDataExchanger::GetResID lets no exception of a type the host does not know out: "
     "expected an answer or a TMCException, actual threw std::runtime_error: the resource table "
     "is not loaded"},
    // Its QueryInterface reads the outer object from an object that emptying the slot
    // destroyed: the host's poisoned heap stops it there.
    {"broken_OuterRelease", 3,
     "FAIL  CreateInstance under an outer object for an identifier neither answers: expected "
     "0x80014002 (kErrNoInterface); result: null; outer object: 0 AddRef, 0 Release; objects "
     "left: 0, actual 0x80014002 (kErrNoInterface); result: null; outer object: 0 AddRef, 1 "
     "Release"},
    {"broken_PartialClassCompare", 1,
     "FAIL  CreateInstance for a class that differs in byte 0: expected 0x8001FFFF "
     "(kErrCannotCreate); result: kept, released 0; allocations: 0, actual 0x00000000 (no "
     "error); result: overwritten, released 1; allocations: 1",
     "all object memory is freed: expected"},
#if !defined(_WIN32)
    // Built with an ELF linker's version script, as is broken_MissingExport below.
    // A lock released alone destroys the factory; the host's release after it would meet
    // freed memory, and is named instead of made.
    {"broken_LockCount", 1,
     "FAIL  LockServer(1) alone, then the factory's last Release: expected 0x00000000 (no "
     "error); last Release: 0; MCDllCanUnloadNow: 0; allocations left: 0, actual 0x00000000 "
     "(no error); last Release: 1; MCDllCanUnloadNow: 1; allocations left: 1"},
    {"broken_LockCount", 1,
     "an object of the module was used after it was destroyed: host: Release(factory) calls slot "
     "2 of the object at ",
     "FAIL  the plug-in runs the scenario without crashing"},
#endif
    {"broken_SelfSlotQuery", 3,
     " during host: the component's IMCUnknown into the slot of its only reference"},
    // Textbook COM code, against the rule of IMCUnknown's slot 0: a QueryInterface that
    // empties the result slot without giving back the reference it held.
    {"broken_TextbookQuery", 1,
     "FAIL  the component does not answer IID_IChangeListener: expected 0x80014002 "
     "(kErrNoInterface); result: null, released 1, actual 0x80014002 (kErrNoInterface); result: "
     "null, released 0"},
    {"broken_FirstResponderFlag", 1,
     "FAIL  the responder is told 0 and its reference given back: expected told: 0; "
     "references held: 0, actual told: 1; references held: 0"},
    {"broken_UncheckedDestroy", 3,
     "FAIL  the plug-in runs the scenario without crashing: expected the scenario's end, actual ",
     nullptr, "faulty-host:no-change-channel"},
    // A sanitizer build stops the plug-in at the bad call with an exit of its own.
    {"broken_UncheckedDestroy", 3, " during host: I3DExModule::Destroy(the component)", nullptr,
     "faulty-host:no-change-channel"},
    {"broken_ReleaseOrder", 1,
     "FAIL  the component: Destroy unregisters while it holds the change channel: expected call "
     "1: "
     "IChangeChannel.RemoveListener, actual call 1: IChangeChannel.Release"},
    {"broken_ResultCode", 1,
     "FAIL  I3DExModule::Deactivate: expected 0x00000000 (no error), actual 0x80010005 "
     "(kErrFailed)"},
    {"broken_DoubleFree", 1,
     "FAIL  no memory is freed twice: expected none, actual double free of object memory "},
    {"broken_ForeignFree", 1,
     "FAIL  no memory is freed that the host did not give: expected none, actual free of unknown "
     "object memory "},
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer stops the plug-in at the write into the poisoned block: the first
    // is the factory's drop of its creation reference to a component it could not answer.
    {"broken_WriteAfterFree", 3, " during host: IMCClassFactory::CreateInstance("},
#else
    // The host's heap finds its poison overwritten, and names the block's life.
    {"broken_WriteAfterFree", 1,
     "FAIL  no memory is written after it is freed: expected none, actual use after free: "
     "object memory of "},
    {"broken_WriteAfterFree", 1, " allocated during host: IMCClassFactory::CreateInstance"},
#endif
    // A host's freedoms: an outer object that counts from its own base and refuses with its
    // own code, a responder that throws, a memory service that refuses while present.
    {"broken_OuterCount", 1,
     "FAIL  an aggregated AddRef answers what the outer object's AddRef answered: expected "
     "5002, actual 1",
     nullptr, "host-freedoms"},
    {"broken_OuterRefusal", 1,
     "FAIL  CreateInstance under an outer object that refuses with its own code passes it on: "
     "expected 0x80040155; objects left: 0, actual 0x80014002 (kErrNoInterface); objects left: 0",
     nullptr, "host-freedoms"},
    {"broken_ResponderThrow", 1,
     "FAIL  BecameFirstResponder lets the responder's exception through and gives its reference "
     "back: expected threw the host's own exception; references held: 0, actual threw the "
     "host's own exception; references held: 1",
     nullptr, "host-freedoms"},
    // A host callback that throws: the channel's AddListener, inside Initialize.
    {"broken_RegisterByHand", 1,
     "FAIL  the host's AddListener in Initialize throws: the exception passes back, and the "
     "component's end gives back what it took: expected threw the host's own exception; channel "
     "references left at the component's end: 0; objects left: 0, actual threw the host's own "
     "exception; channel references left at the component's end: 1; objects left: 0",
     nullptr, "host-freedoms"},
    // The whole record of a call: what the slot holds (never a host object where the
    // module's belongs) and every call on the call's own host objects.
    {"broken_OuterIdentity", 1,
     "FAIL  CreateInstance with every class, outer object, identifier and result slot: expected "
     "the component's factory, an outer object, IID_IMCUnknown, a slot holding a reference: "
     "0x00000000 (no error); result: overwritten, released 1; calls: HeldSlot.Release, "
     "OuterObject.AddRef, OuterObject.Release; last Release: 0xFFFFFFFF (kReleaseDestroysInner), "
     "actual the component's factory, an outer object, IID_IMCUnknown, a slot holding a "
     "reference: 0x00000000 (no error); result: overwritten, released 0, a host object; calls: "
     "OuterObject.QueryInterface, OuterObject.Release",
     nullptr, "argument-domains"},
    // A component freed while the host holds it: the host's next call is named and not made,
    // before it could reach freed memory or the runtime's handler of abstract operations.
    {"broken_ReleaseInDeactivate", 1,
     "FAIL  the host calls only objects of the module that are alive: expected every object it "
     "calls alive, actual an object of the module was used after it was destroyed: host: "
     "I3DExModule::Deactivate calls slot 1 of the object at "},
    {"broken_ReleaseInDeactivate", 1,
     "allocated during host: IMCClassFactory::CreateInstance(the component), freed during host: "
     "I3DExModule::Deactivate; the call was not made",
     "FAIL  the plug-in runs the scenario without crashing"},
    // The record of a component operation on the host's objects: a reference given back
    // that the module base owns, named at the operation.
    {"broken_DeactivateDropsChannel", 1,
     "FAIL  I3DExModule::Deactivate: expected 0x00000000 (no error); host objects: "
     "IChangeChannel: Release; references +0, actual 0x00000000 (no error); host objects: "
     "IChangeChannel: Release; references -1"},
    // An aggregated look-up the outer object answers: its own success code comes back.
    {"broken_OuterSuccessTidied", 1,
     "FAIL  the aggregated component's QueryInterface with every identifier and result slot, "
     "the outer object answering what it does not: expected the aggregated component, "
     "IID_IMFResponder, a slot holding a reference: 0x00000003; result: the outer object's; "
     "forwarded: the slot as the host left it; calls: OuterObject.QueryInterface; references "
     "given: 1, actual the aggregated component, IID_IMFResponder, a slot holding a reference: "
     "0x00000000 (no error); result: the outer object's; forwarded: the slot as the host left "
     "it; calls: OuterObject.QueryInterface; references given: 1",
     nullptr, "argument-domains"},
    // An outer object's callback that throws: the exception must pass back.
    {"broken_OuterAddRefSwallows", 1,
     "FAIL  the outer object's AddRef throws: the exception passes back, no reference is left "
     "taken on the outer object or its responder, and no object is left: expected threw the "
     "host's own exception; references left taken on the outer object and its responder: 0; "
     "objects left: 0, actual 1; references left taken on the outer object and its "
     "responder: 0; objects left: 0",
     nullptr, "host-freedoms"},
    // An outer object's callback that throws under CreateInstance: the component the host
    // never received is freed.
    {"broken_QueryHoldsItself", 1,
     "FAIL  the outer object's AddRef in CreateInstance throws: the exception passes back, no "
     "reference is left taken on the outer object or its responder, and no object is left: "
     "expected threw the host's own exception; references left taken on the outer object and "
     "its responder: 0; objects left: 0, actual threw the host's own exception; references "
     "left taken on the outer object and its responder: 0; objects left: 1",
     nullptr, "host-freedoms"},
    // The channel's RemoveListener throwing while a registered component's last reference
    // goes: an exception run into the end of a destructor ends the process.
    {"broken_UnregisterUnguarded", 3,
     " during host: Release(the component whose host RemoveListener at the component's end "
     "throws), RemoveListener at the component's end throws",
     nullptr, "host-freedoms"},
    // The channel's Release letting its reference go, then throwing in Destroy: the
    // exception must pass back.
    {"broken_ChannelReleaseSwallowed", 1,
     "FAIL  the host's Release in Destroy throws: the exception passes back, and the "
     "component's end gives back what it took: expected threw the host's own exception; "
     "channel references left at the component's end: 0; objects left: 0, actual 0x00000000 "
     "(no error); channel references left at the component's end: 0; objects left: 0",
     nullptr, "host-freedoms"},
    // The responder given back by its counted pointer's end, which keeps the exception of
    // its Release from the host.
    {"broken_ResponderReleaseSwallowed", 1,
     "FAIL  the outer object's responder's Release in BecameFirstResponder throws: the "
     "exception passes back, no reference is left taken on the outer object or its responder, "
     "and no object is left: expected threw the host's own exception; references left taken on "
     "the outer object and its responder: 0; objects left: 0, actual returned; references left "
     "taken on the outer object and its responder: 0; objects left: 0",
     nullptr, "host-freedoms"},
    // (A sanitizer build then stops the plug-in with an exit of its own, after these.)
    {"broken_HeapFallback", kSanitized ? 3 : 1,
     "FAIL  CreateInstance while the memory service refuses, into a slot that holds a "
     "reference: expected 0x8001FFFF (kErrCannotCreate); result: kept, released 0; objects "
     "made: 0, actual 0x00000000 (no error); result: overwritten, released 1",
     nullptr, "host-freedoms"},
    // A slot address from the parameter's domain: null where the contract allows it.
    {"broken_NullDropSlot", 3, " during host: IMFExResponder::GetToolDropCandidate(no slot)",
     nullptr, "host-freedoms"},
    // A number from the parameter's domain that a well-behaved host never passes.
    {"broken_NegativeToolBar", 3, " during host: I3DExModule::IsToolBarActive(tool bar: -1)",
     nullptr, "argument-domains"},
    // A failure of one allocation among many, on a way out that forgets the one before.
    {"broken_ErrorPathLeak", 1,
     "FAIL  a failure of each allocation of the component's life and clean-up: expected "
     "allocation 6 (in I3DExModule::Activate): left wrong at the end: nothing, actual allocation "
     "6 (in I3DExModule::Activate): left wrong at the end: left on the heap, not kept by "
     "start-up: 32 bytes",
     nullptr, "allocation-sweep"},
    // The exception in full: its file as the framework names it.
    {"broken_ExceptionPath", 1,
     "FAIL  the component: Initialize without a change channel from the host: expected threw "
     "TMCException 0x80010005 (kErrFailed), line 132 of BasicModule.cpp, actual threw "
     "TMCException 0x80010005 (kErrFailed), line 132 of /",
     nullptr, "faulty-host:no-change-channel"},
    {"no_such_plugin", 2, "FAIL  the plug-in loads: expected loaded, actual ", nullptr, "load"},
#if !defined(_WIN32)
    // The sweep of start-up's look-ups: the host's exception from a first one must pass.
    {"broken_SafeLookUpCaught", 1,
     "FAIL  a throw at the look-up of IShUtilities: start-up's answer, what it holds, what "
     "clean-up leaves: expected threw the host's own exception; held: none; after clean-up: "
     "none, actual 0x00000001; held: none; after clean-up: none",
     nullptr, "look-up-sweep"},
    {"broken_MissingExport", 2,
     "FAIL  the plug-in exports MCDllCanUnloadNow: expected bound by name, actual missing", nullptr,
     "load"},
#endif
  };
  std::map<std::string, ChildResult> runs;
  for (const auto& c : kCases) {
    std::string plugin = std::string(MC_BROKEN_PLUGIN_DIR) + "/" + c.plugin + MC_PLUGIN_SUFFIX;
    auto [run, first] = runs.try_emplace(std::string(c.plugin) + " " + c.scenario);
    // Time enough for a scenario on a loaded machine.
    if (first)
      run->second = mchost::RunChild(
          MCHOST_PATH, {"--timeout-ms", "60000", "--scenario", c.scenario, plugin}, 300000);
    const ChildResult& result = run->second;
    EXPECT_EQ(result.code, c.exit) << c.plugin;
    bool found = std::any_of(
        result.lines.begin(), result.lines.end(),
        [&](const std::string& line) { return line.find(c.failLine) != std::string::npos; });
    EXPECT_TRUE(found) << c.plugin << ": no line with: " << c.failLine;
    if (c.absent) {
      EXPECT_TRUE(std::none_of(
          result.lines.begin(), result.lines.end(),
          [&](const std::string& line) { return line.find(c.absent) != std::string::npos; }))
          << c.plugin << ": a line with: " << c.absent;
    }
    EXPECT_NE(result.lines.back().find(" failed"), std::string::npos);
    EXPECT_EQ(result.lines.back().find(", 0 failed"), std::string::npos) << c.plugin;
  }
}

// A random conversation fails every broken plug-in whose break the host can see in the
// conversation, with the exit status of its kind of failure, and shrinks the failure to
// a few steps, printed with what they did and how to repeat the run.
TEST(BrokenPluginTest, ARandomConversationFailsAndShrinks) {
  const struct {
    const char* plugin;
    int exit;
    const char* failure;
    const char* lastStep = "";  // how the shrunk steps end, when they end in a crash
    size_t mostSteps = 6;       // the shrunk conversation's length at most
    // The conversation drawn: one that meets the fault early enough to shrink it well.
    const char* seed = "3";
  } kCases[] = {
      {"broken_Leak", 1, "component->Release(): expected 0, actual 1"},
      // Against the expectations copied beside it, which hold while the component is
      // registered: a conversation that registers it.
      {"broken_ResultCode", 1,
       "I3DExModule::Deactivate: expected 0x00000000 (no error), actual 0x80010005 (kErrFailed)",
       "", 6, "4"},
      {"broken_ReleaseOrder", 1,
       "the module called IChangeChannel.RemoveListener holding no reference"},
      {"broken_DoubleFree", 1, "the host noticed: double free of object memory"},
      // The host's freedoms, drawn: outer objects that refuse and count as their own.
      {"broken_OuterRefusal", 1, "expected 0x80040155, actual 0x80014002 (kErrNoInterface)", "", 8,
       "4"},
      {"broken_OuterCount", 1, "component->AddRef(): expected 5002, actual 1"},
      {"broken_ForeignFree", 1, "the host noticed: free of unknown object memory"},
      // Gives the outer object a Release it never owed when the outer object refused.
      {"broken_OuterRelease", 1, "the outer object saw 0 AddRef and 1 Release, expected none"},
      // A component freed under the host: its next call is named, not made.
      // (Under an outer object its Deactivate already fails the record of its host calls.)
      {"broken_ReleaseInDeactivate", 1,
       "an object of the module was used after it was destroyed: host: I3DExModule::", "", 6, "7"},
      // A signal, or where a sanitizer stops the plug-in first, an exit of its own.
      // The first verdict and the last step name the call that crashed.
      {"broken_Crash", 3, "during I3DExModule::GetPrefsBufferSize",
       ": the plug-in never answered I3DExModule::GetPrefsBufferSize"},
  };
  for (const auto& c : kCases) {
    const std::string plugin =
        std::string(MC_BROKEN_PLUGIN_DIR) + "/" + c.plugin + MC_PLUGIN_SUFFIX;
    ChildResult result =
        mchost::RunChild(MCHOST_PATH, {"--stress", "3000", "--seed", c.seed, plugin}, 300000);
    EXPECT_EQ(result.code, c.exit) << c.plugin;
    size_t steps = 0;
    bool failure = false;
    bool repeat = false;
    std::string lastStep;
    const std::string failed = c.exit == 1 ? "FAIL  stress.conversation.holds-against-model: step "
                                           : "FAIL  stress.conversation.runs-to-its-end: ";
    // The first verdict of a crash names its call already (a failed check's shrunk
    // conversation may fail another check of the same fault).
    EXPECT_TRUE(std::any_of(result.lines.begin(), result.lines.end(), [&](const std::string& line) {
      return line.starts_with(failed) &&
             (c.exit != mchost::kExitCrashed || line.find(c.failure) != std::string::npos);
    })) << c.plugin;
    for (const std::string& line : result.lines) {
      if (line.starts_with("shrunk to ")) steps = std::stoul(line.substr(10));
      if (line.starts_with("  step ")) lastStep = line;
      failure = failure || (line.starts_with("and it fails with: ") &&
                            line.find(c.failure) != std::string::npos);
      repeat = repeat || line.starts_with(std::string("repeat with: mchost --stress 3000 --seed ") +
                                          c.seed + " ");
    }
    EXPECT_GE(steps, 3u) << c.plugin;  // start-up, a factory, a component
    EXPECT_LE(steps, c.mostSteps) << c.plugin;
    EXPECT_TRUE(failure) << c.plugin << ": no failure with: " << c.failure;
    EXPECT_TRUE(repeat) << c.plugin;
    EXPECT_TRUE(lastStep.ends_with(c.lastStep)) << c.plugin << ": " << lastStep;
  }
}

#if !defined(_WIN32)
// The children of a failed random conversation leave the module where it failed; under a
// leak checker (the asan preset) they report nothing of what the module still held then:
// the failure the verdict names is all there is.
TEST(BrokenPluginTest, AFailedConversationReportsNoLeakOfTheAbandonedModule) {
  const std::string plugin =
      std::string(MC_BROKEN_PLUGIN_DIR) + "/broken_ResultCode" + MC_PLUGIN_SUFFIX;
  ChildResult result = mchost::RunChild(
      "/bin/sh", {"-c", std::string(MCHOST_PATH) + " --stress 3000 --seed 4 '" + plugin + "' 2>&1"},
      300000);
  EXPECT_EQ(result.code, mchost::kExitChecksFailed);
  for (const std::string& line : result.lines)
    EXPECT_EQ(line.find("LeakSanitizer"), std::string::npos) << line;
}
#endif

}  // namespace
