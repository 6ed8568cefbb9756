// What --write-expect prints against the file it replaces.
#include <gtest/gtest.h>

#include "tools/mchost/expectations/ExpectationsChanges.h"

namespace {

using hostsim::ComponentExpectations;
using Kind = hostsim::ExpectedAnswer::Kind;

// An expectations file with a class id, an answered and a refused interface, and one operation
// each for a value, a thrown exception with its line, and a plain return. This lets every kind of
// entry change.
ComponentExpectations Old() {
  ComponentExpectations file;
  file.classId = hostsim::FromText("18C73002-9988-11CF-8B99-0020AF114785");
  file.interfaces = {{"IID_I3DExModule", true}, {"IID_IChangeListener", false}};
  file.operations = {{"IExDataExchanger::GetResID", {Kind::kValue, 4242, std::nullopt}},
                     {"I3DExModule::Hydrate", {Kind::kThrows, 0x80010005, 40}},
                     {"I3DExModule::AddTools", {Kind::kReturns, 0, std::nullopt}}};
  return file;
}

// Equal files give an empty string. Each difference is one line "  name: old -> new": the class
// first, then interfaces, then operations in order of their names. A side without the entry reads
// "(none)", as the removed AddTools and the added Import show.
TEST(ExpectationsChangesTest, EachDifferenceIsALineOfOldAndNew) {
  const ComponentExpectations old = Old();
  EXPECT_EQ(mchost::ExpectationsChanges(old, old), "");

  ComponentExpectations now = old;
  // Every field changes here: the class id, an interface's answer, a value, a thrown line, plus
  // one operation removed and one added, so each kind of line appears once.
  now.classId = hostsim::FromText("00000000-0000-0000-0000-000000000001");
  now.interfaces["IID_IChangeListener"] = true;
  now.operations["IExDataExchanger::GetResID"].number = 999;
  now.operations["I3DExModule::Hydrate"].line = 41;  // a thrown line that counts
  now.operations.erase("I3DExModule::AddTools");
  now.operations["I3DExModule::Import"] = {Kind::kResult, 0, std::nullopt};
  EXPECT_EQ(mchost::ExpectationsChanges(old, now),
            "  class: 18C73002-9988-11CF-8B99-0020AF114785 -> "
            "00000000-0000-0000-0000-000000000001\n"
            "  IID_IChangeListener: refused -> answered\n"
            "  I3DExModule::AddTools: returned -> (none)\n"
            "  I3DExModule::Hydrate: threw TMCException 0x80010005 (kErrFailed), line 40 -> "
            "threw TMCException 0x80010005 (kErrFailed), line 41\n"
            "  I3DExModule::Import: (none) -> 0x00000000 (no error)\n"
            "  IExDataExchanger::GetResID: 4242 -> 999\n");
}

// A nullopt old file puts "(none)" on the left of every entry, the class included.
TEST(ExpectationsChangesTest, WithoutAnOldFileEverythingIsNew) {
  std::string changes = mchost::ExpectationsChanges(std::nullopt, Old());
  EXPECT_NE(changes.find("  class: (none) -> 18C73002"), std::string::npos) << changes;
  EXPECT_NE(changes.find("  IExDataExchanger::GetResID: (none) -> 4242\n"), std::string::npos)
      << changes;
}

}  // namespace
