/*
 * Escapes text character by character: the five markup characters become entities, and control
 * bytes other than newline and tab are written as a visible \xNN, so one result fits both element
 * content and quoted attributes.
 */
#include "tools/mchost/reports/MarkupText.h"

#include <cstdio>

namespace mchost {

std::string MarkupEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // For example, byte 0x1B becomes the four characters \x1B. Bytes from 0x80 upwards pass
        // through unchanged, which keeps UTF-8 sequences whole.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace mchost
