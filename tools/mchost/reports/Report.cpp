/*
 * Turns a child process's output into a ScenarioReport, and renders the collected run as text,
 * JSON and the parts the other formats share. FromChild decodes the child's lines into events and
 * a stack. When the child did not reach its end cleanly, it appends one failing check that stands
 * for the crash or hang, and StopCheck later finds that check. Report::Add removes the checks the
 * options do not select, so every count, exit code and rendering reads only the selected checks.
 * Text and Repeats use RepeatedOutput so that standard error and stacks shared by several
 * scenarios are printed once.
 */
#include "tools/mchost/reports/Report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ResultCodes.h"
#include "tools/mchost/catalog/Catalog.h"
#include "tools/mchost/cli/CheckId.h"
#include "tools/mchost/reports/RepeatedOutput.h"

namespace mchost {

// Gives the outcome's name as shown in the text, JSON and HTML reports, or an empty string for a
// value outside the enum.
const char* OutcomeName(ScenarioReport::Outcome outcome) {
  switch (outcome) {
    case ScenarioReport::Outcome::kCompleted:
      return "completed";
    case ScenarioReport::Outcome::kNotBound:
      return "not bound";
    case ScenarioReport::Outcome::kCrashed:
      return "crashed";
    case ScenarioReport::Outcome::kHung:
      return "hung";
  }
  return "";
}

namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Calls on "host" read "host: Operation"; any other call reads "object.Operation", with the detail
// after a space when there is one.
std::string CallText(const Event& call) {
  std::string text =
      call.object == "host" ? "host: " + call.operation : call.object + "." + call.operation;
  return call.detail.empty() ? text : text + " " + call.detail;
}

// Needs at least one frame, because the first frame's pass writes the opening bracket. Json calls
// this only for a non-empty stack.
std::string StackJson(const std::vector<StackFrame>& stack) {
  std::string json;
  for (const StackFrame& frame : stack)
    json += std::string(json.empty() ? "[" : ",") + "{\"module\":" + JsonString(frame.module) +
            ",\"offset\":" + std::to_string(frame.offset) +
            ",\"function\":" + JsonString(frame.function) + ",\"file\":" + JsonString(frame.file) +
            ",\"line\":" + std::to_string(frame.line) + "}";
  return json + "]";
}

// The frames of a stack, a line each, as the text report prints them.
std::string StackText(const std::vector<StackFrame>& stack) {
  // The eight-space indent places frames under the check lines of the text report.
  std::string text;
  for (size_t i = 0; i < stack.size(); ++i)
    text += "        #" + std::to_string(i) + " " + DescribeFrame(stack[i]) + "\n";
  return text;
}

// "1 line", "2 lines".
std::string Lines(size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The frames of a stack, one line each, as RepeatedOutput compares them.
std::vector<std::string> StackLines(const std::vector<StackFrame>& stack) {
  // One DescribeFrame line per frame. Stacks are compared exactly, so two stacks are the same kind
  // only when every described frame matches.
  std::vector<std::string> lines;
  for (const StackFrame& frame : stack) lines.push_back(DescribeFrame(frame));
  return lines;
}

// The C++ runtime's function behind every table slot of an abstract operation.
constexpr const char* kAbstractCallHandler = "__cxa_pure_virtual";

}  // namespace

// Keeps the lines in the order the child wrote them. Frames go to the stack, the end marker only
// sets a flag, and every other decoded event is kept.
ScenarioReport ScenarioReport::FromChild(std::string name, unsigned run, uint64_t seed,
                                         const ChildResult& child, unsigned timeoutMs) {
  ScenarioReport report;
  report.name = std::move(name);
  report.run = run;
  report.seed = seed;
  report.errorOutput = child.errors;
  bool done = false;
  bool unbound = false;
  std::string lastHostCall;
  for (const std::string& line : child.lines) {
    std::optional<Event> event = Decode(line);
    // Lines that do not decode are dropped without a trace.
    if (!event) continue;
    done = done || event->kind == Event::Kind::kDone;
    unbound = unbound || event->kind == Event::Kind::kUnbound;
    // Only top-level calls are remembered, so a stop can be reported as happening during the last
    // call the host made.
    if (event->kind == Event::Kind::kCall && event->depth == 0) lastHostCall = CallText(*event);
    // Decoded check ids are qualified with the scenario name and group, so option selection can
    // match them.
    if (event->kind == Event::Kind::kCheck)
      event->id = CheckId(report.name, event->group, event->id);
    if (event->kind == Event::Kind::kFrame)
      report.stack.push_back({.module = event->module,
                              .offset = event->offset,
                              .returnAddress = event->returnAddress});
    else if (event->kind != Event::Kind::kDone)
      report.events.push_back(std::move(*event));
  }
  bool exitedCleanly = child.end == ChildResult::End::kExited && child.code == 0;
  // A child that reported an unbound class and exited with code 0 is "not bound", even without the
  // end marker, and gets no stop check.
  if (unbound && exitedCleanly) {
    report.outcome = Outcome::kNotBound;
  } else if (!done || !exitedCleanly) {
    bool hung = child.end == ChildResult::End::kTimedOut;
    report.outcome = hung ? Outcome::kHung : Outcome::kCrashed;
    report.stack = UpToHost(report.stack, SelfPath());
    // The search below reads each frame's function, so it has to come after Symbolize.
    Symbolize(report.stack);
    std::string actual = child.Describe(timeoutMs);
    // For example, the actual text becomes the child's description followed by " during host:
    // Load".
    if (!lastHostCall.empty()) actual += " during " + lastHostCall;
    // The C++ runtime's handler of a call of an abstract operation is reached through a
    // table slot of an object under or after its destruction.
    if (std::any_of(report.stack.begin(), report.stack.end(), [](const StackFrame& frame) {
          return frame.function.starts_with(kAbstractCallHandler);
        }))
      actual += std::string(": ") + hostsim::kAbstractCallMeaning +
                " (an operation of it was called through its table during or after its "
                "destruction, and reached the runtime's handler of abstract operations, " +
                kAbstractCallHandler + ")";
    // Appended as the last event, which is where StopCheck, searching from the end, finds it.
    Event stop = hung
                     ? Event::Check(false, "the plug-in answers every host call in time",
                                    "an answer within " + std::to_string(timeoutMs) + " ms", actual,
                                    "outcome", "", catalog::CheckKey("answers-in-time").Id())
                     : Event::Check(false, "the plug-in runs the scenario without crashing",
                                    "the scenario's end", actual, "outcome", "",
                                    catalog::CheckKey("no-crash").Id());
    // Qualified like the decoded checks, so --only and --skip, applied in Add, treat it the same
    // way.
    stop.id = CheckId(report.name, stop.group, stop.id);
    report.events.push_back(std::move(stop));
  }
  return report;
}

const Event* ScenarioReport::StopCheck() const {
  // Only crashed and hung scenarios have a stop check. For them it is the last check among the
  // events.
  if (outcome != Outcome::kCrashed && outcome != Outcome::kHung) return nullptr;
  for (auto event = events.rbegin(); event != events.rend(); ++event)
    if (event->kind == Event::Kind::kCheck) return &*event;
  return nullptr;
}

Report::Report(const Options& options, RunHead head, bool colour)
    : options_(options), head_(std::move(head)), colour_(colour) {}

void Report::Add(ScenarioReport scenario) {
  // Unselected checks are removed before the scenario is stored; notes, calls and answers are
  // kept.
  std::erase_if(scenario.events, [this](const Event& event) {
    return event.kind == Event::Kind::kCheck && !Selected(options_, event.id);
  });
  scenarios_.push_back(std::move(scenario));
}

int Report::Passed() const {
  int passed = 0;
  for (const ScenarioReport& scenario : scenarios_)
    for (const Event& event : scenario.events)
      passed += event.kind == Event::Kind::kCheck && event.ok;
  return passed;
}

// Counts whatever Event::Failed() reports, summed over every stored scenario.
int Report::Failed() const {
  int failed = 0;
  for (const ScenarioReport& scenario : scenarios_)
    for (const Event& event : scenario.events) failed += event.Failed();
  return failed;
}

int Report::Exit() const {
  auto any = [this](ScenarioReport::Outcome outcome) {
    for (const ScenarioReport& scenario : scenarios_)
      if (scenario.outcome == outcome) return true;
    return false;
  };
  // The most severe outcome decides.
  if (any(ScenarioReport::Outcome::kNotBound)) return kExitNotBound;
  if (any(ScenarioReport::Outcome::kCrashed)) return kExitCrashed;
  if (any(ScenarioReport::Outcome::kHung)) return kExitHung;
  // With no scenario not bound, crashed or hung, the code depends only on whether any check
  // failed.
  return Failed() ? kExitChecksFailed : kExitPassed;
}

// Wraps the text in an ANSI SGR sequence with the given parameters and a reset afterwards. With
// colour off, the text is returned unchanged.
std::string Report::Paint(const char* colour, const std::string& text) const {
  return colour_ ? std::string("\033[") + colour + "m" + text + "\033[0m" : text;
}

// An empty hash, which FileSha256 gives for an unreadable file, is printed as "unknown
// (unreadable)". Warnings are painted only when there are any.
std::string Report::Header() const {
  return "mchost " + head_.version + ": " + head_.plugin + "\n" + "plug-in sha256 " +
         (head_.sha256.empty() ? "unknown (unreadable)" : head_.sha256) + "\nseed " +
         std::to_string(head_.seed) + "; repeat with: " + head_.Command() + "\n" + Classes() +
         (Warnings().empty() ? "" : Paint("33", Warnings()));
}

std::string Report::Classes() const {
  // Without a --classes list, one class is validated: the --class value, or the modeler when
  // --class is empty.
  if (options_.classes.empty())
    return "class validated: " +
           (options_.classId.empty()
                ? hostsim::ToText(hostsim::kCLSID_Modeler) + ", the framework's modeler"
                : options_.classId) +
           "\n";
  std::string list;
  for (const std::string& classId : options_.classes)
    list += (list.empty() ? "" : ", ") + classId + " (" +
            ScenarioOfClass(options_, "", classId).substr(1) + ")";
  return std::to_string(options_.classes.size()) + " classes validated, each in turn: " + list +
         "\n";
}

std::string Report::Warnings() const {
  // Giving an expectations file, or asking for one to be written, silences the warning.
  if (!options_.expectFile.empty() || !options_.writeExpectFile.empty()) return {};
  std::string validated = options_.classId.empty() ? hostsim::ToText(hostsim::kCLSID_Modeler) +
                                                         ", the framework's modeler (no --class)"
                                                   : options_.classId;
  return "warning: no expectations file: none given with --expect, none at " +
         ExpectationsBeside(options_.plugin) + " that names the class validated, " + validated +
         "; the component's answers are noted, not checked (write them with --write-expect)\n";
}

// A scenario's block. Calls and answers appear only with trace, with calls indented two spaces per
// depth. Repeated standard error and stacks are printed as back-references to the scenario that
// first had them.
std::string Report::Text(const ScenarioReport& scenario) const {
  std::string text = "\n[" + Title(scenario) + "]\n";
  for (const Event& event : scenario.events) {
    switch (event.kind) {
      case Event::Kind::kCall:
        if (options_.trace)
          text +=
              Paint("2", "        " + std::string(2 * event.depth, ' ') + CallText(event)) + "\n";
        break;
      case Event::Kind::kCheck:
        if (event.ok)
          text += "  " + Paint("32", "OK  ") + "  " + event.what + ": " + event.actual + "\n";
        else if (!event.cause.empty())
          text += "  " + Paint("33", "then") + "  " + event.what + ": expected " + event.expected +
                  ", actual " + event.actual + ", because \"" + event.cause + "\" failed\n";
        else
          text += "  " + Paint("31;1", "FAIL") + "  " + event.what + ": expected " +
                  event.expected + ", actual " + event.actual + "\n";
        break;
      case Event::Kind::kNote:
        text += "  " + Paint("33", "note") + "  " + event.text + "\n";
        break;
      case Event::Kind::kAnswer:
        if (options_.trace) text += Paint("2", "        <- " + event.text) + "\n";
        break;
      case Event::Kind::kUnbound:
        text += "  " + Paint("31;1", "not bound") + "  " + event.text + "\n";
        break;
      case Event::Kind::kDone:
      case Event::Kind::kFrame:
        break;
    }
  }
  // The scenarios up to this one, by the kinds of their standard error and stacks.
  RepeatedOutput errors(RepeatedOutput::Compare::kButNumbers);
  RepeatedOutput stacks(RepeatedOutput::Compare::kExactly);
  // The scenario is located by address, so it must be an element of scenarios_. The loop replays
  // the earlier scenarios to learn which kinds they have already shown.
  size_t index = 0;
  while (index < scenarios_.size() && &scenarios_[index] != &scenario) {
    errors.Add(scenarios_[index].errorOutput, index);
    stacks.Add(StackLines(scenarios_[index].stack), index);
    ++index;
  }
  const size_t errorKind = errors.Add(scenario.errorOutput, index);
  // If an earlier scenario already had this standard error (numbers aside), only a reference is
  // printed, for example: the same 4 lines as in [load]. Empty standard error falls into the else
  // branch and prints nothing.
  if (errorKind < errors.Kinds().size() && errors.Kinds()[errorKind].sources.front() != index) {
    text += "  " + Paint("33", "stderr") + "  the same " + Lines(scenario.errorOutput.size()) +
            " as in [" + Title(scenarios_[errors.Kinds()[errorKind].sources.front()]) + "]\n";
  } else {
    for (const std::string& line : scenario.errorOutput)
      text += "  " + Paint("33", "stderr") + "  " + line + "\n";
  }
  const size_t stackKind = stacks.Add(StackLines(scenario.stack), index);
  // Same as above, for stacks compared exactly. An empty stack makes StackText print nothing.
  if (stackKind < stacks.Kinds().size() && stacks.Kinds()[stackKind].sources.front() != index)
    return text + "        the same stack as in [" +
           Title(scenarios_[stacks.Kinds()[stackKind].sources.front()]) + "]\n";
  return text + StackText(scenario.stack);
}

// With printedAbove, Text has already shown each scenario's output, so this only summarizes the
// standard error and stacks shared by several scenarios. Without it, each kind of standard error
// is printed once here, together with where it came from.
std::string Report::Repeats(bool printedAbove) const {
  RepeatedOutput errors(RepeatedOutput::Compare::kButNumbers);
  RepeatedOutput stacks(RepeatedOutput::Compare::kExactly);
  for (size_t s = 0; s < scenarios_.size(); ++s) {
    errors.Add(scenarios_[s].errorOutput, s);
    stacks.Add(StackLines(scenarios_[s].stack), s);
  }
  // "in 5 scenarios: conversation, load, ..."
  auto where = [this](const RepeatedOutput::Kind& kind) {
    std::string names;
    for (size_t source : kind.sources)
      names += (names.empty() ? "" : ", ") + Title(scenarios_[source]);
    return "in " + std::to_string(kind.sources.size()) + " scenarios: " + names;
  };
  std::string text;
  for (const RepeatedOutput::Kind& kind : errors.Kinds()) {
    if (!printedAbove) {
      text += "  standard error " +
              (kind.sources.size() > 1 ? where(kind)
                                       : "in [" + Title(scenarios_[kind.sources.front()]) + "]") +
              "\n";
      for (const std::string& line : kind.lines)
        text += "  " + Paint("33", "stderr") + "  " + line + "\n";
    } else if (kind.sources.size() > 1) {
      text += "  the standard error of [" + Title(scenarios_[kind.sources.front()]) + "] (" +
              Lines(kind.lines.size()) + "), printed " + where(kind) + "\n";
    }
  }
  // Stacks are summarized only with printedAbove; in the other case this function prints none.
  if (printedAbove)
    for (const RepeatedOutput::Kind& kind : stacks.Kinds())
      if (kind.sources.size() > 1)
        text += "  the stack of [" + Title(scenarios_[kind.sources.front()]) + "], printed " +
                where(kind) + "\n";
  // Returns nothing at all, heading included, when there is nothing to tell.
  if (text.empty()) return {};
  return printedAbove ? "\nPrinted once above, the same in several scenarios:\n" + text
                      : "\nWhat the scenarios wrote on standard error:\n" + text;
}

std::string Report::Title(const ScenarioReport& scenario) const {
  // "run N" is added only when the run is repeated, so single runs keep the bare scenario name.
  return options_.repeat > 1 ? scenario.name + " run " + std::to_string(scenario.run)
                             : scenario.name;
}

std::string Report::Verdict() const {
  std::string verdict =
      std::to_string(Passed()) + " checks passed, " + std::to_string(Failed()) + " failed";
  return Paint(Failed() ? "31;1" : "32;1", verdict);
}

// Lists every failed check in order. Ids and scenario names are kept once each, in the order they
// were first seen, for the rerun command.
std::string Report::FailureBlock() const {
  std::string lines;
  std::vector<std::string> ids, names;
  for (const ScenarioReport& scenario : scenarios_)
    for (const Event& event : scenario.events) {
      if (!event.Failed()) continue;
      lines += "  " + Paint("31;1", event.id) + ": expected " + event.expected + ", actual " +
               event.actual + "\n";
      if (std::find(ids.begin(), ids.end(), event.id) == ids.end()) ids.push_back(event.id);
      if (std::find(names.begin(), names.end(), scenario.name) == names.end())
        names.push_back(scenario.name);
    }
  if (ids.empty()) return {};
  // The rerun keeps every other option and the seed, but selects only the failed ids, clears the
  // skips and limits the scenarios to those with failures.
  Options again = options_;
  again.only = ids;
  again.skip.clear();
  again.scenarios = names;
  RunHead rerun = head_;
  rerun.arguments = RunArguments(again, head_.seed);
  return "\nFailed checks:\n" + lines + "Run just these again: " + rerun.Command() + "\n";
}

// Builds one JSON object by string concatenation. Calls and answers are collected, and the "trace"
// key written, only with trace. "stack" and "stderr" appear only when they are non-empty. The
// totals and the exit code come last.
std::string Report::Json() const {
  std::string arguments;
  for (const std::string& argument : head_.arguments)
    arguments += (arguments.empty() ? "" : ",") + JsonString(argument);
  std::string json =
      "{\"mchost\":" + JsonString(head_.version) + ",\"plugin\":" + JsonString(head_.plugin) +
      ",\"sha256\":" + JsonString(head_.sha256) + ",\"seed\":" + std::to_string(head_.seed) +
      ",\"arguments\":[" + arguments + "],\"scenarios\":[";
  for (size_t s = 0; s < scenarios_.size(); ++s) {
    const ScenarioReport& scenario = scenarios_[s];
    std::string checks, calls, notes;
    for (const Event& event : scenario.events) {
      auto append = [](std::string& list, const std::string& item) {
        list += (list.empty() ? "" : ",") + item;
      };
      if (event.kind == Event::Kind::kCheck)
        append(checks, std::string("{\"id\":") + JsonString(event.id) + ",\"ok\":" +
                           (event.ok ? "true" : "false") + ",\"what\":" + JsonString(event.what) +
                           ",\"expected\":" + JsonString(event.expected) +
                           ",\"actual\":" + JsonString(event.actual) +
                           (event.cause.empty() ? "" : ",\"because\":" + JsonString(event.cause)) +
                           "}");
      else if (event.kind == Event::Kind::kCall && options_.trace)
        append(calls, "{\"depth\":" + std::to_string(event.depth) +
                          ",\"object\":" + JsonString(event.object) +
                          ",\"operation\":" + JsonString(event.operation) +
                          ",\"detail\":" + JsonString(event.detail) + "}");
      else if (event.kind == Event::Kind::kAnswer && options_.trace)
        append(calls, "{\"answer\":" + JsonString(event.text) + "}");
      else if (event.kind == Event::Kind::kNote || event.kind == Event::Kind::kUnbound)
        append(notes, JsonString(event.text));
    }
    json += std::string(s ? "," : "") + "{\"name\":" + JsonString(scenario.name) +
            ",\"run\":" + std::to_string(scenario.run) +
            ",\"seed\":" + std::to_string(scenario.seed) +
            ",\"outcome\":" + JsonString(OutcomeName(scenario.outcome)) + ",\"checks\":[" + checks +
            "],\"notes\":[" + notes + "]";
    if (!scenario.stack.empty()) json += ",\"stack\":" + StackJson(scenario.stack);
    if (!scenario.errorOutput.empty()) {
      std::string lines;
      for (const std::string& line : scenario.errorOutput)
        lines += (lines.empty() ? "" : ",") + JsonString(line);
      json += ",\"stderr\":[" + lines + "]";
    }
    if (options_.trace) json += ",\"trace\":[" + calls + "]";
    json += "}";
  }
  json += "],\"passed\":" + std::to_string(Passed()) + ",\"failed\":" + std::to_string(Failed()) +
          ",\"exit\":" + std::to_string(Exit()) + "}";
  return json;
}

}  // namespace mchost
