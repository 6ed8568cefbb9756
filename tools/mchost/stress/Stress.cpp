#include "tools/mchost/stress/Stress.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/loading/FreedObjectGate.h"
#include "hostsim/loading/PluginLoader.h"
#include "hostsim/stress/ConversationRun.h"
#include "hostsim/stress/ConversationSteps.h"
#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/cli/CheckId.h"
#include "tools/mchost/reports/RepeatedOutput.h"
#include "tools/mchost/reports/Report.h"

namespace mchost {
namespace {

// At most this many children try shorter conversations after a crash or a hang.
constexpr int kShrinkRuns = 300;

// The run's two checks, each named like the scenarios' checks.
const catalog::CheckKey kHolds = "holds-against-model";
const catalog::CheckKey kEnds = "runs-to-its-end";

std::string StressId(const catalog::CheckKey& key) {
  return CheckId("stress", "conversation", key.Id());
}

hostsim::Guid ComponentClass(const Options& options) {
  return options.classId.empty() ? hostsim::kCLSID_Modeler
                                 : hostsim::FromText(options.classId.c_str());
}

std::vector<uint8_t> FirstSteps(const std::vector<uint8_t>& bytes, size_t steps) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(bytes.size(), steps * hostsim::kStepBytes))};
}

void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How a child names each host call as it begins, and each step as it ends.
constexpr const char* kCalling = "calling ";
constexpr std::string_view kStep = "step ";

// What a child does with the conversation it is given. Every child describes each step
// as it ends and each host call as it begins, so that a crash or a hang names its call.
enum class Replay { kCheck, kShrink };

// A conversation held in a child process.
struct ChildConversation {
  enum class End { kPassed, kFailed, kCrashed, kHung };
  End end = End::kCrashed;
  size_t step = 0;                 // the failing step, when it failed
  bool shrunk = false;             // whether the child shrank the failing conversation
  std::string failure;             // what failed, or how the child ended (and in which call)
  std::vector<std::string> steps;  // how the child described each step that ended
  std::string call;                // the host call that began last, in a step that did not end

  // How many of the conversation's first steps take part in how it ended: those up to
  // the failing one, or up to the one under way when it crashed or hung (the child saw
  // those before it end).
  size_t StepsTakingPart() const { return end == End::kFailed ? step + 1 : steps.size() + 1; }
};

class ConversationChildren {
 public:
  explicit ConversationChildren(const Options& options)
      : options_(options),
        file_(std::filesystem::temp_directory_path() /
              ("mchost-stress-" + std::to_string(std::random_device{}()) + ".bin")) {}
  ~ConversationChildren() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    std::filesystem::remove(file_.string() + ".plugin", ignored);
  }
  ConversationChildren(const ConversationChildren&) = delete;
  ConversationChildren& operator=(const ConversationChildren&) = delete;

  // With Replay::kShrink a child whose conversation fails a check shrinks it in its own
  // process and leaves the shrunk conversation for Shrunk().
  ChildConversation Run(const std::vector<uint8_t>& bytes, Replay replay) {
    Write(file_, bytes);
    std::vector<std::string> arguments{"--stress-replay", file_.string()};
    if (replay == Replay::kShrink) arguments.push_back("--stress-shrink");
    arguments.push_back("--trace");
    if (!options_.classId.empty()) arguments.insert(arguments.end(), {"--class", options_.classId});
    if (!options_.expectFile.empty())
      arguments.insert(arguments.end(), {"--expect", options_.expectFile});
    arguments.push_back(options_.plugin);
    // A step takes microseconds; the watchdog allows a millisecond each on top of the
    // scenario's time, and minutes more for a child that shrinks.
    const unsigned timeoutMs = options_.timeoutMs +
                               static_cast<unsigned>(hostsim::StepCount(bytes)) +
                               (replay == Replay::kShrink ? 600000u : 0u);
    // Each step that ends starts the watchdog's wait afresh.
    const ChildResult child =
        RunChild(SelfPath(), arguments, timeoutMs,
                 [](const std::string& line) { return line.starts_with(kStep); });
    errors_.Add(child.errors, runs_++);
    ChildConversation outcome;
    for (const std::string& line : child.lines)
      if (line.starts_with(kStep)) {
        outcome.steps.push_back(line);
        outcome.call.clear();
      } else if (line.starts_with(kCalling)) {
        outcome.call = line.substr(std::string_view(kCalling).size());
      }
    // The child's verdict comes first; a child that shrinks goes on and ends with
    // "shrunk", unless a shorter conversation crashes or hangs it meanwhile.
    const auto verdict = std::find_if(
        child.lines.begin(), child.lines.end(),
        [](const std::string& line) { return line == "passed" || line.starts_with("failed "); });
    const bool exited = child.end == ChildResult::End::kExited;
    if (verdict != child.lines.end() && verdict->starts_with("failed ")) {
      outcome.end = ChildConversation::End::kFailed;
      const size_t space = verdict->find(' ', 7);
      outcome.step = std::stoull(verdict->substr(7, space - 7));
      outcome.failure = verdict->substr(space + 1);
      outcome.shrunk =
          exited && std::find(verdict, child.lines.end(), "shrunk") != child.lines.end();
    } else if (verdict != child.lines.end() && exited) {
      outcome.end = ChildConversation::End::kPassed;
    } else {
      outcome.end = child.end == ChildResult::End::kTimedOut ? ChildConversation::End::kHung
                                                             : ChildConversation::End::kCrashed;
      outcome.failure = child.Describe(timeoutMs);
      if (!outcome.call.empty()) outcome.failure += " during " + outcome.call;
    }
    return outcome;
  }

  std::vector<uint8_t> Shrunk() const { return Read(file_); }

  // What the children wrote on standard error, each kind once with how many wrote it;
  // empty when none wrote anything.
  std::string ErrorOutput() const {
    std::string text;
    for (const RepeatedOutput::Kind& kind : errors_.Kinds()) {
      // "×59", as wide as three characters.
      const std::string count = "\u00d7" + std::to_string(kind.sources.size());
      const std::string under(count.size() - 1, ' ');
      for (size_t i = 0; i < kind.lines.size(); ++i)
        text += "  " + (i ? under : count) + "  " + kind.lines[i] + "\n";
    }
    return text.empty() ? text : "standard error of the children, each once:\n" + text;
  }

 private:
  const Options& options_;
  std::filesystem::path file_;
  RepeatedOutput errors_{RepeatedOutput::Compare::kButNumbers};
  size_t runs_ = 0;
};

int ExitOf(ChildConversation::End end) {
  switch (end) {
    case ChildConversation::End::kPassed:
      return kExitPassed;
    case ChildConversation::End::kFailed:
      return kExitChecksFailed;
    case ChildConversation::End::kCrashed:
      return kExitCrashed;
    case ChildConversation::End::kHung:
      break;
  }
  return kExitHung;
}

}  // namespace

int RunStress(const Options& options) {
  const uint64_t seed =
      options.seed
          ? *options.seed
          : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                1000000007u;
  std::cout << "mchost --stress " << options.stress << " --seed " << seed << ": " << options.plugin
            << "\n"
            << std::flush;
  std::vector<uint8_t> bytes = hostsim::RandomConversation(seed, options.stress);
  ConversationChildren children(options);
  // A failed check is shrunk in a child of its own, whose watchdog allows for that.
  ChildConversation first = children.Run(bytes, Replay::kCheck);
  if (first.end == ChildConversation::End::kFailed) first = children.Run(bytes, Replay::kShrink);
  if (first.end == ChildConversation::End::kPassed) {
    std::cout << "OK    " << StressId(kEnds) << "\n"
              << "OK    " << StressId(kHolds) << "\n"
              << children.ErrorOutput() << "passed: " << options.stress
              << " steps held against the model\n";
    return kExitPassed;
  }
  if (first.end == ChildConversation::End::kFailed)
    std::cout << "OK    " << StressId(kEnds) << "\n"
              << "FAIL  " << StressId(kHolds) << ": step " << first.step << ": " << first.failure
              << "\n"
              << std::flush;
  else
    std::cout << "FAIL  " << StressId(kEnds) << ": " << first.failure << "\n" << std::flush;

  if (first.shrunk) {
    bytes = children.Shrunk();
  } else {
    // The shortest failing beginning, shrunk with each try in a child (as is a failed
    // check whose shrinking in its child met a crash or a hang). The steps after those
    // taking part are dropped; a crash or a hang drops them when the beginning up to its
    // step ends so again (else the beginning is searched for, halving).
    size_t passing = 0, failing = hostsim::StepCount(bytes);
    const size_t taking = first.StepsTakingPart();
    if (first.end == ChildConversation::End::kFailed ||
        (taking < failing &&
         children.Run(FirstSteps(bytes, taking), Replay::kCheck).end == first.end)) {
      failing = taking;
      passing = taking - 1;
    }
    while (failing - passing > 1) {
      const size_t middle = passing + (failing - passing) / 2;
      const ChildConversation tried = children.Run(FirstSteps(bytes, middle), Replay::kCheck);
      (tried.end == first.end ? failing : passing) = middle;
    }
    int runs = 0;
    bytes = hostsim::ShrinkConversation(
        FirstSteps(bytes, failing),
        [&](const std::vector<uint8_t>& candidate) -> std::optional<size_t> {
          if (++runs > kShrinkRuns) return std::nullopt;
          const ChildConversation tried = children.Run(candidate, Replay::kCheck);
          if (tried.end != first.end) return std::nullopt;
          return tried.StepsTakingPart();
        });
  }

  const ChildConversation shrunk = children.Run(bytes, Replay::kCheck);
  std::cout << "shrunk to " << hostsim::StepCount(bytes) << " steps; the host did:\n";
  for (const std::string& step : shrunk.steps) std::cout << "  " << step << "\n";
  const bool stopped =
      shrunk.end == ChildConversation::End::kCrashed || shrunk.end == ChildConversation::End::kHung;
  if (stopped)
    std::cout << "  step " << shrunk.steps.size() << ": "
              << (shrunk.call.empty() ? "the plug-in never answered"
                                      : "the plug-in never answered " + shrunk.call)
              << "\n";
  const std::string& failure = shrunk.end == first.end ? shrunk.failure : first.failure;
  std::cout << "and it fails with: " << failure << "\n"
            << children.ErrorOutput() << "repeat with: mchost --stress " << options.stress
            << " --seed " << seed << (options.classId.empty() ? "" : " --class " + options.classId)
            << (options.expectFile.empty() ? "" : " --expect " + options.expectFile) << " "
            << options.plugin << "\n";
  return ExitOf(first.end);
}

int ReplayConversation(const Options& options) {
  const std::vector<uint8_t> bytes = Read(options.stressReplay);
  // Read and found sound by the parent already.
  std::optional<hostsim::ComponentExpectations> expectations;
  if (!options.expectFile.empty())
    expectations = hostsim::ReadExpectations(options.expectFile, ComponentClass(options));
  const hostsim::ComponentExpectations* expected = expectations ? &*expectations : nullptr;
  // The step under way: the one after the last that ended.
  size_t underWay = 0;
  const std::function<void(size_t, const std::string&)> describe = [&](size_t step,
                                                                       const std::string& what) {
    underWay = step + 1;
    // Each line as it goes, so that a crash leaves the steps before it.
    if (options.trace) std::cout << kStep << step << ": " << what << std::endl;
  };
  std::string lastCall;
  const std::function<void(const std::string&)> calling = [&](const std::string& call) {
    lastCall = call;
    if (options.trace) std::cout << kCalling << call << std::endl;
  };
  // A call into an object the module already freed is not made: the conversation fails
  // there, in the step under way, and the child ends at once (its shrinking goes on in
  // further children).
  hostsim::OnFreedObjectCall([&](const std::string& failure) {
    if (options.trace) std::cout << kStep << underWay << ": " << lastCall << ", not made\n";
    std::cout << "failed " << underWay << " " << failure << std::endl;
    std::_Exit(kExitChecksFailed);
  });
  const hostsim::ConversationOutcome outcome = hostsim::RunConversation(
      options.plugin, ComponentClass(options), expected, bytes, describe, true, calling);
  if (outcome.passed)
    std::cout << "passed" << std::endl;
  else
    std::cout << "failed " << outcome.step << " " << outcome.failure << std::endl;
  if (!outcome.passed && options.stressShrink) {
    // Every try loads the plug-in afresh. A copy of it stays loaded meanwhile, so that
    // the libraries it uses are not loaded again for each try.
    const std::filesystem::path copy = options.stressReplay + ".plugin";
    std::filesystem::copy_file(options.plugin, copy,
                               std::filesystem::copy_options::overwrite_existing);
    const hostsim::PluginLoader pinned(copy.string());
    // The steps after the failing one take no part in it.
    Write(options.stressReplay,
          hostsim::ShrinkConversation(
              FirstSteps(bytes, outcome.step + 1),
              [&](const std::vector<uint8_t>& candidate) -> std::optional<size_t> {
                const hostsim::ConversationOutcome tried = hostsim::RunConversation(
                    options.plugin, ComponentClass(options), expected, candidate);
                if (tried.passed) return std::nullopt;
                return tried.step + 1;
              }));
    std::cout << "shrunk" << std::endl;
  }
  if (outcome.passed) return kExitPassed;
  // A failed conversation leaves the module where it failed: unloaded without its
  // clean-up, its objects given back by no one. What it still held then is the harness's
  // abandonment, not a leak of the plug-in, whose faults the verdict names: the child
  // leaves without the leak check that a sanitizer makes at exit.
  std::cout.flush();
  std::_Exit(kExitChecksFailed);
}

}  // namespace mchost
