// The modeler as the host drives it through its four interfaces: identities, the
// defaults of every table, change registration, first-responder notification and
// aggregation under a host outer object.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ComponentHost.h"
#include "hostsim/model/ComponentExpectations.h"

namespace {

using hostsim::CallLog;
using hostsim::CallSlot;
using hostsim::Guid;
using namespace host;
using hostsim::HeldObject;

class ModelerTest : public ComponentHostTest {
 protected:
  // The modeler's interface `iid`, asked of the object that `object` points into.
  static void* Interface(void* object, const Guid& iid) {
    void* result = nullptr;
    EXPECT_EQ(QueryInterface(object, iid, &result), kNoErr);
    return result;
  }
  static std::vector<std::string> Calls() { return CallLog::Get().Names(); }
};

void SomeHostHandler() {}

// The modeler's expected answers: the file that ships beside the plug-in, which mchost
// reads too.
const hostsim::ComponentExpectations& ModelerExpectations() {
  static const hostsim::ComponentExpectations expectations =
      hostsim::ReadExpectations(MC_MODELER_EXPECTATIONS);
  return expectations;
}

// The value or result code that the expectations give `operation`.
int64_t Expected(const std::string& operation) {
  const hostsim::ExpectedAnswer* answer = ModelerExpectations().Find(operation);
  EXPECT_NE(answer, nullptr) << operation << " is not in the modeler's expectations";
  return answer ? answer->number : -1;
}

TEST_F(ModelerTest, FourIdentitiesInOneObjectOnOneCount) {
  void* unknown = CreateModeler(kIID_IMCUnknown);
  const Guid identities[] = {kIID_IExDataExchanger, kIID_IMFExResponder, kIID_I3DExModule};
  std::vector<char*> pointers{static_cast<char*>(unknown)};
  for (const Guid& iid : identities)
    pointers.push_back(static_cast<char*>(Interface(unknown, iid)));

  // The host sees the table pointers of one object of 64 bytes: the identity at 0, then
  // the count and the outer object, then the interfaces in base order.
  const std::vector<long> offsets{0, 24, 32, 40};
  for (size_t i = 0; i < pointers.size(); ++i)
    EXPECT_EQ(pointers[i] - pointers[0], offsets[i]) << "identity " << i;
  EXPECT_EQ(memory.Live().at(unknown).size, 64u);

  // Every interface leads back to the same identity.
  for (char* from : pointers) {
    void* back = Interface(from, kIID_IMCUnknown);
    EXPECT_EQ(back, unknown);
    Release(back);
  }
  HeldObject held("held");
  EXPECT_EQ(QueryInterface(unknown, kIID_IChangeListener, held.Slot()), kErrNoInterface);
  EXPECT_EQ(held.State(), HeldObject::Emptied()) << "what the slot held was released";

  // Four references, one count: the last release through any of them destroys.
  EXPECT_EQ(AddRef(pointers[2]), 5u);
  EXPECT_EQ(Release(pointers[0]), 4u);
  EXPECT_EQ(Release(pointers[1]), 3u);
  EXPECT_EQ(Release(pointers[2]), 2u);
  EXPECT_EQ(Release(pointers[3]), 1u);
  EXPECT_EQ(Release(pointers[2]), 0u);
}

// What the guide says the module's QueryInterface answers: the identifiers it names
// ("`QueryInterface` answers four identifiers, `IID_IMCUnknown`, ... with four different
// pointers into the one object"), and the one interface it never hands out.
struct GuideAnswers {
  std::set<std::string> answered;
  std::string neverHandedOut;
};

GuideAnswers ReadGuideAnswers() {
  std::ifstream file(MC_GUIDE_PATH);
  std::ostringstream text;
  text << file.rdbuf();
  // One line, so that a sentence reads the same wherever the guide breaks it.
  const std::string guide = std::regex_replace(text.str(), std::regex("\\s+"), " ");
  const std::regex statement(
      "`QueryInterface` answers [a-z]+ identifiers, ([^.]*), with [a-z]+ different pointers into "
      "the one object\\. It never hands out `(\\w+)`: `IID_\\2` gets the outer object's answer "
      "when the component is aggregated, `kErrNoInterface` otherwise");
  std::smatch match;
  GuideAnswers answers;
  EXPECT_TRUE(std::regex_search(guide, match, statement))
      << MC_GUIDE_PATH << " no longer says which identifiers QueryInterface answers";
  if (match.empty()) return answers;
  const std::string list = match[1];
  const std::regex name("`(IID_\\w+)`");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator();
       ++it)
    answers.answered.insert((*it)[1]);
  answers.neverHandedOut = "IID_" + match[2].str();
  return answers;
}

// The guide's statement holds: of every identifier a host may ask a component, those it
// names are answered, each with an interface of its own into the one object, and the rest
// are refused, the change listener among them; aggregated, the listener's identifier gets
// the outer object's answer.
TEST_F(ModelerTest, QueryInterfaceAnswersWhatTheGuideSays) {
  const GuideAnswers guide = ReadGuideAnswers();
  ASSERT_FALSE(guide.answered.empty());
  for (const std::string& name : guide.answered)
    EXPECT_TRUE(hostsim::ComponentInterfaceNamed(name)) << "the guide names " << name;
  ASSERT_TRUE(hostsim::ComponentInterfaceNamed(guide.neverHandedOut)) << guide.neverHandedOut;
  EXPECT_FALSE(guide.answered.contains(guide.neverHandedOut));

  void* unknown = CreateModeler(kIID_IMCUnknown);
  std::set<void*> interfaces;
  for (const Guid* iid : hostsim::kAskableInterfaces) {
    const std::string name = hostsim::IdentifierName(*iid);
    void* result = nullptr;
    const int32_t rc = QueryInterface(unknown, *iid, &result);
    if (guide.answered.contains(name)) {
      EXPECT_EQ(rc, kNoErr) << name;
      EXPECT_NE(result, nullptr) << name;
      interfaces.insert(result);
      if (result) Release(result);
    } else {
      EXPECT_EQ(rc, kErrNoInterface) << name << " is answered, and the guide does not say so";
      EXPECT_EQ(result, nullptr) << name;
      if (result) Release(result);
    }
  }
  EXPECT_EQ(interfaces.size(), guide.answered.size()) << "an interface shares its pointer";
  EXPECT_EQ(Release(unknown), 0u);

  const Guid listener = *hostsim::ComponentInterfaceNamed(guide.neverHandedOut);
  outer.RefuseWith(kHostOwnRefusal);
  void* inner = CreateModeler(kIID_IExDataExchanger, outer.Raw());
  const int asked = outer.QueryInterfaces();
  void* result = nullptr;
  EXPECT_EQ(QueryInterface(inner, listener, &result), kHostOwnRefusal);
  EXPECT_EQ(outer.QueryInterfaces(), asked + 1);
  EXPECT_EQ(result, nullptr);
  outer.DestroyInnerOnRelease(true);
  EXPECT_EQ(Release(inner), hostsim::kHostReleaseDestroysInner);
}

// A host may ask for an interface into the very slot that holds its only reference to
// the object: the old reference goes, the new one stays, and the object lives on.
TEST_F(ModelerTest, AskingIntoTheSlotOfTheLastReferenceKeepsTheObject) {
  const Guid identities[] = {kIID_IMCUnknown, kIID_IExDataExchanger, kIID_IMFExResponder,
                             kIID_I3DExModule};
  for (const Guid& held : identities) {
    for (const Guid& asked : identities) {
      void* slot = CreateModeler(held);
      void* const identity = Interface(slot, kIID_IMCUnknown);
      Release(identity);
      EXPECT_EQ(QueryInterface(slot, asked, &slot), kNoErr);
      ASSERT_EQ(CanUnloadNow(), 1) << "the object is alive";
      EXPECT_EQ(slot, Interface(identity, asked));
      Release(slot);
      EXPECT_EQ(Release(slot), 0u) << "the slot held the one reference";
    }
  }
}

// Operations that answer a 32-bit result and take at most three integer or pointer
// arguments, all ignored: called with zeros.
struct ResultCase {
  const char* operation;  // as the modeler's expectations name it
  const Guid* iid;
  int slot;
};

const ResultCase kResultDefaults[] = {
    {"IExDataExchanger::GetParameter", &kIID_IExDataExchanger, kGetParameter},
    {"IExDataExchanger::SetParameter", &kIID_IExDataExchanger, kSetParameter},
    {"IExDataExchanger::ExtensionDataChanged", &kIID_IExDataExchanger, kExtensionDataChanged},
    {"IExDataExchanger::HandleEvent", &kIID_IExDataExchanger, kHandleEvent},
    {"IExDataExchanger::SimpleHandleEvent", &kIID_IExDataExchanger, kSimpleHandleEvent},
    {"IExDataExchanger::GetMiniPartID", &kIID_IExDataExchanger, kGetMiniPartID},
    {"IExDataExchanger::OverridesMiniPartID", &kIID_IExDataExchanger, kOverridesMiniPartID},
    {"IExDataExchanger::InitComponent", &kIID_IExDataExchanger, kInitComponent},
    {"IExDataExchanger::CopyComponentExtraData", &kIID_IExDataExchanger, kCopyComponentExtraData},
    {"IMFExResponder::Receive", &kIID_IMFExResponder, kReceive},
    {"IMFExResponder::SelfMenuAction", &kIID_IMFExResponder, kSelfMenuAction},
    {"IMFExResponder::SelfKeyDown", &kIID_IMFExResponder, kSelfKeyDown},
    {"IMFExResponder::SelfToolAction", &kIID_IMFExResponder, kSelfToolAction},
    {"I3DExModule::Hydrate", &kIID_I3DExModule, kHydrate},
    {"I3DExModule::Dehydrate", &kIID_I3DExModule, kDehydrate},
    {"I3DExModule::Activate", &kIID_I3DExModule, kActivate},
    {"I3DExModule::Deactivate", &kIID_I3DExModule, kDeactivate},
    {"I3DExModule::Import", &kIID_I3DExModule, kImport},
    {"I3DExModule::BuildMenuBar", &kIID_I3DExModule, kBuildMenuBar},
    {"I3DExModule::WantsToBeInCurrentRoom", &kIID_I3DExModule, kWantsToBeInCurrentRoom},
    {"I3DExModule::SubModuleClosedMainWindow", &kIID_I3DExModule, kSubModuleClosedMainWindow},
    {"I3DExModule::SubModuleAboutToBeDestroyed", &kIID_I3DExModule, kSubModuleAboutToBeDestroyed},
    {"I3DExModule::SubModuleAboutToBeHydrated", &kIID_I3DExModule, kSubModuleAboutToBeHydrated},
    {"I3DExModule::HaveSubModuleActive", &kIID_I3DExModule, kHaveSubModuleActive},
    {"I3DExModule::AboutToCloseMainWindow", &kIID_I3DExModule, kAboutToCloseMainWindow},
    {"I3DExModule::SavesInNativeFormat", &kIID_I3DExModule, kSavesInNativeFormat},
    {"I3DExModule::IsToolBarActive", &kIID_I3DExModule, kIsToolBarActive},
};

// Operations that answer nothing and must do nothing.
struct VoidCase {
  const char* operation;
  const Guid* iid;
  int slot;
};

const VoidCase kVoidDefaults[] = {
    {"SelfPrepareMenus", &kIID_IMFExResponder, kSelfPrepareMenus},
    {"SelfKeyUp", &kIID_IMFExResponder, kSelfKeyUp},
    {"AddTools", &kIID_I3DExModule, kAddTools},
    {"DocumentAttached", &kIID_I3DExModule, kDocumentAttached},
};

TEST_F(ModelerTest, TableDefaultsCallNobody) {
  void* modeler = CreateModeler(kIID_IMCUnknown);
  CallLog::Get().Clear();
  for (const ResultCase& c : kResultDefaults) {
    void* table = Interface(modeler, *c.iid);
    EXPECT_EQ(CallSlot<int32_t>(table, c.slot, uintptr_t{0}, uintptr_t{0}, uintptr_t{0}),
              Expected(c.operation))
        << c.operation;
    Release(table);
  }
  for (const VoidCase& c : kVoidDefaults) {
    void* table = Interface(modeler, *c.iid);
    CallSlot<void>(table, c.slot, uintptr_t{0}, uintptr_t{0});
    Release(table);
  }
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no default calls the host";
  EXPECT_EQ(Release(modeler), 0u);
}

TEST_F(ModelerTest, ModelerAnswers) {
  void* exchanger = CreateModeler(kIID_IExDataExchanger);
  void* module = Interface(exchanger, kIID_I3DExModule);
  EXPECT_EQ(CallSlot<int16_t>(exchanger, kGetResID), Expected("IExDataExchanger::GetResID"));
  EXPECT_EQ(CallSlot<uint32_t>(exchanger, kGetParamsBufferSize),
            Expected("IExDataExchanger::GetParamsBufferSize"));
  // The value of GetExtensionDataBuffer is whether a buffer comes.
  EXPECT_EQ(CallSlot<void*>(exchanger, kGetExtensionDataBuffer) != nullptr,
            Expected("IExDataExchanger::GetExtensionDataBuffer") != 0);
  EXPECT_EQ(CallSlot<uint32_t>(module, kGetPrefsBufferSize),
            Expected("I3DExModule::GetPrefsBufferSize"));
  EXPECT_EQ(CallSlot<uint8_t>(exchanger, kIsEqual, kNoOuter),
            Expected("IExDataExchanger::IsEqual"));
  EXPECT_EQ(CallSlot<uint8_t>(exchanger, kIsEqual, exchanger),
            Expected("IExDataExchanger::IsEqual"));

  // A host array of tool bars (count, space, flags, block) comes back as it went in.
  int toolBar = 7;
  struct HostArray {
    uint32_t count, space, flags;
    void* data;
  } toolBars{1, 1, 0x20000000, &toolBar};
  CallSlot<void>(module, kGetToolBarsInfo, &toolBars);
  EXPECT_EQ(toolBars.count, 1u);
  EXPECT_EQ(toolBars.space, 1u);
  EXPECT_EQ(toolBars.flags, 0x20000000u);
  EXPECT_EQ(toolBars.data, &toolBar);
  EXPECT_EQ(toolBar, 7);

  Release(module);
  EXPECT_EQ(Release(exchanger), 0u);
}

TEST_F(ModelerTest, OutParameterDefaults) {
  void* modeler = CreateModeler(kIID_IMCUnknown);
  void* exchanger = Interface(modeler, kIID_IExDataExchanger);
  void* responderExtension = Interface(modeler, kIID_IMFExResponder);
  void* module = Interface(modeler, kIID_I3DExModule);

  // Clone and GetToolDropCandidate empty their slot, releasing what it held; a null slot
  // address is tolerated.
  HeldObject clone("clone"), candidate("candidate");
  CallSlot<void>(exchanger, kClone, clone.Slot(), kNoOuter);
  CallSlot<void>(exchanger, kClone, kNoResultAddress, kNoOuter);
  EXPECT_EQ(
      CallSlot<int32_t>(responderExtension, kGetToolDropCandidate, candidate.Slot(), 0, kNoOuter),
      kNoErr);
  EXPECT_EQ(
      CallSlot<int32_t>(responderExtension, kGetToolDropCandidate, kNoResultAddress, 0, kNoOuter),
      kNoErr);
  EXPECT_EQ(clone.State(), HeldObject::Emptied());
  EXPECT_EQ(candidate.State(), HeldObject::Emptied());

  // GetIndirectToolAction empties its three slots in order and leaves the tool alone.
  HeldObject action("action"), heldResponder("responder"), part("part");
  void** slots[3] = {action.Slot(), heldResponder.Slot(), part.Slot()};
  int tool = 5;
  const int32_t point[2] = {3, 4};
  CallLog::Get().Clear();
  EXPECT_EQ(CallSlot<int32_t>(responderExtension, kGetIndirectToolAction, slots[0], &tool, slots[1],
                              slots[2], point, 0, kNoOuter),
            kNoErr);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"action.Release", "responder.Release", "part.Release"}));
  for (const HeldObject* held : {&action, &heldResponder, &part})
    EXPECT_EQ(held->State(), HeldObject::Emptied());
  EXPECT_EQ(tool, 5);

  // GetDefaultPropertiesClient and GetMainToolInfo leave theirs alone;
  // GetPreferredRoom stores 0 although it answers "not implemented".
  void* client = kUntouched;
  EXPECT_EQ(CallSlot<int32_t>(module, kGetDefaultPropertiesClient, &client), 1);
  EXPECT_EQ(client, kUntouched);
  std::array<uint8_t, 64> toolInfo;
  toolInfo.fill(0xA5);
  const std::array<uint8_t, 64> toolInfoBefore = toolInfo;
  EXPECT_EQ(CallSlot<int32_t>(module, kGetMainToolInfo, toolInfo.data()), kErrNotImplemented);
  EXPECT_EQ(toolInfo, toolInfoBefore);
  uint32_t room = 77;
  EXPECT_EQ(CallSlot<int32_t>(module, kGetPreferredRoom, &room), kErrNotImplemented);
  EXPECT_EQ(room, 0u);

  // GetUIHandler overwrites whatever handler the host had put in its variable.
  void (*handler)() = &SomeHostHandler;
  CallSlot<void>(exchanger, kGetUIHandler, &handler);
  EXPECT_EQ(handler, nullptr);

  for (void* p : {exchanger, responderExtension, module}) Release(p);
  EXPECT_EQ(Release(modeler), 0u);
}

TEST_F(ModelerTest, RegistersOnceAndUnregistersTheSameListener) {
  void* module = CreateModeler(kIID_I3DExModule);
  EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "Destroy before Initialize";

  EXPECT_EQ(CallSlot<int32_t>(module, kInitialize, kNoOuter), kNoErr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"I3DShUtilities.GetChangeChannel",
                                               "IChangeChannel.AddListener"}));
  CallLog::Get().Clear();
  EXPECT_EQ(CallSlot<int32_t>(module, kInitialize, kNoOuter), kNoErr);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "a second Initialize";
  ASSERT_EQ(channel.Added().size(), 1u);
  EXPECT_EQ(channel.RefCount(), 2) << "the module holds one reference";

  // The listener is the modeler's last interface, right after the module interface; the
  // host may call it.
  void* listener = channel.Added()[0];
  EXPECT_EQ(static_cast<char*>(listener) - static_cast<char*>(module), 8);
  CallSlot<void>(listener, kDataChanged, channel.Raw(), 1u, kNoOuter);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "DataChanged does nothing";

  EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"IChangeChannel.RemoveListener", "IChangeChannel.Release"}));
  EXPECT_EQ(channel.Removed(), channel.Added());
  EXPECT_EQ(channel.RefCount(), 1);
  CallLog::Get().Clear();
  EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  EXPECT_EQ(Calls(), std::vector<std::string>{}) << "a second Destroy";
  EXPECT_EQ(Release(module), 0u);
}

TEST_F(ModelerTest, ReleasedWhileRegisteredUnregistersFirst) {
  void* module = CreateModeler(kIID_I3DExModule);
  ASSERT_EQ(CallSlot<int32_t>(module, kInitialize, kNoOuter), kNoErr);
  CallLog::Get().Clear();
  EXPECT_EQ(Release(module), 0u);
  EXPECT_EQ(channel.Removed(), channel.Added());
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"IChangeChannel.RemoveListener", "IChangeChannel.Release",
                                      "IShMemoryUtilities.FreeObjectMemory"}));
  EXPECT_EQ(channel.RefCount(), 1);
}

// The host's channel failing by its exception while a registered modeler's last reference
// goes: the destruction runs to its end (nothing leaves a destructor, so the process
// lives), the modeler's memory goes back, and the channel's reference is given back
// unless it was the channel's own Release that failed.
TEST_F(ModelerTest, ReleasedWhileRegisteredWithAThrowingChannelEndsCleanly) {
  struct ThrowCase {
    const char* operation;
    int32_t channelCountAfter;
  };
  for (const ThrowCase& c : {ThrowCase{"RemoveListener", 1}, ThrowCase{"Release", 2}}) {
    SCOPED_TRACE(c.operation);
    void* module = CreateModeler(kIID_I3DExModule);
    ASSERT_EQ(CallSlot<int32_t>(module, kInitialize, kNoOuter), kNoErr);
    const size_t live = LiveSinceStartUp();
    channel.ThrowFrom(c.operation);
    const std::optional<hostsim::CaughtException> e =
        hostsim::CatchException([&] { EXPECT_EQ(Release(module), 0u); });
    channel.ThrowFrom(c.operation, false);
    EXPECT_FALSE(e) << hostsim::DescribeException(*e);
    EXPECT_EQ(LiveSinceStartUp(), live - 1) << "the modeler's memory went back";
    EXPECT_EQ(CanUnloadNow(), 0);
    EXPECT_EQ(channel.RefCount(), c.channelCountAfter);
    // The host's failed Release kept its reference; the host's own business.
    while (channel.RefCount() > 1) hostsim::CallSlot<uint32_t>(channel.Raw(), kRelease);
  }
}

TEST_F(ModelerTest, InitializeWithoutAChannelThrowsAndRegistersNothing) {
  void* module = CreateModeler(kIID_I3DExModule);
  RefuseChangeChannel();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<hostsim::CaughtException> e =
        hostsim::CatchException([&] { CallSlot<int32_t>(module, kInitialize, kNoOuter); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, kErrFailed);
    EXPECT_EQ(e->file, "BasicModule.cpp");
    EXPECT_EQ(e->line, 132);
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"I3DShUtilities.GetChangeChannel",
                                               "I3DShUtilities.GetChangeChannel"}))
      << "each attempt asks again";
  EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  EXPECT_EQ(Release(module), 0u);
  EXPECT_TRUE(channel.Added().empty());
}

class ModelerWithout3DUtilitiesTest : public ModelerTest {
 protected:
  ModelerWithout3DUtilitiesTest() { offerThreeDUtilities = false; }
};

TEST_F(ModelerWithout3DUtilitiesTest, InitializeThrows) {
  void* module = CreateModeler(kIID_I3DExModule);
  const std::optional<hostsim::CaughtException> e =
      hostsim::CatchException([&] { CallSlot<int32_t>(module, kInitialize, kNoOuter); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, kErrFailed);
  EXPECT_EQ(e->line, 132);
  EXPECT_EQ(Release(module), 0u);
}

TEST_F(ModelerTest, CountUnderflowReachesTheHostAsAnException) {
  void* modeler = CreateModeler(kIID_IMCUnknown);
  // A count already at zero under a live object, as after one Release too many.
  int32_t* count = reinterpret_cast<int32_t*>(static_cast<char*>(modeler) + kRefCountOffset);
  ASSERT_EQ(*count, 1);
  *count = 0;
  const std::optional<hostsim::CaughtException> e =
      hostsim::CatchException([&] { Release(modeler); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, kErrRefCountUnderflow);
  EXPECT_EQ(e->file, std::nullopt);
  EXPECT_EQ(e->line, 0);
  EXPECT_EQ(*count, -1) << "the lowered count stays and the object lives";
  *count = 1;
  EXPECT_EQ(Release(modeler), 0u);
}

TEST_F(ModelerTest, FirstResponderNotAggregatedCallsNobody) {
  void* responderExtension = CreateModeler(kIID_IMFExResponder);
  CallLog::Get().Clear();
  CallSlot<void>(responderExtension, kBecameFirstResponder, uint8_t{1});
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  Release(responderExtension);
}

TEST_F(ModelerTest, FirstResponderTellsTheOuterObjectsResponder) {
  outer.AnswerResponder(&responder);
  void* responderExtension = CreateModeler(kIID_IMFExResponder, outer.Raw());
  CallSlot<void>(responderExtension, kBecameFirstResponder, uint8_t{1});
  CallSlot<void>(responderExtension, kBecameFirstResponder, uint8_t{0});
  EXPECT_EQ(responder.Notifications(), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(responder.RefCount(), 1) << "each responder reference was released";

  outer.AnswerResponder(nullptr);
  CallSlot<void>(responderExtension, kBecameFirstResponder, uint8_t{1});
  EXPECT_EQ(responder.Notifications().size(), 2u) << "an outer object without a responder";

  outer.DestroyInnerOnRelease(true);
  Release(responderExtension);
}

// The host's responder failing by its exception, in NotifyFirstResponder or in the
// Release that gives it back: the exception passes back to the host, and the process
// lives; the responder's reference is given back unless its own Release failed.
TEST_F(ModelerTest, FirstResponderWhoseResponderThrowsPassesTheExceptionBack) {
  outer.AnswerResponder(&responder);
  void* responderExtension = CreateModeler(kIID_IMFExResponder, outer.Raw());
  struct ThrowCase {
    const char* operation;
    int32_t responderCountAfter;
  };
  for (const ThrowCase& c : {ThrowCase{hostsim::Responder::kNotify, 1}, ThrowCase{"Release", 2}}) {
    SCOPED_TRACE(c.operation);
    responder.ThrowFrom(c.operation);
    const std::optional<hostsim::CaughtException> e = hostsim::CatchException(
        [&] { CallSlot<void>(responderExtension, kBecameFirstResponder, uint8_t{1}); });
    responder.ThrowFrom(c.operation, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, hostsim::CaughtException::Kind::kHost) << hostsim::DescribeException(*e);
    EXPECT_EQ(responder.RefCount(), c.responderCountAfter);
    // The host's failed Release kept its reference; the host's own business.
    while (responder.RefCount() > 1) hostsim::CallSlot<uint32_t>(responder.Raw(), kRelease);
  }
  outer.DestroyInnerOnRelease(true);
  Release(responderExtension);
}

TEST_F(ModelerTest, AggregatedUnderAnOuterObject) {
  void* inner = CreateModeler(kIID_IExDataExchanger, outer.Raw());
  // CreateInstance took one reference on the outer object and gave it back.
  EXPECT_EQ(outer.AddRefs(), 1);
  EXPECT_EQ(outer.Releases(), 1);
  EXPECT_EQ(outer.RefCount(), 1);

  // Counting and unknown identifiers go to the outer object; the identity does not.
  EXPECT_EQ(AddRef(inner), 2u);
  EXPECT_EQ(outer.AddRefs(), 2);
  EXPECT_EQ(Release(inner), 1u);
  const int asked = outer.QueryInterfaces();
  void* result = nullptr;
  EXPECT_EQ(QueryInterface(inner, kIID_IChangeListener, &result), kErrNoInterface);
  EXPECT_EQ(outer.QueryInterfaces(), asked + 1);
  void* identity = Interface(inner, kIID_IMCUnknown);
  EXPECT_NE(identity, outer.Raw());
  EXPECT_EQ(outer.AddRefs(), 3) << "the identity's reference is counted by the outer object";
  EXPECT_EQ(Release(identity), 1u);
  EXPECT_EQ(CanUnloadNow(), 1);

  // The outer object's answer 0xFFFFFFFF destroys the inner object.
  outer.DestroyInnerOnRelease(true);
  EXPECT_EQ(Release(inner), hostsim::kHostReleaseDestroysInner);
  EXPECT_EQ(LiveSinceStartUp(), 0u);
}

}  // namespace
