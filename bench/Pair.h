// Every measurement of the project sits beside its baseline: the two are registered
// under one operation name, "<operation> [project]" and "<operation> [baseline]", and
// bench/run pairs them by that name.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace bench {

template <class TProject, class TBaseline>
void RegisterPair(const std::string& operation, TProject&& project, TBaseline&& baseline) {
  benchmark::RegisterBenchmark((operation + " [project]").c_str(), std::forward<TProject>(project));
  benchmark::RegisterBenchmark((operation + " [baseline]").c_str(),
                               std::forward<TBaseline>(baseline));
}

}  // namespace bench
