// The guide's table of the arguments mchost passes to each operation is mchost's own
// table of them (the operations' parameters and the values of their domains), rendered
// here: a change on either side without the other fails, printing the table as it must
// read.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/model/ArgumentDomains.h"

namespace {

const std::string kHeading = "#### Each operation's arguments";

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += (text.empty() ? "" : ", ") + value;
  return text;
}

// The table as the guide shows it: a row per parameter of each operation whose arguments
// mchost draws from a domain, then the identifiers and class identifiers it asks for.
std::string RenderedTable() {
  std::string table = "| Operation | Parameter | What mchost passes |\n|---|---|---|\n";
  for (const hostsim::Signature& signature : hostsim::DomainSignatures()) {
    std::string operation = "`" + std::string(signature.name) + "`";
    for (const hostsim::Parameter& parameter : signature.parameters) {
      table += (operation.empty() ? "| |" : "| " + operation + " |") + " `" + parameter.name +
               "` | " + Joined(hostsim::DomainValues(parameter.domain)) + " |\n";
      operation.clear();
    }
  }
  std::vector<std::string> identifiers;
  for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
    identifiers.push_back("`" + hostsim::IdentifierName(iid) + "`");
  table +=
      "| `QueryInterface`, `MCDllGetClassObject`, `IMCClassFactory::CreateInstance` | `iid` | " +
      Joined(identifiers) + " |\n";
  std::vector<std::string> classes;
  for (const auto& [id, description] : hostsim::ClassDomain(hostsim::kCLSID_Modeler))
    classes.push_back(description);
  table += "| `MCDllGetClassObject` | `classId` | " + Joined(classes) + " |\n";
  return table;
}

// The table's lines under `heading` in `markdown`: from its first line that starts with
// "|" to the first that does not.
std::string TableUnder(const std::string& markdown, const std::string& heading) {
  std::istringstream lines(markdown);
  std::string line, table;
  bool under = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("#")) under = line == heading;
    if (!under) continue;
    if (line.starts_with("|"))
      table += line + "\n";
    else if (!table.empty())
      break;
  }
  return table;
}

TEST(ArgumentsTableTest, TheGuideShowsMchostsArgumentsOfEachOperation) {
  std::ifstream file(MC_GUIDE_PATH);
  std::ostringstream guide;
  guide << file.rdbuf();
  EXPECT_EQ(TableUnder(guide.str(), kHeading), RenderedTable())
      << "the table under \"" << kHeading << "\" in " << MC_GUIDE_PATH << " must read:\n"
      << RenderedTable();
}

}  // namespace
