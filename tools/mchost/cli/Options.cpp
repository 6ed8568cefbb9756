/*
 * Parses mchost's command line into Options, checking each value as it is read, and turns Options
 * back into arguments for a run in a child. ParseOptions comes first. ResolveExpectations then
 * reads the expectations file to fill in classId, classes and expectFile, and ScenarioOfClass
 * depends on the classes it leaves. ChildArguments resets a copy's presentation and selection
 * settings and hands the copy to RunArguments, which writes the settings back in the form
 * ParseOptions reads.
 */
#include "tools/mchost/cli/Options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "hostsim/model/ComponentExpectations.h"
#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/cli/CheckId.h"

namespace mchost {

const char* const kVersion = MCHOST_VERSION;

// The usage text, with the catalog's scenarios in the place of SCENARIOS.
const char* const kUsageText = R"(usage: mchost [options] [PLUGIN]

Loads a plug-in of the host, binds its four entry points and drives its whole life as
the host does, checking the contract. A PLUGIN without a folder is looked up in the
current directory first; without PLUGIN, mchost validates the plug-in built beside it.

  --trace               show every call the module makes into the host, indented
                        under the host call that caused it
  --format text|json|junit
                        plain text (default), one JSON document, or JUnit XML (a
                        test suite per scenario, a test case per check) for CI servers
  --report FILE.html    also write the run as one self-contained HTML page: the
                        verdict, the failures and each scenario's conversation drawn
                        as a sequence diagram
  --scenario NAME       SCENARIOS
  --list                list the ids of the checks made on PLUGIN, "scenario.group.check"
  --only PATTERN        report only the checks whose id matches the glob PATTERN
                        (repeatable; * any run of characters, ? any one)
  --skip PATTERN        do not report the checks whose id matches PATTERN (repeatable)
  --quiet               print only the failures and the verdict
  --class GUID          the component class to validate (default: the class of the
                        expectations, else the modeler's)
  --expect FILE         what the component must answer (JSON; default: PLUGIN's name
                        with .expect.json beside it, when it names the class)
  --write-expect FILE   write what the component answers now to FILE, to review and
                        keep, and print what changed against FILE's old content. The
                        answers are recorded, not checked (an expectations file names
                        the class only); the exit status is 0 when every other check
                        passed
  --repeat N            run every scenario N times
  --seed S              seed for --randomise (printed, so that a run can be repeated)
  --randomise           call the interface operations in a random order
  --timeout-ms MS       the plug-in is reported as hung when a scenario gets no
                        answer from it for longer (10000)
  --in-process          run the one scenario given with --scenario NAME in mchost's
                        own process, without a child and without the watchdog, so that
                        a debugger stops in the plug-in where it crashes or at a
                        breakpoint: gdb --args mchost --in-process --scenario
                        conversation PLUGIN (a crash or hang is then the debugger's
                        to show, not reported)
  --stress STEPS        instead of the scenarios, one random conversation of STEPS
                        host operations (drawn from --seed S), each step held against
                        a model of what the host can see and against the component's
                        expectations; it draws its own faults. A failure is shrunk to
                        the fewest steps that still fail it and printed with the seed.
                        Reported as text, in two checks, stress.conversation.*; it
                        takes --seed, --class, --expect and --timeout-ms, no other
                        option

Faults the host injects:
  --null-shell          MCDllInit receives no shell
  --refuse SERVICE      the shell refuses this service (interface name; repeatable)
  --throw-at SERVICE    the look-up of this service throws (repeatable)
  --no-change-channel   the 3D utilities hand out no change channel
  --fail-alloc N        the host's N-th allocation gives null

Exit status: 0 all checks passed, 1 checks failed, 2 the plug-in could not be loaded or
bound, 3 the plug-in crashed, 4 the plug-in hung, 64 bad command line.

  --help                this text
  --version             mchost's version
)";

namespace {

// Accepts only a whole decimal number. stoull alone would read "12ms" as 12 and "-1" as the
// largest uint64_t, so leftover characters (2 of 4 used) and a leading '-' are refused. Empty or
// out-of-range text makes stoull throw, leaves used at 0 and gives the same error.
uint64_t ParseNumber(const std::string& option, const std::string& text) {
  size_t used = 0;
  uint64_t value = 0;
  try {
    value = std::stoull(text, &used, 10);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || text[0] == '-')
    throw std::invalid_argument(option + " needs a number, not '" + text + "'");
  return value;
}

// XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX in hexadecimal digits.
bool IsIdentifierText(const std::string& text) {
  // Example: "0123abcd-0000-0000-0000-00000000ABCD" passes, with hex digits in either case;
  // braces, a misplaced hyphen or any length but 36 fail.
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

// Reads left to right; an option that takes a value consumes the next argument through value(), so
// a value beginning with '-' is still taken as a value. List options accumulate, and a repeated
// single-value option keeps its last value. --help and --version only set flags, so the rest of
// the line is still checked and can still throw.
Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  std::vector<std::string> named;  // the options given, by name
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Values consumed by value() never reach this line, because ++i has moved past them, so named
    // holds only the options themselves.
    if (argument.starts_with("-")) named.push_back(argument);
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      return arguments[++i];
    };
    // Example: "--repeat 0" or "--repeat 100001" throws "must be between 1 and 100000"; text that
    // is not a number is refused first by ParseNumber.
    auto positive = [&](uint64_t limit) {
      uint64_t number = ParseNumber(argument, value());
      if (number == 0 || number > limit)
        throw std::invalid_argument(argument + " must be between 1 and " + std::to_string(limit));
      return number;
    };
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--report") {
      options.htmlReport = value();
    } else if (argument == "--only") {
      options.only.push_back(value());
    } else if (argument == "--skip") {
      options.skip.push_back(value());
    } else if (argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "--list") {
      options.list = true;
    } else if (argument == "--trace") {
      options.trace = true;
    } else if (argument == "--format") {
      const std::string& format = value();
      if (format == "text")
        options.format = Format::kText;
      else if (format == "json")
        options.format = Format::kJson;
      else if (format == "junit")
        options.format = Format::kJunit;
      else
        throw std::invalid_argument("--format is text, json or junit, not '" + format + "'");
    } else if (argument == "--scenario") {
      options.scenarios.push_back(value());
    } else if (argument == "--class") {
      options.classId = value();
      if (!IsIdentifierText(options.classId))
        throw std::invalid_argument(
            "--class needs an identifier XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, not '" +
            options.classId + "'");
    } else if (argument == "--expect") {
      options.expectFile = value();
    } else if (argument == "--write-expect") {
      options.writeExpectFile = value();
    } else if (argument == "--repeat") {
      options.repeat = static_cast<unsigned>(positive(100000));
    } else if (argument == "--seed") {
      options.seed = ParseNumber(argument, value());
    } else if (argument == "--randomise") {
      options.randomise = true;
    } else if (argument == "--timeout-ms") {
      options.timeoutMs = static_cast<unsigned>(positive(3600000));
    } else if (argument == "--null-shell") {
      options.faults.nullShell = true;
    } else if (argument == "--refuse") {
      options.faults.refused.push_back(value());
    } else if (argument == "--throw-at") {
      options.faults.throwing.push_back(value());
    } else if (argument == "--no-change-channel") {
      options.faults.noChangeChannel = true;
    } else if (argument == "--fail-alloc") {
      // RunArguments omits a failAllocation of 0, which stands for no fault, so positive() refuses
      // 0 here.
      options.faults.failAllocation = positive(UINT32_MAX);
    } else if (argument == "--in-process") {
      options.inProcess = true;
    } else if (argument == "--stress") {
      options.stress = positive(100000000);
    } else if (argument == "--child") {
      options.child = value();
    } else if (argument == "--stress-replay") {
      options.stressReplay = value();
    } else if (argument == "--stress-shrink") {
      options.stressShrink = true;
    } else if (argument.starts_with("-")) {
      throw std::invalid_argument("unknown option " + argument);
    } else if (options.plugin.empty()) {
      options.plugin = argument;
    } else {
      throw std::invalid_argument("more than one plug-in given: " + argument);
    }
  }
  // A stress run is one conversation of its own, with its own faults, reported as text.
  const std::set<std::string> stressOptions = {"--stress",     "--seed", "--class", "--expect",
                                               "--timeout-ms", "--help", "-h",      "--version"};
  // Checked only after the whole line is read, so order does not matter: "--seed 7 --stress 50"
  // and "--stress 50 --seed 7" both pass, while "--stress 50 --quiet" throws. positive() makes
  // options.stress nonzero whenever --stress was given.
  for (const std::string& option : named)
    if (options.stress && !stressOptions.count(option))
      throw std::invalid_argument(option +
                                  " does not go with --stress, which takes --seed, --class, "
                                  "--expect and --timeout-ms only");
  return options;
}

// An id is selected when no --only was given or some --only pattern matches it, and no --skip
// pattern matches it, so --skip wins: with --only "conversation.*" and --skip "*.start-up.*",
// "conversation.start-up.x" is left out.
bool Selected(const Options& options, const std::string& id) {
  auto matches = [&id](const std::string& pattern) { return GlobMatch(pattern, id); };
  return (options.only.empty() || std::any_of(options.only.begin(), options.only.end(), matches)) &&
         std::none_of(options.skip.begin(), options.skip.end(), matches);
}

// `seed` stands in for options.seed so that a seed drawn by the caller reaches the run. --seed and
// --timeout-ms are always written, --repeat only above 1, the format only when it is not text, and
// --fail-alloc only when nonzero. --list, --help, --version, --stress, --child, --stress-replay
// and --stress-shrink are never written.
std::vector<std::string> RunArguments(const Options& options, uint64_t seed) {
  std::vector<std::string> arguments;
  auto add = [&arguments](std::initializer_list<std::string> items) {
    arguments.insert(arguments.end(), items);
  };
  for (const std::string& scenario : options.scenarios) add({"--scenario", scenario});
  if (!options.classId.empty()) add({"--class", options.classId});
  if (!options.expectFile.empty()) add({"--expect", options.expectFile});
  if (!options.writeExpectFile.empty()) add({"--write-expect", options.writeExpectFile});
  if (options.repeat > 1) add({"--repeat", std::to_string(options.repeat)});
  if (options.randomise) add({"--randomise"});
  if (options.inProcess) add({"--in-process"});
  add({"--seed", std::to_string(seed), "--timeout-ms", std::to_string(options.timeoutMs)});
  const Faults& faults = options.faults;
  if (faults.nullShell) add({"--null-shell"});
  for (const std::string& service : faults.refused) add({"--refuse", service});
  for (const std::string& service : faults.throwing) add({"--throw-at", service});
  if (faults.noChangeChannel) add({"--no-change-channel"});
  if (faults.failAllocation) add({"--fail-alloc", std::to_string(faults.failAllocation)});
  for (const std::string& pattern : options.only) add({"--only", pattern});
  for (const std::string& pattern : options.skip) add({"--skip", pattern});
  if (options.trace) add({"--trace"});
  if (options.quiet) add({"--quiet"});
  if (options.format == Format::kJson) add({"--format", "json"});
  if (options.format == Format::kJunit) add({"--format", "junit"});
  if (!options.htmlReport.empty()) add({"--report", options.htmlReport});
  // The plug-in goes last, after every option.
  add({options.plugin});
  return arguments;
}

// Lists catalog::kScenarios for the --scenario line, with a note on choosing one member for each
// scenario that has members, and word-wraps that list into the usage text.
std::string Usage() {
  std::string text = "run only this scenario (repeatable):";
  for (const catalog::ScenarioEntry& scenario : catalog::kScenarios) {
    std::string name(scenario.name);
    // The first name follows the colon after a space and every later one a comma; the first entry
    // is the one whose address is the start of kScenarios.
    text += (&scenario == catalog::kScenarios ? " " : ", ") + name;
    if (!scenario.members.empty())
      text +=
          " (each of its members, or one as " + name + ":" + std::string(scenario.members) + ")";
  }
  // Wrapped as the other options are, in the column after the option.
  const std::string indent(24, ' ');
  std::string wrapped, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // A word moves to a new line when it would pass column 88, counting the 24-column indent: with
    // 59 characters on the line a 4-letter word still fits (24+59+1+4 = 88), but a 5-letter word
    // does not.
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 88) {
      wrapped += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  wrapped += line;
  std::string usage = kUsageText;
  // 9 is the length of "SCENARIOS". The first wrapped line lands where the placeholder stood,
  // after the option name, and each later line begins with the indent.
  usage.replace(usage.find("SCENARIOS"), 9, wrapped);
  return usage;
}

// replace_extension swaps only the last extension: "plugins/foo.dll" gives
// "plugins/foo.expect.json", and "foo", which has none, gives "foo.expect.json".
std::string ExpectationsBeside(const std::string& plugin) {
  std::filesystem::path beside = plugin;
  beside.replace_extension(".expect.json");
  return beside.string();
}

// Picks the file: --expect when given, else the file beside the plug-in, else the --write-expect
// target; when neither found file exists, nothing changes. A file given with --expect must name
// the --class given or this throws, while a file found without --expect that names another class
// is ignored. expectFile ends up empty whenever --write-expect is set.
void ResolveExpectations(Options& options) {
  bool given = !options.expectFile.empty();
  std::string path = options.expectFile;
  if (!given) {
    path = ExpectationsBeside(options.plugin);
    // Rewriting its expectations, the file to be replaced names the component's class.
    if (!std::filesystem::exists(path)) path = options.writeExpectFile;
    if (path.empty() || !std::filesystem::exists(path)) return;
  }
  std::vector<hostsim::ComponentExpectations> classes;
  try {
    classes = hostsim::ReadClassExpectations(path);
  } catch (const hostsim::ExpectationsError& error) {
    // The file to be replaced may be what needs replacing.
    if (path == options.writeExpectFile) return;
    throw std::invalid_argument(error.what());
  }
  if (classes.size() > 1) {
    // Several classes: each in turn, or the one --class names.
    bool found = false;
    std::string named;
    for (const hostsim::ComponentExpectations& one : classes) {
      const std::string text = hostsim::ToText(*one.classId);
      // Each class is listed only when --class was not given; with --class, classes is left as it
      // was.
      if (options.classId.empty()) options.classes.push_back(text);
      found = found || (!options.classId.empty() &&
                        *one.classId == hostsim::FromText(options.classId.c_str()));
      named += (named.empty() ? "" : ", ") + text;
    }
    // Example: a file naming classes A and B, with --class C, throws "… names the classes A, B,
    // not C" when given with --expect; when it was found beside the plug-in it is dropped and
    // expectFile stays empty.
    if (!options.classId.empty() && !found) {
      if (!given) return;
      throw std::invalid_argument(path + " names the classes " + named + ", not " +
                                  options.classId);
    }
    options.expectFile = options.writeExpectFile.empty() ? path : "";
    return;
  }
  const hostsim::ComponentExpectations& expectations = classes.front();
  // A file that names no class fits any --class, and when no --class was given it leaves classId
  // empty.
  std::string named = expectations.classId ? hostsim::ToText(*expectations.classId) : "";
  if (options.classId.empty()) {
    options.classId = named;
  } else if (expectations.classId &&
             !(*expectations.classId == hostsim::FromText(options.classId.c_str()))) {
    // Expectations beside the plug-in are for another of its classes: no answers to check.
    if (!given) return;
    throw std::invalid_argument(path + " names the class " + named + ", not " + options.classId);
  }
  // --write-expect records the answers the component gives now: the file it replaces, or
  // a copy of it, names the class and nothing more.
  options.expectFile = options.writeExpectFile.empty() ? path : "";
}

// Only a run over two or more classes tags scenario names, with the first 8 characters of the
// class in lowercase: "conversation" and "1A2B3C4D-…" give "conversation@1a2b3c4d". Otherwise the
// name comes back unchanged, so single-class ids keep their form.
std::string ScenarioOfClass(const Options& options, const std::string& scenario,
                            const std::string& classId) {
  if (options.classes.size() < 2) return scenario;
  std::string digits = classId.substr(0, 8);
  for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scenario + "@" + digits;
}

// Undoes ScenarioOfClass at the last '@': "conversation@1a2b3c4d" gives {"conversation",
// "1a2b3c4d"}, and a name without '@' gives the name and an empty string.
std::pair<std::string, std::string> SplitScenarioOfClass(const std::string& name) {
  const size_t at = name.rfind('@');
  if (at == std::string::npos) return {name, ""};
  return {name.substr(0, at), name.substr(at + 1)};
}

// The child's line begins "--child SCENARIO", followed by RunArguments of a copy with presentation
// and selection reset. The child therefore runs once, reports every check in plain text and writes
// no HTML report, and it is never run in-process.
std::vector<std::string> ChildArguments(const Options& options, const std::string& scenario,
                                        uint64_t seed) {
  // Presentation and the choice of scenarios stay with the parent.
  Options child = options;
  child.scenarios.clear();
  child.repeat = 1;
  child.trace = false;
  child.format = Format::kText;
  child.htmlReport.clear();
  child.only.clear();
  child.skip.clear();
  child.quiet = false;
  child.inProcess = false;
  std::vector<std::string> arguments{"--child", scenario};
  for (const std::string& argument : RunArguments(child, seed)) arguments.push_back(argument);
  return arguments;
}

}  // namespace mchost
