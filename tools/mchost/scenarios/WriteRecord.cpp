// --write-expect: the answers the component gives now, written for its author to review
// and keep as its expectations.
#include <fstream>
#include <vector>

#include "tools/mchost/scenarios/ExpectedAnswers.h"

namespace mchost {

namespace {

// The classes of the file at `path` with `record` in place of its class's entry: a file of
// several classes keeps the others; any other file is replaced.
std::vector<hostsim::ComponentExpectations> WithRecord(
    const std::string& path, const hostsim::ComponentExpectations& record) {
  std::vector<hostsim::ComponentExpectations> classes;
  try {
    classes = hostsim::ReadClassExpectations(path);
  } catch (const hostsim::ExpectationsError&) {
    return {record};
  }
  if (classes.size() < 2) return {record};
  for (hostsim::ComponentExpectations& one : classes)
    if (record.classId && *one.classId == *record.classId) {
      one = record;
      return classes;
    }
  classes.push_back(record);
  return classes;
}

}  // namespace

void WriteRecord(Session& session, const hostsim::ComponentExpectations& record) {
  const std::string& path = session.host().Settings().writeExpectFile;
  const std::vector<hostsim::ComponentExpectations> classes = WithRecord(path, record);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << hostsim::WriteClassExpectations(classes);
  file.close();
  bool written = static_cast<bool>(file);
  session.report().Check("answers-written", written,
                         "the component's answers are written to " + path, "written",
                         written ? "written" : "cannot be written");
}

}  // namespace mchost
