// The text operations of the fixed-capacity strings: construction, cuts, appending,
// insertion, lengths and equality, run over both capacities. Every test runs with the
// host's memory service lent to the framework and checks that nothing was allocated.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "MCCore/PublicAPI/MCString.h"
#include "tests/MCCore/HostMemoryFixture.h"
#include "tests/MCCore/StringTestSupport.h"

namespace {

using stringtest::Make;
using stringtest::Pattern;
using stringtest::Text;

template <class TString>
class StringText : public HostMemoryFixture {
 protected:
  void TearDown() override {
    EXPECT_EQ(memory.Allocations(), 0u) << "a text operation allocated";
    HostMemoryFixture::TearDown();
  }

  static size_t Capacity() { return TString().GetMaxLength(); }
  static TString From(const std::string& bytes) { return Make<TString>(bytes); }
};

using Capacities = ::testing::Types<TMCString15, TMCString1023>;
TYPED_TEST_SUITE(StringText, Capacities);

// Reads the protected fields' addresses: the view adds nothing to the string's layout.
template <class TString>
struct TFieldView : TString {
  ptrdiff_t Offset(const void* field) const {
    return static_cast<const char*>(field) - reinterpret_cast<const char*>(this);
  }
  ptrdiff_t CharCount() const { return Offset(&this->fCharCount); }
  ptrdiff_t ByteLength() const { return Offset(&this->fByteLength); }
  ptrdiff_t MaxLength() const { return Offset(&this->fMaxLength); }
  ptrdiff_t Storage() const { return Offset(this->GetString()); }
};

TYPED_TEST(StringText, LayoutIsTablePointerCountersThenStorage) {
  const TFieldView<TypeParam> view;
  const size_t capacity = this->Capacity();
  EXPECT_EQ(view.CharCount(), 8);
  EXPECT_EQ(view.ByteLength(), 12);
  EXPECT_EQ(view.MaxLength(), 16);
  EXPECT_EQ(view.Storage(), 20);
  EXPECT_EQ(sizeof(TypeParam), (20 + capacity + 1 + 7) / 8 * 8);
  EXPECT_TRUE(capacity == 15 || capacity == 1023);
}

TYPED_TEST(StringText, DefaultIsEmptyWithAllStorageZero) {
  const TypeParam string;
  EXPECT_EQ(string.GetByteLength(), 0u);
  EXPECT_EQ(string.GetCharCount(), 0u);
  const std::string storage(string.GetString(), this->Capacity() + 1);
  EXPECT_EQ(storage, std::string(this->Capacity() + 1, '\0'));
}

TYPED_TEST(StringText, ConstructionCutsAtCapacityByBytes) {
  const size_t capacity = this->Capacity();
  const std::string fitting = Pattern(capacity);
  const std::string over = fitting + "XYZ";
  // The last two bytes form one sequence (C3 A9) that the capacity splits: the lead byte
  // stays alone and still counts.
  const std::string split = Pattern(capacity - 1) + "\xC3\xA9";
  struct Case {
    const char* name;
    const char* text;
    std::string bytes;
    size_t charCount;
  };
  const Case cases[] = {
      {"short", "abc", "abc", 3},
      {"empty", "", "", 0},
      {"null", nullptr, "", 0},
      {"three bytes over", over.c_str(), fitting, capacity},
      {"split sequence", split.c_str(), split.substr(0, capacity), capacity},
      {"two-byte characters", "a\xC3\xA9z", "a\xC3\xA9z", 3},
      {"invalid lead bytes do not count", "\xC0\xC1\xF5\xFF", "\xC0\xC1\xF5\xFF", 0},
  };
  for (const Case& c : cases) {
    const TypeParam string(c.text);
    EXPECT_EQ(Text(string), c.bytes) << c.name;
    EXPECT_EQ(string.GetCharCount(), c.charCount) << c.name;
    EXPECT_EQ(string.GetString()[string.GetByteLength()], '\0') << c.name;
  }
}

TYPED_TEST(StringText, FromTextReplacesCutsAndAcceptsItsOwnBytes) {
  TypeParam string = this->From("abcdef");
  string.FromText(nullptr, 2);  // keeps the bytes, moves the terminator
  EXPECT_EQ(std::string(string.GetString()), "ab");
  EXPECT_EQ(string.GetCharCount(), 2u);

  string = this->From("abcdef");
  string.FromText(string.GetString() + 2, 3);
  EXPECT_EQ(Text(string), "cde");
  EXPECT_EQ(string.GetCharCount(), 3u);

  const std::string longer = Pattern(this->Capacity() + 10);
  string.FromText(longer.data(), static_cast<unsigned int>(longer.size()));
  EXPECT_EQ(Text(string), longer.substr(0, this->Capacity()));
}

TYPED_TEST(StringText, AssignmentCopiesCutsAndIgnoresSelf) {
  TypeParam string = this->From("abc");
  TMCString& base = string;
  const TMCString& same = string;
  base = same;
  EXPECT_EQ(Text(string), "abc");
  EXPECT_EQ(string.GetCharCount(), 3u);

  const TMCString1023 big = Make<TMCString1023>(Pattern(40));
  base = big;
  EXPECT_EQ(Text(string), Pattern(40).substr(0, this->Capacity()));

  const TypeParam other("xy");
  string = other;
  EXPECT_EQ(Text(string), "xy");
  EXPECT_EQ(string.GetCharCount(), 2u);
}

TYPED_TEST(StringText, AppendCutsAtCapacityAndMayAppendItself) {
  const size_t capacity = this->Capacity();
  struct Case {
    const char* name;
    std::string initial;
    std::string appended;  // empty: the string is appended to itself
    std::string expected;
  };
  const std::string nearlyFull = Pattern(capacity - 2);
  const Case cases[] = {
      {"self", "abc", "", "abcabc"},
      {"other", "ab", "c\xC3\xA9", "abc\xC3\xA9"},
      {"self cut", nearlyFull, "", (nearlyFull + nearlyFull).substr(0, capacity)},
      {"other cut inside a sequence", Pattern(capacity - 1), "\xC3\xA9",
       Pattern(capacity - 1) + "\xC3"},
  };
  for (const Case& c : cases) {
    TypeParam string = this->From(c.initial);
    if (c.appended.empty()) {
      string += string;
    } else {
      string += this->From(c.appended);
    }
    EXPECT_EQ(Text(string), c.expected) << c.name;
    EXPECT_EQ(string.GetString()[string.GetByteLength()], '\0') << c.name;
    EXPECT_EQ(string.GetCharCount(), TypeParam(c.expected.c_str()).GetCharCount()) << c.name;
  }
}

TYPED_TEST(StringText, AppendingAnEmptyStringLeavesEvenTheTerminator) {
  TypeParam string = this->From("abcdef");
  string.SetByteLength(3);
  string += TypeParam();
  EXPECT_EQ(string.GetByteLength(), 3u);
  EXPECT_EQ(std::string(string.GetString()), "abcdef");
  EXPECT_EQ(string.GetCharCount(), 6u);
}

TYPED_TEST(StringText, AppendCharacterStoresTheLowByteUnlessFull) {
  TypeParam string = this->From("ab");
  string += static_cast<unsigned short>(0x0141);
  EXPECT_EQ(Text(string), "abA");
  EXPECT_EQ(string.GetCharCount(), 3u);
  // Counted whatever the byte is, even one that the character rule does not count.
  string += static_cast<unsigned short>(0x80);
  EXPECT_EQ(Text(string), "abA\x80");
  EXPECT_EQ(string.GetCharCount(), 4u);

  const std::string full = Pattern(this->Capacity());
  string = this->From(full);
  string += static_cast<unsigned short>('X');
  EXPECT_EQ(Text(string), full);
  EXPECT_EQ(string.GetCharCount(), this->Capacity());
}

TYPED_TEST(StringText, InsertAtCharacterPositions) {
  struct Case {
    const char* name;
    std::string initial;
    std::string source;  // empty: the string is inserted into itself
    unsigned int position;
    std::string expected;
    unsigned int charCount;
  };
  const Case cases[] = {
      {"front", "abc", "XY", 0, "XYabc", 5},
      {"middle", "abc", "XY", 1, "aXYbc", 5},
      {"end appends", "abc", "XY", 3, "abcXY", 5},
      {"past the end", "abc", "XY", 4, "abc", 3},
      {"after a two-byte character", "a\xC3\xA9z", "XY", 2, "a\xC3\xA9XYz", 5},
      {"before a two-byte character", "a\xC3\xA9z", "XY", 1, "aXY\xC3\xA9z", 5},
      {"itself", "abc", "", 1, "aabcbc", 6},
  };
  for (const Case& c : cases) {
    TypeParam string = this->From(c.initial);
    if (c.source.empty()) {
      string.InsertStr(string, c.position);
    } else {
      string.InsertStr(this->From(c.source), c.position);
    }
    EXPECT_EQ(Text(string), c.expected) << c.name;
    EXPECT_EQ(string.GetCharCount(), c.charCount) << c.name;
    EXPECT_EQ(string.GetString()[string.GetByteLength()], '\0') << c.name;
  }

  TypeParam string = this->From("abc");
  string.InsertStr(TypeParam(), 1);
  EXPECT_EQ(Text(string), "abc");
  // A source of bytes that the rule does not count holds no character: nothing changes.
  string.InsertStr(this->From("\x80\x81"), 1);
  EXPECT_EQ(Text(string), "abc");
}

// The result of an insertion that does not fit: the first `capacity` bytes of head,
// source and tail.
TYPED_TEST(StringText, InsertCutsHeadSourceAndTailAtCapacity) {
  const size_t capacity = this->Capacity();
  struct Case {
    const char* name;
    size_t initialLength;
    size_t sourceLength;
    unsigned int position;
  };
  const Case cases[] = {
      {"tail dropped", capacity - 5, 10, static_cast<unsigned int>(capacity - 10)},
      {"tail partly kept", capacity - 1, 2, 2},
      {"source cut, tail dropped", 5, capacity, 3},
      {"full string, insert at the end", capacity, 3, static_cast<unsigned int>(capacity)},
  };
  for (const Case& c : cases) {
    const std::string initial = Pattern(c.initialLength);
    const std::string source(c.sourceLength, 'X');
    TypeParam string = this->From(initial);
    string.InsertStr(this->From(source), c.position);
    const std::string whole = initial.substr(0, c.position) + source + initial.substr(c.position);
    EXPECT_EQ(Text(string), whole.substr(0, capacity)) << c.name;
    EXPECT_EQ(string.GetCharCount(), capacity) << c.name;
    EXPECT_EQ(string.GetString()[capacity], '\0') << c.name;
  }

  // A string inserted into itself is read as it was before the insertion.
  const std::string nearlyFull = Pattern(capacity - 2);
  TypeParam self = this->From(nearlyFull);
  self.InsertStr(self, 1);
  EXPECT_EQ(Text(self),
            (nearlyFull.substr(0, 1) + nearlyFull + nearlyFull.substr(1)).substr(0, capacity));

  // A cut that splits a sequence of the source keeps its lead byte, which counts.
  TypeParam string = this->From(Pattern(capacity - 1));
  string.InsertStr(this->From("\xC3\xA9"), static_cast<unsigned int>(capacity - 1));
  EXPECT_EQ(Text(string), Pattern(capacity - 1) + "\xC3");
  EXPECT_EQ(string.GetCharCount(), capacity);
}

TEST(StringInsert, FifteenByteCutsAsDocumented) {
  TMCString15 string("abcdefghij");
  string.InsertStr(TMCString15("0123456789"), 5);
  EXPECT_EQ(Text(string), "abcde0123456789");
  EXPECT_EQ(string.GetCharCount(), 15u);

  string = TMCString15("abcdefghijklmn");
  string.InsertStr(TMCString15("XY"), 2);
  EXPECT_EQ(Text(string), "abXYcdefghijklm");
  EXPECT_EQ(string.GetCharCount(), 15u);
}

// A byte stored by operator+=(unsigned short) that the rule does not count leaves the
// count above the characters in the text: the scan for the offset stops at the
// terminator and inserts there, never beyond it.
TYPED_TEST(StringText, InsertScanStopsAtTheTerminator) {
  TypeParam string = this->From("ab");
  string += static_cast<unsigned short>(0x80);
  ASSERT_EQ(string.GetCharCount(), 3u);
  string.InsertStr(this->From("X"), 3);
  EXPECT_EQ(Text(string), "ab\x80X");
  EXPECT_EQ(string.GetCharCount(), 4u);
}

TYPED_TEST(StringText, SetByteLengthNeitherTerminatesNorRecounts) {
  TypeParam string = this->From("abcdef");
  string.SetByteLength(3);
  EXPECT_EQ(string.GetByteLength(), 3u);
  EXPECT_EQ(std::string(string.GetString()), "abcdef");
  EXPECT_EQ(string.GetCharCount(), 6u);

  string.SetByteLength(100000);
  EXPECT_EQ(string.GetByteLength(), this->Capacity());

  for (unsigned int wanted : {0u, 3u, 100000u}) {
    string.SetMaxLength(wanted);
    EXPECT_EQ(string.GetMaxLength(), this->Capacity());
  }
}

TYPED_TEST(StringText, EqualityIsByteExactUpToTheFirstZero) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"abc", "abc", true},
      {"abc", "ABC", false},
      {"abc", "abcd", false},
      {"", "", true},
      {"\xC3\xA9", "e\xCC\x81", false},  // same letter, other bytes
  };
  for (const Case& c : cases) {
    const TypeParam a(c.a);
    const TMCString15 b(c.b);  // equality across capacities
    EXPECT_EQ(static_cast<bool>(a == b), c.equal) << c.a << " == " << c.b;
    EXPECT_EQ(static_cast<bool>(a != b), !c.equal) << c.a << " != " << c.b;
  }

  // Bytes stored beyond a shortened length still take part: the comparison reads up to
  // the first zero byte.
  TypeParam shortened = this->From("abcdef");
  shortened.SetByteLength(3);
  EXPECT_FALSE(shortened == TypeParam("abc"));
  EXPECT_TRUE(shortened == TypeParam("abcdef"));
}

}  // namespace
