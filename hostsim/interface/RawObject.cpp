/*
 * Compares, prints and parses the host's 16-byte identifiers.
 */
#include "hostsim/interface/RawObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hostsim {

bool operator==(const Guid& a, const Guid& b) {
  // A byte compare is exact because Guid has no padding: 4+2+2+8 bytes, which is 16.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string ToText(const Guid& id) {
  // The 36 characters and the terminator fit in 40.
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1],
                id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
  return text;
}

// Reads each field as hexadecimal at a fixed offset. The first three fields start at 0, 9 and 14.
// The last eight bytes start at 19 and 21, skip the hyphen at 23, and continue from 24 every two
// characters.
Guid FromText(const char* text) {
  auto field = [text](int at, int digits) {
    return static_cast<uint32_t>(std::strtoul(std::string(text + at, digits).c_str(), nullptr, 16));
  };
  Guid id{field(0, 8), static_cast<uint16_t>(field(9, 4)), static_cast<uint16_t>(field(14, 4)), {}};
  const int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) id.data4[i] = static_cast<uint8_t>(field(offsets[i], 2));
  return id;
}

}  // namespace hostsim
