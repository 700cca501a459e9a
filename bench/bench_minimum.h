// The fastest repetition beside the mean and median of --benchmark_repetitions=N: a shared machine runs
// in phases of different speed, and a median may fall in the slow one; the fastest repetition is the one
// least disturbed. For times that is the "min" line, for rates (items per second and the like) the
// "max" line. Every benchmark registers both with ->Apply(BenchMinimum).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void BenchMinimum(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}
