// How a fuzz target reports a finding: a message on stderr and an abort, which
// libFuzzer turns into a crash report with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void FuzzRequire(bool holds, const char* what) {
  if (!holds) FuzzFail(what);
}
