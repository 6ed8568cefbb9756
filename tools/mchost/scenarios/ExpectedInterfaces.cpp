// The identifiers that a component's expectations say it answers or refuses, asked of
// the component's identity; and the same identifiers recorded for --write-expect.
#include <optional>

#include "tools/mchost/scenarios/ExpectedAnswers.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// Whether `object` answers `iid`; the reference it gave, if any, goes back at once.
bool Answers(Session& session, void* object, const hostsim::Guid& iid) {
  void* face = nullptr;
  Answer<int32_t> answer =
      session.Query(object, iid, &face, "QueryInterface(" + IdentifierName(iid) + ")");
  if (face) session.Release(face, "Release(component)");
  return !answer.Threw() && answer.value == 0 && face;
}

// The identifier that the expectations call `name`: one the host knows, one of the
// component's own with its value, or the value itself as the name (the reader refuses
// any other name).
hostsim::Guid IdentifierOf(const hostsim::ComponentExpectations& expected,
                           const std::string& name) {
  if (std::optional<hostsim::Guid> known = hostsim::ComponentInterfaceNamed(name)) return *known;
  auto own = expected.identifiers.find(name);
  if (own != expected.identifiers.end()) return own->second;
  return hostsim::ParseIdentifier(name).value();
}

}  // namespace

void CheckExpectedInterfaces(Session& session, void* object) {
  const hostsim::ComponentExpectations* expected = session.Answers();
  if (!expected) return;
  for (const auto& [name, answered] : expected->interfaces) {
    bool actual = Answers(session, object, IdentifierOf(*expected, name));
    session.report().Check({"expected-answer-to-{interface}", name}, actual == answered,
                           "the component's answer to " + name, answered ? "answered" : "refused",
                           actual ? "answered" : "refused");
  }
}

void RecordInterfaces(Session& session, void* object, hostsim::ComponentExpectations& record) {
  for (const hostsim::Guid* iid : hostsim::kAskableInterfaces)
    record.interfaces[IdentifierName(*iid)] = Answers(session, object, *iid);
  // The component's own identifiers, as its expectations give them.
  if (const hostsim::ComponentExpectations* expected = session.Answers()) {
    for (const auto& [name, id] : expected->identifiers) {
      record.identifiers[name] = id;
      record.interfaces[name] = Answers(session, object, id);
    }
  }
}

}  // namespace mchost
