// The catalog of mchost's scenarios and checks: each is declared here once, with a short
// id chosen when it is written. The id names it in every report, in --only and --skip,
// in JUnit and in CI history, and it stays when the check's message is reworded.
//
// A check's full id is "scenario.group.check": the scenario it ran in, the group of the
// scenario's steps it was made in (Reporter::Group), and the id declared in kChecks.
//
// To add a check, add one line to kChecks (and its row to the README's table of checks):
//     {"mcdllinit-answers", "MCDllInit answers 0 (no error)"},
// and make it by that id: report.Check("mcdllinit-answers", ok, what, expected, actual).
// An id the catalog does not declare does not compile.
//
// A family of checks, one for each member of a set whose names are stable (a service, an
// operation, an identifier), is declared by a pattern with the member's place in braces:
//     {"mcdllcanunloadnow-{when}", "MCDllCanUnloadNow answers what the moment asks"},
// and made with the member's name: report.Check({"mcdllcanunloadnow-{when}", "after
// start-up"}, ...), whose id is "mcdllcanunloadnow-after-start-up" (the member's name in
// lowercase words joined by hyphens). Never make a member's name from the message.
#pragma once

#include <string>
#include <string_view>

namespace mchost::catalog {

struct ScenarioEntry {
  std::string_view name;
  std::string_view summary;
  // For a family of scenarios, what its members are: each member runs as "name:member"
  // ("faulty-host:null-shell"), and the family's name selects them all.
  std::string_view members = {};
};

// In the order they run; "load" comes first, and a plug-in that cannot be bound stops
// the run there.
inline constexpr ScenarioEntry kScenarios[] = {
    {"load", "load the plug-in and bind its four entry points"},
    {"conversation", "the host's whole conversation with the module and one component"},
    {"multi-instance", "several factories and components alive at once, released in mixed order"},
    {"cleanup-while-alive", "clean-up while components live on, released afterwards"},
    {"host-freedoms",
     "a host that uses its freedoms: answers of its own, slots that hold references, null "
     "slots, a memory service that refuses, an outer object and a responder of their own"},
    {"look-up-sweep",
     "a throw at each look-up of start-up, each in a module loaded afresh, and the clean-up "
     "after it"},
    {"argument-domains",
     "every entry point and operation with arguments from each parameter's domain: "
     "identifiers known and unknown, slots empty, holding a reference or left out, with and "
     "without an outer object and memory, lent host objects, boundary numbers"},
    {"allocation-sweep",
     "a failure of each allocation of start-up, creation, the component's life and clean-up, "
     "each in a module loaded afresh, and what must follow it"},
    {"life-states",
     "every operation of the component in each state of its life: before Initialize, active, "
     "after Deactivate, after Dehydrate, after Destroy"},
    {"threads",
     "components of the class on host threads of their own at once, each with values of its "
     "own"},
    {"faulty-host", "the conversation with a faulty host", "FAULT"},
};

struct CheckEntry {
  // The id, or for a family its pattern: the id with "{member}" in the member's place.
  std::string_view id;
  // What the check holds the plug-in to, in a line.
  std::string_view holds;
};

inline constexpr CheckEntry kChecks[] = {
    // How the scenario's child ended, judged by mchost.
    {"no-crash", "the plug-in runs the scenario to its end without crashing"},
    {"answers-in-time", "the plug-in answers every host call within the watchdog's time"},
    {"no-use-after-destroy",
     "no object of the module that the host holds is destroyed under it: the host's next call "
     "would reach freed memory"},
    // The steps every scenario shares: start-up, clean-up and the host's accounts.
    {"mcdllcanunloadnow-{when}", "MCDllCanUnloadNow answers what the moment asks"},
    {"mcdllinit-answers", "MCDllInit answers 0 (no error) to a host that serves it"},
    {"mcdllinit-fails-start-up", "MCDllInit answers 1 when the extension cannot start"},
    {"mcdllinit-lets-host-exception-through",
     "MCDllInit lets the host's exception from its first look-ups through"},
    {"calls-in-order", "the module calls the host as documented, in order"},
    {"holds-each-service", "start-up holds one reference on each service it was given"},
    {"mcdllcleanup-answers", "MCDllCleanUp answers 0 (no error)"},
    {"services-given-back", "clean-up gives back every service reference"},
    {"second-mcdllcleanup-answers", "a second MCDllCleanUp answers 0 (no error)"},
    {"second-mcdllcleanup-calls-nothing", "a second MCDllCleanUp calls nothing in the host"},
    {"unloading-calls-nothing", "unloading calls nothing in the host"},
    {"memory-blocks-freed", "every memory block is freed"},
    {"object-memory-freed", "all object memory is freed"},
    {"change-channel-given-back", "every change-channel reference is given back"},
    {"lent-objects-given-back", "every reference kept on an object the host lent is given back"},
    {"no-foreign-exception", "no exception of a type the host does not know reaches it"},
    {"no-double-free", "no memory is freed twice"},
    {"no-foreign-free", "no memory is freed that the host did not give"},
    {"no-overrun", "no memory is written outside its block"},
    {"no-write-after-free", "no memory is written after it is freed"},
    {"memory-on-host-threads",
     "host memory is taken and given back only on the threads the host calls on"},
    {"no-other-violation", "the host's objects see no other contract violation"},
    // Factories and components, for the class or object the member names.
    {"factory-for-{for}", "MCDllGetClassObject gives a factory"},
    {"factory-without-memory-{for}",
     "MCDllGetClassObject without host memory raises the null-object error, no factory"},
    {"create-{for}", "CreateInstance makes the component"},
    {"create-without-memory-{for}",
     "CreateInstance without host memory answers it cannot create, no object"},
    {"create-gives-only-reference-{for}",
     "CreateInstance gives the host the only reference to the component"},
    // The component in each state of its life (life-states), and on threads (threads).
    {"moves-{operation}",
     "an operation that moves the component's life on answers as the expectations say"},
    {"every-operation-answers",
     "every operation in the state answers, with the out-parameters the contract fixes"},
    {"no-operation-damages-memory",
     "no operation in the state writes memory outside its block or after it was freed"},
    {"each-thread-keeps-own-state",
     "components on threads of their own at once each keep the state their thread gave"},
    // Loading the plug-in and binding its entry points.
    {"loads", "the plug-in loads"},
    {"exports-{entry}", "the plug-in exports the entry point by its name"},
    // Every exception the module raises to the host.
    {"raises-as-framework",
     "a TMCException reaching the host has the framework's code, file name, line and what()"},
    // A component's interfaces, its Initialize and its Destroy, for the component the
    // member names.
    {"answers-{interface}",
     "the component answers QueryInterface for the interface (the component and interface named)"},
    {"interfaces-apart-{for}",
     "the component gives each of its three interfaces a pointer of its own, its identity "
     "perhaps one of them"},
    {"initialize-answers-{for}", "Initialize answers as the expectations say, else a success code"},
    {"initialize-registers-{for}",
     "Initialize registers a listener with the host's change channel"},
    {"initialize-raises-{for}",
     "Initialize raises the framework's exception when the host has no change channel"},
    {"initialize-registers-nothing-{for}", "Initialize without a change channel registers nothing"},
    {"destroy-answers-{for}", "Destroy answers as the expectations say, else a success code"},
    {"destroy-calls-nothing-{for}",
     "Destroy of a module that registered nothing calls nothing in the host"},
    {"destroy-unregisters-{for}",
     "Destroy unregisters its listener while it holds the change channel"},
    {"destroy-same-listener-{for}", "Destroy unregisters the listener that Initialize registered"},
    // The component's operations, each answering as its expectations (without them, the
    // contract) say.
    {"{operation}", "the operation answers as the component's expectations say"},
    // Releases, for the object the member names.
    {"last-release-{of}", "the last Release of an object answers 0 (it is gone)"},
    // The conversation: the factory, the component plain and aggregated.
    {"factory-identity", "the factory answers IID_IMCUnknown with a second pointer into itself"},
    {"factory-identity-release", "a Release through the factory's identity drops its one count"},
    {"factory-refuses-interface",
     "the factory refuses an interface it does not have, emptying the result"},
    {"no-factory-for-interface",
     "MCDllGetClassObject for an interface no factory has gives nothing and keeps nothing"},
    {"create-refuses-interface",
     "CreateInstance for an interface the component does not answer gives nothing"},
    {"operations-keep-references",
     "the interface operations leave the component's references as they were"},
    {"datachanged-returns",
     "IChangeListener::DataChanged returns, and gives back none of the host's references to "
     "the lent object"},
    {"listener-identity", "the registered listener answers the component's identity"},
    {"lent-component-keeps-host-reference",
     "a component of the class lent as what changed and as a source to import from keeps the "
     "host's reference"},
    {"refuses-{interface}", "the component refuses an interface it does not have"},
    {"interfaces-share-identity",
     "each interface answers IID_IMCUnknown with the component's identity"},
    {"references-on-one-object", "references are counted on the one object"},
    {"addref-counts", "AddRef on the component answers its new count"},
    {"release-counts", "Release on the component answers its new count"},
    {"second-initialize-answers",
     "a second Initialize answers as the expectations say, else a success code"},
    {"second-initialize-registers-nothing", "a second Initialize registers nothing more"},
    {"release-frees-component", "the last Release gives the component's memory back to the host"},
    {"aggregated-create-counts-outer",
     "CreateInstance under an outer object calls its AddRef and Release once each"},
    {"aggregated-identity",
     "the aggregated component answers IID_IMCUnknown itself, counting on the outer object"},
    {"aggregated-release-to-outer", "the aggregated component's Release goes to the outer object"},
    {"aggregated-unanswered-to-outer",
     "an identifier the aggregated component does not answer goes to the outer object"},
    {"outer-release-destroys", "the outer object's 0xFFFFFFFF destroys the component"},
    {"aggregated-create-refuses-interface",
     "CreateInstance under an outer object for an identifier neither answers gives nothing"},
    {"responder-told-{flag}", "BecameFirstResponder tells the outer object's responder"},
    {"responder-given-back-{flag}", "the responder is told the flag and its reference given back"},
    {"own-slot-{of}",
     "an object asked into the slot of its only reference answers as the contract says"},
    {"lock-server-{with}",
     "LockServer answers 0 (no error), and after the factory's last Release nothing is left"},
    {"refuses-class-{class}", "CreateInstance on the factory of a class it does not know refuses"},
    {"expected-answer-to-{interface}",
     "the component answers the interface as its expectations say"},
    {"answers-written", "the component's answers are written to the expectations file"},
    // The component's parameters, their buffer and their life.
    {"reads-back-{parameter}", "each legal value of the parameter set reads back as it was"},
    {"no-buffer-no-bytes",
     "GetParamsBufferSize gives no bytes when there is no extension data buffer"},
    {"buffer-holds-its-bytes",
     "the extension data buffer holds the bytes GetParamsBufferSize gives, within its block"},
    {"buffer-brings-parameters-back",
     "the extension data buffer's bytes, written back, bring back the parameters they carry and "
     "leave the others as they were"},
    {"round-trip-{through}",
     "leaving a state of the component's life and entering it again keeps "
     "the parameters"},
    {"clone-equals-original", "a copy made by Clone has its original's parameters and equals it"},
    {"isequal-tells-apart",
     "a copy apart from its original in one parameter IsEqual compares is unequal to it both "
     "ways"},
    {"clone-apart-from-original",
     "a parameter changed on the copy leaves the original's as they were"},
    // Several instances; clean-up while they live.
    {"listeners-apart", "each registered component registers a listener of its own"},
    {"release-unregisters-{of}",
     "a component released while registered unregisters while it holds the channel"},
    {"listeners-unregistered",
     "every registered listener is unregistered and the channel given back"},
    {"last-release-after-clean-up-{of}", "the last Release of an object after clean-up answers 0"},
    {"released-services-unused",
     "after clean-up the module calls none of the services it released"},
    // --stress: a random conversation, run to its end and held against hostsim's model.
    {"runs-to-its-end", "the plug-in runs the conversation to its end, without crash or hang"},
    {"holds-against-model", "the conversation holds against the model"},
    // A host that uses its freedoms.
    {"factory-into-held-slot", "MCDllGetClassObject into a slot that holds a reference"},
    {"factory-refused-memory-held-slot",
     "MCDllGetClassObject while the memory service refuses, into a slot that holds a reference"},
    {"create-into-held-slot-{memory}",
     "CreateInstance into a slot that holds a reference, the memory service serving or refusing"},
    {"responder-null-out-parameters",
     "the responder's out-parameters may be null: each operation returns"},
    {"aggregated-addref-answers-outer",
     "an aggregated AddRef answers what the outer object's AddRef answered"},
    {"aggregated-release-answers-outer",
     "an aggregated Release answers what the outer object's Release answered"},
    {"outer-refusal-passed-on",
     "an identifier the component does not answer goes to the outer object with the slot "
     "untouched, and the outer object's refusal comes back"},
    {"responder-exception-through",
     "BecameFirstResponder lets the responder's exception through and gives its reference back"},
    {"aggregated-create-outer-refusal",
     "CreateInstance under an outer object that refuses with its own code passes it on"},
    // Every entry point and operation with arguments from their domains.
    {"domains-get-class-object",
     "MCDllGetClassObject with every class, identifier and result slot of their domains"},
    {"domains-factory-query", "the factory's QueryInterface with every identifier and result slot"},
    {"domains-lock-server", "LockServer with every flag answers 0 and changes no count"},
    {"domains-create", "CreateInstance with every class, outer object, identifier and result slot"},
    {"domains-component-query",
     "the component's QueryInterface with every identifier and result slot"},
    {"domains-aggregated-query",
     "the aggregated component's QueryInterface with every identifier and result slot, the "
     "outer object answering what it does not"},
    {"domains-{operation}", "the operation with every argument of its domains"},
    // Loading alone; the sweeps of start-up's look-ups and of every allocation.
    {"loading-calls-nothing", "loading and unloading call nothing in the host"},
    {"throw-at-{service}",
     "a throw at the service's look-up: start-up's answer, what it holds, what clean-up leaves"},
    {"allocation-sweep-reference", "the conversation without a failure ends clean"},
    {"allocation-sweep-start-up", "a failure of each allocation of start-up"},
    {"allocation-sweep-factory", "a failure of each allocation of MCDllGetClassObject"},
    {"allocation-sweep-create", "a failure of each allocation of CreateInstance"},
    {"allocation-sweep-life", "a failure of each allocation of the component's life and clean-up"},
    // A host that uses its freedoms, and arguments from each parameter's domain.
    {"mcdllinit-each-shell",
     "MCDllInit with each shell of its domain answers, holds and gives back as the model says"},
    {"callback-throws-{for}",
     "a host callback that throws: its exception passes back (a last Release ends the "
     "component all the same), and the component's end gives back what it took"},
    {"outer-throws-{for}",
     "an outer object's callback that throws: its exception passes back, no reference is left "
     "taken on the outer object or its responder, and no object is left"},
};

namespace detail {

constexpr bool IsFamily(std::string_view id) {
  return id.find('{') != std::string_view::npos;
}

// The catalog's entry of `id`; not a constant expression (so a compile error where it is
// asked at compile time) when the catalog declares no such check, or declares a family
// where a single check is asked for, or the other way round.
consteval const CheckEntry* Declared(std::string_view id, bool family) {
  for (const CheckEntry& entry : kChecks)
    if (entry.id == id) {
      if (IsFamily(id) != family) throw "a family's pattern and a single check's id mixed up";
      return &entry;
    }
  throw "no check of the catalog has this id";
}

}  // namespace detail

// A family of checks of the catalog, by its pattern.
struct Family {
  consteval Family(const char* pattern) : entry(detail::Declared(pattern, true)) {}
  const CheckEntry* entry;
};

// A check of the catalog as a scenario makes it: a single check by its id, or a family's
// member by the family's pattern and the member's name. The member's name is read when
// the check is made, so it only needs to live as long as the call that makes it.
class CheckKey {
 public:
  consteval CheckKey(const char* id) : entry_(detail::Declared(id, false)) {}
  CheckKey(Family family, std::string_view member) : entry_(family.entry), member_(member) {}

  // The id within the check's group: "mcdllinit-answers", "factory-for-ifaceobject".
  std::string Id() const;
  const CheckEntry& Entry() const { return *entry_; }

 private:
  const CheckEntry* entry_;
  std::string_view member_{};
};

// Text in lowercase words joined by hyphens: "IExDataExchanger::Clone" gives
// "iexdataexchanger-clone".
std::string Words(std::string_view text);

}  // namespace mchost::catalog
