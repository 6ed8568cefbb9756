// What the host takes as an operation that did its work: the answer its expectations state,
// else any success code, never an error code or an exception.
#include <gtest/gtest.h>

#include "hostsim/interface/ResultCodes.h"
#include "hostsim/model/ComponentOperations.h"

namespace {

using namespace hostsim::result_codes;
using Kind = hostsim::ExpectedAnswer::Kind;

// An answer of `code`, or a TMCException of it with `thrown`.
hostsim::Answer<int32_t> AnswerOf(int32_t code, bool thrown = false) {
  // Without `thrown`, the code is the answer's value. With it, no value is set and a module
  // TMCException carries the code instead.
  hostsim::Answer<int32_t> answer;
  if (!thrown) {
    answer.value = code;
    return answer;
  }
  answer.thrown.emplace();
  answer.thrown->kind = hostsim::CaughtException::Kind::kModule;
  answer.thrown->type = "TMCException";
  answer.thrown->code = code;
  return answer;
}

// An expected answer of kind kResult holding `code`; once given, it is the only answer the
// judgement accepts.
hostsim::ExpectedAnswer Stated(int32_t code) {
  hostsim::ExpectedAnswer answer;
  answer.kind = Kind::kResult;
  answer.number = code;
  return answer;
}

// With no stated answer, every code with the top bit clear passes (0, 1, 3, 0x7FFFFFFF) and `want`
// repeats the actual code. Codes with the top bit set, such as 0x80010005 and 0xFFFFFFFE, and any
// exception want "a success code".
TEST(JudgementTest, AnOperationThatMustSucceedTakesAnySuccessCodeUnlessItsAnswerIsStated) {
  const hostsim::ExpectedAnswer stated0 = Stated(kNoErr), stated1 = Stated(1);
  const struct {
    hostsim::Answer<int32_t> answer;
    const hostsim::ExpectedAnswer* expected;
    const char* want;
    const char* actual;
  } kCases[] = {
      {AnswerOf(kNoErr), nullptr, "0x00000000 (no error)", "0x00000000 (no error)"},
      {AnswerOf(1), nullptr, "0x00000001", "0x00000001"},
      {AnswerOf(kHostOddSuccess), nullptr, "0x00000003", "0x00000003"},
      {AnswerOf(0x7FFFFFFF), nullptr, "0x7FFFFFFF", "0x7FFFFFFF"},
      {AnswerOf(kErrFailed), nullptr, "a success code", "0x80010005 (kErrFailed)"},
      {AnswerOf(kErrNotImplemented), nullptr, "a success code", "0x80014001 (kErrNotImplemented)"},
      {AnswerOf(kErrRefCountUnderflow), nullptr, "a success code",
       "0xFFFFFFFE (kErrRefCountUnderflow)"},
      {AnswerOf(kErrFailed, true), nullptr, "a success code",
       "threw TMCException 0x80010005 (kErrFailed)"},
      // A stated answer is the only one.
      {AnswerOf(1), &stated0, "0x00000000 (no error)", "0x00000001"},
      {AnswerOf(kNoErr), &stated1, "0x00000001", "0x00000000 (no error)"},
      {AnswerOf(1), &stated1, "0x00000001", "0x00000001"},
  };
  for (const auto& c : kCases) {
    const hostsim::Judgement judgement =
        hostsim::JudgeSuccess(hostsim::ResultOf(c.answer), c.expected);
    EXPECT_EQ(judgement.want, c.want) << c.actual;
    // Only the start of `actual` is compared, so any text the judgement appends after it does not
    // matter.
    EXPECT_EQ(judgement.actual.substr(0, std::string(c.actual).size()), c.actual);
    // In every case here the judgement holds exactly when its two texts agree.
    EXPECT_EQ(judgement.Holds(), std::string(c.want) == c.actual) << c.actual;
  }
  // Given the answer itself and no expectation, the same rule applies: 1 passes and
  // kErrNotSupported fails.
  EXPECT_TRUE(hostsim::JudgeSuccess(AnswerOf(1)).Holds());
  EXPECT_FALSE(hostsim::JudgeSuccess(AnswerOf(kErrNotSupported)).Holds());
}

}  // namespace
