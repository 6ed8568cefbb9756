// TBasicUnknown: identity, reference counting, aggregation under a host outer object,
// the release protocol and the count of live objects.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "HostMemoryFixture.h"
#include "MCCore/PublicAPI/BasicUnknown.h"
#include "abi/Identifiers.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/HostException.h"
#include "hostsim/objects/RecordingObject.h"

namespace {

using hostsim::CallLog;
using hostsim::RecordingObject;

// The smallest concrete class: its Release is the shared release protocol.
class TTestUnknown : public TBasicUnknown {
 public:
  using TBasicUnknown::fOuterUnknown;
  using TBasicUnknown::fRefCount;
  uint32_t Release() override { return ReleaseAs(this); }
};

// A host outer object whose Release answers what the test tells it to.
class Outer : public RecordingObject {
 public:
  Outer() : RecordingObject("outer", 3) {}
  IMCUnknown* AsUnknown() { return static_cast<IMCUnknown*>(Raw()); }
  void AnswerReleaseWith(uint32_t answer) { fForcedAnswer = answer; }

 protected:
  uint32_t Release() override {
    const uint32_t own = RecordingObject::Release();
    return fForcedAnswer ? fForcedAnswer : own;
  }

 private:
  uint32_t fForcedAnswer = 0;
};

// A host object handed in through an out-parameter that the module must release.
class Held : public RecordingObject {
 public:
  Held() : RecordingObject("held", 3) {}
  void* AsResult() { return Raw(); }
};

const MCGUID kUnknownIdentifier = MCGUIDFromText("01234567-89AB-CDEF-0123-456789ABCDEF");

class BasicUnknownTest : public HostMemoryFixture {
 protected:
  TTestUnknown* Make() {
    TTestUnknown* object = new TTestUnknown;
    EXPECT_NE(object, nullptr);
    return object;
  }
  bool Alive(const void* object) const {
    return memory.Live().count(const_cast<void*>(object)) == 1;
  }
  static std::vector<std::string> Calls() { return CallLog::Get().Names(); }
};

TEST_F(BasicUnknownTest, HostSeesTablePointerThenCountThenOuter) {
  TTestUnknown* object = Make();
  const auto* base = reinterpret_cast<const char*>(static_cast<TBasicUnknown*>(object));
  EXPECT_EQ(reinterpret_cast<const char*>(&object->fRefCount) - base, 8);
  EXPECT_EQ(reinterpret_cast<const char*>(&object->fOuterUnknown) - base, 16);
  EXPECT_EQ(static_cast<void*>(static_cast<IMCUnknown*>(object)), static_cast<const void*>(base));
  EXPECT_EQ(memory.Live().at(object).size, sizeof(TTestUnknown));
  object->Release();
}

TEST_F(BasicUnknownTest, CountsReferencesAndLiveObjects) {
  const int32_t before = gBasicComRefCount;
  TTestUnknown* first = Make();
  EXPECT_EQ(first->fRefCount, 1);
  EXPECT_EQ(first->fOuterUnknown, nullptr);
  EXPECT_EQ(gBasicComRefCount, before + 1);

  EXPECT_EQ(first->AddRef(), 2u);
  EXPECT_EQ(first->AddRef(), 3u);
  TTestUnknown* second = Make();
  EXPECT_EQ(gBasicComRefCount, before + 2) << "objects are counted, not references";

  EXPECT_EQ(first->Release(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  EXPECT_TRUE(Alive(first));
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_FALSE(Alive(first));
  EXPECT_EQ(gBasicComRefCount, before + 1);
  EXPECT_EQ(second->Release(), 0u);
  EXPECT_EQ(gBasicComRefCount, before);
}

// The base identity is the object's own, aggregated or not; the added reference is
// counted where AddRef goes: by the object itself, or by its outer object.
TEST_F(BasicUnknownTest, AnswersItsOwnIdentityReleasingWhatTheSlotHeld) {
  for (const bool aggregated : {false, true}) {
    SCOPED_TRACE(aggregated ? "aggregated" : "alone");
    Outer outer;
    Held held;
    TTestUnknown* object = Make();
    if (aggregated) object->SetOuterUnknown(outer.AsUnknown());
    CallLog::Get().Clear();

    void* result = held.AsResult();
    EXPECT_EQ(object->QueryInterface(IID_IMCUnknown, &result), kNoErr);
    EXPECT_EQ(result, static_cast<IMCUnknown*>(object));
    EXPECT_EQ(held.RefCount(), 0);
    EXPECT_EQ(object->fRefCount, aggregated ? 1 : 2);
    EXPECT_EQ(outer.RefCount(), aggregated ? 2 : 1);
    EXPECT_EQ(Calls(), aggregated ? (std::vector<std::string>{"held.Release", "outer.AddRef"})
                                  : std::vector<std::string>{"held.Release"});

    object->fOuterUnknown = nullptr;
    object->fRefCount = 1;
    object->Release();
  }
}

TEST_F(BasicUnknownTest, UnknownIdentifierAloneReleasesTheSlotAndAnswersNoInterface) {
  Held held;
  TTestUnknown* object = Make();
  void* result = held.AsResult();
  EXPECT_EQ(object->QueryInterface(kUnknownIdentifier, &result), kErrNoInterface);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(held.RefCount(), 0);
  EXPECT_EQ(object->fRefCount, 1);

  result = nullptr;
  EXPECT_EQ(object->QueryInterface(kUnknownIdentifier, &result), kErrNoInterface);
  EXPECT_EQ(result, nullptr);
  object->Release();
}

// Aggregated, an identifier the object does not answer is the outer object's question:
// it gets the slot as it is and its answer comes back unchanged.
TEST_F(BasicUnknownTest, UnknownIdentifierAggregatedGoesToTheOuterObject) {
  Outer outer;
  outer.AnswerAs(hostsim::FromText("01234567-89AB-CDEF-0123-456789ABCDEF"));
  TTestUnknown* object = Make();
  object->SetOuterUnknown(outer.AsUnknown());
  CallLog::Get().Clear();

  void* result = nullptr;
  EXPECT_EQ(object->QueryInterface(kUnknownIdentifier, &result), kNoErr);
  EXPECT_EQ(result, outer.Raw());
  EXPECT_EQ(outer.RefCount(), 2);
  Held held;
  result = held.AsResult();
  EXPECT_EQ(object->QueryInterface(IID_IMCClassFactory, &result),
            static_cast<MCErr>(hostsim::kHostNoInterface));
  EXPECT_EQ(held.RefCount(), 1) << "the slot is the outer object's to empty";
  EXPECT_EQ(Calls(), (std::vector<std::string>{"outer.QueryInterface", "outer.QueryInterface"}));
  EXPECT_EQ(CallLog::Get().Calls()[0].detail, "01234567-89AB-CDEF-0123-456789ABCDEF");

  object->fOuterUnknown = nullptr;
  object->Release();
}

// Aggregated, the identity's answer is counted on the outer object; when that AddRef
// fails by the host's exception, the exception passes on and the slot holds nothing, so
// no later Release gives back a reference that was never taken.
TEST_F(BasicUnknownTest, AnswerWhoseOuterAddRefThrowsLeavesTheSlotEmpty) {
  Outer outer;
  TTestUnknown* object = Make();
  object->SetOuterUnknown(outer.AsUnknown());
  Held held;
  void* result = held.AsResult();
  outer.ThrowFrom("AddRef");
  EXPECT_THROW(object->QueryInterface(IID_IMCUnknown, &result), hostsim::HostException);
  outer.ThrowFrom("AddRef", false);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(held.RefCount(), 0) << "the slot's reference went, as with any answer";
  EXPECT_EQ(outer.RefCount(), 1);

  object->fOuterUnknown = nullptr;
  object->Release();
}

TEST_F(BasicUnknownTest, NullResultAddressAnswersNoInterfaceAndTouchesNothing) {
  for (const bool aggregated : {false, true}) {
    for (const MCGUID* iid : {&IID_IMCUnknown, &kUnknownIdentifier}) {
      SCOPED_TRACE(std::string(aggregated ? "aggregated, " : "alone, ") +
                   (iid == &IID_IMCUnknown ? "IID_IMCUnknown" : "unknown identifier"));
      Outer outer;
      TTestUnknown* object = Make();
      if (aggregated) object->SetOuterUnknown(outer.AsUnknown());
      CallLog::Get().Clear();

      EXPECT_EQ(object->QueryInterface(*iid, nullptr), kErrNoInterface);
      EXPECT_EQ(object->fRefCount, 1);
      EXPECT_EQ(outer.RefCount(), 1);
      EXPECT_TRUE(CallLog::Get().Calls().empty());

      object->fOuterUnknown = nullptr;
      object->Release();
    }
  }
}

TEST_F(BasicUnknownTest, AggregatedAddRefAndReleaseAreTheOuterObjects) {
  Outer outer;
  const int32_t before = gBasicComRefCount;
  TTestUnknown* object = Make();
  object->SetOuterUnknown(outer.AsUnknown());
  CallLog::Get().Clear();

  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->fRefCount, 1) << "the object's own count stays as it was";
  EXPECT_EQ(outer.RefCount(), 2);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"outer.AddRef", "outer.AddRef", "outer.Release"}));

  // Any answer but the destroy signal leaves the object alive, even 0.
  outer.AnswerReleaseWith(0);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_TRUE(Alive(object));

  outer.AnswerReleaseWith(kReleaseDestroysInner);
  EXPECT_EQ(object->Release(), kReleaseDestroysInner);
  EXPECT_FALSE(Alive(object));
  EXPECT_EQ(gBasicComRefCount, before);
}

TEST_F(BasicUnknownTest, UnderflowThrowsAndKeepsTheObject) {
  const int32_t before = gBasicComRefCount;
  TTestUnknown* object = Make();
  object->fRefCount = 0;
  try {
    object->Release();
    ADD_FAILURE() << "no exception";
  } catch (const TMCException& e) {
    EXPECT_EQ(e.fError, kErrRefCountUnderflow);
    EXPECT_EQ(e.fFile, nullptr);
    EXPECT_EQ(e.what(), nullptr);
    EXPECT_EQ(e.fLine, 0);
  }
  EXPECT_EQ(object->fRefCount, -1) << "the lowered count stays";
  EXPECT_TRUE(Alive(object));
  EXPECT_EQ(gBasicComRefCount, before + 1);

  object->fRefCount = 1;
  object->Release();
}

}  // namespace
