/*
 * Encodes events as tab-separated lines that start with the marker and the kind's name, and
 * decodes them back. A line whose marker, kind or field count does not match decodes to nothing,
 * so a plug-in's own output is not taken for an event. Escape and Split undo each other on fields,
 * and the names KindName gives must be the ones Decode compares against. IsEvent is Decode reduced
 * to whether it succeeded.
 */
#include "tools/mchost/protocol/Protocol.h"

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mchost {
namespace {

// Fields are separated by tabs; a tab, line feed or backslash inside a field is escaped.
std::string Escape(const std::string& field) {
  std::string out;
  // The backslash is escaped too, so a field holding a literal backslash followed by t comes back
  // as those two characters, not as a tab.
  for (char c : field) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& line) {
  // Starts with one empty field, so an empty line gives one field and each tab opens another:
  // "a\t\tb" gives a, empty, b.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      char next = line[++i];
      fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

const char* KindName(Event::Kind kind) {
  switch (kind) {
    case Event::Kind::kCall:
      return "call";
    case Event::Kind::kCheck:
      return "check";
    case Event::Kind::kNote:
      return "note";
    case Event::Kind::kUnbound:
      return "unbound";
    case Event::Kind::kDone:
      return "done";
    case Event::Kind::kFrame:
      return "frame";
    case Event::Kind::kAnswer:
      return "answer";
  }
  // Reached only for a value outside the enum.
  return "";
}

}  // namespace

Event Event::Call(int depth, std::string object, std::string operation, std::string detail) {
  return {.kind = Kind::kCall,
          .depth = depth,
          .object = std::move(object),
          .operation = std::move(operation),
          .detail = std::move(detail)};
}

Event Event::Check(bool ok, std::string what, std::string expected, std::string actual,
                   std::string group, std::string cause, std::string id) {
  return {.kind = Kind::kCheck,
          .ok = ok,
          .what = std::move(what),
          .expected = std::move(expected),
          .actual = std::move(actual),
          .group = std::move(group),
          .id = std::move(id),
          .cause = std::move(cause)};
}

Event Event::Note(std::string text) {
  return {.kind = Kind::kNote, .text = std::move(text)};
}

Event Event::Unbound(std::string text) {
  return {.kind = Kind::kUnbound, .text = std::move(text)};
}

Event Event::Done() {
  return {.kind = Kind::kDone};
}

Event Event::Frame(std::string module, uint64_t offset, bool returnAddress) {
  return {.kind = Kind::kFrame,
          .module = std::move(module),
          .offset = offset,
          .returnAddress = returnAddress};
}

Event Event::Answer(std::string text) {
  return {.kind = Kind::kAnswer, .text = std::move(text)};
}

std::string Encode(const Event& event) {
  std::vector<std::string> fields;
  switch (event.kind) {
    case Event::Kind::kCall:
      fields = {std::to_string(event.depth), event.object, event.operation, event.detail};
      break;
    case Event::Kind::kCheck:
      // This order must match the indices Decode reads: ok at 2 through id at 8.
      fields = {event.ok ? "1" : "0", event.what,  event.expected, event.actual,
                event.group,          event.cause, event.id};
      break;
    case Event::Kind::kNote:
    case Event::Kind::kUnbound:
    case Event::Kind::kAnswer:
      fields = {event.text};
      break;
    case Event::Kind::kDone:
      break;
    case Event::Kind::kFrame: {
      // 24 bytes hold "0x", up to 16 hex digits and the terminator.
      char offset[24];
      std::snprintf(offset, sizeof offset, "0x%llx", static_cast<unsigned long long>(event.offset));
      fields = {event.module, offset, event.returnAddress ? "1" : "0"};
      break;
    }
  }
  // The marker and kind are written unescaped; the fields are escaped, so a tab inside one cannot
  // shift the field count.
  std::string line = std::string(kEventMarker) + "\t" + KindName(event.kind);
  for (const std::string& field : fields) line += "\t" + Escape(field);
  return line;
}

std::optional<Event> Decode(const std::string& line) {
  std::vector<std::string> fields = Split(line);
  if (fields.size() < 2 || fields[0] != kEventMarker) return std::nullopt;
  const std::string& kind = fields[1];
  // The count must match exactly: the marker and kind plus the kind's own fields, e.g. 9 in all
  // for a check.
  auto has = [&](size_t count) { return fields.size() == count + 2; };
  if (kind == "call" && has(4)) {
    int depth = 0;
    try {
      // stoi throws on a non-number or an out-of-range value; either makes the line no event.
      depth = std::stoi(fields[2]);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return Event::Call(depth, fields[3], fields[4], fields[5]);
  }
  if (kind == "check" && has(7))
    return Event::Check(fields[2] == "1", fields[3], fields[4], fields[5], fields[6], fields[7],
                        fields[8]);
  if (kind == "note" && has(1)) return Event::Note(fields[2]);
  if (kind == "unbound" && has(1)) return Event::Unbound(fields[2]);
  if (kind == "done" && has(0)) return Event::Done();
  if (kind == "answer" && has(1)) return Event::Answer(fields[2]);
  if (kind == "frame" && has(3)) {
    try {
      // Base 16 accepts the "0x" prefix that Encode writes.
      return Event::Frame(fields[2], std::stoull(fields[3], nullptr, 16), fields[4] == "1");
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool IsEvent(const std::string& line) {
  return Decode(line).has_value();
}

}  // namespace mchost
