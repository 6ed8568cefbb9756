#include "tools/mchost/reports/SequenceDiagram.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>

#include "tools/mchost/reports/MarkupText.h"

namespace mchost {
namespace {

constexpr int kColumn = 120;     // between two lifelines
constexpr int kMargin = 60;      // left of the host's lifeline
constexpr int kHeadHeight = 44;  // the lifelines' names, in two staggered rows
constexpr int kRow = 16;
constexpr int kFoldRows = 30;  // a part with more rows than this, all passed, is folded
constexpr int kCharWidth = 7;  // of the labels' 11-pixel monospace font, rounded up
constexpr const char* kHost = "host";
constexpr const char* kMemory = "IShMemoryUtilities";

// The object of the module that a host call goes to: the name the harness gave it, else
// the entry points' module, or the factory or component that the call's name says, with
// its number where the scenario numbers them ("Release(component 2)").
std::string ModuleSide(const Event& hostCall) {
  if (!hostCall.detail.empty()) return hostCall.detail;
  const std::string& what = hostCall.operation;
  if (what.starts_with("MCDll") || what == "unload") return "plug-in";
  if (what.starts_with("IMCClassFactory::")) return "factory";
  static const std::regex kNumbered("\\((component|factory) ([0-9]+)");
  std::smatch numbered;
  if (std::regex_search(what, numbered, kNumbered))
    return numbered[1].str() + " " + numbered[2].str();
  if (what.find("factory") != std::string::npos) return "factory";
  if (what.find("aggregated") != std::string::npos) return "component (aggregated)";
  return "component";
}

struct Row {
  enum class Kind { kCall, kAnswer, kCheck, kNote } kind;
  std::string from, to;  // kCall: lifelines
  std::string text;
  const Event* event;
};

std::string Number(int value) {
  return std::to_string(value);
}

// The text beside a row's arrow or mark.
std::string Label(const Row& row) {
  if (row.kind != Row::Kind::kCheck) return row.text;
  const Event& check = *row.event;
  if (check.ok) return check.what + ": " + check.actual;
  std::string label = check.what + ": expected " + check.expected + ", actual " + check.actual;
  return check.cause.empty() ? label : label + ", because \"" + check.cause + "\" failed";
}

class Diagram {
 public:
  Diagram(const ScenarioReport& scenario, std::string prefix) : prefix_(std::move(prefix)) {
    Lay(scenario);
    Divide();
  }

  std::string Html() const {
    int width = Width();
    std::string html =
        "<div class=\"sequence\">\n<div class=\"names\">" + Names(width) + "</div>\n";
    size_t failures = 0;
    for (const Part& part : parts_) html += PartHtml(part, width, failures);
    return html + "</div>\n";
  }

 private:
  struct Block {
    size_t begin, end, lane;
    bool closed;
    bool kept;  // stays with the host by contract
    std::string address;
  };

  // A run of rows whose checks are of one group: its own SVG, folded when long and all
  // its checks passed.
  struct Part {
    size_t begin, end;
    std::string group;
    int calls = 0, passed = 0, failed = 0, consequences = 0;
  };

  void Lay(const ScenarioReport& scenario) {
    std::vector<std::string> module, host;
    auto see = [](std::vector<std::string>& list, const std::string& name) {
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    std::string active = "plug-in";
    for (const Event& event : scenario.events) {
      switch (event.kind) {
        case Event::Kind::kCall:
          if (event.depth == 0) {
            active = ModuleSide(event);
            see(module, active);
            rows_.push_back({Row::Kind::kCall, kHost, active, event.operation, &event});
          } else {
            see(module, active);
            see(host, event.object);
            std::string text = event.operation + (event.detail.empty() ? "" : " " + event.detail);
            rows_.push_back({Row::Kind::kCall, active, event.object, text, &event});
            if (event.object == kMemory) Track(event, rows_.size() - 1);
          }
          break;
        case Event::Kind::kAnswer:
          rows_.push_back({Row::Kind::kAnswer, active, kHost, event.text, &event});
          break;
        case Event::Kind::kCheck:
          rows_.push_back({Row::Kind::kCheck, kHost, kHost, event.what, &event});
          break;
        case Event::Kind::kNote:
        case Event::Kind::kUnbound:
          rows_.push_back({Row::Kind::kNote, kHost, kHost, event.text, &event});
          if (event.text.find(kStaysWithHost) != std::string::npos)
            for (auto& [address, block] : open_) block.kept = true;
          break;
        case Event::Kind::kDone:
        case Event::Kind::kFrame:
          break;
      }
    }
    order_.push_back(kHost);
    order_.insert(order_.end(), module.begin(), module.end());
    order_.insert(order_.end(), host.begin(), host.end());
    for (size_t i = 0; i < order_.size(); ++i)
      x_[order_[i]] = kMargin + static_cast<int>(i) * kColumn;
    // What is still open at the end was never freed.
    for (const auto& [address, block] : open_) {
      blocks_.push_back(block);
      blocks_.back().end = rows_.size();
    }
  }

  // Blocks of host memory: "AllocateBlock 48 -> 0x5555..." opens one, "FreeBlock 0x5555..."
  // closes it.
  void Track(const Event& call, size_t row) {
    bool allocation = call.operation.starts_with("Allocate");
    std::string address =
        allocation ? call.detail.substr(std::min(call.detail.size(), call.detail.find("-> ") + 3))
                   : call.detail;
    if (allocation) {
      if (address == "(nil)" || address == "0" || address.empty()) return;
      size_t lane = 0;
      while (std::any_of(open_.begin(), open_.end(),
                         [lane](const auto& entry) { return entry.second.lane == lane; }))
        ++lane;
      open_[address] = {row, row, lane, false, false, address};
    } else if (auto found = open_.find(address); found != open_.end()) {
      found->second.end = row;
      found->second.closed = true;
      blocks_.push_back(found->second);
      open_.erase(found);
    }
  }

  // Each row belongs to the group of the check it leads to; rows after the last check to
  // that check's group.
  void Divide() {
    std::vector<std::string> groups(rows_.size());
    std::string next;
    for (const Row& row : rows_)
      if (row.kind == Row::Kind::kCheck) next = row.event->group;
    for (size_t i = rows_.size(); i-- > 0;) {
      if (rows_[i].kind == Row::Kind::kCheck) next = rows_[i].event->group;
      groups[i] = next;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (parts_.empty() || groups[i] != parts_.back().group) parts_.push_back({i, i, groups[i]});
      Part& part = parts_.back();
      part.end = i + 1;
      const Row& row = rows_[i];
      if (row.kind == Row::Kind::kCall) ++part.calls;
      if (row.kind != Row::Kind::kCheck) continue;
      if (row.event->ok)
        ++part.passed;
      else if (row.event->Failed())
        ++part.failed;
      else
        ++part.consequences;
    }
  }

  // Wide enough for the lifelines and for the longest label.
  int Width() const {
    int width = kMargin + static_cast<int>(order_.size()) * kColumn;
    for (const Row& row : rows_) {
      bool arrow = row.kind == Row::Kind::kCall || row.kind == Row::Kind::kAnswer;
      int start = arrow ? std::min(x_.at(row.from), x_.at(row.to)) : x_.at(kHost);
      width = std::max(width, start + 8 + kCharWidth * static_cast<int>(Label(row).size()));
    }
    return width;
  }

  static std::string SvgOpen(const char* kind, int width, int height) {
    return "<svg class=\"" + std::string(kind) +
           "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" +
           Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\">\n";
  }

  // The lifelines' names, staggered in two rows so that long names do not run into each
  // other, each over the start of its line.
  std::string Names(int width) const {
    std::string svg = SvgOpen("names", width, kHeadHeight);
    for (size_t i = 0; i < order_.size(); ++i) {
      const std::string& name = order_[i];
      int x = x_.at(name);
      int y = i % 2 ? 30 : 14;
      svg += "<g class=\"lifeline\"><line x1=\"" + Number(x) + "\" y1=\"" + Number(y + 4) +
             "\" x2=\"" + Number(x) + "\" y2=\"" + Number(kHeadHeight) + "\"/><text x=\"" +
             Number(x) + "\" y=\"" + Number(y) + "\">" + MarkupEscaped(name) + "</text></g>\n";
    }
    return svg + "</svg>";
  }

  std::string PartHtml(const Part& part, int width, size_t& failures) const {
    int height = static_cast<int>(part.end - part.begin) * kRow + kRow / 2;
    auto y = [&part](size_t row) { return static_cast<int>(row - part.begin) * kRow + kRow; };
    std::string svg = SvgOpen("part", width, height) + "<g class=\"lifelines\">";
    for (const std::string& name : order_)
      svg += "<line x1=\"" + Number(x_.at(name)) + "\" y1=\"0\" x2=\"" + Number(x_.at(name)) +
             "\" y2=\"" + Number(height) + "\"/>";
    svg += "</g>\n";
    for (const Block& block : blocks_) {
      if (block.end < part.begin || block.begin >= part.end) continue;
      int top = block.begin >= part.begin ? y(block.begin) : 0;
      int bottom = block.end < part.end ? y(block.end) : height;
      const char* state = block.closed ? "" : block.kept ? " kept" : " leaked";
      // A block is its address and the row that allocated it: an address comes back
      // once its block is freed, and a block crossing parts is drawn in each.
      svg +=
          "<rect class=\"block" + std::string(state) + "\" data-block=\"" +
          MarkupEscaped(block.address) + "\" data-from=\"" + Number(static_cast<int>(block.begin)) +
          "\" x=\"" + Number(x_.at(kMemory) + 3 + static_cast<int>(block.lane) * 5) + "\" y=\"" +
          Number(top) + "\" width=\"4\" height=\"" + Number(std::max(bottom - top, 2)) + "\"/>\n";
    }
    for (size_t i = part.begin; i < part.end; ++i) svg += RowSvg(rows_[i], y(i), failures);
    svg += "</svg>\n";
    bool folded = part.failed == 0 && part.consequences == 0 &&
                  part.end - part.begin > static_cast<size_t>(kFoldRows);
    std::string summary = (part.group.empty() ? std::string("the conversation") : part.group) +
                          ": " + Number(part.calls) + " calls, " + Number(part.passed) +
                          " checks passed";
    if (part.failed) summary += ", " + Number(part.failed) + " failed";
    if (part.consequences) summary += ", " + Number(part.consequences) + " following from them";
    return std::string("<details class=\"part\"") + (folded ? "" : " open") + "><summary>" +
           MarkupEscaped(summary) + "</summary>\n" + svg + "</details>\n";
  }

  std::string RowSvg(const Row& row, int y, size_t& failures) const {
    int host = x_.at(kHost);
    switch (row.kind) {
      case Row::Kind::kCall:
      case Row::Kind::kAnswer: {
        // A call is a solid arrow to the object called; an answer a dashed one back.
        int from = x_.at(row.from);
        int to = x_.at(row.to);
        int left = std::min(from, to);
        const char* group = row.kind == Row::Kind::kCall ? "call" : "answer";
        return "<g class=\"" + std::string(group) + "\"><line x1=\"" + Number(from) + "\" y1=\"" +
               Number(y) + "\" x2=\"" + Number(to) + "\" y2=\"" + Number(y) +
               "\" marker-end=\"url(#arrow)\"/><text x=\"" + Number(left + 4) + "\" y=\"" +
               Number(y - 3) + "\">" + MarkupEscaped(Label(row)) + "</text></g>\n";
      }
      case Row::Kind::kCheck: {
        const Event& check = *row.event;
        if (check.ok)
          return "<g class=\"check ok\"><circle cx=\"" + Number(host) + "\" cy=\"" + Number(y - 4) +
                 "\" r=\"4\"/><text x=\"" + Number(host + 8) + "\" y=\"" + Number(y) + "\">" +
                 MarkupEscaped(Label(row)) + "</text></g>\n";
        // A failure that follows from an earlier one is drawn apart, in amber, and is not
        // one of the failures listed and linked.
        std::string group = check.Failed() ? "<g class=\"check failed\" id=\"" +
                                                 FailureAnchor(prefix_, failures++) + "\">"
                                           : std::string("<g class=\"check consequence\">");
        return group + "<path d=\"M" + Number(host - 4) + " " + Number(y - 8) +
               "l8 8m0 -8l-8 8\"/><text x=\"" + Number(host + 8) + "\" y=\"" + Number(y) + "\">" +
               MarkupEscaped(Label(row)) + "</text></g>\n";
      }
      case Row::Kind::kNote:
        return "<g class=\"note\"><text x=\"" + Number(host + 8) + "\" y=\"" + Number(y) + "\">" +
               MarkupEscaped(Label(row)) + "</text></g>\n";
    }
    return {};
  }

  std::string prefix_;
  std::vector<Row> rows_;
  std::vector<Part> parts_;
  std::vector<std::string> order_;
  std::map<std::string, int> x_;
  std::map<std::string, Block> open_;  // by address
  std::vector<Block> blocks_;
};

}  // namespace

std::string FailureAnchor(const std::string& prefix, size_t n) {
  return prefix + "-failure-" + std::to_string(n);
}

std::string SequenceDiagram(const ScenarioReport& scenario, const std::string& prefix) {
  return Diagram(scenario, prefix).Html();
}

std::string SequenceLegend() {
  // Each mark as the diagrams draw it, in a box of its own.
  const std::pair<const char*, const char*> kMarks[] = {
      {"<g class=\"call\"><line x1=\"2\" y1=\"8\" x2=\"34\" y2=\"8\" "
       "marker-end=\"url(#arrow)\"/></g>",
       "a call, from the host into the module or from the module into the host"},
      {"<g class=\"answer\"><line x1=\"34\" y1=\"8\" x2=\"2\" y2=\"8\" "
       "marker-end=\"url(#arrow)\"/></g>",
       "what the module's answer to a host call was"},
      {"<g class=\"check ok\"><circle cx=\"18\" cy=\"8\" r=\"4\"/></g>", "a check that passed"},
      {"<g class=\"check failed\"><path d=\"M14 4l8 8m0 -8l-8 8\"/></g>",
       "a check that failed, with expected and actual"},
      {"<g class=\"check consequence\"><path d=\"M14 4l8 8m0 -8l-8 8\"/></g>",
       "a failure that follows from an earlier one"},
      {"<g class=\"note\"><text x=\"4\" y=\"12\">note</text></g>", "worth reading, not a check"},
      {"<rect class=\"block\" x=\"16\" y=\"1\" width=\"4\" height=\"14\"/>",
       "a block of host memory, from its allocation to its free"},
      {"<rect class=\"block kept\" x=\"16\" y=\"1\" width=\"4\" height=\"14\"/>",
       "a block that stays with the host by contract (made at start-up, freed after clean-up): "
       "no leak"},
      {"<rect class=\"block leaked\" x=\"16\" y=\"1\" width=\"4\" height=\"14\"/>",
       "a block never freed: a leak"},
  };
  std::string html = "<div class=\"legend\">\n";
  for (const auto& [mark, meaning] : kMarks)
    html += "<span class=\"item\"><svg width=\"36\" height=\"16\" viewBox=\"0 0 36 16\">" +
            std::string(mark) + "</svg> " + meaning + "</span>\n";
  return html + "</div>\n";
}

}  // namespace mchost
