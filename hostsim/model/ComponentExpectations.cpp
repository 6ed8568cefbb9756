/*
 * Reads and writes the JSON file that states what a component should answer: its class identifier,
 * which interfaces it answers, each operation's expected answer, and typed parameter values.
 * ParseFile turns the file into JSON and reports malformed text as path:line:column. Reader then
 * checks each member and throws ExpectationsError naming the place inside the file.
 * ReadClassExpectations accepts either one class object or {"classes": [...]}, and
 * WriteExpectations and WriteClassExpectations write the same shapes back. EncodeParameter and
 * DescribeParameter convert parameter values between JSON text and raw bytes, and AnswerOf and
 * DescribeAnswer turn an observed outcome into an ExpectedAnswer and into text.
 */
#include "hostsim/model/ComponentExpectations.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <type_traits>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ResultCodes.h"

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
// The upper bound is the unsigned 32-bit maximum, so a hexadecimal code fits; narrowing to int32_t
// later wraps it, for example 0x80010001 becomes -2147418111.
constexpr int64_t kMaxCode = std::numeric_limits<uint32_t>::max();

// The fixed-size types of parameters, with their sizes.
struct ParameterType {
  const char* name;
  uint32_t size;
};
// ParameterSize looks sizes up here; "bytes" is left out because its size comes from the file.
constexpr ParameterType kParameterTypes[] = {
    {"int8", 1},  {"uint8", 1},  {"int16", 2}, {"uint16", 2}, {"int32", 4}, {"uint32", 4},
    {"int64", 8}, {"uint64", 8}, {"float", 4}, {"double", 8}, {"bool", 1},
};

template <class T>
std::vector<uint8_t> BytesOf(T value) {
  // Copies the value's object representation in the host's byte order.
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

template <class T>
std::optional<std::vector<uint8_t>> IntegerBytes(const Json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  // nlohmann stores non-negative integers read from text as unsigned, so this branch only checks
  // the upper bound. Example: 200 for int8 exceeds 127 and gives no bytes.
  if (value.is_number_unsigned()) {
    const uint64_t number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return BytesOf(static_cast<T>(number));
  }
  const int64_t number = value.get<int64_t>();
  // The positive-side check goes through uint64_t so that a uint64 T, whose minimum is 0, compares
  // without a signed overflow. Example: -1 for uint8 is below 0 and is rejected.
  if (number < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      (number > 0 &&
       static_cast<uint64_t>(number) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
    return std::nullopt;
  return BytesOf(static_cast<T>(number));
}

template <class T>
std::string NumberText(const uint8_t* bytes) {
  T value;
  // Reading through memcpy means the bytes need not be aligned for T.
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (std::is_floating_point_v<T>) {
    char text[64];
    // to_chars without a precision writes the shortest text that reads back as the same value, and
    // 64 characters hold any double.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
  } else {
    // int8_t and uint8_t promote to the int overload, so they print as digits, not as characters.
    return std::to_string(value);
  }
}

class Reader {
 public:
  // `prefix` leads every place named: "classes/1/" for the second class of a file of
  // several.
  explicit Reader(std::string path, std::string prefix = {})
      : path_(std::move(path)), prefix_(std::move(prefix)) {}

  [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
    // The message reads "PATH: at PREFIX+AT: WHAT", for example "f.json: at
    // classes/1/operations/Run: expected true".
    throw ExpectationsError(path_ + ": at " + prefix_ + at + ": " + what);
  }

  const Json& Member(const Json& object, const char* key, const std::string& at) const {
    if (!object.is_object()) Fail(at, "expected an object");
    auto found = object.find(key);
    if (found == object.end()) Fail(at, std::string("expected the member \"") + key + "\"");
    return *found;
  }

  // {"type": TYPE, "values": [...]}, with "size": N for "bytes" (values in hexadecimal),
  // and "buffer": true or false where the file says whether the data buffer carries it,
  // and "compared": true where IsEqual compares the parameter.
  DeclaredParameter Parameter(const Json& value, const std::string& at) const {
    // Member checks for an object first, so a parameter written as anything else fails with
    // "expected an object" at its own place.
    const Json& type = Member(value, "type", at);
    DeclaredParameter declared;
    if (!type.is_string()) Fail(at + "/type", "expected a type name");
    declared.type = type.get<std::string>();
    if (declared.type == "bytes") {
      const Json& size = Member(value, "size", at);
      // The range check comes first, so the narrowing get<uint32_t> on the next line cannot lose
      // bits.
      if (!size.is_number_unsigned() || size.get<uint64_t>() == 0 || size.get<uint64_t>() > 4096)
        Fail(at + "/size", "expected a size from 1 to 4096");
      declared.size = size.get<uint32_t>();
    } else if (std::optional<uint32_t> size = ParameterSize(declared.type)) {
      declared.size = *size;
    } else {
      Fail(at + "/type",
           "expected int8, uint8, int16, uint16, int32, uint32, int64, uint64, float, double, "
           "bool or bytes");
    }
    const Json& values = Member(value, "values", at);
    if (!values.is_array() || values.empty()) Fail(at + "/values", "expected a list of values");
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string here = at + "/values/" + std::to_string(i);
      // Each value is serialised and handed to EncodeParameter as text, so the file and callers
      // that hold JSON text share one encoding.
      std::optional<std::vector<uint8_t>> bytes = EncodeParameter(declared, values[i].dump());
      if (!bytes) Fail(here, "expected a value of type " + declared.type);
      declared.values.push_back(*bytes);
      // For "bytes" the hex string is kept as written; anything else keeps its JSON text.
      // WriteExpectations parses these texts back.
      declared.texts.push_back(values[i].is_string() ? values[i].get<std::string>()
                                                     : values[i].dump());
    }
    // An absent "buffer" leaves inBuffer without a value, which the writer then omits.
    if (auto buffer = value.find("buffer"); buffer != value.end()) {
      if (!buffer->is_boolean()) Fail(at + "/buffer", "expected true or false");
      declared.inBuffer = buffer->get<bool>();
    }
    if (auto compared = value.find("compared"); compared != value.end()) {
      if (!compared->is_boolean()) Fail(at + "/compared", "expected true or false");
      declared.compared = compared->get<bool>();
    }
    return declared;
  }

  // An identifier, XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.
  Guid Identifier(const Json& value, const std::string& at,
                  const char* what = "an identifier") const {
    // ParseIdentifier checks the 36-character shape; anything else, including a non-string, fails
    // with the format spelled out.
    std::optional<Guid> id =
        value.is_string() ? ParseIdentifier(value.get<std::string>()) : std::nullopt;
    if (!id) Fail(at, std::string("expected ") + what + ", XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
    return *id;
  }

  // An identifier named in "interfaces" without its value: one of the interfaces a host
  // asks a component for, or an identifier written as its value.
  void KnownIdentifier(const std::string& name, const std::string& at) const {
    // Accepts a name the host knows, or identifier text used as its own name; otherwise the
    // message lists every name in kAskableInterfaces.
    if (ComponentInterfaceNamed(name) || ParseIdentifier(name)) return;
    std::string known;
    for (const Guid* id : kAskableInterfaces)
      known += (known.empty() ? "" : ", ") + IdentifierName(*id);
    Fail(at, "unknown identifier " + name + ": expected one the host knows (" + known +
                 "), an identifier's value, or one of the component's own with its value, "
                 "{\"id\": \"XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX\", \"answered\": true}");
  }

  // A result code: a framework name, "0x..." or a number, of 32 bits (signed or not).
  int32_t Code(const Json& value, const std::string& at) const {
    // Integers outside [kMinCode, kMaxCode], floats and booleans fall through to the Fail below.
    if (value.is_number_integer()) {
      const std::optional<int64_t> number = Whole(value, kMinCode, kMaxCode);
      if (number) return static_cast<int32_t>(*number);
    } else if (value.is_string()) {
      std::string text = value.get<std::string>();
      // A framework name wins over numeric reading.
      if (std::optional<int32_t> code = ResultCodeNamed(text)) return *code;
      char* end = nullptr;
      errno = 0;
      // Base 0 accepts "0x80004001", decimal with a sign, or octal with a leading 0. errno is
      // reset first so that an out-of-range result can be told apart.
      const long long number = std::strtoll(text.c_str(), &end, 0);
      // An empty string leaves end at its start, pointing at '\0', so emptiness is checked
      // separately.
      if (!text.empty() && end && *end == '\0' && errno == 0 && number >= kMinCode &&
          number <= kMaxCode)
        return static_cast<int32_t>(number);
    }
    Fail(at,
         "expected a result code: a name such as \"kErrNotImplemented\" or a number of 32 bits");
  }

  // A whole number of `value` from `least` to `most`; none when it lies outside.
  static std::optional<int64_t> Whole(const Json& value, int64_t least, int64_t most) {
    // An unsigned value above the int64_t maximum would wrap in get<int64_t>, so it is rejected
    // first.
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::nullopt;
    const int64_t number = value.get<int64_t>();
    if (number < least || number > most) return std::nullopt;
    return number;
  }

  // The out-parameters an answer names: texts, or whole numbers written as such.
  std::map<std::string, std::string> Out(const Json& value, const std::string& at) const {
    if (!value.is_object()) Fail(at, "expected an object of out-parameter names");
    std::map<std::string, std::string> out;
    // Whole numbers are kept as decimal text; the writer turns text that reads back exactly into a
    // number again.
    for (const auto& [name, content] : value.items()) {
      if (content.is_string())
        out[name] = content.get<std::string>();
      else if (content.is_number_integer())
        out[name] = std::to_string(content.get<int64_t>());
      else
        Fail(at + "/" + name, "expected a text or a whole number");
    }
    return out;
  }

  ExpectedAnswer Answer(const Json& value, const std::string& at) const {
    // Exactly one answer key is allowed, plus "out" when present; {"out": ...} alone has size 1
    // and fails.
    const bool withOut = value.is_object() && value.contains("out");
    if (!value.is_object() || value.size() != (withOut ? 2u : 1u))
      Fail(at,
           "expected one of {\"value\": N}, {\"result\": CODE}, {\"returns\": true}, "
           "{\"throws\": {\"code\": CODE, \"line\": N}}, with \"out\": {NAME: VALUE} "
           "beside it where it names out-parameters");
    auto only = value.begin();
    // Whichever key is not "out" is the answer's kind; because size is 2 here, exactly one such
    // key remains.
    if (only.key() == "out") ++only;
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
      // Anything but true fails, including false.
      if (content != true) Fail(here, "expected true");
      answer = {Kind::kReturns, 0, std::nullopt};
    } else if (key == "throws") {
      answer = {Kind::kThrows, Code(Member(content, "code", here), here + "/code"), std::nullopt};
      // "line" is optional; a line from 0 to the int32_t maximum is stored, and an absent one
      // leaves line without a value.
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
    // Out-parameters are attached whatever the kind of answer.
    if (withOut) answer.out = Out(value["out"], at + "/out");
    return answer;
  }

  ComponentExpectations Read(const Json& root) const {
    // Every top-level member is optional, but any key other than the four below fails.
    if (!root.is_object()) Fail("the top", "expected an object");
    ComponentExpectations expectations;
    for (const auto& [key, value] : root.items()) {
      if (key == "class") {
        expectations.classId = Identifier(value, key, "a class identifier");
      } else if (key == "interfaces") {
        if (!value.is_object()) Fail(key, "expected an object of identifier names");
        for (const auto& [name, answered] : value.items()) {
          const std::string here = key + "/" + name;
          // A boolean answers for a named interface, which must be one the host knows or
          // identifier text.
          if (answered.is_boolean()) {
            KnownIdentifier(name, here);
            expectations.interfaces[name] = answered.get<bool>();
            continue;
          }
          // An identifier of the component's own: {"id": "XXXXXXXX-...", "answered": true}.
          if (!answered.is_object())
            Fail(here, "expected true, false, or {\"id\": IDENTIFIER, \"answered\": true}");
          const Guid id = Identifier(Member(answered, "id", here), here + "/id");
          // A name the host knows stands for the host's value.
          const std::optional<Guid> known = ComponentInterfaceNamed(name);
          // A host name reused with a different value fails, so each name stands for a single
          // identifier.
          if (known && *known != id)
            Fail(here + "/id", name + " is the host's " + ToText(*known) +
                                   ": give an identifier of the component's own a name of its own");
          // The identifier and its answered flag go into separate maps under the same name; the
          // writer pairs them again by that name.
          expectations.identifiers[name] = id;
          const Json& flag = Member(answered, "answered", here);
          if (!flag.is_boolean()) Fail(here + "/answered", "expected true or false");
          expectations.interfaces[name] = flag.get<bool>();
        }
      } else if (key == "operations") {
        if (!value.is_object()) Fail(key, "expected an object of operation names");
        for (const auto& [name, answer] : value.items())
          expectations.operations[name] = Answer(answer, key + "/" + name);
      } else if (key == "parameters") {
        if (!value.is_object()) Fail(key, "expected an object of parameter keys");
        for (const auto& [name, declared] : value.items()) {
          char* end = nullptr;
          // Object keys are strings, so the parameter key is parsed as decimal. Empty text,
          // trailing characters, or a value beyond 32 bits fail.
          const unsigned long number = std::strtoul(name.c_str(), &end, 10);
          if (name.empty() || *end != '\0' || number > 0xFFFFFFFFul)
            Fail(key + "/" + name, "expected a parameter key, a whole number");
          expectations.parameters[static_cast<uint32_t>(number)] =
              Parameter(declared, key + "/" + name);
        }
      } else {
        Fail(key, "expected \"class\", \"interfaces\", \"operations\" or \"parameters\"");
      }
    }
    return expectations;
  }

 private:
  std::string path_;
  std::string prefix_;
};

// Writes a code in a form Code reads back: its name when it has one, a plain number below 0x10000,
// and otherwise eight hex digits of its 32 bits. Example: -2147418111 becomes "0x80010001" unless
// it has a name.
Json CodeJson(int64_t code) {
  if (std::optional<std::string> name = ResultCodeName(static_cast<int32_t>(code))) return *name;
  if (code >= 0 && code < 0x10000) return code;
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  return text;
}

}  // namespace

std::optional<Guid> ParseIdentifier(const std::string& text) {
  // Dashes must sit at 8, 13, 18 and 23 and hex digits everywhere else before FromText is trusted
  // with the text.
  if (text.size() != 36) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
      return std::nullopt;
  }
  return FromText(text.c_str());
}

std::optional<uint32_t> ParameterSize(const std::string& type) {
  for (const ParameterType& known : kParameterTypes)
    if (type == known.name) return known.size;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> EncodeParameter(const DeclaredParameter& declared,
                                                    const std::string& json) {
  // With exceptions off, malformed text gives a discarded value that matches none of the type
  // checks below, so the result is nullopt.
  const Json value = Json::parse(json, nullptr, false);
  const std::string& type = declared.type;
  if (type == "int8") return IntegerBytes<int8_t>(value);
  if (type == "uint8") return IntegerBytes<uint8_t>(value);
  if (type == "int16") return IntegerBytes<int16_t>(value);
  if (type == "uint16") return IntegerBytes<uint16_t>(value);
  if (type == "int32") return IntegerBytes<int32_t>(value);
  if (type == "uint32") return IntegerBytes<uint32_t>(value);
  if (type == "int64") return IntegerBytes<int64_t>(value);
  if (type == "uint64") return IntegerBytes<uint64_t>(value);
  // Any number is accepted, including an integer, and is narrowed to float precision.
  if (type == "float" && value.is_number()) return BytesOf(value.get<float>());
  if (type == "double" && value.is_number()) return BytesOf(value.get<double>());
  // A boolean is stored as one byte, 0 or 1.
  if (type == "bool" && value.is_boolean()) return BytesOf(static_cast<uint8_t>(value.get<bool>()));
  if (type != "bytes" || !value.is_string()) return std::nullopt;
  const std::string hex = value.get<std::string>();
  // The hex string must hold exactly two digits per declared byte, for example 8 digits for size
  // 4.
  if (hex.size() != 2 * static_cast<size_t>(declared.size)) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
      return std::nullopt;
    // Both digits were checked above, so stoi cannot throw here.
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Reads as many bytes as the type needs, or declared.size bytes for "bytes"; any type not matched
// above ends in the hex path.
std::string DescribeParameter(const DeclaredParameter& declared, const uint8_t* bytes) {
  const std::string& type = declared.type;
  if (type == "int8") return NumberText<int8_t>(bytes);
  if (type == "uint8") return NumberText<uint8_t>(bytes);
  if (type == "int16") return NumberText<int16_t>(bytes);
  if (type == "uint16") return NumberText<uint16_t>(bytes);
  if (type == "int32") return NumberText<int32_t>(bytes);
  if (type == "uint32") return NumberText<uint32_t>(bytes);
  if (type == "int64") return NumberText<int64_t>(bytes);
  if (type == "uint64") return NumberText<uint64_t>(bytes);
  if (type == "float") return NumberText<float>(bytes);
  if (type == "double") return NumberText<double>(bytes);
  if (type == "bool")
    return bytes[0] == 0 ? "false" : bytes[0] == 1 ? "true" : NumberText<uint8_t>(bytes);
  std::string hex;
  char digits[3];
  for (uint32_t i = 0; i < declared.size; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    hex += digits;
  }
  return hex;
}

const ExpectedAnswer* ComponentExpectations::Find(const std::string& operation) const {
  auto found = operations.find(operation);
  // A null result means the file states no expectation for that operation.
  return found == operations.end() ? nullptr : &found->second;
}

namespace {

// The file at `path` as JSON; ExpectationsError with the place where it is not.
Json ParseFile(const std::string& path) {
  // Binary mode keeps the text byte-for-byte, so parse_error's byte offset matches the text that
  // Position counts.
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
  } catch (const Json::out_of_range& error) {
    // A number beyond what a double holds: nlohmann names it as "... parsing 'TEXT'" but
    // gives no place, so the place is where that text first stands.
    const std::string message = error.what();
    const size_t open = message.find('\'');
    const size_t close = message.rfind('\'');
    const std::string number =
        open < close ? message.substr(open + 1, close - open - 1) : std::string();
    const size_t at = number.empty() ? std::string::npos : text.find(number);
    // When no quoted text is found, the error points at the file's first byte.
    throw ExpectationsError(Position(path, text, at == std::string::npos ? 1 : at + 1) +
                            ": a number too large: " + (number.empty() ? message : number));
  }
  return root;
}

}  // namespace

std::vector<ComponentExpectations> ReadClassExpectations(const std::string& path) {
  const Json root = ParseFile(path);
  // A file without "classes" is a single class, whose "class" member is optional.
  if (!root.is_object() || !root.contains("classes")) return {Reader(path).Read(root)};
  if (root.size() != 1) Reader(path).Fail("the top", "expected \"classes\" alone, or one class");
  const Json& list = root["classes"];
  if (!list.is_array() || list.empty()) Reader(path).Fail("classes", "expected a list of classes");
  std::vector<ComponentExpectations> classes;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = "classes/" + std::to_string(i);
    // The prefix places every error of this class under "classes/I/".
    const Reader reader(path, at + "/");
    ComponentExpectations one = reader.Read(list[i]);
    // In a list, each class must name its identifier. Reader(path) is used because `at` already
    // carries the prefix.
    if (!one.classId) Reader(path).Fail(at, "expected the member \"class\"");
    // Each new class is compared against all classes read before it, so the second entry that uses
    // an identifier is the one reported.
    for (const ComponentExpectations& earlier : classes)
      if (*earlier.classId == *one.classId)
        reader.Fail("class", "the class " + ToText(*one.classId) + " is named twice");
    classes.push_back(std::move(one));
  }
  return classes;
}

ComponentExpectations ReadExpectations(const std::string& path) {
  std::vector<ComponentExpectations> classes = ReadClassExpectations(path);
  // Zero or several classes fail here; a single one is returned whether or not it names a class.
  if (classes.size() != 1)
    throw ExpectationsError(path + ": holds " + std::to_string(classes.size()) +
                            " classes: name the one to read");
  return std::move(classes.front());
}

ComponentExpectations ReadExpectations(const std::string& path, const Guid& classId) {
  std::vector<ComponentExpectations> classes = ReadClassExpectations(path);
  // A single-class file is returned even if its identifier differs from classId or is absent.
  if (classes.size() == 1) return std::move(classes.front());
  std::string named;
  for (ComponentExpectations& one : classes) {
    if (*one.classId == classId) return std::move(one);
    named += (named.empty() ? "" : ", ") + ToText(*one.classId);
  }
  throw ExpectationsError(path + ": names no class " + ToText(classId) + ", only " + named);
}

std::string WriteClassExpectations(const std::vector<ComponentExpectations>& classes) {
  // A single class is written in the single-object form, so reading it back gives the same shape.
  if (classes.size() == 1) return WriteExpectations(classes.front());
  std::string text = "{\"classes\": [\n";
  for (size_t i = 0; i < classes.size(); ++i) {
    const std::string one = WriteExpectations(classes[i]);
    // Each class indented by two, its last line break replaced by the list's separator.
    for (size_t start = 0; start < one.size();) {
      const size_t end = one.find('\n', start);
      text += "  " + one.substr(start, end - start);
      start = end + 1;
      if (start < one.size()) text += "\n";
    }
    text += i + 1 < classes.size() ? ",\n" : "\n";
  }
  return text + "]}\n";
}

std::string WriteExpectations(const ComponentExpectations& expectations) {
  std::string text = "{\n";
  // "interfaces" and "operations" are always written, even empty; "parameters" is written only
  // when it has entries. Map order keeps the output sorted by name.
  if (expectations.classId)
    text += "  \"class\": " + Json(ToText(*expectations.classId)).dump() + ",\n";
  text += "  \"interfaces\": {";
  bool first = true;
  for (const auto& [name, answered] : expectations.interfaces) {
    auto own = expectations.identifiers.find(name);
    Json value = answered;
    if (own != expectations.identifiers.end())
      value = {{"id", ToText(own->second)}, {"answered", answered}};
    text += std::string(first ? "\n" : ",\n") + "    " + Json(name).dump() + ": " + value.dump();
    first = false;
  }
  text += "\n  },\n  \"operations\": {";
  first = true;
  for (const auto& [name, answer] : expectations.operations) {
    // The answer first, its out-parameters after it.
    nlohmann::ordered_json value;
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
        if (answer.line) value["throws"]["line"] = *answer.line;
        break;
    }
    if (!answer.out.empty()) {
      Json out = Json::object();
      for (const auto& [outName, content] : answer.out) {
        // A whole number as a number, as an author writes it.
        char* end = nullptr;
        // Text is written as a number only when it is the exact decimal form: "42" becomes 42, but
        // "042" and "+5" stay text.
        const long long number = std::strtoll(content.c_str(), &end, 10);
        if (!content.empty() && *end == '\0' && std::to_string(number) == content)
          out[outName] = number;
        else
          out[outName] = content;
      }
      value["out"] = out;
    }
    text += std::string(first ? "\n" : ",\n") + "    " + Json(name).dump() + ": " + value.dump();
    first = false;
  }
  text += "\n  }";
  if (!expectations.parameters.empty()) {
    text += ",\n  \"parameters\": {";
    first = true;
    for (const auto& [key, declared] : expectations.parameters) {
      nlohmann::ordered_json value = {{"type", declared.type}};
      if (declared.type == "bytes") value["size"] = declared.size;
      Json values = Json::array();
      for (const std::string& content : declared.texts)
        values.push_back(declared.type == "bytes" ? Json(content) : Json::parse(content));
      value["values"] = values;
      if (declared.inBuffer) value["buffer"] = *declared.inBuffer;
      if (declared.compared) value["compared"] = true;
      // Parameter keys are numbers, but JSON object keys must be strings, so each is written as
      // decimal text.
      text += std::string(first ? "\n" : ",\n") + "    " + Json(std::to_string(key)).dump() + ": " +
              value.dump();
      first = false;
    }
    text += "\n  }";
  }
  return text + "\n}\n";
}

std::optional<ExpectedAnswer> AnswerOf(ExpectedAnswer::Kind kind, int64_t number,
                                       const std::optional<CaughtException>& thrown) {
  // With no exception the answer keeps the given kind; a kReturns answer carries 0 whatever number
  // was passed.
  if (!thrown) return ExpectedAnswer{kind, kind == Kind::kReturns ? 0 : number, std::nullopt};
  // Only the module's own exception can be stated as an expected answer; any other caught
  // exception gives none.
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
  std::string text = "threw TMCException " + DescribeCode(static_cast<int32_t>(answer.number));
  return withLine && answer.line ? text + ", line " + std::to_string(*answer.line) : text;
}

}  // namespace hostsim
