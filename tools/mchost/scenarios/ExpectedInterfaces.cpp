// The identifiers that a component's expectations say it answers or refuses, asked of
// the component's identity; and the same identifiers recorded for --write-expect.
#include <optional>

#include "tools/mchost/scenarios/ExpectedAnswers.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// The identifiers a component may be asked for, by the names the expectations use.
const hostsim::Guid* const kAskable[] = {
    &kIID_IMCUnknown,  &kIID_IMCClassFactory, &kIID_IExDataExchanger, &kIID_IMFExResponder,
    &kIID_I3DExModule, &kIID_IMFResponder,    &kIID_IChangeListener};

// Whether `object` answers `iid`; the reference it gave, if any, goes back at once.
bool Answers(Session& session, void* object, const hostsim::Guid& iid) {
  void* face = nullptr;
  Answer<int32_t> answer =
      session.Query(object, iid, &face, "QueryInterface(" + IdentifierName(iid) + ")");
  if (face) session.Release(face, "Release(component)");
  return !answer.Threw() && answer.value == 0 && face;
}

// The identifier that the expectations call `name`: one the host knows, one of the
// component's own with its value, or the value itself as the name; none otherwise.
std::optional<hostsim::Guid> IdentifierOf(const hostsim::ComponentExpectations& expected,
                                          const std::string& name) {
  for (const hostsim::Guid* askable : kAskable)
    if (IdentifierName(*askable) == name) return *askable;
  auto own = expected.identifiers.find(name);
  if (own != expected.identifiers.end()) return own->second;
  if (std::optional<hostsim::Guid> id = hostsim::ParseIdentifier(name)) return id;
  return std::nullopt;
}

}  // namespace

void CheckExpectedInterfaces(Session& session, void* object) {
  const hostsim::ComponentExpectations* expected = session.Answers();
  if (!expected) return;
  for (const auto& [name, answered] : expected->interfaces) {
    std::optional<hostsim::Guid> iid = IdentifierOf(*expected, name);
    if (!iid) {
      // An identifier of the component's own, given by name alone: the host cannot ask it.
      session.report().Note("the expectations name " + name +
                            " without its value; write it as {\"id\": \"XXXXXXXX-XXXX-XXXX-XXXX-"
                            "XXXXXXXXXXXX\", \"answered\": " +
                            (answered ? "true" : "false") + "} for mchost to ask it");
      continue;
    }
    bool actual = Answers(session, object, *iid);
    session.report().Check(actual == answered, "the component's answer to " + name,
                           answered ? "answered" : "refused", actual ? "answered" : "refused");
  }
}

void RecordInterfaces(Session& session, void* object, hostsim::ComponentExpectations& record) {
  for (const hostsim::Guid* iid : kAskable)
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
