// --write-expect: the answers the component gives now, written for its author to review
// and keep as its expectations.
#include <fstream>

#include "tools/mchost/scenarios/ExpectedAnswers.h"

namespace mchost {

void WriteRecord(Session& session, const hostsim::ComponentExpectations& record) {
  const std::string& path = session.host().Settings().writeExpectFile;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << hostsim::WriteExpectations(record);
  file.close();
  bool written = static_cast<bool>(file);
  session.report().Check("answers-written", written,
                         "the component's answers are written to " + path, "written",
                         written ? "written" : "cannot be written");
}

}  // namespace mchost
