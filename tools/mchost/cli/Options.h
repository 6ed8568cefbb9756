// The command line of mchost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mchost {

enum class Format { kText, kJson, kJunit };

// Faults that the simulated host injects, so that an author can see how a module copes.
struct Faults {
  bool nullShell = false;               // MCDllInit receives no shell
  std::vector<std::string> refused{};   // services, by interface name, that the shell refuses
  std::vector<std::string> throwing{};  // services whose look-up throws a host exception
  bool noChangeChannel = false;         // the 3D utilities hand out no change channel
  uint64_t failAllocation = 0;          // the host's N-th allocation gives null (0: none)
};

struct Options {
  std::string plugin;   // empty: the plug-in built beside mchost
  std::string classId;  // the component class to validate, as text
  // The classes validated one after the other, as text: every class of an expectations
  // file that holds several, when no --class names one (see ResolveExpectations).
  std::vector<std::string> classes;
  std::string expectFile;       // what the component must answer (see ComponentExpectations)
  std::string writeExpectFile;  // where to write what the component answers now
  bool trace = false;
  Format format = Format::kText;
  unsigned repeat = 1;
  std::optional<uint64_t> seed;
  bool randomise = false;
  unsigned timeoutMs = 10000;
  std::vector<std::string> scenarios;  // empty: all of them
  Faults faults;
  std::string htmlReport;         // --report: where the HTML page goes (none when empty)
  std::vector<std::string> only;  // globs of the check ids to report (all when empty)
  std::vector<std::string> skip;  // globs of the check ids not to report
  bool quiet = false;             // only the failures and the verdict
  bool list = false;              // list the ids of the checks made, no verdict
  bool help = false;
  bool version = false;

  bool inProcess = false;  // the one scenario in mchost's own process, without the watchdog

  uint64_t stress = 0;  // --stress: steps of a random conversation, instead of the scenarios

  // Internal: run one scenario in this process and report it on standard output.
  std::string child;
  // Internal: hold the conversation in this file and report its outcome; with
  // stressShrink, write a failing one back shrunk.
  std::string stressReplay;
  bool stressShrink = false;
};

// Parses argv (without the program name). Throws std::invalid_argument with a message
// that names the offending argument.
Options ParseOptions(const std::vector<std::string>& arguments);

// Whether the check `id` is reported under --only and --skip.
bool Selected(const Options& options, const std::string& id);

// The arguments that repeat a run of `options` with `seed`, the plug-in last: every
// option that shapes the run, in a fixed order.
std::vector<std::string> RunArguments(const Options& options, uint64_t seed);

// The expectations file mchost reads beside `plugin`: its path without the extension,
// plus ".expect.json".
std::string ExpectationsBeside(const std::string& plugin);

// Completes `options` once the plug-in is known: without --expect, the expectations
// file beside the plug-in when it names the class validated (with --write-expect and no
// file beside it, the file to be written, when it is there); without --class, the class
// the expectations name. With --write-expect, the expectations give the class alone: the
// answers are recorded, not checked against the file being replaced. Throws
// std::invalid_argument for an expectations file that cannot be used, saying where.
void ResolveExpectations(Options& options);

// How a run of several classes names `scenario` run on `classId`: "conversation@7c1d2e3f",
// the first eight digits of the class in lowercase; a run of one class, `scenario` alone.
std::string ScenarioOfClass(const Options& options, const std::string& scenario,
                            const std::string& classId);
// `name` ("conversation@7c1d2e3f" or "conversation") as the scenario and the digits of its
// class, empty when it names none.
std::pair<std::string, std::string> SplitScenarioOfClass(const std::string& name);

// The arguments that make a child process run `scenario` with the same options.
std::vector<std::string> ChildArguments(const Options& options, const std::string& scenario,
                                        uint64_t seed);

// The usage text, as --help prints it; it names the scenarios of the catalog.
std::string Usage();
// mchost's version, as --version prints it and every report names it.
extern const char* const kVersion;

}  // namespace mchost
