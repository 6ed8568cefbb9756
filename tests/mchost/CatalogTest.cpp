// The catalog of scenarios and checks: its ids are well formed, short and unique, a
// family's member is named from its name, and the usage text, the README's tables and
// the package's list of scenarios say what the catalog says.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/cli/Options.h"

namespace {

using mchost::catalog::CheckKey;
using mchost::catalog::kChecks;
using mchost::catalog::kScenarios;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The first column of the table under the heading `heading` in `markdown`, each cell's
// code span without its quotes and without a family's ":..." ("faulty-host:..." gives
// "faulty-host").
std::vector<std::string> FirstColumn(const std::string& markdown, const std::string& heading) {
  std::vector<std::string> cells;
  std::istringstream lines(markdown);
  std::string line;
  bool under = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("#")) under = line == heading;
    if (!under || !line.starts_with("| `")) continue;
    std::string cell = line.substr(3, line.find('`', 3) - 3);
    if (cell.ends_with(":...")) cell.resize(cell.size() - 4);
    cells.push_back(cell);
  }
  return cells;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const auto& scenario : kScenarios) names.emplace_back(scenario.name);
  return names;
}

std::vector<std::string> CheckIds() {
  std::vector<std::string> ids;
  for (const auto& check : kChecks) ids.emplace_back(check.id);
  return ids;
}

const std::string kScenarioHeading = "## Checking a plug-in with mchost";
const std::string kCheckHeading = "### Check ids";

TEST(CatalogTest, IdsAreShortWordsAndUnique) {
  std::set<std::string> seen;
  for (const std::string& id : CheckIds()) {
    EXPECT_TRUE(seen.insert(id).second) << id << " declared twice";
    EXPECT_LE(id.size(), 40u) << id;
    // Lowercase words joined by hyphens, one of them a family's member in braces at most.
    int members = 0;
    std::istringstream words(id);
    for (std::string word; std::getline(words, word, '-');) {
      bool member = word.size() > 2 && word.front() == '{' && word.back() == '}';
      members += member;
      std::string letters = member ? word.substr(1, word.size() - 2) : word;
      EXPECT_TRUE(!letters.empty() &&
                  letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") ==
                      std::string::npos)
          << id;
    }
    EXPECT_LE(members, 1) << id;
  }
}

TEST(CatalogTest, AFamilyNamesItsMemberByTheMembersName) {
  const struct {
    CheckKey key;
    const char* id;
  } kCases[] = {
      {"mcdllinit-answers", "mcdllinit-answers"},
      {{"mcdllcanunloadnow-{when}", "after start-up"}, "mcdllcanunloadnow-after-start-up"},
      {{"factory-for-{for}", "IExDataExchanger::Clone"}, "factory-for-iexdataexchanger-clone"},
      {{"create-{for}", "  the Modeler's (outer) "}, "create-the-modeler-s-outer"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.key.Id(), c.id);
}

// The usage text, the README's tables and the package's list of scenarios (the CMake list
// that makes a test per scenario) are written by hand; each must say what the catalog says.
TEST(CatalogTest, UsageReadmeAndPackageListTheCatalog) {
  std::string usage = mchost::Usage();
  for (const std::string& name : ScenarioNames())
    EXPECT_NE(usage.find(name), std::string::npos) << name << " is missing from --help";

  std::string readme = ReadFile(MC_README_PATH);
  EXPECT_EQ(FirstColumn(readme, kScenarioHeading), ScenarioNames());
  EXPECT_EQ(FirstColumn(readme, kCheckHeading), CheckIds());

  std::string package;
  for (const std::string& name : ScenarioNames()) package += (package.empty() ? "" : ",") + name;
  EXPECT_EQ(package, MCHOST_SCENARIOS);
}

// The holding above fails a README whose table lacks a row, has one more, or names a
// scenario otherwise, and passes the same table complete.
TEST(CatalogTest, TheReadmeHoldingRejectsATableThatDiffers) {
  std::string table = kScenarioHeading + "\n\n| Scenario | What |\n|---|---|\n";
  std::string rows;
  for (const std::string& name : ScenarioNames()) {
    bool family = name == "faulty-host";
    rows += "| `" + name + (family ? ":..." : "") + "` | what it does |\n";
  }
  EXPECT_EQ(FirstColumn(table + rows + "\n## Next\n| `x` | y |\n", kScenarioHeading),
            ScenarioNames());
  std::string lacking = rows.substr(rows.find('\n') + 1);
  EXPECT_NE(FirstColumn(table + lacking, kScenarioHeading), ScenarioNames());
  EXPECT_NE(FirstColumn(table + rows + "| `extra` | y |\n", kScenarioHeading), ScenarioNames());
  std::string renamed = rows;
  renamed.replace(renamed.find("`load`"), 6, "`lode`");
  EXPECT_NE(FirstColumn(table + renamed, kScenarioHeading), ScenarioNames());
}

}  // namespace
