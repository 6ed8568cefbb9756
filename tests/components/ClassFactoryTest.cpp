// The class-object entry point and the class factory, as the host drives them.
#include <gtest/gtest.h>

#include "ComponentHost.h"
#include "hostsim/model/CreationModel.h"

namespace {

using hostsim::CallSlot;
using hostsim::Guid;
using namespace host;

using ClassFactoryTest = ComponentHostTest;
using hostsim::HeldObject;

// createResult is what CreateInstance must answer; rows with kNoErr also expect a live object
// back.
struct ClassCase {
  const char* name;
  Guid classId;
  int32_t createResult;  // what CreateInstance answers for IID_IMCUnknown
};

// Each class identifier gets a factory; only the first row's CreateInstance succeeds.
const ClassCase kClasses[] = {
    {"modeler", kCLSID_Modeler, kNoErr},
    {"unknown class", kCLSIDUnknown, kErrCannotCreate},
    {"modeler but the last byte", kCLSIDModelerLastByte, kErrCannotCreate},
};

TEST_F(ClassFactoryTest, EveryClassGetsAFactoryButOnlyTheModelerIsCreated) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    void* factory = nullptr;
    ASSERT_EQ(GetClassObject(c.classId, kIID_IMCClassFactory, &factory), kNoErr);
    ASSERT_NE(factory, nullptr);
    // A live factory keeps the module loaded: CanUnloadNow answers 1 until the factory's last
    // Release, then 0.
    EXPECT_EQ(CanUnloadNow(), 1);

    // Counted so that a failing creation can be shown to allocate nothing.
    const uint64_t allocationsBefore = memory.Allocations();
    // Failing rows pre-fill the result with kUntouched, so a null written on failure would be
    // caught.
    void* object = c.createResult == kNoErr ? nullptr : kUntouched;
    EXPECT_EQ(CallSlot<int32_t>(factory, kCreateInstance, kNoOuter, &kIID_IMCUnknown, &object),
              c.createResult);
    if (c.createResult == kNoErr) {
      ASSERT_NE(object, nullptr);
      // This is the new object's only reference, so releasing it must free the object.
      EXPECT_EQ(Release(object), 0u);
    } else {
      EXPECT_EQ(object, kUntouched) << "a failed creation must leave the result alone";
      EXPECT_EQ(memory.Allocations(), allocationsBefore) << "nothing may be allocated";
    }
    EXPECT_EQ(Release(factory), 0u);
    EXPECT_EQ(CanUnloadNow(), 0);
  }
}

TEST_F(ClassFactoryTest, FactoryAnswersItsTwoIdentitiesOnOneCount) {
  void* asFactory = nullptr;
  void* asUnknown = nullptr;
  ASSERT_EQ(GetClassObject(kCLSIDUnknown, kIID_IMCClassFactory, &asFactory), kNoErr);
  ASSERT_EQ(QueryInterface(asFactory, kIID_IMCUnknown, &asUnknown), kNoErr);
  // One object of 48 bytes: the identity, the count and the outer object, then the
  // factory interface and the class identifier.
  EXPECT_EQ(static_cast<char*>(asFactory) - static_cast<char*>(asUnknown), 24);
  // at() finds the block only if the identity pointer is the allocation's start address.
  EXPECT_EQ(memory.Live().at(asUnknown).size, 48u);
  // GetClassObject and QueryInterface each took one reference, so AddRef reaches 3. The later
  // releases go through either pointer against that same single count.
  EXPECT_EQ(AddRef(asUnknown), 3u);
  EXPECT_EQ(Release(asFactory), 2u);
  EXPECT_EQ(Release(asUnknown), 1u);

  // The slot starts out holding a reference; a failing QueryInterface must release it and leave
  // the slot emptied.
  HeldObject held("held");
  EXPECT_EQ(QueryInterface(asFactory, kIID_IExDataExchanger, held.Slot()), kErrNoInterface);
  EXPECT_EQ(held.State(), HeldObject::Emptied()) << "what the slot held was released";
  // The count was back to 1, so this release frees the factory.
  EXPECT_EQ(Release(asFactory), 0u);
}

// QueryInterface releases what its result slot held, and here that is the factory's own last
// reference. Unless the new reference is taken first, the count would reach zero and free the
// factory during the call.
TEST_F(ClassFactoryTest, AskingIntoTheSlotOfTheLastReferenceKeepsTheFactory) {
  for (const Guid* asked : {&kIID_IMCClassFactory, &kIID_IMCUnknown}) {
    void* slot = nullptr;
    ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &slot), kNoErr);
    EXPECT_EQ(QueryInterface(slot, *asked, &slot), kNoErr);
    ASSERT_EQ(CanUnloadNow(), 1) << "the factory is alive";
    EXPECT_EQ(Release(slot), 0u) << "the slot held the one reference";
  }
}

TEST_F(ClassFactoryTest, EntryPointWithAnInterfaceTheFactoryLacksKeepsNothing) {
  void* result = nullptr;
  // Asked for an interface the factory lacks, the entry point answers kErrNoInterface and leaves
  // the result null. It also frees the factory it made, so CanUnloadNow is 0.
  EXPECT_EQ(GetClassObject(kCLSID_Modeler, kIID_IExDataExchanger, &result), kErrNoInterface);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(CanUnloadNow(), 0);

  // The identity interface is accepted as well.
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCUnknown, &result), kNoErr);
  EXPECT_EQ(Release(result), 0u);
}

TEST_F(ClassFactoryTest, NullResultAddressesCreateNothing) {
  uint64_t allocationsBefore = memory.Allocations();
  // A null result address is refused before any factory is allocated.
  EXPECT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, kNoResultAddress),
            kErrNoInterface);
  EXPECT_EQ(memory.Allocations(), allocationsBefore) << "no factory was made";

  void* factory = nullptr;
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
  allocationsBefore = memory.Allocations();
  EXPECT_EQ(
      CallSlot<int32_t>(factory, kCreateInstance, kNoOuter, &kIID_IMCUnknown, kNoResultAddress),
      kErrNoInterface);
  // With an outer object, the outer object is not touched either: no AddRef, Release or
  // QueryInterface on it.
  EXPECT_EQ(
      CallSlot<int32_t>(factory, kCreateInstance, outer.Raw(), &kIID_IMCUnknown, kNoResultAddress),
      kErrNoInterface);
  EXPECT_EQ(memory.Allocations(), allocationsBefore);
  EXPECT_EQ(outer.AddRefs() + outer.Releases() + outer.QueryInterfaces(), 0);
  Release(factory);
}

TEST_F(ClassFactoryTest, CreateInstanceWithAnInterfaceTheModelerLacksDestroysIt) {
  void* factory = nullptr;
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
  // The lacked interface fails with and without an outer object. Either way the new modeler is
  // freed and only the factory stays live.
  for (void* outerObject : {kNoOuter, outer.Raw()}) {
    void* object = nullptr;
    EXPECT_EQ(
        CallSlot<int32_t>(factory, kCreateInstance, outerObject, &kIID_IChangeListener, &object),
        kErrNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(LiveSinceStartUp(), 1u) << "only the factory";
  }
  // The outer object was asked, and its count was left alone.
  EXPECT_EQ(outer.QueryInterfaces(), 1);
  EXPECT_EQ(outer.AddRefs(), 0);
  EXPECT_EQ(outer.Releases(), 0);
  Release(factory);
}

// The outer object failing the new object's look-up by the host's exception, in its
// QueryInterface or in the AddRef of an interface the object answers itself: the
// exception passes back, the object the host never received is freed, and no reference
// is left taken on the outer object.
TEST_F(ClassFactoryTest, CreateInstanceWhoseOuterObjectThrowsFreesTheObject) {
  struct ThrowCase {
    const char* operation;
    const Guid* iid;
  };
  const ThrowCase cases[] = {
      {"AddRef", &kIID_IMCUnknown},
      {"AddRef", &kIID_I3DExModule},
      {"QueryInterface", &kIID_IChangeListener},
  };
  void* factory = nullptr;
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
  for (const ThrowCase& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " for " + hostsim::ToText(*c.iid));
    void* object = nullptr;
    // Armed only around this one CreateInstance and disarmed right after, so no other call on the
    // outer object throws.
    outer.ThrowFrom(c.operation);
    const std::optional<hostsim::CaughtException> e = hostsim::CatchException(
        [&] { CallSlot<int32_t>(factory, kCreateInstance, outer.Raw(), c.iid, &object); });
    outer.ThrowFrom(c.operation, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, hostsim::CaughtException::Kind::kHost) << hostsim::DescribeException(*e);
    EXPECT_EQ(LiveSinceStartUp(), 1u) << "only the factory";
    // 1 is the test's own reference to the outer object.
    EXPECT_EQ(outer.RefCount(), 1);
  }
  EXPECT_EQ(Release(factory), 0u);
}

TEST_F(ClassFactoryTest, NewModelerHoldsOneReference) {
  void* object = CreateModeler(kIID_IMCUnknown);
  // A new modeler starts at 1: AddRef gives 2 and Release gives 1. While it lives, the module
  // cannot unload.
  EXPECT_EQ(AddRef(object), 2u);
  EXPECT_EQ(Release(object), 1u);
  EXPECT_EQ(CanUnloadNow(), 1);
  EXPECT_EQ(Release(object), 0u);
}

TEST_F(ClassFactoryTest, NoMemoryForTheFactoryReachesTheHostAsAnException) {
  // With every allocation failing, GetClassObject throws instead of answering an error code.
  // PredictGetClassObject supplies the answer to match, and the result stays untouched with no
  // factory alive.
  memory.FailAll(true);
  void* result = kUntouched;
  const std::optional<hostsim::CaughtException> e = hostsim::CatchException(
      [&] { GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &result); });
  const hostsim::CreationRecord record = hostsim::PredictGetClassObject(false, true);
  ASSERT_TRUE(e);
  EXPECT_TRUE(record.Answers(e, 0))
      << hostsim::DescribeException(*e) << ", expected " << record.DescribeAnswer();
  EXPECT_EQ(result, kUntouched);
  EXPECT_EQ(CanUnloadNow(), 0);
}

TEST_F(ClassFactoryTest, NoMemoryForTheModelerCannotCreate) {
  void* factory = nullptr;
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
  // Only the modeler's allocation fails here. Unlike the factory's failure, it ends as
  // kErrCannotCreate rather than an exception, and it leaves the result alone.
  memory.FailAll(true);
  void* object = kUntouched;
  EXPECT_EQ(CallSlot<int32_t>(factory, kCreateInstance, kNoOuter, &kIID_IMCUnknown, &object),
            kErrCannotCreate);
  EXPECT_EQ(object, kUntouched);
  EXPECT_EQ(Release(factory), 0u);
}

TEST_F(ClassFactoryTest, LockServerChangesNothing) {
  void* factory = nullptr;
  ASSERT_EQ(GetClassObject(kCLSID_Modeler, kIID_IMCClassFactory, &factory), kNoErr);
  // Clearing the log shows that LockServer, asked both to lock and to unlock, calls nothing on the
  // host.
  hostsim::CallLog::Get().Clear();
  EXPECT_EQ(CallSlot<int32_t>(factory, kLockServer, uint8_t{1}), kNoErr);
  EXPECT_EQ(CallSlot<int32_t>(factory, kLockServer, uint8_t{0}), kNoErr);
  EXPECT_TRUE(hostsim::CallLog::Get().Calls().empty());
  EXPECT_EQ(Release(factory), 0u) << "the lock took no reference";
}

}  // namespace
