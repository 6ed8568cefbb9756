/*
 * Draws a scenario report as an SVG sequence diagram. Lay walks the events once: it turns each
 * into a row, gathers the lifelines (the host, then module objects, then host services, each in
 * first-seen order) and tracks memory blocks. Svg then sizes the picture and draws the lifelines,
 * blocks and rows. Rows keep pointers into the report's events, so a Diagram must not outlive its
 * report; SequenceSvg builds and uses one at once.
 */
#include "tools/mchost/SequenceDiagram.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>

#include "tools/mchost/MarkupText.h"

namespace mchost {
namespace {

constexpr int kColumn = 120;     // between two lifelines
constexpr int kMargin = 60;      // left of the host's lifeline
constexpr int kHeadHeight = 44;  // the lifelines' names, in two staggered rows
// The height of each row, in pixels.
constexpr int kRow = 16;
constexpr int kCharWidth = 7;  // of the labels' 11-pixel monospace font, rounded up
constexpr const char* kHost = "host";
constexpr const char* kMemory = "IShMemoryUtilities";

// The object of the module that a host call goes to: the name the harness gave it, else
// the entry points' module, or the factory or component that the call's name says, with
// its number where the scenario numbers them ("Release(component 2)").
std::string ModuleSide(const Event& hostCall) {
  // A harness-given name wins. Otherwise the checks run in order, so an "MCDll" name or "unload"
  // is the plug-in before any other pattern is tried.
  if (!hostCall.detail.empty()) return hostCall.detail;
  const std::string& what = hostCall.operation;
  if (what.starts_with("MCDll") || what == "unload") return "plug-in";
  if (what.starts_with("IMCClassFactory::")) return "factory";
  // For "Release(component 2)" the match gives "component" and "2", and the result is "component
  // 2".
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
  // Points into the report's events. Label and RowSvg read a check's fields through it.
  const Event* event;
};

std::string Number(int value) {
  return std::to_string(value);
}

// The text beside a row's arrow or mark.
std::string Label(const Row& row) {
  if (row.kind != Row::Kind::kCheck) return row.text;
  const Event& check = *row.event;
  // For a passed check, "what: actual". For a failed one, expected and actual both, plus the
  // failed cause when there is one.
  if (check.ok) return check.what + ": " + check.actual;
  std::string label = check.what + ": expected " + check.expected + ", actual " + check.actual;
  return check.cause.empty() ? label : label + ", because \"" + check.cause + "\" failed";
}

class Diagram {
 public:
  Diagram(const ScenarioReport& scenario, std::string prefix) : prefix_(std::move(prefix)) {
    Lay(scenario);
  }

  std::string Svg() const {
    // Wide enough for the lifelines and for the longest label.
    int width = kMargin + static_cast<int>(order_.size()) * kColumn;
    for (const Row& row : rows_) {
      bool arrow = row.kind == Row::Kind::kCall || row.kind == Row::Kind::kAnswer;
      int start = arrow ? std::min(x_.at(row.from), x_.at(row.to)) : x_.at(kHost);
      // Labels start 8 pixels right of the arrow's left end or the host's lifeline; 7 pixels per
      // character. A 40-character label at x 60 needs 60 + 8 + 280 = 348.
      width = std::max(width, start + 8 + kCharWidth * static_cast<int>(Label(row).size()));
    }
    // One extra row at the bottom, so the last row does not sit on the edge.
    int height = kHeadHeight + static_cast<int>(rows_.size()) * kRow + kRow;
    std::string svg = "<svg class=\"sequence\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " +
                      Number(width) + " " + Number(height) + "\">\n";
    svg += Lifelines(height);
    svg += Blocks();
    // Counts failed checks in row order, so the n-th failed check gets anchor n.
    size_t failures = 0;
    for (size_t i = 0; i < rows_.size(); ++i) svg += RowSvg(rows_[i], Y(i), failures);
    return svg + "</svg>\n";
  }

 private:
  void Lay(const ScenarioReport& scenario) {
    std::vector<std::string> module, host;
    auto see = [](std::vector<std::string>& list, const std::string& name) {
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    // The module object that the current host call went to. The module's own calls into the host,
    // and answers, are drawn from it.
    std::string active = "plug-in";
    for (const Event& event : scenario.events) {
      switch (event.kind) {
        case Event::Kind::kCall:
          // Depth 0 is a host call into the module; deeper calls are the module calling host
          // objects during it.
          if (event.depth == 0) {
            active = ModuleSide(event);
            see(module, active);
            rows_.push_back({Row::Kind::kCall, kHost, active, event.operation, &event});
          } else {
            see(module, active);
            see(host, event.object);
            std::string text = event.operation + (event.detail.empty() ? "" : " " + event.detail);
            rows_.push_back({Row::Kind::kCall, active, event.object, text, &event});
            // Calls to the memory service also open or close a block for the memory lifeline.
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
          break;
        // These events draw no row.
        case Event::Kind::kDone:
        case Event::Kind::kFrame:
          break;
      }
    }
    // The host's lifeline is leftmost, then the module's objects, then the host's services, at
    // 120-pixel steps from the margin.
    order_.push_back(kHost);
    order_.insert(order_.end(), module.begin(), module.end());
    order_.insert(order_.end(), host.begin(), host.end());
    for (size_t i = 0; i < order_.size(); ++i)
      x_[order_[i]] = kMargin + static_cast<int>(i) * kColumn;
  }

  // Blocks of host memory: "AllocateBlock 48 -> 0x5555..." opens one, "FreeBlock 0x5555..."
  // closes it.
  void Track(const Event& call, size_t row) {
    bool allocation = call.operation.starts_with("Allocate");
    // The address is the text after "-> " in an allocation's detail; a free's detail is the
    // address itself.
    std::string address =
        allocation ? call.detail.substr(std::min(call.detail.size(), call.detail.find("-> ") + 3))
                   : call.detail;
    if (allocation) {
      // A failed allocation opens no block.
      if (address == "(nil)" || address == "0" || address.empty()) return;
      size_t lane = 0;
      // Takes the lowest lane no open block uses. With lanes 0 and 1 open and lane 0 then freed,
      // the next block reuses 0.
      while (std::any_of(open_.begin(), open_.end(),
                         [lane](const auto& entry) { return entry.second.lane == lane; }))
        ++lane;
      open_[address] = {row, row, lane, false};
    } else if (auto found = open_.find(address); found != open_.end()) {
      found->second.end = row;
      found->second.closed = true;
      blocks_.push_back(found->second);
      open_.erase(found);
    }
  }

  int Y(size_t row) const { return kHeadHeight + static_cast<int>(row) * kRow + kRow; }

  std::string Lifelines(int height) const {
    std::string svg;
    for (size_t i = 0; i < order_.size(); ++i) {
      const std::string& name = order_[i];
      int x = x_.at(name);
      // Even lifelines put their names at y 14 and odd ones at y 30; each line starts 4 pixels
      // below its name.
      int y = i % 2 ? 30 : 14;  // staggered, so that long names do not run into each other
      svg += "<g class=\"lifeline\"><line x1=\"" + Number(x) + "\" y1=\"" + Number(y + 4) +
             "\" x2=\"" + Number(x) + "\" y2=\"" + Number(height) + "\"/><text x=\"" + Number(x) +
             "\" y=\"" + Number(y) + "\">" + MarkupEscaped(name) + "</text></g>\n";
    }
    return svg;
  }

  std::string Blocks() const {
    // Without calls to the memory service there is no lifeline to draw blocks on.
    if (!x_.count(kMemory)) return {};
    std::vector<Block> all = blocks_;
    for (const auto& [address, block] : open_) {
      Block leaked = block;
      // A block never freed runs to the bottom of the diagram and is drawn with the "leaked"
      // class.
      leaked.end = rows_.size();
      all.push_back(leaked);
    }
    std::string svg;
    for (const Block& block : all) {
      // Each lane is 5 pixels to the right of the last, and each block is 4 pixels wide, beside
      // the memory lifeline.
      int x = x_.at(kMemory) + 3 + static_cast<int>(block.lane) * 5;
      int top = Y(block.begin);
      int bottom = Y(block.end);
      svg += "<rect class=\"block" + std::string(block.closed ? "" : " leaked") + "\" x=\"" +
             Number(x) + "\" y=\"" + Number(top) + "\" width=\"4\" height=\"" +
             Number(std::max(bottom - top, 2)) + "\"/>\n";
    }
    return svg;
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
        // The label sits 3 pixels above the line, starting just right of the arrow's left end
        // whichever way it points.
        return "<g class=\"" + std::string(group) + "\"><line x1=\"" + Number(from) +
               "\" y1=\"" + Number(y) +
               "\" x2=\"" + Number(to) + "\" y2=\"" + Number(y) +
               "\" marker-end=\"url(#arrow)\"/><text x=\"" + Number(left + 4) + "\" y=\"" +
               Number(y - 3) + "\">" + MarkupEscaped(Label(row)) + "</text></g>\n";
      }
      case Row::Kind::kCheck: {
        const Event& check = *row.event;
        // A passed check is a small circle on the host's lifeline.
        if (check.ok)
          return "<g class=\"check ok\"><circle cx=\"" + Number(host) + "\" cy=\"" + Number(y - 4) +
                 "\" r=\"4\"/><text x=\"" + Number(host + 8) + "\" y=\"" + Number(y) + "\">" +
                 MarkupEscaped(Label(row)) + "</text></g>\n";
        // A failure that follows from an earlier one is drawn apart, in amber, and is not
        // one of the failures listed and linked.
        std::string group = check.Failed()
                                ? "<g class=\"check failed\" id=\"" +
                                      FailureAnchor(prefix_, failures++) + "\">"
                                : std::string("<g class=\"check consequence\">");
        // A failed check is an 8-pixel cross on the host's lifeline.
        return group + "<path d=\"M" + Number(host - 4) + " " +
               Number(y - 8) + "l8 8m0 -8l-8 8\"/><text x=\"" + Number(host + 8) + "\" y=\"" +
               Number(y) + "\">" + MarkupEscaped(Label(row)) + "</text></g>\n";
      }
      case Row::Kind::kNote:
        return "<g class=\"note\"><text x=\"" + Number(host + 8) + "\" y=\"" + Number(y) + "\">" +
               MarkupEscaped(Label(row)) + "</text></g>\n";
    }
    return {};
  }

  struct Block {
    size_t begin, end, lane;
    bool closed;
  };

  std::string prefix_;
  std::vector<Row> rows_;
  std::vector<std::string> order_;
  std::map<std::string, int> x_;
  std::map<std::string, Block> open_;  // by address
  std::vector<Block> blocks_;
};

}  // namespace

std::string FailureAnchor(const std::string& prefix, size_t n) {
  // For prefix "load" and n 0, this gives "load-failure-0". It must match the ids RowSvg writes.
  return prefix + "-failure-" + std::to_string(n);
}

std::string SequenceSvg(const ScenarioReport& scenario, const std::string& prefix) {
  return Diagram(scenario, prefix).Svg();
}

}  // namespace mchost
