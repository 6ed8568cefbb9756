// A core header that reaches up into the binding.
#pragma once

#include "abi/Sound.h"
#include "binding/Services.h"
