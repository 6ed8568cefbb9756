// Text placed in XML or HTML, for the JUnit and HTML reports.
#pragma once

#include <string>
#include <string_view>

namespace mchost {

// `text` with the markup characters escaped, usable in element content and in quoted
// attributes alike. Control characters, which XML 1.0 cannot carry at all, are shown
// as \xNN.
std::string MarkupEscaped(std::string_view text);

}  // namespace mchost
