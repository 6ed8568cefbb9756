// A core source that reaches into the simulated host, which is no layer.
#include "hostsim/objects/Shell.h"
