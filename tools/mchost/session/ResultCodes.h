// Result codes as the host reads them: hexadecimal with the framework's name.
#pragma once

#include "hostsim/interface/ResultCodes.h"

namespace mchost {

// The result codes a host of this framework reads, by the framework's names.
using namespace hostsim::result_codes;
using hostsim::DescribeCode;
using hostsim::DescribeCount;

}  // namespace mchost
