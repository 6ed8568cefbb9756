// The author's expectations file: what a malformed or wrong file is told, where; and
// that what is written reads back the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "hostsim/model/ComponentExpectations.h"
#include "tests/support/TestFolder.h"
#include "tools/mchost/cli/Options.h"

namespace {

namespace fs = std::filesystem;

// A file of `text` in a folder of this test's own.
std::string FileWith(const std::string& name, const std::string& text) {
  fs::path path = test_support::TestFolder("mchost-answers-file-test") / name;
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string ErrorOf(const std::string& text) {
  std::string path = FileWith("answers.json", text);
  try {
    hostsim::ReadExpectations(path);
  } catch (const hostsim::ExpectationsError& error) {
    std::string message = error.what();
    return message.substr(path.size());
  }
  return "no error";
}

TEST(AnswersFileTest, AWrongFileIsToldWhatAndWhere) {
  const struct {
    const char* text;
    const char* message;  // what follows the path
  } kCases[] = {
      {"{\n  \"operations\": {\n    \"X::Y\": {\"value\": }\n", ":3:23: malformed JSON"},
      {"", ":1:1: malformed JSON"},
      {"{\"operations\": {\"X::Y\": {\"value\": \"a\"}}}",
       ": at operations/X::Y/value: expected a whole number"},
      {"{\"operations\": {\"X::Y\": {\"result\": \"kErrBogus\"}}}",
       ": at operations/X::Y/result: expected a result code"},
      {"{\"operations\": {\"X::Y\": {\"value\": 1, \"result\": 0}}}",
       ": at operations/X::Y: expected one of"},
      {"{\"operations\": {\"X::Y\": {\"throws\": {\"line\": 3}}}}",
       ": at operations/X::Y/throws: expected the member \"code\""},
      {"{\"interfaces\": {\"IID_IMCUnknown\": 1}}",
       ": at interfaces/IID_IMCUnknown: expected true, false, or {\"id\""},
      {"{\"class\": \"18C73002\"}", ": at class: expected a class identifier"},
      // A file of several classes: each names its class, once, and the place of what is
      // wrong in one says which.
      {"{\"classes\": {}}", ": at classes: expected a list of classes"},
      {"{\"classes\": [{\"class\": \"18C73002-9988-11CF-8B99-0020AF114785\"}], \"operations\": {}}",
       ": at the top: expected \"classes\" alone, or one class"},
      {"{\"classes\": [{\"interfaces\": {}}]}", ": at classes/0: expected the member \"class\""},
      {"{\"classes\": [{\"class\": \"18C73002-9988-11CF-8B99-0020AF114785\"}, {\"class\": "
       "\"18C73002-9988-11CF-8B99-0020AF114785\"}]}",
       ": at classes/1/class: the class 18C73002-9988-11CF-8B99-0020AF114785 is named twice"},
      {"{\"classes\": [{\"class\": \"18C73002-9988-11CF-8B99-0020AF114785\", \"operations\": "
       "{\"X::Y\": {\"value\": \"a\"}}}]}",
       ": at classes/0/operations/X::Y/value: expected a whole number"},
      {"{\"classes\": [{\"class\": \"18C73002-9988-11CF-8B99-0020AF114785\"}, {\"class\": "
       "\"5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11\"}]}",
       ": holds 2 classes: name the one to read"},
      // Numbers out of their range and identifiers of the right length in another form
      // are refused, not cut to fit.
      {"{\"class\": \"18C73002-9988-11CF-8B99-0020AF11478Z\"}",
       ": at class: expected a class identifier"},
      {"{\"class\": \"18C73002+9988-11CF-8B99-0020AF114785\"}",
       ": at class: expected a class identifier"},
      {"{\"operations\": {\"X::Y\": {\"value\": 9223372036854775808}}}",
       ": at operations/X::Y/value: expected a whole number"},
      {"{\"operations\": {\"X::Y\": {\"result\": 4294967296}}}",
       ": at operations/X::Y/result: expected a result code"},
      {"{\"operations\": {\"X::Y\": {\"result\": \"0x1FFFFFFFF\"}}}",
       ": at operations/X::Y/result: expected a result code"},
      {"{\"operations\": {\"X::Y\": {\"result\": \"99999999999999999999999\"}}}",
       ": at operations/X::Y/result: expected a result code"},
      {"{\"operations\": {\"X::Y\": {\"throws\": {\"code\": 1, \"line\": 2147483648}}}}",
       ": at operations/X::Y/throws/line: expected a line number"},
      {"{\"operations\": {\"X::Y\": {\"throws\": {\"code\": 1, \"line\": -1}}}}",
       ": at operations/X::Y/throws/line: expected a line number"},
      {"{\"operations\": {\"X::Y\": {\"out\": {\"room\": 0}}}}",
       ": at operations/X::Y: expected one of"},
      {"{\"operations\": {\"X::Y\": {\"result\": 0, \"out\": {\"room\": 1.5}}}}",
       ": at operations/X::Y/out/room: expected a text or a whole number"},
      {"{\"interfaces\": {\"IID_IStampInfo\": {\"answered\": true}}}",
       ": at interfaces/IID_IStampInfo: expected the member \"id\""},
      {"{\"interfaces\": {\"IID_IStampInfo\": {\"id\": \"7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4EXX\", "
       "\"answered\": true}}}",
       ": at interfaces/IID_IStampInfo/id: expected an identifier"},
      // An identifier by a name that is neither the host's nor declared with its value in
      // the file (a mistyped one among them); a name of the host's with another value.
      {"{\"interfaces\": {\"IID_IStampInfo\": true}}",
       ": at interfaces/IID_IStampInfo: unknown identifier IID_IStampInfo: expected one the "
       "host knows (IID_IMCUnknown, "},
      {"{\"interfaces\": {\"IID_I3DExModule\": true, \"IID_IMFExResponer\": false}}",
       ": at interfaces/IID_IMFExResponer: unknown identifier"},
      {"{\"interfaces\": {\"IID_I3DExModule\": {\"id\": "
       "\"7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E60\", \"answered\": true}}}",
       ": at interfaces/IID_I3DExModule/id: IID_I3DExModule is the host's "
       "45BFB0A0-BA0F-11CF-9909-00400522BFCC"},
      // A number beyond a double is refused where it stands, not thrown as the parser's own.
      {"{\n  \"class\": 1E99999}", ":2:12: a number too large: 1E99999"},
      {"{\"answers\": {}}",
       ": at answers: expected \"class\", \"interfaces\", \"operations\" or \"parameters\""},
      {"{\"parameters\": {\"1\": {\"type\": \"int8\", \"values\": [300]}}}",
       ": at parameters/1/values/0: expected a value of type int8"},
      {"{\"parameters\": {\"1\": {\"type\": \"real\", \"values\": [1]}}}",
       ": at parameters/1/type: expected int8"},
      {"{\"parameters\": {\"1\": {\"type\": \"int8\", \"values\": [1], \"buffer\": 1}}}",
       ": at parameters/1/buffer: expected true or false"},
      {"{\"parameters\": {\"1\": {\"type\": \"int8\", \"values\": [1], \"compared\": 1}}}",
       ": at parameters/1/compared: expected true or false"},
  };
  for (const auto& c : kCases)
    EXPECT_TRUE(ErrorOf(c.text).starts_with(c.message)) << ErrorOf(c.text);
  EXPECT_EQ(ErrorOf("{}"), "no error");
  // Names the host knows, an identifier's value as its name, and one of the component's
  // own with its value.
  EXPECT_EQ(ErrorOf("{\"interfaces\": {\"IID_IChangeListener\": false, \"IID_IMCClassFactory\": "
                    "false, \"7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E61\": true, \"IID_IStampInfo\": "
                    "{\"id\": \"7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E60\", \"answered\": true}}}"),
            "no error");
  // The ends of each range are taken.
  EXPECT_EQ(ErrorOf("{\"operations\": {\"X::Y\": {\"value\": -9223372036854775808},"
                    "\"X::Z\": {\"result\": 4294967295}, \"X::W\": {\"result\": \"-2147483648\"},"
                    "\"X::V\": {\"throws\": {\"code\": \"0xFFFFFFFF\", \"line\": 2147483647}}}}"),
            "no error");
}

TEST(AnswersFileTest, WhatIsWrittenReadsBackTheSame) {
  hostsim::ComponentExpectations written;
  written.classId = hostsim::FromText("5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11");
  written.interfaces = {
      {"IID_I3DExModule", true}, {"IID_IChangeListener", false}, {"IID_IStampInfo", true}};
  // An identifier of the component's own, with its value.
  written.identifiers = {
      {"IID_IStampInfo", hostsim::FromText("7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E60")}};
  using Kind = hostsim::ExpectedAnswer::Kind;
  written.operations = {
      {"IExDataExchanger::GetResID", {Kind::kValue, -4242, std::nullopt}},
      {"I3DExModule::Activate", {Kind::kResult, static_cast<int32_t>(0x80010005), std::nullopt}},
      {"I3DExModule::Import", {Kind::kResult, 0x12345678, std::nullopt}},
      {"I3DExModule::AddTools", {Kind::kReturns, 0, std::nullopt}},
      {"I3DExModule::Hydrate", {Kind::kThrows, static_cast<int32_t>(0x80010005), 40}},
      {"I3DExModule::Dehydrate", {Kind::kThrows, 1, std::nullopt}},
      // Out-parameters: numbers and texts.
      {"I3DExModule::GetPreferredRoom", {Kind::kResult, 0, std::nullopt, {{"room", "-3"}}}},
      {"IExDataExchanger::Clone",
       {Kind::kReturns, 0, std::nullopt, {{"result", "overwritten, released 1"}}}},
  };
  // Parameters of several types; "bytes" in hexadecimal, which must not read as a number;
  // one the extension data buffer carries, one it does not, and one left to the buffer's
  // bytes; one that IsEqual compares.
  hostsim::DeclaredParameter size{"float", 4};
  size.compared = true;
  hostsim::DeclaredParameter tag{"bytes", 2};
  hostsim::DeclaredParameter count{"uint16", 2};
  size.inBuffer = true;
  tag.inBuffer = false;
  for (auto [declared, texts] : {std::pair{&size, std::vector<std::string>{"2.5", "-10"}},
                                 std::pair{&tag, std::vector<std::string>{"1234", "ab00"}},
                                 std::pair{&count, std::vector<std::string>{"7"}}}) {
    for (const std::string& value : texts) {
      const std::string json = declared->type == "bytes" ? "\"" + value + "\"" : value;
      declared->values.push_back(*hostsim::EncodeParameter(*declared, json));
      declared->texts.push_back(value);
    }
  }
  written.parameters = {{1, size}, {7, tag}, {9, count}};
  std::string text = hostsim::WriteExpectations(written);
  EXPECT_NE(text.find("\"I3DExModule::Activate\": {\"result\":\"kErrFailed\"}"), std::string::npos)
      << text;
  hostsim::ComponentExpectations read = hostsim::ReadExpectations(FileWith("round.json", text));
  EXPECT_TRUE(read.classId && *read.classId == *written.classId);
  EXPECT_EQ(read.interfaces, written.interfaces);
  EXPECT_EQ(read.identifiers, written.identifiers);
  EXPECT_EQ(read.parameters, written.parameters);
  EXPECT_NE(text.find("{\"result\":0,\"out\":{\"room\":-3}}"), std::string::npos) << text;
  EXPECT_EQ(read.operations, written.operations);
}

// Several classes in one file: each written and read back in its order, one found by its
// class, and each validated in turn unless --class names one of them.
TEST(AnswersFileTest, AFileOfSeveralClassesHoldsEach) {
  std::vector<hostsim::ComponentExpectations> written(2);
  written[0].classId = hostsim::FromText("5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11");
  written[0].operations["IExDataExchanger::GetResID"] = {
      hostsim::ExpectedAnswer::Kind::kValue, 7, {}};
  written[1].classId = hostsim::FromText("18C73002-9988-11CF-8B99-0020AF114785");
  written[1].interfaces["IID_I3DExModule"] = true;
  const std::string path = FileWith("two.json", hostsim::WriteClassExpectations(written));
  const std::vector<hostsim::ComponentExpectations> read = hostsim::ReadClassExpectations(path);
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(*read[i].classId, *written[i].classId);
    EXPECT_EQ(read[i].interfaces, written[i].interfaces);
    EXPECT_EQ(read[i].operations, written[i].operations);
  }
  EXPECT_EQ(hostsim::ReadExpectations(path, *written[1].classId).interfaces, written[1].interfaces);
  EXPECT_THROW(
      hostsim::ReadExpectations(path, hostsim::FromText("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0")),
      hostsim::ExpectationsError);
  // One class is written as a file of one class.
  EXPECT_EQ(hostsim::WriteClassExpectations({written[0]}), hostsim::WriteExpectations(written[0]));

  mchost::Options options = mchost::ParseOptions({"--expect", path, "plugin.so"});
  mchost::ResolveExpectations(options);
  EXPECT_EQ(options.classes, (std::vector<std::string>{"5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11",
                                                       "18C73002-9988-11CF-8B99-0020AF114785"}));
  EXPECT_EQ(options.expectFile, path);
  EXPECT_EQ(mchost::ScenarioOfClass(options, "threads", options.classes[0]), "threads@5b1d3a0e");
  options = mchost::ParseOptions(
      {"--expect", path, "--class", "18C73002-9988-11CF-8B99-0020AF114785", "plugin.so"});
  mchost::ResolveExpectations(options);
  EXPECT_TRUE(options.classes.empty());
  EXPECT_EQ(mchost::ScenarioOfClass(options, "threads", options.classId), "threads");
  options = mchost::ParseOptions(
      {"--expect", path, "--class", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "plugin.so"});
  EXPECT_THROW(mchost::ResolveExpectations(options), std::invalid_argument);
}

TEST(AnswersFileTest, TheClassComesFromTheFileAndMustAgreeWithTheCommandLine) {
  std::string path =
      FileWith("greeter.json", "{\"class\": \"5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11\"}");
  mchost::Options options = mchost::ParseOptions({"--expect", path, "plugin.so"});
  mchost::ResolveExpectations(options);
  EXPECT_EQ(options.classId, "5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11");

  options = mchost::ParseOptions(
      {"--expect", path, "--class", "18C73002-9988-11CF-8B99-0020AF114785", "plugin.so"});
  EXPECT_THROW(mchost::ResolveExpectations(options), std::invalid_argument);
  options = mchost::ParseOptions({"--expect", FileWith("bad.json", "{"), "plugin.so"});
  EXPECT_THROW(mchost::ResolveExpectations(options), std::invalid_argument);
}

// Expectations beside the plug-in, named after it, are found without --expect.
TEST(AnswersFileTest, TheFileBesideThePluginIsFound) {
  std::string path = FileWith("component.expect.json", "{\"operations\": {}}");
  mchost::Options options =
      mchost::ParseOptions({(fs::path(path).parent_path() / "component.so").string()});
  mchost::ResolveExpectations(options);
  EXPECT_EQ(options.expectFile, path);
  EXPECT_EQ(options.classId, "");
}

}  // namespace
