// Every heap allocation made through operator new in a benchmark binary is counted, so that a
// benchmark can report how many one call makes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace tavo::bench {

// Allocations since the binary started.
std::size_t allocations();

// Reports the allocations per iteration of the timed loop, counted from `before`.
inline void report_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}

}  // namespace tavo::bench
