/*
 * Reads, writes and describes the JSON file of a component's expected answers. ReadExpectations
 * loads the whole file and parses it with nlohmann::json, turning a parse error into a
 * "PATH:LINE:COLUMN" message. Reader then walks the tree: Read takes the top-level keys, Answer
 * takes each operation and Code takes each result code, and every failure names the slash-joined
 * key path of the value at fault. WriteExpectations builds the same layout back, writing codes
 * through CodeJson so that a named code comes back as its name. AnswerOf and DescribeAnswer
 * convert between what a module did and this format.
 */
#include "hostsim/ComponentExpectations.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hostsim/ResultCodes.h"

namespace hostsim {
namespace {

using Json = nlohmann::json;
using Kind = ExpectedAnswer::Kind;

// "PATH:LINE:COLUMN" of the byte at `offset` of `text` (both counted from 1).
std::string Position(const std::string& path, const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return path + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// The least and the greatest number a result code may be written as: 32 bits, signed
// (-2147418111) or not (0x80010001).
constexpr int64_t kMinCode = std::numeric_limits<int32_t>::min();
// The range covers both readings of 32 bits at once, so 0x80010001 (2147549185) passes and the
// int32_t cast then gives its signed form.
constexpr int64_t kMaxCode = std::numeric_limits<uint32_t>::max();

// Whether `text` is an identifier: XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX in hexadecimal.
bool IsIdentifierText(const std::string& text) {
  // 32 hex digits plus dashes at indexes 8, 13, 18 and 23 make 36 characters. Either letter case
  // passes, and the unsigned char cast keeps isxdigit defined for bytes above 127.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Holds only the file path, so each message names the file; callers pass `at`, the key path built
// up as they descend.
class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  // Being [[noreturn]], a call to Fail ends a path, which lets Code end in Fail with no return
  // statement.
  [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
    throw ExpectationsError(path_ + ": at " + at + ": " + what);
  }

  // Checks for an object first, so a "throws" that holds, say, a number gives this format's
  // message and not a JSON library exception.
  const Json& Member(const Json& object, const char* key, const std::string& at) const {
    if (!object.is_object()) Fail(at, "expected an object");
    auto found = object.find(key);
    if (found == object.end()) Fail(at, std::string("expected the member \"") + key + "\"");
    return *found;
  }

  // A result code: a framework name, "0x..." or a number, of 32 bits (signed or not).
  int32_t Code(const Json& value, const std::string& at) const {
    // An integer goes through Whole. A float, a bool or a null falls through to Fail.
    if (value.is_number_integer()) {
      const std::optional<int64_t> number = Whole(value, kMinCode, kMaxCode);
      if (number) return static_cast<int32_t>(*number);
    } else if (value.is_string()) {
      std::string text = value.get<std::string>();
      // A framework name is tried before any number, so a string that is a known name never
      // reaches strtoll.
      if (std::optional<int32_t> code = ResultCodeNamed(text)) return *code;
      char* end = nullptr;
      // strtoll sets errno only on failure, so errno is cleared first. Base 0 takes "0x" as hex, a
      // leading "0" as octal, and decimal otherwise. The text is accepted only if it is not empty,
      // strtoll used all of it, nothing overflowed and it lies in range. For example, "0x80014001"
      // is 2147565569, which is at most kMaxCode.
      errno = 0;
      const long long number = std::strtoll(text.c_str(), &end, 0);
      if (!text.empty() && end && *end == '\0' && errno == 0 && number >= kMinCode &&
          number <= kMaxCode)
        return static_cast<int32_t>(number);
    }
    Fail(at,
         "expected a result code: a name such as \"kErrNotImplemented\" or a number of 32 bits");
  }

  // A whole number of `value` from `least` to `most`; none when it lies outside.
  static std::optional<int64_t> Whole(const Json& value, int64_t least, int64_t most) {
    // nlohmann keeps integers above the int64_t maximum as uint64_t, and get<int64_t> would wrap
    // them. So 2^63 is refused here before that conversion can happen.
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::nullopt;
    const int64_t number = value.get<int64_t>();
    if (number < least || number > most) return std::nullopt;
    return number;
  }

  ExpectedAnswer Answer(const Json& value, const std::string& at) const {
    // The answer must have exactly one member; its key picks the kind, and `here` extends the path
    // with it.
    if (!value.is_object() || value.size() != 1)
      Fail(at,
           "expected one of {\"value\": N}, {\"result\": CODE}, {\"returns\": true}, "
           "{\"throws\": {\"code\": CODE, \"line\": N}}");
    const auto only = value.begin();
    const std::string key = only.key();
    const Json& content = only.value();
    std::string here = at + "/" + key;
    ExpectedAnswer answer;
    if (key == "value") {
      const std::optional<int64_t> number =
          content.is_number_integer() ? Whole(content, std::numeric_limits<int64_t>::min(),
                                              std::numeric_limits<int64_t>::max())
                                      : std::nullopt;
      if (!number) Fail(here, "expected a whole number of 64 bits");
      answer = {Kind::kValue, *number, std::nullopt};
    } else if (key == "result") {
      answer = {Kind::kResult, Code(content, here), std::nullopt};
    } else if (key == "returns") {
      // Only the JSON literal true passes; false, 1 or "true" fail.
      if (content != true) Fail(here, "expected true");
      answer = {Kind::kReturns, 0, std::nullopt};
    } else if (key == "throws") {
      answer = {Kind::kThrows, Code(Member(content, "code", here), here + "/code"), std::nullopt};
      // "line" is optional. Without it, line stays empty and any thrown line matches when
      // compared.
      if (content.contains("line")) {
        const Json& line = content["line"];
        const std::optional<int64_t> number =
            line.is_number_integer() ? Whole(line, 0, std::numeric_limits<int32_t>::max())
                                     : std::nullopt;
        if (!number) Fail(here + "/line", "expected a line number, a whole number from 0");
        answer.line = static_cast<int32_t>(*number);
      }
    } else {
      Fail(here, "expected \"value\", \"result\", \"returns\" or \"throws\"");
    }
    return answer;
  }

  ComponentExpectations Read(const Json& root) const {
    // Any top-level key other than the three fails. "class" is optional, and classId stays empty
    // without it.
    if (!root.is_object()) Fail("the top", "expected an object");
    ComponentExpectations expectations;
    for (const auto& [key, value] : root.items()) {
      if (key == "class") {
        if (!value.is_string() || !IsIdentifierText(value.get<std::string>()))
          Fail(key, "expected a class identifier, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
        expectations.classId = FromText(value.get<std::string>().c_str());
      } else if (key == "interfaces") {
        if (!value.is_object()) Fail(key, "expected an object of identifier names");
        for (const auto& [name, answered] : value.items()) {
          if (!answered.is_boolean()) Fail(key + "/" + name, "expected true or false");
          expectations.interfaces[name] = answered.get<bool>();
        }
      } else if (key == "operations") {
        if (!value.is_object()) Fail(key, "expected an object of operation names");
        for (const auto& [name, answer] : value.items())
          expectations.operations[name] = Answer(answer, key + "/" + name);
      } else {
        Fail(key, "expected \"class\", \"interfaces\" or \"operations\"");
      }
    }
    return expectations;
  }

 private:
  std::string path_;
};

// Known codes become their names, and 0 to 0xFFFF stays a plain number. Anything else becomes the
// 8-digit hex of its 32-bit pattern; -2147418111, for example, is written "0x80010001". Code reads
// each of these three forms back.
Json CodeJson(int64_t code) {
  if (std::optional<std::string> name = ResultCodeName(static_cast<int32_t>(code))) return *name;
  if (code >= 0 && code < 0x10000) return code;
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  return text;
}

}  // namespace

const ExpectedAnswer* ComponentExpectations::Find(const std::string& operation) const {
  auto found = operations.find(operation);
  return found == operations.end() ? nullptr : &found->second;
}

ComponentExpectations ReadExpectations(const std::string& path) {
  // Opened in binary so that the parse error's byte offset lines up with the bytes of `text`,
  // which Position counts.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ExpectationsError(path + ": cannot be read");
  std::stringstream buffer;
  buffer << file.rdbuf();
  std::string text = buffer.str();
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& error) {
    std::string message = error.what();
    // nlohmann's message leads with "[json.exception.parse_error.101] parse error at ...".
    size_t colon = message.find(": ", message.find("parse error"));
    throw ExpectationsError(Position(path, text, error.byte) + ": malformed JSON" +
                            (colon == std::string::npos ? "" : message.substr(colon)));
  }
  return Reader(path).Read(root);
}

std::string WriteExpectations(const ComponentExpectations& expectations) {
  // The outer layout is built by hand to put one entry per line. Names and values still go through
  // Json::dump so that they are quoted and escaped, and std::map supplies name order. An empty
  // interfaces object comes out as "{\n  }".
  std::string text = "{\n";
  if (expectations.classId)
    text += "  \"class\": " + Json(ToText(*expectations.classId)).dump() + ",\n";
  text += "  \"interfaces\": {";
  bool first = true;
  for (const auto& [name, answered] : expectations.interfaces) {
    text += std::string(first ? "\n" : ",\n") + "    " + Json(name).dump() + ": " +
            (answered ? "true" : "false");
    first = false;
  }
  text += "\n  },\n  \"operations\": {";
  first = true;
  for (const auto& [name, answer] : expectations.operations) {
    Json value;
    switch (answer.kind) {
      case Kind::kValue:
        value = {{"value", answer.number}};
        break;
      case Kind::kResult:
        value = {{"result", CodeJson(answer.number)}};
        break;
      case Kind::kReturns:
        value = {{"returns", true}};
        break;
      case Kind::kThrows:
        value = {{"throws", {{"code", CodeJson(answer.number)}}}};
        // The line is written only when it is set, matching the optional "line" that Answer reads.
        if (answer.line) value["throws"]["line"] = *answer.line;
        break;
    }
    text += std::string(first ? "\n" : ",\n") + "    " + Json(name).dump() + ": " + value.dump();
    first = false;
  }
  return text + "\n  }\n}\n";
}

std::optional<ExpectedAnswer> AnswerOf(ExpectedAnswer::Kind kind, int64_t number,
                                       const std::optional<CaughtException>& thrown) {
  // With no exception, kReturns is forced to number 0, the number Answer stores for {"returns":
  // true}, so the defaulted == compares them equal.
  if (!thrown) return ExpectedAnswer{kind, kind == Kind::kReturns ? 0 : number, std::nullopt};
  // Only a module's TMCException maps to kThrows; any other exception has no form in the file.
  if (thrown->kind != CaughtException::Kind::kModule) return std::nullopt;
  return ExpectedAnswer{Kind::kThrows, thrown->code, thrown->line};
}

std::string DescribeAnswer(const ExpectedAnswer& answer, bool withLine) {
  switch (answer.kind) {
    case Kind::kValue:
      return std::to_string(answer.number);
    case Kind::kResult:
      return DescribeCode(static_cast<int32_t>(answer.number));
    case Kind::kReturns:
      return "returned";
    case Kind::kThrows:
      break;
  }
  // Only kThrows gets here. Its line is added only when it is both wanted and known.
  std::string text = "threw TMCException " + DescribeCode(static_cast<int32_t>(answer.number));
  return withLine && answer.line ? text + ", line " + std::to_string(*answer.line) : text;
}

}  // namespace hostsim
