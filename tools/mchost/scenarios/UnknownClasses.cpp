// Factories for classes the module does not make: identifiers that differ from the
// validated class in one byte, at each of the 16 positions, and the null identifier.
// Every class gets a factory, but its CreateInstance answers kErrCannotCreate, leaves
// the result as it was and allocates nothing.
#include <cstring>

#include "hostsim/model/CreationModel.h"
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

struct UnknownClass {
  hostsim::Guid id;
  std::string name;
};

std::vector<UnknownClass> UnknownClasses(const hostsim::Guid& known) {
  std::vector<UnknownClass> classes;
  for (size_t byte = 0; byte < sizeof known; ++byte) {
    unsigned char bytes[sizeof known];
    std::memcpy(bytes, &known, sizeof known);
    bytes[byte] ^= 0xFF;
    hostsim::Guid other;
    std::memcpy(&other, bytes, sizeof other);
    classes.push_back({other, "a class that differs in byte " + std::to_string(byte)});
  }
  classes.push_back({hostsim::Guid{}, "the null class identifier"});
  return classes;
}

void CheckUnknownClass(Session& session, const UnknownClass& unknown) {
  void* factory = session.GetFactory(unknown.id, unknown.name);
  if (!factory) return;
  HeldObject held("IMCUnknown");
  void* const placed = *held.Slot();
  uint64_t allocations = session.host().Memory().Allocations();
  Answer<int32_t> answer = session.host().Harness().CreateInstance(
      factory, nullptr, kIID_IMCUnknown, held.Slot(),
      "IMCClassFactory::CreateInstance(" + unknown.name + ")");
  std::string actual = CodeText(answer) + "; result: " + held.State() + "; allocations: " +
                       std::to_string(session.host().Memory().Allocations() - allocations);
  const hostsim::CreationRecord record =
      hostsim::PredictCreateInstance(false, true, true, std::nullopt);
  std::string expected =
      record.DescribeAnswer() + "; result: " + record.heldSlot + "; allocations: 0";
  session.report().Compare({"refuses-class-{class}", unknown.name},
                           "CreateInstance for " + unknown.name, expected, actual);
  if (*held.Slot() && *held.Slot() != placed) session.ReleaseUnexpected(*held.Slot());
  session.CheckCount({"last-release-{of}", "the factory for " + unknown.name},
                     "the last Release of the factory for " + unknown.name, 0,
                     session.Release(factory, "Release(factory)"));
}

}  // namespace

void CheckUnknownClasses(Session& session) {
  for (const UnknownClass& unknown : UnknownClasses(session.ClassId()))
    CheckUnknownClass(session, unknown);
}

}  // namespace mchost
