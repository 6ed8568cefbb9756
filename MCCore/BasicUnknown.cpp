#include "MCCore/BasicUnknown.h"

int32_t gBasicComRefCount = 0;
