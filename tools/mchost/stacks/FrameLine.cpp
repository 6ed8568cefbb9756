/*
 * Builds one frame event: a line feed, the event marker, "frame", the escaped module path, the
 * offset in hex and a 0 or 1 return-address flag, all tab-separated, then a closing line feed.
 * Every byte goes through Put, which keeps the buffer's last byte free for that line feed.
 */
#include "tools/mchost/stacks/FrameLine.h"

#include "tools/mchost/protocol/Protocol.h"

namespace mchost {

FrameLine::FrameLine(const char* module, uint64_t offset, bool returnAddress) {
  Raw("\n");
  Raw(kEventMarker);
  Raw("\tframe\t");
  Field(module);
  Raw("\t");
  Hex(offset);
  Raw(returnAddress ? "\t1" : "\t0");
  // Put leaves room for the closing line feed however long the path.
  buffer_[used_++] = '\n';
}

void FrameLine::Field(const char* text) {
  for (; *text; ++text) {
    char c = *text;
    // A tab, line feed, carriage return or backslash in the path becomes a backslash and a letter,
    // so the path cannot split the event's fields or lines.
    if (c == '\t' || c == '\n' || c == '\r' || c == '\\') {
      Put('\\');
      c = c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    }
    Put(c);
  }
}

void FrameLine::Hex(uint64_t value) {
  char digits[2 * sizeof value];
  int count = 0;
  // Digits come out lowest first and are written back reversed: 0x1a2b gives b, 2, a, 1, then
  // "0x1a2b"; zero still gives "0x0".
  do {
    digits[count++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value);
  Raw("0x");
  while (count) Put(digits[--count]);
}

void FrameLine::Raw(const char* text) {
  while (*text) Put(*text++);
}

void FrameLine::Put(char c) {
  // Past the buffer's end, further characters are dropped.
  if (used_ < sizeof buffer_ - 1) buffer_[used_++] = c;
}

}  // namespace mchost
