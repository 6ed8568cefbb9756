// Counted pointers, out-parameter helpers and the owning smart pointer: which references
// they take and give back, and in what order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCCountedPtrHelper.h"

namespace {

using Events = std::vector<std::string>;

// A counted object that writes every AddRef and Release, in order, into a shared log.
class TRecorded {
 public:
  TRecorded(const char* name, Events* log) : fName(name), fLog(log) {}
  uint32_t AddRef() {
    fLog->push_back(fName + ".AddRef");
    return static_cast<uint32_t>(++fCount);
  }
  uint32_t Release() {
    fLog->push_back(fName + ".Release");
    return static_cast<uint32_t>(--fCount);
  }
  int fCount = 1;

 private:
  std::string fName;
  Events* fLog;
};

class CountedPtrHelperTest : public ::testing::Test {
 protected:
  Events log;
  TRecorded a{"a", &log};
  TRecorded b{"b", &log};
};

TEST_F(CountedPtrHelperTest, AssignTakesTheNewReferenceBeforeGivingBackTheOld) {
  struct Case {
    const char* what;
    TRecorded* held;
    TRecorded* assigned;
    Events expected;
  };
  const Case cases[] = {
      {"same pointer", &a, &a, {}},
      {"b over a", &a, &b, {"b.AddRef", "a.Release"}},
      {"null over a", &a, nullptr, {"a.Release"}},
      {"a over null", nullptr, &a, {"a.AddRef"}},
      {"null over null", nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    TRecorded* slot = c.held;
    EXPECT_EQ(TMCCountedPtr<TRecorded>::Assign(&slot, c.assigned), c.assigned) << c.what;
    EXPECT_EQ(slot, c.assigned) << c.what;
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST_F(CountedPtrHelperTest, CountedPtrReleasesWhatItHoldsWhenDestroyed) {
  {
    TMCCountedPtr<TRecorded> pointer;
    EXPECT_EQ(pointer.Get(), nullptr);
    pointer = &a;
    pointer = &b;
    EXPECT_EQ(pointer.Get(), &b);
  }
  EXPECT_EQ(log, (Events{"a.AddRef", "b.AddRef", "a.Release", "b.Release"}));
  EXPECT_EQ(a.fCount, 1);
  EXPECT_EQ(b.fCount, 1);
  { TMCCountedPtr<TRecorded> empty; }
  EXPECT_EQ(log.size(), 4u);
}

// A callee may write one reference straight into a counted pointer's storage through a
// void** out-parameter; the pointer then owns that reference.
TEST_F(CountedPtrHelperTest, CountedPtrStorageServesAsVoidOutParameter) {
  {
    TMCCountedPtr<TRecorded> pointer;
    void** out = reinterpret_cast<void**>(pointer.OutParameter());
    EXPECT_EQ(static_cast<void*>(out), static_cast<void*>(&pointer));
    *out = &a;
    EXPECT_EQ(pointer.Get(), &a);
  }
  EXPECT_EQ(log, (Events{"a.Release"}));
}

TEST_F(CountedPtrHelperTest, BuildingAGetHelperEmptiesTheOutParameter) {
  TRecorded* typed = &a;
  TMCCountedGetHelper<TRecorded>{&typed};
  EXPECT_EQ(typed, nullptr);
  void* untyped = &b;
  TMCCountedGetHelper<TRecorded>{&untyped};
  EXPECT_EQ(untyped, nullptr);
  EXPECT_EQ(log, (Events{"a.Release", "b.Release"}));

  log.clear();
  TMCCountedGetHelper<TRecorded>{static_cast<TRecorded**>(nullptr)};
  TRecorded* empty = nullptr;
  TMCCountedGetHelper<TRecorded>{&empty};
  EXPECT_TRUE(log.empty());
}

TEST_F(CountedPtrHelperTest, GetHelperAddsOneReferenceAndNullCallsNothing) {
  TRecorded* out = &b;
  TMCCountedGetHelper<TRecorded> helper(&out);
  EXPECT_EQ(helper = &a, &out);
  EXPECT_EQ(out, &a);
  EXPECT_EQ(a.fCount, 2);
  EXPECT_EQ(log, (Events{"b.Release", "a.AddRef"}));

  log.clear();
  TRecorded* none = nullptr;
  TMCCountedGetHelper<TRecorded>{& none} = nullptr;
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(log.empty());
}

// Assigning the object the out-parameter already holds must not give back its last
// reference before taking the new one.
TEST_F(CountedPtrHelperTest, GetHelperAssigningTheHeldObjectIsSafe) {
  TRecorded* out = nullptr;
  TMCCountedGetHelper<TRecorded> helper(&out);
  helper = &a;
  a.fCount = 1;  // the out-parameter's reference is now the only one
  log.clear();
  helper = &a;
  EXPECT_EQ(log, (Events{"a.AddRef", "a.Release"}));
  EXPECT_EQ(a.fCount, 1);
  EXPECT_EQ(out, &a);

  log.clear();
  helper = &b;
  EXPECT_EQ(log, (Events{"b.AddRef", "a.Release"}));
}

TEST_F(CountedPtrHelperTest, CreateHelperPassesTheCreationReferenceOn) {
  TRecorded* out = &b;
  TMCCountedCreateHelper<TRecorded> helper(&out);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(helper = &a, &out);
  EXPECT_EQ(out, &a);
  EXPECT_EQ(a.fCount, 1) << "no AddRef: the creation reference becomes the caller's";
  EXPECT_EQ(log, (Events{"b.Release"}));

  TMCCountedCreateHelper<TRecorded>{static_cast<TRecorded**>(nullptr)};
  EXPECT_EQ(log.size(), 1u);
}

// A failed creation is an exception naming this helper's header and line 166; the
// out-parameter keeps what it had.
TEST_F(CountedPtrHelperTest, CreateHelperThrowsNullObjectOnNothingCreated) {
  for (TRecorded* before : {static_cast<TRecorded*>(nullptr), &a}) {
    TRecorded* out = nullptr;
    TMCCountedCreateHelper<TRecorded> helper(&out);
    if (before) helper = before;
    log.clear();
    try {
      helper = nullptr;
      ADD_FAILURE() << "no exception";
    } catch (const TMCException& e) {
      EXPECT_EQ(e.fError, kErrNullObject);
      EXPECT_EQ(static_cast<uint32_t>(e.fError), 0x80010002u);
      EXPECT_STREQ(e.what(), "MCCountedPtrHelper.h");
      EXPECT_EQ(e.fLine, 166);
    }
    EXPECT_EQ(out, before);
    EXPECT_TRUE(log.empty());
  }
}

// An object that is not counted, whose deletion the test sees.
struct TOwned {
  explicit TOwned(Events* log) : fLog(log) {}
  ~TOwned() { fLog->push_back("deleted"); }
  Events* fLog;
};

TEST_F(CountedPtrHelperTest, SmartPtrDeletesWhatItStopsOwning) {
  TOwned* slot = new TOwned(&log);
  EXPECT_EQ(TMCSmartPtr<TOwned>::Assign(&slot, slot), slot);
  EXPECT_TRUE(log.empty()) << "assigning the owned object keeps it";

  TOwned* second = new TOwned(&log);
  EXPECT_EQ(TMCSmartPtr<TOwned>::Assign(&slot, second), second);
  EXPECT_EQ(slot, second);
  EXPECT_EQ(log, (Events{"deleted"}));

  { TMCSmartPtr<TOwned> owner(slot); }
  EXPECT_EQ(log, (Events{"deleted", "deleted"}));
  { TMCSmartPtr<TOwned> empty; }
  EXPECT_EQ(log.size(), 2u);
}

}  // namespace
