// Several factories and components alive at once, some registered with the change
// channel, one aggregated, released in mixed order: module-wide state must follow.
#include <functional>
#include <memory>

#include "hostsim/objects/OuterObject.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// `release` captures `session` by reference, and the aggregated component's also captures the
// local OuterObject; every closure runs before RunMultiInstance leaves the block those two live
// in.
struct Held {
  std::string name;
  std::function<void()> release;  // the host's last release of it, with its checks
};

// Counts live allocations before the Release and after it, and puts the count answer and FreedText
// of the difference into one string, so a right count with the wrong number of frees still fails.
void CheckLastRelease(Session& session, void* object, const std::string& name, uint32_t expected) {
  size_t live = session.host().Memory().Live().size();
  Answer<uint32_t> answer = session.Release(object, "Release(" + name + ")");
  std::string actual = CountText(answer) + "; allocations freed: " +
                       FreedText(live - session.host().Memory().Live().size());
  std::string wanted = DescribeCount(expected) + "; allocations freed: " + kObjectFreed;
  session.report().Check({"last-release-{of}", name}, actual == wanted,
                         "the last Release of " + name, wanted, actual);
}

}  // namespace

// A failed Load returns at once; a failed StartUp still goes through CleanUp and Finish.
void RunMultiInstance(Session& session) {
  if (!session.Load()) return;
  if (session.StartUp()) {
    session.report().Group("instances");
    std::vector<Held> held;
    // Two GetFactory calls for the same class; either may come back null, and a null factory gets
    // no entry.
    void* factories[2] = {
        session.GetFactory(session.ClassId(), "the component's class"),
        session.GetFactory(session.ClassId(), "the component's class, a second time")};
    hostsim::OuterObject outer;
    for (int i = 0; i < 2; ++i) {
      if (!factories[i]) continue;
      std::string name = "factory " + std::to_string(i + 1);
      held.push_back({name, [&session, factory = factories[i], name] {
                        CheckLastRelease(session, factory, name, 0);
                      }});
    }
    // Two components registered with the channel, one destroyed before its release and
    // one released while registered; one plain; one aggregated.
    for (int i = 0; i < 4 && factories[i % 2]; ++i) {
      // Even i creates from factory 1 and odd i from factory 2; the loop stops at the first i
      // whose factory is null, so with factory 2 null only component 1 is made.
      std::string name = "component " + std::to_string(i + 1);
      void* object = session.Create(factories[i % 2], i == 3 ? outer.Raw() : nullptr, name);
      if (!object) continue;
      // Component 4, created with the outer object, is only released: DestroyInnerOnRelease is set
      // just before its Release, which must answer the count 0xFFFFFFFF.
      if (i == 3) {
        held.push_back({name, [&session, &outer, object, name] {
                          outer.DestroyInnerOnRelease(true);
                          CheckLastRelease(session, object, name + " (aggregated)", 0xFFFFFFFF);
                        }});
        continue;
      }
      void* module = nullptr;
      void* listener = nullptr;
      // Only components 1 and 2 get I3DExModule and Initialize, whose listener registers with the
      // channel; component 3 stays plain.
      if (i < 2) {
        session.Query(object, kIID_I3DExModule, &module, "QueryInterface(I3DExModule)");
        if (module) listener = Initialize(session, module, name);
      }
      // Component 1 is destroyed first; component 2 keeps its listener. The module reference is
      // released before the object, so the object's Release is the last.
      held.push_back({name, [&session, object, module, listener, name, destroy = i == 0] {
                        if (destroy && module) Destroy(session, module, listener, name);
                        if (module) session.Release(module, "Release(" + name + ")");
                        // The mark follows Destroy and the module Release, so CheckCalls sees only
                        // the calls made by the object's last Release.
                        size_t mark = session.host().Mark();
                        auto registration = RegistrationCalls(session);
                        CheckLastRelease(session, object, name, 0);
                        // Released while registered: it unregisters itself while it
                        // still holds the channel (the accounts see it given back).
                        if (!destroy && listener)
                          session.CheckCalls(
                              {"release-unregisters-{of}", name},
                              name +
                                  ", released while registered, unregisters while it holds "
                                  "the channel",
                              {"IChangeChannel.RemoveListener"}, mark, registration);
                      }});
    }
    // Taken before any release, for the comparison with the removed listeners at the end.
    std::vector<void*> listeners = Channel(session).Added();
    session.report().Check(
        "listeners-apart", listeners.size() < 2 || listeners[0] != listeners[1],
        "each registered component registers a listener of its own", "distinct listeners",
        listeners.size() < 2 || listeners[0] != listeners[1] ? "distinct listeners"
                                                             : "the same listener");

    // Out of creation order: components outlive their factories, one is released while
    // registered, the aggregated one goes in the middle.
    std::vector<size_t> order;
    for (size_t i = 0; i < held.size(); ++i) order.push_back(i);
    // Rotating by half brings the second half first: six entries, two factories and four
    // components, give 3,4,5,0,1,2 before Shuffle reorders them.
    std::rotate(order.begin(), order.begin() + static_cast<long>(held.size() / 2), order.end());
    session.Shuffle(order);
    for (size_t n = 0; n < order.size(); ++n) {
      held[order[n]].release();
      bool last = n + 1 == order.size();
      // Every release but the last must leave MCDllCanUnloadNow at 1, and the last must turn it to
      // 0.
      session.CheckCanUnload(
          last ? 0 : 1, last ? "after the last release" : "after releasing " + held[order[n]].name);
    }
    // Added and removed are compared after sorting, so the order of removal does not matter; a
    // channel RefCount of 1 counts as no reference held by the module.
    std::vector<void*> removed = Channel(session).Removed();
    std::sort(listeners.begin(), listeners.end());
    std::sort(removed.begin(), removed.end());
    session.report().Check(
        "listeners-unregistered", listeners == removed && Channel(session).RefCount() == 1,
        "every registered listener is unregistered and the channel given back",
        "unregistered: " + std::to_string(listeners.size()) + "; channel references held: 0",
        "unregistered: " + std::to_string(removed.size()) +
            "; channel references held: " + std::to_string(Channel(session).RefCount() - 1));
  }
  // Runs whether or not StartUp succeeded.
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
