/*
 * Renders a whole Report as one HTML page. HtmlPage walks the scenarios in order, building a
 * section for each around SequenceDiagram(scenario, prefix). In the same pass it gathers the
 * failed checks into a list that holds each distinct failure once and links it to every place it
 * occurs. The page is assembled last: the inline stylesheet, a single shared arrowhead marker, the
 * verdict, the head table, the failure list, the legend and the sections. A failure's link target
 * comes from FailureAnchor with the scenario's prefix and the failure's zero-based position among
 * that scenario's failed checks, counted in event order.
 */
#include "tools/mchost/reports/HtmlReport.h"

#include <algorithm>
#include <vector>

#include "tools/mchost/reports/MarkupText.h"
#include "tools/mchost/reports/SequenceDiagram.h"

namespace mchost {
namespace {

// The whole stylesheet sits inside the page, so the page needs no other file. The
// .check.failed:target rules enlarge the failed check that a failure link jumps to, and its
// scroll-margin stops the browser from scrolling that mark to the very top, where the sticky
// lifeline names would hide it.
constexpr const char* kStyle = R"(
body { font: 14px system-ui, sans-serif; margin: 1.5em; color: #1f2328; }
h1.passed { color: #1a7f37; } h1.failed { color: #cf222e; }
table.head td { padding: 0 1em 0 0; vertical-align: top; }
table.head td:first-child { color: #656d76; }
p.warning { background: #fff8c5; border-left: 3px solid #bf8700; padding: 0.4em 0.8em; }
code, pre { font: 12px ui-monospace, monospace; }
#failures li { margin: 0.3em 0; } #failures .failure { color: #cf222e; }
pre.stack { background: #fff8f8; border-left: 3px solid #cf222e; padding: 0.4em 0.8em; }
pre.stderr { background: #fff8c5; border-left: 3px solid #bf8700; padding: 0.4em 0.8em; }
.outcome { font-size: 70%; color: #656d76; font-weight: normal; }
.diagram { overflow: auto; max-height: 85vh; border: 1px solid #d0d7de; margin-bottom: 2em; }
.sequence { width: max-content; }
.sequence .names { position: sticky; top: 0; z-index: 1; background: #fffe;
  border-bottom: 1px solid #d0d7de; }
.sequence summary { position: sticky; left: 0; width: max-content; cursor: pointer;
  padding: 0.2em 0.6em; color: #656d76; font-size: 12px; }
.sequence details[open] > summary { color: #1f2328; }
.sequence svg text { font: 11px ui-monospace, monospace; paint-order: stroke;
  stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }
.lifeline line, .lifelines line { stroke: #8c959f; stroke-dasharray: 4 3; }
.lifeline text { font-weight: bold; text-anchor: middle; }
.call line { stroke: #424a53; }
.answer line { stroke: #57606a; stroke-dasharray: 5 3; } .answer text { fill: #57606a; }
.check.ok circle { fill: #1a7f37; }
.check.failed path { stroke: #cf222e; stroke-width: 2.5; }
.check.failed text { fill: #cf222e; font-weight: bold; }
.check.failed { scroll-margin: 30vh 0 0 0; }
.check.failed:target text { font-size: 13px; }
.check.failed:target path { stroke-width: 4; }
.check.consequence path { stroke: #bf8700; stroke-width: 2.5; }
.check.consequence text { fill: #9a6700; }
.note text { fill: #656d76; font-style: italic; }
.block { fill: #54aeff; } .block.kept { fill: #8c959f; } .block.leaked { fill: #cf222e; }
.legend { display: flex; flex-wrap: wrap; gap: 0.3em 1.5em; margin: 1em 0; font-size: 12px;
  color: #424a53; }
.legend .item { display: inline-flex; align-items: center; gap: 0.4em; }
.legend svg { overflow: visible; }
.legend .note text { font: italic 11px ui-monospace, monospace; }
#arrow path { fill: #424a53; }
)";

// The one arrowhead that every diagram's calls use.
constexpr const char* kArrowhead =
    "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\"><defs>"
    "<marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"7\" "
    "markerHeight=\"7\" orient=\"auto-start-reverse\"><path d=\"M0 0L10 5L0 10z\"/></marker>"
    "</defs></svg>\n";

// Every string taken from the report passes through this before it enters the page, so that names,
// messages and stack frames cannot open or close elements.
std::string Escaped(const std::string& text) {
  return MarkupEscaped(text);
}

// Gives an empty string for an empty stack, so callers can concatenate the result unconditionally.
// Frames are numbered from #0, one per line, and the text is escaped as a whole before it is
// wrapped in a pre.stack block.
std::string Stack(const ScenarioReport& scenario) {
  if (scenario.stack.empty()) return {};
  std::string text;
  for (size_t i = 0; i < scenario.stack.size(); ++i)
    text += "#" + std::to_string(i) + " " + DescribeFrame(scenario.stack[i]) + "\n";
  return "<pre class=\"stack\">" + Escaped(text) + "</pre>\n";
}

// What the scenario's child wrote on its standard error.
std::string ErrorOutput(const ScenarioReport& scenario) {
  // With no standard error, not even the "Standard error:" label is written.
  if (scenario.errorOutput.empty()) return {};
  std::string text;
  for (const std::string& line : scenario.errorOutput) text += line + "\n";
  return "<p>Standard error:</p>\n<pre class=\"stderr\">" + Escaped(text) + "</pre>\n";
}

// A two-column table of the run's head. An empty hash, which is what FileSha256 gives for an
// unreadable file, is shown as "unknown (unreadable)". The warning paragraph appears only when
// Warnings() returns text.
std::string Head(const Report& report) {
  const RunHead& head = report.Head();
  // The row name is a literal and is left as it is; only the value is escaped.
  auto row = [](const char* name, const std::string& value) {
    return std::string("<tr><td>") + name + "</td><td><code>" + Escaped(value) +
           "</code></td></tr>\n";
  };
  return "<table class=\"head\">\n" + row("mchost", head.version) + row("plug-in", head.plugin) +
         row("sha256", head.sha256.empty() ? "unknown (unreadable)" : head.sha256) +
         row("seed", std::to_string(head.seed)) + row("repeat with", head.Command()) +
         "</table>\n" +
         (report.Warnings().empty()
              ? std::string()
              : "<p class=\"warning\">" + Escaped(report.Warnings()) + "</p>\n");
}

}  // namespace

// A failure's link needs the scenario's prefix and the failure's position within that scenario, so
// failures are collected in the same loop that builds the sections, rather than in a separate
// pass.
std::string HtmlPage(const Report& report) {
  // The failures, each told once: the same failure with the same stack in several
  // scenarios is one item, linking to its mark in each.
  struct Failure {
    // text holds "what: expected E, actual A"; stack is Stack()'s HTML, and only the scenario's
    // stop check has one; links grows by one anchor for each scenario in which the failure occurs.
    std::string text, stack, links;
  };
  std::vector<Failure> failures;
  std::string sections;
  for (size_t s = 0; s < report.Scenarios().size(); ++s) {
    const ScenarioReport& scenario = report.Scenarios()[s];
    // "s0", "s1" and so on serve both as the section's id and as the namespace for the anchors
    // inside that scenario's diagram.
    std::string prefix = "s" + std::to_string(s);
    std::string title = report.Title(scenario);
    // checks counts every check in the scenario, passed or not. failed counts the failed checks
    // seen so far, and it also serves as the zero-based ordinal handed to FailureAnchor.
    size_t failed = 0, checks = 0;
    for (const Event& event : scenario.events) {
      if (event.kind != Event::Kind::kCheck) continue;
      ++checks;
      if (!event.Failed()) continue;
      Failure failure{event.what + ": expected " + event.expected + ", actual " + event.actual,
                      &event == scenario.StopCheck() ? Stack(scenario) : std::string(), ""};
      // A linear search on text and stack together. For example, the same check failing with the
      // same expected and actual values in both "load" and "conversation" becomes one item with
      // two links.
      auto same = std::find_if(failures.begin(), failures.end(), [&failure](const Failure& seen) {
        return seen.text == failure.text && seen.stack == failure.stack;
      });
      // Inserting at the end returns an iterator to the new element, so the list follows the order
      // in which each failure first appeared.
      if (same == failures.end()) same = failures.insert(failures.end(), failure);
      // Links are separated by commas. The anchor text is the escaped scenario title, so links is
      // already markup and is not escaped again.
      same->links += std::string(same->links.empty() ? "" : ", ") + "<a href=\"#" +
                     FailureAnchor(prefix, failed) + "\">" + Escaped(title) + "</a>";
      // The increment comes after the link is built, so a scenario's first failure links to
      // ordinal 0.
      ++failed;
    }
    // The heading carries the outcome and the two counts. Standard error comes before the diagram,
    // and the diagram sits in a scrolling .diagram box.
    sections += "<section class=\"scenario\" id=\"" + prefix + "\">\n<h2>" + Escaped(title) +
                " <span class=\"outcome\">" + OutcomeName(scenario.outcome) + ", " +
                std::to_string(checks) + " checks, " + std::to_string(failed) +
                " failed</span></h2>\n" + ErrorOutput(scenario) + "<div class=\"diagram\">\n" +
                SequenceDiagram(scenario, prefix) + "</div>\n</section>\n";
  }
  // Each item shows the failure text, then its links, then the stack block when the failure has
  // one.
  std::string list;
  for (const Failure& failure : failures)
    list += "<li><span class=\"failure\">" + Escaped(failure.text) + "</span> in " + failure.links +
            failure.stack + "</li>\n";
  // With no failures, the section says "None." instead of showing an empty list.
  list = list.empty() ? "<p>None.</p>\n" : "<ol>\n" + list + "</ol>\n";
  // The verdict uses the Report's totals over all scenarios, which are the same checks counted in
  // the loop above.
  std::string verdict = std::to_string(report.Passed()) + " checks passed, " +
                        std::to_string(report.Failed()) + " failed";
  // The arrowhead SVG comes right after <body> so that the marker id "arrow" is defined once for
  // every diagram on the page. The h1 class, and so its colour, turns "failed" as soon as any
  // check failed.
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>mchost: " +
         Escaped(verdict) + " — " + Escaped(report.Head().plugin) + "</title>\n<style>" + kStyle +
         "</style>\n</head>\n<body>\n" + kArrowhead + "<h1 class=\"" +
         (report.Failed() ? "failed" : "passed") + "\">" + Escaped(verdict) + "</h1>\n" +
         Head(report) + "<section id=\"failures\">\n<h2>Failures</h2>\n" + list + "</section>\n" +
         SequenceLegend() + sections + "</body>\n</html>\n";
}

}  // namespace mchost
