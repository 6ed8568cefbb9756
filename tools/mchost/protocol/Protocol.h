// What a scenario's child process tells mchost, one line per event on its standard
// output. Lines without the marker (anything a plug-in might print) are not events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mchost {

// The start of every event line.
inline constexpr const char* kEventMarker = "@mchost";
// In a note, between what it counts and why: every block of host memory live when the
// note is made stays with the host by contract, and is no leak ("2 allocations of 8, 8
// bytes stay with the host: made at start-up ...").
inline constexpr const char* kStaysWithHost = " stay with the host: ";

struct Event {
  enum class Kind {
    kCall,     // a call crossing the interface: depth, object, operation, detail
    kCheck,    // a contract check: ok, what, expected, actual, group, cause, id
    kNote,     // something worth reading that is not a check: text
    kUnbound,  // the plug-in could not be loaded or bound: text
    kDone,     // the scenario ran to its end
    kFrame,    // a frame of a crashed or hung child's stack: module, offset, returnAddress
    kAnswer,   // what the last host call into the module gave back: text
  };
  Kind kind = Kind::kNote;
  int depth = 0;
  bool ok = false;
  std::string object{}, operation{}, detail{};  // kCall
  std::string what{}, expected{}, actual{};     // kCheck
  std::string group{};                          // kCheck: the scenario's part it belongs to
  // kCheck: the check's id. The child sends the id the catalog declares for it, within
  // its group ("mcdllinit-answers"; empty for a check not yet declared there), and mchost
  // makes it whole ("conversation.start-up.mcdllinit-answers"), see CheckId.
  std::string id{};
  // kCheck: of a failure that follows from an earlier one, that earlier check's `what`.
  std::string cause{};
  std::string text{};          // kNote, kUnbound, kAnswer
  std::string module{};        // kFrame: the module's path as loaded
  uint64_t offset = 0;         // kFrame: the address within the module
  bool returnAddress = false;  // kFrame: an address after a call

  static Event Call(int depth, std::string object, std::string operation, std::string detail);
  static Event Check(bool ok, std::string what, std::string expected, std::string actual,
                     std::string group = {}, std::string cause = {}, std::string id = {});
  // A failed check that counts as a fault of its own.
  bool Failed() const { return kind == Kind::kCheck && !ok && cause.empty(); }
  static Event Note(std::string text);
  static Event Unbound(std::string text);
  static Event Done();
  static Event Frame(std::string module, uint64_t offset, bool returnAddress);
  static Event Answer(std::string text);
};

// One line, without its line feed.
std::string Encode(const Event& event);
// The event of a line, or nothing when the line is not one.
std::optional<Event> Decode(const std::string& line);
// Whether a line is an event: the child writes one each time the plug-in has answered
// what the host asked, so that a run that gets on shows it.
bool IsEvent(const std::string& line);

}  // namespace mchost
