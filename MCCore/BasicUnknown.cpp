/*
 * Defines gBasicComRefCount, a process-wide 32-bit counter starting at zero.
 */
#include "MCCore/PublicAPI/BasicUnknown.h"

int32_t gBasicComRefCount = 0;
