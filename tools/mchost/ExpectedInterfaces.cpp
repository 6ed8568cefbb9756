// The identifiers that a component's expectations say it answers or refuses, asked of
// the component's identity; and the same identifiers recorded for --write-expect.
#include "tools/mchost/ComponentInterfaces.h"
#include "tools/mchost/ExpectedAnswers.h"
#include "tools/mchost/ResultCodes.h"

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

}  // namespace

void CheckExpectedInterfaces(Session& session, void* object) {
  const hostsim::ComponentExpectations* expected = session.Answers();
  if (!expected) return;
  for (const auto& [name, answered] : expected->interfaces) {
    const hostsim::Guid* iid = nullptr;
    for (const hostsim::Guid* askable : kAskable)
      if (IdentifierName(*askable) == name) iid = askable;
    if (!iid) {
      session.report().Check(false, "the expectations name an identifier the host knows",
                             "one of the component identifiers", name);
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
}

}  // namespace mchost
