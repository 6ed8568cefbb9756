// TMCException: what it carries, and the single ownership of its attachment.
#include <gtest/gtest.h>

#include "MCCore/PublicAPI/MCException.h"

namespace {

class CountingAttachment : public TMCExceptionAttachment {
 public:
  explicit CountingAttachment(int* deletions) : fDeletions(deletions) {}
  ~CountingAttachment() override { ++*fDeletions; }

 private:
  int* fDeletions;
};

TEST(Exception, CarriesCodeFileAndLineAndWhatIsTheFile) {
  const TMCException raised(kErrFailed, "BasicModule.cpp", 65);
  EXPECT_EQ(raised.fError, kErrFailed);
  EXPECT_STREQ(raised.what(), "BasicModule.cpp");
  EXPECT_EQ(raised.fLine, 65);
  EXPECT_EQ(raised.fAttachment, nullptr);

  const TMCException underflow(kErrRefCountUnderflow, nullptr, 0);
  EXPECT_EQ(underflow.what(), nullptr);
}

TEST(Exception, CopyTakesOverTheAttachmentSoOneDeletesIt) {
  int deletions = 0;
  {
    TMCException original(kErrFailed, "file", 1);
    auto* attachment = new CountingAttachment(&deletions);
    original.fAttachment = attachment;
    {
      const TMCException copy(original);
      EXPECT_EQ(copy.fAttachment, attachment);
      EXPECT_EQ(original.fAttachment, nullptr);
      EXPECT_EQ(copy.fError, kErrFailed);
      EXPECT_STREQ(copy.what(), "file");
      EXPECT_EQ(copy.fLine, 1);
    }
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 1);
}

// Thrown by value, the exception is copied on the way, and a catcher may keep a copy of
// its own; the attachment still goes exactly once.
TEST(Exception, ThrownAndCopiedDeletesTheAttachmentOnce) {
  int deletions = 0;
  try {
    TMCException raised(kErrNullObject, "here", 7);
    raised.fAttachment = new CountingAttachment(&deletions);
    throw raised;
  } catch (const TMCException& caught) {
    EXPECT_EQ(caught.fError, kErrNullObject);
    EXPECT_NE(caught.fAttachment, nullptr);
    EXPECT_EQ(deletions, 0);
    { const TMCException kept(caught); }
    EXPECT_EQ(deletions, 1);
  }
  EXPECT_EQ(deletions, 1);
}

}  // namespace
