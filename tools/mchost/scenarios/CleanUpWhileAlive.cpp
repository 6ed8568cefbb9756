// The host cleans up while it still holds a factory and a registered component, then
// goes on using them and releases them: they work without host services, and neither
// their use nor their destruction calls a service the module has released (one it asks
// the shell for again is a new reference of its own, and so is one a component took
// before clean-up and holds to its end).
#include <map>
#include <set>

#include "hostsim/interface/ServiceTable.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"

namespace mchost {

void RunCleanUpWhileAlive(Session& session) {
  if (!session.Load()) return;
  if (!session.StartUp()) {
    session.CleanUp();
    session.Finish();
    return;
  }
  session.report().Group("alive");
  void* factory = session.GetFactory(session.ClassId(), "the component's class");
  void* object = factory ? session.Create(factory, nullptr, "the component") : nullptr;
  Faces faces = object ? QueryFaces(session, object, "the component") : Faces{};
  void* listener = faces.module ? Initialize(session, faces.module, "the component") : nullptr;

  session.CleanUp();
  session.KeepLiveMemory(
      "objects alive at clean-up free their memory after the memory service is released");
  session.report().Group("after-clean-up");
  size_t mark = session.host().Mark();
  if (factory) {
    session.CheckCanUnload(1, "after clean-up, while the host holds objects");
    for (const Operation& operation : ComponentOperations())
      if (void* face = faces.Of(static_cast<int>(operation.face)))
        RunOperation(session.host(), operation, face, session.ExpectedAnswer(operation.name));
    session.Create(factory, nullptr, "a component after clean-up");
    session.GetFactory(session.ClassId(), "the component's class after clean-up");
    if (faces.module) Destroy(session, faces.module, listener, "the component after clean-up");
    ReleaseFaces(session, faces, "component");
    for (auto [held, name] :
         {std::pair{object, "the component"}, std::pair{factory, "the factory"}}) {
      if (!held) continue;
      Answer<uint32_t> answer = session.Release(held, std::string("Release(") + name + ")");
      session.report().Check(
          {"last-release-after-clean-up-{of}", name}, !answer.Threw() && answer.value == 0,
          std::string("the last Release of ") + name + " after clean-up", "0", CountText(answer));
    }
    session.CheckCanUnload(0, "once the host released everything after clean-up");
  }
  std::set<std::string> services;
  for (const hostsim::ServiceInfo& service : hostsim::kServiceTable) services.insert(service.name);
  std::vector<std::string> wrong;
  // A service the component asks the shell for again is its own to use, and so is one it
  // took a reference of before clean-up and still holds.
  std::set<std::string> askedAgain;
  std::map<std::string, int32_t> kept = session.ServicesKeptByObjects();
  for (const std::string& call : session.host().CallsSince(mark)) {
    const std::string object = call.substr(0, call.find('.'));
    if (call.starts_with("Shell.QueryInterface(")) {
      askedAgain.insert(call.substr(21, call.size() - 22));
    } else if (services.count(object) && !askedAgain.count(object)) {
      int32_t& references = kept[object];
      if (references <= 0) wrong.push_back(call);
      if (call == object + ".Release") --references;
      if (call == object + ".AddRef") ++references;
    }
  }
  session.report().Check(
      "released-services-unused", wrong.empty(),
      "after clean-up the module calls none of the services it released", "none",
      wrong.empty()
          ? "none"
          : wrong.front() +
                (wrong.size() > 1 ? " and " + std::to_string(wrong.size() - 1) + " more" : ""));
  session.Finish();
}

}  // namespace mchost
