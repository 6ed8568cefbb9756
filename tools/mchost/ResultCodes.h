// Result codes as the host reads them: hexadecimal with the framework's name.
#pragma once

#include <cstdint>
#include <string>

#include "hostsim/ResultCodes.h"

namespace mchost {

// The result codes a host of this framework reads, by the framework's names.
using namespace hostsim::result_codes;

// "0x80014002 (kErrNoInterface)", "0x00000000 (no error)", "0x00000001".
std::string DescribeCode(int32_t code);

// A reference count as Release answers it: decimal, and 0xFFFFFFFF by its meaning.
std::string DescribeCount(uint32_t count);

}  // namespace mchost
