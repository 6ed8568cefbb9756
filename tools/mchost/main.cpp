// mchost: loads a plug-in of the host, drives its whole life as the host does and
// checks the contract. See Usage() for the command line.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "hostsim/interface/ServiceTable.h"
#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/cli/Options.h"
#include "tools/mchost/cli/PluginPath.h"
#include "tools/mchost/expectations/ExpectationsChanges.h"
#include "tools/mchost/protocol/Protocol.h"
#include "tools/mchost/reports/HtmlReport.h"
#include "tools/mchost/reports/JunitReport.h"
#include "tools/mchost/reports/Report.h"
#include "tools/mchost/scenarios/Scenario.h"
#include "tools/mchost/session/Reporter.h"
#include "tools/mchost/stacks/StackCapture.h"
#include "tools/mchost/stress/Stress.h"

namespace {

using namespace mchost;

bool HasFaults(const Faults& faults) {
  return faults.nullShell || !faults.refused.empty() || !faults.throwing.empty() ||
         faults.noChangeChannel || faults.failAllocation != 0;
}

// A scenario to run, on every class validated or on the one whose first digits
// `classDigits` names ("conversation@7c1d2e3f").
struct Selection {
  Scenario scenario;
  std::string classDigits{};
};

std::vector<Selection> Selected(const Options& options) {
  if (options.scenarios.empty()) {
    std::vector<Selection> all;
    for (const Scenario& scenario : AllScenarios())
      if (!HasFaults(options.faults) || !IsFaultyHost(scenario)) all.push_back({scenario});
    return all;
  }
  std::vector<Selection> selected;
  for (const std::string& given : options.scenarios) {
    const auto [name, classDigits] = SplitScenarioOfClass(given);
    bool found = false;
    // A family's name ("faulty-host") selects each of its scenarios ("faulty-host:...").
    for (const Scenario& scenario : AllScenarios())
      if (name == scenario.name || scenario.name.starts_with(name + ":")) {
        selected.push_back({scenario, classDigits});
        found = true;
      }
    if (!found) throw std::invalid_argument("unknown scenario " + given);
  }
  return selected;
}

// The services named by --refuse and --throw-at must be services of the host.
void CheckServiceNames(const Faults& faults) {
  std::vector<std::string> names = faults.refused;
  names.insert(names.end(), faults.throwing.begin(), faults.throwing.end());
  for (const std::string& name : names) {
    bool known = false;
    std::string all;
    for (const hostsim::ServiceInfo& service : hostsim::kServiceTable) {
      known = known || name == service.name;
      all += std::string(all.empty() ? "" : ", ") + service.name;
    }
    if (!known)
      throw std::invalid_argument("unknown service " + name + "; the host's services are " + all);
  }
}

// Each check id made in the run once, in the order of the run, with its description.
std::string CheckList(const Report& report) {
  std::set<std::string> seen;
  std::string list;
  for (const ScenarioReport& scenario : report.Scenarios())
    for (const Event& event : scenario.events)
      if (event.kind == Event::Kind::kCheck && seen.insert(event.id).second)
        list += event.id + "  " + event.what + "\n";
  return list;
}

// The scenario run in this process, as its child would run it, its events collected.
ChildResult RunHere(const Options& options, const std::string& scenario, uint64_t seed) {
  Options here = ParseOptions(ChildArguments(options, scenario, seed));
  ChildResult result;
  Reporter::CaptureIn(&result.lines);
  RunScenarioHere(here);
  Reporter::CaptureIn(nullptr);
  result.end = ChildResult::End::kExited;
  return result;
}

// --write-expect's file as it was before the run: its time and its classes, when it was
// there.
struct WrittenFile {
  std::optional<std::filesystem::file_time_type> time;
  std::optional<std::vector<hostsim::ComponentExpectations>> classes;
  std::string unreadable;  // why the old content could not be read

  static WrittenFile At(const std::string& path) {
    WrittenFile file;
    std::error_code error;
    auto time = std::filesystem::last_write_time(path, error);
    if (error) return file;
    file.time = time;
    try {
      file.classes = hostsim::ReadClassExpectations(path);
    } catch (const hostsim::ExpectationsError& problem) {
      file.unreadable = problem.what();
    }
    return file;
  }

  // The class of `now` as the file held it, or none.
  std::optional<hostsim::ComponentExpectations> Before(
      const hostsim::ComponentExpectations& now) const {
    if (!classes) return std::nullopt;
    if (classes->size() == 1) return classes->front();
    for (const hostsim::ComponentExpectations& one : *classes)
      if (now.classId && *one.classId == *now.classId) return one;
    return std::nullopt;
  }
};

// Whether a scenario wrote --write-expect's file: its check says so. (The file's time
// cannot: Windows gives it to the second, and a run may write within the second.)
bool AnswersWritten(const Report& report) {
  for (const ScenarioReport& scenario : report.Scenarios())
    for (const Event& event : scenario.events)
      if (event.kind == Event::Kind::kCheck && event.ok && event.id.ends_with(".answers-written"))
        return true;
  return false;
}

// What --write-expect wrote, against the file it replaced: each class's changes.
std::string WriteExpectSummary(const std::string& path, const WrittenFile& before, bool written) {
  WrittenFile after = WrittenFile::At(path);
  if (!written || !after.time)
    return "mchost: --write-expect " + path +
           ": not written (the conversation scenario writes it, when it reaches the "
           "component)\n";
  if (!after.classes) return "mchost: --write-expect " + path + ": " + after.unreadable + "\n";
  std::string changes;
  for (const hostsim::ComponentExpectations& now : *after.classes)
    changes += ExpectationsChanges(before.Before(now), now);
  std::string against = !before.time ? " (a new file)"
                        : !before.unreadable.empty()
                            ? " (the old file was unreadable: " + before.unreadable + ")"
                        : changes.empty() ? ", unchanged"
                                          : ", changed against the old file:";
  return "Expectations written to " + path + against + "\n" +
         (before.classes ? changes : std::string());
}

bool Colour(const Options& options) {
  const char* term = std::getenv("TERM");
  return options.format == Format::kText && OutputIsTerminal() && !std::getenv("NO_COLOR") &&
         !(term && std::string(term) == "dumb");
}

int Validate(const Options& options, const std::vector<Selection>& scenarios, std::ofstream& page) {
  uint64_t seed =
      options.seed
          ? *options.seed
          : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                1000000007u;
  Report report(options, RunHead::Of(options, seed), Colour(options));
  WrittenFile before;
  if (!options.writeExpectFile.empty()) before = WrittenFile::At(options.writeExpectFile);
  // Text as the run goes, unless only the failures, or the list of checks, are wanted.
  bool text = options.format == Format::kText && !options.list;
  bool progress = text && !options.quiet;
  if (progress) std::cout << report.Header() << std::flush;
  bool bound = true;
  // Each class of the expectations in turn, or the one class validated.
  const std::vector<std::string> classes =
      options.classes.empty() ? std::vector<std::string>{options.classId} : options.classes;
  for (unsigned run = 1; run <= options.repeat && bound; ++run) {
    for (const std::string& classId : classes) {
      Options ofClass = options;
      ofClass.classId = classId;
      for (const Selection& selection : scenarios) {
        const std::string& scenario = selection.scenario.name;
        const std::string name = ScenarioOfClass(options, scenario, classId);
        if (!selection.classDigits.empty() && name != scenario + "@" + selection.classDigits)
          continue;
        uint64_t runSeed = seed + run - 1;
        ChildResult child = options.inProcess
                                ? RunHere(ofClass, scenario, runSeed)
                                : RunChild(SelfPath(), ChildArguments(ofClass, scenario, runSeed),
                                           options.timeoutMs, IsEvent);
        report.Add(ScenarioReport::FromChild(name, run, runSeed, child, options.timeoutMs));
        if (progress) std::cout << report.Text(report.Scenarios().back()) << std::flush;
        // Every scenario needs the four entry points; without them there is nothing to run.
        bound = report.Scenarios().back().outcome != ScenarioReport::Outcome::kNotBound;
        if (!bound) break;
      }
      if (!bound) break;
    }
  }
  if (options.list) {
    std::cout << CheckList(report);
    return bound ? kExitPassed : kExitNotBound;
  }
  if (text)
    std::cout << report.Repeats(progress) << report.FailureBlock() << "\n"
              << report.Verdict() << "\n";
  else if (options.format == Format::kJson)
    std::cout << report.Json() << "\n";
  else
    std::cout << JunitXml(report);
  if (page.is_open()) page << HtmlPage(report);
  if (!options.writeExpectFile.empty())
    (text ? std::cout : std::cerr)
        << WriteExpectSummary(options.writeExpectFile, before, AnswersWritten(report));
  return report.Exit();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<Selection> scenarios;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    scenarios = Selected(options);
    CheckServiceNames(options.faults);
    if (options.inProcess && (scenarios.size() != 1 || options.repeat != 1))
      throw std::invalid_argument(
          "--in-process runs one scenario once: give one --scenario NAME (e.g. conversation, "
          "faulty-host:null-shell), without --repeat");
  } catch (const std::invalid_argument& error) {
    std::cerr << "mchost: " << error.what() << " (mchost --help shows the options)\n";
    return kExitUsage;
  }
  if (options.help) {
    std::cout << Usage();
    return kExitPassed;
  }
  if (options.version) {
    std::cout << "mchost " << kVersion << "\n";
    return kExitPassed;
  }
  options.plugin = PluginPath(
      options.plugin,
      (std::filesystem::path(SelfPath()).parent_path() / MCHOST_DEFAULT_PLUGIN).string());
  if (options.plugin.empty()) {
    std::cerr << "mchost: no plug-in given: mchost [options] PLUGIN (mchost --help shows the "
                 "options)\n";
    return kExitUsage;
  }
  if (options.child.empty()) {
    try {
      ResolveExpectations(options);
      if (options.inProcess && options.classes.size() > 1 && scenarios.front().classDigits.empty())
        throw std::invalid_argument("--in-process runs one class: the expectations name " +
                                    std::to_string(options.classes.size()) +
                                    " classes; give one with --class GUID");
    } catch (const std::invalid_argument& error) {
      std::cerr << "mchost: " << error.what() << "\n";
      return kExitUsage;
    }
  }
  if (!options.child.empty()) {
    PrepareChildProcess();
    ReportStackOnCrash();
    return RunScenarioHere(options);
  }
  if (!options.stressReplay.empty()) {
    PrepareChildProcess();
    return ReplayConversation(options);
  }
  if (options.stress) {
    // Each class of the expectations in turn; the run fails with the first that fails.
    for (const std::string& classId : options.classes) {
      Options ofClass = options;
      ofClass.classId = classId;
      if (int exit = RunStress(ofClass); exit != kExitPassed) return exit;
    }
    return options.classes.empty() ? RunStress(options) : kExitPassed;
  }
  // The page's file is opened first, so that a path that cannot be written is a bad
  // command line, not a lost run.
  std::ofstream page;
  if (!options.htmlReport.empty()) {
    page.open(options.htmlReport, std::ios::binary | std::ios::trunc);
    if (!page) {
      std::cerr << "mchost: --report " << options.htmlReport
                << ": cannot write this file: " << std::strerror(errno) << "\n";
      return kExitUsage;
    }
  }
  return Validate(options, scenarios, page);
}
