// LockServer changes nothing: after LockServer(1) alone, LockServer(0) alone or
// LockServer(1) twice, each answering 0, the factory's last Release frees it and the
// module can be unloaded as before.
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

void CheckLocks(Session& session, const std::vector<uint8_t>& locks, const std::string& name) {
  size_t live = session.host().Memory().Live().size();
  // Whatever an earlier failure left alive keeps the module loaded; that is not this
  // check's concern.
  std::string unloadBefore = NumberText(session.host().CanUnloadNow());
  void* factory = session.GetFactory(session.ClassId(), "the component's class, for " + name);
  if (!factory) return;
  std::vector<std::string> expected, actual;
  for (uint8_t lock : locks) {
    std::string call = "LockServer(" + std::to_string(lock) + ")";
    expected.push_back(DescribeCode(0));
    actual.push_back(CodeText(session.host().Harness().CallSlot<int32_t>(
        "IMCClassFactory::" + call, factory, kLockServer, lock)));
  }
  Answer<uint32_t> last = session.Release(factory, "Release(factory)");
  Answer<int32_t> unload = session.host().CanUnloadNow();
  size_t left = session.host().Memory().Live().size() - live;
  session.report().Compare({"lock-server-{with}", name}, name + ", then the factory's last Release",
                           Join(expected) + "; last Release: 0; MCDllCanUnloadNow: " +
                               unloadBefore + "; allocations left: 0",
                           Join(actual) + "; last Release: " + CountText(last) +
                               "; MCDllCanUnloadNow: " + NumberText(unload) +
                               "; allocations left: " + std::to_string(left));
}

}  // namespace

void CheckLockServer(Session& session) {
  CheckLocks(session, {1}, "LockServer(1) alone");
  CheckLocks(session, {0}, "LockServer(0) alone");
  CheckLocks(session, {1, 1}, "LockServer(1) twice");
}

}  // namespace mchost
