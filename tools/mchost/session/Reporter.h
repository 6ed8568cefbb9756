// The child side of a scenario: writes every call that the host objects recorded and
// every check, in the order they happened, as events on standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/protocol/Protocol.h"

namespace mchost {

class Reporter {
 public:
  // The check `key` of the catalog (tools/mchost/catalog/Catalog.h), which names it;
  // `what` says what it checked in this run, as the report shows it.
  void Check(const catalog::CheckKey& key, bool ok, const std::string& what,
             const std::string& expected, const std::string& actual);
  // A check of what follows from the scenario's earlier steps (memory, references and
  // objects given back): failing after another check failed, it is reported as a
  // consequence of the first failure, not as a fault of its own.
  void CheckFollowing(const catalog::CheckKey& key, bool ok, const std::string& what,
                      const std::string& expected, const std::string& actual);
  // A check that the answer, as text, is the expected text.
  void Compare(const catalog::CheckKey& key, const std::string& what, const std::string& expected,
               const std::string& actual) {
    Check(key, expected == actual, what, expected, actual);
  }
  // The part of the scenario that the following checks belong to ("start-up",
  // "component"): the middle of their ids.
  void Group(std::string group) { group_ = std::move(group); }
  void Note(const std::string& text);
  // What the host call just made gave back ("0x00000000 (no error)", "returned").
  void Answer(const std::string& text);
  void Unbound(const std::string& text);
  void Done();

  // Writes the calls recorded since the last event. Done before every host call into
  // the module as well, so that a report of a crash or hang can name that call.
  void FlushCalls();

  // Where every Reporter's events go: standard output, as a scenario's child writes them
  // (null, the default), or these lines, when mchost runs the scenario in its own process.
  static void CaptureIn(std::vector<std::string>* lines) { captured_ = lines; }
  static bool Capturing() { return captured_ != nullptr; }

 private:
  static inline std::vector<std::string>* captured_ = nullptr;

  void Write(const Event& event);
  void Make(bool following, std::string id, bool ok, const std::string& what,
            const std::string& expected, const std::string& actual);

  size_t flushed_ = 0;
  std::string group_ = "main";
  std::string firstFailure_;  // the `what` of the scenario's first failed check
};

}  // namespace mchost
